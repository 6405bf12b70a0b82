// LexorinGateway.exe as a Windows user meets it, driven from outside: the first start
// with its settings window, 测试 through a mock provider (each failure in words), 保存
// with the key encrypted for the user and read back by lexorin-service.exe, the Run value,
// the tray icon and its commands, the log, one copy only, a port held by another
// program, and the way from Lexorin.exe through it to a provider. The providers are
// mocks inside this test program: these machines have no internet.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "config/config_file.h"
#include "config/protected_key.h"
#include "console_program.h"
#include "driver.h"
#include "http_client.h"
#include "service/support/mock_providers.h"
#include "support/gbk.h"
#include "tray/start_at_log_on.h"
#include "tray/tray_window_names.h"
#include "tray_process_windows.h"

namespace {

using tray_test::TrayProcess;

// 你好 from Chinese into English, as the program asks for it.
const char kTranslateHello[] = "/v2/Http.svc/Translate?text=%E4%BD%A0%E5%A5%BD&from=zh-CHS&to=en";

// Builds a settings file text whose first line sets the port, with rest appended as it is, so a
// non-empty rest carries its own line ends; SettingsText(18080, "") gives "port = 18080\n".
std::string SettingsText(unsigned short port, const std::string& rest) {
  return "port = " + std::to_string(port) + "\n" + rest;
}

// Substring test behind the checks on window texts, log texts and reply bodies; an empty part
// always matches.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Reads the Run value from HKEY_CURRENT_USER as REG_SZ and gives nullopt when it is absent, of
// another type, or too long for the buffer.
std::optional<std::wstring> RunValue() {
  wchar_t value[1024] = {};
  // RegGetValueW takes the size in bytes, so 1024 wide characters give 2048 here.
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, tray::kRunKey, tray::kRunValue, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value);
}

// The Run value is the prefix's, shared by every case: a case that sets it takes it away
// again however it ends.
struct RunValueRemover {
  // Deletes only the one value and not the key; its result is ignored, so a value that a later
  // save already removed is no problem.
  ~RunValueRemover() { RegDeleteKeyValueW(HKEY_CURRENT_USER, tray::kRunKey, tray::kRunValue); }
};

// Whether the icon of the tray window is in the notification area: modifying an icon
// that is not there fails.
bool IconShown(HWND trayWindow) {
  // The tip text is only there to make a valid modify request; the answer depends only on whether
  // NIM_MODIFY succeeds.
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = trayWindow;
  // The icon is named by the pair of window and id it was added under.
  data.uID = tray::kTrayIconId;
  data.uFlags = NIF_TIP;
  lstrcpynW(data.szTip, L"Lexorin", 64);
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// The settings window, shown, with its controls.
struct SettingsWindow {
  // WindowOf already waits up to kTimeoutMs for the window to exist; visibility is then polled,
  // and because the check is an EXPECT, window may stay nullptr and later control lookups then
  // find nothing.
  explicit SettingsWindow(const TrayProcess& process) {
    window = process.WindowOf(tray::kSettingsWindowClass);
    EXPECT_TRUE(tray_test::WaitUntil([&] { return window != nullptr && IsWindowVisible(window); }))
        << "the settings window is not shown";
  }
  HWND Control(WORD id) const { return GetDlgItem(window, id); }
  // provider is a position in the drop-down: kSample 0, kDeepL 1, Azure 2, LibreTranslate 3,
  // kOpenAi 4, the order the first test checks.
  bool Choose(int provider) const {
    return tray_test::ChooseEntry(window, Control(tray::kControlProvider), tray::kControlProvider, provider);
  }
  // An ASSERT failing here returns only from Fill, not from the calling test, so the case goes on
  // with whatever fields were set. An empty model clears the model field.
  void Fill(int provider, const std::string& key, const std::string& endpoint, const std::string& model = "") const {
    ASSERT_TRUE(Choose(provider));
    ASSERT_TRUE(tray_test::SetTextOf(Control(tray::kControlKey), key));
    ASSERT_TRUE(tray_test::SetTextOf(Control(tray::kControlEndpoint), endpoint));
    ASSERT_TRUE(tray_test::SetTextOf(Control(tray::kControlModel), model));
  }
  std::string Status() const { return tray_test::TextOf(Control(tray::kControlStatus)); }
  // Clicks the button and waits for the status line to change from what it was.
  std::string ClickAndWait(WORD button, const char* whileWorking = nullptr) const {
    // Clearing the status first makes any non-empty text afterwards the answer to this click, even
    // when it equals the previous one.
    tray_test::SetTextOf(Control(tray::kControlStatus), "");
    EXPECT_TRUE(tray_test::Click(Control(button)));
    std::string status;
    tray_test::WaitUntil(
        [&] {
          status = Status();
          // A status that contains whileWorking is the in-progress text, so waiting goes on past
          // it; with nullptr the first non-empty status is taken.
          return !status.empty() && (whileWorking == nullptr || !Contains(status, whileWorking));
        },
        40000);
    return status;
  }
  HWND window = nullptr;
};

// Positions in the provider drop-down, matching the labels list in the first test.
constexpr int kSample = 0, kDeepL = 1, kOpenAi = 4;

TEST(TrayProgram, FirstStartShowsTheSettingsAndServesAtOnce) {
  const std::string user = tray_test::FreshUserFolder("first-start");
  // Timing starts before the constructor, so the figure includes creating the process.
  const auto started = std::chrono::steady_clock::now();
  TrayProcess process(user);
  // Start to serving: until the first answer on the program's port.
  std::optional<gateway_test::Reply> answer;
  ASSERT_TRUE(tray_test::WaitUntil([&] {
    // No settings file is written, so the port polled is 18080; any reply ends the wait, and its
    // status and body are checked after.
    answer = gateway_test::Get(18080, kTranslateHello);
    return answer.has_value();
  }, 30000));
  // The start-up time is only printed, never compared with a limit.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("[ figure ] start to serving under Wine: %.2f s\n", seconds);
  EXPECT_EQ(answer->status, 200);
  EXPECT_TRUE(Contains(answer->body, "[sample answer")) << answer->body;

  const SettingsWindow settings(process);
  EXPECT_TRUE(Contains(settings.Status(), "欢迎使用")) << settings.Status();
  const HWND providers = settings.Control(tray::kControlProvider);
  const char* labels[] = {"示例（不翻译）", "DeepL", "Azure", "LibreTranslate", "OpenAI 兼容/本地模型"};
  ASSERT_EQ(tray_test::ListCount(providers), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(tray_test::ListEntry(providers, i), labels[i]);
  // The drop-down's own text equals entry 0, showing the sample provider is the one chosen on a
  // first start.
  EXPECT_EQ(tray_test::ListEntry(providers, 0), tray_test::TextOf(providers));
  EXPECT_TRUE(GetWindowLongW(settings.Control(tray::kControlKey), GWL_STYLE) & ES_PASSWORD);
  // The fields a provider does not use are off.
  EXPECT_FALSE(IsWindowEnabled(settings.Control(tray::kControlKey)));
  ASSERT_TRUE(settings.Choose(2));  // Azure
  EXPECT_TRUE(IsWindowEnabled(settings.Control(tray::kControlRegion)));
  EXPECT_FALSE(IsWindowEnabled(settings.Control(tray::kControlModel)));
  ASSERT_TRUE(settings.Choose(kOpenAi));
  EXPECT_FALSE(IsWindowEnabled(settings.Control(tray::kControlRegion)));
  EXPECT_TRUE(IsWindowEnabled(settings.Control(tray::kControlModel)));

  // Reads the memory figure after three idle seconds instead of right after start-up.
  Sleep(3000);
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  // PagefileUsage is the figure printed as private memory.
  HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, process.ProcessId());
  if (handle != nullptr && GetProcessMemoryInfo(handle, &memory, sizeof memory)) {
    std::printf("[ figure ] idle working set under Wine: %.1f MB (private %.1f MB)\n",
                static_cast<double>(memory.WorkingSetSize) / 1048576.0,
                static_cast<double>(memory.PagefileUsage) / 1048576.0);
  }
  // The handle is closed whether or not the memory query succeeded.
  if (handle != nullptr) CloseHandle(handle);
}

// Time-outs are left to the native tests of the words: under Wine, WinHTTP waits for an
// answer's headers without any limit, so a silent provider would hold the test.
TEST(TrayProgram, TestShowsTheTranslationOrWhyThereIsNone) {
  const std::string user = tray_test::FreshUserFolder("test-button");
  // A settings file on a free port keeps this case off 18080, and the settings window is opened
  // through the tray command instead of showing at start.
  tray_test::WriteText(tray_test::SettingsFile(user), SettingsText(console_test::FreePort(), ""));
  mock::MockServer deepl(mock::DeepLProvider("good-key"));
  mock::MockServer chat(mock::ChatProvider("", "model-one"));
  // A free port with no server behind it gives the unreachable case a connection nobody answers.
  const std::string nobody = "http://127.0.0.1:" + std::to_string(console_test::FreePort());

  TrayProcess process(user);
  ASSERT_TRUE(process.TrayWindow());
  ASSERT_TRUE(process.Command(tray::kCommandSettings));
  const SettingsWindow settings(process);

  // The status 456 is what the mock returns, and the expected words quote it back.
  const mock::Reply quota = mock::JsonReply(456, R"({"message":"Quota Exceeded"})");
  mock::Reply rate = mock::JsonReply(429, R"({"message":"Too many requests"})");
  // Retry-After is added to the 429 reply, and the rate case queues two copies, so a second
  // request in that case meets the same reply.
  rate.headers.emplace_back("Retry-After", "30");
  const struct {
    const char* name;
    int provider;
    std::string key, endpoint, model;
    std::vector<mock::Reply> script;
    const char* words;
  } cases[] = {
      {"success", kDeepL, "good-key", deepl.BaseUrl(), "", {}, "测试成功：“你好”译为“[mock EN-US] 你好”"},
      {"key refused", kDeepL, "bad-key", deepl.BaseUrl(), "", {}, "失败：密钥被拒绝（HTTP 403）"},
      {"quota spent", kDeepL, "good-key", deepl.BaseUrl(), "", {quota}, "失败：额度已用完（HTTP 456）"},
      {"rate limited", kDeepL, "good-key", deepl.BaseUrl(), "", {rate, rate}, "失败：请求太频繁"},
      {"unreachable", kDeepL, "good-key", nobody, "", {}, "失败：连不上服务器"},
      {"model missing", kOpenAi, "", chat.BaseUrl(), "model-two", {}, "失败：服务器上没有这个模型"},
      {"no key", kDeepL, "", deepl.BaseUrl(), "", {}, "请先填写密钥。"},
      {"local model", kOpenAi, "", chat.BaseUrl(), "model-one", {}, "测试成功"},
  };
  // The cases share one process and one window, in order; each Fill rewrites every field and
  // deepl.Script sets this case's scripted replies, so an empty script leaves the answer to the
  // mock's key check (good-key accepted, bad-key refused).
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    deepl.Script(c.script);
    settings.Fill(c.provider, c.key, c.endpoint, c.model);
    const std::string status = settings.ClickAndWait(tray::kControlTest, "正在测试");
    EXPECT_TRUE(Contains(status, c.words)) << status;
  }
}

TEST(TrayProgram, ModelListComesFromTheServer) {
  const std::string user = tray_test::FreshUserFolder("models");
  tray_test::WriteText(tray_test::SettingsFile(user), SettingsText(console_test::FreePort(), ""));
  // The mock knows only /v1/models and lists two ids; every other path gets 404.
  mock::MockServer server([](const mock::RecordedRequest& request) {
    if (request.Path() == "/v1/models") {
      return mock::JsonReply(200, R"({"object":"list","data":[{"id":"qwen3:8b"},{"id":"llama3.1"}]})");
    }
    return mock::JsonReply(404, "{}");
  });
  TrayProcess process(user);
  ASSERT_TRUE(process.TrayWindow());
  ASSERT_TRUE(process.Command(tray::kCommandSettings));
  const SettingsWindow settings(process);
  // The endpoint is given with /v1 and the request arrives at /v1/models, so the list path goes
  // after the endpoint as typed.
  settings.Fill(kOpenAi, "", server.BaseUrl() + "/v1");
  EXPECT_TRUE(Contains(settings.ClickAndWait(tray::kControlRefreshModels), "已从服务器读取模型列表"));
  const HWND models = settings.Control(tray::kControlModel);
  ASSERT_EQ(tray_test::ListCount(models), 2);
  EXPECT_EQ(tray_test::ListEntry(models, 1), "llama3.1");
  // After the refresh the entries keep the server's order and the field shows the first id.
  EXPECT_EQ(tray_test::TextOf(models), "qwen3:8b");
}

TEST(TrayProgram, SaveKeepsTheKeyEncryptedAndTheCommandLineReadsIt) {
  const std::string user = tray_test::FreshUserFolder("save");
  const unsigned short port = console_test::FreePort();
  tray_test::WriteText(tray_test::SettingsFile(user), SettingsText(port, ""));
  mock::MockServer deepl(mock::DeepLProvider("SECRET-KEY-42"));
  // Declared before the process, so it is destroyed after the tray has quit and the Run value is
  // removed last, whether the case passes or fails.
  const RunValueRemover removeRunValue;
  TrayProcess process(user);
  ASSERT_TRUE(process.TrayWindow());
  ASSERT_TRUE(process.Command(tray::kCommandSettings));
  const SettingsWindow settings(process);
  settings.Fill(kDeepL, "SECRET-KEY-42", deepl.BaseUrl());
  // Fallback checkboxes have ids kControlFallbackBase plus the provider position, and the chosen
  // main provider's own box is disabled; +3 is LibreTranslate.
  EXPECT_FALSE(IsWindowEnabled(settings.Control(tray::kControlFallbackBase + kDeepL)));
  ASSERT_TRUE(tray_test::Click(settings.Control(tray::kControlFallbackBase + 3)));  // LibreTranslate
  ASSERT_TRUE(tray_test::Click(settings.Control(tray::kControlKeepHistory)));       // off
  ASSERT_TRUE(tray_test::Click(settings.Control(tray::kControlStartAtLogOn)));
  EXPECT_EQ(settings.ClickAndWait(tray::kControlSave), "已保存。网关已按新设置运行。");

  const std::optional<std::string> saved = tray_test::ReadText(tray_test::SettingsFile(user));
  ASSERT_TRUE(saved);
  // The raw file text must not hold the key in clear anywhere.
  EXPECT_FALSE(Contains(*saved, "SECRET-KEY-42")) << *saved;
  const gateway::FileResult read = gateway::ParseConfigText(*saved, "gateway.toml");
  ASSERT_TRUE(read.settings) << read.problem;
  EXPECT_EQ(read.settings->port, port);
  EXPECT_EQ(read.settings->backend, "deepl");
  EXPECT_EQ(read.settings->history, false);
  EXPECT_EQ(read.settings->fallback, std::vector<std::string>{"libretranslate"});
  const gateway::BackendFileSettings& own = read.settings->backends.at("deepl");
  ASSERT_TRUE(own.keyProtected);
  // Unprotecting in the test process works because it runs as the same user the key was encrypted
  // for.
  EXPECT_EQ(gateway::UnprotectKey(*own.keyProtected), "SECRET-KEY-42");

  const std::optional<std::wstring> run = RunValue();
  ASSERT_TRUE(run);
  // The command opens with a quote and the quote closes right after the exe name, so a folder path
  // with spaces stays one argument.
  EXPECT_EQ(run->front(), L'"');
  EXPECT_NE(run->find(L"LexorinGateway.exe\""), std::wstring::npos);

  // The tray serves through the new provider at once, and counts.
  const std::optional<gateway_test::Reply> answer = gateway_test::Get(port, kTranslateHello);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(Contains(answer->body, "[mock EN-US]")) << answer->body;
  // The count lives in the tray window's text; one translation since start shows as 1, polled
  // because it may lag the reply.
  EXPECT_TRUE(tray_test::WaitUntil([&] { return Contains(tray_test::TextOf(process.TrayWindow()), "今天已翻译 1 条"); }))
      << tray_test::TextOf(process.TrayWindow());

  // lexorin-service.exe reads the same file, key and all.
  const std::string otherPort = std::to_string(console_test::FreePort());
  // The service gets the same file and the same roaming APPDATA as the tray, but a port of its
  // own, so both run side by side.
  console_test::ConsoleProgram service(console_test::ProgramFolder() + "\\lexorin-service.exe",
                                       {"--config", tray_test::SettingsFile(user), "--port", otherPort},
                                       {"APPDATA=" + user + "\\roaming"});
  // The start-up line names the chain, the saved main provider first and then the chosen fallback,
  // which shows the service read the tray's file.
  ASSERT_TRUE(service.WaitForLine("fallback: deepl, then libretranslate", std::chrono::seconds(20)))
      << service.Output();
  const std::optional<gateway_test::Reply> fromService =
      gateway_test::Get(static_cast<unsigned short>(std::stoi(otherPort)), kTranslateHello);
  ASSERT_TRUE(fromService);
  EXPECT_TRUE(Contains(fromService->body, "[mock EN-US]")) << fromService->body;

  // A second click unchecks start at log on; saving then removes the Run value again.
  ASSERT_TRUE(tray_test::Click(settings.Control(tray::kControlStartAtLogOn)));
  EXPECT_EQ(settings.ClickAndWait(tray::kControlSave), "已保存。网关已按新设置运行。");
  EXPECT_FALSE(RunValue());
}

// Gives nullopt when the clipboard cannot be opened, holds no Unicode text, or cannot be locked;
// once opened it is closed on every path.
std::optional<std::wstring> ClipboardText() {
  std::optional<std::wstring> text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = std::wstring(chars);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Two passes: the first asks the UTF-8 length, the second fills a string of exactly that size.
// With explicit lengths no terminating zero is counted; an empty input gives an empty string.
std::string Utf8Of(const std::wstring& wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], length, nullptr, nullptr);
  return utf8;
}

// A button whose handler opens a modal window is pressed by a posted click: a sent one
// would wait for the window to close.
void PressLater(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

TEST(TrayProgram, HistoryListsSearchesCopiesExportsAndClears) {
  const std::string user = tray_test::FreshUserFolder("history");
  const unsigned short port = console_test::FreePort();
  mock::MockServer deepl(mock::DeepLProvider("k"));
  // The key in the file matches the mock's, so every request below succeeds and is recorded in the
  // history.
  tray_test::WriteText(tray_test::SettingsFile(user),
                       SettingsText(port, "backend = \"deepl\"\n[deepl]\nkey = \"k\"\nendpoint = \"" +
                                              deepl.BaseUrl() + "\"\n"));
  TrayProcess process(user);
  // Polls only until the first reply; earlier attempts find nothing listening and record nothing,
  // so with the next two requests the history holds exactly three rows.
  ASSERT_TRUE(tray_test::WaitUntil([&] { return gateway_test::Get(port, kTranslateHello).has_value(); }, 20000));
  ASSERT_TRUE(gateway_test::Get(port, "/v2/Http.svc/Translate?text=Good%20morning&from=en&to=zh-CHS"));
  ASSERT_TRUE(gateway_test::Get(port, "/v2/Http.svc/Translate?text=%E6%97%A9%E4%B8%8A%E5%A5%BD&from=zh-CHS&to=en"));

  ASSERT_TRUE(process.Command(tray::kCommandHistory));
  const HWND history = process.WindowOf(tray::kHistoryWindowClass);
  ASSERT_TRUE(tray_test::WaitUntil([&] { return IsWindowVisible(history) != FALSE; }));
  const HWND list = GetDlgItem(history, tray::kControlHistoryList);
  ASSERT_EQ(tray_test::ListViewCount(list), 3);
  // Newest first.
  EXPECT_EQ(tray_test::ListViewCell(list, 0, 1), "zh-CHS → en");
  EXPECT_EQ(tray_test::ListViewCell(list, 0, 2), "早上好");
  EXPECT_EQ(tray_test::ListViewCell(list, 0, 3), "[mock EN-US] 早上好");
  EXPECT_EQ(tray_test::ListViewCell(list, 2, 2), "你好");

  ASSERT_TRUE(tray_test::SetTextOf(GetDlgItem(history, tray::kControlHistorySearch), "morning"));
  // Typing in the search box filters the rows by itself; the count is polled because the list
  // updates a moment later.
  ASSERT_TRUE(tray_test::WaitUntil([&] { return tray_test::ListViewCount(list) == 1; }));
  EXPECT_EQ(tray_test::ListViewCell(list, 0, 2), "Good morning");
  ASSERT_TRUE(tray_test::Click(GetDlgItem(history, tray::kControlHistoryCopy)));
  const std::optional<std::wstring> copied = ClipboardText();
  ASSERT_TRUE(copied);
  // With one row left, Copy puts source and translation on the clipboard, joined by a tab and
  // ended with CRLF.
  EXPECT_EQ(Utf8Of(*copied), "Good morning\t[mock ZH-HANS] Good morning\r\n");

  // Exported through the save dialog: every row that matches the search box.
  ASSERT_TRUE(tray_test::SetTextOf(GetDlgItem(history, tray::kControlHistorySearch), ""));
  ASSERT_TRUE(tray_test::WaitUntil([&] { return tray_test::ListViewCount(list) == 3; }));
  const std::string csv = user + "\\history.csv";
  // Export opens a modal save dialog, so its click is posted.
  PressLater(GetDlgItem(history, tray::kControlHistoryExport));
  // The save dialog is picked up through WaitForMessageBox; the test fails at once when none
  // shows.
  const HWND dialog = process.WaitForMessageBox();
  ASSERT_TRUE(dialog);
  const int fileNameControls[] = {0x47C /* cmb13 */, 0x480 /* edt1 */};
  // Each control is filled only when the dialog has it, so either layout of the save dialog gets
  // the path.
  for (int control : fileNameControls) {
    if (HWND name = GetDlgItem(dialog, control)) tray_test::SetTextOf(name, csv);
  }
  PressLater(GetDlgItem(dialog, IDOK));
  ASSERT_TRUE(tray_test::WaitUntil([&] { return tray_test::ReadText(csv).has_value(); }));
  const std::string exported = tray_test::ReadText(csv).value_or("");
  // The file must begin with the UTF-8 byte order mark at position 0.
  EXPECT_EQ(exported.rfind("\xEF\xBB\xBF", 0), 0u);
  EXPECT_TRUE(Contains(exported, "早上好")) << exported;
  EXPECT_TRUE(Contains(exported, "Good morning")) << exported;
  std::size_t lines = 0;
  // Counts CRLF pairs; every line ends with one, so 4 means the header plus the three rows after
  // the search was emptied.
  for (std::size_t at = exported.find("\r\n"); at != std::string::npos; at = exported.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 4u);  // the header and three rows

  // Cleared only after the confirmation.
  PressLater(GetDlgItem(history, tray::kControlHistoryClear));
  HWND confirm = process.WaitForMessageBox();
  ASSERT_TRUE(confirm);
  EXPECT_TRUE(Contains(tray_test::MessageBoxText(confirm), "要删除全部翻译记录吗")) << tray_test::MessageBoxText(confirm);
  // Posting IDNO answers the box as No; the box must close and all three rows must remain.
  PostMessageW(confirm, WM_COMMAND, IDNO, 0);
  ASSERT_TRUE(tray_test::WaitUntil([&] { return process.MessageBoxes().empty(); }));
  EXPECT_EQ(tray_test::ListViewCount(list), 3);
  PressLater(GetDlgItem(history, tray::kControlHistoryClear));
  confirm = process.WaitForMessageBox();
  ASSERT_TRUE(confirm);
  PostMessageW(confirm, WM_COMMAND, IDYES, 0);
  EXPECT_TRUE(tray_test::WaitUntil([&] { return tray_test::ListViewCount(list) == 0; }));
}

// The balloon itself cannot be read from outside; its words also go to the log.
TEST(TrayProgram, ARefusedKeyIsToldOnce) {
  const std::string user = tray_test::FreshUserFolder("attention");
  const unsigned short port = console_test::FreePort();
  mock::MockServer deepl(mock::DeepLProvider("right-key"));
  // The file's key differs from the one the mock accepts, so each translation is refused by the
  // provider.
  tray_test::WriteText(tray_test::SettingsFile(user),
                       SettingsText(port, "backend = \"deepl\"\n[deepl]\nkey = \"wrong-key\"\nendpoint = \"" +
                                              deepl.BaseUrl() + "\"\n"));
  TrayProcess process(user);
  ASSERT_TRUE(tray_test::WaitUntil([&] { return gateway_test::Get(port, kTranslateHello).has_value(); }, 20000));
  // Two refused requests are made, yet the log must tell about the refusal only once.
  ASSERT_TRUE(gateway_test::Get(port, "/v2/Http.svc/Translate?text=again&from=en&to=zh-CHS"));
  ASSERT_TRUE(process.Command(tray::kCommandLog));
  const HWND log = process.WindowOf(tray::kLogWindowClass);
  const std::string told = "翻译服务拒绝了密钥";
  std::string text;
  EXPECT_TRUE(tray_test::WaitUntil([&] {
    text = tray_test::TextOf(GetDlgItem(log, tray::kControlLogText));
    return Contains(text, told);
  })) << text;
  // The first and last places of the words coincide only when they appear exactly once.
  EXPECT_EQ(text.find(told), text.rfind(told)) << text;
  // The refused key itself is never written to the log.
  EXPECT_FALSE(Contains(text, "wrong-key")) << text;
}

TEST(TrayProgram, TrayIconMenuCommandsAndLog) {
  const std::string user = tray_test::FreshUserFolder("menu");
  const unsigned short port = console_test::FreePort();
  tray_test::WriteText(tray_test::SettingsFile(user), SettingsText(port, ""));
  // A folder of its own, without Lexorin.exe beside the gateway.
  const std::filesystem::path alone = std::filesystem::path(user) / "alone";
  std::filesystem::create_directories(alone);
  std::filesystem::copy_file(console_test::ProgramFolder() + "\\LexorinGateway.exe", alone / "LexorinGateway.exe");

  TrayProcess process(user, alone.string());
  const HWND tray = process.TrayWindow();
  ASSERT_TRUE(tray);
  // The icon is polled, since it may be added after the tray window exists.
  ASSERT_TRUE(tray_test::WaitUntil([&] { return IconShown(tray); }));
  // The tray text shows the provider's label and today's count, zero on a fresh start.
  EXPECT_TRUE(Contains(tray_test::TextOf(tray), "示例（不翻译） · 今天已翻译 0 条")) << tray_test::TextOf(tray);
  // With a settings file it starts silently.
  EXPECT_FALSE(IsWindowVisible(process.WindowOf(tray::kSettingsWindowClass)));

  ASSERT_TRUE(process.Command(tray::kCommandLog));
  const HWND log = process.WindowOf(tray::kLogWindowClass);
  ASSERT_TRUE(tray_test::WaitUntil([&] { return IsWindowVisible(log); }));
  const std::string listening = "listening on http://127.0.0.1:" + std::to_string(port);
  EXPECT_TRUE(tray_test::WaitUntil([&] { return Contains(tray_test::TextOf(GetDlgItem(log, tray::kControlLogText)), listening); }));
  // The same line is also in the log file on disk, not only in the window.
  EXPECT_TRUE(Contains(tray_test::ReadText(tray_test::LogFile(user)).value_or(""), listening));

  ASSERT_TRUE(process.Command(tray::kCommandSettings));
  SettingsWindow settings(process);
  EXPECT_EQ(tray_test::TextOf(settings.Control(tray::kControlProvider)), "示例（不翻译）");

  ASSERT_TRUE(process.Command(tray::kCommandOpenLexorin));
  const HWND box = process.WaitForMessageBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(Contains(tray_test::MessageBoxText(box), "找不到 Lexorin.exe")) << tray_test::MessageBoxText(box);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  // The box must close after OK before the test goes on to quit.
  ASSERT_TRUE(tray_test::WaitUntil([&] { return process.MessageBoxes().empty(); }));

  ASSERT_TRUE(process.Command(tray::kCommandQuit));
  // Quitting through the menu exits with 0; after that the icon is gone and the port no longer
  // answers.
  EXPECT_EQ(process.WaitForExit(), 0u);
  EXPECT_FALSE(IconShown(tray));
  EXPECT_FALSE(gateway_test::Get(port, kTranslateHello));
}

// 打开 Lexorin starts the program beside the gateway, in its own folder.
TEST(TrayProgram, OpenLexorinStartsTheProgramBesideIt) {
  const std::string user = tray_test::FreshUserFolder("open-lexorin");
  tray_test::WriteText(tray_test::SettingsFile(user), SettingsText(console_test::FreePort(), ""));
  const std::filesystem::path folder = std::filesystem::path(user) / "program";
  std::filesystem::create_directories(folder);
  for (const char* program : {"LexorinGateway.exe", "Lexorin.exe"}) {
    std::filesystem::copy_file(console_test::ProgramFolder() + "\\" + program, folder / program);
  }
  TrayProcess process(user, folder.string());
  ASSERT_TRUE(process.TrayWindow());
  ASSERT_TRUE(process.Command(tray::kCommandOpenLexorin));
  HWND lexorin = nullptr;
  // The Lexorin window is looked up by class across all processes, not only the gateway's.
  EXPECT_TRUE(tray_test::WaitUntil([&] { return (lexorin = FindWindowW(L"LexorinMainWindow", nullptr)) != nullptr; }))
      << "no Lexorin window";
  EXPECT_TRUE(process.MessageBoxes().empty());
  if (lexorin == nullptr) return;
  DWORD lexorinProcess = 0;
  GetWindowThreadProcessId(lexorin, &lexorinProcess);
  // A different process id shows Lexorin.exe was started as a program of its own, not opened
  // inside the gateway.
  EXPECT_NE(lexorinProcess, process.ProcessId());
  // The handle is opened before WM_CLOSE so the process can still be waited on, and ended if it
  // has not closed within kTimeoutMs, leaving no Lexorin window for later cases.
  HANDLE handle = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, lexorinProcess);
  PostMessageW(lexorin, WM_CLOSE, 0, 0);
  if (handle != nullptr) {
    if (WaitForSingleObject(handle, tray_test::kTimeoutMs) != WAIT_OBJECT_0) TerminateProcess(handle, 1);
    CloseHandle(handle);
  }
}

TEST(TrayProgram, ASecondStartBringsUpTheFirstOnesSettings) {
  const std::string user = tray_test::FreshUserFolder("second");
  tray_test::WriteText(tray_test::SettingsFile(user), SettingsText(console_test::FreePort(), ""));
  TrayProcess first(user);
  ASSERT_TRUE(first.TrayWindow());
  const HWND settings = first.WindowOf(tray::kSettingsWindowClass);
  // With a settings file the first copy keeps its settings window hidden.
  EXPECT_FALSE(IsWindowVisible(settings));

  TrayProcess second(user);
  // The second start with the same user folder exits with 0, and the first copy's settings window
  // shows instead.
  EXPECT_EQ(second.WaitForExit(), 0u);
  EXPECT_TRUE(tray_test::WaitUntil([&] { return IsWindowVisible(settings) != FALSE; }));
}

TEST(TrayProgram, APortHeldByAnotherProgramIsNamedWithWhatToDo) {
  const std::string user = tray_test::FreshUserFolder("port-held");
  // The mock holds the port, and lives in a unique_ptr so it can let the port go in the middle of
  // the case.
  auto holder = std::make_unique<mock::MockServer>(mock::DeepLProvider("k"));
  const unsigned short port = holder->Port();
  tray_test::WriteText(tray_test::SettingsFile(user), SettingsText(port, ""));

  TrayProcess process(user);
  // The port box is awaited for up to 20 s.
  HWND box = process.WaitForMessageBox(20000);
  ASSERT_TRUE(box);
  const std::string text = tray_test::MessageBoxText(box);
  EXPECT_TRUE(Contains(text, "端口 127.0.0.1:" + std::to_string(port) + " 已被另一个程序占用")) << text;
  EXPECT_TRUE(Contains(text, "lexorin-service.exe")) << text;

  // Retry once the other program has let the port go: the gateway serves.
  holder.reset();
  PostMessageW(box, WM_COMMAND, IDRETRY, 0);
  EXPECT_TRUE(tray_test::WaitUntil([&] { return gateway_test::Get(port, kTranslateHello).has_value(); }, 20000));

  // Cancel gives up.
  const std::string other = tray_test::FreshUserFolder("port-held-cancel");
  tray_test::WriteText(tray_test::SettingsFile(other), SettingsText(port, ""));
  // The first copy quits with 0 before the cancel case starts.
  ASSERT_TRUE(process.Command(tray::kCommandQuit));
  ASSERT_EQ(process.WaitForExit(), 0u);
  mock::MockServer again(mock::DeepLProvider("k"));
  // A new mock holds a port again and the second folder's file names it, so the new copy meets a
  // held port too.
  tray_test::WriteText(tray_test::SettingsFile(other), SettingsText(again.Port(), ""));
  TrayProcess gaveUp(other);
  box = gaveUp.WaitForMessageBox(20000);
  ASSERT_TRUE(box);
  PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  // Answering the box with Cancel ends the program with exit code 1.
  EXPECT_EQ(gaveUp.WaitForExit(), 1u);
}

// Lexorin.exe → LexorinGateway.exe → a mock provider, on the program's own port, with a
// settings file that holds a clear key (as a hand-written one may).
TEST(TrayProgram, TheProgramTranslatesThroughTheTrayGateway) {
  const std::string user = tray_test::FreshUserFolder("round-trip");
  mock::MockServer provider(mock::AzureProvider("e2e-key"));
  // The file has no port line, so the gateway is polled on 18080, the port Lexorin.exe reaches it
  // on.
  tray_test::WriteText(tray_test::SettingsFile(user),
                       "backend = \"azure\"\n[azure]\nkey = \"e2e-key\"\nendpoint = \"" + provider.BaseUrl() + "\"\n");
  TrayProcess gateway(user);
  ASSERT_TRUE(tray_test::WaitUntil([] { return gateway_test::Get(18080, kTranslateHello).has_value(); }, 30000));

  driver::LexorinProcess program;
  ASSERT_TRUE(program.Window());
  const driver::Controls w(program);
  // Texts go through Gbk both when set and when compared, so both sides are in the same encoding.
  program.SetText(w.source, Gbk(u8"你好，世界"));
  program.SelectListEntry(w.list, 0);
  ASSERT_TRUE(program.Click(w.translate));
  // The result carries the Azure mock's mark, proving the request passed through the gateway to
  // the provider.
  EXPECT_EQ(driver::WindowText(w.result), Gbk(u8"[mock en] 你好，世界"));
}

}  // namespace

/*
 * Runs the tray program's hidden window and ties the gateway host to it. Create registers every
 * window class and makes the hidden window, whose procedure reaches the TrayApp through
 * GWLP_USERDATA; then it makes the child windows and the icon. StartServing starts the gateway and
 * adds the icon. The host's outcome callback updates the mutex-guarded AttentionTracker and posts
 * kOutcomeMessage, so the daily count, tooltip and notifications change on the window's thread. A
 * save in the settings window calls StartGateway again through its apply callback.
 */
#include "tray/tray_app.h"

#include "config/gateway_config.h"
#include "tray/history_window.h"
#include "tray/log_window.h"
#include "tray/provider_choices.h"
#include "tray/settings_window.h"
#include "tray/tray_icon.h"
#include "tray/tray_texts.h"
#include "tray/tray_window_names.h"
#include "tray/user_files.h"
#include "tray/wide_text.h"
#include "tray/window_parts.h"

namespace tray {
namespace {

// The program's icon, as the resource script names it.
constexpr int kIconResource = 1;

UINT TaskbarCreatedMessage() {
  // Registered once and cached. The taskbar broadcasts this message when it is created again, and
  // the icon is then added anew.
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

int Today() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Gives year*10000 + month*100 + day, so month 3, day 7 adds 307. Any change of day yields a
  // different number, which OnOutcome compares.
  return now.wYear * 10000 + now.wMonth * 100 + now.wDay;
}

const char* AttentionWords(int kind) {
  switch (static_cast<Attention>(kind)) {
    case Attention::kKeyRefused: return texts::kAttentionKeyRefused;
    case Attention::kQuotaSpent: return texts::kAttentionQuotaSpent;
    case Attention::kUnreachable: return texts::kAttentionUnreachable;
    case Attention::kNone: break;
  }
  // kNone and out-of-range kinds give nullptr, which OnOutcome reads as nothing to tell.
  return nullptr;
}

TrayApp* AppOf(HWND window) { return reinterpret_cast<TrayApp*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

LRESULT CALLBACK TrayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // The TrayApp passed as the create parameter is stored at WM_NCCREATE, so AppOf works for
    // every later message.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  TrayApp* app = AppOf(window);
  // Messages that arrive before the pointer is stored get default handling.
  if (app == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // RegisterWindowMessageW returns 0 on failure; the check keeps message 0 from being taken for
  // TaskbarCreated.
  if (message == TaskbarCreatedMessage() && message != 0) {
    app->OnTaskbarMade();
    return 0;
  }
  switch (message) {
    case kTrayIconMessage: app->OnTrayIcon(lParam); return 0;
    case kShowSettingsMessage: app->ShowSettings(""); return 0;
    case kOutcomeMessage: app->OnOutcome(wParam != 0, static_cast<int>(lParam)); return 0;
    case WM_COMMAND: app->OnCommand(LOWORD(wParam)); return 0;
    case WM_ENDSESSION:
      // FALSE in wParam means the session is not ending after all, and nothing stops.
      if (wParam != FALSE) app->OnSessionEnd();
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

TrayApp::TrayApp(HINSTANCE instance) : instance_(instance), file_(DataFolder()) {}

TrayApp::~TrayApp() {
  // The gateway stops first, while the window and log it reports to still exist; then the icon
  // goes, then the window.
  host_.Stop();
  trayIcon_.reset();
  if (window_ != nullptr) DestroyWindow(window_);
}

bool TrayApp::Create() {
  icon_ = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = TrayProcedure;
  windowClass.hInstance = instance_;
  windowClass.hIcon = icon_;
  windowClass.lpszClassName = kTrayWindowClass;
  // Short-circuits: the first class that fails to register makes Create return false.
  if (RegisterClassExW(&windowClass) == 0 || !SettingsWindow::RegisterClass(instance_, icon_) ||
      !LogWindow::RegisterClass(instance_, icon_) || !HistoryWindow::RegisterClass(instance_, icon_)) {
    return false;
  }
  // Hidden but not message-only: a second copy finds it, and it hears TaskbarCreated.
  window_ = CreateWindowExW(0, kTrayWindowClass, Wide(texts::kProgramName).c_str(), WS_OVERLAPPED, 0, 0, 0, 0,
                            nullptr, nullptr, instance_, this);
  if (window_ == nullptr) return false;
  // The apply callback restarts the gateway and returns its problem text, empty when serving.
  settings_ = std::make_unique<SettingsWindow>(instance_, [this] { return StartGateway().problem; });
  log_ = std::make_unique<LogWindow>(instance_, lines_);
  history_ = std::make_unique<HistoryWindow>(instance_);
  trayIcon_ = std::make_unique<TrayIcon>(window_, icon_);
  // Only the three windows are checked; the icon is not.
  return settings_->Handle() != nullptr && log_->Handle() != nullptr && history_->Handle() != nullptr;
}

void TrayApp::Log(const std::string& line) {
  lines_.Add(line);
  // Each line goes both to the in-memory lines the log window shows and to the file.
  file_.Write(line);
}

TrayApp::Started TrayApp::StartGateway() {
  Started started;
  gateway::FileSettings file;
  const std::wstring path = SettingsFilePath();
  // Without a file, the default FileSettings are used.
  if (const std::optional<std::string> text = ReadWholeFile(path)) {
    gateway::FileResult read = gateway::ParseConfigText(*text, Utf8(path));
    if (!read.settings) {
      // Any running gateway is stopped before the tooltip is redrawn, so it shows the not-serving
      // text.
      host_.Stop();
      started.problem = texts::kSettingsUnreadable + read.problem;
      Log(read.problem);
      UpdateTip();
      return started;
    }
    file = std::move(*read.settings);
  }
  const gateway::ConfigResult config = gateway::ConfigFromFile(file, {}, gateway::ProcessEnvironment());
  if (!config.config) {
    host_.Stop();
    started.problem = texts::kStartFailed + config.problem;
    Log(config.problem);
    UpdateTip();
    return started;
  }
  // An unknown backend gets the sample's label.
  providerLabel_ = ProviderChoices()[ProviderIndex(config.config->backend)].label;
  dataFolder_ = config.config->memory.dataDir;
  HWND window = window_;
  const gateway::GatewayStart start = host_.Start(
      *config.config, [this](const std::string& line) { Log(line); },
      [this, window](const gateway::TranslationResult& result) {
        std::optional<Attention> tell;
        {
          // Only the tracker is touched under the lock. Anything that touches windows is posted to
          // the tray window and handled on its thread.
          std::lock_guard<std::mutex> lock(attentionMutex_);
          tell = attention_.Observe(result, AttentionTracker::Clock::now());
        }
        // wParam carries whether the text was translated; lParam carries the attention kind, or 0
        // (kNone) when there is nothing to tell.
        PostMessageW(window, kOutcomeMessage, result.outcome == gateway::Outcome::kTranslated,
                     tell ? static_cast<LPARAM>(*tell) : 0);
      });
  if (!host_.Serving()) {
    Log(start.problem);
    // Exit code 1 is read as the port being taken, which makes StartServing offer to retry.
    started.portTaken = start.exitCode == 1;
    started.problem = started.portTaken ? texts::kPort + config.config->listen + ":" +
                                              std::to_string(config.config->port) + texts::kPortTaken
                                        : texts::kStartFailed + start.problem;
  }
  UpdateTip();
  return started;
}

bool TrayApp::StartServing() {
  Started started = StartGateway();
  // Repeats while the port is held; Cancel ends the program's start with false.
  while (started.portTaken) {
    const int choice = MessageBoxW(nullptr, Wide(started.problem).c_str(), Wide(texts::kProgramName).c_str(),
                                   MB_RETRYCANCEL | MB_ICONWARNING | MB_SETFOREGROUND);
    if (choice != IDRETRY) return false;
    started = StartGateway();
  }
  // The icon is added even when the start failed for another reason; the settings window then
  // shows why.
  trayIcon_->Add(TextOf(window_));
  // Whether the file exists is checked after starting, so a missing file brings the first-start
  // note rather than a problem.
  const bool firstStart = !ReadWholeFile(SettingsFilePath());
  if (firstStart) {
    ShowSettings(texts::kFirstStart);
  } else if (!started.problem.empty()) {
    ShowSettings(started.problem);
  }
  return true;
}

int TrayApp::RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Tab moves between the controls of the windows that have several.
    const HWND withControls[] = {settings_->Handle(), history_->Handle()};
    bool handled = false;
    for (HWND window : withControls) {
      // Once a window has taken the message, the other is not asked, and the message is not
      // dispatched again.
      handled = handled || (IsWindowVisible(window) && IsDialogMessageW(window, &message));
    }
    if (handled) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

void TrayApp::UpdateTip() {
  std::string tip = std::string(texts::kProgramName) + " · ";
  if (host_.Serving()) {
    // With 12 translated today, the tip reads the program name, the provider's label and the today
    // text followed by 12 条.
    tip += providerLabel_ + " · " + texts::kTooltipToday + std::to_string(translatedToday_) + " 条";
  } else {
    tip += texts::kNotServing;
  }
  // The hidden window's title carries the same words, for tools that read windows.
  SetText(window_, tip);
  if (trayIcon_) trayIcon_->SetTip(tip);
}

void TrayApp::OnTrayIcon(LPARAM mouse) {
  switch (LOWORD(mouse)) {
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU: trayIcon_->ShowMenu(); break;
    case WM_LBUTTONDBLCLK: ShowSettings(""); break;
    default: break;
  }
}

void TrayApp::OnCommand(WORD command) {
  switch (command) {
    case kCommandOpenLexorin: OpenLexorin(); break;
    case kCommandSettings: ShowSettings(""); break;
    // Before any gateway has started, the history window uses the default data folder.
    case kCommandHistory: history_->Show(dataFolder_.empty() ? Utf8(DataFolder()) : dataFolder_); break;
    case kCommandLog: log_->Show(); break;
    case kCommandQuit: Quit(); break;
    default: break;
  }
}

void TrayApp::OnOutcome(bool translated, int attention) {
  if (translated) {
    const int today = Today();
    // The count restarts with the first translation of a new day.
    if (today != countDay_) {
      countDay_ = today;
      translatedToday_ = 0;
    }
    ++translatedToday_;
    UpdateTip();
  }
  if (const char* words = AttentionWords(attention)) {
    Log(words);
    // Each attention kind the tracker reports is both logged and shown as a balloon notification.
    trayIcon_->Notify(texts::kProgramName, words);
  }
}

void TrayApp::OnSessionEnd() {
  host_.Stop();
  trayIcon_->Remove();
}

void TrayApp::OnTaskbarMade() { trayIcon_->Add(TextOf(window_)); }

void TrayApp::ShowSettings(const std::string& note) { settings_->Show(note); }

void TrayApp::OpenLexorin() {
  const std::wstring folder = ProgramFolder();
  const std::wstring program = folder + L"\\Lexorin.exe";
  // The path is quoted because it may hold spaces. The string is passed as a writable buffer
  // because CreateProcessW may change it.
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process)) {
    MessageBoxW(window_, Wide(texts::kLexorinMissing).c_str(), Wide(texts::kProgramName).c_str(),
                MB_OK | MB_ICONWARNING);
    return;
  }
  // The process is not waited on, so both handles are closed at once.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

void TrayApp::Quit() {
  host_.Stop();
  trayIcon_->Remove();
  // Makes GetMessageW return 0, which ends RunMessageLoop.
  PostQuitMessage(0);
}

bool ShowFirstCopy() {
  // Found by class name; the tray window is hidden but not message-only, which is why this works.
  HWND first = FindWindowW(kTrayWindowClass, nullptr);
  if (first == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(first, &process);
  // Lets the first copy's process bring its settings window to the front.
  AllowSetForegroundWindow(process);
  PostMessageW(first, kShowSettingsMessage, 0, 0);
  return true;
}

}  // namespace tray

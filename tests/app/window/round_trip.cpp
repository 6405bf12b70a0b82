// Shows one round trip through a running Lexorin window as a user makes it: types a text
// into the source box, chooses English to Chinese, translates, copies, and prints what
// the result box, the status line and the clipboard then hold. Each step is confirmed
// before the next; when one did not happen, it prints one line naming the step and ends
// with exit code 1.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "support/gbk.h"
#include "support/service_control.h"

namespace {

constexpr char kTyped[] = "Good morning, Lexorin!";
constexpr int kEnglishToChinese = 12;
// The first start in a fresh Wine prefix sets the prefix up first.
constexpr DWORD kWindowWaitMs = 60000;
// A provider behind the service may take its time.
constexpr DWORD kTranslationWaitMs = 60000;

// Prints one line given in UTF-8. A console gets it as UTF-16: written as bytes, the C
// runtime passes them through its own code page and a terminal shows every non-ASCII
// character garbled. A pipe or a file gets the UTF-8 bytes.
void PrintLine(const std::string& utf8) {
  const std::string line = utf8 + "\n";
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode)) {
    const int bytes = static_cast<int>(line.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, line.data(), bytes, nullptr, 0);
    if (units > 0) {
      std::wstring wide(static_cast<size_t>(units), L'\0');
      MultiByteToWideChar(CP_UTF8, 0, line.data(), bytes, &wide[0], units);
      DWORD written = 0;
      if (WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return;
    }
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

int Fail(const char* step, const std::string& detail) {
  PrintLine(std::string("round trip failed at ") + step + ": " + detail);
  return 1;
}

std::string Quoted(const std::string& codePage936) { return "\"" + driver::Utf8(codePage936) + "\""; }

std::string TranslateRequestLine() {
  std::string encoded;
  for (const char* c = kTyped; *c; ++c) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(*c));
    encoded += hex;
  }
  return "GET /v2/Http.svc/Translate?appId=7A1C3E9B06D8F2A4C5B7E1D09F3A6C8E2B4D7F10&text=" + encoded +
         "&from=en&to=zh-CHS HTTP/1.1";
}

HWND ShownMainWindow() {
  HWND window = FindWindowA("LexorinMainWindow", nullptr);
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

int RoundTrip() {
  // The sample backend lists the requests it received; a service in front of a real
  // provider may not, and then the answer alone shows that the request arrived.
  const service_control::ServiceControl service(LEXORIN_SERVICE_HOST);
  const std::optional<std::vector<std::string>> earlier = service.RequestLines();

  HWND window = nullptr;
  if (!driver::WaitUntil([&] { return (window = ShownMainWindow()) != nullptr; }, kWindowWaitMs)) {
    return Fail("window", "Lexorin's main window was not shown within 60 s");
  }
  const driver::Controls w(window);
  if (!w.source || !w.result || !w.list || !w.status || !w.clear || !w.translate || !w.copy) {
    return Fail("window", "the main window lacks some of its controls");
  }
  if (!driver::WaitUntil([&] { return driver::BringToFront(window); }, 10000)) {
    return Fail("foreground", "the main window did not come to the front within 10 s");
  }

  if (!driver::Click(w.clear) || !driver::WindowText(w.source).empty()) {
    return Fail("clear", "the source box was not emptied");
  }
  if (!driver::SetFocusTo(window, w.source)) return Fail("focus", "the source box did not get the focus");
  driver::TypeText(window, kTyped);
  if (!driver::WaitUntil([&] { return driver::WindowText(w.source) == kTyped; }, 5000)) {
    return Fail("typing", "the source box holds " + Quoted(driver::WindowText(w.source)) + ", not \"" +
                              kTyped + "\"");
  }
  PrintLine("typed:       " + driver::Utf8(driver::WindowText(w.source)));

  driver::SelectListEntry(window, w.list, kEnglishToChinese);
  const std::string chosen = Gbk(u8"操作结果：你所选择的翻译类型是  英--->中");
  if (!driver::WaitUntil([&] { return driver::WindowText(w.status) == chosen; }, 3000)) {
    return Fail("direction", "the status line says " + Quoted(driver::WindowText(w.status)));
  }

  if (!driver::Click(w.translate, kTranslationWaitMs)) return Fail("translate", "no answer from the window within 60 s");
  if (earlier) {
    const std::optional<std::vector<std::string>> lines = service.RequestLines();
    if (!lines || lines->size() != earlier->size() + 1 || lines->back() != TranslateRequestLine()) {
      return Fail("request", "the service did not receive the translation request " + TranslateRequestLine());
    }
  } else {
    PrintLine(std::string("request:     not listed by the service at ") + LEXORIN_SERVICE_HOST +
              "; the answer shows it arrived");
  }
  const std::string result = driver::WindowText(w.result);
  const std::string translated = Gbk(u8"操作结果：已经翻译出，请核对！");
  if (result.empty() || driver::WindowText(w.status) != translated) {
    return Fail("answer", "the result box holds " + Quoted(result) + " and the status line says " +
                              Quoted(driver::WindowText(w.status)));
  }
  PrintLine("translated:  " + driver::Utf8(result));

  if (!driver::Click(w.copy)) return Fail("copy", "no answer from the window");
  const std::string status = driver::WindowText(w.status);
  if (status != Gbk(u8"操作结果：已经复制到剪切板，使用Ctrl+V可粘贴内容！")) {
    return Fail("copy", "the status line says " + Quoted(status));
  }
  PrintLine("status:      " + driver::Utf8(status));
  const std::optional<std::string> clipboard = driver::ClipboardText();
  if (clipboard != result) {
    return Fail("clipboard", "the clipboard holds " + (clipboard ? Quoted(*clipboard) : std::string("no text")));
  }
  PrintLine("clipboard:   " + driver::Utf8(*clipboard));
  return 0;
}

}  // namespace

int main() { return RoundTrip(); }

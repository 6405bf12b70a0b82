// Not a test: brings LexorinGateway.exe's windows up one after another for the docs'
// screenshots (scripts/tray-screenshots.sh takes them): settings, log, history, menu. Prints "SHOT <name>" when a view
// is ready and holds it for three seconds. A mock DeepL inside this program answers the
// settings window's test.
#include <windows.h>

#include <cstdio>
#include <string>

#include "http_client.h"
#include "service/support/mock_providers.h"
#include "tray/tray_window_names.h"
#include "tray_process_windows.h"

namespace {

void Shot(const char* name) {
  std::printf("SHOT %s\n", name);
  std::fflush(stdout);
  Sleep(3000);
}

}  // namespace

int main() {
  mock::MockServer deepl(mock::DeepLProvider("my-deepl-key"));
  const std::string user = tray_test::FreshUserFolder("screenshots");
  tray_test::WriteText(tray_test::SettingsFile(user),
                       "backend = \"deepl\"\n[deepl]\nkey = \"my-deepl-key\"\nendpoint = \"" + deepl.BaseUrl() + "\"\n");
  tray_test::TrayProcess gateway(user);
  if (gateway.TrayWindow() == nullptr) return 1;

  gateway.Command(tray::kCommandSettings);
  HWND settings = gateway.WindowOf(tray::kSettingsWindowClass);
  tray_test::WaitUntil([&] { return IsWindowVisible(settings) != FALSE; });
  SetWindowPos(settings, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  tray_test::Click(GetDlgItem(settings, tray::kControlTest));
  tray_test::WaitUntil([&] { return tray_test::TextOf(GetDlgItem(settings, tray::kControlStatus)).rfind("测试成功", 0) == 0; });
  Shot("settings");

  // A few translations, so the log and the tooltip have something to show.
  PostMessageW(settings, WM_CLOSE, 0, 0);
  gateway_test::Get(18080, "/v2/Http.svc/Translate?text=%E4%BD%A0%E5%A5%BD&from=zh-CHS&to=en");
  gateway_test::Get(18080, "/v2/Http.svc/Translate?text=Good%20morning&from=en&to=zh-CHS");
  gateway_test::Get(18080, "/v2/Http.svc/Translate?text=%E4%BB%8A%E5%A4%A9%E5%A4%A9%E6%B0%94%E5%BE%88%E5%A5%BD&from=zh-CHS&to=en");
  gateway.Command(tray::kCommandLog);
  HWND log = gateway.WindowOf(tray::kLogWindowClass);
  tray_test::WaitUntil([&] { return IsWindowVisible(log) != FALSE; });
  SetWindowPos(log, nullptr, 40, 40, 720, 300, SWP_NOZORDER);
  Shot("log");

  PostMessageW(log, WM_CLOSE, 0, 0);
  gateway.Command(tray::kCommandHistory);
  HWND history = gateway.WindowOf(tray::kHistoryWindowClass);
  tray_test::WaitUntil([&] { return IsWindowVisible(history) != FALSE; });
  SetWindowPos(history, nullptr, 40, 40, 800, 300, SWP_NOZORDER);
  Shot("history");

  PostMessageW(history, WM_CLOSE, 0, 0);
  SetCursorPos(990, 745);
  PostMessageW(gateway.TrayWindow(), tray::kTrayIconMessage, tray::kTrayIconId, WM_RBUTTONUP);
  Shot("menu");
  keybd_event(VK_ESCAPE, 0, 0, 0);
  keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
  return 0;
}

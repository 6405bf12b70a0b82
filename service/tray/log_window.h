#pragma once
// 日志: the gateway's latest console lines in a read-only text, brought up to date twice a
// second while the window is shown. Hidden, not destroyed, when closed.
#include <windows.h>

#include "tray/log_lines.h"

namespace tray {

class LogWindow {
 public:
  static bool RegisterClass(HINSTANCE instance, HICON icon);
  LogWindow(HINSTANCE instance, const LogLines& lines);
  ~LogWindow();
  LogWindow(const LogWindow&) = delete;
  LogWindow& operator=(const LogWindow&) = delete;

  void Show();
  HWND Handle() const { return window_; }

  struct State;  // the window's own data, kept with it (GWLP_USERDATA)

 private:
  HWND window_ = nullptr;
};

}  // namespace tray

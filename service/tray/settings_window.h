#pragma once
// The settings window: the provider and its key, region, address and model, start at log
// on, 测试 (one real translation through what is on screen) and 保存 (the file, the key
// encrypted for the user, the Run value, the gateway started again). Hidden, not
// destroyed, when closed.
#include <windows.h>

#include <functional>
#include <string>

namespace tray {

class SettingsWindow {
 public:
  // Starts the gateway from the saved file; returns "" or what went wrong (UTF-8).
  using ApplySettings = std::function<std::string()>;

  static bool RegisterClass(HINSTANCE instance, HICON icon);
  SettingsWindow(HINSTANCE instance, ApplySettings apply);
  ~SettingsWindow();
  SettingsWindow(const SettingsWindow&) = delete;
  SettingsWindow& operator=(const SettingsWindow&) = delete;

  // Fills the fields from the file and shows the window in front, note in its status line.
  void Show(const std::string& note);
  HWND Handle() const { return window_; }

  struct State;  // the window's own data, kept with it (GWLP_USERDATA)

 private:
  HWND window_ = nullptr;
};

}  // namespace tray

#pragma once
// 翻译记录: the translation memory's rows, newest first, with a search box; copy the chosen
// rows, export what is listed as CSV, clear everything after a confirmation. It opens the
// store the gateway writes (memory/translation_store.h) with a connection of its own.
// Hidden, not destroyed, when closed.
#include <windows.h>

#include <string>

namespace tray {

class HistoryWindow {
 public:
  static bool RegisterClass(HINSTANCE instance, HICON icon);
  explicit HistoryWindow(HINSTANCE instance);
  ~HistoryWindow();
  HistoryWindow(const HistoryWindow&) = delete;
  HistoryWindow& operator=(const HistoryWindow&) = delete;

  // dataFolder: the store's folder (the gateway's data folder), UTF-8.
  void Show(const std::string& dataFolder);
  HWND Handle() const { return window_; }

  struct State;  // the window's own data, kept with it (GWLP_USERDATA)

 private:
  HWND window_ = nullptr;
};

}  // namespace tray

#pragma once
// The program's icon in the notification area: its tooltip, its menu and its balloons.
#include <windows.h>
#include <shellapi.h>

#include <string>

namespace tray {

class TrayIcon {
 public:
  TrayIcon(HWND owner, HICON icon) : owner_(owner), icon_(icon) {}
  ~TrayIcon() { Remove(); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Also when the taskbar was made again (Explorer restarted) and the icon lost.
  bool Add(const std::string& tip);
  void SetTip(const std::string& tip);
  // One notification balloon (UTF-8 title and text).
  void Notify(const std::string& title, const std::string& text);
  void Remove();
  // The menu at the mouse; its command goes to the owner as WM_COMMAND.
  void ShowMenu() const;

 private:
  NOTIFYICONDATAW Data(UINT flags) const;
  HWND owner_;
  HICON icon_;
  bool added_ = false;
  std::string tip_;
};

}  // namespace tray

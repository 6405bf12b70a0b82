#pragma once
// The tray program: a hidden window that owns the icon and its menu, the gateway core on
// its thread, the settings and log windows, and the log kept in memory and on disk.
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>

#include "tray/attention_tracker.h"
#include "tray/gateway_host.h"
#include "tray/log_file.h"
#include "tray/log_lines.h"

namespace tray {

class HistoryWindow;
class LogWindow;
class SettingsWindow;
class TrayIcon;

class TrayApp {
 public:
  explicit TrayApp(HINSTANCE instance);
  ~TrayApp();
  TrayApp(const TrayApp&) = delete;
  TrayApp& operator=(const TrayApp&) = delete;

  // Makes the windows and the icon; false when they cannot be made.
  bool Create();
  // Starts the gateway from the settings file, asking again while the port is held by
  // another program; false when the user gives up. Opens the settings window when there
  // is no file yet or it cannot be used.
  bool StartServing();
  int RunMessageLoop();

  // The handlers of the tray window's messages.
  void OnTrayIcon(LPARAM mouse);
  void OnCommand(WORD command);
  void OnOutcome(bool translated, int attention);
  void OnTaskbarMade();
  // Windows is ending the session: the gateway stops, answering what is in progress.
  void OnSessionEnd();
  void ShowSettings(const std::string& note);

 private:
  struct Started {
    std::string problem;  // UTF-8, for the user; empty when serving
    bool portTaken = false;
  };
  Started StartGateway();
  void Log(const std::string& line);
  void UpdateTip();
  void OpenLexorin();
  void Quit();

  HINSTANCE instance_;
  HICON icon_ = nullptr;
  HWND window_ = nullptr;
  LogLines lines_{500};
  LogFile file_;
  std::mutex attentionMutex_;
  AttentionTracker attention_;
  std::string providerLabel_;
  int countDay_ = 0;  // yyyymmdd of the count
  unsigned long translatedToday_ = 0;
  std::unique_ptr<TrayIcon> trayIcon_;
  std::unique_ptr<SettingsWindow> settings_;
  std::unique_ptr<LogWindow> log_;
  std::unique_ptr<HistoryWindow> history_;
  std::string dataFolder_;  // the running gateway's, UTF-8
  GatewayHost host_;  // last: stopped first, while everything it reports to still exists
};

// A copy already runs: its settings window is asked for. True when one was found.
bool ShowFirstCopy();

}  // namespace tray

#pragma once
// Starts LexorinGateway.exe as a user's log-on would, with its own settings, data and
// temporary folders (APPDATA, LOCALAPPDATA, TEMP), and drives its windows from outside with Win32
// calls. Every call that talks to it is bounded in time; a message box left open fails
// the test with its text instead of hanging it.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tray_test {

constexpr DWORD kTimeoutMs = 10000;

// A fresh folder for one case's user files: roaming\, local\ and temp\ inside it.
std::string FreshUserFolder(const std::string& name);
// Where the program keeps its settings file for that user folder.
std::string SettingsFile(const std::string& userFolder);
std::string LogFile(const std::string& userFolder);
void WriteText(const std::string& path, const std::string& text);
std::optional<std::string> ReadText(const std::string& path);

// Window texts read as UTF-16 and returned in UTF-8.
std::string TextOf(HWND window);
bool SetTextOf(HWND window, const std::string& utf8);
bool Click(HWND button);
// Chooses an entry of a drop-down list and tells its parent, as a user's choice does.
bool ChooseEntry(HWND parent, HWND list, int control, int position);
std::string ListEntry(HWND list, int position);
// A list view's cell, read through memory lent in the owning process (its messages carry
// pointers, which no process boundary translates).
std::string ListViewCell(HWND listView, int item, int column);
int ListViewCount(HWND listView);
int ListCount(HWND list);
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kTimeoutMs);

class TrayProcess {
 public:
  // programFolder: where LexorinGateway.exe is started from (default: beside the test).
  explicit TrayProcess(const std::string& userFolder, const std::string& programFolder = "");
  ~TrayProcess();  // quits through the menu, or ends the process
  TrayProcess(const TrayProcess&) = delete;
  TrayProcess& operator=(const TrayProcess&) = delete;

  DWORD ProcessId() const { return info_.dwProcessId; }
  // The hidden window that owns the icon; nullptr until it exists.
  HWND TrayWindow(DWORD timeoutMs = kTimeoutMs) const;
  // A top-level window of the process of that class (visible or not).
  HWND WindowOf(const wchar_t* className, DWORD timeoutMs = kTimeoutMs) const;
  // A message box of the process, once it is open; nullptr when none came.
  HWND WaitForMessageBox(DWORD timeoutMs = kTimeoutMs) const;
  std::vector<HWND> MessageBoxes() const;
  // A tray menu command, as the menu sends it.
  bool Command(WORD command) const;
  std::optional<DWORD> WaitForExit(DWORD timeoutMs = kTimeoutMs) const;

 private:
  PROCESS_INFORMATION info_{};
};

// The text of a message box: its static texts, joined.
std::string MessageBoxText(HWND box);

}  // namespace tray_test

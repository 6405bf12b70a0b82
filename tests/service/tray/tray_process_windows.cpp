/*
 * Drives LexorinGateway.exe from tests on Windows. TrayProcess starts the program with an
 * environment that points its user folders at a per-case folder, finds its top-level windows by
 * class name within its process, and posts menu commands to its tray window. The free functions
 * read and change controls through messages sent with SendMessageTimeoutW and SMTO_ABORTIFHUNG, so
 * a hung or slow window makes a call fail after kTimeoutMs instead of blocking the test. WaitUntil
 * polls a condition, and the lookups built on it return null when time runs out.
 */
#include "tray_process_windows.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console_program.h"
#include "tray/tray_window_names.h"

namespace tray_test {
namespace {

// The first call measures the UTF-16 length and the second fills a string of that size. An empty
// input returns early because a conversion of zero length reports failure.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], length, nullptr, nullptr);
  return utf8;
}

// Matches a NAME=value entry by name, ignoring letter case; the size check keeps entry[length] in
// range. Example: "Temp=C:\x" matches TEMP, while "TEMPLATE=y" does not, because its fifth
// character is 'L'.
bool StartsWithName(const std::wstring& entry, const wchar_t* name) {
  const std::size_t length = wcslen(name);
  return entry.size() > length && _wcsnicmp(entry.c_str(), name, length) == 0 && entry[length] == L'=';
}

// The test's environment without the gateway's own variables and proxies, with the user
// folders moved into the case's folder.
std::wstring EnvironmentFor(const std::string& userFolder) {
  // Walks the block, where each entry ends in NUL and the block ends in an empty entry. The four
  // folder variables are dropped here and set below, so no copy from the test's environment can
  // shadow them.
  std::wstring block;
  if (wchar_t* current = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = current; *entry != L'\0'; entry += wcslen(entry) + 1) {
      const std::wstring text = entry;
      if (StartsWithName(text, L"APPDATA") || StartsWithName(text, L"LOCALAPPDATA") ||
          StartsWithName(text, L"TEMP") || StartsWithName(text, L"TMP")) {
        continue;
      }
      // Only the name, upper-cased, is tested, so any LEXORIN_ variable and any name containing
      // PROXY are left out whatever their letter case.
      std::wstring upper = text.substr(0, text.find(L'='));
      for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
      if (upper.rfind(L"LEXORIN_", 0) == 0 || upper.find(L"PROXY") != std::wstring::npos) continue;
      block.append(text).push_back(L'\0');
    }
    FreeEnvironmentStringsW(current);
  }
  block.append(L"APPDATA=" + Wide(userFolder + "\\roaming")).push_back(L'\0');
  block.append(L"LOCALAPPDATA=" + Wide(userFolder + "\\local")).push_back(L'\0');
  // The programs it starts (Lexorin.exe) write into TEMP: the case's own.
  block.append(L"TEMP=" + Wide(userFolder + "\\temp")).push_back(L'\0');
  block.append(L"TMP=" + Wide(userFolder + "\\temp")).push_back(L'\0');
  // The closing NUL ends the block that CreateProcessW reads.
  block.push_back(L'\0');
  return block;
}

struct Search {
  DWORD process;
  const wchar_t* className;
  std::vector<HWND> found;
};

// EnumWindows calls this for each top-level window. Returning TRUE keeps the enumeration going, so
// every window of the class and process is collected.
BOOL CALLBACK Collect(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (owner == search->process && wcscmp(name, search->className) == 0) search->found.push_back(window);
  return TRUE;
}

std::vector<HWND> WindowsOf(DWORD process, const wchar_t* className) {
  Search search{process, className, {}};
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A message box shows its text in Static children, and the texts of all of them are joined with
// nothing between.
BOOL CALLBACK CollectStatic(HWND child, LPARAM parameter) {
  wchar_t name[32] = {};
  GetClassNameW(child, name, 32);
  if (_wcsicmp(name, L"Static") == 0) {
    std::string& text = *reinterpret_cast<std::string*>(parameter);
    text += TextOf(child);
  }
  return TRUE;
}

}  // namespace

// Removes whatever an earlier run left, then creates the folders the environment points to, with
// roaming\Lexorin ready for SettingsFile before the program starts.
std::string FreshUserFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tray-tests" / name;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder / "roaming" / "Lexorin");
  std::filesystem::create_directories(folder / "local");
  std::filesystem::create_directories(folder / "temp");
  return folder.string();
}

std::string SettingsFile(const std::string& userFolder) { return userFolder + "\\roaming\\Lexorin\\gateway.toml"; }
std::string LogFile(const std::string& userFolder) { return userFolder + "\\local\\Lexorin\\gateway.log"; }

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The text can change between asking its length and reading it (a worker's result
// arriving): read again until the length read after matches what was copied.
std::string TextOf(HWND window) {
  // WM_GETTEXT is given length + 1 to leave room for its terminating NUL, and it reports the
  // characters copied without that NUL. Any failed or timed-out message gives empty text, and so
  // do five reads in a row whose lengths disagree.
  for (int attempt = 0; attempt < 5; ++attempt) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    DWORD_PTR after = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
                             kTimeoutMs, &copied) ||
        !SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &after)) {
      return {};
    }
    if (after != copied) continue;
    text.resize(copied);
    return Utf8(text);
  }
  return {};
}

bool SetTextOf(HWND window, const std::string& utf8) {
  const std::wstring text = Wide(utf8);
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                             kTimeoutMs, &result) != 0;
}

bool Click(HWND button) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &result) != 0;
}

// CB_SETCURSEL sends no notification: the parent is told as the list would tell it.
bool ChooseEntry(HWND parent, HWND list, int control, int position) {
  DWORD_PTR result = 0;
  // MAKEWPARAM puts the control id in the low word and CBN_SELCHANGE in the high word, with the
  // list's handle as lParam, which is the shape of a combo box's own notification.
  return SendMessageTimeoutW(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0, SMTO_ABORTIFHUNG, kTimeoutMs,
                             &result) != 0 &&
         SendMessageTimeoutW(parent, WM_COMMAND, MAKEWPARAM(control, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list), SMTO_ABORTIFHUNG, kTimeoutMs, &result) != 0;
}

std::string ListEntry(HWND list, int position) {
  DWORD_PTR length = 0;
  // CB_GETLBTEXTLEN answers CB_ERR for a position outside the list, and that gives empty text.
  if (!SendMessageTimeoutW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(position), 0, SMTO_ABORTIFHUNG, kTimeoutMs,
                           &length) ||
      static_cast<LRESULT>(length) == CB_ERR) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(list, CB_GETLBTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(&text[0]),
                      SMTO_ABORTIFHUNG, kTimeoutMs, &copied);
  text.resize(length);
  return Utf8(text);
}

std::string ListViewCell(HWND listView, int item, int column) {
  DWORD owner = 0;
  GetWindowThreadProcessId(listView, &owner);
  // LVM_GETITEMTEXTW takes a pointer to an LVITEMW inside the list view's process. The struct and
  // a 1024-character text buffer after it are therefore allocated there and written, and the text
  // is read back. The memory is freed and the handle closed on every path, and any failed step
  // gives empty text.
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, owner);
  if (process == nullptr) return {};
  constexpr std::size_t kChars = 1024;
  const std::size_t size = sizeof(LVITEMW) + kChars * sizeof(wchar_t);
  auto* lent = static_cast<unsigned char*>(VirtualAllocEx(process, nullptr, size, MEM_COMMIT, PAGE_READWRITE));
  std::wstring text(kChars, L'\0');
  if (lent != nullptr) {
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.cchTextMax = static_cast<int>(kChars);
    cell.pszText = reinterpret_cast<wchar_t*>(lent + sizeof(LVITEMW));
    DWORD_PTR length = 0;
    if (WriteProcessMemory(process, lent, &cell, sizeof cell, nullptr) &&
        SendMessageTimeoutW(listView, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(lent),
                            SMTO_ABORTIFHUNG, kTimeoutMs, &length) &&
        ReadProcessMemory(process, lent + sizeof(LVITEMW), &text[0], kChars * sizeof(wchar_t), nullptr)) {
      // The message answers with the number of characters copied; the minimum keeps the size
      // within the buffer.
      text.resize(std::min<std::size_t>(length, kChars));
    } else {
      text.clear();
    }
    VirtualFreeEx(process, lent, 0, MEM_RELEASE);
  } else {
    text.clear();
  }
  CloseHandle(process);
  return Utf8(text);
}

int ListViewCount(HWND listView) {
  DWORD_PTR count = 0;
  SendMessageTimeoutW(listView, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &count);
  return static_cast<int>(count);
}

int ListCount(HWND list) {
  DWORD_PTR count = 0;
  SendMessageTimeoutW(list, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &count);
  return static_cast<int>(count);
}

// The condition is checked before the clock, so a timeout of 0 checks once and a condition that is
// already true returns at once; otherwise it polls every 50 ms.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (condition()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(50);
  }
}

std::string MessageBoxText(HWND box) {
  std::string text;
  EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&text));
  return text;
}

TrayProcess::TrayProcess(const std::string& userFolder, const std::string& programFolder) {
  const std::string folder = programFolder.empty() ? console_test::ProgramFolder() : programFolder;
  const std::wstring program = Wide(folder + "\\LexorinGateway.exe");
  // CreateProcessW may write into the command line, so it is passed as a writable buffer, and the
  // program path is quoted in case the folder has spaces.
  std::wstring commandLine = L"\"" + program + L"\"";
  std::wstring environment = EnvironmentFor(userFolder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CREATE_UNICODE_ENVIRONMENT tells CreateProcessW that the block is in wide characters; the
  // program's folder becomes its working folder.
  if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                      &environment[0], Wide(folder).c_str(), &startup, &info_)) {
    ADD_FAILURE() << "cannot start LexorinGateway.exe: error " << GetLastError();
  }
}

TrayProcess::~TrayProcess() {
  if (info_.hProcess == nullptr) return;
  // A message box still open is reported as a failure and cancelled before the quit command is
  // posted.
  for (HWND box : MessageBoxes()) {
    ADD_FAILURE() << "a message box was left open: " << MessageBoxText(box);
    PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
  }
  // WaitForExit(0) only checks whether the program has already ended. If not, it gets kTimeoutMs
  // to quit from its menu before it is terminated with exit code 3.
  if (!WaitForExit(0)) {
    Command(tray::kCommandQuit);
    if (!WaitForExit(kTimeoutMs)) {
      ADD_FAILURE() << "LexorinGateway.exe did not quit from its menu";
      TerminateProcess(info_.hProcess, 3);
      WaitForSingleObject(info_.hProcess, kTimeoutMs);
    }
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
}

HWND TrayProcess::TrayWindow(DWORD timeoutMs) const { return WindowOf(tray::kTrayWindowClass, timeoutMs); }

HWND TrayProcess::WindowOf(const wchar_t* className, DWORD timeoutMs) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        const std::vector<HWND> windows = WindowsOf(info_.dwProcessId, className);
        found = windows.empty() ? nullptr : windows.front();
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

std::vector<HWND> TrayProcess::MessageBoxes() const {
  std::vector<HWND> boxes;
  // "#32770" is the system dialog class that message boxes use, and only visible ones count.
  for (HWND box : WindowsOf(info_.dwProcessId, L"#32770")) {
    if (IsWindowVisible(box)) boxes.push_back(box);
  }
  return boxes;
}

HWND TrayProcess::WaitForMessageBox(DWORD timeoutMs) const {
  HWND box = nullptr;
  WaitUntil(
      [&] {
        const std::vector<HWND> boxes = MessageBoxes();
        box = boxes.empty() ? nullptr : boxes.front();
        return box != nullptr;
      },
      timeoutMs);
  return box;
}

bool TrayProcess::Command(WORD command) const {
  // TrayWindow(0) looks once without waiting, and PostMessageW queues the command without waiting
  // for the tray to handle it.
  HWND window = TrayWindow(0);
  return window != nullptr && PostMessageW(window, WM_COMMAND, command, 0) != 0;
}

std::optional<DWORD> TrayProcess::WaitForExit(DWORD timeoutMs) const {
  // A timeout or a failed wait gives no value; a process that has ended gives its exit code.
  if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

}  // namespace tray_test

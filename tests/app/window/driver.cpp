/*
 * Starts a copy of a program in its own temporary folders and drives it for window tests and
 * benchmarks. LexorinProcess copies the executable and starts it with TEMP and TMP redirected. It
 * waits for the main window, then on destruction reports leftover message boxes, kills the process
 * and deletes the folders. Controls are found by class and by top-left client position. Text
 * crosses the process boundary as UTF-16 through timed-out messages and comes back in code page
 * 936. Input goes either as messages to controls or as real keyboard and mouse events after the
 * window is brought to the front.
 */
#include "driver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/beside_this_program.h"

namespace driver {
namespace {

// The first call, with no buffer, only measures the output. The second fills a string of exactly
// that size. Empty input returns early, because a zero length would read as a failure.
std::string FromWide(const std::wstring& wide, UINT codePage) {
  if (wide.empty()) return {};
  const int bytes = WideCharToMultiByte(codePage, 0, wide.c_str(), static_cast<int>(wide.size()),
                                        nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(codePage, 0, wide.c_str(), static_cast<int>(wide.size()), &out[0], bytes,
                      nullptr, nullptr);
  return out;
}

std::string ToCodePage936(const std::wstring& wide) { return FromWide(wide, 936); }

// Uses the same measure-then-fill pair of calls as FromWide, in the other direction.
std::wstring FromCodePage936(const std::string& text) {
  if (text.empty()) return {};
  const int units = MultiByteToWideChar(936, 0, text.c_str(), static_cast<int>(text.size()),
                                        nullptr, 0);
  std::wstring out(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(936, 0, text.c_str(), static_cast<int>(text.size()), &out[0], units);
  return out;
}

// Works depth first, since RemoveDirectoryA only removes an empty directory. Read-only files are
// set to normal first so that DeleteFileA accepts them. Failures are ignored, and the destructor
// retries the whole tree.
void DeleteTree(const std::string& directory) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((directory + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      // Without skipping the "." and ".." entries, the recursion would revisit the directory
      // itself or climb to its parent.
      if (name == "." || name == "..") continue;
      const std::string path = directory + "\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTree(path);
      } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(directory.c_str());
}

// The driver's environment with TEMP and TMP pointing at the program's own directory,
// and pathPrefix, when given, in front of PATH.
std::string EnvironmentWithTemp(const std::string& temp, const std::string& pathPrefix = {}) {
  std::string block;
  // The block is a run of NUL-terminated NAME=value strings that ends with an empty one. The loop
  // stops at that empty string.
  char* strings = GetEnvironmentStringsA();
  for (const char* entry = strings; *entry; entry += std::strlen(entry) + 1) {
    // Any inherited TEMP or TMP is dropped, matched without regard to case, so the appended pair
    // is the only one.
    if (_strnicmp(entry, "TEMP=", 5) == 0 || _strnicmp(entry, "TMP=", 4) == 0) continue;
    if (!pathPrefix.empty() && _strnicmp(entry, "PATH=", 5) == 0) {
      // With prefix D:\bin, the entry PATH=C:\Windows becomes PATH=D:\bin;C:\Windows. If there is
      // no PATH entry, no prefix is added.
      block += "PATH=" + pathPrefix + ";" + (entry + 5);
    } else {
      block += entry;
    }
    block += '\0';
  }
  FreeEnvironmentStringsA(strings);
  block += "TEMP=" + temp + '\0' + "TMP=" + temp + '\0';
  // The extra NUL after the last string ends the block, as CreateProcessA requires.
  block += '\0';
  return block;
}

// Collects the visible top-level windows of one process that have exactly this class name, in the
// order EnumWindows reports them.
std::vector<HWND> TopLevelWindowsOf(DWORD processId, const char* className) {
  struct Search {
    DWORD processId;
    const char* className;
    std::vector<HWND> found;
  } search{processId, className, {}};
  EnumWindows(
      [](HWND window, LPARAM context) -> BOOL {
        // EnumWindows returns only after the last callback, so the pointer to the caller's local
        // search stays valid throughout.
        auto* s = reinterpret_cast<Search*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        // Hidden windows are skipped, so a window that is not yet shown counts as not found.
        if (owner == s->processId && IsWindowVisible(window) && ClassName(window) == s->className) {
          s->found.push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

// The result is the box's caption, ": ", then the text of every Static child, joined with no
// separator.
std::string MessageBoxText(HWND box) {
  std::string text = WindowText(box) + ": ";
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassName(child) == "Static") text += WindowText(child);
  }
  return text;
}

namespace {

// Numbers the folder roots, so several processes started by one test run each get their own root.
int counter = 0;

// Absolute SendInput coordinates span 0 to 65535 over the primary screen. For example, x = 960 on
// a 1920-wide screen gives MulDiv(960, 65536, 1920) = 32768.
void SendMouse(POINT at, DWORD buttonFlags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(at.x, 65536, GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = MulDiv(at.y, 65536, GetSystemMetrics(SM_CYSCREEN));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttonFlags;
  SendInput(1, &input, sizeof input);
  // Pauses after each event, so each event comes 100 ms after the previous one.
  Sleep(100);
}

}  // namespace

std::string WindowText(HWND window) {
  DWORD_PTR length = 0;
  // On a timeout or a hung window the text is empty, rather than the test blocking.
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &length)) {
    return {};
  }
  // One extra unit holds the terminator. The string is then cut to the count WM_GETTEXT reports.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(&text[0]),
                      SMTO_ABORTIFHUNG, kTimeoutMs, &copied);
  text.resize(copied);
  return ToCodePage936(text);
}

// Converts from code page 936 to UTF-8 by way of UTF-16.
std::string Utf8(const std::string& codePage936) { return FromWide(FromCodePage936(codePage936), CP_UTF8); }

std::string ClassName(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

RECT WindowRectOf(HWND window) {
  RECT rect = {};
  GetWindowRect(window, &rect);
  return rect;
}

RECT ChildRect(HWND child) {
  RECT rect = WindowRectOf(child);
  // Maps the screen rectangle into the parent's client coordinates, the coordinates kControls
  // uses. A RECT is two POINTs, hence the count of 2.
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string TestFilePath(const std::string& fileName) { return BesideThisProgram(fileName); }

// Polls every 20 ms and returns true as soon as the condition holds. It returns false once more
// than timeoutMs have passed, and unsigned subtraction keeps this right across a GetTickCount
// wrap.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
}

LexorinProcess::LexorinProcess(const StartOptions& options) {
  const std::string exeName = options.executable;
  // A process that shares another's folders neither creates nor deletes them. They go when their
  // owner is destroyed.
  if (options.shareFoldersWith) {
    rootDirectory_ = options.shareFoldersWith->rootDirectory_;
    appDirectory_ = options.shareFoldersWith->appDirectory_;
    tempDirectory_ = options.shareFoldersWith->tempDirectory_;
    ownsFolders_ = false;
  } else {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // GetTempPathA ends in a backslash, giving a root such as ...\lexorin-test-4242-1.
    rootDirectory_ = std::string(temp) + "lexorin-test-" + std::to_string(GetCurrentProcessId()) +
                     "-" + std::to_string(++counter);
    // Clears anything left from an earlier run that had the same process id and counter value.
    DeleteTree(rootDirectory_);
    appDirectory_ = rootDirectory_ + "\\app";
    tempDirectory_ = rootDirectory_ + "\\temp";
    CreateDirectoryA(rootDirectory_.c_str(), nullptr);
    CreateDirectoryA(appDirectory_.c_str(), nullptr);
    CreateDirectoryA(tempDirectory_.c_str(), nullptr);
    // Each listed folder nests inside the previous one. {"a", "b"} puts the program in app\a\b.
    for (const std::string& folder : options.appSubdirectories) {
      appDirectory_ += "\\" + folder;
      CreateDirectoryA(appDirectory_.c_str(), nullptr);
    }
    // installedIn replaces the app folder outright and nothing is copied, so the executable must
    // already be there.
    if (!options.installedIn.empty()) {
      appDirectory_ = options.installedIn;
    } else if (!CopyFileA(TestFilePath(exeName).c_str(), (appDirectory_ + "\\" + exeName).c_str(),
                   FALSE)) {
      ADD_FAILURE() << "cannot copy " << exeName << " next to the test";
      return;
    }
  }
  const std::string exe = appDirectory_ + "\\" + exeName;
  // prepare sees the folder the program will run from, after the copy and before the start.
  if (options.prepare) options.prepare(appDirectory_);

  // The environment is built as ANSI strings, which is what CreateProcessA reads when no
  // CREATE_UNICODE_ENVIRONMENT flag is passed.
  std::string environment = EnvironmentWithTemp(tempDirectory_, options.pathPrefix);
  // Quoting the path keeps a space in a folder name from splitting argument 0.
  std::string commandLine = "\"" + exe + "\" " + options.arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // Started from another directory, so the program must find its own.
  if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, &environment[0],
                      rootDirectory_.c_str(), &startup, &info_)) {
    ADD_FAILURE() << "cannot start " << exe << ", error " << GetLastError();
    return;
  }
  // Without waiting, window_ stays null and the caller polls on its own.
  if (!options.waitForWindow) return;
  WaitUntil([this] {
    window_ = FindMainWindow();
    // Also stops when the program has exited or shows a message box, so a failed start does not
    // wait out the full timeout.
    return window_ != nullptr || !IsRunning() || !MessageBoxes().empty();
  });
  if (!window_) ADD_FAILURE() << "the main window did not appear";
}

// Each step needs the one before it. Boxes are reported while the process is alive, it is killed
// and awaited, and only then are its files deleted.
LexorinProcess::~LexorinProcess() {
  if (info_.hProcess) {
    if (IsRunning()) {
      // Every message box still open at the end fails the test, with its text.
      for (HWND box : MessageBoxes()) ADD_FAILURE() << "unexpected message box: " << MessageBoxText(box);
      TerminateProcess(info_.hProcess, 1);
      WaitForSingleObject(info_.hProcess, kTimeoutMs);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
  }
  if (!ownsFolders_) return;
  // The program's files may stay locked for a moment after it ends.
  WaitUntil([this] {
    DeleteTree(rootDirectory_);
    // The tree counts as gone once the root no longer has attributes. Deletion is retried for up
    // to 2 s.
    return GetFileAttributesA(rootDirectory_.c_str()) == INVALID_FILE_ATTRIBUTES;
  }, 2000);
}

HWND LexorinProcess::FindMainWindow() const {
  // Returns the first matching visible window, or null while none is shown.
  const auto windows = TopLevelWindowsOf(info_.dwProcessId, "LexorinMainWindow");
  return windows.empty() ? nullptr : windows.front();
}

std::vector<HWND> LexorinProcess::Controls() const {
  std::vector<HWND> controls;
  for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    controls.push_back(child);
  }
  return controls;
}

HWND LexorinProcess::ControlAt(const char* className, int left, int top) const {
  return driver::ControlAt(window_, className, left, top);
}

// A match needs the class name, compared without regard to case, and the exact top-left corner;
// size is not checked. The first match in child order wins, and the result is null when nothing
// matches.
HWND ControlAt(HWND window, const char* className, int left, int top) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT rect = ChildRect(child);
    if (_stricmp(ClassName(child).c_str(), className) == 0 && rect.left == left && rect.top == top) {
      return child;
    }
  }
  return nullptr;
}

// Each position is a kControls row's left and top; for example, source is 编辑框1 at (8, 40). For a
// window whose labels have another class, status and clock stay null.
Controls::Controls(HWND window)
    : source(ControlAt(window, "Edit", 8, 40)),
      result(ControlAt(window, "Edit", 8, 184)),
      list(ControlAt(window, "ComboBox", 8, 131)),
      copy(ControlAt(window, "Button", 172, 128)),
      clear(ControlAt(window, "Button", 91, 128)),
      exit(ControlAt(window, "Button", 335, 128)),
      translate(ControlAt(window, "Button", 254, 128)),
      status(ControlAt(window, "LexorinTransparentLabel", 8, 160)),
      clock(ControlAt(window, "LexorinTransparentLabel", 8, 8)) {}

bool LexorinProcess::Click(HWND button) const { return driver::Click(button); }

// Because BM_CLICK is sent rather than posted, true means the button's handler has already
// returned. False means a timeout or a hung target.
bool Click(HWND button, DWORD timeoutMs) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result) != 0;
}

// Posted, so this returns before the handler runs and does not wait for anything the click starts.
void LexorinProcess::PostClick(HWND button) const { PostMessageA(button, BM_CLICK, 0, 0); }

void LexorinProcess::SelectListEntry(HWND list, int position) const {
  driver::SelectListEntry(window_, list, position);
}

void SelectListEntry(HWND window, HWND list, int position) {
  // The program handles a choice through a message it posts itself. A user's next input
  // always comes after it, but a message this driver sends next would be dispatched first
  // (sent messages come before posted ones). So the status line is emptied here, and the
  // choice counts as handled once the program has written it again.
  const HWND status = Controls(window).status;
  DWORD_PTR result = 0;
  SendMessageTimeoutA(status, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""), SMTO_ABORTIFHUNG,
                      kTimeoutMs, &result);
  SendMessageTimeoutA(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0, SMTO_ABORTIFHUNG,
                      kTimeoutMs, &result);
  // CB_SETCURSEL sends no notification; a user's choice ends with this one.
  const WPARAM command = MAKEWPARAM(GetDlgCtrlID(list), CBN_SELENDOK);
  SendMessageTimeoutA(window, WM_COMMAND, command, reinterpret_cast<LPARAM>(list), SMTO_ABORTIFHUNG,
                      kTimeoutMs, &result);
  // The status line was emptied first, so any text in it now means the choice has been handled.
  WaitUntil([status] { return !WindowText(status).empty(); });
}

std::string LexorinProcess::ListEntry(HWND list, int position) const {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(position), 0,
                           SMTO_ABORTIFHUNG, kTimeoutMs, &length) ||
      static_cast<LONG_PTR>(length) == CB_ERR) {
    return "<none>";
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(list, CB_GETLBTEXT, static_cast<WPARAM>(position),
                      reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG, kTimeoutMs, &copied);
  text.resize(copied);
  return ToCodePage936(text);
}

int LexorinProcess::ListSelection(HWND list) const {
  DWORD_PTR selection = 0;
  SendMessageTimeoutA(list, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &selection);
  // Sign extension makes CB_ERR read as -1 when nothing is selected.
  return static_cast<int>(static_cast<LONG_PTR>(selection));
}

void LexorinProcess::SetText(HWND control, const std::string& text) const {
  const std::wstring wide = FromCodePage936(text);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()),
                      SMTO_ABORTIFHUNG, kTimeoutMs, &result);
}

void LexorinProcess::BringToFront() const { driver::BringToFront(window_); }

// Sharing the target thread's input state lets SetForegroundWindow take effect from this process.
// The threads are detached again at once. Returns whether the window is in front within 2 s.
bool BringToFront(HWND window) {
  const DWORD self = GetCurrentThreadId();
  const DWORD target = GetWindowThreadProcessId(window, nullptr);
  AttachThreadInput(self, target, TRUE);
  SetForegroundWindow(window);
  BringWindowToTop(window);
  AttachThreadInput(self, target, FALSE);
  return WaitUntil([window] { return GetForegroundWindow() == window; }, 2000);
}

namespace {

// A key's press and release, with modifiers held around it, for SendInput.
void AddKeyStroke(std::vector<INPUT>& inputs, WORD key, bool shift, bool ctrl = false, bool alt = false) {
  auto add = [&inputs](WORD vk, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    // Each event carries the scan code as well as the virtual key.
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  // A zero marks an unused modifier. Held modifiers go down in Shift, Ctrl, Alt order and come up
  // in that same order after the key. Ctrl+Shift+Tab gives Shift, Ctrl, Tab down, Tab up, Shift
  // up, Ctrl up.
  const WORD modifiers[] = {static_cast<WORD>(shift ? VK_SHIFT : 0),
                            static_cast<WORD>(ctrl ? VK_CONTROL : 0),
                            static_cast<WORD>(alt ? VK_MENU : 0)};
  for (WORD m : modifiers) if (m) add(m, false);
  add(key, false);
  add(key, true);
  for (WORD m : modifiers) if (m) add(m, true);
}

}  // namespace

void LexorinProcess::PressKey(WORD key, bool shift, bool ctrl, bool alt) const {
  BringToFront();
  std::vector<INPUT> inputs;
  AddKeyStroke(inputs, key, shift, ctrl, alt);
  // A single SendInput call inserts the whole stroke in a row. The 200 ms pause that follows gives
  // the program time to react.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  Sleep(200);
}

void TypeText(HWND window, const std::string& text) {
  BringToFront(window);
  std::vector<INPUT> inputs;
  for (char c : text) {
    // The low byte is the virtual key, and bit 0x100 asks for Shift. No pause follows, unlike
    // PressKey.
    const SHORT key = VkKeyScanA(c);
    AddKeyStroke(inputs, static_cast<WORD>(key & 0xFF), (key & 0x100) != 0);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void LexorinProcess::SetFocusTo(HWND control) const { driver::SetFocusTo(window_, control); }

bool SetFocusTo(HWND window, HWND control) {
  BringToFront(window);
  const DWORD self = GetCurrentThreadId();
  const DWORD target = GetWindowThreadProcessId(window, nullptr);
  // Attaching the input state is what lets SetFocus reach a control of another thread. Returns
  // whether the focus arrives within 2 s.
  AttachThreadInput(self, target, TRUE);
  SetFocus(control);
  AttachThreadInput(self, target, FALSE);
  return WaitUntil([&] { return FocusIn(window) == control; }, 2000);
}

void LexorinProcess::Drag(POINT from, POINT to) const {
  BringToFront();
  SendMouse(from, 0);
  SendMouse(from, MOUSEEVENTF_LEFTDOWN);
  // For example, dragging from (100, 50) to (300, 150) passes (200, 100) while the button is held.
  // All points are screen pixels.
  const POINT middle = {(from.x + to.x) / 2, (from.y + to.y) / 2};
  SendMouse(middle, 0);
  SendMouse(to, 0);
  SendMouse(to, MOUSEEVENTF_LEFTUP);
}

void LexorinProcess::ClickAt(POINT at) const {
  BringToFront();
  // The pointer moves before the press, so the press lands at the given point.
  SendMouse(at, 0);
  SendMouse(at, MOUSEEVENTF_LEFTDOWN);
  SendMouse(at, MOUSEEVENTF_LEFTUP);
}

namespace {

HWND FocusOfThread(DWORD thread) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  // Thread id 0, or a failed query, gives null.
  if (thread == 0 || !GetGUIThreadInfo(thread, &info)) return nullptr;
  return info.hwndFocus;
}

}  // namespace

// Asks the process's first thread, the one CreateProcessA returned.
HWND LexorinProcess::Focus() const { return FocusOfThread(info_.dwThreadId); }

HWND FocusIn(HWND window) { return FocusOfThread(GetWindowThreadProcessId(window, nullptr)); }

std::optional<std::string> ClipboardText() {
  std::optional<std::string> text;
  // Returns nullopt when the clipboard cannot be opened or holds no CF_TEXT. Otherwise the text
  // runs up to its first NUL.
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = bytes;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

std::vector<HWND> LexorinProcess::MessageBoxes() const {
  // #32770 is the dialog class message boxes use, so any visible dialog of the process is counted.
  return TopLevelWindowsOf(info_.dwProcessId, "#32770");
}

HWND LexorinProcess::WaitForMessageBox(DWORD timeoutMs) const {
  HWND box = nullptr;
  // Keeps the first box found, or null once timeoutMs has passed.
  WaitUntil([&] {
    const auto boxes = MessageBoxes();
    box = boxes.empty() ? nullptr : boxes.front();
    return box != nullptr;
  }, timeoutMs);
  return box;
}

std::optional<DWORD> LexorinProcess::WaitForExit(DWORD timeoutMs) const {
  // Returns nullopt when no process was started or it is still running after timeoutMs.
  if (!info_.hProcess || WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

bool LexorinProcess::IsRunning() const {
  // A zero-timeout wait that reports WAIT_TIMEOUT means the process handle is not yet signalled,
  // so the process is still alive.
  return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

}  // namespace driver

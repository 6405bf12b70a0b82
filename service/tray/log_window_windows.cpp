/*
 * Shows LogLines in a read-only multiline edit that fills the window. Show resets shownVersion,
 * refreshes and starts a 500 ms timer; each tick rebuilds the text only if LogLines::Version has
 * moved. Closing kills the timer and hides the window, and the constructor and destructor own
 * State through GWLP_USERDATA.
 */
#include "tray/log_window.h"

#include <memory>

#include "tray/tray_texts.h"
#include "tray/tray_window_names.h"
#include "tray/wide_text.h"
#include "tray/window_parts.h"

namespace tray {

struct LogWindow::State {
  // Points at the caller's LogLines, which must outlive the window.
  const LogLines* lines = nullptr;
  // The largest size_t, which Refresh treats as a version not yet shown, so the first Refresh
  // reads the text.
  std::size_t shownVersion = static_cast<std::size_t>(-1);
};

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 500;

LogWindow::State* StateOf(HWND window) {
  return reinterpret_cast<LogWindow::State*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Refresh(HWND window) {
  LogWindow::State* state = StateOf(window);
  if (state == nullptr || state->shownVersion == state->lines->Version()) return;
  // Version is taken before Text, so a line added in between costs at most one more rebuild and is
  // never missed.
  state->shownVersion = state->lines->Version();
  HWND text = GetDlgItem(window, kControlLogText);
  SetText(text, state->lines->Text());
  // The newest line in view.
  SendMessageW(text, EM_SETSEL, static_cast<WPARAM>(-1), -1);
  SendMessageW(text, EM_SCROLLCARET, 0, 0);
}

// The edit control starts with a placeholder size; WM_SIZE makes it fill the client area.
void OnCreate(HWND window, const CREATESTRUCTW* create) {
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  const ControlRow text = {kControlLogText, L"EDIT", nullptr,
                            ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL | ES_AUTOHSCROLL,
                            0, 0, 100, 100};
  MakeControls(window, &text, 1);
}

void OnSize(HWND window, int width, int height) {
  MoveWindow(GetDlgItem(window, kControlLogText), 0, 0, width, height, TRUE);
}

LRESULT CALLBACK LogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(window, reinterpret_cast<const CREATESTRUCTW*>(lParam)); return 0;
    case WM_SIZE: OnSize(window, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_TIMER: Refresh(window); return 0;
    case WM_CLOSE:
      // With the timer stopped, a hidden window does no work; Show starts it again.
      KillTimer(window, kRefreshTimer);
      ShowWindow(window, SW_HIDE);
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

bool LogWindow::RegisterClass(HINSTANCE instance, HICON icon) {
  return RegisterVisibleClass(instance, icon, LogProcedure, kLogWindowClass);
}

LogWindow::LogWindow(HINSTANCE instance, const LogLines& lines) {
  auto state = std::make_unique<State>();
  state->lines = &lines;
  window_ = CreateWindowExW(0, kLogWindowClass, Wide(texts::kLogTitle).c_str(), WS_OVERLAPPEDWINDOW,
                            CW_USEDEFAULT, CW_USEDEFAULT, 720, 420, nullptr, nullptr, instance, state.get());
  if (window_ != nullptr) state.release();
}

LogWindow::~LogWindow() {
  if (window_ == nullptr) return;
  std::unique_ptr<State> state(StateOf(window_));
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void LogWindow::Show() {
  if (window_ == nullptr) return;
  // Forces a full read on each Show, even when nothing has changed.
  StateOf(window_)->shownVersion = static_cast<std::size_t>(-1);
  Refresh(window_);
  SetTimer(window_, kRefreshTimer, kRefreshMs, nullptr);
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
}

}  // namespace tray

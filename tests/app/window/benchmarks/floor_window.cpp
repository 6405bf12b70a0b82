// The floor the benchmarks measure Lexorin against: a bare program doing the work that
// no skin engine or handler design can avoid. The same 430 x 337 window with the same nine
// controls, texts, font and list entries, no engine, no icons; its translate button
// waits the same 50 ms, makes the same GET and writes the result box once.
#include <windows.h>
#include <ole2.h>

#include <string>

#include "translate/translate_text.h"
#include "ui/control_captions.h"
#include "ui/direction_entries.h"
#include "ui/status_texts.h"
#include "ui/window_description.h"

namespace {

// Control IDs are kFirstId plus the ControlName's number, so the low word of WM_COMMAND maps back
// to a row. For example, 给我翻 (number 2) gets ID 1002.
constexpr int kFirstId = 1000;
// Indexed by ControlName. The timer's slot stays null because WinMain creates no window for it.
HWND controls[ui::kControlCount] = {};

HWND Control(ui::ControlName name) { return controls[static_cast<int>(name)]; }

// A null return tells WinMain to skip the row, so only the timer gets no window.
const char* ClassOf(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::TransparentLabel: return "STATIC";
    case ui::ControlKind::PushButton: return "BUTTON";
    case ui::ControlKind::DropDownList: return "COMBOBOX";
    case ui::ControlKind::TextBox: return "EDIT";
    case ui::ControlKind::Timer: break;
  }
  return nullptr;
}

// Labels get no extra style, so they become plain STATIC text with only WS_CHILD and WS_VISIBLE.
DWORD StyleOf(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::PushButton: return BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP;
    case ui::ControlKind::DropDownList: return CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    case ui::ControlKind::TextBox: return ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;
    default: return 0;
  }
}

std::string TextOf(HWND control) {
  // The extra byte leaves room for the terminator that GetWindowTextA writes. The string is then
  // cut to the count actually copied.
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(control, &text[0], static_cast<int>(text.size()))));
  return text;
}

void OnTranslate() {
  // This runs on the window's thread. A BM_CLICK sent by the driver therefore returns only after
  // the wait, the request and both writes.
  Sleep(50);
  const std::string result =
      translate::TranslateText(TextOf(Control(ui::ControlName::编辑框1)), ui::kDirectionEntries[0].directionCode);
  SetWindowTextA(Control(ui::ControlName::编辑框2), result.c_str());
  SetWindowTextA(Control(ui::ControlName::透明标签2), ui::kStatusTranslated);
}

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Only the BN_CLICKED notification from the translate button starts a translation. A
      // BM_CLICK makes the button send exactly that.
      if (LOWORD(wParam) == kFirstId + static_cast<int>(ui::ControlName::给我翻) && HIWORD(wParam) == BN_CLICKED) {
        OnTranslate();
      } else if (LOWORD(wParam) == kFirstId + static_cast<int>(ui::ControlName::退出程序)) {
        DestroyWindow(window);
      }
      // Every WM_COMMAND counts as handled, including those from the list and the text boxes.
      return 0;
    // Posting WM_QUIT ends the loop in WinMain, which then returns 0.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  OleInitialize(nullptr);  // as the program does first
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = FloorProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour index plus one is how a class background brush names a system colour.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = "LexorinMainWindow";  // what the benchmarks look for
  // Returning before any window exists leaves the benchmarks' window search without a match.
  if (!RegisterClassExA(&windowClass)) return 1;
  const ui::Point at = ui::CentredPosition(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                           ui::kWindowWidth, ui::kWindowHeight);
  HWND window = CreateWindowExA(0, "LexorinMainWindow", ui::kWindowCaption,
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, at.x,
                                at.y, ui::kWindowWidth, ui::kWindowHeight, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  // A stock object is shared and needs no deletion, so every control gets the same font handle.
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  for (const ui::ControlDescription& row : ui::kControls) {
    const char* windowClassName = ClassOf(row.kind);
    if (!windowClassName) continue;
    const char* caption = ui::ControlCaption(row.name);
    // Only text boxes get the sunken client edge. A row without a caption gets an empty one.
    HWND control = CreateWindowExA(row.kind == ui::ControlKind::TextBox ? WS_EX_CLIENTEDGE : 0, windowClassName,
                                   caption ? caption : "", WS_CHILD | WS_VISIBLE | StyleOf(row.kind), row.left,
                                   row.top, row.width, row.height, window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstId + static_cast<int>(row.name))),
                                   instance, nullptr);
    // A control that fails to appear ends the program with 1, before the message loop starts.
    if (!control) return 1;
    controls[static_cast<int>(row.name)] = control;
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    // A limit of 0 lifts the edit control's default text limit, so large benchmark texts fit.
    if (row.kind == ui::ControlKind::TextBox) SendMessageA(control, EM_SETLIMITTEXT, 0, 0);
  }
  HWND list = Control(ui::ControlName::组合框1);
  // Without CBS_SORT, CB_ADDSTRING appends. The list therefore holds the direction texts in table
  // order, followed by kEmptyEntryCount empty entries.
  for (const ui::DirectionEntry& entry : ui::kDirectionEntries) {
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text));
  }
  for (std::size_t i = 0; i < ui::kEmptyEntryCount; ++i) SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
  // Shows entry 0 as selected, the same direction OnTranslate always uses.
  SendMessageA(list, CB_SETCURSEL, 0, 0);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message;
  // GetMessageA returns -1 on error. Testing for a value above 0 ends the loop on that as well as
  // on WM_QUIT.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  OleUninitialize();
  return 0;
}

#pragma once
// What the tray program's windows share: their controls made from a table, their font,
// and reading and setting texts in UTF-8.
#include <windows.h>

#include <string>

namespace tray {

struct ControlRow {
  WORD id;              // 0 for a label nobody addresses
  const wchar_t* kind;  // the window class: L"BUTTON", L"EDIT", ...
  const char* text;     // UTF-8; nullptr for none
  DWORD style;          // beyond WS_CHILD | WS_VISIBLE
  int x, y, width, height;
};

// The font the windows show Chinese in; made once, kept for the process's life.
HFONT InterfaceFont();
// Registers the class of one of the program's visible windows: the icon, the arrow
// cursor and the dialog face.
bool RegisterVisibleClass(HINSTANCE instance, HICON icon, WNDPROC procedure, const wchar_t* name);
// Makes each control in the parent, in the table's order (which is the Tab order).
void MakeControls(HWND parent, const ControlRow* rows, std::size_t count);

std::string TextOf(HWND window);
void SetText(HWND window, const std::string& utf8);

}  // namespace tray

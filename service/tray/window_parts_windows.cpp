/*
 * Helpers shared by the tray program's windows: a window class with common looks, child controls
 * built from a ControlRow table and given the shared font, and window texts converted between
 * UTF-8 and UTF-16 on the way in and out.
 */
#include "tray/window_parts.h"

#include <vector>

#include "tray/wide_text.h"

namespace tray {

HFONT InterfaceFont() {
  // A function-local static, so the font is made on the first call only and never deleted.
  static const HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW face{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      face = metrics.lfMessageFont;
    }
    // A negative height asks for a character height of 13 pixels; when the system metrics cannot
    // be read, the rest of the face stays zeroed.
    face.lfHeight = -13;
    face.lfCharSet = GB2312_CHARSET;
    lstrcpynW(face.lfFaceName, L"Microsoft YaHei UI", LF_FACESIZE);
    return CreateFontIndirectW(&face);
  }();
  return font;
}

bool RegisterVisibleClass(HINSTANCE instance, HICON icon, WNDPROC procedure, const wchar_t* name) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = icon;
  windowClass.hIconSm = icon;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // System colour brushes are passed as the colour index plus one.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name;
  return RegisterClassExW(&windowClass) != 0;
}

void MakeControls(HWND parent, const ControlRow* rows, std::size_t count) {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
  for (std::size_t i = 0; i < count; ++i) {
    const ControlRow& row = rows[i];
    const std::wstring text = row.text != nullptr ? Wide(row.text) : std::wstring();
    // Only edit boxes get the sunken client edge.
    const DWORD extended = std::wstring(row.kind) == L"EDIT" ? WS_EX_CLIENTEDGE : 0;
    HWND control = CreateWindowExW(extended, row.kind, text.c_str(), WS_CHILD | WS_VISIBLE | row.style,
                                   row.x, row.y, row.width, row.height, parent,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(row.id)), instance, nullptr);
    if (control != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(InterfaceFont()), FALSE);
  }
}

std::string TextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1);
  const int read = GetWindowTextW(window, text.data(), length + 1);
  // Uses the count actually read, which may be lower than the length asked for above.
  return Utf8(std::wstring_view(text.data(), static_cast<std::size_t>(read > 0 ? read : 0)));
}

void SetText(HWND window, const std::string& utf8) { SetWindowTextW(window, Wide(utf8).c_str()); }

}  // namespace tray

// Push buttons, text boxes and the closed drop-down list. Each keeps its style and its
// default behaviour; only the drawing is ours. Where the default handler draws directly
// (state, focus and selection changes), the control is repainted right after it.
#include <algorithm>
#include <string>

#include "engine/painting.h"
#include "engine/skin_state.h"
#include "engine/window_record.h"

namespace engine {
namespace {

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  text.resize(static_cast<std::size_t>((std::max)(0, GetWindowTextA(window, &text[0], length + 1))));
  return text;
}

// Everything of a button's state that its picture shows, as bits.
unsigned ButtonLook(HWND button, const WindowRecord& record) {
  const bool enabled = IsWindowEnabled(button) != FALSE;
  const bool pressed = (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  const bool isDefault = (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  return (enabled ? 1u : 0u) | (pressed ? 2u : 0u) | (record.hot ? 4u : 0u) | (GetFocus() == button ? 8u : 0u) |
         (isDefault ? 16u : 0u);
}

// The face with its rings: the default button's inner outline and the focus ring.
void DrawButtonFace(HWND button, HDC dc, const RECT& box, bool pressed, bool hot, const skin::Skin& s) {
  const skin::Paint& face = pressed ? s.buttonPressed : hot ? s.buttonHover : s.button;
  DrawFace(dc, box, s.buttonShape, s.buttonRadius, face, s.buttonBorder);
  if ((GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    RECT ring = box;
    InflateRect(&ring, -1, -1);
    if (s.buttonShape != skin::Shape::Rounded) OutlineRect(dc, ring, s.buttonBorder);
  }
  if (GetFocus() == button) {
    RECT ring = box;
    const int inset = s.buttonShape == skin::Shape::Rounded ? (std::max)(3, s.buttonRadius / 2 + 1) : 3;
    InflateRect(&ring, -inset, -3);
    OutlineRect(dc, ring, s.buttonFocus);
  }
}

// The caption, wrapped and centred both ways, moved by a pixel while pressed.
void DrawButtonText(HWND button, HDC dc, const RECT& box, bool pressed, skin::Rgb colour) {
  const std::string text = WindowText(button);
  RECT area = box;
  InflateRect(&area, -4, -2);
  if (pressed) OffsetRect(&area, 1, 1);
  RECT measured = area;
  {
    const SelectedObject font(dc, WindowFont(button));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  }
  const int textHeight = measured.bottom - measured.top;
  area.top += (std::max)(0, static_cast<int>(area.bottom - area.top) - textHeight) / 2;
  DrawWindowText(dc, button, text.c_str(), static_cast<int>(text.size()), area, DT_CENTER | DT_WORDBREAK, colour);
}

void PaintButton(HWND button, HDC target, const WindowRecord& record) {
  RECT box;
  GetClientRect(button, &box);
  const Offscreen offscreen(target, box.right, box.bottom);
  HDC dc = offscreen.dc();
  const skin::Skin& s = ActiveSkin();
  DrawParentBackground(button, dc);
  const bool enabled = IsWindowEnabled(button) != FALSE;
  const bool pressed = (SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  DrawButtonFace(button, dc, box, pressed, record.hot && enabled, s);
  DrawButtonText(button, dc, box, pressed, enabled ? s.buttonText : s.buttonDisabledText);
  offscreen.CopyTo(target, 0, 0);
}

void PaintEditBorder(HWND edit, HDC dc) {
  if (!(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) return;
  const skin::Skin& s = ActiveSkin();
  RECT outer;
  GetWindowRect(edit, &outer);
  OffsetRect(&outer, -outer.left, -outer.top);
  OutlineRect(dc, outer, GetFocus() == edit ? s.editFocusBorder : s.editBorder);
  InflateRect(&outer, -1, -1);
  OutlineRect(dc, outer, s.editBackground);
}

void PaintEditBorderNow(HWND edit) {
  const WindowDc dc(edit, GetWindowDC(edit));
  if (dc) PaintEditBorder(edit, dc.get());
}

// The text of a combo box's or list's entry (CB_GETLBTEXTLEN and CB_GETLBTEXT, or the
// LB_ pair); empty for none, an error, or an entry longer than an entry can sensibly be.
std::string EntryText(HWND control, UINT lengthMessage, UINT textMessage, LRESULT index) {
  if (index < 0) return std::string();
  const LRESULT length = SendMessageA(control, lengthMessage, static_cast<WPARAM>(index), 0);
  if (length <= 0 || length >= 4096) return std::string();
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessageA(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  if (copied <= 0 || copied > length) return std::string();
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

// The drop-down button at the right with its arrow, darker while the list is open. Answers
// where it lies.
RECT DrawComboButton(HDC dc, const RECT& box, bool dropped, const skin::Skin& s) {
  const int arrowWidth = GetSystemMetrics(SM_CXVSCROLL);
  const RECT button = {box.right - 1 - arrowWidth, box.top + 1, box.right - 1, box.bottom - 1};
  FillSolid(dc, button, dropped ? Darker(s.comboButton, 15) : s.comboButton);
  const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  for (int row = 0; row < 4; ++row) {
    FillSolid(dc, {cx - 3 + row, cy - 2 + row, cx + 4 - row, cy - 1 + row}, s.comboArrow);
  }
  return button;
}

void PaintCombo(HWND combo, HDC target) {
  RECT box;
  GetClientRect(combo, &box);
  const Offscreen offscreen(target, box.right, box.bottom);
  HDC dc = offscreen.dc();
  const skin::Skin& s = ActiveSkin();
  const bool focused = GetFocus() == combo;
  const bool dropped = SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;

  FillSolid(dc, box, s.comboBackground);
  OutlineRect(dc, box, focused ? s.editFocusBorder : s.editBorder);
  const RECT button = DrawComboButton(dc, box, dropped, s);
  const std::string text =
      EntryText(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, SendMessageA(combo, CB_GETCURSEL, 0, 0));
  if (!text.empty()) {
    const RECT area = {box.left + 4, box.top + 1, button.left - 2, box.bottom - 1};
    DrawWindowText(dc, combo, text.c_str(), static_cast<int>(text.size()), area,
                   DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS,
                   IsWindowEnabled(combo) ? s.comboText : s.buttonDisabledText);
  }
  offscreen.CopyTo(target, 0, 0);
}

// The opened list: entries in the list colours, the current one in the title bar's
// colours (a pair the readability test covers). The scroll bar stays the system's.
void PaintList(HWND list, HDC target) {
  RECT box;
  GetClientRect(list, &box);
  const Offscreen offscreen(target, box.right, box.bottom);
  HDC dc = offscreen.dc();
  const skin::Skin& s = ActiveSkin();
  FillSolid(dc, box, s.listBackground);
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  const LRESULT current = SendMessageA(list, LB_GETCURSEL, 0, 0);
  LRESULT index = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
  for (; index >= 0 && index < count; ++index) {
    RECT item;
    if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) == LB_ERR ||
        item.top >= box.bottom) {
      break;
    }
    const bool selected = index == current;
    if (selected) FillSolid(dc, item, s.caption.first);
    const std::string text = EntryText(list, LB_GETTEXTLEN, LB_GETTEXT, index);
    if (text.empty()) continue;
    RECT area = item;
    area.left += 2;
    DrawWindowText(dc, list, text.c_str(), static_cast<int>(text.size()), area,
                   DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, selected ? s.captionText : s.listText);
  }
  offscreen.CopyTo(target, 0, 0);
}

// Messages after which the default button or list handler may have drawn directly.
bool DrawsDirectly(UINT message) {
  switch (message) {
    case BM_SETSTATE: case BM_SETSTYLE: case BM_SETCHECK: case WM_SETFOCUS: case WM_KILLFOCUS:
    case WM_ENABLE: case WM_SETTEXT: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_SYSKEYDOWN: case WM_CAPTURECHANGED:
    case WM_UPDATEUISTATE: case WM_SETFONT: case WM_MOUSEWHEEL: case WM_COMMAND:
    case CB_SETCURSEL: case CB_SHOWDROPDOWN: case CB_SELECTSTRING:
      return true;
    default: return false;
  }
}

// Of those, the ones after which a button is drawn again whatever its state: the others
// make the default handler draw only when the pressed state changes, so a button is
// drawn again only when its look has changed (a click changes it three times, through six
// such messages). Focus changes are always drawn: whether GetFocus already names the new
// window while they are handled is not the same on every system.
bool ButtonRedrawsAnyway(UINT message) {
  switch (message) {
    case WM_SETTEXT: case WM_SETFONT: case BM_SETSTYLE: case BM_SETCHECK: case WM_UPDATEUISTATE: case WM_ENABLE:
    case WM_SETFOCUS: case WM_KILLFOCUS:
      return true;
    default: return false;
  }
}

// The opened list also moves its highlight with the mouse and scrolls on a timer.
bool ListDrawsDirectly(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE: case WM_TIMER: case WM_VSCROLL: case LB_SETCURSEL: case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
      return true;
    default: return DrawsDirectly(message);
  }
}

// WM_PAINT, WM_PRINTCLIENT and WM_ERASEBKGND of a control the engine paints whole with
// paint(dc). True when the message was one of them, with its answer in result.
template <typename Paint>
bool AnswerPaintMessage(HWND control, UINT message, WPARAM wParam, Paint paint, LRESULT& result) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(control, &ps);
      if (dc) paint(dc);
      EndPaint(control, &ps);
      result = 0;
      return true;
    }
    case WM_PRINTCLIENT: paint(reinterpret_cast<HDC>(wParam)); result = 0; return true;
    case WM_ERASEBKGND: result = 1; return true;
    default: return false;
  }
}

}  // namespace

LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, WindowRecord& record) {
  // What the screen shows; a picture printed elsewhere (WM_PRINTCLIENT) does not count.
  if (message == WM_PAINT) record.paintedLook = ButtonLook(button, record);
  LRESULT painted;
  if (AnswerPaintMessage(button, message, wParam,
                         [&](HDC dc) { PaintButton(button, dc, record); }, painted)) {
    return painted;
  }
  switch (message) {
    case WM_MOUSEMOVE:
      if (!record.hot) {
        record.hot = true;
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, button, 0};
        TrackMouseEvent(&track);
        InvalidateRect(button, nullptr, FALSE);
      }
      break;
    case WM_MOUSELEAVE:
      record.hot = false;
      InvalidateRect(button, nullptr, FALSE);
      break;
    default: break;
  }
  const LRESULT result = CallOriginal(button, message, wParam, lParam, record);
  if (DrawsDirectly(message) && (ButtonRedrawsAnyway(message) || ButtonLook(button, record) != record.paintedLook)) {
    RepaintNow(button);
  }
  return result;
}

LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, WindowRecord& record) {
  switch (message) {
    case WM_NCPAINT: {
      // The default draws the edge and the scroll bar; the edge is then drawn over.
      const LRESULT result = CallOriginal(edit, message, wParam, lParam, record);
      PaintEditBorderNow(edit);
      return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      const LRESULT result = CallOriginal(edit, message, wParam, lParam, record);
      PaintEditBorderNow(edit);
      return result;
    }
    default: break;
  }
  return CallOriginal(edit, message, wParam, lParam, record);
}

LRESULT ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam, WindowRecord& record) {
  LRESULT painted;
  if (AnswerPaintMessage(combo, message, wParam, [combo](HDC dc) { PaintCombo(combo, dc); }, painted)) {
    return painted;
  }
  const LRESULT result = CallOriginal(combo, message, wParam, lParam, record);
  if (DrawsDirectly(message) && IsWindow(combo)) RepaintNow(combo);
  return result;
}

LRESULT ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, WindowRecord& record) {
  LRESULT painted;
  if (AnswerPaintMessage(list, message, wParam, [list](HDC dc) { PaintList(list, dc); }, painted)) {
    return painted;
  }
  const LRESULT result = CallOriginal(list, message, wParam, lParam, record);
  if (ListDrawsDirectly(message) && IsWindowVisible(list)) RepaintNow(list);
  return result;
}

}  // namespace engine

#pragma once
// What the engine keeps per restyled window: its kind, the window procedure it replaced,
// and its mouse state. The engine's own procedure stands in front of the window's and
// finds the record in an in-process table, so no message costs a look-up outside the
// process (under Wine a window property, which comctl32's subclassing reads on every
// message, is a round trip to the wine server). Only the attaching thread's windows are
// restyled, so only that thread touches the table.
#include <windows.h>

namespace engine {

enum class Kind { Frame, Button, Edit, Combo, List };

enum class CaptionBox { None, Minimise, Maximise, Close };

struct WindowRecord {
  Kind kind;
  WNDPROC original = nullptr;      // the procedure the window had before
  bool unicode = false;            // the window takes Unicode messages
  bool active = false;             // frame: drawn as the active window
  bool showing = false;            // frame: just shown, its whole-frame paint still to come
  bool hot = false;                // button: the mouse is over it
  unsigned paintedLook = ~0u;      // button: the look the screen shows (ButtonLook)
  CaptionBox hotBox = CaptionBox::None;
  CaptionBox pressedBox = CaptionBox::None;  // held down with the mouse captured
  bool pressedInside = false;      // the held box is under the mouse
};

// Each kind's handler; what it does not answer itself it passes to CallOriginal.
LRESULT FrameProc(HWND, UINT, WPARAM, LPARAM, WindowRecord&);
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM, WindowRecord&);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM, WindowRecord&);
LRESULT ComboProc(HWND, UINT, WPARAM, LPARAM, WindowRecord&);
LRESULT ListProc(HWND, UINT, WPARAM, LPARAM, WindowRecord&);

// Marks a restyled window for other programs and tests to see; set once, when restyled.
constexpr char kRecordProperty[] = "LexorinSkinRecord";

// The record of a window the engine restyled; nullptr for any other.
WindowRecord* RecordOf(HWND window);

// Puts the engine's procedure in front of the window's, with a new record of this kind.
// False, with nothing changed, when that cannot be done.
bool Subclass(HWND window, Kind kind);

// The window's own procedure, as if the engine were not there.
LRESULT CallOriginal(HWND window, UINT message, WPARAM wParam, LPARAM lParam, const WindowRecord& record);

// Paints the window now, over whatever the default handler just drew directly.
void RepaintNow(HWND window);

}  // namespace engine

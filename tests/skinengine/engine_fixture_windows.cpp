/*
 * Implements the helpers declared beside it: it loads the engine from the executable's directory,
 * reads numbered skin files from LEXORIN_SKIN_DIR into parsed skins, records where a window and
 * its controls lie, and reads pixels back. ErasedPixel and PrintedPixel both go through
 * DrawnPixel, which draws into an off-screen bitmap filled with black first, so any pixel the
 * window leaves unpainted reads as RGB(0, 0, 0). Layout equality compares controls in the order
 * EnumChildWindows gave them, so two layouts match only when that order is the same.
 */
#include "engine_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "app/executable_path.h"
#include "appearance/skin_engine_binding.h"
#include "skin_parser.h"

skin_engine::AttachEntry LoadEngine() { return appearance::LoadSkinEngine(app::ExecutableDirectory()); }

std::string SkinPath(int number) {
  char name[32];
  // %02d pads to two digits, so skin 7 becomes "/skin07.she"; the leading slash joins it onto the
  // directory.
  std::snprintf(name, sizeof name, "/skin%02d.she", number);
  return std::string(LEXORIN_SKIN_DIR) + name;
}

skin::Skin LoadSkin(int number) {
  std::ifstream in(SkinPath(number), std::ios::binary);
  // A file that cannot be opened gives an empty vector here rather than an error.
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  skin::Skin parsed{};
  // The parse status is discarded; callers get whatever ParseSkin left in a skin that started
  // value-initialised.
  skin::ParseSkin(bytes.data(), bytes.size(), parsed);
  return parsed;
}

COLORREF ToRef(skin::Rgb colour) { return RGB(colour.r, colour.g, colour.b); }

namespace {

// Callback for EnumChildWindows, which visits every descendant and not only direct children;
// `data` is the caller's vector, and TRUE keeps the enumeration going.
BOOL CALLBACK AddControl(HWND control, LPARAM data) {
  RECT place;
  GetWindowRect(control, &place);
  reinterpret_cast<std::vector<RECT>*>(data)->push_back(place);
  return TRUE;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

template <typename Draw>
COLORREF DrawnPixel(HWND window, int width, int height, int x, int y, Draw draw) {
  HDC screen = GetDC(window);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, width, height};
  // Pre-filling with black gives unpainted pixels a known colour for the tests to compare against.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  draw(dc);
  // Undoes any origin the draw step moved, so `x` and `y` are always read in device units of the
  // bitmap.
  SetViewportOrgEx(dc, 0, 0, nullptr);
  const COLORREF pixel = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(window, screen);
  return pixel;
}

}  // namespace

Layout TakeLayout(HWND window) {
  Layout layout{};
  GetWindowRect(window, &layout.outer);
  GetClientRect(window, &layout.client);
  // Passing 2 treats the RECT as its two corner POINTs, turning client coordinates into screen
  // coordinates.
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&layout.client), 2);
  EnumChildWindows(window, AddControl, reinterpret_cast<LPARAM>(&layout.controls));
  return layout;
}

bool operator==(const Layout& a, const Layout& b) {
  if (!SameRect(a.outer, b.outer) || !SameRect(a.client, b.client) || a.controls.size() != b.controls.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.controls.size(); ++i) {
    if (!SameRect(a.controls[i], b.controls[i])) return false;
  }
  return true;
}

COLORREF ErasedPixel(HWND window, int x, int y, POINT origin) {
  RECT client;
  GetClientRect(window, &client);
  // The bitmap only covers the client area, so a point outside it gives GetPixel no pixel to read.
  return DrawnPixel(window, client.right, client.bottom, x, y, [&](HDC dc) {
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  });
}

COLORREF PrintedPixel(HWND control, int x, int y) {
  RECT client;
  GetClientRect(control, &client);
  return DrawnPixel(control, client.right, client.bottom, x, y, [&](HDC dc) {
    SendMessageA(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  });
}

COLORREF ScreenPixel(HWND window, int x, int y) {
  // The window DC spans the frame too, so (0, 0) is the outer corner, and the colour comes from
  // the screen itself.
  HDC dc = GetWindowDC(window);
  const COLORREF pixel = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return pixel;
}

void PumpMessages() {
  // Five rounds with a 20 ms pause let messages posted while dispatching, or shortly after, arrive
  // and be handled too.
  for (int round = 0; round < 5; ++round) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(20);
  }
}

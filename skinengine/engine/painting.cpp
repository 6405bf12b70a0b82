/*
 * Implements the engine's drawing primitives on GDI: solid and gradient fills, one-pixel outlines
 * and bevels, shaped control faces, a parent's background under a child, control text, and an
 * offscreen bitmap. Fills and outlines end in FillSolid. FillPaint cuts gradients into one-pixel
 * strips. DrawFace combines FillPaint with OutlineRect or BevelRect according to the shape.
 * Offscreen holds its DC, bitmap and selection in owners, so they are freed in reverse order.
 */
#include "engine/painting.h"

#include <algorithm>

#include "colour.h"

namespace engine {

COLORREF ToColorRef(skin::Rgb colour) { return RGB(colour.r, colour.g, colour.b); }

skin::Rgb Lighter(skin::Rgb colour, int percent) { return skin::Mix(colour, {255, 255, 255}, percent, 100); }

skin::Rgb Darker(skin::Rgb colour, int percent) { return skin::Mix(colour, {0, 0, 0}, percent, 100); }

void FillSolid(HDC dc, const RECT& area, skin::Rgb colour) {
  // An opaque text run with no characters fills `area` in the background colour without making a
  // brush. The old background colour is then put back.
  const COLORREF old = SetBkColor(dc, ToColorRef(colour));
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

void FillPaint(HDC dc, const RECT& area, const skin::Paint& paint, const RECT& extent) {
  RECT clipped;
  // Only the part of `area` inside `extent` is painted, and an empty overlap paints nothing.
  if (!IntersectRect(&clipped, &area, &extent)) return;
  const int width = extent.right - extent.left, height = extent.bottom - extent.top;
  switch (paint.fill) {
    case skin::Fill::Solid: FillSolid(dc, clipped, paint.first); return;
    case skin::Fill::Stripes:
    case skin::Fill::VerticalGradient:
      for (int y = clipped.top; y < clipped.bottom; ++y) {
        const RECT row = {clipped.left, y, clipped.right, y + 1};
        // The offset is measured from the extent, not the area: with extent top 10 and row y 15,
        // ColourAt gets row 5 of the extent's height. Stripes use the same per-row path.
        FillSolid(dc, row, skin::ColourAt(paint, 0, y - extent.top, width, height));
      }
      return;
    case skin::Fill::HorizontalGradient:
      for (int x = clipped.left; x < clipped.right; ++x) {
        const RECT column = {x, clipped.top, x + 1, clipped.bottom};
        FillSolid(dc, column, skin::ColourAt(paint, x - extent.left, 0, width, height));
      }
      return;
  }
}

void OutlineRect(HDC dc, const RECT& box, skin::Rgb colour) {
  BevelRect(dc, box, colour, colour);
}

void BevelRect(HDC dc, const RECT& box, skin::Rgb topLeft, skin::Rgb bottomRight) {
  // An empty box draws nothing. A 1x1 box gets its single pixel filled four times, last in
  // bottomRight.
  if (box.right - box.left < 1 || box.bottom - box.top < 1) return;
  FillSolid(dc, {box.left, box.top, box.right, box.top + 1}, topLeft);
  FillSolid(dc, {box.left, box.top, box.left + 1, box.bottom}, topLeft);
  FillSolid(dc, {box.left, box.bottom - 1, box.right, box.bottom}, bottomRight);
  FillSolid(dc, {box.right - 1, box.top, box.right, box.bottom}, bottomRight);
}

namespace {

// A rounded face: the fill clipped to the rounded shape, then the shape's outline. False,
// with nothing drawn, when the shape's regions cannot be made.
bool DrawRoundedFace(HDC dc, const RECT& box, int radius, const skin::Paint& paint, skin::Rgb border) {
  // CreateRoundRectRgn takes the corner ellipse's width and height, so radius 4 gives 8, and a
  // radius below 1 still gives 2.
  const int diameter = 2 * (std::max)(radius, 1);
  const OwnedRegion face(CreateRoundRectRgn(box.left, box.top, box.right + 1, box.bottom + 1, diameter, diameter));
  if (!face) return false;
  const OwnedRegion clip(CreateRectRgn(0, 0, 0, 0));
  if (!clip || CombineRgn(clip.get(), face.get(), nullptr, RGN_COPY) == ERROR) return false;
  // The face is made in logical units, as FrameRgn takes it; a clip region is in device
  // units, so the clip is a copy moved to where the DC's origin puts the face.
  POINT origin = {0, 0};
  LPtoDP(dc, &origin, 1);
  OffsetRgn(clip.get(), origin.x, origin.y);
  {
    // The inner scope restores the clip after the fill, so the frame drawn next is not clipped by
    // it.
    const SavedDcState saved(dc);
    ExtSelectClipRgn(dc, clip.get(), RGN_AND);
    FillPaint(dc, box, paint, box);
  }
  const OwnedBrush brush(CreateSolidBrush(ToColorRef(border)));
  if (brush) FrameRgn(dc, face.get(), brush.get(), 1, 1);
  return true;
}

}  // namespace

void DrawFace(HDC dc, const RECT& box, skin::Shape shape, int radius, const skin::Paint& paint,
              skin::Rgb border) {
  switch (shape) {
    case skin::Shape::Rounded:
      // When the regions cannot be made, this falls through to the square face.
      if (DrawRoundedFace(dc, box, radius, paint, border)) return;
      break;
    case skin::Shape::Beveled: {
      FillPaint(dc, box, paint, box);
      OutlineRect(dc, box, border);
      RECT inner = box;
      InflateRect(&inner, -1, -1);
      // The bevel sits one pixel inside the outline: lightened first colour on top-left, darkened
      // second colour on bottom-right.
      BevelRect(dc, inner, Lighter(paint.first, 45), Darker(paint.second, 25));
      return;
    }
    case skin::Shape::Outline: {
      FillPaint(dc, box, paint, box);
      RECT ring = box;
      OutlineRect(dc, ring, border);
      InflateRect(&ring, -1, -1);
      // The second outline, one pixel in, makes the border two pixels thick.
      OutlineRect(dc, ring, border);
      return;
    }
    case skin::Shape::Square: break;
  }
  FillPaint(dc, box, paint, box);
  OutlineRect(dc, box, border);
}

void DrawParentBackground(HWND child, HDC dc) {
  HWND parent = GetParent(child);
  if (!parent) return;
  RECT place;
  GetWindowRect(child, &place);
  // The child's screen rectangle is mapped into the parent's client coordinates.
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&place), 2);
  POINT origin;
  // With the child at (30,20) in its parent, the origin becomes (-30,-20), so the parent's point
  // (30,20) lands on the child's (0,0).
  SetViewportOrgEx(dc, -place.left, -place.top, &origin);
  SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
}

HGDIOBJ WindowFont(HWND window) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  // A null WM_GETFONT reply means the control has no set font.
  return font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT);
}

void DrawWindowText(HDC dc, HWND window, const char* text, int length, RECT box, UINT format,
                    skin::Rgb colour) {
  // The font stays selected until `font` ends after DrawTextA.
  const SelectedObject font(dc, WindowFont(window));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ToColorRef(colour));
  DrawTextA(dc, text, length, &box, format);
}

Offscreen::Offscreen(HDC target, int width, int height)
    : dc_(target),
      bitmap_(CreateCompatibleBitmap(target, (std::max)(width, 1), (std::max)(height, 1))),
      selection_(dc_.get(), bitmap_.get()),
      width_(width),
      height_(height) {}

void Offscreen::CopyTo(HDC target, int x, int y) const {
  // Nothing is copied when the bitmap could not be selected, for example because the DC or bitmap
  // was not made.
  if (selection_.selected()) BitBlt(target, x, y, width_, height_, dc_.get(), 0, 0, SRCCOPY);
}

}  // namespace engine

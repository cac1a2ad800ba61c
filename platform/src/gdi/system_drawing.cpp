/*
 * Provides fixed system colours, a dotted focus rectangle and a checkbox frame control, drawn
 * through GDI calls on a device context. DrawFocusRect inverts alternate outline pixels one at a
 * time with GetPixel and SetPixel. DrawFrameControl handles only DFCS_BUTTONCHECK buttons: a grey
 * border, a white interior, and a two-pixel-thick tick when checked.
 */
#include "platform/gdi/system_drawing.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

// Any index not listed answers black.
COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_ACTIVECAPTION:
      return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION:
      return RGB(191, 205, 219);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_INACTIVECAPTIONTEXT:
      return RGB(67, 78, 84);
    default:
      return RGB(0, 0, 0);
  }
}

namespace {

void InvertIfDotted(HDC dc, int x, int y) {
  // Only pixels with even x + y are inverted, so the dots follow a pattern tied to surface
  // coordinates rather than to the rectangle.
  if (((x + y) & 1) != 0) return;
  const COLORREF c = GetPixel(dc, x, y);
  // Pixels that GetPixel reports as invalid are left alone.
  if (c == CLR_INVALID) return;
  SetPixel(dc, x, y, c ^ 0xFFFFFF);
}

void FillBox(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  if (dc == nullptr || rect == nullptr) return FALSE;
  const RECT r = *rect;
  // An empty rectangle draws nothing but still succeeds.
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  for (int x = r.left; x < r.right; ++x) {
    InvertIfDotted(dc, x, r.top);
    // Without this test a one-row rectangle would invert its row twice and undo the dots.
    if (r.bottom - 1 != r.top) InvertIfDotted(dc, x, r.bottom - 1);
  }
  // The side columns skip the top and bottom rows, which were already inverted.
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    InvertIfDotted(dc, r.left, y);
    if (r.right - 1 != r.left) InvertIfDotted(dc, r.right - 1, y);
  }
  return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  if (dc == nullptr || rect == nullptr || type != DFC_BUTTON) return FALSE;
  if ((state & 0xFF) != DFCS_BUTTONCHECK) return FALSE;
  const RECT r = *rect;
  // Below 3 pixels either way there is no room for both border and interior, so nothing is drawn.
  if (r.right - r.left < 3 || r.bottom - r.top < 3) return TRUE;
  FillBox(dc, r, RGB(128, 128, 128));
  FillBox(dc, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, RGB(255, 255, 255));
  if (!(state & DFCS_CHECKED)) return TRUE;
  // A tick: down from the left third to the bottom middle, up to the right.
  const int w = r.right - r.left, h = r.bottom - r.top;
  // For a 13 by 13 box the tick runs from (left+3, top+6) to (left+5, bottom-3), then up to
  // (right-2, top+2).
  const int x0 = r.left + std::max(2, w / 4), y0 = r.top + h / 2;
  const int x1 = r.left + w / 2 - 1, y1 = r.bottom - std::max(3, h / 4);
  const int x2 = r.right - std::max(2, w / 5), y2 = r.top + std::max(2, h / 5);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  for (int d = 0; d < 2; ++d) {
    MoveToEx(dc, x0, y0 + d, nullptr);
    LineTo(dc, x1, y1 + d);
    LineTo(dc, x2, y2 + d);
  }
  // The old object goes back in before the pen is deleted, so the DC never holds a deleted pen.
  SelectObject(dc, old);
  DeleteObject(pen);
  return TRUE;
}

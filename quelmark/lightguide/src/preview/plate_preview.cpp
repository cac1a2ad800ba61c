/*
 * Draws the dialog's preview with GDI. PreviewScaleOf turns the zoom into pixels per millimetre
 * and centring margins. RenderPlatePreview clears the area and draws the plate outline, then runs
 * DotPlacement and draws each yielded box through DrawDotShape before writing the scale. A plate
 * point (x, y) maps to (s·x + left, s·y + top), so plate y grows downward on screen.
 */
#include "lightguide/preview/plate_preview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lightguide/placement/dot_outline.h"
#include "platform/gdi/gdi.h"

namespace {

// Truncation to a pixel; coordinates of plates far larger than any screen
// are held where they still fit an int.
int PreviewPixel(double v) {
  // The value is clamped before the cast, because converting a double outside int's range is
  // undefined.
  return static_cast<int>(std::clamp(v, -1e8, 1e8));
}

}  // namespace

PreviewScale PreviewScaleOf(const LightPlateValues& v, int zoom, int width, int height) {
  // Zoom 10 gives 10 pixels per millimetre; a 60 mm plate in a 700-pixel-wide area then gets a
  // left margin of (700 − 600) / 2 = 50. A zoom of zero or less is treated as 1.
  const double s = 100.0 / (zoom > 0 ? zoom : 1);
  return {s, (width - s * v.W) / 2, (height - s * v.H) / 2};
}

void DrawDotShape(HDC dc, int mode, int L, int T, int R, int B) {
  const int MX = (L + R) / 2, MY = (T + B) / 2;
  auto polygon = [dc](POINT a, POINT b, POINT c) {
    const POINT corners[4] = {a, b, c, a};
    Polygon(dc, corners, 4);
  };
  switch (mode) {
    case kDotRectangle:
      Rectangle(dc, L, T, R, B);
      break;
    case kDotEllipse:
      Ellipse(dc, L, T, R, B);
      break;
    case kDotTriangleUp:
      polygon({MX, T}, {R, B}, {L, B});
      break;
    case kDotTriangleDown:
      polygon({MX, B}, {L, T}, {R, T});
      break;
    case kDotTriangleRight:
      polygon({R, MY}, {L, T}, {L, B});
      break;
    case kDotTriangleLeft:
      polygon({L, MY}, {R, T}, {R, B});
      break;
    case kDotHalfBelow:
      // The bounding box is doubled downward, which puts the ellipse's centre on B. The
      // counter-clockwise arc from (R, B) to (L, B) is the upper half, so the pie fills the dot
      // box exactly.
      Pie(dc, L, T, R, 2 * B - T, R, B, L, B);
      break;
    case kDotHalfAbove:
      Pie(dc, L, 2 * T - B, R, B, L, T, R, T);
      break;
    case kDotHalfLeft:
      // The box is doubled to the right, which puts the centre on R. The arc from (R, T) to (R, B)
      // is the left half.
      Pie(dc, L, T, 2 * R - L, B, R, T, R, B);
      break;
    case kDotHalfRight:
      Pie(dc, 2 * L - R, T, R, B, L, B, L, T);
      break;
    default:
      break;
  }
}

long RenderPlatePreview(HDC dc, int width, int height, const LightPlateValues& v,
                        const LightPlateChoices& choices, int mode, int zoom,
                        PlacementResult* result) {
  SetBkColor(dc, RGB(0, 0, 0));
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const PreviewScale p = PreviewScaleOf(v, zoom, width, height);
  const double s = p.pixels_per_mm, lm = p.left, tm = p.top;

  // The outline is grown by 3 pixels on each side, the pen width, so the green line stays clear of
  // dots on the plate's edge.
  HPEN green = CreatePen(PS_SOLID, 3, RGB(0, 255, 0));
  HGDIOBJ old_pen = SelectObject(dc, green);
  // The black brush fills the plate interior with the ground colour.
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  const double l = lm - 3, t = tm - 3, r = lm + s * v.W + 3, b = tm + s * v.H + 3;
  if (choices.plate == PlateShape::kEllipse)
    Ellipse(dc, PreviewPixel(l), PreviewPixel(t), PreviewPixel(r), PreviewPixel(b));
  else
    Rectangle(dc, PreviewPixel(l), PreviewPixel(t), PreviewPixel(r), PreviewPixel(b));

  HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  SelectObject(dc, white);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  // Drawn as they are placed; past the dot limit the placement stops, so an
  // oversized pattern shows its first dots only.
  long drawn = 0;
  // Runs with the default dot limit, so an oversized pattern stops partway and reports kTooMany.
  const PlacementResult placed = DotPlacement(v, choices).Run([&](const DotBox& box) {
    const double L = s * box.x1 + lm, T = s * box.y1 + tm, R = s * box.x2 + lm,
                 B = s * box.y2 + tm;
    // Dots wholly outside the area (a deep zoom) are not drawn.
    if (R < 0 || B < 0 || L > width || T > height) return;
    DrawDotShape(dc, mode, PreviewPixel(L), PreviewPixel(T), PreviewPixel(R), PreviewPixel(B));
    ++drawn;
  });
  if (result != nullptr) *result = placed;
  // The original pen and brush are restored before the created pens are deleted, because a pen
  // still selected into the DC must not be deleted.
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  DeleteObject(green);
  DeleteObject(white);

  char label[48];
  // Zoom 10 is written as "0.10mm/pixel".
  std::snprintf(label, sizeof label, "%.2fmm/pixel", zoom * 0.01);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOut(dc, 5, 5, label, static_cast<int>(std::strlen(label)));
  // Counts only the dots that fell inside the area, not every dot placed.
  return drawn;
}

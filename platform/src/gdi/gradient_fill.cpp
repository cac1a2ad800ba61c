// Two-colour rectangle gradients.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "clip_region.h"
#include "device_context.h"
#include "raster.h"

using namespace platform::detail;

namespace {

// One 16-bit channel at `offset` of `extent` from the low vertex.
std::int64_t Blend(COLOR16 lo, COLOR16 hi, std::int64_t offset, std::int64_t extent) {
  // Linear between the two 16-bit channels, truncating: lo 0, hi 0xFF00, offset 1 of 2 gives
  // 0x7F80.
  return lo + (std::int64_t{hi} - lo) * offset / extent;
}

COLORREF ColourAt(const TRIVERTEX& lo, const TRIVERTEX& hi, std::int64_t offset,
                  std::int64_t extent) {
  auto byte = [&](COLOR16 a, COLOR16 b) {
    // Only the top byte of each channel reaches the COLORREF, so 0x7F80 becomes 0x7F.
    return static_cast<BYTE>(Blend(a, b, offset, extent) >> 8);
  };
  return RGB(byte(lo.Red, hi.Red), byte(lo.Green, hi.Green), byte(lo.Blue, hi.Blue));
}

void FillGradientRect(Surface& s, const ClipMask* clip, const TRIVERTEX& a, const TRIVERTEX& b,
                      bool vertical) {
  const std::int64_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const std::int64_t top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  RECT area;
  const RECT box{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                 static_cast<LONG>(bottom)};
  // The box is normalised so that either vertex may be either corner, then cut to the surface;
  // nothing outside it is touched.
  if (!IntersectRect(box, s.bounds(), &area)) return;
  // Ordered along the gradient's axis; equal coordinates leave nothing to fill.
  const bool a_first = vertical ? a.y <= b.y : a.x <= b.x;
  const TRIVERTEX& lo = a_first ? a : b;
  const TRIVERTEX& hi = a_first ? b : a;
  const std::int64_t origin = vertical ? lo.y : lo.x;
  // Offsets run from 0 at the low vertex to extent - 1 at the last pixel, so the far edge stops
  // one step short of the high colour: a 4-pixel span from 0 to 0xFF00 gives 0x00, 0x3F, 0x7F,
  // 0xBF.
  const std::int64_t extent = (vertical ? hi.y : hi.x) - origin;
  if (vertical) {
    for (int y = area.top; y < area.bottom; ++y) {
      // Each row has one colour, so it is converted to the surface's pixel once per row.
      const std::uint32_t pixel = s.PixelFromColor(ColourAt(lo, hi, y - origin, extent));
      for (int x = area.left; x < area.right; ++x)
        if (ClipAllows(clip, x, y)) s.Apply(x, y, pixel, R2_COPYPEN);
    }
    return;
  }
  // Horizontal gradients vary by column only, so each column's pixel is computed once and reused
  // on every row.
  std::vector<std::uint32_t> columns;
  columns.reserve(static_cast<std::size_t>(area.right - area.left));
  for (int x = area.left; x < area.right; ++x)
    columns.push_back(s.PixelFromColor(ColourAt(lo, hi, x - origin, extent)));
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (ClipAllows(clip, x, y))
        s.Apply(x, y, columns[static_cast<std::size_t>(x - area.left)], R2_COPYPEN);
}

}  // namespace

BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertex_count, const void* mesh,
                  ULONG mesh_count, ULONG mode) {
  HDC__* d = FindDC(dc);
  // A null mesh is accepted only when there are no rectangles.
  if (d == nullptr || vertices == nullptr || (mesh == nullptr && mesh_count > 0)) return FALSE;
  if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return FALSE;
  const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
  // Every index is checked before anything is logged or drawn, so one bad rectangle fails the
  // whole call.
  for (ULONG i = 0; i < mesh_count; ++i)
    if (rects[i].UpperLeft >= vertex_count || rects[i].LowerRight >= vertex_count) return FALSE;
  // Logged as each vertex (x, y, red, green, blue), each rectangle's two
  // indices, then the mode.
  std::vector<long> args;
  for (ULONG i = 0; i < vertex_count; ++i) {
    const TRIVERTEX& v = vertices[i];
    args.insert(args.end(), {v.x, v.y, v.Red, v.Green, v.Blue});
  }
  for (ULONG i = 0; i < mesh_count; ++i)
    args.insert(args.end(),
                {static_cast<long>(rects[i].UpperLeft), static_cast<long>(rects[i].LowerRight)});
  args.push_back(static_cast<long>(mode));
  Record(*d, "GradientFill", std::move(args));
  // With no surface to draw on, the call is still logged and reports success.
  Surface* s = TargetSurface(*d);
  if (s == nullptr) return TRUE;
  const ClipMask* clip = ClipOf(*d, *s);
  // Rectangles are filled in mesh order, each one within the DC's clip.
  for (ULONG i = 0; i < mesh_count; ++i)
    FillGradientRect(*s, clip, vertices[rects[i].UpperLeft], vertices[rects[i].LowerRight],
                     mode == GRADIENT_FILL_RECT_V);
  return TRUE;
}

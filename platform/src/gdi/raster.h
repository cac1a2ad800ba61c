#pragma once
// Pixel rules of the layer, free of any DC state:
// - A line from a to b sets max(|dx|, |dy|) pixels, a itself and never b. Along
//   the major axis it steps one pixel at a time; the minor offset of pixel i is
//   i * d_minor / n rounded to nearest, halves towards +infinity.
// - Filled polygons (even-odd) cover the pixels whose centre (x + 0.5, y + 0.5)
//   lies inside; an edge owns the centres on its left.
// - An ellipse in the box [left, right) x [top, bottom) is the one inscribed
//   in the box's edges; it covers the pixels whose centre lies inside it (or
//   on it). Its outline is every such pixel with a 4-neighbour outside, its
//   interior the rest.
// - A pen of width w > 1 draws around a path through pixels: it covers the
//   pixels whose centre lies within w / 2 of the path, each path pixel
//   standing for its centre (moved half a pixel right and down for an even
//   w, so that the pen's rows and columns are those of a w-pixel square).
#include <cstdint>
#include <span>
#include <vector>

#include "base/function_ref.h"
#include "platform/base/win_types.h"

namespace platform::detail {

// fn(x, y, i) for every pixel inside `clip`, i counting pixels from a.
void RasterLine(POINT a, POINT b, const RECT& clip, FunctionRef<void(int, int, std::int64_t)> fn);
// Pixel count of the line a -> b (clipped or not).
std::int64_t LinePixelCount(POINT a, POINT b);
// Pixel i of the line a -> b, clipped or not (0 <= i < LinePixelCount).
POINT LinePixel(POINT a, POINT b, std::int64_t i);

// Spans [x0, x1) of the figures (each closed implicitly) within clip, by the
// even-odd rule, or by a non-zero winding number when `winding` is set; row
// by row from the top, left to right, spans that touch joined. The work is
// the rows each edge crosses within the clip plus the width the spans take.
void PolygonSpans(std::span<const std::vector<POINT>> figures, const RECT& clip,
                  FunctionRef<void(int, int, int)> span, bool winding = false);

// A straight part of a wide pen's path, between two path pixels (the same
// pixel for a dot).
struct Capsule {
  POINT p, q;
};
// Spans [x0, x1) within clip covered by a pen of `width` (> 1) along the
// capsules, each covered pixel once, row by row from the top.
void WideStrokeSpans(std::span<const Capsule> capsules, int width, const RECT& clip,
                     FunctionRef<void(int, int, int)> span);

// Centre and half axes, in pixel-centre coordinates, of the ellipse in `box`.
struct EllipseGeometry {
  double cx, cy, ha, hb;
};
EllipseGeometry EllipseOf(const RECT& box);

// The rows of the ellipse in `box` (normalised, non-empty): the pixels
// inside each row, and which of them lie on the outline.
class EllipseRows {
 public:
  explicit EllipseRows(const RECT& box);
  const EllipseGeometry& geometry() const { return g_; }
  // Half the row's width about the centre, before it is cut to whole pixels.
  double HalfWidth(std::int64_t y) const;
  // Inclusive x range of the inside pixels of row y; empty when lo > hi.
  void Inside(std::int64_t y, std::int64_t& lo, std::int64_t& hi) const;
  // Inside [lo, hi] and, within it, the interior [in_lo, in_hi], whose
  // pixels have all four neighbours inside; either may be empty.
  struct Row {
    std::int64_t lo, hi, in_lo, in_hi;
  };
  Row Outline(std::int64_t y) const;

 private:
  RECT box_;
  EllipseGeometry g_;
  double eps_;
};

// Rows of the ellipse in `box` (normalised, non-empty) within clip: outline
// spans and interior spans, each [x0, x1).
void EllipseSpans(const RECT& box, const RECT& clip, FunctionRef<void(int, int, int)> outline,
                  FunctionRef<void(int, int, int)> interior);

// Points of cubic Bezier segments (1 + 3n control points) as a polyline.
std::vector<POINT> FlattenBeziers(std::span<const POINT> controls);

// First i in [lo, hi) with pred(i) true, pred monotonic false..true; hi if none.
template <class Pred>
std::int64_t FirstTrue(std::int64_t lo, std::int64_t hi, Pred pred) {
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    if (pred(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// Ordered, non-empty rectangle intersection; false when empty.
bool IntersectRect(const RECT& a, const RECT& b, RECT* out);

}  // namespace platform::detail

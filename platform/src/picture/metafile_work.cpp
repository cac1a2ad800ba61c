// The work of the player's figure calls, from the pixels, rows and points
// they touch on the surface. The kinds of work and what each costs follow
// the layer's drawing: a one-pixel line walks its pixels within the
// surface, a polygon's edges the rows they cross, a wide pen's path the
// rows within its reach, an ellipse its rows and its outline's pixels.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "metafile_work.h"

namespace {

constexpr std::uint64_t kPointWork = 32;
// A row of a figure within the surface: where it starts and ends; an
// ellipse's row is worked out from its neighbours, with square roots.
constexpr std::uint64_t kRowWork = 32;
constexpr std::uint64_t kEllipseRowWork = 128;
// A row a polygon's edge crosses.
constexpr std::uint64_t kEdgeRowWork = 32;
// A pixel of a one-pixel line written on its own, or marked in a bit mask
// first when the outline passes its pixels often.
constexpr std::uint64_t kLinePixelWork = 16;
constexpr std::uint64_t kMarkedPixelWork = 8;
// A run of marked pixels found and written: where lines lie far apart, as
// when a large picture is drawn a band at a time, nearly every pixel.
constexpr std::uint64_t kMarkedRunWork = 16;
constexpr std::uint64_t kStyledPixelWork = 32;
// A row a wide pen's segment reaches, and a pixel the pen covers: written
// a row at a time, or first marked pixel by pixel in the fill's bit mask.
constexpr std::uint64_t kPenRowWork = 64;
constexpr std::uint64_t kPenPixelWork = 1;
constexpr std::uint64_t kMarkedPenPixelWork = 8;
// A pixel of an ellipse's outline, and one whose angle is worked out (arcs,
// pies, dashes and wide pens follow the outline in its drawing order).
constexpr std::uint64_t kRingPixelWork = 16;
constexpr std::uint64_t kAnglePixelWork = 128;
// A pixel of a polygon's box, walked to find where its spans start and end.
constexpr std::uint64_t kSpanPixelWork = 4;
// A pixel of a hatch or of another raster operation than a copy, and one
// of a pie's inside, which is tested by its angle.
constexpr std::uint64_t kPatternPixelWork = 16;
constexpr std::uint64_t kWedgePixelWork = 32;

// Half-open pixel box in 64 bits: figures may reach far beyond an int.
struct Work_Box {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
};

std::int64_t span_overlap(std::int64_t lo, std::int64_t hi, std::int64_t from, std::int64_t to) {
  return std::max<std::int64_t>(0, std::min(hi, to) - std::max(lo, from));
}

std::int64_t box_columns_on(const Work_Box& b, const RECT& s) {
  return span_overlap(b.left, b.right, s.left, s.right);
}
std::int64_t box_rows_on(const Work_Box& b, const RECT& s) {
  return span_overlap(b.top, b.bottom, s.top, s.bottom);
}
std::uint64_t box_area_on(const Work_Box& b, const RECT& s) {
  return static_cast<std::uint64_t>(box_columns_on(b, s)) *
         static_cast<std::uint64_t>(box_rows_on(b, s));
}

Work_Box bounds_of(std::span<const POINT> points) {
  Work_Box b{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  for (const POINT& p : points) {
    b.left = std::min<std::int64_t>(b.left, p.x);
    b.top = std::min<std::int64_t>(b.top, p.y);
    b.right = std::max<std::int64_t>(b.right, std::int64_t{p.x} + 1);
    b.bottom = std::max<std::int64_t>(b.bottom, std::int64_t{p.y} + 1);
  }
  return points.empty() ? Work_Box{} : b;
}

Work_Box grown_by(const Work_Box& b, std::int64_t by) {
  return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

RECT grown_by(const RECT& r, int by) {
  return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

std::uint64_t fill_pixel_work(Metafile_Fill fill) {
  switch (fill) {
    case Metafile_Fill::kNone:
      return 0;
    case Metafile_Fill::kPlain:
      return 1;
    case Metafile_Fill::kPatterned:
      return kPatternPixelWork;
  }
  return kPatternPixelWork;
}

// Pixels of the line a -> b on the surface, a pixel or two more.
std::uint64_t line_pixels_on(POINT a, POINT b, const RECT& s) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double n = std::max(std::fabs(dx), std::fabs(dy));
  if (n == 0) return 0;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - (s.left - 1.0), (s.right + 1.0) - a.x, a.y - (s.top - 1.0),
                       (s.bottom + 1.0) - a.y};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return 0;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    if (t0 > t1) return 0;
  }
  return static_cast<std::uint64_t>(std::ceil((t1 - t0) * n)) + 1;
}

std::uint64_t line_pixels(POINT a, POINT b) {
  return static_cast<std::uint64_t>(
      std::max(std::llabs(std::int64_t{b.x} - a.x), std::llabs(std::int64_t{b.y} - a.y)));
}

// The outline of one call: its segments, closed back to the first point
// when asked. `filling`: the call fills too, so a one-pixel outline is
// marked in the fill's bit mask.
std::uint64_t outline_work(std::span<const POINT> points, bool closed, const Metafile_Stroke& pen,
                           bool filling, const RECT& s) {
  if (pen.none || points.size() < 2) return 0;
  const Work_Box box = bounds_of(points);
  const std::int64_t reach = pen.width / 2 + 1;
  std::uint64_t on = 0, all = 0, rows = 0, covered = 0;
  auto segment = [&](POINT a, POINT b) {
    if (pen.width > 1) {
      const POINT ends[2] = {a, b};
      const Work_Box near = grown_by(bounds_of(ends), reach);
      if (box_columns_on(near, s) == 0) return;
      rows += static_cast<std::uint64_t>(box_rows_on(near, s));
      // A slanted segment's pen covers far less than its box.
      const std::uint64_t band = (2 * line_pixels(a, b) + 2 * reach) * 2 * reach;
      covered += std::min(box_area_on(near, s), band);
    } else {
      on += line_pixels_on(a, b, s);
      all += line_pixels(a, b);
    }
  };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) segment(points[i], points[i + 1]);
  if (closed) segment(points.back(), points.front());
  if (pen.width > 1)
    return rows * kPenRowWork + std::min(covered, box_area_on(grown_by(box, reach), s)) *
                                    (filling ? kMarkedPenPixelWork : kPenPixelWork);
  const std::uint64_t area = box_area_on(box, s);
  if (pen.styled) return on * kStyledPixelWork + area / 4;
  if (filling || all > area / 16)
    return on * kMarkedPixelWork + std::min(on, area / 2) * kMarkedRunWork + area / 4;
  return on * kLinePixelWork;
}

// The spans of shapes filled together: the rows each edge crosses, then
// every row of the shapes' box, walked and filled.
std::uint64_t spans_work(std::span<const std::vector<POINT>> shapes, Metafile_Fill fill,
                         const RECT& s) {
  Work_Box box{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
  std::uint64_t edge_rows = 0;
  for (const std::vector<POINT>& shape : shapes) {
    if (shape.size() < 2) continue;
    const Work_Box b = bounds_of(shape);
    box = {std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
           std::max(box.bottom, b.bottom)};
    for (std::size_t i = 0; i < shape.size(); ++i) {
      const POINT p = shape[i], q = shape[(i + 1) % shape.size()];
      if (std::min(p.x, q.x) >= s.right) continue;
      edge_rows += static_cast<std::uint64_t>(
          span_overlap(std::min(p.y, q.y), std::max(p.y, q.y), s.top, s.bottom));
    }
  }
  if (box.left >= box.right) return 0;
  // A row's crossings are walked pixel by pixel where they lie close
  // together, else sorted: at most a few pixels for each.
  const std::uint64_t area = box_area_on(box, s);
  return edge_rows * kEdgeRowWork + static_cast<std::uint64_t>(box_rows_on(box, s)) * kRowWork +
         std::min(area * kSpanPixelWork, edge_rows * 2 * kEdgeRowWork) +
         area * fill_pixel_work(fill);
}

bool box_is_empty(const RECT& r) {
  const std::int64_t w = std::int64_t{r.right} - r.left, h = std::int64_t{r.bottom} - r.top;
  return w < 1 || h < 1 || w > INT_MAX || h > INT_MAX;
}

RECT ordered_box(const RECT& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

Work_Box work_box_of(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

// A wide pen along an ellipse's outline: chords between every k-th pixel
// of it, k growing with the pen and the outline's least curvature.
std::uint64_t ring_chord_step(const RECT& box, int width) {
  const double ha = (double(box.right) - box.left) / 2, hb = (double(box.bottom) - box.top) / 2;
  const double big = std::max(ha, hb), small = std::min(ha, hb);
  const double bend = big > 0 ? small * small / big : 0;
  const double stray = std::max(0.125, width / 256.0);
  return static_cast<std::uint64_t>(std::max(1.0, std::floor(std::sqrt(8 * stray * bend))));
}

// Pixels of the outline of the ellipse in `box` within `clip`, row by row
// as the layer finds them: those with a neighbour above, below or beside
// them outside the ellipse.
std::uint64_t ring_pixels(const RECT& box, const RECT& clip) {
  const double cx = (double(box.left) + box.right - 1) / 2,
               cy = (double(box.top) + box.bottom - 1) / 2;
  const double ha = (double(box.right) - box.left) / 2, hb = (double(box.bottom) - box.top) / 2;
  const double eps = 1e-9 * std::max(1.0, std::max(ha, hb));
  struct Row {
    std::int64_t lo = 1, hi = 0;
  };
  auto row = [&](std::int64_t y) {
    Row r;
    if (y < box.top || y >= box.bottom) return r;
    const double t = (double(y) - cy) / hb;
    const double half = ha * std::sqrt(std::max(0.0, 1.0 - t * t));
    r.lo = static_cast<std::int64_t>(std::ceil(cx - half - eps));
    r.hi = static_cast<std::int64_t>(std::floor(cx + half + eps));
    return r;
  };
  auto on = [&](std::int64_t a, std::int64_t b) {  // [a, b) within the clip's columns
    return static_cast<std::uint64_t>(span_overlap(a, b, clip.left, clip.right));
  };
  std::uint64_t pixels = 0;
  const std::int64_t y0 = std::max<std::int64_t>(box.top, clip.top);
  const std::int64_t y1 = std::min<std::int64_t>(box.bottom, clip.bottom);
  for (std::int64_t y = y0; y < y1; ++y) {
    const Row r = row(y), up = row(y - 1), down = row(y + 1);
    if (r.lo > r.hi) continue;
    std::int64_t in_lo = 1, in_hi = 0;
    if (up.lo <= up.hi && down.lo <= down.hi) {
      in_lo = std::max({r.lo + 1, up.lo, down.lo});
      in_hi = std::min({r.hi - 1, up.hi, down.hi});
    }
    if (in_lo > in_hi)
      pixels += on(r.lo, r.hi + 1);
    else
      pixels += on(r.lo, in_lo) + on(in_hi + 1, r.hi + 1);
  }
  return pixels;
}

std::uint64_t ring_work(Metafile_Curve curve, const RECT& box, const Metafile_Stroke& pen,
                        bool filling, const RECT& s) {
  if (pen.none) return 0;
  const bool wide = pen.width > 1;
  // Outline pixels are found within the surface grown by a wide pen's width.
  const RECT reach = grown_by(s, wide ? pen.width : 0);
  const auto rows = static_cast<std::uint64_t>(box_rows_on(work_box_of(box), reach));
  const std::uint64_t ring = ring_pixels(box, reach);
  const bool in_order = curve != Metafile_Curve::kEllipse || wide || pen.styled;
  std::uint64_t work =
      rows * kEllipseRowWork + ring * (in_order ? kAnglePixelWork : kRingPixelWork);
  const auto surface_rows = static_cast<std::uint64_t>(std::int64_t{s.bottom} - s.top);
  const auto surface_columns = static_cast<std::uint64_t>(std::int64_t{s.right} - s.left);
  if (wide && ring > 0) {
    const std::uint64_t step = ring_chord_step(box, pen.width);
    const std::uint64_t chords = ring / step + 16;
    work += chords * std::min<std::uint64_t>(surface_rows, step + pen.width + 2) * kPenRowWork +
            std::min(ring * (step + pen.width + 2) * (pen.width + 2),
                     box_area_on(grown_by(work_box_of(box), pen.width / 2 + 1), s)) *
                (filling ? kMarkedPenPixelWork : kPenPixelWork);
  }
  if (curve == Metafile_Curve::kPie) {  // the two radials
    work += 2 * (wide ? surface_rows * kPenRowWork
                      : (surface_rows + surface_columns + 2) * kStyledPixelWork);
  }
  return work;
}

}  // namespace

std::uint64_t polyline_work(std::span<const std::vector<POINT>> runs, const Metafile_Stroke& pen,
                            const RECT& surface) {
  std::uint64_t work = 0;
  for (const std::vector<POINT>& run : runs)
    work +=
        kMetafileCallWork + run.size() * kPointWork + outline_work(run, false, pen, false, surface);
  return work;
}

std::uint64_t polygon_work(std::span<const std::vector<POINT>> shapes, const Metafile_Stroke& pen,
                           Metafile_Fill fill, const RECT& surface) {
  std::uint64_t work = kMetafileCallWork;
  for (const std::vector<POINT>& shape : shapes)
    work += shape.size() * kPointWork +
            outline_work(shape, true, pen, fill != Metafile_Fill::kNone, surface);
  return work + spans_work(shapes, fill, surface);
}

std::uint64_t rectangle_work(const RECT& box, const Metafile_Stroke& pen, Metafile_Fill fill,
                             const RECT& surface) {
  const RECT r = ordered_box(box);
  if (box_is_empty(r)) return kMetafileCallWork;
  const POINT corners[4] = {
      {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
  // Every row of the box gets a span, on the surface or not.
  const auto rows = static_cast<std::uint64_t>(std::int64_t{r.bottom} - r.top);
  return kMetafileCallWork +
         outline_work(corners, true, pen, fill != Metafile_Fill::kNone, surface) + rows * 8 +
         box_area_on(work_box_of(r), surface) * fill_pixel_work(fill);
}

std::uint64_t curve_work(Metafile_Curve curve, const RECT& box, const Metafile_Stroke& pen,
                         Metafile_Fill fill, const RECT& surface) {
  const RECT r = ordered_box(box);
  if (box_is_empty(r)) return kMetafileCallWork;
  const bool filling = curve != Metafile_Curve::kArc && fill != Metafile_Fill::kNone;
  std::uint64_t work = kMetafileCallWork + ring_work(curve, r, pen, filling, surface);
  if (curve == Metafile_Curve::kArc) return work;
  const std::uint64_t pixel =
      curve == Metafile_Curve::kPie ? kWedgePixelWork : fill_pixel_work(fill);
  return work + static_cast<std::uint64_t>(box_rows_on(work_box_of(r), surface)) * kEllipseRowWork +
         box_area_on(work_box_of(r), surface) * pixel;
}

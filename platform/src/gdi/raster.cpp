/*
 * Turns lines, polygons, ellipses and Bézier curves into pixels and spans within a clip rectangle,
 * in exact integer arithmetic where the shape allows it. A line from a to b has one pixel per step
 * along its longer axis, b excluded, with the other coordinate rounded halves up. RasterLine works
 * out which of those pixels the clip keeps, then steps through them without dividing again.
 * PolygonSpans steps each edge's crossing from row to row, and RowCover turns the crossings into
 * the spans of each row. EllipseSpans splits each row of an ellipse into outline and interior by
 * comparing it with the rows above and below.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "row_cover.h"

namespace platform::detail {
namespace {

using Wide = __int128;

// Integer division rounds towards zero, so a negative quotient with a remainder is lowered by one
// to give the floor: n = -3, d = 2 gives -1, then -2.
std::int64_t FloorDiv(Wide n, Wide d) {  // d > 0
  Wide q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return static_cast<std::int64_t>(q);
}

// Offset along the minor axis of pixel i: round(i * dm / n), halves up.
struct MinorWalk {
  // r is what is left of 2 i dm + n over 2n, so moving to the next pixel needs only an add and one
  // comparison.
  std::int64_t n, dm, q, r;  // value = q, remainder r in [0, 2n)
  MinorWalk(std::int64_t n_, std::int64_t dm_, std::int64_t i) : n(n_), dm(dm_) {
    // Adding n before dividing by 2n rounds i dm / n to the nearest integer, halves up: n = 4, dm
    // = 1, i = 2 gives 8 / 8 = 1. The product is taken in 128 bits because two 64-bit factors can
    // overflow 64 bits.
    const Wide num = Wide{2} * i * dm + n;
    q = FloorDiv(num, Wide{2} * n);
    r = static_cast<std::int64_t>(num - Wide{q} * 2 * n);
  }
  void Step() {
    // The callers keep |dm| <= n, so r moves by at most 2n per step and one correction in either
    // direction is enough.
    r += 2 * dm;
    if (r >= 2 * n) {
      r -= 2 * n;
      ++q;
    } else if (r < 0) {
      r += 2 * n;
      --q;
    }
  }
  static std::int64_t At(std::int64_t n, std::int64_t dm, std::int64_t i) {
    return FloorDiv(Wide{2} * i * dm + n, Wide{2} * n);
  }
};

}  // namespace

// One pixel per step along the longer axis, b excluded: (0,0) to (3,1) has 3 pixels.
std::int64_t LinePixelCount(POINT a, POINT b) {
  const std::int64_t dx = std::llabs(std::int64_t{b.x} - a.x);
  const std::int64_t dy = std::llabs(std::int64_t{b.y} - a.y);
  return std::max(dx, dy);
}

// i counts from a; for (0,0) to (4,2), pixel 1 is (1, round(0.5)) = (1,1).
POINT LinePixel(POINT a, POINT b, std::int64_t i) {
  const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return a;
  // When |dx| equals |dy|, x is the major axis, as in RasterLine, so both place diagonal pixels
  // alike.
  if (std::llabs(dx) >= std::llabs(dy))
    return POINT{static_cast<LONG>(a.x + (dx > 0 ? i : -i)),
                 static_cast<LONG>(a.y + MinorWalk::At(n, dy, i))};
  return POINT{static_cast<LONG>(a.x + MinorWalk::At(n, dx, i)),
               static_cast<LONG>(a.y + (dy > 0 ? i : -i))};
}

// fn gets each pixel of the line inside the clip, in order from a, with its index i along the
// whole line, so dash patterns stay in step however the clip cuts it.
void RasterLine(POINT a, POINT b, const RECT& clip, FunctionRef<void(int, int, std::int64_t)> fn) {
  const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0 || clip.left >= clip.right || clip.top >= clip.bottom) return;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t major0 = x_major ? a.x : a.y, minor0 = x_major ? a.y : a.x;
  const std::int64_t step = (x_major ? dx : dy) > 0 ? 1 : -1;
  const std::int64_t dm = x_major ? dy : dx;
  const std::int64_t major_lo = x_major ? clip.left : clip.top,
                     major_hi = x_major ? clip.right : clip.bottom;
  const std::int64_t minor_lo = x_major ? clip.top : clip.left,
                     minor_hi = x_major ? clip.bottom : clip.right;

  // Pixels whose major coordinate is inside the clip.
  std::int64_t first = step > 0 ? major_lo - major0 : major0 - major_hi + 1;
  // Going backwards from major0 = 5 with a clip of [0, 3), first = 3 and last = 6, so pixel 3, at
  // 2, is the first inside.
  std::int64_t last = step > 0 ? major_hi - major0 : major0 - major_lo + 1;  // exclusive
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, n);
  if (first >= last) return;
  // The minor coordinate is monotonic in i: narrow to where it is inside too.
  auto minor_at = [&](std::int64_t i) { return minor0 + MinorWalk::At(n, dm, i); };
  // The minor coordinate is monotonic in i, so each predicate turns from false to true at most
  // once and the kept pixels form one contiguous range.
  if (dm >= 0) {
    first = FirstTrue(first, last, [&](std::int64_t i) { return minor_at(i) >= minor_lo; });
    last = FirstTrue(first, last, [&](std::int64_t i) { return minor_at(i) >= minor_hi; });
  } else {
    first = FirstTrue(first, last, [&](std::int64_t i) { return minor_at(i) < minor_hi; });
    last = FirstTrue(first, last, [&](std::int64_t i) { return minor_at(i) < minor_lo; });
  }
  // One division to set up the walk at first; each later pixel only steps it.
  MinorWalk walk(n, dm, first);
  for (std::int64_t i = first; i < last; ++i, walk.Step()) {
    const auto major = static_cast<int>(major0 + step * i);
    const auto minor = static_cast<int>(minor0 + walk.q);
    if (x_major)
      fn(major, minor, i);
    else
      fn(minor, major, i);
  }
}

// Calls span(y, x0, x1) for the pixels inside the figures within the clip, by the non-zero winding
// rule or, when winding is false, even-odd. Every figure is closed from its last point back to its
// first.
void PolygonSpans(std::span<const std::vector<POINT>> figures, const RECT& clip,
                  FunctionRef<void(int, int, int)> span, bool winding) {
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  // An edge's crossing of row y is the first pixel whose centre is at or
  // right of it: x1 + ceil(n / d), n = (2 (y - y1) + 1) (x2 - x1) - (y2 - y1),
  // d = 2 (y2 - y1). It is kept as x + ceil(part / d), 0 <= part < d, and
  // stepped from row to row without a division.
  struct Edge {
    std::int64_t top, bottom;  // rows [top, bottom) within the clip
    // The crossing is x + ceil(part / d), which is x when part is 0 and x + 1 otherwise, since
    // part < d.
    std::int64_t x, part, d;
    std::int64_t step, step_part;  // floor and remainder of 2 (x2 - x1) / d
    int direction;                 // +1 downwards on the surface, -1 upwards
  };
  std::vector<Edge> edges;
  // Edges wholly left of the clip only count towards every row they span.
  std::vector<int> left_changes;
  const std::int64_t rows = std::int64_t{clip.bottom} - clip.top;
  std::int64_t first_row = clip.bottom;
  for (const auto& figure : figures) {
    const std::size_t n = figure.size();
    if (n < 2) continue;
    for (std::size_t i = 0; i < n; ++i) {
      POINT p = figure[i], q = figure[(i + 1) % n];
      // A horizontal edge crosses no row centre.
      if (p.y == q.y) continue;
      const int direction = p.y < q.y ? 1 : -1;
      // Edges are walked from their upper end; direction keeps the way the figure ran along them.
      if (direction < 0) std::swap(p, q);
      const std::int64_t top = std::max<std::int64_t>(p.y, clip.top);
      const std::int64_t bottom = std::min<std::int64_t>(q.y, clip.bottom);
      if (top >= bottom || std::min(p.x, q.x) >= clip.right) continue;
      first_row = std::min(first_row, top);
      if (std::max(p.x, q.x) <= clip.left) {
        // A difference array: +direction at an edge's first row and -direction past its last, so a
        // running sum gives each row's count from edges left of the clip.
        if (left_changes.empty()) left_changes.assign(static_cast<std::size_t>(rows) + 1, 0);
        left_changes[static_cast<std::size_t>(top - clip.top)] += direction;
        left_changes[static_cast<std::size_t>(bottom - clip.top)] -= direction;
        continue;
      }
      const std::int64_t dx = std::int64_t{q.x} - p.x, dy = std::int64_t{q.y} - p.y;
      const Wide d = Wide{2} * dy;
      // For (0,0) to (4,4) at row 0: n0 = 4 - 4 = 0 and d = 8, so the crossing is pixel 0, whose
      // centre (0.5) lies on the edge at y = 0.5.
      const Wide n0 = (Wide{2} * (top - p.y) + 1) * dx - dy;
      const std::int64_t whole = FloorDiv(n0, d);
      const std::int64_t step = FloorDiv(Wide{2} * dx, d);
      // part is n0 less whole * d, in [0, d) since whole is the floor.
      edges.push_back({top, bottom, p.x + whole, static_cast<std::int64_t>(n0 - Wide{whole} * d),
                       static_cast<std::int64_t>(d), step,
                       static_cast<std::int64_t>(Wide{2} * dx - Wide{step} * d), direction});
    }
  }
  if (edges.empty() && left_changes.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.top < r.top; });
  RowCover cover(clip);
  std::vector<Edge> active;  // the edges of the row, side by side in memory
  std::size_t next = 0;
  int left_count = 0;
  // Non-zero winding, or an odd count for even-odd.
  auto inside = [winding](int count) { return winding ? count != 0 : (count & 1) != 0; };
  for (std::int64_t y = first_row; y < clip.bottom; ++y) {
    if (!left_changes.empty()) left_count += left_changes[static_cast<std::size_t>(y - clip.top)];
    for (; next < edges.size() && edges[next].top <= y; ++next) active.push_back(edges[next]);
    if (active.empty() && left_count == 0) {
      // With no edges left to start and no left-of-clip counts, no later row can hold a span.
      if (next == edges.size() && left_changes.empty()) break;
      continue;
    }
    // Edges left of the clip all count as crossing at its left edge.
    cover.Add(clip.left, left_count);
    for (std::size_t k = 0; k < active.size();) {
      Edge& e = active[k];
      // Finished edges are swapped out; order within active does not matter to the counts.
      if (e.bottom <= y) {
        active[k] = active.back();
        active.pop_back();
        continue;
      }
      cover.Add(e.x + (e.part > 0 ? 1 : 0), e.direction);
      e.x += e.step;
      e.part += e.step_part;
      // The carry from the fractional part into x, kept so that 0 <= part < d.
      if (e.part >= e.d) {
        e.part -= e.d;
        ++e.x;
      }
      ++k;
    }
    cover.Emit(y, inside, span);
  }
}

// A box from 0 to 4 gives centre 1.5 and half-width 2, reaching pixel centres 0 to 3.
EllipseGeometry EllipseOf(const RECT& box) {
  const double l = box.left, t = box.top, r = box.right, b = box.bottom;
  // Pixel x covers [x, x + 1): centres are integers after shifting by a half.
  return {(l + r - 1) / 2, (t + b - 1) / 2, (r - l) / 2, (b - t) / 2};
}

EllipseRows::EllipseRows(const RECT& box)
    : box_(box), g_(EllipseOf(box)), eps_(1e-9 * std::max(1.0, std::max(g_.ha, g_.hb))) {}

double EllipseRows::HalfWidth(std::int64_t y) const {
  // A box one row high is treated as a flat line of its full width.
  if (g_.hb <= 0) return g_.ha;
  const double t = (static_cast<double>(y) - g_.cy) / g_.hb;
  return g_.ha * std::sqrt(std::max(0.0, 1.0 - t * t));
}

void EllipseRows::Inside(std::int64_t y, std::int64_t& lo, std::int64_t& hi) const {
  // lo > hi marks a row outside the ellipse.
  lo = 1, hi = 0;
  if (y < box_.top || y >= box_.bottom) return;
  const double half = HalfWidth(y);
  lo = static_cast<std::int64_t>(std::ceil(g_.cx - half - eps_));
  hi = static_cast<std::int64_t>(std::floor(g_.cx + half + eps_));
}

namespace {

struct Extent {
  std::int64_t lo = 1, hi = 0;
};

// Row `at` with the rows above and below it.
EllipseRows::Row OutlineOf(const Extent& above, const Extent& at, const Extent& below) {
  // An empty interior (1, 0) by default: a row at the ellipse's top or bottom edge is outline
  // throughout.
  EllipseRows::Row r{at.lo, at.hi, 1, 0};
  if (at.lo > at.hi || above.lo > above.hi || below.lo > below.hi) return r;
  // An interior pixel has its left and right neighbours on the row and the pixels above and below
  // it inside as well.
  r.in_lo = std::max({at.lo + 1, above.lo, below.lo});
  r.in_hi = std::min({at.hi - 1, above.hi, below.hi});
  return r;
}

}  // namespace

EllipseRows::Row EllipseRows::Outline(std::int64_t y) const {
  Extent above, at, below;
  Inside(y - 1, above.lo, above.hi);
  Inside(y, at.lo, at.hi);
  Inside(y + 1, below.lo, below.hi);
  return OutlineOf(above, at, below);
}

void EllipseSpans(const RECT& box, const RECT& clip, FunctionRef<void(int, int, int)> outline,
                  FunctionRef<void(int, int, int)> interior) {
  const EllipseRows rows(box);
  const std::int64_t y0 = std::max<std::int64_t>(box.top, clip.top);
  const std::int64_t y1 = std::min<std::int64_t>(box.bottom, clip.bottom);
  auto emit = [&](FunctionRef<void(int, int, int)> fn, std::int64_t y, std::int64_t a,
                  std::int64_t b) {
    a = std::max<std::int64_t>(a, clip.left);
    b = std::min<std::int64_t>(b, clip.right);
    if (a < b) fn(static_cast<int>(y), static_cast<int>(a), static_cast<int>(b));
  };
  // Each row's extent is worked out once, then serves as the row below
  // and above its neighbours.
  Extent above, at, below;
  // The first two rows are worked out ahead, so that the loop computes one new row per step.
  if (y0 < y1) {
    rows.Inside(y0 - 1, above.lo, above.hi);
    rows.Inside(y0, at.lo, at.hi);
  }
  for (std::int64_t y = y0; y < y1; ++y) {
    rows.Inside(y + 1, below.lo, below.hi);
    const EllipseRows::Row r = OutlineOf(above, at, below);
    above = at;
    at = below;
    if (r.lo > r.hi) continue;
    // Pixels whose four neighbours are all inside.
    if (r.in_lo > r.in_hi) {
      emit(outline, y, r.lo, r.hi + 1);
      continue;
    }
    emit(outline, y, r.lo, r.in_lo);
    emit(interior, y, r.in_lo, r.in_hi + 1);
    emit(outline, y, r.in_hi + 1, r.hi + 1);
  }
}

std::vector<POINT> FlattenBeziers(std::span<const POINT> c) {
  std::vector<POINT> out;
  if (c.empty()) return out;
  out.push_back(c[0]);
  // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  auto round_half_away = [](double v) {
    return static_cast<LONG>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
  };
  // The curve begins at c[0]; each further group of three points is one cubic segment that starts
  // at the previous segment's end.
  for (std::size_t k = 0; k + 3 < c.size(); k += 3) {
    const double x[4] = {double(c[k].x), double(c[k + 1].x), double(c[k + 2].x),
                         double(c[k + 3].x)};
    const double y[4] = {double(c[k].y), double(c[k + 1].y), double(c[k + 2].y),
                         double(c[k + 3].y)};
    double length = 0;
    for (int i = 0; i < 3; ++i) length += std::hypot(x[i + 1] - x[i], y[i + 1] - y[i]);
    // About one segment per two pixels of control polygon, within sane bounds.
    const int steps = static_cast<int>(std::clamp(std::ceil(length / 2), 1.0, 1024.0));
    for (int j = 1; j <= steps; ++j) {
      const double t = double(j) / steps, s = 1 - t;
      const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
      const POINT p{round_half_away(b0 * x[0] + b1 * x[1] + b2 * x[2] + b3 * x[3]),
                    round_half_away(b0 * y[0] + b1 * y[1] + b2 * y[2] + b3 * y[3])};
      // Steps that round to the point just added are dropped, so no two consecutive points are
      // equal.
      if (p.x != out.back().x || p.y != out.back().y) out.push_back(p);
    }
  }
  return out;
}

bool IntersectRect(const RECT& a, const RECT& b, RECT* out) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // On no overlap, out is left as it was.
  if (r.left >= r.right || r.top >= r.bottom) return false;
  *out = r;
  return true;
}

}  // namespace platform::detail

#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::detail {
namespace {

using Wide = __int128;

std::int64_t FloorDiv(Wide n, Wide d) {  // d > 0
  Wide q = n / d;
  if ((n % d != 0) && (n < 0)) --q;
  return static_cast<std::int64_t>(q);
}

std::int64_t CeilDiv(Wide n, Wide d) {
  return -FloorDiv(-n, d);
}  // d > 0

// Offset along the minor axis of pixel i: round(i * dm / n), halves up.
struct MinorWalk {
  std::int64_t n, dm, q, r;  // value = q, remainder r in [0, 2n)
  MinorWalk(std::int64_t n_, std::int64_t dm_, std::int64_t i) : n(n_), dm(dm_) {
    const Wide num = Wide{2} * i * dm + n;
    q = FloorDiv(num, Wide{2} * n);
    r = static_cast<std::int64_t>(num - Wide{q} * 2 * n);
  }
  void Step() {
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

}  // namespace

std::int64_t LinePixelCount(POINT a, POINT b) {
  const std::int64_t dx = std::llabs(std::int64_t{b.x} - a.x);
  const std::int64_t dy = std::llabs(std::int64_t{b.y} - a.y);
  return std::max(dx, dy);
}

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
  std::int64_t last = step > 0 ? major_hi - major0 : major0 - major_lo + 1;  // exclusive
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, n);
  if (first >= last) return;
  // The minor coordinate is monotonic in i: narrow to where it is inside too.
  auto minor_at = [&](std::int64_t i) { return minor0 + MinorWalk::At(n, dm, i); };
  if (dm >= 0) {
    first = FirstTrue(first, last, [&](std::int64_t i) { return minor_at(i) >= minor_lo; });
    last = FirstTrue(first, last, [&](std::int64_t i) { return minor_at(i) >= minor_hi; });
  } else {
    first = FirstTrue(first, last, [&](std::int64_t i) { return minor_at(i) < minor_hi; });
    last = FirstTrue(first, last, [&](std::int64_t i) { return minor_at(i) < minor_lo; });
  }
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

void PolygonSpans(std::span<const std::vector<POINT>> figures, const RECT& clip,
                  FunctionRef<void(int, int, int)> span, bool winding) {
  struct Edge {
    std::int64_t x1, y1, x2, y2;
    int direction;  // +1 downwards on the surface, -1 upwards
  };                // y1 < y2
  std::vector<Edge> edges;
  std::int64_t ymin = INT64_MAX, ymax = INT64_MIN;
  for (const auto& figure : figures) {
    const std::size_t n = figure.size();
    if (n < 2) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const POINT p = figure[i], q = figure[(i + 1) % n];
      if (p.y == q.y) continue;
      if (p.y < q.y)
        edges.push_back({p.x, p.y, q.x, q.y, 1});
      else
        edges.push_back({q.x, q.y, p.x, p.y, -1});
      ymin = std::min<std::int64_t>(ymin, std::min(p.y, q.y));
      ymax = std::max<std::int64_t>(ymax, std::max(p.y, q.y));
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y1 < r.y1; });
  const std::int64_t top = std::max<std::int64_t>(ymin, clip.top);
  const std::int64_t bottom = std::min<std::int64_t>(ymax, clip.bottom);  // rows < ymax
  std::vector<const Edge*> active;
  std::size_t next = 0;
  std::vector<std::pair<std::int64_t, int>> starts;  // crossing, direction
  auto emit = [&](std::int64_t y, std::int64_t a, std::int64_t b) {
    const std::int64_t x0 = std::max<std::int64_t>(a, clip.left);
    const std::int64_t x1 = std::min<std::int64_t>(b, clip.right);
    if (x0 < x1) span(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
  };
  for (std::int64_t y = top; y < bottom; ++y) {
    // Edges that reach this row join; edges that ended before it leave.
    for (; next < edges.size() && edges[next].y1 <= y; ++next) active.push_back(&edges[next]);
    std::erase_if(active, [&](const Edge* e) { return e->y2 <= y; });
    starts.clear();
    for (const Edge* e : active) {
      // First pixel whose centre is at or right of the crossing at y + 0.5.
      const Wide dyy = e->y2 - e->y1;
      const Wide num = (Wide{2} * (y - e->y1) + 1) * (e->x2 - e->x1) - dyy;
      starts.emplace_back(e->x1 + CeilDiv(num, 2 * dyy), e->direction);
    }
    std::sort(starts.begin(), starts.end());
    if (!winding) {
      for (std::size_t k = 0; k + 1 < starts.size(); k += 2)
        emit(y, starts[k].first, starts[k + 1].first);
      continue;
    }
    int count = 0;
    std::int64_t from = 0;
    for (const auto& [x, direction] : starts) {
      const int before = count;
      count += direction;
      if (before == 0 && count != 0) from = x;
      if (before != 0 && count == 0) emit(y, from, x);
    }
  }
}

EllipseGeometry EllipseOf(const RECT& box) {
  const double l = box.left, t = box.top, r = box.right, b = box.bottom;
  // Pixel x covers [x, x + 1): centres are integers after shifting by a half.
  return {(l + r - 1) / 2, (t + b - 1) / 2, (r - l) / 2, (b - t) / 2};
}

void EllipseSpans(const RECT& box, const RECT& clip, FunctionRef<void(int, int, int)> outline,
                  FunctionRef<void(int, int, int)> interior) {
  const EllipseGeometry g = EllipseOf(box);
  const double cx = g.cx, cy = g.cy, ha = g.ha, hb = g.hb;
  const double eps = 1e-9 * std::max(1.0, std::max(ha, hb));
  // Inclusive x range of the inside pixels of row y; empty when lo > hi.
  auto row = [&](std::int64_t y, std::int64_t& lo, std::int64_t& hi) {
    lo = 1, hi = 0;
    if (y < box.top || y >= box.bottom) return;
    double half = ha;
    if (hb > 0) {
      const double t = (static_cast<double>(y) - cy) / hb;
      half = ha * std::sqrt(std::max(0.0, 1.0 - t * t));
    }
    lo = static_cast<std::int64_t>(std::ceil(cx - half - eps));
    hi = static_cast<std::int64_t>(std::floor(cx + half + eps));
  };
  const std::int64_t y0 = std::max<std::int64_t>(box.top, clip.top);
  const std::int64_t y1 = std::min<std::int64_t>(box.bottom, clip.bottom);
  auto emit = [&](FunctionRef<void(int, int, int)> fn, std::int64_t y, std::int64_t a,
                  std::int64_t b) {
    a = std::max<std::int64_t>(a, clip.left);
    b = std::min<std::int64_t>(b, clip.right);
    if (a < b) fn(static_cast<int>(y), static_cast<int>(a), static_cast<int>(b));
  };
  for (std::int64_t y = y0; y < y1; ++y) {
    std::int64_t lo, hi, ulo, uhi, dlo, dhi;
    row(y, lo, hi);
    if (lo > hi) continue;
    row(y - 1, ulo, uhi);
    row(y + 1, dlo, dhi);
    // Pixels whose four neighbours are all inside.
    std::int64_t in_lo = lo + 1, in_hi = hi - 1;
    if (ulo > uhi || dlo > dhi) {
      in_lo = 1, in_hi = 0;
    } else {
      in_lo = std::max({in_lo, ulo, dlo});
      in_hi = std::min({in_hi, uhi, dhi});
    }
    if (in_lo > in_hi) {
      emit(outline, y, lo, hi + 1);
      continue;
    }
    emit(outline, y, lo, in_lo);
    emit(interior, y, in_lo, in_hi + 1);
    emit(outline, y, in_hi + 1, hi + 1);
  }
}

std::vector<POINT> FlattenBeziers(std::span<const POINT> c) {
  std::vector<POINT> out;
  if (c.empty()) return out;
  out.push_back(c[0]);
  auto round_half_away = [](double v) {
    return static_cast<LONG>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
  };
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
      if (p.x != out.back().x || p.y != out.back().y) out.push_back(p);
    }
  }
  return out;
}

bool IntersectRect(const RECT& a, const RECT& b, RECT* out) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return false;
  *out = r;
  return true;
}

}  // namespace platform::detail

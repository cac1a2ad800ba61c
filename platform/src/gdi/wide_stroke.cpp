// The area a wide pen covers: along each capsule of its path (a disc at
// either end and the band between them) a row holds one run of pixels, and
// the runs of all capsules are joined per row. The work is the rows the
// capsules cross within the clip, whatever the pen's width, and nothing is
// kept beyond one row.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "raster.h"
#include "row_cover.h"

namespace platform::detail {
namespace {

std::int64_t SquareRootDown(std::int64_t v) {  // v >= 0
  auto r = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
  while (r > 0 && r * r > v) --r;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

std::int64_t FloorHalf(std::int64_t v) {
  return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

std::int64_t CeilHalf(std::int64_t v) {
  return -FloorHalf(-v);
}

// The pen's shape around one path pixel: for each row dy in [lo, hi], the
// columns dx whose centre lies within w / 2 of the pixel's point, in half
// pixels: (2 dx - c)^2 + (2 dy - c)^2 <= w^2.
struct PenShape {
  int w, c, lo, hi;
  std::vector<std::pair<std::int64_t, std::int64_t>> rows;

  explicit PenShape(int width)
      : w(width), c(width % 2 == 0 ? 1 : 0), lo(-((width - 1) / 2)), hi(width / 2) {
    for (int dy = lo; dy <= hi; ++dy) {
      const std::int64_t v = 2 * dy - c;
      const std::int64_t m = SquareRootDown(std::int64_t{w} * w - v * v);
      rows.emplace_back(CeilHalf(c - m), FloorHalf(c + m));
    }
  }
};

struct Item {
  std::int64_t top, bottom;  // rows [top, bottom) within the clip
  POINT p, q;
  double ex, ey, length;    // unit direction and length of q - p in half pixels
  double over_ex, over_ey;  // their inverses, 0 for 0
};

// The run [xl, xr] of row y that one capsule covers; empty when xl > xr.
void CapsuleRun(const Item& it, const PenShape& pen, const RECT& clip, std::int64_t y,
                std::int64_t& xl, std::int64_t& xr) {
  xl = std::numeric_limits<std::int64_t>::max();
  xr = std::numeric_limits<std::int64_t>::min();
  auto dot = [&](POINT o) {
    const std::int64_t dy = y - o.y;
    if (dy < pen.lo || dy > pen.hi) return;
    const auto& row = pen.rows[static_cast<std::size_t>(dy - pen.lo)];
    xl = std::min(xl, o.x + row.first);
    xr = std::max(xr, o.x + row.second);
  };
  dot(it.p);
  if (it.length == 0) return;
  dot(it.q);
  // The band: with t = 2 (x - p.x) - c and the row's height above p in
  // half pixels, the point's distance along the capsule lies in
  // [0, length] and across it in [-w, w].
  const double height = 2.0 * static_cast<double>(y - it.p.y) - pen.c;
  const double eps = 1e-9 * (it.length + pen.w);
  double t0 = -std::numeric_limits<double>::infinity();
  double t1 = std::numeric_limits<double>::infinity();
  auto within = [&](double slope, double over_slope, double offset, double lo, double hi) {
    // lo <= t * slope + offset <= hi
    if (slope == 0) return offset >= lo - eps && offset <= hi + eps;
    double a = (lo - offset) * over_slope, b = (hi - offset) * over_slope;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a - eps);
    t1 = std::min(t1, b + eps);
    return true;
  };
  if (!within(it.ex, it.over_ex, height * it.ey, 0, it.length)) return;
  if (!within(it.ey, it.over_ey, -height * it.ex, -pen.w, pen.w)) return;
  if (t0 > t1) return;
  // Far beyond the clip both ways is as good as any farther.
  const double reach_lo = static_cast<double>(std::int64_t{clip.left} - it.p.x - 2);
  const double reach_hi = static_cast<double>(std::int64_t{clip.right} - it.p.x + 2);
  const double a = std::clamp(std::ceil((t0 + pen.c) / 2), reach_lo, reach_hi);
  const double b = std::clamp(std::floor((t1 + pen.c) / 2), reach_lo, reach_hi);
  if (a > b) return;
  xl = std::min(xl, it.p.x + static_cast<std::int64_t>(a));
  xr = std::max(xr, it.p.x + static_cast<std::int64_t>(b));
}

}  // namespace

void WideStrokeSpans(std::span<const Capsule> capsules, int width, const RECT& clip,
                     FunctionRef<void(int, int, int)> span) {
  if (width < 2 || clip.left >= clip.right || clip.top >= clip.bottom) return;
  const PenShape pen(width);
  std::vector<Item> items;
  for (const Capsule& k : capsules) {
    const std::int64_t top =
        std::max<std::int64_t>(std::int64_t{std::min(k.p.y, k.q.y)} + pen.lo, clip.top);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t{std::max(k.p.y, k.q.y)} + pen.hi + 1, clip.bottom);
    if (top >= bottom) continue;
    if (std::int64_t{std::max(k.p.x, k.q.x)} + pen.hi < clip.left ||
        std::int64_t{std::min(k.p.x, k.q.x)} + pen.lo >= clip.right)
      continue;
    const double vx = 2.0 * (double(k.q.x) - k.p.x), vy = 2.0 * (double(k.q.y) - k.p.y);
    const double length = std::hypot(vx, vy);
    const double ex = length > 0 ? vx / length : 0, ey = length > 0 ? vy / length : 0;
    items.push_back(
        {top, bottom, k.p, k.q, ex, ey, length, ex != 0 ? 1 / ex : 0, ey != 0 ? 1 / ey : 0});
  }
  std::sort(items.begin(), items.end(), [](const Item& l, const Item& r) { return l.top < r.top; });
  RowCover cover(clip);
  std::vector<Item> active;  // the capsules of the row, side by side in memory
  std::size_t next = 0;
  auto inside = [](int count) { return count > 0; };
  if (items.empty()) return;
  for (std::int64_t y = items.front().top; y < clip.bottom; ++y) {
    for (; next < items.size() && items[next].top <= y; ++next) active.push_back(items[next]);
    if (active.empty()) {
      if (next == items.size()) break;
      continue;
    }
    // A run of the row known to be covered: capsules within it add nothing,
    // and once it spans the clip the rest of the row's capsules are skipped.
    std::int64_t covered_lo = 1, covered_hi = 0;
    for (std::size_t k = 0; k < active.size();) {
      const Item& it = active[k];
      if (it.bottom <= y) {
        active[k] = active.back();
        active.pop_back();
        continue;
      }
      ++k;
      std::int64_t xl = 0, xr = 0;
      CapsuleRun(it, pen, clip, y, xl, xr);
      if (xl > xr || (xl >= covered_lo && xr <= covered_hi)) continue;
      cover.Add(xl, 1);
      cover.Add(xr + 1, -1);
      if (covered_lo > covered_hi) {
        covered_lo = xl, covered_hi = xr;
      } else if (xl <= covered_hi + 1 && xr + 1 >= covered_lo) {
        covered_lo = std::min(covered_lo, xl);
        covered_hi = std::max(covered_hi, xr);
      }
      if (covered_lo <= clip.left && covered_hi >= clip.right - 1) break;
    }
    cover.Emit(y, inside, span);
  }
}

}  // namespace platform::detail

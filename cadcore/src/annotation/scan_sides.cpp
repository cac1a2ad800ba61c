// The side table of one outline for the scan-line fills.
#include <algorithm>
#include <cmath>
#include <limits>

#include "annotation/scan_fill_detail.h"
#include "cadcore/annotation/scan_fill.h"
#include "cadcore/entities/hatch_type.h"

namespace scan_fill_detail {

std::int64_t truncate_fixed(double v) {
  // Only a side far beyond the outline limits comes near the ends of the
  // range; held there, it never meets a scan line anyway.
  constexpr double kEnd = 9.2e18;
  if (!(v > -kEnd)) return v != v ? 0 : static_cast<std::int64_t>(-kEnd);
  if (v > kEnd) return static_cast<std::int64_t>(kEnd);
  return static_cast<std::int64_t>(v);
}

}  // namespace scan_fill_detail

namespace {

using scan_fill_detail::truncate_fixed;

// The y where the outline goes on after vertex `at`: that of the next vertex,
// or past a horizontal run, of the first later vertex off its level.
std::int64_t next_level(MyPoint_X const* p, int n, int at) {
  std::int64_t const level = p[at % n].y;
  for (int j = 1; j <= n; ++j) {
    std::int64_t const y = p[(at + j) % n].y;
    if (y != level) return y;
  }
  return level;
}

}  // namespace

namespace scan_fill_detail {

int count_sides(MyPoint_X const* p, int n) {
  int count = 0;
  for (int i = 0; p != nullptr && i < n; ++i) count += p[i].y != p[(i + 1) % n].y ? 1 : 0;
  return count;
}

void fill_sides(MyPoint_X const* p, int n, SIDE* out) {
  int at = 0;
  for (int i = 0; p != nullptr && i < n; ++i) {
    MyPoint_X const& a = p[i];
    MyPoint_X const& b = p[(i + 1) % n];
    if (a.y == b.y) continue;
    // Single precision, as the fill has always worked; the products are
    // exact, their difference too.
    float const dy = static_cast<float>(b.y - a.y);
    SIDE& s = out[at++];
    s.start_x = a.x;
    s.start_y = a.y;
    s.k = static_cast<float>(b.x - a.x) / dy;
    __int128 const cross = static_cast<__int128>(a.x) * b.y - static_cast<__int128>(b.x) * a.y;
    s.c = static_cast<float>(cross) / dy;
    // A vertex the outline runs on through belongs to the side that starts
    // there; a top or a bottom belongs to both of its sides.
    std::int64_t const next = next_level(p, n, i + 1);
    if (b.y > a.y && next > b.y) {
      s.end_x = truncate_fixed(static_cast<double>(b.x) - s.k);
      s.end_y = b.y - 1;
    } else if (b.y < a.y && next < b.y) {
      s.end_x = truncate_fixed(static_cast<double>(b.x) + s.k);
      s.end_y = b.y + 1;
    } else {
      s.end_x = b.x;
      s.end_y = b.y;
    }
  }
}

}  // namespace scan_fill_detail

long Dw_Hatch_Type::GetSides(MyPoint_X* p, int n, SIDE*& sides, int& count) {
  // Horizontal sides never count: the array holds exactly the others.
  count = scan_fill_detail::count_sides(p, n);
  sides = new SIDE[static_cast<std::size_t>(count)];
  scan_fill_detail::fill_sides(p, n, sides);
  return 1;
}

void Dw_Hatch_Type::GetRect(std::int64_t& left, std::int64_t& top, std::int64_t& right,
                            std::int64_t& bottom, MyPoint_X* p, int n) {
  if (p == nullptr || n <= 0) return;
  std::int64_t min_x = p[0].x, max_x = p[0].x, min_y = p[0].y, max_y = p[0].y;
  for (int i = 1; i < n; ++i) {
    min_x = std::min(min_x, p[i].x);
    max_x = std::max(max_x, p[i].x);
    min_y = std::min(min_y, p[i].y);
    max_y = std::max(max_y, p[i].y);
  }
  left = min_x - 1;
  right = max_x + 1;
  top = max_y;
  bottom = min_y;
}

// 16.16 fixed point and the flattening of one run of a glyph outline.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "cadcore/text/ttf_outline.h"
#include "fixed_point.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/splines/spline_ctrl.h"

namespace {

Gk_Pt glyph_point(double ox, double oy, POINTFX const& p) {
  // Offsets by the origin and negates y: the point (1.5, 2) taken from origin (10, 10) lands at
  // (11.5, 8).
  return Gk_Pt(ox + mapFXY(p.x), oy - mapFXY(p.y), 0.0);
}

}  // namespace

FIXED FloatToFixed(double value) {
  // Example: 1.0 becomes 65536 bits and 40000.0 stops at INT32_MAX. A NaN fails both tests and
  // falls to INT32_MIN.
  double const scaled = value * 65536.0;
  // Values past what 16.16 holds stop at its ends.
  if (!(scaled > INT32_MIN)) return fixed_from_bits(scaled > 0 ? INT32_MAX : INT32_MIN);
  if (!(scaled < INT32_MAX)) return fixed_from_bits(INT32_MAX);
  return fixed_from_bits(static_cast<std::int32_t>(scaled));
}

double mapFXY(FIXED f) {
  return fixed_bits(f) / 65536.0;
}

LONG fixed_to_int(FIXED f) {
  std::int32_t const v = fixed_bits(f);
  // Rounds to the nearest integer, with bit 15 as the half; halves go upward. 1.5 (98304 bits)
  // gives 1 + 1 = 2, and -1.5 gives -2 + 1 = -1.
  return (v >> 16) + ((v >> 15) & 1);
}

void GetTTPrimLine(int, Gk_Pt, double ox, double oy, POINTFX const* pts, int count,
                   Gk_Pt_List* out) {
  if (pts == nullptr || out == nullptr) return;
  // first and the previous end are not used: each point is mapped and appended in order.
  for (int i = 0; i < count; ++i) out->add_tail(glyph_point(ox, oy, pts[i]));
}

void GetTTPrimQSPLine(int first, Gk_Pt previous_end, double ox, double oy, POINTFX const* pts,
                      int count, Gk_Pt_List* out, Gk_Pt contour_start) {
  if (pts == nullptr || out == nullptr || count <= 0) return;
  int const n = count + 1;
  // 1-based control points Q1..Qn.
  std::vector<Gk_Pt> q(static_cast<std::size_t>(n) + 1);
  // Q1 is the previous run's end when first is nonzero, and the contour start otherwise.
  q[1] = first != 0 ? previous_end : contour_start;
  for (int i = 0; i < count; ++i) q[static_cast<std::size_t>(i) + 2] = glyph_point(ox, oy, pts[i]);
  double length = 0.0;
  for (int i = 1; i < n; ++i) length += (q[i + 1] - q[i]).len();
  constexpr long kMostSamples = 200;
  long const m = length < kMostSamples ? static_cast<long>(5.0 * length) : 5 * kMostSamples;
  // Example: count 2 gives n 3. A polygon length of 30 gives m 150 samples. A length of 300 gives
  // m 1000, capped to 200. A length of 0.5 gives m 2, raised to the floor of 2n, which is 6.
  long const wanted = m < 2L * n ? 2L * n : std::min(m, kMostSamples);
  int const samples = static_cast<int>(wanted);
  std::vector<Gk_Pt> s(static_cast<std::size_t>(samples) + 1);
  CSpline_Ctrl spline;
  // A quadratic needs three control points; a run of one point is straight.
  spline.bspline2D(n, std::min(3, n), samples, q.data(), s.data());
  // Samples are read from index 2 on, so index 1 is never appended.
  for (int i = 2; i <= samples; ++i) out->add_tail(s[i]);
}

#include "annotation/pattern_family.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "cadcore/text/line_type.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/lists/rect.h"

namespace hatch_detail {
namespace {

constexpr double kMostDashesPerLine = 1e6;

// The order the family's lines are laid in, as multiples of the step.
std::vector<double> line_order(double angle, double across, double k_lo, double k_hi) {
  std::vector<double> ks;
  if (angle > 0.0 && angle < 90.0) {
    // The anchor's corner lies inside the range: one way, then the other.
    for (double k = std::max(0.0, k_lo); k <= k_hi; ++k) ks.push_back(k);
    for (double k = std::min(-1.0, k_hi); k >= k_lo; --k) ks.push_back(k);
    return ks;
  }
  // From the left-bottom corner across the box: upwards at 0 degrees, else
  // away from that corner, which lies highest across the lines.
  bool const rising = angle == 0.0;
  if (rising == (across > 0.0)) {
    for (double k = k_lo; k <= k_hi; ++k) ks.push_back(k);
  } else {
    for (double k = k_hi; k >= k_lo; --k) ks.push_back(k);
  }
  return ks;
}

}  // namespace

void lay_family(Pattern_Family const& f, Dw_Line_Type const& type, Gk_Rect const& box,
                Gk_Void_List& work) {
  double const a = f.angle;
  if (!(a >= 0.0 && a < 180.0)) return;
  double const radians = a * std::numbers::pi / 180.0;
  double const ux = a == 90.0 ? 0.0 : std::cos(radians);
  double const uy = a == 0.0 ? 0.0 : std::sin(radians);
  Gk_Vec const u(ux, uy, 0.0), n(-uy, ux, 0.0);
  double const s = f.scale;
  double const pattern = type.pattern_length() * s;
  if (!(pattern > 0.0) || !std::isfinite(pattern)) return;
  Gk_Pt const corner = box.lb();
  Gk_Pt const o = corner + Gk_Vec(f.origin.x() * s, f.origin.y() * s, 0.0);
  // The step turned with the family: dx along the lines, dy across them.
  Gk_Vec const e(s * (f.step.x() * ux - f.step.y() * uy), s * (f.step.x() * uy + f.step.y() * ux),
                 0.0);
  double const across = e % n;
  if (!(std::fabs(across) > 0.0) || !std::isfinite(across)) return;

  Gk_Pt const corners[4] = {box.lb(), Gk_Pt(box.rb().x(), box.rb().y(), 0.0), box.rt(),
                            Gk_Pt(box.lt().x(), box.lt().y(), 0.0)};
  double w_min = corners[0] % n, w_max = w_min, t_min = corners[0] % u, t_max = t_min;
  for (Gk_Pt const& c : corners) {
    w_min = std::min(w_min, c % n);
    w_max = std::max(w_max, c % n);
    t_min = std::min(t_min, c % u);
    t_max = std::max(t_max, c % u);
  }
  // Every line of the family that meets the box, those along its sides too.
  double const w0 = o % n;
  // Lines along the box's sides count despite rounding. The box sets the
  // tolerance; a far origin only adds the few units in the last place its
  // own offset is known to, since a tolerance relative to it would take in
  // thousands of lines that miss the box.
  double const origin_error = 8.0 * std::numeric_limits<double>::epsilon() * std::fabs(w0);
  // An origin so far away that its offset is not known to within one step
  // cannot place the lines, and its line numbers would be past counting in
  // whole steps: such a family lays nothing.
  if (!(origin_error < std::fabs(across))) return;
  double const slack = 1e-9 * (1.0 + std::fabs(w_min) + std::fabs(w_max)) + origin_error;
  double lo = (w_min - slack - w0) / across, hi = (w_max + slack - w0) / across;
  if (across < 0.0) std::swap(lo, hi);
  double const k_lo = std::ceil(lo), k_hi = std::floor(hi);
  if (!(k_hi >= k_lo) || !(k_hi - k_lo < kMostFamilyLines)) return;

  double const beyond = (a == 0.0 ? 4.0 : 3.0) * pattern;
  for (double k : line_order(a, across, k_lo, k_hi)) {
    Gk_Pt const anchor = o + e * k;
    double const ta = anchor % u;
    // From the anchor by whole pattern lengths, so that the dashes keep
    // their phase, to between one and two pattern lengths before the box:
    // back when the anchor lies beyond that, forward when it lies far
    // before the box, so that a far origin costs no more than a near one.
    double const back = std::ceil((ta - t_min) / pattern) + 1.0;
    // A box of billions of pattern lengths is left out rather than laid.
    if ((t_max + beyond - ta) / pattern + back > kMostDashesPerLine) continue;
    Gk_Pt const points[2] = {anchor + u * (-back * pattern), anchor + u * (t_max + beyond - ta)};
    auto* laid = new Gk_Pt_Sets;
    type.render_line_type(points, 2, type.scale(), *laid);
    work.add(laid);
  }
}

}  // namespace hatch_detail

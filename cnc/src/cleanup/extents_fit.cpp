#include "cnc/cleanup/extents_fit.h"

#include <algorithm>
#include <cmath>

namespace cleanup {

namespace {

// A coordinate's share of itself that rounding may leave in an extent the
// curve does not have (a flat outline's samples differ in their last bits).
constexpr double kRoundingShare = 1e-12;

// How one direction of an outline's extents [a, b] goes onto the source's
// [c, d] (either way round): stretched from its own low end onto the
// source's, or, with no extent worth the name, moved centre onto centre.
struct AxisFit {
  bool stretched = false;
  double from = 0.0;   // its own low end
  double onto = 0.0;   // the source's low end
  double scale = 1.0;  // when stretched
  double shift = 0.0;  // when not
  double operator()(double v) const { return stretched ? onto + (v - from) * scale : v + shift; }
};

AxisFit axis_fit(double a, double b, double c, double d, double drop) {
  const double lo = std::min(a, b);
  const double hi = std::max(a, b);
  const double to_lo = std::min(c, d);
  const double to_hi = std::max(c, d);
  const double magnitude =
      std::max({std::fabs(lo), std::fabs(hi), std::fabs(to_lo), std::fabs(to_hi)});
  AxisFit fit;
  fit.from = lo;
  fit.onto = to_lo;
  const double extent = hi - lo;
  if (extent > std::max({drop, resabs, kRoundingShare * magnitude})) {
    fit.stretched = true;
    fit.scale = (to_hi - to_lo) / extent;
  } else {
    fit.shift = (to_lo + to_hi) / 2 - (lo + hi) / 2;
  }
  return fit;
}

}  // namespace

void fit_to_extents(std::vector<Gk_Pt>& pts, const Gk_Rect& to, double drop) {
  if (pts.empty()) return;
  const Gk_Rect from(pts.data(), static_cast<int>(pts.size()));
  const AxisFit x = axis_fit(from.lt().x(), from.rb().x(), to.lt().x(), to.rb().x(), drop);
  const AxisFit y = axis_fit(from.lt().y(), from.rb().y(), to.lt().y(), to.rb().y(), drop);
  for (Gk_Pt& p : pts) {
    p.x() = x(p.x());
    p.y() = y(p.y());
  }
}

}  // namespace cleanup

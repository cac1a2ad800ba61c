// Circles and ellipses through given points.
#include <cmath>

#include "geomkit/planar/planar_algorithms.h"
#include "planar_math.h"

using namespace gk_planar;

bool api_dw_get_3ptcircle(const Gk_Pt& p1, const Gk_Pt& p2, const Gk_Pt& p3, Gk_Pt& center,
                          double& radius) {
  // The centre is where the perpendicular bisectors of p1–p2 and p1–p3 meet.
  const Gk_Pt m1 = p1 + (p2 - p1) / 2.0;
  const Gk_Pt m2 = p1 + (p3 - p1) / 2.0;
  const Gk_Uvec d1 = normalise((p2 - p1) * z_axis());
  const Gk_Uvec d2 = normalise((p3 - p1) * z_axis());
  Gk_Pt found = center;
  if (!api_dw_lines_intersection(m1, d1, m2, d2, found)) {
    return false;  // collinear or coincident points
  }
  center = found;
  radius = xy_dist(p3, center);
  return true;
}

bool get_ellipse_by_3pt(const Gk_Pt& c, const Gk_Pt& a, const Gk_Pt& p, Gk_Pt& center,
                        double& major, double& ratio, double& angle) {
  static const Gk_Uvec x_axis(1.0, 0.0, 0.0);
  center = c;
  major = xy_dist(a, c);
  angle = angle_between(x_axis, a - c, z_axis());
  const Gk_Uvec u = normalise(a - c);
  const Gk_Uvec v(-u.y(), u.x(), 0.0);  // u turned by +π/2
  const double d1 = xy_dist(proj_pt_to_line(p, c, u), c);
  const double d2 = xy_dist(proj_pt_to_line(p, c, v), c);
  if (major <= 1e-6) {
    return false;
  }
  const double k = 1.0 - (d1 * d1) / (major * major);
  // k ≤ 0: p lies at or beyond the end of the major axis, where no
  // ellipse with this axis passes through it.
  if (k <= 0.0) {
    return false;
  }
  ratio = std::sqrt(d2 * d2 / k) / major;
  return true;
}

// Directed angles, projection onto a line and the turning sense of polygons.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomkit/planar/planar_algorithms.h"
#include "planar_math.h"

using namespace gk_planar;

namespace {

// Direction angle in [0, 2π]; the axis directions are exact.
double direction_angle(const Gk_Vec& u) {
  if (u.x() == 0.0 && u.y() > 0.0) {
    return HALF_PI;
  }
  if (u.x() == 0.0 && u.y() < 0.0) {
    return THREE_HALF_PI;
  }
  if (u.y() == 0.0 && u.x() > 0.0) {
    return 0.0;
  }
  if (u.y() == 0.0 && u.x() < 0.0) {
    return std::numbers::pi;
  }
  const double a = std::atan2(u.y(), u.x());
  return a < 0.0 ? a + TWO_PI : a;
}

}  // namespace

double angle_between(const Gk_Uvec& a, const Gk_Uvec& b, const Gk_Uvec& normal) {
  const double alpha = direction_angle(a);
  const double beta = direction_angle(b);
  const double ccw = alpha <= beta ? beta - alpha : beta - alpha + TWO_PI;
  return normal.z() >= 0.0 ? ccw : TWO_PI - ccw;
}

double angle_between(const Gk_Vec& a, const Gk_Vec& b, const Gk_Uvec& normal) {
  return angle_between(normalise(a), normalise(b), normal);
}

Gk_Pt proj_pt_to_line(const Gk_Pt& p, const Gk_Pt& q, const Gk_Uvec& dir) {
  const Gk_Uvec d = without_tiny(dir);
  if (d.x() == 0.0) {
    return {q.x(), p.y(), 0.0};
  }
  if (d.y() == 0.0) {
    return {p.x(), q.y(), 0.0};
  }
  const double k = d.y() / d.x();
  const double c = q.y() - k * q.x();
  const double x = (p.y() + p.x() / k - c) / (k + 1.0 / k);
  return {x, c + k * x, 0.0};
}

bool api_dw_get_pts_dir(const Gk_Pt* pts, int n) {
  if (pts == nullptr || n < 3) {
    return false;
  }
  double ccw_weight = 0.0;
  double cw_weight = 0.0;
  for (int i = 0; i < n; ++i) {
    const Gk_Pt& prev = pts[(i + n - 1) % n];
    const Gk_Pt& cur = pts[i];
    const Gk_Pt& next = pts[(i + 1) % n];
    const double turn = angle_between(prev - cur, cur - next, z_axis());
    const double weight = xy_dist(next, cur) + xy_dist(prev, cur);
    (turn > std::numbers::pi ? cw_weight : ccw_weight) += weight;
  }
  return ccw_weight >= cw_weight;
}

bool api_dw_get_pts_dir_new(const Gk_Pt* pts, int n, Gk_Pt) {
  if (pts == nullptr || n <= 2) {
    return false;
  }
  // Leftmost of pts[0 .. n−2]; the last of equal minima wins.
  int corner = 0;
  for (int i = 1; i <= n - 2; ++i) {
    if (pts[i].x() <= pts[corner].x()) {
      corner = i;
    }
  }
  // The neighbours are the nearest points that differ from the corner, so
  // that the closing repeat of a closed polyline (or a doubled point) does
  // not stand in for an edge.
  const Gk_Pt& cur = pts[corner];
  int prev = corner;
  do {
    prev = prev == 0 ? n - 1 : prev - 1;
  } while (prev != corner && same_point(pts[prev], cur, resabs));
  int next = corner;
  do {
    next = next == n - 1 ? 0 : next + 1;
  } while (next != corner && same_point(pts[next], cur, resabs));
  return angle_between(pts[prev] - cur, cur - pts[next], z_axis()) > std::numbers::pi;
}

bool api_dw_get_pts_dir_new(const Gk_Pt& p1, const Gk_Pt& p2, Gk_Pt c) {
  static const Gk_Uvec x_axis(1.0, 0.0, 0.0);
  // Clockwise angles of the two directions from the x axis.
  const double t1 = angle_between(p1 - c, x_axis, z_axis());
  const double t2 = angle_between(p2 - c, x_axis, z_axis());
  const auto quarter = [](double t) {
    return std::clamp(static_cast<int>(std::floor(t / HALF_PI)), 0, 3);
  };
  const int q1 = quarter(t1);
  const int q2 = quarter(t2);
  if (q1 == q2) {
    return t1 <= t2;
  }
  // Rows: quarter of p1; columns: quarter of p2 (the diagonal is handled above).
  static constexpr bool table[4][4] = {
      {false, true, true, false},
      {false, false, true, false},
      {false, false, false, true},
      {true, true, false, false},
  };
  return table[q1][q2];
}

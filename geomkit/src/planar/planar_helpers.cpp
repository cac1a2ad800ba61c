/*
 * Gives integer rectangle size and centre, the extent of point arrays, hit tests of points against
 * segments and lines, a shear of point arrays, the turning sense of three points, and samples
 * circles, arcs and ellipse arcs into points. The on-line tests share the absolute cross bound of
 * the planar math helpers, and the arc samplers turn a start point about the centre.
 */
#include "geomkit/planar/planar_helpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geomkit/lists/point_list.h"
#include "geomkit/planar/planar_algorithms.h"
#include "planar_math.h"

using namespace gk_planar;

void api_dw_get_rect_size(int& h, int& w, const RECT& rc) {
  h = rc.bottom - rc.top;
  w = rc.right - rc.left;
}

void api_dw_get_rect_center(int& x, int& y, const RECT& rc) {
  // Integer division truncates, so left 0 and right 5 give x = 2.
  x = rc.left + (rc.right - rc.left) / 2;
  y = rc.top + (rc.bottom - rc.top) / 2;
}

// On null or n < 1 it returns false and leaves lt and rb untouched; lt = (xmin, ymax) and rb =
// (xmax, ymin), with z set to 0.
bool api_dw_get_rect_pos(int n, const Gk_Pt* pts, Gk_Pt& lt, Gk_Pt& rb) {
  if (pts == nullptr || n < 1) {
    return false;
  }
  double xmin = pts[0].x(), xmax = pts[0].x(), ymin = pts[0].y(), ymax = pts[0].y();
  for (int i = 1; i < n; ++i) {
    xmin = std::min(xmin, pts[i].x());
    xmax = std::max(xmax, pts[i].x());
    ymin = std::min(ymin, pts[i].y());
    ymax = std::max(ymax, pts[i].y());
  }
  lt = Gk_Pt(xmin, ymax, 0.0);
  rb = Gk_Pt(xmax, ymin, 0.0);
  return true;
}

bool is_on_segment(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b) {
  return on_segment_xy(p, a, b);
}

// Coincident points count as on the line. The cross bound is absolute, so the distance allowed
// shrinks as a–b grows: a = (0,0), b = (10,0), p = (5, 0.000001) gives |cross| = 1e-5, which is
// not below the bound, so false.
bool is_on_line(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b) {
  if (same_point(p, a, resabs) || same_point(p, b, resabs) || same_point(a, b, resabs)) {
    return true;
  }
  const double cross = (b.y() - a.y()) * (p.x() - a.x()) - (p.y() - a.y()) * (b.x() - a.x());
  return std::fabs(cross) < kOnLineCross;
}

// Returns 0 for no hit, 1 near a, 2 near b, 3 near the foot on the line; a is tested before b. The
// foot may lie beyond the ends, but only within the box grown by tol.
int is_pick_segment(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b, double tol, Gk_Pt& out) {
  if (!in_box(p, a, b, tol)) {
    return 0;
  }
  if (xy_dist(p, a) < tol) {
    out = a;
    return 1;
  }
  if (xy_dist(p, b) < tol) {
    out = b;
    return 2;
  }
  const Gk_Pt foot = proj_pt_to_line(p, a, normalise(a - b));
  if (xy_dist(p, foot) < tol) {
    out = foot;
    return 3;
  }
  return 0;
}

bool is_on_pts(const Gk_Pt&, const Gk_Pt*, unsigned long) {
  return false;
}

void cal_tol_unit_vector(Gk_Uvec& u) {
  u = without_tiny(u);
}

bool two_segments_intersection(const Gk_Pt& a1, const Gk_Pt& a2, const Gk_Pt& b1, const Gk_Pt& b2,
                               Gk_Pt& out) {
  // One rule serves both names.
  return two_segments_intersection_new(a1, a2, b1, b2, out);
}

// Shears x by (y − base.y)·tan(angle). An angle of π or more is first brought down by 2π, so 3π/2
// becomes −π/2 and is skipped as vertical.
void oblique_ptarray(Gk_Pt* pts, int n, double angle, const Gk_Pt& base) {
  if (pts == nullptr || n <= 0) {
    return;
  }
  if (angle >= std::numbers::pi) {
    angle -= TWO_PI;
  }
  // A vertical slant (either way up) has no finite shear.
  if (angle == 0.0 || std::fabs(angle - HALF_PI) < resabs || std::fabs(angle + HALF_PI) < resabs) {
    return;
  }
  const double k = std::tan(angle);
  for (int i = 0; i < n; ++i) {
    pts[i].x() += (pts[i].y() - base.y()) * k;
  }
}

// True when the turn at b, as angle_between measures it about +z, is at most π.
bool api_dw_get_pts_dir(const Gk_Pt& a, const Gk_Pt& b, const Gk_Pt& c) {
  return angle_between(a - b, b - c, z_axis()) <= std::numbers::pi;
}

// The first point lies below c. With n − 1 steps of 2π/(n − 1) the last point lands on the first,
// so n = 5 gives quarter turns.
bool circle_to_ptset(const Gk_Pt& c, double r, Gk_Pt* pts, int n) {
  if (pts == nullptr || n <= 0) {
    return false;
  }
  const Gk_Pt start(c.x(), c.y() - r, c.z());
  // A single point needs no step (and must not divide by zero).
  const double step = n > 1 ? TWO_PI / (n - 1) : 0.0;
  for (int i = 0; i < n; ++i) {
    pts[i] = rotate_about(start, c, i * step);
  }
  pts[n - 1] = pts[0];  // the ring closes exactly
  return true;
}

// The first point lies above c, and n + 1 points are added with step 2π/n. n = 0 adds one point,
// and a negative n leaves the list empty.
bool circle_to_ptlist(const Gk_Pt& c, double r, int n, Gk_Pt_List& L) {
  L.kill_all();
  const Gk_Pt start(c.x(), c.y() + r, c.z());
  const double step = n > 0 ? TWO_PI / n : 0.0;
  for (int i = 0; i <= n; ++i) {
    L.add_tail(rotate_about(start, c, i * step));
  }
  return true;
}

// The sweep is |a1 − a0| counter-clockwise from a0, whichever angle is larger.
bool arc_to_ptset(const Gk_Pt& c, double r, double a0, double a1, unsigned long n, Gk_Pt*& pts) {
  if (n == 0) {
    return true;
  }
  if (pts == nullptr) {
    return false;
  }
  const double step = n > 1 ? std::fabs(a1 - a0) / static_cast<double>(n - 1) : 0.0;
  const Gk_Pt start(c.x() + r * std::cos(a0), c.y() + r * std::sin(a0), c.z());
  for (unsigned long i = 0; i < n; ++i) {
    pts[i] = rotate_about(start, c, static_cast<double>(i) * step);
  }
  return true;
}

// The radius argument is ignored: points turn s about c, so their radius is |s − c|,
// counter-clockwise until they reach e's direction.
bool arc_to_ptset(const Gk_Pt& c, double, const Gk_Pt& s, const Gk_Pt& e, unsigned long n,
                  Gk_Pt*& pts) {
  if (n == 0) {
    return true;
  }
  if (pts == nullptr) {
    return false;
  }
  const double sweep = angle_between(normalise(s - c), normalise(e - c), z_axis());
  const double step = n > 1 ? sweep / static_cast<double>(n - 1) : 0.0;
  for (unsigned long i = 0; i < n; ++i) {
    pts[i] = rotate_about(s, c, static_cast<double>(i) * step);
  }
  return true;
}

namespace {

Gk_Pt ellipse_point(const Gk_Pt& c, double a, double b, double rot, double t) {
  const double ct = std::cos(t), st = std::sin(t);
  const double cr = std::cos(rot), sr = std::sin(rot);
  return {c.x() + a * ct * cr - b * st * sr, c.y() + a * ct * sr + b * st * cr, 0.0};
}

}  // namespace

// The caller owns pts, allocated with new[] and n + 1 slots. The step is 2π/(n − 1) whatever the
// sweep, and t0 > t1 moves the start back by 2π. For n = 5, t0 = 0 and t1 = π, the samples are 0
// and π/2, then the end π, so count = 3.
bool ellipse_arc_to_ptset(const Gk_Pt& c, double a, double b, double t0, double t1, double rot,
                          int n, int& count, Gk_Pt*& pts) {
  count = 0;
  pts = nullptr;
  if (n < 0) {
    return false;
  }
  pts = new Gk_Pt[static_cast<size_t>(n) + 1];
  double t = t0 > t1 ? t0 - TWO_PI : t0;
  const double step = n >= 2 ? TWO_PI / (n - 1) : TWO_PI;
  // At most n sampled points, whatever the sweep, so that the end point
  // always fits: the array holds n + 1.
  while (t < t1 && count < n) {
    pts[count++] = ellipse_point(c, a, b, rot, t);
    t += step;
  }
  pts[count++] = ellipse_point(c, a, b, rot, t1);
  return true;
}

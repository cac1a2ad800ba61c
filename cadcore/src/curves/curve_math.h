#pragma once
// Small geometric helpers shared by the curve entities.
#include <algorithm>
#include <cmath>

#include "geomkit/lists/point_set.h"
#include "geomkit/lists/rect.h"
#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"

namespace curve_math {

// Foot of the perpendicular from p on the line through q along dir; q itself
// when dir has no length.
inline Gk_Pt foot_on_line(Gk_Pt const& p, Gk_Pt const& q, Gk_Vec const& dir) {
  Gk_Uvec const d = normalise(dir);
  return q + d * ((p - q) % d);
}

inline double dist(Gk_Pt const& a, Gk_Pt const& b) {
  return (a - b).len();
}

// Whether p lies in the box of a and b grown by `grow` on every side, edges
// included (x and y only).
inline bool in_grown_box(Gk_Pt const& p, Gk_Pt const& a, Gk_Pt const& b, double grow) {
  return p.x() >= std::min(a.x(), b.x()) - grow && p.x() <= std::max(a.x(), b.x()) + grow &&
         p.y() >= std::min(a.y(), b.y()) - grow && p.y() <= std::max(a.y(), b.y()) + grow;
}

// Bounding rectangle of a point set; the zero rectangle for an empty one.
inline Gk_Rect box_of(Gk_Pt const* pts, int n) {
  if (pts == nullptr || n <= 0) return Gk_Rect();
  return Gk_Rect(pts, n);
}
inline Gk_Rect box_of(Gk_Pt_Set const& set) {
  return box_of(set.points(), set.count());
}

// Counter-clockwise angle of v from +x in [0, 2π).
inline double direction_angle(Gk_Vec const& v) {
  double a = std::atan2(v.y(), v.x());
  if (a < 0.0) a += TWO_PI;
  return a >= TWO_PI ? 0.0 : a;
}

}  // namespace curve_math

namespace curve_math {

// trunc(v) clamped to lo..hi; lo also for a value that is not a number.
inline int clamped_count(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

// Counter-clockwise angle of p about c from +x, in [0, 2π).
inline double polar_angle(Gk_Pt const& p, Gk_Pt const& c) {
  return direction_angle(p - c);
}

}  // namespace curve_math

namespace curve_math {

// An angle brought into [0, 2π) by whole turns.
inline double wrap_angle(double a) {
  if (std::fabs(a) > 8.0 * TWO_PI) a = std::fmod(a, TWO_PI);
  while (a < 0.0) a += TWO_PI;
  while (a >= TWO_PI) a -= TWO_PI;
  return a;
}

}  // namespace curve_math

namespace curve_math {

// How much the transform stretches the x axis in the drawing plane: the
// factor a radius follows (the transform's own scaling also counts the z
// axis for a non-uniform scale).
inline double xy_stretch(Gk_Tran const& t) {
  Gk_Vec const ex = Gk_Vec(1.0, 0.0, 0.0) * t;
  return std::hypot(ex.x(), ex.y());
}

}  // namespace curve_math

namespace curve_math {

// Length of a point set taken as an open polyline.
inline double open_length(Gk_Pt_Set const& set) {
  double length = 0.0;
  for (int i = 0; i + 1 < set.count(); ++i) length += dist(set[i], set[i + 1]);
  return length;
}

}  // namespace curve_math

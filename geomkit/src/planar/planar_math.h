// Small inline helpers shared by the planar code of the library (not
// exported).
#pragma once

#include <algorithm>
#include <cmath>

#include "geomkit/values/vectors.h"

namespace gk_planar {

// Components this small count as exactly zero in direction tests.
inline constexpr double kTinyComponent = 1e-11;

// Bound of the absolute cross product in the on-line tests.
inline constexpr double kOnLineCross = 0.00001;

inline const Gk_Uvec& z_axis() {
  static const Gk_Uvec z(0.0, 0.0, 1.0);
  return z;
}

inline double xy_len_sq(const Gk_Vec& v) {
  return v.x() * v.x() + v.y() * v.y();
}
inline double xy_dist_sq(const Gk_Pt& a, const Gk_Pt& b) {
  return xy_len_sq(a - b);
}
inline double xy_dist(const Gk_Pt& a, const Gk_Pt& b) {
  return length_of(a.x() - b.x(), a.y() - b.y(), 0.0);
}

// z component of a × b.
inline double cross_z(const Gk_Vec& a, const Gk_Vec& b) {
  return a.x() * b.y() - a.y() * b.x();
}

// A copy of u whose components below kTinyComponent are exactly zero.
inline Gk_Uvec without_tiny(const Gk_Uvec& u) {
  Gk_Uvec r = u;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(r.component(i)) < kTinyComponent) {
      r.set_component(i, 0.0);
    }
  }
  return r;
}

// The direction v turned by +π/2 about +z (left of v).
inline Gk_Vec left_of(const Gk_Vec& v) {
  return {-v.y(), v.x(), v.z()};
}

// p turned about c by angle counter-clockwise (about +z); z is kept.
inline Gk_Pt rotate_about(const Gk_Pt& p, const Gk_Pt& c, double angle) {
  const double cs = std::cos(angle);
  const double sn = std::sin(angle);
  const double dx = p.x() - c.x();
  const double dy = p.y() - c.y();
  return {c.x() + dx * cs - dy * sn, c.y() + dx * sn + dy * cs, p.z()};
}

// p inside the closed box of a and b grown by margin on every side.
inline bool in_box(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b, double margin) {
  return p.x() >= std::min(a.x(), b.x()) - margin && p.x() <= std::max(a.x(), b.x()) + margin &&
         p.y() >= std::min(a.y(), b.y()) - margin && p.y() <= std::max(a.y(), b.y()) + margin;
}

// p within the closed box of a–b and on its line by the absolute cross bound.
inline bool on_segment_xy(const Gk_Pt& p, const Gk_Pt& a, const Gk_Pt& b) {
  if (!in_box(p, a, b, 0.0)) {
    return false;
  }
  const double cross = (p.x() - a.x()) * (b.y() - a.y()) - (p.y() - a.y()) * (b.x() - a.x());
  return std::fabs(cross) < kOnLineCross;
}

}  // namespace gk_planar

// Small plane helpers shared by the planner's steps.
#pragma once

#include <cmath>

#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/values/vectors.h"
#include "speedplan/path/speedplan_records.h"

namespace speedplan_detail {

inline double Distance(const dpoint2D& a, const dpoint2D& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

inline double Distance(const MyPoint& a, const MyPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

inline dpoint2D At(const MyPoint& p) {
  return {p.x, p.y};
}
inline Gk_Pt ToPt(const dpoint2D& p) {
  return {p.x, p.y, 0.0};
}

// Unit direction of (dx, dy); zero below the normalising tolerance.
inline dpoint2D Unit(double dx, double dy) {
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len < resnor) return {0.0, 0.0};
  return {dx / len, dy / len};
}

// Corner angle at p in degrees: 180 straight on, 0 turning back.
inline double CornerAngle(double inx, double iny, double outx, double outy) {
  const double theta =
      angle_between(Gk_Vec(inx, iny, 0.0), Gk_Vec(outx, outy, 0.0), Gk_Uvec(0.0, 0.0, 1.0)) *
      180.0 / M_PI;
  return theta <= 180.0 ? 180.0 - theta : 180.0 - (360.0 - theta);
}

inline double CornerAngle(const dpoint2D& prev, const dpoint2D& p, const dpoint2D& next) {
  return CornerAngle(p.x - prev.x, p.y - prev.y, next.x - p.x, next.y - p.y);
}

// Radius of the circle through three points; false when they are collinear.
inline bool CircleRadius(const dpoint2D& a, const dpoint2D& b, const dpoint2D& c, double& r) {
  Gk_Pt centre;
  return api_dw_get_3ptcircle(ToPt(a), ToPt(b), ToPt(c), centre, r);
}

// The point at distance d from `from` towards `to`.
inline dpoint2D Toward(const dpoint2D& from, const dpoint2D& to, double d) {
  const dpoint2D u = Unit(to.x - from.x, to.y - from.y);
  return {from.x + u.x * d, from.y + u.y * d};
}

inline double Clamp(double v, double lo, double hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace speedplan_detail

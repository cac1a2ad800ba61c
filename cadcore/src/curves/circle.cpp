/*
 * Models a circle by its centre and radius. build_draw samples the circle into segment_set for
 * drawing and bounds, pick tests the centre before the ring, and translate carries both the centre
 * and the radius through a map.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "cadcore/curves/circle.h"
#include "curves/curve_draw.h"
#include "curves/curve_math.h"
#include "geomkit/planar/planar_helpers.h"

Dw_Circle::Dw_Circle(Gk_Pt const& centre, double radius) : center_(centre), radius_(radius) {}

// Takes x and y from the first two entries and puts the centre at z=0.
Dw_Circle::Dw_Circle(double const* xy, double radius)
    : center_(xy[0], xy[1], 0.0), radius_(radius) {}

bool Dw_Circle::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_Circle(center_, radius_);
  } else if (auto* circle = dynamic_cast<Dw_Circle*>(target)) {
    circle->center_ = center_;
    circle->radius_ = radius_;
  } else {
    return false;
  }
  // Onto an existing circle too: undo restores a circle, leads and all,
  // through this copy.
  Dw_Geom::copy_to(target);
  return true;
}

Gk_Pt Dw_Circle::get_point(int key) {
  return key == kKeyCentre ? center_ : Dw_Geom::get_point(key);
}

double Dw_Circle::get_real(int key) {
  switch (key) {
    case kKeyLength:
      // For radius 1 the length is about 6.283 and the area about 3.142.
      return 2.0 * std::numbers::pi * radius_;
    case kKeyArea:
      return std::numbers::pi * radius_ * radius_;
    case kKeyRadius:
      return radius_;
    default:
      return Dw_Geom::get_real(key);
  }
}

void Dw_Circle::set_real(long key, double value) {
  if (key == kKeyRadius)
    radius_ = value;
  else
    Dw_Geom::set_real(key, value);
}

void Dw_Circle::set_point(long key, Gk_Pt const& value) {
  // Keys other than the centre are ignored.
  if (key == kKeyCentre) center_ = value;
}

bool Dw_Circle::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                     int&) {
  double const d = curve_math::dist(center_, cursor);
  if (d < tolerance) {
    hit = center_;
    code = 16;
    return true;
  }
  if (std::fabs(d - radius_) >= tolerance) return false;
  // The cursor is pushed onto the ring along its ray from the centre. With centre (0,0), radius
  // 10, cursor (6,8.1) and tolerance 0.2, d is about 10.08 and the hit is about (5.95,8.04).
  hit = center_ + normalise(cursor - center_) * radius_;
  code = 53;
  return true;
}

void Dw_Circle::contour_points(std::vector<Gk_Pt>& out) {
  // Five points per drawing unit of circumference.
  int const n = curve_math::clamped_count(radius_ * std::numbers::pi * 2.0 * 5.0, 15, 800);
  out.resize(static_cast<size_t>(n));
  circle_to_ptset(center_, radius_, out.data(), n);
}

void Dw_Circle::build_draw() {
  std::vector<Gk_Pt> pts;
  // The qualified call bypasses virtual dispatch, so build_draw samples the plain circle even in a
  // type that overrides contour_points.
  Dw_Circle::contour_points(pts);
  segment_set().init(static_cast<int>(pts.size()), pts.data());
  rect() = curve_math::box_of(segment_set());
  build_draw_node_with_ltype(segment_set());
}

void Dw_Circle::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  curve_draw::draw_centre_mark(dc, center_, t);
}

void Dw_Circle::translate(Gk_Tran const& t, short mode) {
  center_ = center_ * t;
  // The view scales a selection through translate alone: the radius has to
  // follow (along x, as the list scaling does for a non-uniform scale).
  radius_ *= curve_math::xy_stretch(t);
  Dw_Geom::translate(t, mode);
}

Gk_Pt Dw_Circle::get_point_by_param(double t) {
  return center_ + Gk_Vec(std::cos(t), std::sin(t), 0.0) * radius_;
}

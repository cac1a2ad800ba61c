/*
 * Represents an arc as a circle plus start and end angles, measured counterclockwise from the x
 * axis, with cached start and end points. The cached points must be rebuilt from the angles after
 * the angles, centre or radius change. Sweep, length, area and the middle point all come from the
 * angles. Drawing samples the arc into the segment set, which picking and the bounding box then
 * use. A transform moves the cached points and recomputes the angles from them.
 */
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "cadcore/curves/circle.h"
#include "curves/curve_draw.h"
#include "curves/curve_math.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/planar/planar_helpers.h"
#include "geomkit/surface/draw_helpers.h"

namespace {

double angle_from_x(Gk_Vec const& v) {
  return angle_between(Gk_Uvec(1.0, 0.0, 0.0), normalise(v), Gk_Uvec(0.0, 0.0, 1.0));
}

}  // namespace

Dw_Arc::Dw_Arc(Gk_Pt centre, double radius, double start_angle, double end_angle)
    : Dw_Circle(centre, radius), start_angle_(start_angle), end_angle_(end_angle) {
  build_start_end_pos();
}

// The radius is the start point's distance from the centre. The end point is stored as given, not
// projected onto the circle.
Dw_Arc::Dw_Arc(Gk_Pt centre, Gk_Pt start, Gk_Pt end)
    : Dw_Circle(centre, curve_math::dist(start, centre)),
      start_angle_(angle_from_x(start - centre)),
      end_angle_(angle_from_x(end - centre)),
      start_(start),
      end_(end) {}

void Dw_Arc::build_start_end_pos() {
  start_ = center() + Gk_Vec(std::cos(start_angle_), std::sin(start_angle_), 0.0) * radius();
  end_ = center() + Gk_Vec(std::cos(end_angle_), std::sin(end_angle_), 0.0) * radius();
}

bool Dw_Arc::full_turn() const {
  double const d = end_angle_ - start_angle_;
  // Equal angles are not a full turn. For example, start 0 and end 2π is a full turn.
  return d != 0.0 && std::fabs(std::remainder(d, TWO_PI)) < 1e-9;
}

double Dw_Arc::sweep() const {
  if (full_turn()) return TWO_PI;
  double const s = end_angle_ - start_angle_;
  // An end angle before the start wraps around. Start 3π/2 and end π/2 give −π + 2π = π.
  return end_angle_ < start_angle_ ? s + TWO_PI : s;
}

// A null target gets a new arc. An existing arc is overwritten and its points rebuilt. A target of
// any other kind gives false and is not touched.
bool Dw_Arc::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_Arc(center(), radius(), start_angle_, end_angle_);
  } else if (auto* arc = dynamic_cast<Dw_Arc*>(target)) {
    arc->start_angle_ = start_angle_;
    arc->end_angle_ = end_angle_;
    arc->center(center());
    arc->radius(radius());
    arc->build_start_end_pos();
  } else {
    return false;
  }
  Dw_Geom::copy_to(target);
  return true;
}

Gk_Pt Dw_Arc::middle_point() const {
  double const s = sweep();
  Gk_Pt const c = center();
  Gk_Vec const to_mid = (start_ + (end_ - start_) / 2.0) - c;
  // A half circle has its chord through the centre: the middle lies a
  // quarter turn clockwise from the chord's direction.
  if (s == std::numbers::pi || to_mid.len() < resabs)
    return c + (normalise(end_ - start_) * radius()) * Gk_Vec(0.0, 0.0, 1.0);
  Gk_Vec const out = normalise(to_mid) * radius();
  // When the sweep is below π, the arc's middle lies beyond the chord midpoint; otherwise it lies
  // opposite. Start 0 and end 3π/2 put the chord midpoint toward −π/4, and the middle is at 3π/4.
  return s < std::numbers::pi ? c + out : c - out;
}

Gk_Pt Dw_Arc::get_point(int key) {
  switch (key) {
    case kKeyStart:
      return start_;
    case kKeyEnd:
      return end_;
    case kKeyMiddle:
      return middle_point();
    default:
      return Dw_Circle::get_point(key);
  }
}

double Dw_Arc::get_real(int key) {
  double const r = radius();
  switch (key) {
    case kKeyLength:
      return sweep() * r;
    case kKeyArea:
      // This is the area of the circular segment, r²/2 (θ − sin θ). A half circle gives πr²/2.
      return r * r / 2.0 * (sweep() - std::sin(sweep()));
    case kKeyAngle:
      return sweep();
    case kKeyStartAngle:
      return start_angle_;
    case kKeyEndAngle:
      return end_angle_;
    default:
      return Dw_Circle::get_real(key);
  }
}

// Setting an angle does not move the cached start and end points. contour_points rebuilds them.
void Dw_Arc::set_real(long key, double value) {
  if (key == kKeyStartAngle)
    start_angle_ = value;
  else if (key == kKeyEndAngle)
    end_angle_ = value;
  else
    Dw_Circle::set_real(key, value);
}

bool Dw_Arc::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code, int&) {
  Gk_Pt const c = center();
  // The centre is tested first, then the start, then the end. The first point within the tolerance
  // wins with its code. Otherwise the hit is looked up on the segment set built by build_draw.
  for (auto [p, k] : {std::pair{c, 16}, std::pair{start_, 13}, std::pair{end_, 14}}) {
    if (curve_math::dist(cursor, p) < tolerance) {
      hit = p;
      code = k;
      return true;
    }
  }
  if (segment_set().snap_lines(cursor, tolerance, hit) < 0) return false;
  code = 52;
  return true;
}

void Dw_Arc::contour_points(std::vector<Gk_Pt>& out) {
  build_start_end_pos();
  // About five points per unit of length, kept between 15 and 800. A length of 10 gives 50 points.
  int const n = curve_math::clamped_count(get_real(kKeyLength) * 5.0, 15, 800);
  out.resize(static_cast<size_t>(n));
  Gk_Pt* p = out.data();
  // Ends that meet after a whole turn sweep the whole circle, not nothing.
  if (full_turn())
    arc_to_ptset(center(), radius(), start_angle_, start_angle_ + TWO_PI,
                 static_cast<unsigned long>(n), p);
  else
    arc_to_ptset(center(), radius(), start_, end_, static_cast<unsigned long>(n), p);
}

void Dw_Arc::build_draw() {
  std::vector<Gk_Pt> pts;
  // The qualified call keeps the arc's own sampling even when a derived class overrides
  // contour_points.
  Dw_Arc::contour_points(pts);
  segment_set().init(static_cast<int>(pts.size()), pts.data());
  rect() = curve_math::box_of(segment_set());
  build_draw_node_with_ltype(segment_set());
}

void Dw_Arc::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  if (dc == nullptr) return;
  api_dw_draw_point(dc, start_ * t, 0, 3, 0);
  api_dw_draw_point(dc, end_ * t, 0, 3, 0);
  api_dw_draw_point(dc, center() * t);
}

void Dw_Arc::translate(Gk_Tran const& t, short mode) {
  // Checked before moving, because after the transform the end points coincide and the angles
  // would be equal. The full turn is restored below by setting end = start + 2π.
  bool const whole = full_turn();
  Gk_Pt const c = center() * t;
  center(c);
  start_ = start_ * t;
  end_ = end_ * t;
  radius(radius() * curve_math::xy_stretch(t));
  // A reflection reverses the direction of travel. Swapping the ends keeps the arc
  // counterclockwise over the same points.
  if (t.reflect()) std::swap(start_, end_);
  start_angle_ = angle_from_x(start_ - c);
  end_angle_ = angle_from_x(end_ - c);
  if (whole) end_angle_ = start_angle_ + TWO_PI;
  Dw_Geom::translate(t, mode);
}

/*
 * Extends the ellipse to an arc between a start angle and an end angle, both measured from the
 * major axis, and stores a begin point and an end point. build_draw turns the angles into ellipse
 * parameters and samples the curve between them. remap_arc keeps the angles and points matched to
 * the shape when translate maps it.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cadcore/curves/ellipse.h"
#include "curves/curve_math.h"

namespace {

// The ellipse parameter of the point at polar angle theta (from the major
// axis, in [0, 2π]).
double polar_to_param(double theta, double a, double b) {
  // On the axes tan is zero or infinite, so these angles are returned as they are.
  if (theta == 0.0 || theta == HALF_PI || theta == std::numbers::pi || theta == THREE_HALF_PI)
    return theta;
  // Follows from tan θ = b sin t / (a cos t). For a=2, b=1 and θ=π/4 this gives atan 2, about
  // 1.107. The result is then shifted into θ's quadrant, so θ=3π/4 gives about 2.034.
  double const g = std::atan(std::tan(theta) * a / b);
  if (theta > THREE_HALF_PI) return g + TWO_PI;
  if (theta > HALF_PI) return g + std::numbers::pi;
  return g;
}

// At most this many points per arc (a full turn in 199 steps and its end).
constexpr int kMaxArcPoints = 201;

}  // namespace

Dw_Ellipse_Arc::Dw_Ellipse_Arc(Gk_Pt centre, double major, double minor, double angle,
                               double start_angle, double end_angle, Gk_Pt begin, Gk_Pt end)
    : Dw_Ellipse(centre, major, minor, angle),
      start_angle_(start_angle),
      end_angle_(end_angle),
      begin_(begin),
      end_(end) {}

// This form leaves begin_ and end_ at their defaults.
Dw_Ellipse_Arc::Dw_Ellipse_Arc(Gk_Pt centre, Gk_Pt axis, double ratio, double start_angle,
                               double end_angle)
    : Dw_Ellipse(centre, axis, ratio), start_angle_(start_angle), end_angle_(end_angle) {}

bool Dw_Ellipse_Arc::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_Ellipse_Arc(center(), major(), minor(), angle(), start_angle_, end_angle_,
                                begin_, end_);
  } else if (auto* arc = dynamic_cast<Dw_Ellipse_Arc*>(target)) {
    arc->center(center());
    arc->major(major());
    arc->minor(minor());
    arc->angle(angle());
    arc->start_angle_ = start_angle_;
    arc->end_angle_ = end_angle_;
    arc->begin_ = begin_;
    arc->end_ = end_;
  } else {
    return false;
  }
  Dw_Geom::copy_to(target);
  return true;
}

Gk_Pt Dw_Ellipse_Arc::get_point(int key) {
  // The stored angles are taken as parameters here, as stored drawings expect.
  if (key == -1) return get_para_pos(start_angle_);
  if (key == -2) return get_para_pos(end_angle_);
  if (key == -3) return center();
  return Dw_Geom::get_point(key);
}

double Dw_Ellipse_Arc::get_real(int key) {
  switch (key) {
    // The length and area keys skip the full-ellipse formulas and go to the base.
    case -102:
    case -103:
    case -104:
      return Dw_Ellipse::get_real(key);
    case -120:
      return start_angle_;
    case -121:
      return end_angle_;
    default:
      return Dw_Geom::get_real(key);
  }
}

void Dw_Ellipse_Arc::normalise_angles() {
  start_angle_ = curve_math::wrap_angle(start_angle_);
  double e = curve_math::wrap_angle(end_angle_);
  // An end that wraps to 0 becomes 2π, so equal angles such as 0 and 0 mean a full turn rather
  // than an empty arc.
  end_angle_ = e == 0.0 && !std::isnan(end_angle_) ? TWO_PI : e;
}

void Dw_Ellipse_Arc::build_draw() {
  normalise_angles();
  double ts = polar_to_param(start_angle_, major(), minor());
  double const te = polar_to_param(end_angle_, major(), minor());
  // A start parameter past the end is moved back one turn, so the arc runs counter-clockwise
  // across angle 0.
  if (ts > te) ts -= TWO_PI;
  std::vector<Gk_Pt> pts;
  pts.reserve(kMaxArcPoints);
  double const step = TWO_PI * (1.0 / 199.0);
  // A full turn samples 199 points before the end point is added, and the size check caps the set
  // at 201.
  for (double t = ts; t < te && pts.size() + 1 < kMaxArcPoints; t += step)
    pts.push_back(get_para_pos(t));
  pts.push_back(get_para_pos(te));
  segment_set().init(static_cast<int>(pts.size()), pts.data());
  rect() = curve_math::box_of(segment_set());
  all_rect() = rect();
  build_draw_node_with_ltype(segment_set());
}

void Dw_Ellipse_Arc::remap_arc(Remap const& r) {
  begin_ = begin_ * r.tran;
  end_ = end_ * r.tran;
  if (r.mirrored) std::swap(begin_, end_);
  if (r.similar) {
    // Angles are measured from the major axis, which the map carries along;
    // a reflection reverses them and the arc's direction.
    if (r.mirrored) {
      double const s = start_angle_;
      // Example: π/6..π/2 becomes 3π/2..11π/6 after the negation and wrapping.
      start_angle_ = -end_angle_;
      end_angle_ = -s;
      normalise_angles();
    }
    return;
  }
  normalise_angles();
  // Without this check, both ends of a full ellipse would map to one angle and leave an empty arc.
  bool const full = start_angle_ == 0.0 && end_angle_ == TWO_PI;
  auto polar_after = [&](double theta) {
    // Reads the old axes, because translate has not stored the new ones yet, then maps the point
    // and measures it from the new major axis.
    Gk_Pt const p = get_para_pos(polar_to_param(theta, major(), minor())) * r.tran;
    return curve_math::wrap_angle(curve_math::polar_angle(p, r.centre) - r.angle);
  };
  double s = polar_after(start_angle_);
  double e = polar_after(end_angle_);
  if (r.mirrored) std::swap(s, e);
  start_angle_ = full ? 0.0 : s;
  end_angle_ = full ? TWO_PI : e;
}

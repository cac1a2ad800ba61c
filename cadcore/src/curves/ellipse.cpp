/*
 * Models an ellipse in the xy plane by its centre, two semi-axis lengths and the angle of the
 * major axis. get_para_pos turns a parameter into a point, and build_draw samples those points
 * into segment_set, which pick then snaps to. translate works out the mapped axes and hands them
 * to remap_arc in a Remap before it stores them, so an arc can still read the old shape.
 */
#include "cadcore/curves/ellipse.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "curves/curve_draw.h"
#include "curves/curve_math.h"
#include "geomkit/planar/planar_algorithms.h"

namespace {

// The principal axes of the ellipse c + u cos t + v sin t (u, v conjugate
// semi-diameters): the major one is the axis nearer to u, turned towards it.
void principal_axes(Gk_Vec const& u, Gk_Vec const& v, double& major, double& minor, double& angle) {
  // sxx, syy and sxy form the 2×2 matrix u uᵀ + v vᵀ. Its eigenvalues are the squared semi-axes
  // and its eigenvectors the axis directions.
  double const sxx = u.x() * u.x() + v.x() * v.x();
  double const syy = u.y() * u.y() + v.y() * v.y();
  double const sxy = u.x() * u.y() + v.x() * v.y();
  double const mean = (sxx + syy) / 2.0;
  double const spread = std::hypot((sxx - syy) / 2.0, sxy);
  double const theta = 0.5 * std::atan2(2.0 * sxy, sxx - syy);
  Gk_Vec e1(std::cos(theta), std::sin(theta), 0.0);
  Gk_Vec e2(-e1.y(), e1.x(), 0.0);
  double l1 = mean + spread;
  double l2 = std::max(mean - spread, 0.0);
  // With u=(2,0) and v=(0,1), the axes are 2 and 1 at angle 0. With u=(1,0) and v=(0,2), they
  // swap, giving major 1 and minor 2: the length kept as major can be the shorter one.
  if (std::fabs(e2 % u) > std::fabs(e1 % u)) {
    std::swap(e1, e2);
    std::swap(l1, l2);
  }
  if (e1 % u < 0.0) e1 = -e1;
  major = std::sqrt(l1);
  minor = std::sqrt(l2);
  angle = curve_math::direction_angle(e1);
}

}  // namespace

Dw_Ellipse::Dw_Ellipse(Gk_Pt centre, double major, double minor, double angle)
    : center_(centre), major_(major), minor_(minor), angle_(angle) {}

Dw_Ellipse::Dw_Ellipse(Gk_Pt centre, Gk_Pt axis, double ratio)
    : center_(centre),
      major_(Gk_Vec(axis.x(), axis.y(), axis.z()).len()),
      minor_(major_ * ratio),
      angle_(angle_between(Gk_Uvec(1.0, 0.0, 0.0), Gk_Vec(axis.x(), axis.y(), axis.z()),
                           Gk_Uvec(0.0, 0.0, 1.0))) {}

Dw_Ellipse* api_dw_create_ellipse3pt(Gk_Pt centre, Gk_Pt axis_end, Gk_Pt on_curve) {
  Gk_Pt c;
  double major = 0.0, ratio = 0.0, angle = 0.0;
  if (!get_ellipse_by_3pt(centre, axis_end, on_curve, c, major, ratio, angle)) return nullptr;
  // Returns null when the three points give no ellipse; otherwise the new ellipse sits on the
  // centre that was passed in.
  return new Dw_Ellipse(centre, major, major * ratio, angle);
}

Gk_Pt Dw_Ellipse::get_para_pos(double t) const {
  double const ct = std::cos(t), st = std::sin(t);
  double const cp = std::cos(angle_), sp = std::sin(angle_);
  // The point is (a cos t, b sin t) turned by angle_ and moved to the centre, and z is always 0.
  // For a=2, b=1, angle π/2 and t=0 the offset is (0,2).
  return {center_.x() + major_ * ct * cp - minor_ * st * sp,
          center_.y() + major_ * ct * sp + minor_ * st * cp, 0.0};
}

Gk_Vec Dw_Ellipse::get_major_vector() const {
  return Gk_Vec(std::cos(angle_), std::sin(angle_), 0.0) * major_;
}

Gk_Vec Dw_Ellipse::get_minor_vector() const {
  double const a = angle_ + HALF_PI;
  return Gk_Vec(std::cos(a), std::sin(a), 0.0) * minor_;
}

bool Dw_Ellipse::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_Ellipse(center_, major_, minor_, angle_);
  } else if (auto* e = dynamic_cast<Dw_Ellipse*>(target)) {
    e->center_ = center_;
    e->major_ = major_;
    e->minor_ = minor_;
    e->angle_ = angle_;
  } else {
    return false;
  }
  Dw_Geom::copy_to(target);
  return true;
}

Gk_Pt Dw_Ellipse::get_point(int key) {
  return key == -3 ? center_ : Dw_Geom::get_point(key);
}

double Dw_Ellipse::get_real(int key) {
  switch (key) {
    case -100:
      // π(a+b) serves as the length, and build_draw sizes its sampling from it.
      return std::numbers::pi * (major_ + minor_);
    case -101:
      return std::numbers::pi * major_ * minor_;
    case -102:
      return angle_;
    case -103:
      return minor_;
    case -104:
      return major_;
    default:
      return Dw_Geom::get_real(key);
  }
}

void Dw_Ellipse::set_real(long key, double value) {
  if (key == -102)
    angle_ = value;
  else if (key == -103)
    minor_ = value;
  else if (key == -104)
    major_ = value;
  else
    Dw_Geom::set_real(key, value);
}

void Dw_Ellipse::set_point(long key, Gk_Pt const& value) {
  if (key == -3) center_ = value;
}

bool Dw_Ellipse::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                      int&) {
  if (curve_math::dist(cursor, center_) < tolerance) {
    hit = center_;
    code = 16;
    return true;
  }
  // Snapping uses the sampled contour, so build_draw must have run first.
  if (segment_set().snap_lines(cursor, tolerance, hit) < 0) return false;
  code = 54;
  return true;
}

void Dw_Ellipse::build_draw() {
  // For a=2 and b=1 this gives 47 samples; the repeated first point makes 48 and closes the
  // contour.
  int const n = curve_math::clamped_count(get_real(-100) * 5.0, 40, 800);
  double const step = TWO_PI / n;
  std::vector<Gk_Pt> pts;
  pts.reserve(static_cast<size_t>(n) + 1);
  for (int k = 0; k < n; ++k) pts.push_back(get_para_pos(k * step));
  pts.push_back(pts.front());
  segment_set().init(n + 1, pts.data());
  rect() = curve_math::box_of(segment_set());
  build_draw_node_with_ltype(segment_set());
}

void Dw_Ellipse::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  curve_draw::draw_centre_mark(dc, center_, t);
}

void Dw_Ellipse::translate(Gk_Tran const& t, short mode) {
  // The linear part of the map decides how the axes follow.
  Gk_Vec const ex = Gk_Vec(1.0, 0.0, 0.0) * t;
  Gk_Vec const ey = Gk_Vec(0.0, 1.0, 0.0) * t;
  double const kx = std::hypot(ex.x(), ex.y());
  double const ky = std::hypot(ey.x(), ey.y());
  double const size = std::max(kx, ky);
  // Similar means both axis images have the same length and stay perpendicular, within a relative
  // 1e-12. Mirrored means their cross product is negative.
  bool const similar = std::fabs(kx - ky) <= 1e-12 * size &&
                       std::fabs(ex.x() * ey.x() + ex.y() * ey.y()) <= 1e-12 * size * size;
  bool const mirrored = ex.x() * ey.y() - ex.y() * ey.x() < 0.0;
  // Both axes start scaled by the x stretch, and only the non-similar branch below replaces the
  // lengths.
  Remap r{t, similar, mirrored, center_ * t, major_ * kx, minor_ * kx, angle_};
  if (similar && !mirrored) {
    if (double const turn = curve_math::direction_angle(ex); turn != 0.0) r.angle += turn;
  } else if (similar) {
    // A mirror x→-x sends angle θ to π-θ and leaves the lengths as they are.
    r.angle = curve_math::direction_angle(Gk_Vec(std::cos(angle_), std::sin(angle_), 0.0) * t);
  } else {
    // Any affine image of c + u cos t + v sin t has the images of u and v as conjugate
    // semi-diameters, so the new axes follow from them.
    principal_axes(get_major_vector() * t, get_minor_vector() * t, r.major, r.minor, r.angle);
  }
  // Runs while the members still hold the old shape, which arcs read to find where their ends
  // land.
  remap_arc(r);
  center_ = r.centre;
  major_ = r.major;
  minor_ = r.minor;
  angle_ = r.angle;
  Dw_Geom::translate(t, mode);
}

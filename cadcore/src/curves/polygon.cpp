/*
 * A regular polygon kept as its side count, centre, radius and a placement transform. build_draw
 * places count_ points on the circle and carries them through the placement about the centre into
 * the contour. translate scales the radius, moves the centre and folds the rest of the map into
 * the placement, so the next build_draw gives the mapped outline. Each setter takes a backup
 * before it writes.
 */
#include "cadcore/curves/polygon.h"

#include <cmath>
#include <vector>

#include "curves/curve_math.h"
#include "geomkit/planar/planar_helpers.h"
#include "geomkit/surface/draw_helpers.h"

bool Dw_Polygon::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_Polygon;
  } else if (dynamic_cast<Dw_Polygon*>(target) == nullptr) {
    return false;
  }
  auto* p = static_cast<Dw_Polygon*>(target);
  // Through the target's setters, which record their backups.
  p->set_int(-204, count_);
  p->set_point(-3, center_);
  p->set_real(-103, radius_);
  p->placement_ = placement_;
  Dw_Geom::copy_to(target);
  return true;
}

Gk_Pt Dw_Polygon::get_point(int key) {
  return key == -3 ? center_ : Dw_Geom::get_point(key);
}

double Dw_Polygon::get_real(int key) {
  return key == -103 ? radius_ : Dw_Geom::get_real(key);
}

long Dw_Polygon::get_int(int key) {
  return key == -204 ? count_ : Dw_Geom::get_int(key);
}

void Dw_Polygon::set_real(long key, double value) {
  bakup();
  if (key == -103)
    radius_ = value;
  else
    Dw_Geom::set_real(key, value);
}

void Dw_Polygon::set_int(long key, long value) {
  bakup();
  if (key == -204)
    count_ = static_cast<int>(value);
  else
    Dw_Geom::set_int(key, value);
}

void Dw_Polygon::set_point(long key, Gk_Pt const& value) {
  bakup();
  if (key == -3) center_ = value;
}

bool Dw_Polygon::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                      int&) {
  using curve_math::dist;
  Gk_Pt_Set const& v = segment_set();
  int const sides = v.count() - 1;
  for (int i = 0; i < sides; ++i) {
    // Vertices are tested first, up to and including the tolerance, before any side.
    if (dist(cursor, v[i]) <= tolerance) {
      hit = v[i];
      code = 22;
      return true;
    }
  }
  for (int k = 0; k < sides; ++k) {
    Gk_Pt const foot = curve_math::foot_on_line(cursor, v[k], v[k] - v[k + 1]);
    // The foot lies on the side itself only when its distances to both ends add up to the side
    // length within the tolerance; otherwise it lies on the line's extension.
    bool const on_side =
        std::fabs(dist(foot, v[k]) + dist(foot, v[k + 1]) - dist(v[k], v[k + 1])) < tolerance;
    if (on_side && dist(cursor, foot) < tolerance) {
      hit = foot;
      code = 57;
      return true;
    }
  }
  return false;
}

void Dw_Polygon::build_draw() {
  // Fewer than three sides leave the contour and the box as they were.
  if (count_ < 3) return;
  std::vector<Gk_Pt> pts(static_cast<size_t>(count_));
  circle_to_ptset(center_, radius_, pts.data(), count_);
  Gk_Vec const to_origin(-center_.x(), -center_.y(), -center_.z());
  // With points multiplied on the left, a point is first shifted so the centre sits at the origin,
  // then mapped by the placement, then shifted back. So the placement turns or mirrors about the
  // centre, not about the origin.
  Gk_Tran const about = translate_transf(to_origin) * placement_ * translate_transf(-to_origin);
  for (Gk_Pt& p : pts) p = p * about;
  segment_set().init(count_, pts.data());
  rect() = curve_math::box_of(segment_set());
}

void Dw_Polygon::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  if (dc == nullptr) return;
  Gk_Pt_Set const& v = segment_set();
  for (int i = 0; i < v.count(); ++i) api_dw_draw_point(dc, v[i] * t, 0, 3, 0);
  // Vertices are marked in style 0 and the centre in style 2.
  api_dw_draw_point(dc, center_ * t, 2, 3, 0);
}

void Dw_Polygon::translate(Gk_Tran const& t, short) {
  bakup();
  // The radius takes the map's scale factor: scaling 2 turns radius 5 into 10.
  radius_ *= t.scaling();
  center_ = center_ * t;
  // The turn, mirror or stretch of the map (its matrix without the scale
  // factor) joins the placement, so build_draw gives the mapped outline.
  placement_ *= Gk_Tran(t.affine(), Gk_Vec(0.0, 0.0, 0.0), 1.0, t.rotate(), t.reflect(), t.shear());
  // The leads and the cutting path move with the outline: a moved polygon
  // is never cut where it was.
  Dw_Geom::translate(t, 1);
}

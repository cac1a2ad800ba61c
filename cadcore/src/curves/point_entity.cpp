/*
 * A single point entity with a marker type and a size. build_draw gives it a tiny box and a
 * one-point contour. draw puts the marker straight on the given device, or, when there is none, on
 * the memory canvas with a pen in the contrast colour.
 */
#include "cadcore/curves/point_entity.h"

#include <cmath>

#include "curves/curve_draw.h"
#include "curves/curve_math.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/scoped_gdi.h"

bool Dw_Point::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_Point(point_);
  } else if (dynamic_cast<Dw_Point*>(target) == nullptr) {
    return false;
  }
  auto* p = static_cast<Dw_Point*>(target);
  p->point_ = point_;
  p->point_type_ = point_type_;
  p->size_ = size_;
  Dw_Geom::copy_to(target);
  return true;
}

// Every key reads the one point.
Gk_Pt Dw_Point::get_point(int) {
  return point_;
}

// Every key moves the one point.
void Dw_Point::set_point(long, Gk_Pt const& value) {
  point_ = value;
}

double Dw_Point::get_real(int key) {
  return key == -125 ? size_ : Dw_Geom::get_real(key);
}

void Dw_Point::set_real(long key, double value) {
  if (key == -125)
    size_ = value;
  else
    Dw_Geom::set_real(key, value);
}

long Dw_Point::get_int(int key) {
  return key == -213 ? point_type_ : Dw_Geom::get_int(key);
}

void Dw_Point::set_int(long key, long value) {
  if (key == -213)
    point_type_ = static_cast<unsigned short>(value);
  else
    Dw_Geom::set_int(key, value);
}

bool Dw_Point::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                    int&) {
  if (curve_math::dist(cursor, point_) >= tolerance) return false;
  hit = point_;
  code = 12;
  return true;
}

void Dw_Point::build_draw() {
  // The box reaches 1e-5 to each side of the point so it is never empty; its left-top corner takes
  // the larger y.
  constexpr double kHalf = 0.00001;
  rect().set_rect(Gk_Pt(point_.x() - kHalf, point_.y() + kHalf, 0.0),
                  Gk_Pt(point_.x() + kHalf, point_.y() - kHalf, 0.0));
  all_rect() = rect();
  segment_set().init(1, &point_);
  UpEdgeNew();
}

void Dw_Point::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  Gk_Pt const p = point_ * t;
  // The size is truncated toward zero, so 2.9 gives a marker of size 2.
  int const size = static_cast<int>(std::trunc(size_));
  if (dc != nullptr) {
    api_dw_draw_point(dc, p, point_type_, size, 1);
    return;
  }
  HDC const mem = qdc.GetDC();
  // Without a memory canvas, nothing is drawn.
  if (mem == nullptr) return;
  auto const colour = static_cast<COLORREF>(curve_draw::contrast_colour(general().display_color()));
  platform::ScopedPen pen(mem, PS_SOLID, 1, colour);
  api_dw_draw_point(mem, p, point_type_, size, 1);
}

void Dw_Point::draw_key_point(HDC dc, Gk_Qdc&, Gk_Tran const& t) {
  curve_draw::draw_centre_mark(dc, point_, t);
}

void Dw_Point::translate(Gk_Tran const& t, short mode) {
  point_ = point_ * t;
  Dw_Geom::translate(t, mode);
}

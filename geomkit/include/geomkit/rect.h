// Axis-parallel rectangles: bounding boxes, selection windows, view and draw
// rectangles.
//
// The left-top corner has the larger y (drawing y grows upwards). Operations
// that build a rectangle from points normalise it (lt.x ≤ rb.x, lt.y ≥ rb.y,
// z = 0); set_rect and the copies store what they are given, so callers that
// need the order normalise themselves. The overlap and containment tests
// consult g_y_dir to decide whether they may rely on that order. The member
// order is part of the interface.
#pragma once

#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Gk_Rect {
 public:
  Gk_Rect() = default;
  Gk_Rect(const Gk_Pt& a, const Gk_Pt& b) { set_two_points(a, b); }
  Gk_Rect(const Gk_Pt* pts, int n) { init_by_pts(n, pts); }
  Gk_Rect(const Gk_Rect& src) = default;
  Gk_Rect& operator=(const Gk_Rect& src) = default;
  virtual ~Gk_Rect() = default;

  Gk_Pt& lt() { return lt_; }
  Gk_Pt& rb() { return rb_; }
  const Gk_Pt& lt() const { return lt_; }
  const Gk_Pt& rb() const { return rb_; }
  Gk_Pt lb() const { return {lt_.x(), rb_.y(), 0.0}; }
  Gk_Pt rt() const { return {rb_.x(), lt_.y(), 0.0}; }
  // Side midpoints: left, right, top, bottom.
  Gk_Pt lm() const;
  Gk_Pt rm() const;
  Gk_Pt tm() const;
  Gk_Pt bm() const;
  Gk_Pt center() const;

  double width() const { return rb_.x() - lt_.x(); }
  double heigh() const { return lt_.y() - rb_.y(); }
  double max_len() const;
  double diagonal_len() const;
  bool is_pt() const;  // the corners coincide within resabs

  void set_rect(const Gk_Pt& lt, const Gk_Pt& rb)  // as given
  {
    lt_ = lt;
    rb_ = rb;
  }
  void set_two_points(const Gk_Pt& a, const Gk_Pt& b);  // normalised
  void init_by_pts(int n, const Gk_Pt* pts);            // normalised, n ≥ 1
  void init_by_circle(const Gk_Pt& c, double r);
  // Kept for callers; the rectangle keeps its value.
  void init_by_arc(const Gk_Pt&, double, double, double) {}
  void init_by_ellipse(const Gk_Pt&, double, double, double) {}
  void init_by_ellipse(const Gk_Pt&, double, double, double, double, double) {}
  void init_by_spline(int, const Gk_Pt*) {}

  void union_rect(const Gk_Rect& r);
  bool intersect_rect(const Gk_Rect* r) const;        // touching counts; true for null
  bool pt_in_rect(const Gk_Pt& p, double tol) const;  // edges included
  bool rect_in_rect(const Gk_Rect& r) const;

  // Bounding rectangle of the four corners mapped through t.
  void translate(const Gk_Tran& t);
  // A screen rectangle mapped through t (usually the inverse view transform).
  void build_by_RECT(const RECT& rc, const Gk_Tran& t);
  // Corners truncated towards zero; no transform.
  void conver_to_scr_rect(RECT& rc) const;
  void offset(double d);  // every side outwards by d, then normalised
  void offset_rect(const Gk_Pt& p);
  // Turns about c by a + π (the half turn is part of the contract).
  void rotate_rect(const Gk_Pt& c, double a);
  // Scales both corners about c by s[0], s[1], s[2]; not normalised.
  void scale_rect(const Gk_Pt& c, const double* s);

 private:
  // Top and bottom as the tests see them under g_y_dir.
  double top() const;
  double bottom() const;

  Gk_Pt lt_;
  Gk_Pt rb_;
};

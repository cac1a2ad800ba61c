/*
 * Gk_Rect stores only two corners, lt_ and rb_, and derives the other two through lb() and rt().
 * Most setters route through set_two_points or init_by_pts, which keep lt_ at the least x and
 * greatest y and rb_ at the opposite corner. Transforms move all four corners and re-box them, so
 * the result stays axis-aligned. scale_rect and conver_to_scr_rect write or read the corners
 * without sorting them. top() and bottom() look at g_y_dir to decide whether to trust lt_ as the
 * upper corner or to take the larger and smaller y.
 */
#include "geomkit/lists/rect.h"

#include <algorithm>
#include <numbers>

#include "geomkit/library/library_globals.h"

namespace {

// Axis of the in-plane rotations made by rotate_rect.
const Gk_Vec kZAxis(0.0, 0.0, 1.0);

// Maps points about c: translate c to the origin, apply t, translate back.
Gk_Tran about(const Gk_Pt& c, const Gk_Tran& t) {
  const Gk_Vec to_origin = Gk_Pt() - c;
  // Points multiply on the left, as in p * t, so the leftmost factor acts first. For example, with
  // c = (2,3) and a scale of 2, (3,3) goes to (1,0), then to (2,0), then to (4,3).
  return translate_transf(to_origin) * t * translate_transf(-to_origin);
}

}  // namespace

// Each edge midpoint goes half the vector from one corner to the adjacent one, using lb() and rt()
// for the corners that are not stored.
Gk_Pt Gk_Rect::lm() const {
  return lt_ + (lb() - lt_) / 2.0;
}
Gk_Pt Gk_Rect::rm() const {
  return rt() + (rb_ - rt()) / 2.0;
}
Gk_Pt Gk_Rect::tm() const {
  return lt_ + (rt() - lt_) / 2.0;
}
Gk_Pt Gk_Rect::bm() const {
  return lb() + (rb_ - lb()) / 2.0;
}
Gk_Pt Gk_Rect::center() const {
  return lt_ + (rb_ - lt_) / 2.0;
}

double Gk_Rect::max_len() const {
  return std::max(width(), heigh());
}
double Gk_Rect::diagonal_len() const {
  return (lt_ - rb_).len();
}
bool Gk_Rect::is_pt() const {
  // Only both corners within resabs count as a point, so a zero-width but tall rect is not one.
  return same_point(lt_, rb_, resabs);
}

void Gk_Rect::set_two_points(const Gk_Pt& a, const Gk_Pt& b) {
  // Any two opposite corners are accepted and sorted, and z is dropped. For example, a = (5,1) and
  // b = (2,4) give lt_ = (2,4) and rb_ = (5,1).
  lt_ = Gk_Pt(std::min(a.x(), b.x()), std::max(a.y(), b.y()), 0.0);
  rb_ = Gk_Pt(std::max(a.x(), b.x()), std::min(a.y(), b.y()), 0.0);
}

void Gk_Rect::init_by_pts(int n, const Gk_Pt* pts) {
  // A count below 1 or a null array leaves the rect as it was.
  if (n < 1 || pts == nullptr) return;
  double min_x = pts[0].x(), max_x = min_x, min_y = pts[0].y(), max_y = min_y;
  for (int i = 1; i < n; ++i) {
    min_x = std::min(min_x, pts[i].x());
    max_x = std::max(max_x, pts[i].x());
    min_y = std::min(min_y, pts[i].y());
    max_y = std::max(max_y, pts[i].y());
  }
  lt_ = Gk_Pt(min_x, max_y, 0.0);
  rb_ = Gk_Pt(max_x, min_y, 0.0);
}

void Gk_Rect::init_by_circle(const Gk_Pt& c, double r) {
  lt_ = Gk_Pt(c.x() - r, c.y() + r, 0.0);
  rb_ = Gk_Pt(c.x() + r, c.y() - r, 0.0);
}

double Gk_Rect::top() const {
  // With g_y_dir clear, the larger y is taken whichever corner holds it, so rects whose corners
  // were stored unsorted still read correctly.
  return g_y_dir ? lt_.y() : std::max(lt_.y(), rb_.y());
}
double Gk_Rect::bottom() const {
  return g_y_dir ? rb_.y() : std::min(lt_.y(), rb_.y());
}

void Gk_Rect::union_rect(const Gk_Rect& r) {
  const double left = std::min(lt_.x(), r.lt_.x());
  const double top = std::max(lt_.y(), r.lt_.y());
  const double right = std::max(rb_.x(), r.rb_.x());
  const double bottom = std::min(rb_.y(), r.rb_.y());
  // The extremes are sorted again, because either input may hold its corners unsorted.
  lt_ = Gk_Pt(std::min(left, right), std::max(top, bottom), 0.0);
  rb_ = Gk_Pt(std::max(left, right), std::min(top, bottom), 0.0);
}

bool Gk_Rect::intersect_rect(const Gk_Rect* r) const {
  // A null rect counts as meeting. Edges that only touch count as overlap, since the tests are
  // strict.
  if (r == nullptr) return true;
  if (r->rb_.x() < lt_.x() || r->lt_.x() > rb_.x()) return false;
  return !(top() < r->bottom() || bottom() > r->top());
}

bool Gk_Rect::pt_in_rect(const Gk_Pt& p, double tol) const {
  // tol widens every side equally, and a negative tol shrinks them.
  return lt_.x() - tol <= p.x() && p.x() <= rb_.x() + tol && bottom() - tol <= p.y() &&
         p.y() <= top() + tol;
}

bool Gk_Rect::rect_in_rect(const Gk_Rect& r) const {
  if (g_y_dir) {
    // This branch is strict, so a shared edge is not inside. The other branch is inclusive.
    return lt_.x() < r.lt_.x() && rb_.x() > r.rb_.x() && lt_.y() > r.lt_.y() && rb_.y() < r.rb_.y();
  }
  return lt_.x() <= r.lt_.x() && rb_.x() >= r.rb_.x() && r.top() <= top() && r.bottom() >= bottom();
}

void Gk_Rect::translate(const Gk_Tran& t) {
  // Re-boxing the four moved corners gives the axis-aligned hull. A unit square turned 45° becomes
  // a box about 1.414 wide.
  const Gk_Pt corners[4] = {lt_ * t, rb_ * t, lb() * t, rt() * t};
  init_by_pts(4, corners);
}

void Gk_Rect::build_by_RECT(const RECT& rc, const Gk_Tran& t) {
  // The RECT corners go through t and are then sorted, so a flip in t still leaves lt_ at the
  // upper left.
  const Gk_Pt a = Gk_Pt(static_cast<double>(rc.right), static_cast<double>(rc.bottom), 0.0) * t;
  const Gk_Pt b = Gk_Pt(static_cast<double>(rc.left), static_cast<double>(rc.top), 0.0) * t;
  set_two_points(a, b);
}

void Gk_Rect::conver_to_scr_rect(RECT& rc) const {
  // Each coordinate is truncated toward zero and copied as stored, without reordering.
  rc.left = static_cast<LONG>(lt_.x());
  rc.right = static_cast<LONG>(rb_.x());
  rc.top = static_cast<LONG>(lt_.y());
  rc.bottom = static_cast<LONG>(rb_.y());
}

void Gk_Rect::offset(double d) {
  // Grows each side by d. Because the corners are sorted again, shrinking past zero turns the box
  // inside out: x from 0 to 2 with d = −3 becomes −1 to 3.
  const Gk_Pt a(lt_.x() - d, lt_.y() + d, 0.0);
  const Gk_Pt b(rb_.x() + d, rb_.y() - d, 0.0);
  set_two_points(a, b);
}

void Gk_Rect::offset_rect(const Gk_Pt& p) {
  // The new corners are p minus each old corner, then sorted. With p = (10,10), lt_ = (1,4) and
  // rb_ = (3,2), the result is lt_ = (7,8) and rb_ = (9,6).
  const Gk_Vec a = p - lt_;
  const Gk_Vec b = p - rb_;
  set_two_points(Gk_Pt(a.x(), a.y(), a.z()), Gk_Pt(b.x(), b.y(), b.z()));
}

void Gk_Rect::rotate_rect(const Gk_Pt& c, double a) {
  // Turns by a plus a half turn about c, then re-boxes the four corners.
  const Gk_Tran t = about(c, rotate_transf(a + std::numbers::pi, kZAxis));
  const Gk_Pt corners[4] = {lt_ * t, rb_ * t, lb() * t, rt() * t};
  init_by_pts(4, corners);
}

void Gk_Rect::scale_rect(const Gk_Pt& c, const double* s) {
  // s must hold three factors. Only the two stored corners are scaled and they are not sorted, so
  // a negative factor can leave lt_ to the right of rb_ or below it.
  const Gk_Tran t = about(c, scale_transf(s[0], s[1], s[2]));
  lt_ = lt_ * t;
  rb_ = rb_ * t;
}

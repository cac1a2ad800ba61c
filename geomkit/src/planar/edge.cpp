/*
 * Gives edges default answers and a straight-line edge, and keeps intersection points ordered
 * along a segment. Gk_Edge answers every query with false, zero or a default point, and its edits
 * change nothing, so a kind overrides only what it supports. Gk_Line works from its two ends,
 * start_ and end_, and tests nearness with same_point within resabs. Gk_Segment keeps its
 * intersection points sorted by position as they arrive.
 */
#include "geomkit/planar/edge.h"

#include <cmath>

#include "geomkit/planar/contour_search.h"
#include "geomkit/planar/planar_algorithms.h"
#include "planar_math.h"

// --- Gk_Edge: the defaults of an edge that answers nothing ---------------

Gk_Edge::~Gk_Edge() = default;
bool Gk_Edge::cut(const Gk_Pt&, const Gk_Pt&, Gk_Void_List&) {
  return false;
}
bool Gk_Edge::break_by_point(const Gk_Pt&, Gk_Void_List&) {
  return false;
}
Gk_Pt Gk_Edge::get_point_by_length(double, bool) const {
  return {};
}
Gk_Pt Gk_Edge::start_pos() const {
  return {};
}
Gk_Pt Gk_Edge::end_pos() const {
  return {};
}
Gk_Pt Gk_Edge::middle_pos() const {
  return {};
}
Gk_Pt Gk_Edge::center_pos() const {
  return {};
}
double Gk_Edge::length() const {
  return 0.0;
}
double Gk_Edge::area() const {
  return 0.0;
}
double Gk_Edge::angle() const {
  return 0.0;
}
double Gk_Edge::fill_angle() const {
  return 0.0;
}
void Gk_Edge::translate(const Gk_Tran&) {}
bool Gk_Edge::interact(Gk_Edge*, Gk_Pt*&, int&) {
  return false;
}
bool Gk_Edge::self_interact() {
  return false;
}
bool Gk_Edge::is_on_edge(const Gk_Pt&) const {
  return false;
}
bool Gk_Edge::is_like(const Gk_Edge*) const {
  return false;
}
void Gk_Edge::build_fit_pts() {}

// --- Gk_Line ---------------------------------------------------------------

Gk_Line::~Gk_Line() = default;

// Splits only when a and b are the same point within resabs; any other pair is refused, even when
// both lie on the line.
bool Gk_Line::cut(const Gk_Pt& a, const Gk_Pt& b, Gk_Void_List& out) {
  if (!same_point(a, b, resabs)) {
    return false;
  }
  return break_by_point(a, out);
}

// New lines are added to out only for an inner point on the line; a point at either end would
// leave a zero-length piece. Both pieces start at p.
bool Gk_Line::break_by_point(const Gk_Pt& p, Gk_Void_List& out) {
  if (same_point(p, start_, resabs) || same_point(p, end_, resabs) || !is_on_edge(p)) {
    return false;
  }
  out.add(new Gk_Line(p, start_));
  out.add(new Gk_Line(p, end_));
  return true;
}

// A length of zero or less gives the end itself. Larger lengths are not clamped: from (0,0) to
// (4,0), 1 from the start gives (1,0), 1 from the end gives (3,0), and 6 from the start gives
// (6,0).
Gk_Pt Gk_Line::get_point_by_length(double len, bool from_start) const {
  if (from_start) {
    return len <= 0.0 ? start_ : start_ + normalise(end_ - start_) * len;
  }
  return len <= 0.0 ? end_ : end_ + normalise(start_ - end_) * len;
}

Gk_Pt Gk_Line::middle_pos() const {
  return start_ + (end_ - start_) / 2.0;
}

double Gk_Line::length() const {
  return (end_ - start_).len();
}

double Gk_Line::angle() const {
  static const Gk_Uvec x_axis(1.0, 0.0, 0.0);
  return angle_between(x_axis, end_ - start_, gk_planar::z_axis());
}

bool Gk_Line::is_on_edge(const Gk_Pt& p) const {
  return gk_planar::on_segment_xy(p, start_, end_);
}

// Ends may match in either direction, so a reversed line counts as like this one.
bool Gk_Line::is_like(const Gk_Edge* other) const {
  if (other == nullptr || other->edge_id() != EDGE_LINE) {
    return false;
  }
  const Gk_Pt s = other->start_pos();
  const Gk_Pt e = other->end_pos();
  return (same_point(s, start_, resabs) && same_point(e, end_, resabs)) ||
         (same_point(e, start_, resabs) && same_point(s, end_, resabs));
}

void Gk_Line::build_fit_pts() {
  const Gk_Pt pts[2] = {start_, end_};
  fit_pts().init(2, pts);
}

void Gk_Line::translate(Gk_Tran& t) {
  start_ = start_ * t;
  end_ = end_ * t;
}

// On true, other has been deleted and this line is unchanged, so the caller must not use other
// again.
bool Gk_Line::merage(Gk_Edge* other) {
  if (other == nullptr || other == this || other->edge_id() != EDGE_LINE || !is_like(other)) {
    return false;
  }
  delete other;
  return true;
}

// --- Gk_Segment ----------------------------------------------------------------

Gk_Segment::~Gk_Segment() = default;

// Orders points by x, then by y when x differs by less than resabs. A point equal to an existing
// one goes after it, and the same pointer is never added twice.
void Gk_Segment::add_order_intpos(Gk_Intersect_Point* q) {
  if (q == nullptr || intpos_list_.contains(q)) return;
  const Gk_Pt& a = q->point();
  for (Gk_Void_Node* n = intpos_list_.head(); n != nullptr; n = n->next()) {
    const Gk_Pt& b = static_cast<Gk_Intersect_Point*>(n->entity())->point();
    if (a.x() < b.x() || (std::fabs(a.x() - b.x()) < resabs && a.y() < b.y())) {
      intpos_list_.insert(q, n);
      return;
    }
  }
  intpos_list_.add(q);
}

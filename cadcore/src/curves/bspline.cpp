/*
 * Holds a spline as control points with knots and weights, or as fit points with end tangents, and
 * serves the shared property keys, picking, drawing and transforms for it. create_kont_array sets
 * the knot array's size, and usable_knots reads that size back. pick and get_ptlist_by_params walk
 * the contour in segment_set, so build_draw must have filled it first.
 */
#include "cadcore/curves/bspline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

#include "curves/curve_math.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/planar/planar_algorithms.h"
#include "geomkit/surface/draw_helpers.h"
#include "geomkit/surface/qdc.h"

namespace {

// A direction carried through the linear part of a map, length 1 again
// (a zero direction stays zero).
Gk_Uvec mapped_direction(Gk_Uvec const& u, Gk_Tran const& t) {
  Gk_Vec const v = Gk_Vec(u.x(), u.y(), u.z()) * t;
  return Gk_Uvec(v.x(), v.y(), v.z());
}

}  // namespace

Dw_Bspline::Dw_Bspline(Gk_Pt_List const& control, Gk_Pt_List const& fit) : fittol_(0.00001) {
  ctlpts_.init(control);
  fitpts_.init(fit);
}

Dw_Bspline::~Dw_Bspline() = default;

// The old array always goes first, so a refused size leaves no knots rather than stale ones. A
// size of zero, a size past 32 bits or a failed allocation ends with a null array and a count of
// 0.
void Dw_Bspline::create_kont_array(unsigned long n) {
  knot_.reset();
  knot_number_ = 0;
  knot_capacity_ = 0;
  if (n == 0 || n > std::numeric_limits<std::uint32_t>::max()) return;
  knot_.reset(new (std::nothrow) double[n]());
  if (knot_ == nullptr) return;
  knot_number_ = static_cast<std::uint32_t>(n);
  knot_capacity_ = knot_number_;
}

// The count a reader may walk: the smaller of count and capacity, or 0 when there is no array.
unsigned long Dw_Bspline::usable_knots() const {
  return knot_ != nullptr ? std::min(knot_number_, knot_capacity_) : 0;
}

// A null target gets a new spline, and a target of another type is refused and left untouched. If
// the knot allocation fails, the copy ends with no knots while every other field is still copied.
bool Dw_Bspline::copy_to(Dw_Object*& target) {
  if (target == nullptr) {
    target = new Dw_Bspline;
  } else if (dynamic_cast<Dw_Bspline*>(target) == nullptr) {
    return false;
  }
  if (target == this) return true;
  auto* s = static_cast<Dw_Bspline*>(target);
  s->degree_ = degree_;
  // The fit settings shape the curve that build_draw makes.
  s->fittol_ = fittol_;
  s->spline_flag_ = spline_flag_;
  s->weight_ = weight_;
  s->weights_ = weights_;
  s->fitpts_ = fitpts_;
  s->starttangent_ = starttangent_;
  s->endtangent_ = endtangent_;
  s->ctlpts_ = ctlpts_;
  unsigned long const knots = usable_knots();
  s->create_kont_array(knots);
  if (s->knot_ != nullptr) std::copy_n(knot_.get(), knots, s->knot_.get());
  Dw_Geom::copy_to(target);
  s->built_ = built_;
  return true;
}

// Fit-point indices are checked before any named key. The tangents come back as points that hold
// their direction components.
Gk_Pt Dw_Bspline::get_point(int key) {
  if (key >= 0 && key < fitpts_.count()) return fitpts_[key];
  switch (key) {
    case kKeyStartTangent:
      return {starttangent_.x(), starttangent_.y(), starttangent_.z()};
    case kKeyEndTangent:
      return {endtangent_.x(), endtangent_.y(), endtangent_.z()};
    default:
      return Dw_Geom::get_point(key);
  }
}

double Dw_Bspline::get_real(int key) {
  return contour_real(key);
}

long Dw_Bspline::get_int(int key) {
  switch (key) {
    case kKeyFitCount:
      return fitpts_.count();
    case kKeyControlCount:
      return ctlpts_.count();
    default:
      return Dw_Geom::get_int(key);
  }
}

// Only fit-point indices are written; every other key, the tangent keys included, is ignored
// rather than passed to the base.
void Dw_Bspline::set_point(long key, Gk_Pt const& value) {
  if (key >= 0 && key < fitpts_.count()) fitpts_.points()[key] = value;
}

namespace {

// A point of a spline's own list within the tolerance: first 13, last 14,
// any other 22 (a single point counts as the first).
bool pick_spline_point(Gk_Pt_Set const& set, Gk_Pt const& cursor, double tolerance, Gk_Pt& hit,
                       int& code) {
  int const n = set.count();
  for (int i = 0; i < n; ++i) {
    if (curve_math::dist(set[i], cursor) >= tolerance) continue;
    hit = set[i];
    // With 3 points, index 0 gives 13, index 2 gives 14 and index 1 gives 22. The first point in
    // list order that lies within tolerance wins.
    code = i == 0 ? 13 : i == n - 1 ? 14 : 22;
    return true;
  }
  return false;
}

}  // namespace

bool Dw_Bspline::pick(Gk_Pt const& cursor, Gk_Pt_List&, double tolerance, Gk_Pt& hit, int& code,
                      int&) {
  using curve_math::dist;
  if (fitpts_.count() == 0 && ctlpts_.count() == 0) return false;
  // Fit points are tried before control points, and both before the contour segments.
  if (pick_spline_point(fitpts_, cursor, tolerance, hit, code)) return true;
  if (pick_spline_point(ctlpts_, cursor, tolerance, hit, code)) return true;
  Gk_Pt_Set const& c = segment_set();
  for (int i = 0; i + 1 < c.count(); ++i) {
    Gk_Pt const a = c[i], b = c[i + 1];
    Gk_Pt const foot = curve_math::foot_on_line(cursor, a, a - b);
    // The foot lies between a and b exactly when its distances to them sum to |ab|. For a=(0,0),
    // b=(10,0), cursor (5,0.3) and tolerance 0.5, the foot is (5,0), the sum matches, and the 0.3
    // offset gives code 55.
    bool const on_segment = std::fabs(dist(foot, b) + dist(foot, a) - dist(a, b)) < tolerance;
    if (on_segment && dist(cursor, foot) < tolerance) {
      hit = foot;
      code = 55;
      return true;
    }
  }
  return false;
}

void Dw_Bspline::draw_key_point(HDC, Gk_Qdc& qdc, Gk_Tran const& t) {
  // The HDC argument is not used; drawing goes through the device context of qdc and stops when
  // there is none.
  HDC const dc = qdc.GetDC();
  if (dc == nullptr) return;
  for (int i = 0; i < fitpts_.count(); ++i) api_dw_draw_point(dc, fitpts_[i] * t, 0, 3, 0);
}

void Dw_Bspline::translate(Gk_Tran const& t, short mode) {
  // Control and fit points move in every mode, while the contour and leads move only where the
  // base translate moves them.
  ctlpts_.translate(t);
  fitpts_.translate(t);
  // The fit takes the tangents as directions: they turn and mirror with the
  // points, or a rebuild would bend the ends of a turned spline.
  starttangent_ = mapped_direction(starttangent_, t);
  endtangent_ = mapped_direction(endtangent_, t);
  Dw_Geom::translate(t, mode);
}

bool Dw_Bspline::get_ptlist_by_params(double t1, double t2, Gk_Pt_List& out) {
  Gk_Pt_Set const& c = segment_set();
  double s = 0.0;
  // t1 and t2 are arc lengths along the contour, and each vertex after the first whose running
  // length lies in [t1, t2] is appended. With three unit segments, t1=1 and t2=2 add c[1] and
  // c[2]; c[0] is never added.
  for (int i = 1; i < c.count(); ++i) {
    s += curve_math::dist(c[i - 1], c[i]);
    if (t1 <= s && s <= t2) out.add_tail(c[i]);
  }
  return true;
}

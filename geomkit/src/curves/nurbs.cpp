// CNURBS: construction, validation, queries and simple edits.
#include "geomkit/curves/nurbs.h"

#include <cmath>
#include <memory>
#include <new>
#include <utility>

CNURBS::CNURBS() = default;

// Takes ownership of the three arrays. On any non-OK status, clear() deletes them, so the caller
// must not use or free them afterwards. A null weights array gives a polynomial curve.
CNURBS::CNURBS(CKnotVector* knots, CPointArray* points, CRealArray* weights, int& status)
    : knots_(knots), points_(points), weights_(weights) {
  // Null knots or points skip validation. Otherwise validate() sets the parameter range and may
  // drop weights that are all equal.
  status = (knots == nullptr || points == nullptr) ? kCurveBadArgument : validate();
  if (status != kCurveOk) clear();
}

CNURBS::CNURBS(CKnotVector* knots, CPointArray* points, int& status)
    : CNURBS(knots, points, nullptr, status) {}

// Deep copy: each array is copied only when the source has it and every earlier copy succeeded.
CNURBS::CNURBS(const CNURBS& src, int& status)
    : CCurve(), t_min_(src.t_min_), t_max_(src.t_max_), period_(src.period_) {
  status = kCurveOk;
  if (src.knots_ != nullptr) {
    knots_ = new (std::nothrow) CKnotVector(*src.knots_, status);
    if (knots_ == nullptr) status = kCurveNoMemory;
  }
  if (status == kCurveOk && src.points_ != nullptr) {
    points_ = new (std::nothrow) CPointArray(*src.points_, status);
    if (points_ == nullptr) status = kCurveNoMemory;
  }
  if (status == kCurveOk && src.weights_ != nullptr) {
    weights_ = new (std::nothrow) CRealArray(*src.weights_, status);
    if (weights_ == nullptr) status = kCurveNoMemory;
  }
  // Any failure is reported as kCurveNoMemory and leaves this curve emptied rather than
  // half-copied.
  if (status != kCurveOk) {
    status = kCurveNoMemory;
    clear();
  }
}

CNURBS::~CNURBS() {
  clear();
}

// Frees all three arrays and zeroes the range and period, so the curve reads as empty. Failed
// construction uses it too.
void CNURBS::clear() {
  delete knots_;
  delete points_;
  delete weights_;
  knots_ = nullptr;
  points_ = nullptr;
  weights_ = nullptr;
  t_min_ = t_max_ = period_ = 0.0;
  user_flag_ = 1;
}

// Returns null when allocation fails or the copy reports a non-OK status, so a partial copy never
// escapes.
CCurve* CNURBS::clone() const {
  int status = kCurveOk;
  auto* copy = new (std::nothrow) CNURBS(*this, status);
  if (copy != nullptr && status != kCurveOk) {
    delete copy;
    return nullptr;
  }
  return copy;
}

void CNURBS::swap(CNURBS& other) {
  std::swap(knots_, other.knots_);
  std::swap(points_, other.points_);
  if (weights_ != nullptr) std::swap(weights_, other.weights_);
  std::swap(t_min_, other.t_min_);
  std::swap(t_max_, other.t_max_);
  std::swap(period_, other.period_);
}

// The control points, and the weights if any, must match knots_->count() in number, and the knot
// vector must pass its own check.
int CNURBS::validate() {
  if (knots_ == nullptr || points_ == nullptr) return kCurveBadArgument;
  const int m = knots_->count();
  if (points_->count() != m || knots_->validate() != kCurveOk) return kCurveBadKnots;
  if (weights_ != nullptr) {
    if (weights_->count() != m) return kCurveBadKnots;
    bool all_equal = true;
    for (int i = 0; i < m; ++i) {
      const double w = (*weights_)[i];
      // The test is written negated so that a NaN weight is rejected as well as one below
      // kCurveTol.
      if (!(w >= kCurveTol)) return kCurveBadKnots;
      all_equal = all_equal && w == (*weights_)[0];
    }
    // For example, with weights {2, 2, 2} each stored point is divided by 2 and the curve becomes
    // polynomial with the same shape. The comparison is exact, so weights that differ only by
    // rounding are kept.
    if (all_equal) {
      // The stored points carry the common weight: take it out before the
      // weights go, or the curve would be scaled by it.
      const double w = (*weights_)[0];
      for (int i = 0; i < m; ++i) points_->data()[i] = points_->data()[i] / w;
      delete weights_;
      weights_ = nullptr;
    }
  }
  // The range and period are read from the knots only after the weights are settled, overwriting
  // any earlier range.
  knots_->range(t_min_, t_max_, period_);
  // Trimming stops at the first failure, and that status is returned.
  int s = knots_->shrink_to_fit();
  if (s == kCurveOk) s = points_->shrink_to_fit();
  if (s == kCurveOk && weights_ != nullptr) s = weights_->shrink_to_fit();
  return s;
}

// Grows with the square of the degree: degree 3 with 10 control points gives 3·3·10·12 = 1080.
double CNURBS::eval_cost() const {
  const double p = degree();
  return p * p * control_count() * 12.0;
}

// The index wraps around the weight count, so -1 gives the last weight and m + 2 the third. A
// curve without weights has weight 1 everywhere.
double CNURBS::weight(int i) const {
  if (weights_ == nullptr || weights_->count() == 0) return 1.0;
  const int m = weights_->count();
  i %= m;
  return (*weights_)[i < 0 ? i + m : i];
}

// Fails on a polynomial curve because there is no array to write into; set_control_point creates
// one first. NaN and weights below kCurveTol are refused.
int CNURBS::set_weight(int i, double w) {
  if (weights_ == nullptr || weights_->count() == 0 || !(w >= kCurveTol)) {
    return kCurveBadArgument;
  }
  const int m = weights_->count();
  i %= m;
  (*weights_)[i < 0 ? i + m : i] = w;
  return kCurveOk;
}

// Stored points are weighted, so the weight is divided out to give the point in space.
CPoint3 CNURBS::control_point(int i) const {
  return points_->point(i) / weight(i);
}

// When w is given it also sets the weight of point i; when it is null the current weight is kept.
int CNURBS::set_control_point(int i, const CPoint3& p, const double* w) {
  if (points_ == nullptr || points_->count() == 0) return kCurveBadArgument;
  // Only a weight different from the current one does anything, so passing 1 to a polynomial curve
  // leaves it polynomial.
  if (w != nullptr && *w != weight(i)) {
    if (!(*w >= kCurveTol)) return kCurveBadArgument;
    if (weights_ == nullptr) {
      // A weight of its own makes the curve rational.
      int s = kCurveOk;
      weights_ = new (std::nothrow) CRealArray(points_->count(), &s);
      if (weights_ == nullptr || s != kCurveOk) {
        delete weights_;
        weights_ = nullptr;
        return kCurveNoMemory;
      }
      for (int j = 0; j < weights_->count(); ++j) (*weights_)[j] = 1.0;
    }
    set_weight(i, *w);
  }
  // Stored as p times the resulting weight, matching how validate and the evaluators read points_.
  points_->set_point(i, p * weight(i));
  return kCurveOk;
}

// -1 selects the first control point; any other value selects the last.
int CNURBS::set_end_point(int which, const CPoint3& p) {
  return set_control_point(which == -1 ? 0 : control_count() - 1, p);
}

// Adding v·w to a weighted point moves its unweighted point by exactly v, so the weights stay
// unchanged.
int CNURBS::translate(const CPoint3& v) {
  for (int i = 0; i < control_count(); ++i) points_->data()[i] += v * weight(i);
  return kCurveOk;
}

// The map is applied to the point in space and the weight is then put back. For an affine map,
// mapping the weighted point directly would scale the translation part by the weight.
int CNURBS::transform_in_place(const CAffineMap& map) {
  for (int i = 0; i < control_count(); ++i) {
    points_->data()[i] = map.map_point(control_point(i)) * weight(i);
  }
  return kCurveOk;
}

// b must exceed a by more than kCurveMergeTol, and a NaN bound fails the test as well. Only the
// trimmed range changes; the knots are untouched.
int CNURBS::set_param_range(double a, double b) {
  if (!(b - kCurveMergeTol > a)) return kCurveNotProvided;
  t_min_ = a;
  t_max_ = b;
  return kCurveOk;
}

// Checks only that the new start does not pass the current end, with none of set_param_range's
// margin.
int CNURBS::set_start_param(double a) {
  if (a > t_max_) return kCurveNotProvided;
  t_min_ = a;
  return kCurveOk;
}

int CNURBS::set_end_param(double b) {
  if (b < t_min_) return kCurveNotProvided;
  t_max_ = b;
  return kCurveOk;
}

int CNURBS::break_params(int k, CRealArray*& list) const {
  if (knots_ == nullptr) return kCurveBadArgument;
  return knots_->breaks(t_min_, t_max_, k, list);
}

// Appends to list without clearing it. a and b default to the trimmed range when passed as null.
int CNURBS::sample_params(CRealArray& list, const double* a_in, const double* b_in) const {
  if (knots_ == nullptr) return kCurveBadArgument;
  const double a = a_in != nullptr ? *a_in : t_min_;
  const double b = b_in != nullptr ? *b_in : t_max_;
  const int p = degree();
  const int m = control_count();
  const double L = knots_->length();
  const bool periodic = period_ != 0.0;
  int s = kCurveOk;
  // For a non-periodic curve queried before its first knot, two samples are added on that
  // extension: one half the knot length out, and one at the first knot.
  if (!periodic && a < knot(0)) {
    s = list.append(knot(0) - L / 2.0);
    if (s == kCurveOk) s = list.append(knot(0));
  }
  int span = 0;
  if (s == kCurveOk) s = knots_->find_span(a, span);
  // Every knot interval from the one holding a up to b; bounded by the
  // knots passed (a few periods at most for a periodic curve).
  const int limit = span + 20 * (m + p + 1);
  for (int i = span; s == kCurveOk && i < limit && knot(i) < b; ++i) {
    const double lo = std::fmax(knot(i), a);
    const double hi = std::fmin(knot(i + 1), b);
    if (!(hi > lo)) continue;
    // Places p evenly spaced inner points in each interval, ends excluded; degree 2 on [0, 1]
    // gives 1/3 and 2/3.
    for (int j = 1; j <= p && s == kCurveOk; ++j) s = list.append(lo + j * (hi - lo) / (p + 1));
  }
  // Mirrors the start: samples at the last knot and half the knot length past it.
  if (s == kCurveOk && !periodic && b > knot(m)) {
    s = list.append(knot(m));
    if (s == kCurveOk) s = list.append(knot(m) + L / 2.0);
  }
  return s;
}

int CNURBS::reverse() {
  if (knots_ == nullptr) return kCurveBadArgument;
  const int m = control_count();
  // e is the last knot before reversal. It is read first because reversing moves it.
  const double e = knot(m + degree());
  const double old_min = t_min_;
  const double old_max = t_max_;
  knots_->reverse_in_place();
  points_->reverse();
  if (weights_ != nullptr) weights_->reverse();
  knots_->range(t_min_, t_max_, period_);
  // The gap between the old end and e becomes the gap after the new first knot, and the range
  // length is kept. For example, knots ending at 4 with range [1, 3] give the range [knot(0) + 1,
  // knot(0) + 3].
  t_min_ = knot(0) + (e - old_max);
  t_max_ = t_min_ + (old_max - old_min);
  return kCurveOk;
}

// Writes a tag of 4, then the range and period, then the knots and points; write_size must change
// along with it.
int CNURBS::write(CWriteCursor& cursor) const {
  if (knots_ == nullptr) return kCurveBadArgument;
  cursor.put_i32(4);
  cursor.put_f64(t_min_);
  cursor.put_f64(t_max_);
  cursor.put_f64(period_);
  knots_->write(cursor);
  points_->write(cursor);
  return kCurveOk;
}

// The 28 bytes are the 4-byte tag plus the three 8-byte doubles written before the arrays.
int CNURBS::write_size() const {
  if (knots_ == nullptr) return 0;
  return knots_->write_size() + points_->write_size() + 28;
}

// corner is left at t_max_ whenever no corner follows t, including on failure.
int CNURBS::next_corner(double t, double& corner) const {
  corner = t_max_;
  if (knots_ == nullptr) return kCurveBadArgument;
  const int p = degree();
  int span = 0;
  int s = knots_->find_span(t, span);
  if (s != kCurveOk) return s;
  const int limit = span + 20 * (control_count() + p + 1);
  for (int i = span + 1; i < limit;) {
    const double v = knot(i);
    if (v >= t_max_ - kCurveTol) break;
    int run = 1;
    while (run <= p && knot(i + run) == v) ++run;
    // A knot of multiplicity at least p, strictly after t, counts as a corner only when the three
    // control points around it are not collinear; collinear ones are skipped.
    if (run >= p && v > t + kCurveTol &&
        !points_collinear(control_point(i - 2), control_point(i - 1), control_point(i),
                          kCurveMergeTol)) {
      corner = v;
      return kCurveOk;
    }
    // Skips the whole run so that a repeated knot is tested once.
    i += run;
  }
  corner = t_max_;
  return kCurveNoResult;
}

// count is incremented on every call. With no corner, part is this curve and kCurveNoResult is
// returned. Otherwise part is a new head ending at the corner, and this curve keeps the rest.
int CNURBS::split_at_corner(int& count, CCurve*& part) {
  ++count;
  double c = 0.0;
  const int s = next_corner(t_min_, c);
  if (s == kCurveNoResult) {
    part = this;
    return s;
  }
  part = nullptr;
  if (s != kCurveOk) return s;
  // Cloned before set_start_param so that the head still starts at the old start.
  CCurve* head = clone();
  if (head == nullptr) return kCurveNoMemory;
  head->set_end_param(c);
  set_start_param(c);
  part = head;
  return kCurveOk;
}

// A radius within kCurveTol of zero means there is no limit.
int CNURBS::check_min_radius(double r) const {
  if (std::fabs(r) <= kCurveTol) return kCurveOk;
  if (knots_ == nullptr) return kCurveBadArgument;
  const double x = 1.0 / r;
  const int p = degree();
  auto too_curved = [&](double t) {
    if (t < t_min_ || t > t_max_) return false;
    const double k = curvature(t);
    // Flags curvature of the same sign as 1/r and larger in size. With r = 2, x = 0.5, so
    // curvature 0.8 fails but -0.8 passes.
    return k * x >= 0.0 && std::fabs(k) > std::fabs(x);
  };
  if (too_curved(knot(0))) return kCurveTooCurved;
  const int m = control_count();
  for (int i = 0; i < m + p; ++i) {
    const double lo = knot(i);
    const double hi = knot(i + 1);
    if (!(hi > lo)) continue;
    // Takes 10·p samples per nonempty knot interval, the last one at hi; degree 3 gives steps of
    // (hi − lo)/30.
    for (int j = 1; j <= 10 * p; ++j) {
      if (too_curved(lo + j * (hi - lo) / (10.0 * p))) return kCurveTooCurved;
    }
  }
  return kCurveOk;
}

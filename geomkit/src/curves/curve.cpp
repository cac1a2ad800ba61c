// Default behaviour of every curve, and the transformed and offset views.
#include "geomkit/curves/curve.h"

#include <cmath>
#include <new>

#include "geomkit/curves/curve_solvers.h"

CCurveVisitor::~CCurveVisitor() = default;
// These defaults return kCurveNotProvided, so a visitor acts only on the kinds it overrides.
int CCurveVisitor::visit_curve(CCurve&) {
  return kCurveNotProvided;
}
int CCurveVisitor::visit_nurbs(CNURBS&) {
  return kCurveNotProvided;
}
int CCurveVisitor::visit_nurbs_shape(CNURBS&) {
  return kCurveNotProvided;
}

CCurve::~CCurve() = default;

int CCurve::eval_frame(double t, const CPoint3& n, CPoint3& p, CPoint3& tangent, double& curvature,
                       double* speed) const {
  CPoint3 d[3];
  const int s = eval_derivs(t, 2, d);
  if (s != kCurveOk) return s;
  p = d[0];
  const double v = vec_length(d[1]);
  if (speed != nullptr) *speed = v;
  if (v > kCurveTol) {
    tangent = d[1] / v;
    // Signed curvature is the triple product of the unit tangent, the second derivative and n,
    // divided by the speed squared; a circle of radius r traversed by angle gives magnitude r/r² =
    // 1/r.
    curvature = vec_triple(tangent, d[2], n) / (v * v);
    return kCurveOk;
  }
  // A stationary point: curvature is unbounded there.
  curvature = kCurveInfinity;
  const double acc = vec_length(d[2]);
  if (acc > kCurveTol) {
    tangent = d[1] * acc;
    return kCurveOk;
  }
  // Both derivatives vanish, so no direction is available.
  return kCurveZeroVector;
}

int CCurve::eval_derivs(double, int, CPoint3*) const {
  return kCurveNotProvided;
}

int CCurve::eval_tangent(double, CPoint3&, CPoint3&) const {
  return kCurveNotProvided;
}

int CCurve::normalize_param(double& t) const {
  const double lo = start_param();
  const double hi = end_param();
  const double T = period();
  double u = t;
  if (T != 0.0) {
    // A parameter more than 1000 periods from lo is refused, which bounds the two loops.
    if (std::fabs(u - lo) >= 1000.0 * std::fabs(T)) return 0;
    while (u >= hi + kCurveTol) u -= T;
    while (u <= lo - kCurveTol) u += T;
  }
  // Values within kCurveTol of an end snap to it; with lo = 0, hi = 2π and period 2π, t = 7
  // becomes about 0.717.
  if (std::fabs(u - lo) <= kCurveTol) {
    u = lo;
  } else if (std::fabs(u - hi) <= kCurveTol) {
    u = hi;
  }
  // t changes only when 1 is returned.
  if (u >= lo && u <= hi) {
    t = u;
    return 1;
  }
  return 0;
}

int CCurve::is_degenerate() const {
  // A parameter range shorter than kCurveTol counts as degenerate.
  return start_param() + kCurveTol > end_param() ? 1 : 0;
}

int CCurve::eval_homogeneous(double t, CPoint3& pw, double& w) const {
  // A non-rational curve has weight 1, so the point is already the homogeneous point.
  w = 1.0;
  return eval_point(t, pw);
}

int CCurve::set_end_point(int, const CPoint3&) {
  return kCurveOk;
}

int CCurve::bounding_box(int, CExtent2&, const CAffineMap*) const {
  return kCurveNotProvided;
}

int CCurve::precise_bounding_box(CExtent2& extent, const CAffineMap* map) const {
  return bounding_box(1, extent, map);
}

int CCurve::tessellate(double tolerance, const CAffineMap* map, CPointSink& sink) const {
  return tessellate_range(start_param(), end_param(), tolerance, map, sink);
}

int CCurve::is_closed() const {
  CPoint3 a, b;
  if (start_point(a) != kCurveOk || end_point(b) != kCurveOk) return 0;
  return vec_equal(a, b) ? 1 : 0;
}

// Appends five evenly spaced parameters without clearing the list; 0 to 1 gives 0, 0.25, 0.5,
// 0.75, 1.
int CCurve::sample_params(CRealArray& list, const double* a, const double* b) const {
  const double lo = a != nullptr ? *a : start_param();
  const double hi = b != nullptr ? *b : end_param();
  for (int i = 0; i <= 4; ++i) {
    const int s = list.append(lo + i * (hi - lo) / 4.0);
    if (s != kCurveOk) return s;
  }
  return kCurveOk;
}

int CCurve::set_param_range(double, double) {
  return kCurveNotProvided;
}
int CCurve::set_start_param(double) {
  return kCurveNotProvided;
}
int CCurve::set_end_param(double) {
  return kCurveNotProvided;
}

int CCurve::trim(double a, double b, CCurve*& result) {
  // The default trims in place, so the result is the curve itself.
  result = this;
  return set_param_range(a, b);
}

int CCurve::break_params(int, CRealArray*& list) const {
  // The default has no breaks; the caller owns the empty list.
  list = new (std::nothrow) CRealArray;
  return list != nullptr ? kCurveOk : kCurveNoMemory;
}

int CCurve::next_corner(double, double& corner) const {
  // With no corner, the end parameter is reported together with kCurveNoResult.
  corner = end_param();
  return kCurveNoResult;
}

int CCurve::transform_in_place(const CAffineMap&) {
  return kCurveNotProvided;
}
int CCurve::reverse() {
  return kCurveNotProvided;
}
int CCurve::write(CWriteCursor&) const {
  return kCurveNotProvided;
}

double CCurve::curvature(double t, const CPoint3& n) const {
  CPoint3 p, tangent;
  double k = 0.0;
  // If the derivatives are not available, k keeps its 0.
  eval_frame(t, n, p, tangent, k);
  return k;
}

int CCurve::translate(const CPoint3&) {
  return kCurveNotProvided;
}

int CCurve::offset(double distance, const CPoint3& n, CCurve*& result) {
  // The offset view refers to this curve, and the caller owns the new object.
  result = new (std::nothrow) COffsetCurve(this, distance, n);
  return result != nullptr ? kCurveOk : kCurveNoMemory;
}

int CCurve::accept(CCurveVisitor& visitor) {
  return visitor.visit_curve(*this);
}

int CCurve::accept_shape(CCurveVisitor&) {
  return kCurveNotProvided;
}

int CCurve::check_min_radius(double) const {
  return kCurveNotProvided;
}

int CCurve::is_bounded() const {
  return start_param() > -kCurveInfinity && end_param() < kCurveInfinity ? 1 : 0;
}

int CCurve::tangent_from_point(const CPoint3& p, double t0, double& t) const {
  CTangentFunction f(this, p);
  return f.find_root(t0, t);
}

int CCurve::split_at_corner(int& count, CCurve*& part) {
  part = this;
  // With no corner, the whole curve counts as one part.
  ++count;
  return kCurveNoResult;
}

// --- CTransformedCurve ---------------------------------------------------------------

CTransformedCurve::CTransformedCurve(const CCurve* curve, const CAffineMap* map, int& status)
    : curve_(curve), map_(map) {
  status = kCurveOk;
  // A null curve leaves both pointers null, so the object stays empty.
  if (curve == nullptr) {
    status = kCurveBadArgument;
    curve_ = nullptr;
    map_ = nullptr;
  }
}

CCurve* CTransformedCurve::clone() const {
  int status = kCurveOk;
  // The copy shares the same curve and map pointers.
  auto* copy = new (std::nothrow) CTransformedCurve(curve_, map_, status);
  if (copy != nullptr && status != kCurveOk) {
    delete copy;
    return nullptr;
  }
  return copy;
}

int CTransformedCurve::eval_point(double t, CPoint3& p) const {
  const int s = curve_->eval_point(t, p);
  // A null map leaves the point untransformed.
  if (s == kCurveOk && map_ != nullptr) p = map_->map_point(p);
  return s;
}

// --- COffsetCurve ------------------------------------------------------------------------

COffsetCurve::COffsetCurve(const CCurve* base, double distance, const CPoint3& n)
    : base_(base),
      distance_(distance),
      normal_(n),
      start_(base->start_param()),
      end_(base->end_param()) {}

CCurve* COffsetCurve::clone() const {
  return new (std::nothrow) COffsetCurve(*this);
}

int COffsetCurve::eval_point(double t, CPoint3& p) const {
  CPoint3 b, d;
  const int s = base_->eval_tangent(t, b, d);
  if (s != kCurveOk) return s;
  const CPoint3 side = vec_cross(normal_, d);
  const double len = vec_length(side);
  // Fails when the tangent is zero or parallel to the normal.
  if (len < kCurveTol) return kCurveZeroVector;
  p = b + distance_ * (side / len);
  return kCurveOk;
}

int COffsetCurve::eval_tangent(double t, CPoint3& p, CPoint3& d) const {
  CPoint3 b[3];
  const int s = base_->eval_derivs(t, 2, b);
  if (s != kCurveOk) return s;
  const double v = vec_length(b[1]);
  if (v < kCurveTol) return kCurveZeroVector;
  const CPoint3 T = b[1] / v;
  const CPoint3 left = vec_cross(normal_, T);
  p = b[0] + distance_ * left;
  // This is the derivative of b + distance·(n × T), using T' = (b'' - (b''·T)T)/v.
  d = b[1] + (distance_ / v) * (vec_cross(normal_, b[2]) - vec_dot(b[2], T) * left);
  return kCurveOk;
}

int COffsetCurve::eval_frame(double t, const CPoint3& n, CPoint3& p, CPoint3& tangent,
                             double& curvature, double* speed) const {
  double v = 0.0;
  double k = 0.0;
  const int s = base_->eval_frame(t, n, p, tangent, k, &v);
  if (s != kCurveOk) return s;
  p = p + distance_ * vec_cross(n, tangent);
  // Offset curvature is k/(1 - k·d) and speed is |1 - k·d|·v; k = 0.5 and d = 1 give curvature 1.
  const double f = 1.0 - k * distance_;
  // This avoids an overflowing division when f is almost zero.
  if (std::fabs(k) > kCurveInfinity * std::fabs(f)) {
    curvature = (k * f >= 0.0) ? kCurveInfinity : -kCurveInfinity;
    if (speed != nullptr) *speed = 0.0;
    return kCurveOk;
  }
  curvature = k / f;
  if (speed != nullptr) *speed = std::fabs(f) * v;
  // A negative f means the offset runs backwards, so the tangent is flipped.
  if (f < 0.0) tangent = -tangent;
  return kCurveOk;
}

int COffsetCurve::sample_params(CRealArray& list, const double* a, const double* b) const {
  const double lo = a != nullptr ? *a : start_;
  const double hi = b != nullptr ? *b : end_;
  // The base supplies the seeds, but over this view's range.
  return base_->sample_params(list, &lo, &hi);
}

int COffsetCurve::set_param_range(double a, double b) {
  if (a > b) return kCurveBadArgument;
  start_ = a;
  end_ = b;
  return kCurveOk;
}

int COffsetCurve::set_start_param(double a) {
  // Written as a negation so that NaN is rejected as well.
  if (!(a < end_)) return kCurveBadArgument;
  start_ = a;
  return kCurveOk;
}

int COffsetCurve::set_end_param(double b) {
  if (!(b > start_)) return kCurveBadArgument;
  end_ = b;
  return kCurveOk;
}

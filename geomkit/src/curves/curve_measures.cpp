// Integrals along curves: length, signed area, the arc-length view; and the
// transformed copy.
#include "geomkit/curves/curve_measures.h"

#include <cmath>
#include <memory>
#include <new>

namespace {

// The six-point Gauss–Legendre rule moved to [0, 1], by symmetric pairs.
constexpr double kNodes[3] = {0.033765242898424, 0.169395306766868, 0.380690406958402};
// Nodes lie in [0, 0.5] and are mirrored as b − node·h; the weights sum to 0.5, so both halves
// together weigh 1 and a constant integrates exactly to its value times h. The six-point rule is
// exact for polynomials up to degree 11.
constexpr double kWeights[3] = {0.085662246189585, 0.18038078652407, 0.233956967286345};

// A failed evaluation returns its status and leaves result untouched.
int gauss6(const CCurveFunction& f, double a, double b, double& result) {
  const double h = b - a;
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    double f1 = 0.0, f2 = 0.0;
    int s = f.value(a + kNodes[i] * h, f1);
    if (s == kCurveOk) s = f.value(b - kNodes[i] * h, f2);
    if (s != kCurveOk) return s;
    sum += kWeights[i] * (f1 + f2);
  }
  result = h * sum;
  return kCurveOk;
}

}  // namespace

// --- integrands --------------------------------------------------------------------------

int CSpeedFunction::value(double t, double& f) const {
  CPoint3 p, d;
  const int s = curve->eval_tangent(t, p, d);
  // Only x and y enter the speed, so lengths are measured in the xy plane and z is ignored.
  if (s == kCurveOk) f = std::hypot(d.x, d.y);
  return s;
}

double CSpeedFunction::inverse_speed(double t) const {
  double v = 0.0;
  // Returns -1 instead of a reciprocal when evaluation fails or the speed is at most kCurveTol.
  if (value(t, v) != kCurveOk || v <= kCurveTol) return -1.0;
  return 1.0 / v;
}

int CAreaIntegrand::value(double t, double& f) const {
  CPoint3 p, d;
  const int s = curve->eval_tangent(t, p, d);
  // The integrand is the triple product of the point, the tangent and n.
  if (s == kCurveOk) f = vec_triple(p, d, n_);
  return s;
}

// --- integration, length and area -------------------------------------------------------------

int CCurve::integrate(const CCurveFunction& f, double a, double b, double& result) const {
  return gauss6(f, a, b, result);
}

int CNURBS::integrate(const CCurveFunction& f, double a, double b, double& result) const {
  // A periodic curve may be integrated over up to one period from a; an open one must keep a at or
  // after the first knot and b at or before knot(control_count()).
  if (knots_ == nullptr) return kCurveBadArgument;
  double end = 0.0;
  if (period_ != 0.0) {
    end = a + period_;
  } else {
    if (a < knot(0) - kCurveTol) return kCurveBadArgument;
    end = knot(control_count());
  }
  if (b > end + kCurveTol) return kCurveBadArgument;
  int span = 0;
  int s = knots_->find_span(a, span);
  if (s != kCurveOk) return s;
  result = 0.0;
  const int limit = span + 20 * (control_count() + degree() + 1);
  // Integrating span by span keeps each Gauss rule within one polynomial piece, where it is
  // accurate; empty spans are skipped, and limit caps how many spans are visited.
  for (int i = span; i < limit && knot(i) < b; ++i) {
    const double lo = std::fmax(knot(i), a);
    const double hi = std::fmin(knot(i + 1), b);
    if (!(hi > lo)) continue;
    double part = 0.0;
    s = gauss6(f, lo, hi, part);
    if (s != kCurveOk) return s;
    result += part;
  }
  return kCurveOk;
}

int CCurve::length(double& out) const {
  const CSpeedFunction speed(this);
  const double a = start_param(), b = end_param();
  out = 0.0;
  // Ten equal sub-ranges each go through the virtual integrate, so a NURBS splits them further at
  // its knots; a failed part returns its status with out holding the sum so far.
  for (int i = 0; i < 10; ++i) {
    double part = 0.0;
    const int s = integrate(speed, a + (b - a) * i / 10.0, a + (b - a) * (i + 1) / 10.0, part);
    if (s != kCurveOk) return s;
    out += part;
  }
  return kCurveOk;
}

int CCurve::area(const CPoint3& n, double& sum) const {
  const CAreaIntegrand f(this, n);
  double value = 0.0;
  const int s = integrate(f, start_param(), end_param(), value);
  // sum is added to, not set, so the areas of several curves can build one total; the caller
  // starts it at zero.
  if (s == kCurveOk) sum += value;
  return s;
}

// --- the arc-length map -----------------------------------------------------------------------

CArcLengthMap::CArcLengthMap(const CRealArray& s, const CRealArray& t, const CRealArray& r,
                             int& status)
    : CCurveFunction(nullptr) {
  const int n = s.count();
  status = kCurveBadArgument;
  // Needs at least two samples, t and r at least as long as s, every r of one sign and at least
  // kCurveTol in size, t strictly monotone in that sign's direction and s strictly increasing;
  // otherwise status stays kCurveBadArgument.
  if (n < 2 || t.count() < n || r.count() < n) return;
  const double sigma = r[0] >= 0.0 ? 1.0 : -1.0;
  for (int i = 0; i < n; ++i) {
    if (sigma * r[i] < kCurveTol) return;
    if (i > 0 && (sigma * (t[i] - t[i - 1]) < kCurveTol || s[i] - s[i - 1] < kCurveTol)) return;
  }
  auto knots = std::unique_ptr<CKnotVector>(new (std::nothrow) CKnotVector(1, 2 * n - 1, status));
  auto points = std::unique_ptr<CPointArray>(new (std::nothrow) CPointArray(2 * n - 1, 4, status));
  if (!knots || !points) status = kCurveNoMemory;
  if (status != kCurveOk) return;
  // The map is a rational curve in homogeneous form: sample i becomes control point (w_i·t_i, w_i)
  // at index 2i, with a middle control point between neighbours, so evaluating and dividing x by y
  // gives t at arc length s.
  knots->set_knot(0, s[0]);
  knots->set_knot(1, s[0]);
  points->data()[0] = {t[0], 1.0, 0.0};
  double w = 1.0;
  for (int i = 1; i < n; ++i) {
    if (2 * i < 2 * n - 1) knots->set_knot(2 * i, (s[i - 1] + s[i]) / 2.0);
    if (2 * i + 1 < 2 * n - 1) knots->set_knot(2 * i + 1, s[i]);
    // Weights step by sqrt(r[i-1]/r[i]), so inverse speeds 4 then 1 double the weight. The middle
    // point's weight depends on the inverse speeds and on the arc-length and parameter gaps, and
    // its value is the weighted mean of the two parameters.
    const double c = std::sqrt(r[i - 1] / r[i]);
    const double w2 = c * w;
    const double mid_w = (w * r[i - 1] + w2 * r[i]) * (s[i] - s[i - 1]) / (2.0 * (t[i] - t[i - 1]));
    const double mid_value = (w * t[i - 1] + w2 * t[i]) / (w + w2);
    points->data()[2 * i - 1] = {mid_value * mid_w, mid_w, 0.0};
    points->data()[2 * i] = {w2 * t[i], w2, 0.0};
    w = w2;
  }
  knots->set_knot(2 * n - 1, s[n - 1]);  // closes the period
  map_curve_.reset(new (std::nothrow) CNURBS(knots.release(), points.release(), status));
  if (!map_curve_) status = kCurveNoMemory;
  if (status != kCurveOk) {
    map_curve_.reset();
    return;
  }
  curve = map_curve_.get();
  start = map_curve_->start_param();
  end = map_curve_->end_param();
}

CArcLengthMap::CArcLengthMap(const CArcLengthMap& src) : CCurveFunction(src) {
  // The map curve is cloned and curve re-pointed at the copy, so each map owns its own map curve.
  if (src.map_curve_) map_curve_.reset(static_cast<CNURBS*>(src.map_curve_->clone()));
  curve = map_curve_.get();
}

int CArcLengthMap::value(double s, double& t) const {
  if (!map_curve_) return kCurveBadArgument;
  // s is clamped to the map's range; a near-zero weight returns 1 rather than kCurveOk and leaves
  // t unset.
  s = std::fmin(std::fmax(s, start), end);
  CPoint3 q;
  const int st = map_curve_->eval_point(s, q);
  if (st != kCurveOk) return st;
  if (std::fabs(q.y) <= kCurveTol) return 1;
  t = q.x / q.y;
  return kCurveOk;
}

int CArcLengthMap::value_and_slope(double s, double& t, double& slope) const {
  if (!map_curve_) return kCurveBadArgument;
  CPoint3 q, d;
  const int st = map_curve_->eval_tangent(s, q, d);
  if (st != kCurveOk) return st;
  if (std::fabs(q.y) <= kCurveTol) return kCurveTinyDivisor;
  t = q.x / q.y;
  // Quotient rule: t = x/y gives dt/ds = (x' − t·y')/y. Unlike value, s is not clamped here.
  slope = (d.x - t * d.y) / q.y;
  return kCurveOk;
}

// --- arc-length views ------------------------------------------------------------------------

namespace {

int make_view(const CCurve* curve, const CRealArray& s, const CRealArray& t, const CRealArray& r,
              CCurve*& view) {
  int status = kCurveOk;
  // The unique_ptr frees the map if its constructor fails or the view cannot be allocated; it is
  // released only once the view has been created with it.
  auto map = std::make_unique<CArcLengthMap>(s, t, r, status);
  if (status != kCurveOk) return status;
  view = new (std::nothrow) CArcLengthCurve(curve, map.get());
  if (view == nullptr) return kCurveNoMemory;
  map.release();
  return kCurveOk;
}

// Appends the sample at t2 after the one at t1: the integral of the speed
// between them and the inverse speed at t2.
int add_sample(const CCurve& c, const CSpeedFunction& speed, double t1, double t2, CRealArray& s,
               CRealArray& t, CRealArray& r, bool gauss_only) {
  double part = 0.0;
  // gauss_only uses a single rule over [t1, t2] for a caller that already splits at knots;
  // otherwise the curve's own integrate does the work. s accumulates, so s[k] is the arc length
  // from the first sample.
  const int st = gauss_only ? gauss6(speed, t1, t2, part) : c.integrate(speed, t1, t2, part);
  if (st != kCurveOk) return st;
  int e = s.append(s[s.count() - 1] + part);
  if (e == kCurveOk) e = t.append(t2);
  if (e == kCurveOk) e = r.append(speed.inverse_speed(t2));
  return e;
}

}  // namespace

int CCurve::arc_length_view(double a, double b, CCurve*& view) const {
  view = nullptr;
  const CSpeedFunction speed(this);
  CRealArray s, t, r;
  s.append(0.0);
  t.append(a);
  r.append(speed.inverse_speed(a));
  // 32 equal parameter steps from a; each step starts from the previous sample, so b is reached up
  // to rounding.
  for (int i = 1; i <= 32; ++i) {
    const int st = add_sample(*this, speed, t[i - 1], t[i - 1] + (b - a) / 32.0, s, t, r, false);
    if (st != kCurveOk) return st;
  }
  return make_view(this, s, t, r, view);
}

int CNURBS::arc_length_view(double a, double b, CCurve*& view) const {
  view = nullptr;
  if (knots_ == nullptr) return kCurveBadArgument;
  const CSpeedFunction speed(this);
  CRealArray s, t, r;
  s.append(0.0);
  t.append(a);
  r.append(speed.inverse_speed(a));
  int span = 0;
  int st = knots_->find_span(a, span);
  if (st != kCurveOk) return st;
  const int p = degree();
  const int limit = span + 20 * (control_count() + p + 1);
  for (int i = span; i < limit && knot(i) < b; ++i) {
    const double lo = std::fmax(knot(i), a);
    const double hi = std::fmin(knot(i + 1), b);
    if (!(hi > lo)) continue;
    // p samples per non-empty span at equal fractions, e.g. degree 3 on [0, 1] gives 1/3, 2/3 and
    // 1, so each sample interval lies inside one span and a single Gauss rule covers it.
    for (int j = 1; j <= p; ++j) {
      st = add_sample(*this, speed, t[t.count() - 1], lo + (hi - lo) * j / p, s, t, r, true);
      if (st != kCurveOk) return st;
    }
  }
  return make_view(this, s, t, r, view);
}

CCurve* CArcLengthCurve::clone() const {
  auto map = std::unique_ptr<CArcLengthMap>(new (std::nothrow) CArcLengthMap(*map_));
  if (!map) return nullptr;
  // The copy gets its own map but shares curve_ with this view.
  auto* copy = new (std::nothrow) CArcLengthCurve(curve_, map.get());
  if (copy != nullptr) map.release();
  return copy;
}

int CArcLengthCurve::eval_point(double s, CPoint3& p) const {
  double t = 0.0;
  const int st = map_->value(s, t);
  return st == kCurveOk ? curve_->eval_point(t, p) : st;
}

int CArcLengthCurve::eval_tangent(double s, CPoint3& p, CPoint3& d) const {
  double t = 0.0, slope = 0.0;
  int st = map_->value_and_slope(s, t, slope);
  if (st == kCurveOk) st = curve_->eval_tangent(t, p, d);
  // Chain rule: the derivative of curve(t(s)) by s is the curve's tangent times dt/ds.
  if (st == kCurveOk) d = d * slope;
  return st;
}

// --- transformed copies ----------------------------------------------------------------------

int CCurve::transformed(const CAffineMap& map, CCurve*& curve) const {
  curve = nullptr;
  // A NURBS under an affine map is cloned and the clone transformed directly; if that transform
  // fails, curve still holds the clone alongside the error status.
  if (is_nurbs() && map.is_affine()) {
    curve = clone();
    if (curve == nullptr) return kCurveNoMemory;
    return curve->transform_in_place(map);
  }
  int status = kCurveOk;
  // Other cases wrap this curve and the map in a CTransformedCurve, whose constructor reports
  // through status.
  curve = new (std::nothrow) CTransformedCurve(this, &map, status);
  return curve == nullptr ? kCurveNoMemory : status;
}

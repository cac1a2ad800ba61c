// CNURBS evaluation: de Boor for points, the basis for derivatives.
#include <cmath>

#include "geomkit/curves/nurbs.h"

// Finds the span holding t and fills the p + 1 basis values and their first two derivatives. n, dn
// and d2n each need room for p + 1 entries.
int CNURBS::span_basis(double t, int& span, double* n, double* dn, double* d2n) const {
  if (knots_ == nullptr || points_ == nullptr || points_->count() == 0) return kCurveBadArgument;
  const int s = knots_->find_span(t, span);
  if (s != kCurveOk) return s;
  knots_->basis(span, t, n, dn, d2n);
  return kCurveOk;
}

int CNURBS::eval_homogeneous(double t, CPoint3& pw, double& w) const {
  if (knots_ == nullptr || points_ == nullptr || points_->count() == 0) return kCurveBadArgument;
  int span = 0;
  const int s = knots_->find_span(t, span);
  if (s != kCurveOk) return s;
  const int p = degree();
  // The fixed sizes limit the degree to at most 9: p + 1 points and 2p knots.
  CPoint3 d[10];
  double dw[10];
  double u[20];  // knots span − p + 1 .. span + p
  for (int j = 0; j < 2 * p; ++j) u[j] = knot(span - p + 1 + j);
  const int first = span - p;
  const int m = points_->count();
  // Reads the array directly only when all p + 1 indices are in range; otherwise it asks point()
  // for each index.
  const bool inside = first >= 0 && span < m;
  for (int j = 0; j <= p; ++j) {
    d[j] = inside ? points_->data()[first + j] : points_->point(first + j);
    dw[j] = weights_ == nullptr ? 1.0 : weight(first + j);
  }
  // Runs de Boor on the weighted points and the weights together, so the result is homogeneous.
  // Each level blends neighbours by where t sits between two knots; t halfway gives a = 0.5.
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const double lo = u[j - 1];      // knot(span − p + j)
      const double hi = u[p + j - r];  // knot(span + 1 + j − r)
      const double a = (t - lo) / (hi - lo);
      d[j] = (1.0 - a) * d[j - 1] + a * d[j];
      dw[j] = (1.0 - a) * dw[j - 1] + a * dw[j];
    }
  }
  pw = d[p];
  w = dw[p];
  return kCurveOk;
}

int CNURBS::eval_point(double t, CPoint3& p) const {
  CPoint3 pw;
  double w = 1.0;
  const int s = eval_homogeneous(t, pw, w);
  if (s != kCurveOk) return s;
  if (weights_ == nullptr) {
    p = pw;
    return kCurveOk;
  }
  // For rational curves, a weight below kCurveTol is refused rather than divided by.
  if (w < kCurveTol) return kCurveZeroVector;
  p = pw / w;
  return kCurveOk;
}

int CNURBS::eval_tangent(double t, CPoint3& p, CPoint3& d) const {
  // Three slots are needed because eval_derivs writes all three even when n = 1.
  CPoint3 all[3];
  const int s = eval_derivs(t, 1, all);
  if (s == kCurveOk) {
    p = all[0];
    d = all[1];
  }
  return s;
}

int CNURBS::eval_derivs(double t, int n, CPoint3* out) const {
  // Only the upper limit of n is checked, and out always receives three points.
  if (n > 2) return kCurveNotProvided;
  int span = 0;
  double N[10], dN[10], d2N[10];
  const int s = span_basis(t, span, N, dN, d2N);
  if (s != kCurveOk) return s;
  const int p = degree();
  CPoint3 c, c1, c2;
  double w = 0.0, w1 = 0.0, w2 = 0.0;
  for (int j = 0; j <= p; ++j) {
    const CPoint3& q = points_->point(span - p + j);
    c += N[j] * q;
    c1 += dN[j] * q;
    c2 += d2N[j] * q;
    if (weights_ != nullptr) {
      const double wj = weight(span - p + j);
      w += N[j] * wj;
      w1 += dN[j] * wj;
      w2 += d2N[j] * wj;
    }
  }
  if (weights_ == nullptr) {
    out[0] = c;
    out[1] = c1;
    out[2] = c2;
    return kCurveOk;
  }
  if (w < kCurveTol) return kCurveZeroVector;
  // Applies the quotient rule to C = A / w: C' = (A' − w'C) / w and C'' = (A'' − 2w'C' − w''C) /
  // w, each step using the one before it.
  out[0] = c / w;
  out[1] = (c1 - w1 * out[0]) / w;
  out[2] = (c2 - 2.0 * w1 * out[1] - w2 * out[0]) / w;
  return kCurveOk;
}

// Returns the distance from q to the box of the control points acting at t, or 0 when the span
// cannot be found.
double CNURBS::distance_bound(const CPoint3& q, double t) const {
  int span = 0;
  if (knots_ == nullptr || points_ == nullptr || knots_->find_span(t, span) != kCurveOk) {
    return 0.0;
  }
  CPoint3 lo = control_point(span), hi = lo;
  for (int j = span - degree(); j < span; ++j) {
    const CPoint3 c = control_point(j);
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::fmin(lo[a], c[a]);
      hi[a] = std::fmax(hi[a], c[a]);
    }
  }
  double sq = 0.0;
  for (int a = 0; a < 3; ++a) {
    const double d = q[a] < lo[a] ? lo[a] - q[a] : (q[a] > hi[a] ? q[a] - hi[a] : 0.0);
    sq += d * d;
  }
  return std::sqrt(sq);
}

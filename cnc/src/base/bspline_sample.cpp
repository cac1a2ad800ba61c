#include "cnc/base/bspline_sample.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "geomkit/splines/spline_ctrl.h"

namespace {

// The geometry library's evaluator does the same walk on Gk_Pt arrays; its
// knot and basis steps are reached through this subclass.
class SplineSteps : public CSpline_Ctrl {
 public:
  using CSpline_Ctrl::basis;
  using CSpline_Ctrl::knot;
};

// A parameter this short of the last knot is the last knot, so that the
// last sample is the last control point although the parameter is summed
// step by step.
constexpr double kEndSnap = 5e-6;

// A positive power of two, whose reciprocal is exact: a normal number
// without mantissa bits.
bool PowerOfTwo(double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
  constexpr std::uint64_t kExponent = std::uint64_t{0x7FF} << 52;
  const std::uint64_t exponent = bits & kExponent;
  return d > 0.0 && (bits & kMantissa) == 0 && exponent != 0 && exponent != kExponent;
}

bool Counts(int n, int k) {
  return n >= 1 && k >= 1;
}

std::size_t Need(int count) {
  return static_cast<std::size_t>(count) + 1;  // 1-based
}

}  // namespace

bool bspline_knots(int n, int k, std::span<int> x) {
  if (!Counts(n, k) || x.size() < Need(n + k)) return false;
  std::vector<double> knots;
  SplineSteps::knot(n, k, knots);
  for (int i = 1; i <= n + k; ++i) x[i] = static_cast<int>(knots[i]);
  return true;
}

bool bspline_basis(int k, double t, int n, std::span<const int> x, std::span<double> N) {
  if (!Counts(n, k) || x.size() < Need(n + k) || N.size() < Need(n)) return false;
  const std::vector<double> knots(x.begin(), x.begin() + n + k + 1);
  std::vector<double> values;
  SplineSteps::basis(k, t, n, knots, values);
  for (int i = 1; i <= n; ++i) N[i] = values[i];
  return true;
}

bool bspline_sample(int n, int k, int m, std::span<const dpoint2D> B, std::span<dpoint2D> P) {
  if (!Counts(n, k) || m < 1 || B.size() < Need(n) || P.size() < Need(m)) return false;
  BsplineSampler sampler(n, k, m, B);
  for (int s = 1; s <= m; ++s) {
    const dpoint2D q = sampler.next();
    P[s].x += q.x;
    P[s].y += q.y;
  }
  return true;
}

BsplineSampler::BsplineSampler(int n, int k, int m, std::span<const dpoint2D> B)
    : valid_(Counts(n, k) && m >= 1 && B.size() >= Need(n)), n_(n), k_(k), B_(B) {
  if (!valid_) return;
  SplineSteps::knot(n, k, x_);
  const int nk = n + k;
  end_ = x_[nk];
  step_ = m > 1 ? end_ / (m - 1) : 0.0;
  N_.assign(static_cast<std::size_t>(nk) + 2, 0.0);
  left_.assign(static_cast<std::size_t>(nk + 2) * static_cast<std::size_t>(k + 1), 0.0);
  for (int i = 1; i <= nk; ++i) {
    for (int j = 2; j <= k && i + j - 1 <= nk; ++j) {
      const double d = x_[i + j - 1] - x_[i];
      if (PowerOfTwo(d)) left_[static_cast<std::size_t>(i * (k + 1) + j)] = 1.0 / d;
    }
  }
}

dpoint2D BsplineSampler::next() {
  const int n = n_;
  const int k = k_;
  const int nk = n + k;
  const std::vector<double>& x = x_;
  std::vector<double>& N = N_;
  // The parameter is summed step by step from where the last sample
  // landed, a snap to the end included.
  double t = t_;
  if (end_ - t < kEndSnap) t = end_;
  t_ = t + step_;
  double sx = 0.0;
  double sy = 0.0;
  if (t == end_) {
    // Every first-order value is 0 at the last knot; the last control
    // point is taken whole.
    sx += B_[n].x;
    sy += B_[n].y;
  } else if (t > end_ || t < x[1]) {
    // Outside the knots every value is 0.
  } else {
    int span = span_;
    while (span < nk - 1 && !(x[span] <= t && t < x[span + 1])) ++span;
    span_ = span;
    if (k == 3 && span >= 3 && span <= n) {
      const double over_1 = Left(span, 2);      // 1 / (x[span + 1] - x[span])
      const double over_2 = Left(span - 1, 3);  // 1 / (x[span + 1] - x[span - 1])
      const double over_3 = Left(span, 3);      // 1 / (x[span + 2] - x[span])
      if (over_1 != 0.0 && over_2 != 0.0 && over_3 != 0.0) return Quadratic(span, t);
    }
    // The Cox-de Boor recursion of bspline_basis, worked only over the k
    // values that can be non-zero at t (those of the knot span holding t):
    // the same operations on the same values, at a cost of k^2 per sample
    // instead of (n + k) k, a quotient by a power of two taken as the
    // product it equals.
    const int low = std::max(1, span - k + 1);
    std::fill(N.begin() + low, N.begin() + span + 2, 0.0);
    N[span] = 1.0;
    for (int j = 2; j <= k; ++j) {
      for (int i = std::max(1, span - j + 1); i <= span; ++i) {
        const double inv_d = Left(i, j);
        const double inv_e = Left(i + 1, j);
        double d = 0.0;
        if (N[i] != 0.0)
          d = inv_d != 0.0 ? (t - x[i]) * N[i] * inv_d : (t - x[i]) * N[i] / (x[i + j - 1] - x[i]);
        double e = 0.0;
        if (N[i + 1] != 0.0)
          e = inv_e != 0.0 ? (x[i + j] - t) * N[i + 1] * inv_e
                           : (x[i + j] - t) * N[i + 1] / (x[i + j] - x[i + 1]);
        N[i] = d + e;
      }
    }
    for (int i = low; i <= std::min(span, n); ++i) {
      sx += N[i] * B_[i].x;
      sy += N[i] * B_[i].y;
    }
  }
  return dpoint2D{sx, sy};
}

dpoint2D BsplineSampler::Quadratic(int span, double t) const {
  // The recursion above for order 3, written out: the values of the span
  // and the two before it, from N[span] = 1 and every other value 0, each
  // the same operations on the same values (a value known to be 0 adds
  // nothing, and one times 1 is itself).
  const std::vector<double>& x = x_;
  const double over_1 = Left(span, 2);
  const double over_2 = Left(span - 1, 3);
  const double over_3 = Left(span, 3);
  // Order 2: the value of the span before, then of the span.
  const double a = (x[span + 1] - t) * over_1;
  const double b = (t - x[span]) * over_1;
  // Order 3.
  const double n0 = a != 0.0 ? (x[span + 1] - t) * a * over_2 : 0.0;
  const double d1 = a != 0.0 ? (t - x[span - 1]) * a * over_2 : 0.0;
  const double e1 = b != 0.0 ? (x[span + 2] - t) * b * over_3 : 0.0;
  const double n1 = d1 + e1;
  const double n2 = b != 0.0 ? (t - x[span]) * b * over_3 : 0.0;
  const dpoint2D& p0 = B_[span - 2];
  const dpoint2D& p1 = B_[span - 1];
  const dpoint2D& p2 = B_[span];
  double sx = 0.0;
  double sy = 0.0;
  sx += n0 * p0.x;
  sy += n0 * p0.y;
  sx += n1 * p1.x;
  sy += n1 * p1.y;
  sx += n2 * p2.x;
  sy += n2 * p2.y;
  return dpoint2D{sx, sy};
}

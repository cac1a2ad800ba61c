#include "cnc/base/bspline_sample.h"

#include <algorithm>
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
  std::vector<double> x;
  SplineSteps::knot(n, k, x);
  const int nk = n + k;
  const double end = x[nk];
  const double step = m > 1 ? end / (m - 1) : 0.0;
  // The Cox-de Boor recursion of bspline_basis, worked only over the k
  // values that can be non-zero at t (those of the knot span holding t):
  // the same operations on the same values, at a cost of k^2 per sample
  // instead of (n + k) k.
  std::vector<double> N(static_cast<std::size_t>(nk) + 2, 0.0);
  int span = 1;
  double t = 0.0;
  for (int s = 1; s <= m; ++s, t += step) {
    if (end - t < kEndSnap) t = end;
    double sx = 0.0;
    double sy = 0.0;
    if (t == end) {
      // Every first-order value is 0 at the last knot; the last control
      // point is taken whole.
      sx += B[n].x;
      sy += B[n].y;
    } else if (t > end || t < x[1]) {
      // Outside the knots every value is 0.
    } else {
      while (span < nk - 1 && !(x[span] <= t && t < x[span + 1])) ++span;
      const int low = std::max(1, span - k + 1);
      std::fill(N.begin() + low, N.begin() + span + 2, 0.0);
      N[span] = 1.0;
      for (int j = 2; j <= k; ++j) {
        for (int i = std::max(1, span - j + 1); i <= span; ++i) {
          const double d = N[i] != 0.0 ? (t - x[i]) * N[i] / (x[i + j - 1] - x[i]) : 0.0;
          const double e =
              N[i + 1] != 0.0 ? (x[i + j] - t) * N[i + 1] / (x[i + j] - x[i + 1]) : 0.0;
          N[i] = d + e;
        }
      }
      for (int i = low; i <= std::min(span, n); ++i) {
        sx += N[i] * B[i].x;
        sy += N[i] * B[i].y;
      }
    }
    P[s].x += sx;
    P[s].y += sy;
  }
  return true;
}

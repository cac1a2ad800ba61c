#include "view/smoothing/bspline_sampler.h"

#include <algorithm>
#include <vector>

namespace {

// Raises the first-order basis in N (nonzero only at `span`) to order k,
// over the indexes where a function of each order can be nonzero.
void RaiseOrder(int k, double t, int n, const int* x, double* N, int first_span, int last_span) {
  for (int order = 2; order <= k; ++order) {
    const int lo = std::max(1, first_span - order + 1);
    const int hi = std::min(last_span, n + k - order);
    for (int i = lo; i <= hi; ++i) {
      double value = 0.0;
      if (N[i] != 0.0) value += (t - x[i]) * N[i] / (x[i + order - 1] - x[i]);
      if (N[i + 1] != 0.0) value += (x[i + order] - t) * N[i + 1] / (x[i + order] - x[i + 1]);
      N[i] = value;
    }
  }
}

}  // namespace

void CBSplineSampler::BSplineKnots(int n, int k, int* x) const {
  x[1] = 0;
  for (int i = 2; i <= n + k; ++i) x[i] = (k < i && i < n + 2) ? x[i - 1] + 1 : x[i - 1];
}

void CBSplineSampler::BSplineBasis(int k, double t, int n, const int* x, double* N) const {
  for (int i = 1; i <= n + k - 1; ++i) N[i] = (x[i] <= t && t < x[i + 1]) ? 1.0 : 0.0;
  N[n + k] = 0.0;
  RaiseOrder(k, t, n, x, N, 1, n + k - 1);
  if (t == x[n + k]) N[n] = 1.0;
}

void CBSplineSampler::BSplineSample(int n, int k, int s, const SamplePoint* b,
                                    SamplePoint* p) const {
  if (s < 2 || k < 2 || k > n) return;
  std::vector<int> x(static_cast<std::size_t>(n + k) + 1);
  BSplineKnots(n, k, x.data());
  std::vector<double> N(static_cast<std::size_t>(n + k) + 1, 0.0);
  const double end = x[static_cast<std::size_t>(n + k)];
  const double step = end / (s - 1);
  for (int j = 1; j <= s; ++j) {
    double t = (j - 1) * step;
    if (end - t < 5e-6) t = end;
    if (t == end) {
      // Only the last function is 1 at the last knot.
      p[j].x += b[n].x;
      p[j].y += b[n].y;
      continue;
    }
    // The span holding t; only the k functions ending there can be nonzero,
    // so the recursion and the sum run over them alone.
    const int span = static_cast<int>(std::upper_bound(x.begin() + 1, x.end(), t) - x.begin()) - 1;
    for (int i = std::max(1, span - k); i <= std::min(n + k, span + 1); ++i) N[i] = 0.0;
    N[span] = 1.0;
    RaiseOrder(k, t, n, x.data(), N.data(), span, span);
    for (int i = std::max(1, span - k + 1); i <= std::min(n, span); ++i) {
      p[j].x += N[i] * b[i].x;
      p[j].y += N[i] * b[i].y;
    }
    N[span] = 0.0;
  }
}

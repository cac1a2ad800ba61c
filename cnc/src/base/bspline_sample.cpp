#include "cnc/base/bspline_sample.h"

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
  std::vector<Gk_Pt> control(Need(n));
  for (int i = 1; i <= n; ++i) control[i] = Gk_Pt(B[i].x, B[i].y, 0.0);
  std::vector<Gk_Pt> samples(Need(m));
  CSpline_Ctrl().bspline2D(n, k, m, control.data(), samples.data());
  for (int s = 1; s <= m; ++s) {
    P[s].x += samples[s].x();
    P[s].y += samples[s].y();
  }
  return true;
}

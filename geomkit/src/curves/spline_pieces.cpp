// An open fit through more points than one curve's knots take, made of
// curves that each take what they can and run on into the next.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geomkit/curves/spline_generation.h"

namespace {

// Points each curve is fitted past its cut: a fit's free end bends the
// curve less than 1e-6 of its size some ten points in.
constexpr int kOverlap = 32;

// The fit's own rule: a point no farther than fit_tol from the last kept
// one is dropped.
std::vector<CPoint3> kept_points(int n, const double (*pts)[3], double fit_tol) {
  std::vector<CPoint3> kept;
  kept.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const CPoint3 p{pts[i][0], pts[i][1], pts[i][2]};
    if (kept.empty() || vec_distance(p, kept.back()) > fit_tol) kept.push_back(p);
  }
  return kept;
}

}  // namespace

int gr_splinegen_in_pieces(int n, const double (*pts)[3], double fit_tol,
                           const double* start_tangent, const double* end_tangent, double precision,
                           CPointSink& sink) {
  const double a = 2.0 * precision * precision;
  if (n < 1 || pts == nullptr || !(std::fabs(a) > kCurveTol)) return kCurveBadArgument;
  fit_tol = std::fmax(fit_tol, kCurveTol);
  std::vector<CPoint3> kept = kept_points(n, pts, fit_tol);
  const int m = static_cast<int>(kept.size());
  if (m < 2) return kCurveBadArgument;
  double tangent[3] = {0.0, 0.0, 0.0};
  if (start_tangent != nullptr) std::copy_n(start_tangent, 3, tangent);
  for (int first = 0;;) {
    const bool last = m - first <= kMostFitPoints;
    const int fitted = last ? m - first : kMostFitPoints;
    const int cut = last ? fitted - 1 : fitted - 1 - kOverlap;  // of this curve's points
    // The rows of the curve's points, in the fit's form.
    std::vector<double> rows(3 * static_cast<std::size_t>(fitted));
    for (int i = 0; i < fitted; ++i) {
      const CPoint3& p = kept[static_cast<std::size_t>(first + i)];
      rows[3 * static_cast<std::size_t>(i)] = p.x;
      rows[3 * static_cast<std::size_t>(i) + 1] = p.y;
      rows[3 * static_cast<std::size_t>(i) + 2] = p.z;
    }
    double end[3] = {0.0, 0.0, 0.0};
    if (last && end_tangent != nullptr) std::copy_n(end_tangent, 3, end);
    CNURBS* raw = nullptr;
    int s = static_cast<int>(GetFittingSpline(fitted, reinterpret_cast<double(*)[3]>(rows.data()),
                                              fit_tol, tangent, end, 0, raw));
    if (s != kCurveOk) return s;
    const std::unique_ptr<CNURBS> curve(raw);
    // Point i of the curve lies at its knot i + 3, the length of the chords
    // up to it.
    const double at = curve->knot(cut + 3);
    s = curve->tessellate_range(curve->start_param(), at, 1.0 / a, nullptr, sink);
    if (s != kCurveOk || last) return s;
    CPoint3 p, d;
    s = curve->eval_tangent(at, p, d);
    if (s != kCurveOk) return s;
    // The next fit takes its tangent per unit of length.
    d = d / fit_knot_unit(fitted, reinterpret_cast<const double(*)[3]>(rows.data()));
    tangent[0] = d.x;
    tangent[1] = d.y;
    tangent[2] = d.z;
    first += cut;
  }
}

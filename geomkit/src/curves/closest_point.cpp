// Closest points and tangent searches of any curve.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "geomkit/curves/curve_solvers.h"

// Break parameters are tried first, then Newton projections from sample seeds ordered by
// distance_bound; the search stops once a candidate comes within threshold. Candidates within
// kCurveMergeTol of the parameter excluded are ignored. If no candidate remains, the result is
// kCurveNoResult with distance kCurveInfinity.
int CCurve::closest_point(const CPoint3& p, double threshold, double excluded, CPoint3& foot,
                          double& t, double& distance) const {
  double best = DBL_MAX;
  const double thr_sq = threshold * threshold;
  auto consider = [&](double u, const CPoint3& q) {
    const CPoint3 d = q - p;
    const double dsq = vec_dot(d, d);
    if (dsq < best && std::fabs(u - excluded) > kCurveMergeTol) {
      best = dsq;
      foot = q;
      t = u;
    }
    // True once the best squared distance is below threshold², which ends both loops.
    return best < thr_sq;
  };
  bool done = false;
  CRealArray* breaks = nullptr;
  int s = break_params(1, breaks);
  if (s != kCurveOk) return s;
  // The caller owns the list from break_params; this frees it on every return path.
  std::unique_ptr<CRealArray> owned(breaks);
  for (int i = 0; i < breaks->count() && !done; ++i) {
    CPoint3 q;
    if (eval_point((*breaks)[i], q) == kCurveOk) done = consider((*breaks)[i], q);
  }
  CRealArray seeds;
  s = done ? kCurveOk : sample_params(seeds);
  if (s != kCurveOk) return s;
  // Seeds in the order of how near their part of curve may come, skipping
  // those whose part cannot beat the best point already found.
  std::vector<std::pair<double, double>> order;
  for (int i = 0; i < seeds.count(); ++i) order.emplace_back(distance_bound(p, seeds[i]), seeds[i]);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [bound, seed] : order) {
    if (done) break;
    // The bound is squared to compare with best, which is a squared distance; a seed whose part
    // cannot beat best is skipped.
    if (bound * bound >= best) continue;
    CPointProjection pb(this, p, threshold);
    if (solve_newton(pb, seed) != kCurveOk) continue;
    CPoint3 q;
    if (eval_point(pb.t, q) == kCurveOk) done = consider(pb.t, q);
  }
  if (best == DBL_MAX) {
    distance = kCurveInfinity;
    return kCurveNoResult;
  }
  distance = std::sqrt(best);
  return kCurveOk;
}

// Runs a single Newton projection from t0 with no threshold and reports the squared distance.
int CCurve::closest_point_from(const CPoint3& p, double t0, CPoint3& foot, double& t,
                               double& distance_sq) const {
  CPointProjection pb(this, p, 0.0);
  const int s = solve_newton(pb, t0);
  if (s != kCurveOk) return s;
  t = pb.t;
  const int e = eval_point(t, foot);
  if (e != kCurveOk) return e;
  const CPoint3 d = foot - p;
  distance_sq = vec_dot(d, d);
  return kCurveOk;
}

int CCurve::closest_point_with_ends(const CPoint3& p, int skip_start, CPoint3& foot, double& t,
                                    double& distance) const {
  // Excluding kCurveInfinity leaves every finite parameter eligible.
  if (closest_point(p, kCurveTol, kCurveInfinity, foot, t, distance) != kCurveOk) {
    distance = kCurveInfinity;
  }
  CPoint3 q;
  // The end points are compared as well, since the projection may not land on them; a nonzero
  // skip_start leaves out the start.
  if (!skip_start && start_point(q) == kCurveOk && vec_distance(q, p) < distance) {
    distance = vec_distance(q, p);
    foot = q;
    t = start_param();
  }
  if (end_point(q) == kCurveOk && vec_distance(q, p) < distance) {
    distance = vec_distance(q, p);
    foot = q;
    t = end_param();
  }
  return distance < kCurveInfinity ? kCurveOk : kCurveNoResult;
}

int CCurve::is_point_on(const CPoint3& p, double tolerance) const {
  CPoint3 foot;
  double t = 0.0, d = 0.0;
  if (closest_point(p, tolerance, kCurveInfinity, foot, t, d) != kCurveOk) return 0;
  return d <= tolerance ? 1 : 0;
}

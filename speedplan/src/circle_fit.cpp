// Least-squares circle fit (Gauss–Newton) and the spread of a fit.
#include <cmath>

#include "plan_geometry.h"
#include "speedplan/planner/dense_matrix.h"
#include "speedplan/planner/speedplan.h"

// Gauss–Newton on the residuals r − |centre − point|, starting from the centroid with radius 5.
// Each pass solves (JᵀJ)·step = Jᵀ·f by inverting the 3×3 normal matrix. The Jacobian holds the
// negated derivatives, so the step is added. The fit succeeds when all three step parts drop below
// tol within 11 passes. centre is written only then, but r keeps the last estimate even when the
// fit fails.
bool CSpeedplan::least_square_circle_fit(const dpoint2D* points, int n, dpoint2D& centre, double& r,
                                         double tol) const {
  if (points == nullptr || n < 1) return false;
  r = 5.0;
  double cx = 0.0, cy = 0.0;
  for (int i = 0; i < n; ++i) {
    cx += points[i].x;
    cy += points[i].y;
  }
  cx /= n;
  cy /= n;
  DenseMatrix jacobian(n, 3), residual(n, 1), jt, normal, step;
  for (int iteration = 0; iteration < 11; ++iteration) {
    for (int i = 0; i < n; ++i) {
      const double dx = cx - points[i].x, dy = cy - points[i].y;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d == 0.0) return false;  // the centre sits on a point: no direction
      residual.Set(i, 0, r - d);
      jacobian.Set(i, 0, dx / d);
      jacobian.Set(i, 1, dy / d);
      jacobian.Set(i, 2, -1.0);
    }
    jacobian.Transpose(jt);
    jt.Multiply(jacobian, normal);
    // A singular normal matrix, as when all residual directions are parallel, leaves no step to
    // take.
    if (normal.Invert() == 0) return false;
    DenseMatrix jtf;
    jt.Multiply(residual, jtf);
    normal.Multiply(jtf, step);
    cx += step.Get(0, 0);
    cy += step.Get(1, 0);
    r += step.Get(2, 0);
    if (std::fabs(step.Get(0, 0)) < tol && std::fabs(step.Get(1, 0)) < tol &&
        std::fabs(step.Get(2, 0)) < tol) {
      centre = {cx, cy};
      return true;
    }
  }
  return false;
}

// Statistics of the point distances to centre: their mean, then the mean, mean square and largest
// of the absolute deviations from it. stdDev is the root of that mean square.
void CSpeedplan::circle_Err_Data(const dpoint2D* points, int n, const dpoint2D& centre, double,
                                 double& mean, double& meanAbs, double& stdDev, double& variance,
                                 double& maxAbs) const {
  mean = meanAbs = stdDev = variance = 0.0;
  if (points == nullptr || n < 1) return;
  std::vector<double> d(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    d[i] = speedplan_detail::Distance(points[i], centre);
    mean += d[i];
  }
  mean /= n;
  for (double v : d) {
    const double dev = std::fabs(v - mean);
    meanAbs += dev;
    variance += dev * dev;
    if (dev > maxAbs) maxAbs = dev;
  }
  meanAbs /= n;
  variance /= n;
  stdDev = std::sqrt(variance);
}

#pragma once
// SISL as an independent reference for CNURBS evaluation and projection.
#include <sisl.h>

#include <memory>
#include <vector>

#include "geomkit/curves/nurbs.h"

namespace curvetest {

struct SislCurveDeleter {
  void operator()(SISLCurve* c) const { freeCurve(c); }
};
using SislCurve = std::unique_ptr<SISLCurve, SislCurveDeleter>;

// The same curve in SISL's form: full clamped knot vector, homogeneous
// coefficients when rational.
inline SislCurve to_sisl(const CNURBS& c) {
  const int n = c.control_count();
  const int order = c.degree() + 1;
  std::vector<double> knots;
  for (int i = 0; i < n + order; ++i) knots.push_back(c.knot(i));
  std::vector<double> coef;
  for (int i = 0; i < n; ++i) {
    const CPoint3 w = c.points()->point(i);
    coef.insert(coef.end(), {w.x, w.y, w.z});
    if (c.is_rational()) coef.push_back(c.weight(i));
  }
  return SislCurve(newCurve(n, order, knots.data(), coef.data(), c.is_rational() ? 2 : 1, 3, 1));
}

// Point and derivatives up to der at t.
inline std::vector<double> sisl_eval(SISLCurve* c, double t, int der) {
  std::vector<double> out(static_cast<size_t>(3 * (der + 1)));
  int left = 0, stat = 0;
  s1221(c, der, t, &left, out.data(), &stat);
  return out;
}

inline double sisl_closest(SISLCurve* c, const CPoint3& p, double& dist) {
  double point[3] = {p.x, p.y, p.z};
  double t = 0.0;
  int stat = 0;
  s1957(c, point, 3, 1e-12, 1e-12, &t, &dist, &stat);
  return t;
}

}  // namespace curvetest

// A cubic curve through given points, sampled into a dense polyline: the
// preview of a spline while its points are being picked.
//
// The curve is made of Hermite spans over chord-length parameters; the
// tangents at the points come from a tridiagonal system solved by Jacobi
// sweeps. Only x and y are used.
#pragma once

#include <vector>

#include "geomkit/values/vectors.h"

class Spline_fit {
 public:
  Spline_fit(const Gk_Pt* pts, int n, double step);
  Spline_fit(const double* xs, const double* ys, int n, double step);

  // Coefficients of the open curve through the points (n >= 2).
  void Generate();
  // Coefficients of the closed curve, with a span from the last point back
  // to the first (that span is not sampled by GetCurve).
  void GenClosed();
  // Room GetCurve needs: 0 below two points, else the sum over the spans of
  // their sample count plus one.
  int GetCurveCount() const;
  // Writes the sampled curve from out[index] on (x and y only), advancing
  // index by one per point: every span from its first point in steps about
  // `step` long (4 to 200 per span), then the last point.
  void GetCurve(Gk_Pt* out, long& index) const;

 private:
  void allocate();  // every array n zeros
  // One Jacobi sweep of the tridiagonal system, rhs replaced by the result.
  void MatrixSolve(std::vector<double>& rhs) const;
  // Ten Jacobi sweeps of the cyclic system of a closed curve.
  void MatrixSolveEX(std::vector<double>& rhs) const;
  double chord(int i) const;  // length of the chord from point i to the next
  int span_samples(int i) const;

  std::vector<double> m_x, m_y;
  std::vector<double> m_dx, m_dy;  // chord vectors
  std::vector<double> m_tx, m_ty;  // tangents at the points
  std::vector<double> m_ex, m_ey;  // end tangent of each span in its parameter
  std::vector<double> m_ratio;     // chord i over chord i+1
  std::vector<double> m_lower, m_diag, m_upper;
  double m_step;
  int m_count;
};

// B-spline curves and a tensor-product surface evaluated from control points
// by the Cox–de Boor recurrence at equally spaced parameters.
//
// Arrays are 1-based: element 0 is not used; control points b[1..npts],
// knots x[1..npts+k], outputs p[1..p1]. k is the order (degree + 1). The
// 2-D open curve sums into p[1..p1]; the other curves sum there and then
// move the results down to p[0..p1-1] (p[p1] keeps its value). Outputs are
// accumulated, so the caller passes zeroed arrays.
#pragma once

#include <vector>

#include "geomkit/values/vectors.h"

class CSpline_Ctrl {
 public:
  CSpline_Ctrl() = default;
  virtual ~CSpline_Ctrl() = default;

  // Open uniform knots.
  void bspline2D(int npts, int k, int p1, const Gk_Pt* b, Gk_Pt* p);
  void bspline3D(int npts, int k, int p1, const Gk_Pt* b, Gk_Pt* p);
  // Rational, with weights h[1..npts].
  void rbspline2D(int npts, int k, int p1, const Gk_Pt* b, const double* h, Gk_Pt* p);
  void rbspline3D(int npts, int k, int p1, const Gk_Pt* b, const double* h, Gk_Pt* p);
  // Periodic uniform knots.
  void bsplineu2D(int npts, int k, int p1, const Gk_Pt* b, Gk_Pt* p);
  void bsplineu3D(int npts, int k, int p1, const Gk_Pt* b, Gk_Pt* p);
  // Surface over an npts × mpts control net (row-major, b[(i-1)·mpts + j]),
  // orders k and l, p1 × p2 samples into q[1..p1·p2] (zeroed here first).
  void bsplsurf3D(const Gk_Pt* b, int k, int l, int npts, int mpts, int p1, int p2, Gk_Pt* q);
  // A knot vector for the next curve only: x[1..n] = knots[0..n-1].
  void SetKnot(const double* knots, long n);

 protected:
  // 1-based knot vectors of npts + k values.
  static void knot(int npts, int k, std::vector<double>& x);
  static void knotu(int npts, int k, std::vector<double>& x);
  // Basis values n[1..npts] at t; rbasis weighs them with h[1..npts].
  static void basis(int k, double t, int npts, const std::vector<double>& x,
                    std::vector<double>& n);
  static void rbasis(int k, double t, int npts, const std::vector<double>& x, const double* h,
                     std::vector<double>& n);

 private:
  enum class Knots { kOpen, kPeriodic };
  // The shared curve walk; dims 2 or 3, h null for a plain curve.
  void curve(int npts, int k, int p1, const Gk_Pt* b, const double* h, Gk_Pt* p, Knots kind,
             int dims, bool move_down);

  bool m_preset = false;
  std::vector<double> m_knots;  // 1-based; serves one curve
};

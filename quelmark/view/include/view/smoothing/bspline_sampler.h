#pragma once
// Open uniform B-splines as the smoothing preview samples them. The arrays
// are 1-based, as the formulas are written: element 0 is never read or
// written, so each array holds one element more than its count.
#include "geomkit/values/vectors.h"

struct SamplePoint {
  double x = 0.0;
  double y = 0.0;
};

class CBSplineSampler {
 public:
  // x[1..n+k]: k zeros, then 1 .. n-k, then n-k+1 repeated k times.
  void BSplineKnots(int n, int k, int* x) const;
  // N[1..n]: the basis functions of order k at t over the knots x[1..n+k]
  // (Cox-de Boor; at the last knot the last function is 1). The work needs
  // n+k values, so N must hold n+k+1 elements.
  void BSplineBasis(int k, double t, int n, const int* x, double* N) const;
  // Adds to p[1..s] the s samples of the curve of order k over the control
  // points b[1..n], evenly spaced in the knot parameter: p[1] is b[1] and
  // p[s] is b[n]. The caller zeroes p. Nothing is sampled unless s >= 2 and
  // 2 <= k <= n, since no knot span or no step would exist.
  void BSplineSample(int n, int k, int s, const SamplePoint* b, SamplePoint* p) const;
};

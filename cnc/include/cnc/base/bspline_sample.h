#pragma once
// Sampling of a uniform clamped B-spline over 2-D control points, as the DXF
// spline conversion and the smoothing of imported contours use it. Arrays
// are 1-based (element 0 is not used), as the callers lay out their points:
// n control points B[1..n], order k (degree + 1), knots x[1..n+k], basis
// values N[1..n], m samples P[1..m]. Each answers false, and writes
// nothing, when an array is too short for its counts or a count is below 1.
#include <span>
#include <vector>

#include "geomkit/values/vectors.h"

// x[1] = 0, then +1 for each i with k < i < n + 2, else the value before it
// (n = 4, k = 4: 0 0 0 0 1 1 1 1).
bool bspline_knots(int n, int k, std::span<int> x);
// The Cox-de Boor values N[1..n] at t; at the last knot N[n] is 1, so the
// last sample is the last control point.
bool bspline_basis(int k, double t, int n, std::span<const int> x, std::span<double> N);
// m samples at equal parameter steps from 0 to the last knot (a step within
// 5e-6 of the end lands on it), added into P[1..m]: the caller zeroes P.
bool bspline_sample(int n, int k, int m, std::span<const dpoint2D> B, std::span<dpoint2D> P);

// The same samples one at a time, for a caller that takes each where it
// goes instead of holding them all in an array first: next() gives what
// bspline_sample adds into P[1], P[2] ... P[m] in turn, bit for bit.
class BsplineSampler {
 public:
  // Keeps a view of B (1-based, n control points), which must outlive it.
  BsplineSampler(int n, int k, int m, std::span<const dpoint2D> B);
  // False for counts below 1 or a B too short: next() is not to be called.
  bool valid() const { return valid_; }
  // The next of the m samples.
  dpoint2D next();

 private:
  bool valid_;
  int n_;
  int k_;
  std::span<const dpoint2D> B_;
  std::vector<double> x_;  // the knots, 1-based
  std::vector<double> N_;  // the basis values of the span, 1-based
  // Per knot index i and order j (2..k), 1 / (x[i + j - 1] - x[i]) where
  // that quotient is a product to the last bit (a power of two, as every
  // knot step up to order 3 is), else 0: the division is done then.
  std::vector<double> left_;
  double Left(int i, int j) const {
    return left_[static_cast<std::size_t>(i) * static_cast<std::size_t>(k_ + 1) +
                 static_cast<std::size_t>(j)];
  }
  // A sample of order 3 whose quotients are all products.
  dpoint2D Quadratic(int span, double t) const;
  int span_ = 1;
  double t_ = 0.0;
  double end_ = 0.0;
  double step_ = 0.0;
};

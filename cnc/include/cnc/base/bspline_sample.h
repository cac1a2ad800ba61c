#pragma once
// Sampling of a uniform clamped B-spline over 2-D control points, as the DXF
// spline conversion and the smoothing of imported contours use it. Arrays
// are 1-based (element 0 is not used), as the callers lay out their points:
// n control points B[1..n], order k (degree + 1), knots x[1..n+k], basis
// values N[1..n], m samples P[1..m]. Each answers false, and writes
// nothing, when an array is too short for its counts or a count is below 1.
#include <span>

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

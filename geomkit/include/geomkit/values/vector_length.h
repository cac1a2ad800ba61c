#pragma once
// The length of a vector of three doubles, the one measure the point and
// vector types and the curve library share.
#include <cmath>
#include <limits>

// The length of (x, y, z). The sum of the squares overflows once a
// component passes about 1.34e154, though the length itself is finite up
// to the largest double: such a vector is measured scaled by a power of
// two instead, so that a far point or a large size never turns into an
// infinite length, and a direction from it into zeros or NaN. Below that
// the plain square root, to the last bit; a component that is infinite or
// not a number gives a length that is too.
inline double length_of(double x, double y, double z) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  const double sq = x * x + y * y + z * z;
  if (sq <= kLargest) return std::sqrt(sq);
  if (std::isnan(sq)) return sq;
  const double most = std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
  if (most > kLargest) return most;
  int exponent = 0;
  std::frexp(most, &exponent);
  x = std::ldexp(x, -exponent);
  y = std::ldexp(y, -exponent);
  z = std::ldexp(z, -exponent);
  return std::ldexp(std::sqrt(x * x + y * y + z * z), exponent);
}

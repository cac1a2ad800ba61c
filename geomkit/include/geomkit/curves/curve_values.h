// Value type, status codes and vector helpers of the curve library.
//
// The curve library (CCurve, CNURBS and their helpers) keeps its own
// three-double point instead of Gk_Pt, its own tolerance of 1e-9 and answers
// every operation that can fail with one of the status codes below; results
// go through out-arguments.
#pragma once

#include <cmath>

#include "geomkit/values/vector_length.h"

// Status codes shared by every operation of the curve library.
enum CurveStatus : int {
  kCurveOk = 0,
  kCurveNoMemory = 2,
  kCurveNoResult = 14,       // not converged, not found, or stopped by a sink
  kCurveBadArgument = 2100,  // null object, reversed or empty range, wrong count
  kCurveKnotLimit = 2101,    // more than kMaxKnots knots
  kCurveBadKnots = 2102,     // invalid knots or degree, mismatched counts
  kCurveZeroVector = 2103,   // a direction of length at most kCurveTol
  kCurveTinyDivisor = 2104,  // tolerance or divisor at most kCurveTol, singular 3x3
  kCurveTooCurved = 2105,    // curvature above the bound of check_min_radius
  kCurveNotProvided = -1,    // not offered by this curve kind; singular matrix
};

inline constexpr double kCurveTol = 1e-9;       // lengths, parameters, divisors
inline constexpr double kCurveMergeTol = 1e-6;  // parameter merging, collinearity
inline constexpr double kCurveInfinity = 1e30;  // unbounded, straight, not yet found
inline constexpr int kMaxKnots = 1640;

struct CPoint3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  constexpr double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  constexpr CPoint3& operator+=(const CPoint3& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  constexpr CPoint3& operator-=(const CPoint3& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    return *this;
  }
  constexpr CPoint3& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
};

constexpr CPoint3 operator+(const CPoint3& a, const CPoint3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr CPoint3 operator-(const CPoint3& a, const CPoint3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr CPoint3 operator-(const CPoint3& a) {
  return {-a.x, -a.y, -a.z};
}
constexpr CPoint3 operator*(const CPoint3& a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
constexpr CPoint3 operator*(double s, const CPoint3& a) {
  return {a.x * s, a.y * s, a.z * s};
}
constexpr CPoint3 operator/(const CPoint3& a, double s) {
  return {a.x / s, a.y / s, a.z / s};
}

inline constexpr CPoint3 kCurveNormal{0.0, 0.0, 1.0};

constexpr double vec_dot(const CPoint3& a, const CPoint3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr CPoint3 vec_cross(const CPoint3& a, const CPoint3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double vec_length(const CPoint3& a) {
  return length_of(a.x, a.y, a.z);
}
inline double vec_distance(const CPoint3& a, const CPoint3& b) {
  return vec_length(a - b);
}
// det(a, b, n): the signed area of a and b seen along the normal.
constexpr double vec_triple(const CPoint3& a, const CPoint3& b, const CPoint3& n = kCurveNormal) {
  return vec_dot(vec_cross(a, b), n);
}
// n × v: v turned a quarter to the left about n.
constexpr CPoint3 vec_perp(const CPoint3& v, const CPoint3& n = kCurveNormal) {
  return vec_cross(n, v);
}
// kCurveZeroVector, out untouched, when |v| is at most kCurveTol.
int vec_normalize(const CPoint3& v, CPoint3& out);
// atan2(det(a, b, n), a·b); kCurveZeroVector and 0 when both are tiny.
int vec_signed_angle(const CPoint3& a, const CPoint3& b, const CPoint3& n, double& angle);
// Equal within kCurveTol per coordinate.
bool vec_equal(const CPoint3& a, const CPoint3& b);
// Collinear when |p1 − p0| <= e or |(p1 − p0) × (p2 − p0)| <= 2·e·|p1 − p0|.
bool points_collinear(const CPoint3& p0, const CPoint3& p1, const CPoint3& p2, double e);

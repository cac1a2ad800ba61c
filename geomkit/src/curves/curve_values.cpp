/*
 * Small vector helpers for the curve code: normalizing a vector, the signed angle about a normal,
 * equality within kCurveTol per coordinate, and a collinearity test.
 */
#include "geomkit/curves/curve_values.h"

int vec_normalize(const CPoint3& v, CPoint3& out) {
  const double len = vec_length(v);
  if (len <= kCurveTol) {
    return kCurveZeroVector;
  }
  out = v / len;
  return kCurveOk;
}

int vec_signed_angle(const CPoint3& a, const CPoint3& b, const CPoint3& n, double& angle) {
  angle = 0.0;
  if (vec_length(a) <= kCurveTol && vec_length(b) <= kCurveTol) {
    return kCurveZeroVector;
  }
  angle = std::atan2(vec_triple(a, b, n), vec_dot(a, b));
  return kCurveOk;
}

bool vec_equal(const CPoint3& a, const CPoint3& b) {
  return std::fabs(a.x - b.x) <= kCurveTol && std::fabs(a.y - b.y) <= kCurveTol &&
         std::fabs(a.z - b.z) <= kCurveTol;
}

bool points_collinear(const CPoint3& p0, const CPoint3& p1, const CPoint3& p2, double e) {
  const CPoint3 d1 = p1 - p0;
  const double len = vec_length(d1);
  if (len <= e) {
    return true;
  }
  // |d1 × (p2 − p0)| / |d1| is the distance of p2 from the line through p0 and p1, and it is
  // compared against 2e without a division.
  return vec_length(vec_cross(d1, p2 - p0)) <= 2.0 * e * len;
}

/*
 * Affine maps of 3D points held as a row-major 3×3 matrix m and a translation t, applying p ↦ m·p
 * + t to single points, to vectors without the translation, and to point arrays, either in place
 * or into an output array that must already hold at least as many points. invert_from replaces a
 * map with the inverse of another. CPointSink turns a ray into the point where it leaves the box
 * from -32768 to 32767 in x and y, and passes that point to add_point.
 */
#include "geomkit/curves/curve_maps.h"

#include <algorithm>
#include <cmath>

CAffineMap::CAffineMap() : m{1, 0, 0, 0, 1, 0, 0, 0, 1}, t{0, 0, 0} {}

CAffineMap::~CAffineMap() = default;

CPoint3 CAffineMap::map_point(const CPoint3& p) const {
  return {m[0] * p.x + m[1] * p.y + m[2] * p.z + t[0], m[3] * p.x + m[4] * p.y + m[5] * p.z + t[1],
          m[6] * p.x + m[7] * p.y + m[8] * p.z + t[2]};
}

int CAffineMap::map_vector(const CPoint3& v, CPoint3& out) const {
  out = {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
         m[6] * v.x + m[7] * v.y + m[8] * v.z};
  return kCurveOk;
}

int CAffineMap::map_points(CPointArray& points) const {
  for (int i = 0; i < points.count(); ++i) points.data()[i] = map_point(points.data()[i]);
  return kCurveOk;
}

int CAffineMap::map_points(const CPointArray& in, CPointArray& out) const {
  if (out.count() < in.count()) return kCurveBadArgument;
  for (int i = 0; i < in.count(); ++i) out.data()[i] = map_point(in.data()[i]);
  return kCurveOk;
}

int CAffineMap::invert_from(const CAffineMap& o) {
  const double* a = o.m;
  // Cofactor expansion along the first row.
  const double c00 = a[4] * a[8] - a[5] * a[7];
  const double c01 = -(a[3] * a[8] - a[5] * a[6]);
  const double c02 = a[3] * a[7] - a[4] * a[6];
  const double det = a[0] * c00 + a[1] * c01 + a[2] * c02;
  // A near-singular matrix is refused and leaves this map unchanged.
  if (std::fabs(det) < kCurveTol) return kCurveTinyDivisor;
  double inv[9];
  // inverse (i, j) = cofactor (j, i) / det
  inv[0] = c00 / det;
  inv[3] = c01 / det;
  inv[6] = c02 / det;
  inv[1] = -(a[1] * a[8] - a[2] * a[7]) / det;
  inv[4] = (a[0] * a[8] - a[2] * a[6]) / det;
  inv[7] = -(a[0] * a[7] - a[1] * a[6]) / det;
  inv[2] = (a[1] * a[5] - a[2] * a[4]) / det;
  inv[5] = -(a[0] * a[5] - a[2] * a[3]) / det;
  inv[8] = (a[0] * a[4] - a[1] * a[3]) / det;
  // o may be this map, so its translation is copied before m and t are overwritten; every read of
  // o.m is already done by then.
  const double ot[3] = {o.t[0], o.t[1], o.t[2]};
  std::copy_n(inv, 9, m);
  for (int r = 0; r < 3; ++r) {
    // The inverse translation is −m⁻¹·t of the original map.
    t[r] = -(m[3 * r] * ot[0] + m[3 * r + 1] * ot[1] + m[3 * r + 2] * ot[2]);
  }
  return kCurveOk;
}

CPointSink::~CPointSink() = default;

int CPointSink::add_ray(const CPoint3& p, const CPoint3& d) {
  double reach = kCurveInfinity;
  for (int c = 0; c < 2; ++c) {
    double s = 32767.0;
    // reach is the smallest step along d at which x or y hits 32767 or -32768 in the direction of
    // travel; an axis with no movement caps it at 32767. Example: p at the origin and d (1, 2, 0)
    // give 32767 and 16383.5, so the point added is (16383.5, 32767, 0).
    if (std::fabs(d[c]) > kCurveTol) s = ((d[c] >= 0.0 ? 32767.0 : -32768.0) - p[c]) / d[c];
    reach = std::min(reach, s);
  }
  return add_point(p + reach * d);
}

int CPointSink::add_point(const CPoint3&, double) {
  // The base sink accepts nothing and reports -1.
  return -1;
}

/*
 * Holds the global tolerances and the vector helpers. Gk_Uvec constructors normalise through
 * normalised, which returns the zero vector below resnor, while raw_uvec stores components
 * untouched. Between vectors, % is the dot product and * the cross product. The parallel,
 * antiparallel and perpendicular tests each come in three overloads; those taking a Gk_Uvec treat
 * it as length 1 and leave its length out of the bounds.
 */
#include "geomkit/values/vectors.h"

#include <algorithm>
#include <cmath>

double resabs = 1e-6;
double resnor = 1e-10;
double resmch = 1e-10;
double resfit = 0.001;

namespace {

// A Gk_Uvec holding the components as given (no renormalising).
Gk_Uvec raw_uvec(double x, double y, double z) {
  Gk_Uvec u;
  u.set_x(x);
  u.set_y(y);
  u.set_z(z);
  return u;
}

// (3, 4, 0) has length 5 and gives (0.6, 0.8, 0).
Gk_Uvec normalised(double x, double y, double z) {
  const double len = length_of(x, y, z);
  if (len < resnor) return raw_uvec(0.0, 0.0, 0.0);
  return raw_uvec(x / len, y / len, z / len);
}

// The shared magnitude tests of the parallel family: inside the fixed cone
// and within tol by the cross product. dd = (a%b)², cc = |a×b|², mm = |a|²|b|².
bool within_cone(double dd, double cc, double mm, double tol) {
  // The first test keeps cos² at or above 0.999, within about 1.8 degrees either way; the second
  // keeps the sine within tol. Zero vectors pass both, since all three values are then 0.
  return dd >= 0.999 * mm && cc <= tol * tol * mm;
}

}  // namespace

Gk_Uvec::Gk_Uvec(double x, double y, double z) : Gk_Uvec(normalised(x, y, z)) {}

Gk_Uvec::Gk_Uvec(const double* a) : Gk_Uvec(normalised(a[0], a[1], a[2])) {}

Gk_Uvec operator-(const Gk_Uvec& u) {
  return Gk_Uvec(-u.x(), -u.y(), -u.z());
}

Gk_Pt operator*(const Gk_Pt& p, const Gk_Uvec& u) {
  return {p.y() * u.z() - p.z() * u.y(), p.z() * u.x() - p.x() * u.z(),
          p.x() * u.y() - p.y() * u.x()};
}

// u × p equals p × (−u); raw_uvec negates without renormalising.
Gk_Pt operator*(const Gk_Uvec& u, const Gk_Pt& p) {
  return p * raw_uvec(-u.x(), -u.y(), -u.z());
}

Gk_Uvec normalise(const Gk_Vec& v) {
  return Gk_Uvec(v.x(), v.y(), v.z());
}

// t = 0 gives a, t = 1 gives b, and values outside [0, 1] extrapolate.
Gk_Pt interpolate(double t, const Gk_Pt& a, const Gk_Pt& b) {
  const double s = 1.0 - t;
  return {s * a.x() + t * b.x(), s * a.y() + t * b.y(), s * a.z() + t * b.z()};
}

// ---------------------------------------------------------------------------

double Gk_Vec::len() const {
  return length_of(c_[0], c_[1], c_[2]);
}

// Counterclockwise angle of (x, y) from +x; (0, −1) gives acos(0) = π/2, which y < 0 turns into
// 3π/2.
double Gk_Vec::angle2D() const {
  const double x = c_[0];
  const double y = c_[1];
  if (x == 0.0 && y == 0.0) return 0.0;
  // hypot and the clamp keep very small or very large vectors from giving NaN.
  const double a = std::acos(std::clamp(x / std::hypot(x, y), -1.0, 1.0));
  // A tiny negative y next to a large x rounds a to 0; that direction is 0,
  // not 2π, so the result stays inside [0, 2π).
  return (y >= 0.0 || a == 0.0) ? a : TWO_PI - a;
}

// Ties go to the later axis: (3, −3, 1) gives 3 with index 1, and (2, 2, 2) gives index 2.
double Gk_Vec::max_norm(int& index) const {
  const double ax = std::fabs(c_[0]);
  const double ay = std::fabs(c_[1]);
  const double az = std::fabs(c_[2]);
  double best = ay;
  index = 1;
  if (ax > ay) {
    best = ax;
    index = 0;
  }
  if (best > az) return best;
  index = 2;
  return az;
}

Gk_Uvec Gk_Vec::orthogonal() const {
  return raw_uvec(0.0, 0.0, 1.0);
}

// Crosses with +x unless y and z are both within resabs, where that product would be near zero; it
// then uses +y, so (1, 0, 0) gives (0, 0, 1). The result is not normalised.
Gk_Vec Gk_Vec::make_ortho() const {
  if (std::fabs(c_[1]) > resabs || std::fabs(c_[2]) > resabs) return *this * Gk_Vec(1.0, 0.0, 0.0);
  return *this * Gk_Vec(0.0, 1.0, 0.0);
}

// The per-component box rejects quickly; the length test then decides inside it.
bool Gk_Vec::is_zero(double tol) const {
  for (double c : c_) {
    if (c < -tol || c > tol) return false;
  }
  return len_sq() <= tol * tol;
}

// ---------------------------------------------------------------------------

bool same_vector(const Gk_Vec& a, const Gk_Vec& b, double tol) {
  const double dx = a.x() - b.x();
  const double dy = a.y() - b.y();
  const double dz = a.z() - b.z();
  if (std::fabs(dx) > tol || std::fabs(dy) > tol || std::fabs(dz) > tol) return false;
  return dx * dx + dy * dy + dz * dz <= tol * tol;
}

bool same_point(const Gk_Pt& a, const Gk_Pt& b, double tol) {
  return same_vector(Gk_Vec(a.x(), a.y(), a.z()), Gk_Vec(b.x(), b.y(), b.z()), tol);
}

bool biparallel(const Gk_Vec& a, const Gk_Vec& b, double tol) {
  const double d = a % b;
  return within_cone(d * d, (a * b).len_sq(), a.len_sq() * b.len_sq(), tol);
}

// The sign of the dot product picks the direction; a dot of exactly 0 passes both sign tests and
// leaves the decision to the cone.
bool parallel(const Gk_Vec& a, const Gk_Vec& b, double tol) {
  return a % b >= 0.0 && biparallel(a, b, tol);
}

bool antiparallel(const Gk_Vec& a, const Gk_Vec& b, double tol) {
  return a % b <= 0.0 && biparallel(a, b, tol);
}

// Tests |cos| ≤ tol without square roots; a zero vector counts as perpendicular to any vector.
bool perpendicular(const Gk_Vec& a, const Gk_Vec& b, double tol) {
  const double d = a % b;
  return d * d <= tol * tol * a.len_sq() * b.len_sq();
}

// u is taken as having length 1.
bool biparallel(const Gk_Uvec& u, const Gk_Vec& v, double tol) {
  const double d = u % v;
  return within_cone(d * d, (u * v).len_sq(), v.len_sq(), tol);
}

bool parallel(const Gk_Uvec& u, const Gk_Vec& v, double tol) {
  return u % v >= 0.0 && biparallel(u, v, tol);
}

bool antiparallel(const Gk_Uvec& u, const Gk_Vec& v, double tol) {
  return u % v <= 0.0 && biparallel(u, v, tol);
}

bool perpendicular(const Gk_Uvec& u, const Gk_Vec& v, double tol) {
  const double d = u % v;
  return d * d <= tol * tol * v.len_sq();
}

// Both taken as having length 1.
bool biparallel(const Gk_Uvec& u, const Gk_Uvec& w, double tol) {
  const double d = u % w;
  return within_cone(d * d, (u * w).len_sq(), 1.0, tol);
}

bool parallel(const Gk_Uvec& u, const Gk_Uvec& w, double tol) {
  return u % w >= 0.0 && biparallel(u, w, tol);
}

bool antiparallel(const Gk_Uvec& u, const Gk_Uvec& w, double tol) {
  return u % w <= 0.0 && biparallel(u, w, tol);
}

// Both have length 1, so the dot product is the cosine itself.
bool perpendicular(const Gk_Uvec& u, const Gk_Uvec& w, double tol) {
  return std::fabs(u % w) <= tol;
}

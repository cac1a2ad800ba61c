// Points, vectors, unit vectors, the tolerances and shared numeric constants.
//
// The three value types are exactly three doubles (x, y, z): other libraries
// allocate arrays of them and copy them as raw memory, so the layout is part
// of the interface (checked below).
#pragma once

#include <numbers>
#include <type_traits>

#include "geomkit/values/vector_length.h"

class Gk_Vec;
class Gk_Uvec;
class matrix;
class Gk_Tran;

// Process-wide tolerances, writable by any caller and read afresh at every use.
extern double resabs;  // point coincidence, 1e-6
extern double resnor;  // normalising threshold, 1e-10
extern double resmch;  // matrix identity / uniform-scale shortcuts, 1e-10
extern double resfit;  // fitting, 0.001

inline constexpr double TWO_PI = std::numbers::pi + std::numbers::pi;
inline constexpr double HALF_PI = std::numbers::pi / 2.0;
inline constexpr double THREE_HALF_PI = 3.0 * std::numbers::pi / 2.0;

// ---------------------------------------------------------------------------
class Gk_Pt {
 public:
  constexpr Gk_Pt() : c_{0.0, 0.0, 0.0} {}
  constexpr Gk_Pt(double x, double y, double z) : c_{x, y, z} {}
  constexpr explicit Gk_Pt(const double* a) : c_{a[0], a[1], a[2]} {}

  constexpr double x() const { return c_[0]; }
  constexpr double y() const { return c_[1]; }
  constexpr double z() const { return c_[2]; }
  constexpr double& x() { return c_[0]; }
  constexpr double& y() { return c_[1]; }
  constexpr double& z() { return c_[2]; }
  // i = 0, 1, 2 for x, y, z; not range checked.
  constexpr double coordinate(int i) const { return c_[i]; }
  constexpr double& coordinate(int i) { return c_[i]; }

  constexpr void set_x(double v) { c_[0] = v; }
  constexpr void set_y(double v) { c_[1] = v; }
  constexpr void set_z(double v) { c_[2] = v; }
  constexpr void set_coordinate(int i, double v) { c_[i] = v; }

  Gk_Pt& operator+=(const Gk_Vec& v);
  Gk_Pt& operator-=(const Gk_Vec& v);
  Gk_Pt& operator*=(const matrix& m);   // row-vector product p·M
  Gk_Pt& operator*=(const Gk_Tran& t);  // p·affine·scaling + translation

 private:
  double c_[3];
};

// ---------------------------------------------------------------------------
class Gk_Vec {
 public:
  Gk_Vec() = default;  // components left unset
  constexpr Gk_Vec(double x, double y, double z) : c_{x, y, z} {}
  constexpr explicit Gk_Vec(const double* a) : c_{a[0], a[1], a[2]} {}

  constexpr double x() const { return c_[0]; }
  constexpr double y() const { return c_[1]; }
  constexpr double z() const { return c_[2]; }
  constexpr double& x() { return c_[0]; }
  constexpr double& y() { return c_[1]; }
  constexpr double& z() { return c_[2]; }
  // i = 0, 1, 2 for x, y, z; not range checked.
  constexpr double component(int i) const { return c_[i]; }
  constexpr double& component(int i) { return c_[i]; }

  constexpr void set_x(double v) { c_[0] = v; }
  constexpr void set_y(double v) { c_[1] = v; }
  constexpr void set_z(double v) { c_[2] = v; }
  constexpr void set_component(int i, double v) { c_[i] = v; }

  constexpr Gk_Vec& operator+=(const Gk_Vec& v) {
    c_[0] += v.c_[0];
    c_[1] += v.c_[1];
    c_[2] += v.c_[2];
    return *this;
  }
  constexpr Gk_Vec& operator-=(const Gk_Vec& v) {
    c_[0] -= v.c_[0];
    c_[1] -= v.c_[1];
    c_[2] -= v.c_[2];
    return *this;
  }
  constexpr Gk_Vec& operator*=(double s) {
    c_[0] *= s;
    c_[1] *= s;
    c_[2] *= s;
    return *this;
  }
  constexpr Gk_Vec& operator/=(double s)  // no zero check
  {
    c_[0] /= s;
    c_[1] /= s;
    c_[2] /= s;
    return *this;
  }
  Gk_Vec& operator*=(const matrix& m);   // row-vector product v·M
  Gk_Vec& operator*=(const Gk_Tran& t);  // v·affine·scaling

  constexpr double len_sq() const { return c_[0] * c_[0] + c_[1] * c_[1] + c_[2] * c_[2]; }
  double len() const;
  double angle2D() const;             // XY direction angle in [0, 2π); z ignored
  double max_norm(int& index) const;  // largest |component|, index 0..2 names it
  Gk_Uvec orthogonal() const;         // always (0, 0, 1)
  Gk_Vec make_ortho() const;          // some vector orthogonal to this, not normalised
  bool is_zero(double tol) const;

 private:
  double c_[3];
};

// A direction of length 1 (or the zero vector). Read wherever a Gk_Vec is
// expected. The component constructors normalise; copies and the transform
// operators do not.
class Gk_Uvec : public Gk_Vec {
 public:
  Gk_Uvec() = default;  // components left unset
  Gk_Uvec(double x, double y, double z);
  explicit Gk_Uvec(const double* a);

  Gk_Uvec& operator*=(const Gk_Tran& t);  // u·affine, not renormalised
};

static_assert(sizeof(Gk_Pt) == 24 && sizeof(Gk_Vec) == 24 && sizeof(Gk_Uvec) == 24);
static_assert(std::is_trivially_copyable_v<Gk_Pt> && std::is_standard_layout_v<Gk_Pt>);
static_assert(std::is_trivially_copyable_v<Gk_Vec> && std::is_standard_layout_v<Gk_Vec>);
static_assert(std::is_trivially_copyable_v<Gk_Uvec> && std::is_standard_layout_v<Gk_Uvec>);
static_assert(std::is_trivially_default_constructible_v<Gk_Vec>);
static_assert(std::is_trivially_default_constructible_v<Gk_Uvec>);

// ---------------------------------------------------------------------------
// Arithmetic

constexpr Gk_Vec operator-(const Gk_Vec& v) {
  return {-v.x(), -v.y(), -v.z()};
}
Gk_Uvec operator-(const Gk_Uvec& u);

constexpr Gk_Vec operator+(const Gk_Vec& a, const Gk_Vec& b) {
  return {a.x() + b.x(), a.y() + b.y(), a.z() + b.z()};
}
constexpr Gk_Vec operator-(const Gk_Vec& a, const Gk_Vec& b) {
  return {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
}
constexpr Gk_Vec operator-(const Gk_Pt& a, const Gk_Pt& b) {
  return {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
}
constexpr Gk_Pt operator+(const Gk_Pt& p, const Gk_Vec& v) {
  return {p.x() + v.x(), p.y() + v.y(), p.z() + v.z()};
}
constexpr Gk_Pt operator+(const Gk_Vec& v, const Gk_Pt& p) {
  return p + v;
}
constexpr Gk_Pt operator-(const Gk_Pt& p, const Gk_Vec& v) {
  return {p.x() - v.x(), p.y() - v.y(), p.z() - v.z()};
}

inline Gk_Pt& Gk_Pt::operator+=(const Gk_Vec& v) {
  c_[0] += v.x();
  c_[1] += v.y();
  c_[2] += v.z();
  return *this;
}
inline Gk_Pt& Gk_Pt::operator-=(const Gk_Vec& v) {
  c_[0] -= v.x();
  c_[1] -= v.y();
  c_[2] -= v.z();
  return *this;
}

constexpr Gk_Vec operator*(double s, const Gk_Vec& v) {
  return {s * v.x(), s * v.y(), s * v.z()};
}
constexpr Gk_Vec operator*(const Gk_Vec& v, double s) {
  return {v.x() * s, v.y() * s, v.z() * s};
}
constexpr Gk_Vec operator/(const Gk_Vec& v, double s) {
  return {v.x() / s, v.y() / s, v.z() / s};
}
constexpr Gk_Pt operator*(const Gk_Pt& p, double s) {
  return {p.x() * s, p.y() * s, p.z() * s};
}

// Dot product; a point counts as its position vector.
constexpr double operator%(const Gk_Vec& a, const Gk_Vec& b) {
  return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}
constexpr double operator%(const Gk_Pt& p, const Gk_Vec& v) {
  return p.x() * v.x() + p.y() * v.y() + p.z() * v.z();
}
constexpr double operator%(const Gk_Vec& v, const Gk_Pt& p) {
  return p % v;
}
constexpr double operator%(const Gk_Pt& p, const Gk_Uvec& u) {
  return p % static_cast<const Gk_Vec&>(u);
}
constexpr double operator%(const Gk_Uvec& u, const Gk_Pt& p) {
  return p % static_cast<const Gk_Vec&>(u);
}

// Cross product a × b.
constexpr Gk_Vec operator*(const Gk_Vec& a, const Gk_Vec& b) {
  return {a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(),
          a.x() * b.y() - a.y() * b.x()};
}
Gk_Pt operator*(const Gk_Pt& p, const Gk_Uvec& u);  // p × u
Gk_Pt operator*(const Gk_Uvec& u, const Gk_Pt& p);  // u × p, as p × (−u)

Gk_Uvec normalise(const Gk_Vec& v);
Gk_Pt interpolate(double t, const Gk_Pt& a, const Gk_Pt& b);  // t not clamped

// ---------------------------------------------------------------------------
// Comparisons, each with an explicit tolerance.

bool same_point(const Gk_Pt& a, const Gk_Pt& b, double tol);
bool same_vector(const Gk_Vec& a, const Gk_Vec& b, double tol);

// Parallel tests admit only directions inside a fixed cone of about 1.8°
// ((a%b)² ≥ 0.999·|a|²|b|²); tol decides within that cone. A zero vector is
// parallel and perpendicular to everything.
bool parallel(const Gk_Vec& a, const Gk_Vec& b, double tol);
bool antiparallel(const Gk_Vec& a, const Gk_Vec& b, double tol);
bool biparallel(const Gk_Vec& a, const Gk_Vec& b, double tol);
bool perpendicular(const Gk_Vec& a, const Gk_Vec& b, double tol);

bool parallel(const Gk_Uvec& u, const Gk_Vec& v, double tol);
bool antiparallel(const Gk_Uvec& u, const Gk_Vec& v, double tol);
bool biparallel(const Gk_Uvec& u, const Gk_Vec& v, double tol);
bool perpendicular(const Gk_Uvec& u, const Gk_Vec& v, double tol);

bool parallel(const Gk_Uvec& u, const Gk_Uvec& w, double tol);
bool antiparallel(const Gk_Uvec& u, const Gk_Uvec& w, double tol);
bool biparallel(const Gk_Uvec& u, const Gk_Uvec& w, double tol);
bool perpendicular(const Gk_Uvec& u, const Gk_Uvec& w, double tol);

// ---------------------------------------------------------------------------
// Sixteen directions, k·22.5° counter-clockwise from +x, to six significant
// digits (deliberately not the exact trigonometric values).
inline constexpr Gk_Vec UNIT_DIR16[16] = {
    {1.0, 0.0, 0.0},
    {0.92388, 0.382683, 0.0},
    {0.707107, 0.707107, 0.0},
    {0.382683, 0.92388, 0.0},
    {0.0, 1.0, 0.0},
    {-0.382683, 0.92388, 0.0},
    {-0.707107, 0.707107, 0.0},
    {-0.92388, 0.382683, 0.0},
    {-1.0, 0.0, 0.0},
    {-0.92388, -0.382683, 0.0},
    {-0.707107, -0.707107, 0.0},
    {-0.382683, -0.92388, 0.0},
    {0.0, -1.0, 0.0},
    {0.382683, -0.92388, 0.0},
    {0.707107, -0.707107, 0.0},
    {0.92388, -0.382683, 0.0},
};

// A plain two-dimensional point (mm), the record the velocity planner, the
// cutter readers and the B-spline sampling of the import library exchange.
struct dpoint2D {
  double x = 0.0;
  double y = 0.0;
};

// 3×3 matrices and affine transforms.
//
// Points and vectors are row vectors multiplied on the left (p·M); the rows of
// a matrix are the images of the x, y and z axes. A transform maps a point as
// (p·affine)·scaling + translation, and A * B applies A first. A null
// transform, or one whose identity flag is set, means the identity and is
// never multiplied through.
#pragma once

#include "geomkit/values/vectors.h"

class matrix {
 public:
  matrix() = default;  // elements left unset
  matrix(const Gk_Vec& r0, const Gk_Vec& r1, const Gk_Vec& r2);

  // Element (i, j) is row i, column j; not range checked.
  double element(int i, int j) const { return e_[i][j]; }
  void set_element(int i, int j, double v) { e_[i][j] = v; }
  Gk_Vec row(int i) const;
  Gk_Vec column(int j) const;

  matrix transpose() const;
  double determinant() const;
  bool is_identity() const;  // every element within resmch of the identity
  matrix inverse() const;    // singular matrices are not checked for

  matrix& operator*=(const matrix& b);  // this = this·b
  matrix& operator*=(double s);
  matrix& operator*=(const Gk_Tran& t);  // this = (this·affine)·scaling

 private:
  void zero();

  double e_[3][3];
};

static_assert(sizeof(matrix) == 72 && std::is_trivially_copyable_v<matrix>);

matrix operator*(const matrix& a, const matrix& b);
matrix operator*(const double& s, const matrix& m);
Gk_Vec operator*(const matrix& m, const Gk_Vec& v);  // column-vector product M·v
Gk_Pt operator*(const matrix& m, const Gk_Pt& p);
Gk_Vec operator*(const Gk_Vec& v, const matrix& m);  // row-vector product v·M
Gk_Pt operator*(const Gk_Pt& p, const matrix& m);

matrix scaling(double s);
matrix scaling(const Gk_Vec& v);
matrix scaling(double sx, double sy, double sz);
matrix rotation(double angle, const Gk_Vec& axis);  // radians, counter-clockwise about axis
matrix reflection(const Gk_Vec& normal);            // I − 2·n·nᵀ
bool same_matrix(const matrix& a, const matrix& b, double tol);

// ---------------------------------------------------------------------------
class Gk_Tran {
 public:
  Gk_Tran();  // identity
  // The identity flag is never given: it is set when the parts equal the
  // default transform exactly.
  Gk_Tran(const matrix& m, const Gk_Vec& t, double s, bool rotate, bool reflect, bool shear);
  // A source with its identity flag set copies as the default transform.
  Gk_Tran(const Gk_Tran& src);
  Gk_Tran& operator=(const Gk_Tran& src) = default;  // member-wise, flags included

  matrix affine() const;       // identity matrix for an identity transform
  Gk_Vec translation() const;  // zero for an identity transform
  double scaling() const;      // the stored factor
  bool rotate() const { return field(kRotateShift) != 0; }
  bool reflect() const { return field(kReflectShift) != 0; }
  bool shear() const { return field(kShearShift) != 0; }
  bool identity() const { return field(kIdentityShift) != 0; }

  // The same queries for an optional transform: null reads as the identity
  // (scaling 1, no rotate/reflect/shear, identity true).
  static matrix affine(const Gk_Tran* t);
  static Gk_Vec translation(const Gk_Tran* t);
  static double scaling(const Gk_Tran* t);
  static bool rotate(const Gk_Tran* t) { return t != nullptr && t->rotate(); }
  static bool reflect(const Gk_Tran* t) { return t != nullptr && t->reflect(); }
  static bool shear(const Gk_Tran* t) { return t != nullptr && t->shear(); }
  static bool identity(const Gk_Tran* t) { return t == nullptr || t->identity(); }
  static Gk_Tran inverse(const Gk_Tran* t);

  Gk_Tran inverse() const;
  Gk_Tran& operator*=(const Gk_Tran& b);  // this = this * b

  friend bool operator==(const Gk_Tran& a, const Gk_Tran& b);  // parts only, flags ignored
  // The mapping operators read the parts in place (the hot path of drawing).
  friend Gk_Pt operator*(const Gk_Pt& p, const Gk_Tran& t);
  friend Gk_Vec operator*(const Gk_Vec& v, const Gk_Tran& t);
  friend Gk_Uvec operator*(const Gk_Uvec& u, const Gk_Tran& t);

 private:
  static constexpr int kRotateShift = 0;
  static constexpr int kReflectShift = 2;
  static constexpr int kShearShift = 4;
  static constexpr int kIdentityShift = 6;

  int field(int shift) const { return (flags_ >> shift) & 0x3; }
  void set_field(int shift, bool on);

  matrix affine_;
  Gk_Vec translation_;
  double scaling_;
  unsigned char flags_;  // four two-bit fields: rotate, reflect, shear, identity
};

bool operator==(const Gk_Tran& a, const Gk_Tran& b);
inline bool operator!=(const Gk_Tran& a, const Gk_Tran& b) {
  return !(a == b);
}

// Builders
Gk_Tran restore_transf(const matrix& m, const Gk_Vec& t, double s, bool rotate, bool reflect,
                       bool shear);
Gk_Tran scale_transf(double s);
Gk_Tran scale_transf(double sx, double sy, double sz);  // non-uniform: normalised matrix, shear set
Gk_Tran rotate_transf(double angle, const Gk_Vec& axis);
Gk_Tran reflect_transf(const Gk_Vec& normal);
Gk_Tran translate_transf(const Gk_Vec& t);
// Maps local coordinates of the frame (origin, xdir, ydir) to global ones.
Gk_Tran coordinate_transf(const Gk_Pt& origin, const Gk_Uvec& xdir, const Gk_Uvec& ydir);

// Composition: a first, then b.
Gk_Tran operator*(const Gk_Tran& a, const Gk_Tran& b);
Gk_Tran operator*(const Gk_Tran& a, const Gk_Tran* b);

Gk_Pt operator*(const Gk_Pt& p, const Gk_Tran& t);
Gk_Pt operator*(const Gk_Pt& p, const Gk_Tran* t);
Gk_Vec operator*(const Gk_Vec& v, const Gk_Tran& t);  // no translation
Gk_Vec operator*(const Gk_Vec& v, const Gk_Tran* t);
Gk_Uvec operator*(const Gk_Uvec& u, const Gk_Tran& t);  // affine only, not renormalised
Gk_Uvec operator*(const Gk_Uvec& u, const Gk_Tran* t);

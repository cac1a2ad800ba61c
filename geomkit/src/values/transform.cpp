/*
 * Represents a transform as a matrix affine_, a translation, one uniform scale factor and a byte
 * of flags. A point maps as (p * affine_) * scaling_ + translation_, a vector skips the
 * translation, and a unit vector gets only the matrix. The constructor sets the identity flag by
 * comparing every number with the default transform. Mapping, copying and composing all return
 * their input unchanged when that flag is set. Products compose left to right, so p*(a*b) is
 * (p*a)*b, and the pointer overloads treat null as the identity.
 */
#include "geomkit/values/transform.h"
#include "row_product.h"

#include <cmath>

Gk_Tran::Gk_Tran()
    : affine_(::scaling(1.0)), translation_(0.0, 0.0, 0.0), scaling_(1.0), flags_(0) {
  set_field(kIdentityShift, true);
}

Gk_Tran::Gk_Tran(const matrix& m, const Gk_Vec& t, double s, bool rotate, bool reflect, bool shear)
    : affine_(m), translation_(t), scaling_(s), flags_(0) {
  set_field(kRotateShift, rotate);
  set_field(kReflectShift, reflect);
  set_field(kShearShift, shear);
  // The comparison is exact, so any rounding away from the default clears the identity flag; the
  // flag fields themselves are not compared.
  set_field(kIdentityShift, *this == Gk_Tran());
}

Gk_Tran::Gk_Tran(const Gk_Tran& src) : Gk_Tran() {
  // An identity source leaves the default fields, whatever numbers it stores.
  if (!src.identity()) *this = src;
}

void Gk_Tran::set_field(int shift, bool on) {
  // Each flag is a two-bit field at shift: both bits are cleared, then only the low bit is set
  // when on.
  flags_ = static_cast<unsigned char>((flags_ & ~(0x3 << shift)) | ((on ? 1 : 0) << shift));
}

matrix Gk_Tran::affine() const {
  return identity() ? ::scaling(1.0) : affine_;
}

Gk_Vec Gk_Tran::translation() const {
  return identity() ? Gk_Vec(0.0, 0.0, 0.0) : translation_;
}

double Gk_Tran::scaling() const {
  return scaling_;
}

matrix Gk_Tran::affine(const Gk_Tran* t) {
  return t ? t->affine() : ::scaling(1.0);
}

Gk_Vec Gk_Tran::translation(const Gk_Tran* t) {
  return t ? t->translation() : Gk_Vec(0.0, 0.0, 0.0);
}

double Gk_Tran::scaling(const Gk_Tran* t) {
  return t ? t->scaling() : 1.0;
}

Gk_Tran Gk_Tran::inverse(const Gk_Tran* t) {
  return t ? t->inverse() : scale_transf(1.0);
}

bool operator==(const Gk_Tran& a, const Gk_Tran& b) {
  if (a.scaling_ != b.scaling_) return false;
  for (int i = 0; i < 3; ++i) {
    if (a.translation_.component(i) != b.translation_.component(i)) return false;
    for (int j = 0; j < 3; ++j) {
      if (a.affine_.element(i, j) != b.affine_.element(i, j)) return false;
    }
  }
  return true;
}

Gk_Tran Gk_Tran::inverse() const {
  if (identity()) return scale_transf(1.0);

  if (shear()) {
    // The inverse keeps the normalised-matrix form of a sheared transform:
    // its scale goes into the scaling factor.
    const matrix mi = affine_.inverse();
    // Keeps the sheared form by dividing the inverse matrix by k, the length of its diagonal, and
    // moving k into the scale. For scale_transf(1, 2, 2), mi is diag(3, 1.5, 1.5), k = √13.5 and s
    // = k/3, so y maps by 1.5/k · k/3 = 0.5.
    double k = length_of(mi.element(0, 0), mi.element(1, 1), mi.element(2, 2));
    if (k == 0.0) {
      // A zero diagonal (a scale followed by an axis-permuting rotation)
      // would divide by zero; any non-zero k gives the same mapping, so
      // fall back to the norm of the whole matrix.
      double sum = 0.0;
      for (int i = 0; i < 3; ++i) sum += mi.row(i).len_sq();
      k = std::sqrt(sum);
    }
    const matrix mn = (1.0 / k) * mi;
    const double s = k / scaling_;
    // From q = p·M·scaling_ + t it follows that p = (q − t)·M⁻¹/scaling_, which equals q·mn·s −
    // t·mn·s.
    const Gk_Vec t = -((translation_ * mn) * s);
    return Gk_Tran(mn, t, s, rotate(), reflect(), shear());
  }

  // Without shear the matrix is built from rotations and mirrors only, so
  // its transpose is its inverse: remove the translation, then the rest.
  const Gk_Tran undo_linear(affine_.transpose(), Gk_Vec(0.0, 0.0, 0.0), 1.0 / scaling_, rotate(),
                            reflect(), shear());
  // Gives q ↦ ((q − t) Mᵀ) / scaling_: the translation is removed first, then the matrix and the
  // scale.
  return translate_transf(-translation_) * undo_linear;
}

Gk_Tran& Gk_Tran::operator*=(const Gk_Tran& b) {
  if (!b.identity()) *this = *this * b;
  return *this;
}

// ---------------------------------------------------------------------------

Gk_Tran restore_transf(const matrix& m, const Gk_Vec& t, double s, bool rotate, bool reflect,
                       bool shear) {
  return Gk_Tran(m, t, s, rotate, reflect, shear);
}

Gk_Tran scale_transf(double s) {
  return Gk_Tran(scaling(1.0), Gk_Vec(0.0, 0.0, 0.0), s, false, s < 0.0, false);
}

Gk_Tran scale_transf(double sx, double sy, double sz) {
  const double h = length_of(sx, sy, sz);
  const bool reflect = sx * sy * sz < 0.0;
  if (std::fabs(sx - sy) < resmch && std::fabs(sy - sz) < resmch) return scale_transf(sx);
  // Otherwise the matrix is divided by h, the length of (sx, sy, sz), and h becomes the scale: (1,
  // 2, 2) gives h = 3 and diag(1/3, 2/3, 2/3); reflect is set when the product of the factors is
  // negative.
  return Gk_Tran(scaling(sx / h, sy / h, sz / h), Gk_Vec(0.0, 0.0, 0.0), h, false, reflect, true);
}

Gk_Tran rotate_transf(double angle, const Gk_Vec& axis) {
  return Gk_Tran(rotation(angle, axis), Gk_Vec(0.0, 0.0, 0.0), 1.0, angle != 0.0, false, false);
}

Gk_Tran reflect_transf(const Gk_Vec& normal) {
  const int nonzero = (normal.x() != 0.0) + (normal.y() != 0.0) + (normal.z() != 0.0);
  // A mirror in a coordinate plane, such as normal (0, 0, 5), is not flagged as rotating; a normal
  // with two or more non-zero components, such as (1, 1, 0), is.
  return Gk_Tran(reflection(normal), Gk_Vec(0.0, 0.0, 0.0), 1.0, nonzero >= 2, true, false);
}

Gk_Tran translate_transf(const Gk_Vec& t) {
  return Gk_Tran(scaling(1.0), t, 1.0, false, false, false);
}

Gk_Tran coordinate_transf(const Gk_Pt& origin, const Gk_Uvec& xdir, const Gk_Uvec& ydir) {
  // Removes ydir's part along xdir and renormalises it, with xdir used as given and so taken to
  // have length 1. z = xdir × y completes the frame, and with the axes as rows the matrix sends
  // local (1, 0, 0) to xdir before the origin is added.
  const Gk_Uvec y = normalise(ydir - (ydir % xdir) * xdir);
  const Gk_Vec z = xdir * y;
  const bool rotate = !(same_vector(xdir, Gk_Vec(1.0, 0.0, 0.0), resabs) &&
                        same_vector(y, Gk_Vec(0.0, 1.0, 0.0), resabs));
  return Gk_Tran(matrix(xdir, y, z), Gk_Vec(origin.x(), origin.y(), origin.z()), 1.0, rotate, false,
                 false);
}

// ---------------------------------------------------------------------------

Gk_Tran operator*(const Gk_Tran& a, const Gk_Tran& b) {
  if (a.identity()) return Gk_Tran(b);  // the copy turns an identity b into the default transform
  if (b.identity()) return Gk_Tran(a);
  // Mapping by a then b gives ((p A sa + ta) B) sb + tb = p (A B) sa sb + (ta B) sb + tb, which
  // yields each argument below; two mirrors cancel, hence the != for reflect.
  const matrix bm = b.affine();
  return Gk_Tran(a.affine() * bm, (a.translation() * bm) * b.scaling() + b.translation(),
                 a.scaling() * b.scaling(), a.rotate() || b.rotate(), a.reflect() != b.reflect(),
                 a.shear() || b.shear());
}

Gk_Tran operator*(const Gk_Tran& a, const Gk_Tran* b) {
  return b ? a * *b : Gk_Tran(a);
}

Gk_Pt operator*(const Gk_Pt& p, const Gk_Tran& t) {
  if (t.identity()) return p;
  const Gk_Vec r = row_product(p.x(), p.y(), p.z(), t.affine_);
  const double s = t.scaling_;
  const Gk_Vec& d = t.translation_;
  return {r.x() * s + d.x(), r.y() * s + d.y(), r.z() * s + d.z()};
}

Gk_Pt operator*(const Gk_Pt& p, const Gk_Tran* t) {
  return t ? p * *t : p;
}

Gk_Vec operator*(const Gk_Vec& v, const Gk_Tran& t) {
  if (t.identity()) return v;
  return row_product(v.x(), v.y(), v.z(), t.affine_) * t.scaling_;
}

Gk_Vec operator*(const Gk_Vec& v, const Gk_Tran* t) {
  return t ? v * *t : v;
}

Gk_Uvec operator*(const Gk_Uvec& u, const Gk_Tran& t) {
  Gk_Uvec r = u;
  // Only the matrix applies, with no scale; assigning through the Gk_Vec base stores the product
  // without renormalising.
  if (!t.identity()) static_cast<Gk_Vec&>(r) = row_product(u.x(), u.y(), u.z(), t.affine_);
  return r;
}

Gk_Uvec operator*(const Gk_Uvec& u, const Gk_Tran* t) {
  return t ? u * *t : u;
}

Gk_Pt& Gk_Pt::operator*=(const Gk_Tran& t) {
  *this = *this * t;
  return *this;
}

Gk_Vec& Gk_Vec::operator*=(const Gk_Tran& t) {
  *this = *this * t;
  return *this;
}

Gk_Uvec& Gk_Uvec::operator*=(const Gk_Tran& t) {
  *this = *this * t;
  return *this;
}

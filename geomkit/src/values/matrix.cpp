/*
 * Holds a 3×3 matrix in e_ under the row-vector convention: v*m sums v's components times m's
 * rows, while m*v dots each row of m with v. Products compose left to right, so p*(a*b) equals
 * (p*a)*b and a acts first. The free builders make scaling, rotation and mirror matrices. inverse
 * returns the transpose for an orthonormal matrix of determinant 1, and the adjugate divided by
 * the determinant otherwise.
 */
#include <cmath>

#include "geomkit/values/transform.h"
#include "row_product.h"

matrix::matrix(const Gk_Vec& r0, const Gk_Vec& r1, const Gk_Vec& r2) {
  const Gk_Vec* rows[3] = {&r0, &r1, &r2};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) e_[i][j] = rows[i]->component(j);
  }
}

void matrix::zero() {
  for (auto& r : e_) {
    for (double& e : r) e = 0.0;
  }
}

Gk_Vec matrix::row(int i) const {
  return {e_[i][0], e_[i][1], e_[i][2]};
}

Gk_Vec matrix::column(int j) const {
  return {e_[0][j], e_[1][j], e_[2][j]};
}

matrix matrix::transpose() const {
  matrix t;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) t.e_[i][j] = e_[j][i];
  }
  return t;
}

// Cofactor expansion down the first column; for diag(2, 0.5, 1) it gives 2 · 0.5 · 1 = 1.
double matrix::determinant() const {
  const auto& e = e_;
  return e[0][0] * (e[1][1] * e[2][2] - e[2][1] * e[1][2]) -
         e[1][0] * (e[2][2] * e[0][1] - e[2][1] * e[0][2]) +
         e[2][0] * (e[1][2] * e[0][1] - e[1][1] * e[0][2]);
}

bool matrix::is_identity() const {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (std::fabs(e_[i][j] - (i == j ? 1.0 : 0.0)) > resmch) return false;
    }
  }
  return true;
}

matrix matrix::inverse() const {
  const double d = determinant();
  // A rotation (or mirror composed to det 1) inverts by its transpose. The
  // determinant alone does not make a rotation: diag(2, 0.5, 1) has det 1
  // too, so the rows must also be orthonormal.
  if (std::fabs(d - 1.0) < resmch && ((*this) * transpose()).is_identity()) return transpose();

  // Otherwise each element of r is a cofactor of the transposed matrix (the adjugate); for diag(2,
  // 4, 1), d = 8 and the diagonal becomes 4, 2, 8, which times 1/8 gives 0.5, 0.25, 1.
  const auto& e = e_;
  matrix r;
  r.e_[0][0] = e[1][1] * e[2][2] - e[1][2] * e[2][1];
  r.e_[0][1] = e[0][2] * e[2][1] - e[0][1] * e[2][2];
  r.e_[0][2] = e[0][1] * e[1][2] - e[0][2] * e[1][1];
  r.e_[1][0] = e[1][2] * e[2][0] - e[1][0] * e[2][2];
  r.e_[1][1] = e[0][0] * e[2][2] - e[0][2] * e[2][0];
  r.e_[1][2] = e[0][2] * e[1][0] - e[0][0] * e[1][2];
  r.e_[2][0] = e[1][0] * e[2][1] - e[1][1] * e[2][0];
  r.e_[2][1] = e[0][1] * e[2][0] - e[0][0] * e[2][1];
  r.e_[2][2] = e[0][0] * e[1][1] - e[0][1] * e[1][0];
  r *= 1.0 / d;
  return r;
}

// Under row vectors the old matrix acts first, then b.
matrix& matrix::operator*=(const matrix& b) {
  *this = *this * b;
  return *this;
}

matrix& matrix::operator*=(double s) {
  for (auto& r : e_) {
    for (double& e : r) e *= s;
  }
  return *this;
}

// Only the linear part is applied, first the matrix and then the uniform scale factor; the
// translation is left out, and an identity transform changes nothing.
matrix& matrix::operator*=(const Gk_Tran& t) {
  if (t.identity()) return *this;
  *this *= t.affine();
  *this *= t.scaling();
  return *this;
}

// ---------------------------------------------------------------------------

matrix operator*(const matrix& a, const matrix& b) {
  matrix r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r.set_element(i, j,
                    a.element(i, 0) * b.element(0, j) + a.element(i, 1) * b.element(1, j) +
                        a.element(i, 2) * b.element(2, j));
    }
  }
  return r;
}

matrix operator*(const double& s, const matrix& m) {
  matrix r = m;
  r *= s;
  return r;
}

// Column-vector form: each component is one row dotted with v, which equals v times the transpose.
Gk_Vec operator*(const matrix& m, const Gk_Vec& v) {
  return {m.row(0) % v, m.row(1) % v, m.row(2) % v};
}

Gk_Pt operator*(const matrix& m, const Gk_Pt& p) {
  return {p % m.row(0), p % m.row(1), p % m.row(2)};
}

Gk_Vec operator*(const Gk_Vec& v, const matrix& m) {
  return row_product(v.x(), v.y(), v.z(), m);
}

Gk_Pt operator*(const Gk_Pt& p, const matrix& m) {
  const Gk_Vec r = row_product(p.x(), p.y(), p.z(), m);
  return {r.x(), r.y(), r.z()};
}

Gk_Vec& Gk_Vec::operator*=(const matrix& m) {
  *this = *this * m;
  return *this;
}

Gk_Pt& Gk_Pt::operator*=(const matrix& m) {
  *this = *this * m;
  return *this;
}

// ---------------------------------------------------------------------------

matrix scaling(double s) {
  return scaling(s, s, s);
}

matrix scaling(const Gk_Vec& v) {
  return scaling(v.x(), v.y(), v.z());
}

matrix scaling(double sx, double sy, double sz) {
  return matrix(Gk_Vec(sx, 0.0, 0.0), Gk_Vec(0.0, sy, 0.0), Gk_Vec(0.0, 0.0, sz));
}

matrix rotation(double angle, const Gk_Vec& axis) {
  const Gk_Uvec n = normalise(axis);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  matrix r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      r.set_element(i, j, (1.0 - c) * n.component(i) * n.component(j) + (i == j ? c : 0.0));
  }
  // Skew part: with row vectors a positive angle about +z turns +x to +y.
  r.set_element(0, 1, r.element(0, 1) + s * n.z());
  // For a quarter turn about +z, c = 0 and s = 1, so row 0 becomes (0, 1, 0) and row 1 becomes
  // (−1, 0, 0).
  r.set_element(1, 0, r.element(1, 0) - s * n.z());
  r.set_element(0, 2, r.element(0, 2) - s * n.y());
  r.set_element(2, 0, r.element(2, 0) + s * n.y());
  r.set_element(1, 2, r.element(1, 2) + s * n.x());
  r.set_element(2, 1, r.element(2, 1) - s * n.x());
  return r;
}

// Mirror I − 2 n nᵀ in the plane through the origin with that normal; normal (0, 0, 2) gives
// diag(1, 1, −1), and a zero normal gives the identity.
matrix reflection(const Gk_Vec& normal) {
  const Gk_Uvec n = normalise(normal);
  matrix r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j)
      r.set_element(i, j, (i == j ? 1.0 : 0.0) - 2.0 * n.component(i) * n.component(j));
  }
  return r;
}

// Each row difference must be within tol, and then the whole Frobenius norm; rows each 0.8·tol
// apart pass one by one but total √3·0.8 ≈ 1.39·tol, so the result is false.
bool same_matrix(const matrix& a, const matrix& b, double tol) {
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double row_sq = (a.row(i) - b.row(i)).len_sq();
    if (std::sqrt(row_sq) > tol) return false;
    sum += row_sq;
  }
  return std::sqrt(sum) <= tol;
}

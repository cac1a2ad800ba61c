/*
 * Stores row-major matrices: a 4×4 one for 3D and a 3×3 one for 2D. Points are treated as row
 * vectors, so translation sits in the last row. transform multiplies a point and divides by the
 * homogeneous weight only when it exceeds eps and is not 1. Adjoints are built from cofactors,
 * without dividing by the determinant. rotate gives quarter-turn variants whose offsets are
 * measured from kScreenMax.
 */
#include "cadcore/matrices/kernel_matrix.h"

#include <algorithm>

namespace {

// Serves as the far edge from which rotate measures the new offsets.
constexpr double kScreenMax = 2147483647.0;  // the largest 32-bit signed value

// The 3×3 determinant of rows r0, r1, r2 and columns c0, c1, c2 of a 4×4.
double minor3(const double* m, const int* rows, const int* cols) {
  // Element (r, c) of the 4×4 sits at index 4·r + c.
  auto a = [&](int i, int j) { return m[4 * rows[i] + cols[j]]; };
  return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
         a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
         a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}

}  // namespace

// --- Dw_Matrix -------------------------------------------------------------------------

Dw_Matrix::Dw_Matrix() {
  set_identity();
}

Dw_Matrix::Dw_Matrix(const double* elements) {
  set(elements);
}

Dw_Matrix::Dw_Matrix(const Dw_Matrix& src) {
  set(src);
}

Dw_Matrix& Dw_Matrix::operator=(const Dw_Matrix& src) {
  std::copy_n(src.m_, 16, m_);
  reserved_[0] = src.reserved_[0];
  reserved_[1] = src.reserved_[1];
  return *this;
}

void Dw_Matrix::set_identity() {
  // Indexes 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) m_[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void Dw_Matrix::set(const double* elements) {
  std::copy_n(elements, 16, m_);
}

void Dw_Matrix::set(const Dw_Matrix& src) {
  std::copy_n(src.m_, 16, m_);
}

bool Dw_Matrix::is_identity() const {
  for (int i = 0; i < 16; ++i) {
    if (m_[i] != ((i % 5 == 0) ? 1.0 : 0.0)) return false;
  }
  return true;
}

bool Dw_Matrix::operator==(const Dw_Matrix& o) const {
  return std::equal(m_, m_ + 16, o.m_);
}

void Dw_Matrix::transform(const Dw_Point3D& in, Dw_Point3D& out, double* w, double eps) const {
  const Dw_Matrix& m = *this;
  // Row vector times matrix: x' = x·m00 + y·m10 + z·m20 + m30.
  double x = in.x * m(0, 0) + in.y * m(1, 0) + in.z * m(2, 0) + m(3, 0);
  double y = in.x * m(0, 1) + in.y * m(1, 1) + in.z * m(2, 1) + m(3, 1);
  double z = in.x * m(0, 2) + in.y * m(1, 2) + in.z * m(2, 2) + m(3, 2);
  const double h = in.x * m(0, 3) + in.y * m(1, 3) + in.z * m(2, 3) + m(3, 3);
  // A weight at or below eps, including zero or negative, leaves the coordinates undivided. For
  // example, h = 2 turns x = 4 into 2.
  if (h > eps && h != 1.0) {
    x /= h;
    y /= h;
    z /= h;
  }
  out = {x, y, z};
  // The weight is reported only when the caller asks for it.
  if (w != nullptr) *w = h;
}

void Dw_Matrix::adjoin(Dw_Matrix& out) const {
  double adj[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // adj(i, j) = cofactor (j, i)
      int rows[3], cols[3];
      // Dropping row j and column i gives the cofactor of (j, i), which is the transpose an
      // adjugate needs.
      for (int k = 0, r = 0; k < 4; ++k) {
        if (k != j) rows[r++] = k;
      }
      for (int k = 0, c = 0; k < 4; ++k) {
        if (k != i) cols[c++] = k;
      }
      // The sign alternates as (-1)^(i+j).
      const double sign = ((i + j) % 2 == 0) ? 1.0 : -1.0;
      adj[4 * i + j] = sign * minor3(m_, rows, cols);
    }
  }
  // Dividing this result by the determinant would give the inverse; no division happens here.
  out.set(adj);
}

void Dw_Matrix::rotate(Dw_Matrix& out, long degrees) const {
  // out starts as a copy, so any angle other than 90, 180 or 270 returns it unchanged.
  out = *this;
  const Dw_Matrix& m = *this;
  switch (degrees) {
    case 90:
      for (unsigned r = 0; r < 4; ++r) {
        // New column 0 is minus old column 1 and new column 1 is old column 0. The x offset
        // becomes kScreenMax minus the old y offset, so a y offset of 100 gives 2147483547.
        out(r, 0) = -m(r, 1);
        out(r, 1) = m(r, 0);
      }
      out(3, 0) = kScreenMax - m(3, 1);
      break;
    case 180:
      // Rows 0 to 2 of column 0 are negated, and both offsets are then measured from kScreenMax.
      for (unsigned r = 0; r < 3; ++r) out(r, 0) = -m(r, 0);
      for (unsigned r = 0; r < 4; ++r) out(r, 1) = -m(r, 1);
      out(3, 0) = kScreenMax - m(3, 0);
      out(3, 1) = kScreenMax - m(3, 1);
      break;
    case 270:
      // Column 0 takes old column 1, and column 1 takes old column 0 negated in rows 0 to 2.
      for (unsigned r = 0; r < 4; ++r) out(r, 0) = m(r, 1);
      for (unsigned r = 0; r < 3; ++r) out(r, 1) = -m(r, 0);
      out(3, 1) = kScreenMax - m(3, 0);
      break;
    default:
      break;
  }
}

// Adds the shift to the translation row and scales only the two diagonal x and y entries;
// off-diagonal terms and the translation itself are not scaled.
Dw_Matrix& Dw_Matrix::operator*=(const Dw_Transform& t) {
  (*this)(3, 0) += t.dx;
  (*this)(3, 1) += t.dy;
  (*this)(0, 0) *= t.sx;
  (*this)(1, 1) *= t.sy;
  return *this;
}

// --- Dw_Matrix2D ----------------------------------------------------------------------

const Dw_Matrix2D Dw_Matrix2D::kIdentity;

Dw_Matrix2D::Dw_Matrix2D() {
  set_to_identity();
}

Dw_Matrix2D::Dw_Matrix2D(const Dw_Matrix2D& src) {
  set(src);
}

Dw_Matrix2D& Dw_Matrix2D::operator=(const Dw_Matrix2D& src) {
  std::copy_n(src.m_, 9, m_);
  reserved_ = src.reserved_;
  return *this;
}

Dw_Matrix2D& Dw_Matrix2D::set_to_identity() {
  // Indexes 0, 4 and 8 are the diagonal of the 3×3.
  for (int i = 0; i < 9; ++i) m_[i] = (i % 4 == 0) ? 1.0 : 0.0;
  return *this;
}

void Dw_Matrix2D::set(const Dw_Matrix2D& src) {
  std::copy_n(src.m_, 9, m_);
}

bool Dw_Matrix2D::operator==(const Dw_Matrix2D& o) const {
  return std::equal(m_, m_ + 9, o.m_);
}

// Unlike the 3D form, the weight is always returned.
double Dw_Matrix2D::transform(const Dw_Point2D& in, Dw_Point2D& out, double eps) const {
  const Dw_Matrix2D& m = *this;
  double x = in.x * m(0, 0) + in.y * m(1, 0) + m(2, 0);
  double y = in.x * m(0, 1) + in.y * m(1, 1) + m(2, 1);
  const double w = in.x * m(0, 2) + in.y * m(1, 2) + m(2, 2);
  if (w > eps && w != 1.0) {
    x /= w;
    y /= w;
  }
  out = {x, y};
  return w;
}

void Dw_Matrix2D::get_adjoint(Dw_Matrix2D& out) const {
  const Dw_Matrix2D& m = *this;
  double a[9];
  // Each adjugate entry is written out directly in row-major order.
  a[0] = m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1);
  a[1] = m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2);
  a[2] = m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1);
  a[3] = m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2);
  a[4] = m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0);
  a[5] = m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2);
  a[6] = m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0);
  a[7] = m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1);
  a[8] = m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0);
  // All nine entries are computed before anything is written, so out may be this matrix.
  std::copy_n(a, 9, out.m_);
}

Dw_Matrix2D& Dw_Matrix2D::adjoin() {
  // Safe in place because get_adjoint finishes reading before it writes.
  get_adjoint(*this);
  return *this;
}

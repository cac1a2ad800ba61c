// Homogeneous matrices the kernel exports for its users: Dw_Matrix (4×4, for
// three-dimensional points) and Dw_Matrix2D (3×3, for plane points). Both are
// row-major and use row vectors: a point multiplies from the left and the
// last row holds the translation.
#pragma once

#include <cstdint>

struct Dw_Point3D {
  double x;
  double y;
  double z;
};

struct Dw_Point2D {
  double x;
  double y;
};

struct Dw_Transform {
  std::int32_t dx;
  std::int32_t dy;
  double sx;
  double sy;
};

class Dw_Matrix {
 public:
  Dw_Matrix();  // identity
  explicit Dw_Matrix(const double* elements);
  Dw_Matrix(const Dw_Matrix& src);
  Dw_Matrix& operator=(const Dw_Matrix& src);  // elements and reserved words

  double operator()(unsigned r, unsigned c) const { return m_[4 * r + c]; }
  double& operator()(unsigned r, unsigned c) { return m_[4 * r + c]; }
  double* elements() { return m_; }
  const double* elements() const { return m_; }

  void set_identity();
  void set(const double* elements);  // the 16 elements only
  void set(const Dw_Matrix& src);
  bool is_identity() const;  // exactly
  bool operator==(const Dw_Matrix& o) const;
  bool operator!=(const Dw_Matrix& o) const { return !(*this == o); }

  // out = in·M; the coordinates are divided by w when w > eps and w ≠ 1.
  void transform(const Dw_Point3D& in, Dw_Point3D& out, double* w, double eps) const;
  void adjoin(Dw_Matrix& out) const;  // the adjugate
  // Quarter turns of the plane part (90, 180, 270 degrees) that keep a
  // screen inside the positive 32-bit range; other angles copy.
  void rotate(Dw_Matrix& out, long degrees) const;
  Dw_Matrix& operator*=(const Dw_Transform& t);

 private:
  double m_[16];
  std::uint32_t reserved_[2] = {0, 0};
};

class Dw_Matrix2D {
 public:
  Dw_Matrix2D();  // identity
  Dw_Matrix2D(const Dw_Matrix2D& src);
  Dw_Matrix2D& operator=(const Dw_Matrix2D& src);

  double operator()(unsigned r, unsigned c) const { return m_[3 * r + c]; }
  double& operator()(unsigned r, unsigned c) { return m_[3 * r + c]; }

  Dw_Matrix2D& set_to_identity();
  void set(const Dw_Matrix2D& src);  // the 9 elements only
  bool operator==(const Dw_Matrix2D& o) const;
  bool operator!=(const Dw_Matrix2D& o) const { return !(*this == o); }

  double transform(const Dw_Point2D& in, Dw_Point2D& out, double eps) const;
  void get_adjoint(Dw_Matrix2D& out) const;
  Dw_Matrix2D& adjoin();

  static const Dw_Matrix2D kIdentity;

 private:
  double m_[9];
  std::uint32_t reserved_ = 0;
};

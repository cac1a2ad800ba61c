/*
 * Treats an (n+k)-square matrix as a band block, k border rows, k border columns and a k-by-k
 * corner, and solves it by block elimination. factor() factors the band, passes the border rows
 * and columns through the band's triangular factors, and replaces the corner by its Schur
 * complement; solve() then runs the band's forward step, solves the corner and back-substitutes.
 * factor() must succeed before solve(). The band block is held by pointer.
 */
#include <vector>

#include "geomkit/curves/curve_matrices.h"
#include "matrix_solve.h"

CBorderedMatrix::CBorderedMatrix(CBandMatrix* band, int k, int& status)
    : band_(band),
      n_(band != nullptr ? band->size() : 0),
      k_(k > 0 ? k : 0),
      rows_(k_, n_, status),
      columns_(k_, n_, status),
      corner_(k_, status) {
  // A bad argument overrides any status the member constructors set.
  if (band == nullptr || k <= 0) {
    status = kCurveBadArgument;
  } else if (rows_.rows() != k_ || columns_.rows() != k_ || corner_.size() != k_) {
    status = kCurveNoMemory;  // one of the three blocks could not be had
  }
}

double& CBorderedMatrix::element(int i, int j) {
  const int total = n_ + k_;
  // Indices wrap modulo n + k; with n = 5, k = 2, element(-1, 0) reaches border row 1, column 0.
  i %= total;
  j %= total;
  if (i < 0) i += total;
  if (j < 0) j += total;
  if (i >= n_ && j < n_) return rows_.at(i - n_, j);
  if (i >= n_) return corner_.element(i - n_, j - n_);
  // Border columns are stored transposed, so each is a contiguous row that forward() can work on.
  if (j >= n_) return columns_.at(j - n_, i);
  return band_->element(i, j);
}

int CBorderedMatrix::factor() {
  if (factored_) return kCurveOk;
  if (band_ == nullptr || k_ == 0) return kCurveBadArgument;
  int s = band_->factor();
  if (s != kCurveOk) return s;
  for (int r = 0; r < k_; ++r) {
    band_->forward(columns_.row(r));  // B' = L⁻¹B
    band_->left_upper(rows_.row(r));  // C' = C·U⁻¹
  }
  for (int a = 0; a < k_; ++a) {
    for (int b = 0; b < k_; ++b) {
      double dot = 0.0;
      for (int i = 0; i < n_; ++i) dot += rows_.at(a, i) * columns_.at(b, i);
      // The corner becomes D - C·U⁻¹·L⁻¹·B, the Schur complement of the band block.
      corner_.element(a, b) -= dot;
    }
  }
  s = corner_.factor();
  if (s == kCurveOk) factored_ = true;
  return s;
}

void CBorderedMatrix::solve(double* x) const {
  double* z = x;       // the band part
  double* y = x + n_;  // the border part
  band_->forward(z);
  for (int r = 0; r < k_; ++r) {
    // Takes away the border rows' share of the band part already reduced by L⁻¹.
    for (int i = 0; i < n_; ++i) y[r] -= rows_.at(r, i) * z[i];
  }
  corner_.solve(y);
  for (int r = 0; r < k_; ++r) {
    // Once the corner values are known, their column contribution is removed before the band
    // back-substitution.
    for (int i = 0; i < n_; ++i) z[i] -= columns_.at(r, i) * y[r];
  }
  band_->backward(z);
}

int CBorderedMatrix::solve_points(CPointArray& points, int first) {
  return solve_points_with(*this, points, first);
}

int CBorderedMatrix::solve_scalars(CRealArray& values) {
  return solve_scalars_with(*this, values);
}

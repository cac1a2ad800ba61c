/*
 * A dense matrix of doubles whose storage SetSize replaces with zeros, with bounds-checked Set, a
 * product, a transpose and an in-place inversion. Multiply and Transpose build their result in a
 * separate matrix before assigning it, so the result argument may be one of the operands. The
 * least-squares circle fit chains these calls to form and invert its normal equations.
 */
#include "speedplan/planner/dense_matrix.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

DenseMatrix::DenseMatrix(int rows, int cols) {
  SetSize(rows, cols);
}

DenseMatrix::DenseMatrix(const DenseMatrix& src) {
  *this = src;
}

DenseMatrix& DenseMatrix::operator=(const DenseMatrix& src) {
  if (this == &src) return *this;
  if (SetSize(src.rows_, src.cols_) != 0) {
    for (int i = 0; i < rows_ * cols_; ++i) data_[i] = src.data_[i];
  }
  return *this;
}

// The old contents are always dropped. A negative size or a failed allocation returns 0 and leaves
// a 0×0 matrix. Otherwise it returns 1, and a zero size keeps no storage.
int DenseMatrix::SetSize(int rows, int cols) {
  data_.reset();
  rows_ = rows;
  cols_ = cols;
  const long long n = static_cast<long long>(rows) * cols;
  if (rows < 0 || cols < 0) {
    rows_ = cols_ = 0;
    return 0;
  }
  if (n == 0) return 1;
  data_.reset(new (std::nothrow) double[n]());
  if (!data_) {
    rows_ = cols_ = 0;
    return 0;
  }
  return 1;
}

int DenseMatrix::Set(int row, int col, double value) {
  if (!data_ || row < 0 || col < 0 || row >= rows_ || col >= cols_) return 0;
  At(row, col) = value;
  return 1;
}

// Only the first min(cols_, other.rows_) terms are summed, so mismatched shapes give a truncated
// product rather than an error.
void DenseMatrix::Multiply(const DenseMatrix& other, DenseMatrix& result) const {
  DenseMatrix product(rows_, other.cols_);
  for (int i = 0; i < rows_; ++i) {
    for (int j = 0; j < other.cols_; ++j) {
      double sum = 0.0;
      for (int k = 0; k < cols_ && k < other.rows_; ++k) sum += Get(i, k) * other.Get(k, j);
      product.At(i, j) = sum;
    }
  }
  result = std::move(product);
}

void DenseMatrix::Transpose(DenseMatrix& result) const {
  DenseMatrix t(cols_, rows_);
  for (int i = 0; i < rows_; ++i)
    for (int j = 0; j < cols_; ++j) t.At(j, i) = Get(i, j);
  result = std::move(t);
}

// Gauss–Jordan inversion in place with full pivoting: each step pivots on the largest remaining
// element. It returns 0 for a non-square matrix or a zero pivot, with the matrix then partly
// overwritten. A 0×0 matrix gives 1.
int DenseMatrix::Invert() {
  const int n = cols_;
  if (n != rows_ || !data_) return n == 0 && rows_ == 0 ? 1 : 0;
  std::vector<int> pivot_row(n), pivot_col(n);
  for (int k = 0; k < n; ++k) {
    double best = 0.0;
    for (int i = k; i < n; ++i) {
      for (int j = k; j < n; ++j) {
        if (std::fabs(At(i, j)) > best) {
          best = std::fabs(At(i, j));
          pivot_row[k] = i;
          pivot_col[k] = j;
        }
      }
    }
    if (best == 0.0) return 0;
    if (pivot_row[k] != k)
      for (int j = 0; j < n; ++j) std::swap(At(k, j), At(pivot_row[k], j));
    if (pivot_col[k] != k)
      for (int i = 0; i < n; ++i) std::swap(At(i, k), At(i, pivot_col[k]));
    At(k, k) = 1.0 / At(k, k);
    for (int j = 0; j < n; ++j)
      if (j != k) At(k, j) *= At(k, k);
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      for (int j = 0; j < n; ++j)
        if (j != k) At(i, j) -= At(i, k) * At(k, j);
    }
    for (int i = 0; i < n; ++i)
      if (i != k) At(i, k) = -At(i, k) * At(k, k);
  }
  // Undoes the pivot swaps in reverse order; a row swap of the input becomes a column swap of the
  // inverse, and the other way round.
  for (int k = n - 1; k >= 0; --k) {
    if (pivot_col[k] != k)
      for (int j = 0; j < n; ++j) std::swap(At(k, j), At(pivot_col[k], j));
    if (pivot_row[k] != k)
      for (int i = 0; i < n; ++i) std::swap(At(i, k), At(i, pivot_row[k]));
  }
  return 1;
}

/*
 * Stores a square band matrix of half-width w in one packed block that holds only the entries
 * within w of the diagonal, row by row, and factors it in place into a unit lower and an upper
 * triangular part without pivoting. The constructor fixes each row's offset into the block.
 * element() gives writable access, and any index outside the band goes to a scratch cell; a
 * nonzero value left there later makes factor() refuse. After factor() succeeds, forward(),
 * backward() and left_upper() apply the triangular solves used by solve() and by the bordered
 * matrix.
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "geomkit/curves/curve_matrices.h"
#include "matrix_solve.h"

CBandMatrix::CBandMatrix(int n, int w, int& status) {
  status = kCurveOk;
  if (n <= 0 || w < 0) {
    status = kCurveBadArgument;
    return;
  }
  n_ = n;
  // No entry can lie more than n - 1 from the diagonal, so a wider band is clamped.
  w_ = std::min(w, n - 1);
  // The full band rows minus the cut-off corners; for n = 4, w = 1 this gives 2·7 - 4 = 10 = 2 + 3
  // + 3 + 2.
  stored_ = (w_ + 1) * (2 * n_ - w_) - n_;
  offset_.reset(new (std::nothrow) int[static_cast<size_t>(n_)]);
  block_.reset(new (std::nothrow) double[static_cast<size_t>(stored_)]());
  // If either allocation fails, both are freed and n_ is set to 0, so later calls see an empty
  // matrix.
  if (!offset_ || !block_) {
    offset_.reset();
    block_.reset();
    n_ = 0;
    status = kCurveNoMemory;
    return;
  }
  int start = 0;
  for (int i = 0; i < n_; ++i) {
    const int lo = std::max(0, i - w_);
    const int hi = std::min(n_ - 1, i + w_);
    // Holds the row's start in the block shifted back by its first column lo.
    offset_[i] = start - lo;
    start += hi - lo + 1;
  }
}

bool CBandMatrix::in_band(int i, int j) const {
  return i >= 0 && i < n_ && j >= 0 && j < n_ && j >= i - w_ && j <= i + w_;
}

void CBandMatrix::check_scratch() {
  // A nonzero scratch value means a caller wrote through an out-of-band reference; the flag then
  // stays set.
  if (scratch_ != 0.0) written_outside_ = true;
  scratch_ = 0.0;
}

double& CBandMatrix::element(int i, int j) {
  check_scratch();
  if (n_ > 0 && i >= 0 && i < n_ && j >= i - w_ && j <= i + w_) {
    // The column wraps modulo n. For example, with n = 3, w = 2, element(0, -1) maps to column 2,
    // which lies in the band.
    int jc = j % n_;
    if (jc < 0) jc += n_;
    if (in_band(i, jc)) return cell(i, jc);
  }
  return scratch_;
}

double CBandMatrix::value(int i, int j) const {
  return in_band(i, j) ? cell(i, j) : 0.0;
}

int CBandMatrix::factor() {
  check_scratch();
  if (written_outside_) return kCurveBadArgument;
  if (factored_) return kCurveOk;
  // Returns -1 when a pivot is within kCurveTol of zero.
  if (n_ == 0 || std::fabs(cell(0, 0)) <= kCurveTol) return -1;
  for (int i = 1; i < n_; ++i) {
    // Row i is reduced by the earlier rows of its band; each multiplier overwrites a_ij as the L
    // entry, and the rest of the row becomes U.
    for (int j = std::max(0, i - w_); j < i; ++j) {
      double& aij = cell(i, j);
      if (aij == 0.0) continue;
      aij /= cell(j, j);
      // Row j's U part ends at column j + w.
      const int k_end = std::min(j + w_, n_ - 1);
      for (int k = j + 1; k <= k_end; ++k) {
        const double ajk = cell(j, k);
        if (ajk != 0.0) cell(i, k) -= aij * ajk;
      }
    }
    // The pivot is tested only after row i is fully reduced.
    if (std::fabs(cell(i, i)) <= kCurveTol) return -1;
  }
  factored_ = true;
  return kCurveOk;
}

void CBandMatrix::forward(double* x) const {
  for (int i = 0; i < n_; ++i) {
    // L has an implicit unit diagonal, so no division is needed.
    for (int j = std::max(0, i - w_); j < i; ++j) x[i] -= cell(i, j) * x[j];
  }
}

void CBandMatrix::backward(double* x) const {
  for (int i = n_ - 1; i >= 0; --i) {
    const int j_end = std::min(n_ - 1, i + w_);
    for (int j = i + 1; j <= j_end; ++j) x[i] -= cell(i, j) * x[j];
    x[i] /= cell(i, i);
  }
}

void CBandMatrix::left_upper(double* c) const {
  // x·U = c, column by column: x_j = (c_j − Σ_{i<j} x_i·U_ij) / U_jj.
  for (int j = 0; j < n_; ++j) {
    // U_ij is zero for i more than w above j, so those terms are skipped.
    for (int i = std::max(0, j - w_); i < j; ++i) c[j] -= c[i] * cell(i, j);
    c[j] /= cell(j, j);
  }
}

void CBandMatrix::solve(double* x) const {
  forward(x);
  backward(x);
}

int CBandMatrix::solve_points(CPointArray& points, int first) {
  return solve_points_with(*this, points, first);
}

int CBandMatrix::solve_scalars(CRealArray& values) {
  return solve_scalars_with(*this, values);
}

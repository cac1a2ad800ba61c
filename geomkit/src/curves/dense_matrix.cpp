/*
 * An n×n dense matrix whose indices wrap cyclically. It is factored in place into LU form without
 * pivoting, with unit L below the diagonal and U on and above it, and then solved by forward and
 * back substitution. The shared helpers check the factored state and the sizes, then run any
 * CMatrix's solve on each coordinate of a point array or on a scalar array.
 */
#include <cmath>
#include <vector>

#include "geomkit/curves/curve_matrices.h"
#include "matrix_solve.h"

CMatrix::~CMatrix() = default;

namespace {

// Wraps any index into 0..n−1; for example, cyclic(−1, 5) = 4 and cyclic(7, 5) = 2.
int cyclic(int i, int n) {
  i %= n;
  return i < 0 ? i + n : i;
}

}  // namespace

// A negative n becomes 0, and n_ is reset to 0 when the grid reports a failed status.
CDenseMatrix::CDenseMatrix(int n, int& status) : n_(n > 0 ? n : 0), grid_(n_, n_, status) {
  if (status != kCurveOk) n_ = 0;
}

double& CDenseMatrix::element(int i, int j) {
  return grid_.at(cyclic(i, n_), cyclic(j, n_));
}

// Repeated calls return at once once the matrix is factored. The method fails with −1 on a
// near-zero pivot, first at (0,0) and then at each diagonal after its row is eliminated.
int CDenseMatrix::factor() {
  if (factored_) return kCurveOk;
  if (n_ == 0 || std::fabs(grid_.at(0, 0)) <= kCurveTol) return -1;
  for (int i = 1; i < n_; ++i) {
    double* a = grid_.row(i);
    for (int j = 0; j < i; ++j) {
      // Zero entries need no elimination, which saves work on sparse rows.
      if (a[j] == 0.0) continue;
      const double* pivot_row = grid_.row(j);
      a[j] /= pivot_row[j];
      for (int k = j + 1; k < n_; ++k) {
        if (pivot_row[k] != 0.0) a[k] -= a[j] * pivot_row[k];
      }
    }
    if (std::fabs(a[i]) <= kCurveTol) return -1;
  }
  factored_ = true;
  return kCurveOk;
}

// Requires a factored matrix. x holds the right-hand side and is overwritten with the solution.
void CDenseMatrix::solve(double* x) const {
  for (int i = 0; i < n_; ++i) {
    for (int j = 0; j < i; ++j) x[i] -= grid_.at(i, j) * x[j];
  }
  for (int i = n_ - 1; i >= 0; --i) {
    for (int j = i + 1; j < n_; ++j) x[i] -= grid_.at(i, j) * x[j];
    x[i] /= grid_.at(i, i);
  }
}

// Shared by every matrix form: coordinate-wise solves through solve().
int solve_points_with(const CMatrix& m, CPointArray& points, int first) {
  const int n = m.size();
  if (!m.factored()) return kCurveBadArgument;
  // Rows first through first + n − 1 must exist in points.
  if (first < 0 || first + n > points.count()) return kCurveBadArgument;
  std::vector<double> x(static_cast<size_t>(n));
  // Each coordinate is solved as an independent right-hand side.
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < n; ++i) x[i] = points.data()[first + i][c];
    m.solve(x.data());
    for (int i = 0; i < n; ++i) points.data()[first + i][c] = x[i];
  }
  return kCurveOk;
}

int solve_scalars_with(const CMatrix& m, CRealArray& values) {
  if (!m.factored() || values.count() < m.size()) return kCurveBadArgument;
  m.solve(values.items());
  return kCurveOk;
}

int CDenseMatrix::solve_points(CPointArray& points, int first) {
  return solve_points_with(*this, points, first);
}

int CDenseMatrix::solve_scalars(CRealArray& values) {
  return solve_scalars_with(*this, values);
}

// Square matrices of the curve library's interpolation systems, factored in
// place without pivoting: dense, banded, and banded with a border for the
// cyclic systems of closed curves. factor answers −1 for a pivot of at most
// 1e-9 in size; the solvers then work on the factors.
#pragma once

#include <memory>

#include "geomkit/curves/curve_arrays.h"

class CMatrix {
 public:
  virtual ~CMatrix();
  virtual int size() const = 0;
  virtual double& element(int i, int j) = 0;
  virtual int factor() = 0;
  // Solves for the points first .. first + size − 1 of points, coordinate
  // by coordinate, in place.
  virtual int solve_points(CPointArray& points, int first = 0) = 0;
  virtual int solve_scalars(CRealArray& values) = 0;

  bool factored() const { return factored_; }
  // Solves in place for one right-hand side of size() doubles.
  virtual void solve(double* x) const = 0;

 protected:
  bool factored_ = false;
};

class CDenseMatrix : public CMatrix {
 public:
  CDenseMatrix(int n, int& status);
  int size() const override { return n_; }
  // Both indexes cyclic.
  double& element(int i, int j) override;
  int factor() override;
  int solve_points(CPointArray& points, int first = 0) override;
  int solve_scalars(CRealArray& values) override;
  void solve(double* x) const override;

 private:
  int n_ = 0;
  CRealGrid grid_;
};

class CBandMatrix : public CMatrix {
 public:
  // w is lowered to n − 1 when it is n or more.
  CBandMatrix(int n, int w, int& status);
  int size() const override { return n_; }
  int half_bandwidth() const { return w_; }
  int stored_count() const { return stored_; }
  bool in_band(int i, int j) const;
  // The stored cell for (i, j) with j taken cyclically. Outside the band the
  // reference is to a scratch cell that holds 0 again at the next call: a
  // value written there is not kept, and factor then refuses the matrix
  // with kCurveBadArgument instead of solving a different system.
  double& element(int i, int j) override;
  double value(int i, int j) const;
  int factor() override;
  int solve_points(CPointArray& points, int first = 0) override;
  int solve_scalars(CRealArray& values) override;
  void solve(double* x) const override;

  // Steps of the solve on the factors, for the bordered system.
  void forward(double* x) const;     // x ← L⁻¹x (unit lower)
  void backward(double* x) const;    // x ← U⁻¹x
  void left_upper(double* c) const;  // c ← c·U⁻¹ (row vector)

 private:
  void check_scratch();
  double& cell(int i, int j) { return block_[offset_[i] + j]; }
  double cell(int i, int j) const { return block_[offset_[i] + j]; }

  int n_ = 0;
  int w_ = 0;
  int stored_ = 0;
  std::unique_ptr<int[]> offset_;
  std::unique_ptr<double[]> block_;
  double scratch_ = 0.0;
  bool written_outside_ = false;
};

// A band matrix A of order n bordered by k rows C, k columns B (kept
// transposed) and a k × k corner D: the cyclic systems of closed curves.
class CBorderedMatrix : public CMatrix {
 public:
  // The band matrix is not owned.
  CBorderedMatrix(CBandMatrix* band, int k, int& status);
  int size() const override { return n_ + k_; }
  // Both indexes cyclic in [0, n + k).
  double& element(int i, int j) override;
  int factor() override;
  int solve_points(CPointArray& points, int first = 0) override;
  int solve_scalars(CRealArray& values) override;
  void solve(double* x) const override;

 private:
  CBandMatrix* band_;
  int n_;
  int k_;
  CRealGrid rows_;     // C: k × n
  CRealGrid columns_;  // B: k × n, row r is column n + r
  CDenseMatrix corner_;
};

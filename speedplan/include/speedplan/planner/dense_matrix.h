// Small dense matrix of doubles for the least-squares circle fit.
#pragma once

#include <memory>

class DenseMatrix {
 public:
  DenseMatrix() = default;
  DenseMatrix(int rows, int cols);
  DenseMatrix(const DenseMatrix& src);
  DenseMatrix& operator=(const DenseMatrix& src);
  virtual ~DenseMatrix() = default;

  // Zeroed storage of rows × cols; 0 for a negative size or no memory.
  int SetSize(int rows, int cols);
  // 0 when (row, col) lies outside the matrix.
  int Set(int row, int col, double value);
  // (row, col) must lie inside the matrix.
  double Get(int row, int col) const { return data_[col + row * cols_]; }
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }

  void Multiply(const DenseMatrix& other, DenseMatrix& result) const;
  void Transpose(DenseMatrix& result) const;
  // In-place inverse of a square matrix (Gauss–Jordan, full pivoting);
  // 0 when singular, the matrix then partly transformed.
  int Invert();

 private:
  double& At(int row, int col) { return data_[col + row * cols_]; }

  int cols_ = 0;
  int rows_ = 0;
  std::unique_ptr<double[]> data_;
};

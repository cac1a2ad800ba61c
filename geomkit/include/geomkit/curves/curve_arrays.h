// Containers of the curve library: a growable array of doubles, a growable
// array of points with cyclic indexing, a zeroed grid of doubles, a 2-D
// extent and the little-endian writer that curves serialise through.
//
// Allocation failures never throw: they answer kCurveNoMemory.
#pragma once

#include <cstdint>

#include "geomkit/curves/curve_values.h"

// Byte cursor for write(): every field goes out little-endian at p, which
// advances.
struct CWriteCursor {
  unsigned char* p = nullptr;
  void put_i32(std::int32_t v);
  void put_f64(double v);
};

class CArrayBase {
 public:
  virtual ~CArrayBase();
  int count() const { return count_; }
  int capacity() const { return capacity_; }
  int growth() const { return growth_; }  // the least an array grows by

 protected:
  // How many items a short array grows by: at least `growth`, what is
  // missing, and half of what it holds.
  int grown_by(int shortfall) const;

  int count_ = 0;
  int capacity_ = 0;
  int growth_ = 10;
};

class CRealArray : public CArrayBase {
 public:
  CRealArray() = default;
  // n zeros (empty for n <= 0); status kCurveNoMemory when that fails.
  explicit CRealArray(int n, int* status = nullptr);
  CRealArray(const CRealArray& src, int& status);
  CRealArray(const CRealArray&) = delete;
  CRealArray& operator=(const CRealArray&) = delete;
  ~CRealArray() override;

  // Removes n items from index; n >= count empties the array. Answers the
  // new count, or −1 with nothing removed when index and n do not name items
  // inside the array.
  virtual int remove(int index, int n);
  virtual int shrink_to_fit();

  double& operator[](int i) { return items_[i]; }
  double operator[](int i) const { return items_[i]; }
  double* items() { return items_; }
  const double* items() const { return items_; }

  // Opens n zero slots at `at` (count becomes n + max(at, count)).
  int make_room(int at, int n);
  int append(double x);
  int insert_at(double x, int index);
  // index = the last item with item − tol <= x (−1 when none); 1 when x is
  // within tol of it.
  int find(double x, double tol, int& index) const;
  // Keeps the array sorted; nothing is inserted when find reports a match.
  int insert_sorted(double x, double tol, int& index);
  // The last index in [lo, hi] with item <= x, by bisection.
  int search(double x, int lo, int hi) const;
  void clear();
  void reverse();
  int copy_from(const CRealArray& src);

 private:
  double* items_ = nullptr;
};

class CPointArray : public CArrayBase {
 public:
  explicit CPointArray(int growth = 10) { growth_ = growth; }
  CPointArray(int n, int growth, int& status);
  CPointArray(const CPointArray& src, int& status);
  CPointArray(const CPointArray&) = delete;
  CPointArray& operator=(const CPointArray&) = delete;
  ~CPointArray() override;
  virtual int shrink_to_fit();

  // All indexes but those of remove_range are cyclic.
  int wrap(int i) const;
  CPoint3& point(int i) { return points_[wrap(i)]; }
  const CPoint3& point(int i) const { return points_[wrap(i)]; }
  void set_point(int i, const CPoint3& p) { points_[wrap(i)] = p; }
  CPoint3* data() { return points_; }
  const CPoint3* data() const { return points_; }

  int insert_point(const CPoint3& p, int i);
  // Opens n zero points at index i (i == count appends).
  int make_room(int i, int n);
  int append(const CPoint3& p);
  // Cyclic: removes up to the end, then the rest from the front.
  int remove(int i, int n);
  // Plain: points i .. i + n − 1; refused (−1) outside the array.
  int remove_range(int i, int n);
  int rotate(int k);
  void reverse();
  void clear();
  int copy_from(const CPointArray& src);

  void write(CWriteCursor& cursor) const;
  int write_size() const { return 4 + 24 * count_; }

 private:
  CPoint3* points_ = nullptr;
};

class CRealGrid {
 public:
  CRealGrid(int rows, int columns, int& status);
  CRealGrid(const CRealGrid&) = delete;
  CRealGrid& operator=(const CRealGrid&) = delete;
  virtual ~CRealGrid();
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  double& at(int r, int c) { return block_[r * columns_ + c]; }
  double at(int r, int c) const { return block_[r * columns_ + c]; }
  double* row(int r) { return block_ + r * columns_; }

 private:
  int rows_ = 0;
  int columns_ = 0;
  double* block_ = nullptr;
};

class CExtent2 {
 public:
  bool is_empty() const { return min_x > max_x || min_y > max_y; }
  void grow(const CPoint3& p);
  void grow(const CExtent2& e);
  // Both widened by kCurveMergeTol.
  bool overlaps(const CExtent2& other) const;

  double min_x = 1.7976931348623157e308;
  double max_x = -1.7976931348623157e308;
  double min_y = 1.7976931348623157e308;
  double max_y = -1.7976931348623157e308;
};

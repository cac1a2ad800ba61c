/*
 * Growable arrays of doubles and of 3D points, a zeroed grid of doubles, a 2D extent with a
 * tolerant overlap test, and a cursor that writes integers and doubles as little-endian bytes.
 * Both arrays keep count_ items in a heap block of capacity_ slots allocated with nothrow new, so
 * failures come back as status codes rather than exceptions. Each array's make_room opens a
 * zero-filled gap and sizes any new block through the shared CArrayBase::grown_by. CRealArray adds
 * binary searches and sorted insertion that assume ascending items, while CPointArray reads
 * indices cyclically through wrap for insertion, removal and rotation. clear frees the block,
 * partial removal only lowers the count, and CPointArray::write serialises the points through the
 * cursor.
 */
#include "geomkit/curves/curve_arrays.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

// --- writer ---------------------------------------------------------------------

void CWriteCursor::put_i32(std::int32_t v) {
  // The value goes through uint32 so shifting a negative number is well defined; bytes go out
  // lowest first, so 258 is written as 02 01 00 00 whatever the host's byte order, and p moves on
  // by 4.
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) *p++ = static_cast<unsigned char>(u >> (8 * i));
}

void CWriteCursor::put_f64(double v) {
  // bit_cast takes the IEEE bit pattern unchanged, which is then written lowest byte first like
  // put_i32, eight bytes per value.
  const auto u = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) *p++ = static_cast<unsigned char>(u >> (8 * i));
}

CArrayBase::~CArrayBase() = default;

// Example: growth_ 4, capacity_ 10 and a shortfall of 1 give max(4, 1, 5) = 5 extra slots, so the
// block grows to 15.
int CArrayBase::grown_by(int shortfall) const {
  // Half the capacity at least: an array appended to item by item copies
  // each item a few times in all, not once for every few appended.
  return std::max({growth_, shortfall, capacity_ / 2});
}

// --- CRealArray -------------------------------------------------------------------

CRealArray::CRealArray(int n, int* status) {
  // A positive n leaves the array holding n zeroed items, not just reserved room; the status
  // pointer may be null when the caller does not want the result.
  int s = n > 0 ? make_room(0, n) : kCurveOk;
  if (status != nullptr) *status = s;
}

CRealArray::CRealArray(const CRealArray& src, int& status) {
  growth_ = src.growth_;
  status = copy_from(src);
}

CRealArray::~CRealArray() {
  delete[] items_;
}

int CRealArray::copy_from(const CRealArray& src) {
  if (this == &src) return kCurveOk;
  // Resetting the count first makes make_room treat the array as empty, so nothing old is copied
  // into a new block and an existing block that is big enough is reused.
  count_ = 0;
  const int s = make_room(0, src.count_);
  if (s != kCurveOk) return s;
  std::copy_n(src.items_, src.count_, items_);
  return kCurveOk;
}

int CRealArray::make_room(int at, int n) {
  if (n < 0 || at < 0) return kCurveBadArgument;
  // An at beyond count_ pads the gap: with 3 items, at 5 and n 1, needed is 6 and slots 3 to 5 are
  // zeroed, so a caller's write to slot 5 leaves slots 3 and 4 at zero.
  const int needed = n + std::max(at, count_);
  if (needed > capacity_) {
    const int grown = capacity_ + grown_by(needed - capacity_);
    // The new block is value-initialised to zeros, and only the old count_ items are copied in
    // before the old block is freed.
    auto* block = new (std::nothrow) double[static_cast<size_t>(grown)]();
    if (block == nullptr) return kCurveNoMemory;
    std::copy_n(items_, count_, block);
    delete[] items_;
    items_ = block;
    capacity_ = grown;
  }
  if (at < count_) {
    // Moves the tail n slots right, copying back to front so the overlapping ranges copy
    // correctly, then zeroes the opened gap.
    std::copy_backward(items_ + at, items_ + count_, items_ + count_ + n);
    std::fill_n(items_ + at, n, 0.0);
  } else {
    std::fill(items_ + count_, items_ + needed, 0.0);
  }
  count_ = needed;
  return kCurveOk;
}

int CRealArray::append(double x) {
  return insert_at(x, count_);
}

int CRealArray::insert_at(double x, int index) {
  const int s = make_room(index, 1);
  if (s == kCurveOk) items_[index] = x;
  return s;
}

// Assumes items in ascending order. The search finds the last item with item − tol <= x and
// reports 1 only when it lies within tol of x; index is -1 when the array is empty or x is below
// the first item by more than tol. Example: items 1, 2, 3 with tol 0.1 give index 1 and result 1
// for x 2.05, and index 1 and result 0 for x 2.5.
int CRealArray::find(double x, double tol, int& index) const {
  if (count_ == 0 || items_[0] - tol > x) {
    index = -1;
    return 0;
  }
  int lo = 0;
  int hi = count_ - 1;
  while (lo < hi) {  // last item with item − tol <= x
    // Rounding mid up keeps lo = mid from looping forever when hi is lo + 1.
    const int mid = (lo + hi + 1) / 2;
    if (items_[mid] - tol <= x) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  index = lo;
  return std::fabs(x - items_[lo]) < tol ? 1 : 0;
}

int CRealArray::insert_sorted(double x, double tol, int& index) {
  if (count_ == 0) {
    index = 0;
    return append(x);
  }
  // A value already within tol of an item is not inserted again, and index then names that item.
  // Otherwise find leaves index on the last smaller item, or -1, so the new value goes just after
  // it and ascending order is kept.
  if (find(x, tol, index) == 1) return kCurveOk;
  ++index;
  return insert_at(x, index);
}

// Returns the largest index in [lo, hi] whose item is <= x, or lo when none is; the items in that
// range must be ascending and lo and hi valid indices.
int CRealArray::search(double x, int lo, int hi) const {
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (items_[mid] <= x) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

int CRealArray::remove(int index, int n) {
  // Removing count_ or more items empties and frees the array whatever index is; otherwise the
  // return is the new count, or -1 for a range that does not fit.
  if (n >= count_ && n > 0) {
    clear();
    return 0;
  }
  if (index < 0 || n < 0 || index + n > count_) return -1;
  std::copy(items_ + index + n, items_ + count_, items_ + index);
  count_ -= n;
  return count_;
}

int CRealArray::shrink_to_fit() {
  if (count_ == capacity_) return kCurveOk;
  // An empty array frees its block rather than allocating zero slots.
  if (count_ == 0) {
    clear();
    return kCurveOk;
  }
  auto* block = new (std::nothrow) double[static_cast<size_t>(count_)];
  if (block == nullptr) return kCurveNoMemory;
  std::copy_n(items_, count_, block);
  delete[] items_;
  items_ = block;
  capacity_ = count_;
  return kCurveOk;
}

void CRealArray::clear() {
  delete[] items_;
  items_ = nullptr;
  count_ = 0;
  capacity_ = 0;
}

void CRealArray::reverse() {
  std::reverse(items_, items_ + count_);
}

// --- CPointArray ---------------------------------------------------------------------

CPointArray::CPointArray(int n, int growth, int& status) {
  growth_ = growth;
  status = n > 0 ? make_room(0, n) : kCurveOk;
}

CPointArray::CPointArray(const CPointArray& src, int& status) {
  growth_ = src.growth_;
  status = copy_from(src);
}

CPointArray::~CPointArray() {
  delete[] points_;
}

int CPointArray::copy_from(const CPointArray& src) {
  if (this == &src) return kCurveOk;
  count_ = 0;
  const int s = make_room(0, src.count_);
  if (s != kCurveOk) return s;
  std::copy_n(src.points_, src.count_, points_);
  return kCurveOk;
}

int CPointArray::wrap(int i) const {
  // Maps any index onto 0..count_-1 cyclically: with 5 points, -1 gives 4 and 7 gives 2. C++ %
  // keeps the sign of i, hence the correction for negative results.
  if (count_ <= 0) return 0;
  i %= count_;
  return i < 0 ? i + count_ : i;
}

int CPointArray::make_room(int i, int n) {
  // Unlike the real array, an i past the end is rejected, so points can only be opened inside the
  // array or at its end.
  if (n < 0 || i < 0 || i > count_) return kCurveBadArgument;
  if (count_ + n > capacity_) {
    const int grown = capacity_ + grown_by(n);
    const int size = std::max(grown, count_ + n);
    auto* block = new (std::nothrow) CPoint3[static_cast<size_t>(size)]();
    if (block == nullptr) return kCurveNoMemory;
    std::copy_n(points_, count_, block);
    delete[] points_;
    points_ = block;
    capacity_ = size;
  }
  std::copy_backward(points_ + i, points_ + count_, points_ + count_ + n);
  std::fill_n(points_ + i, n, CPoint3{});
  count_ += n;
  return kCurveOk;
}

int CPointArray::insert_point(const CPoint3& p, int i) {
  // An index equal to count_ appends; any other index wraps, so -1 inserts before the last point.
  const int at = (i == count_) ? i : wrap(i);
  const int s = make_room(at, 1);
  if (s == kCurveOk) points_[at] = p;
  return s;
}

int CPointArray::append(const CPoint3& p) {
  const int s = make_room(count_, 1);
  if (s == kCurveOk) points_[count_ - 1] = p;
  return s;
}

int CPointArray::remove(int i, int n) {
  // n 0 does nothing, a negative n or an empty array is a bad argument, and n of at least count_
  // empties the array but keeps its block.
  if (n <= 0 || count_ == 0) return n == 0 ? kCurveOk : kCurveBadArgument;
  if (n >= count_) {
    count_ = 0;
    return kCurveOk;
  }
  const int start = wrap(i);
  // Removal runs cyclically from wrap(i): with 6 points, i 4 and n 3, points 4 and 5 go first,
  // then point 0 from the front.
  const int tail = std::min(n, count_ - start);
  remove_range(start, tail);
  if (n > tail) remove_range(0, n - tail);
  return kCurveOk;
}

int CPointArray::remove_range(int i, int n) {
  if (i < 0 || n < 0 || i + n > count_) return kCurveBadArgument;
  std::copy(points_ + i + n, points_ + count_, points_ + i);
  count_ -= n;
  return kCurveOk;
}

int CPointArray::rotate(int k) {
  // wrap(k) becomes the first point, so k -1 moves the last point to the front.
  if (count_ > 0) std::rotate(points_, points_ + wrap(k), points_ + count_);
  return kCurveOk;
}

void CPointArray::reverse() {
  std::reverse(points_, points_ + count_);
}

void CPointArray::clear() {
  delete[] points_;
  points_ = nullptr;
  count_ = 0;
  capacity_ = 0;
}

int CPointArray::shrink_to_fit() {
  if (count_ == capacity_) return kCurveOk;
  if (count_ == 0) {
    clear();
    return kCurveOk;
  }
  auto* block = new (std::nothrow) CPoint3[static_cast<size_t>(count_)];
  if (block == nullptr) return kCurveNoMemory;
  std::copy_n(points_, count_, block);
  delete[] points_;
  points_ = block;
  capacity_ = count_;
  return kCurveOk;
}

void CPointArray::write(CWriteCursor& cursor) const {
  // Layout: the count as 4 bytes, then x, y and z of each point as 8 bytes each, all
  // little-endian, so the cursor needs 4 + 24 × count_ bytes of room.
  cursor.put_i32(count_);
  for (int i = 0; i < count_; ++i) {
    cursor.put_f64(points_[i].x);
    cursor.put_f64(points_[i].y);
    cursor.put_f64(points_[i].z);
  }
}

// --- CRealGrid, CExtent2 ------------------------------------------------------------------

CRealGrid::CRealGrid(int rows, int columns, int& status) {
  status = kCurveOk;
  // Non-positive sizes leave an empty grid and still report success; rows_ and columns_ are set
  // only once the zeroed block exists.
  if (rows <= 0 || columns <= 0) return;
  block_ = new (std::nothrow) double[static_cast<size_t>(rows) * static_cast<size_t>(columns)]();
  if (block_ == nullptr) {
    status = kCurveNoMemory;
    return;
  }
  rows_ = rows;
  columns_ = columns;
}

CRealGrid::~CRealGrid() {
  delete[] block_;
}

void CExtent2::grow(const CPoint3& p) {
  min_x = std::min(min_x, p.x);
  max_x = std::max(max_x, p.x);
  min_y = std::min(min_y, p.y);
  max_y = std::max(max_y, p.y);
}

void CExtent2::grow(const CExtent2& e) {
  // An empty extent adds nothing; a non-empty one is folded in through its two corner points, with
  // z ignored.
  if (e.is_empty()) return;
  grow(CPoint3{e.min_x, e.min_y, 0.0});
  grow(CPoint3{e.max_x, e.max_y, 0.0});
}

bool CExtent2::overlaps(const CExtent2& o) const {
  // Each side is widened by kCurveMergeTol, so extents that miss each other by up to twice that
  // still count as overlapping, and touching ones always do.
  return min_x - kCurveMergeTol <= o.max_x + kCurveMergeTol &&
         o.min_x - kCurveMergeTol <= max_x + kCurveMergeTol &&
         min_y - kCurveMergeTol <= o.max_y + kCurveMergeTol &&
         o.min_y - kCurveMergeTol <= max_y + kCurveMergeTol;
}

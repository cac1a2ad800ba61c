#pragma once
// A vector whose room is counted against the clean-up's budget before it is
// taken, and given back when it goes: the clean-up's own buffers (thinned
// points, control points, smoothed points) can be as large as a drawing.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "cnc/cleanup/cleanup_budget.h"

namespace cleanup {

template <class T>
class CountedBuffer {
 public:
  explicit CountedBuffer(CleanupBudget& budget) : budget_(budget) {}
  ~CountedBuffer() { budget_.Give(counted_); }
  CountedBuffer(const CountedBuffer&) = delete;
  CountedBuffer& operator=(const CountedBuffer&) = delete;

  // Room for `n` items in all; false, with nothing taken, when the budget
  // does not have it.
  bool reserve(std::size_t n) {
    if (n <= items_.capacity()) return true;
    const std::size_t points = PointsOfBytes(n * sizeof(T));
    if (!budget_.Take(points - std::min(points, counted_))) return false;
    items_.reserve(n);
    counted_ = std::max(points, counted_);
    return true;
  }
  // Room for `extra` more, growing by half at least, so that appending run
  // after run copies the whole only a few times.
  bool reserve_more(std::size_t extra) {
    const std::size_t need = items_.size() + extra;
    if (need <= items_.capacity()) return true;
    return reserve(std::max(need, items_.capacity() + items_.capacity() / 2));
  }
  bool push_back(const T& item) {
    if (items_.size() == items_.capacity() && !reserve_more(1)) return false;
    items_.push_back(item);
    return true;
  }

  std::vector<T>& items() { return items_; }
  const std::vector<T>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  // Lets the items and their room go.
  void free() {
    std::vector<T>().swap(items_);
    budget_.Give(counted_);
    counted_ = 0;
  }

  // Trades contents with a buffer of the same budget.
  void swap(CountedBuffer& other) {
    items_.swap(other.items_);
    std::swap(counted_, other.counted_);
  }

  // The items, handed over with their room: what holds them now is
  // counted as held, and this buffer gives nothing back for them.
  std::vector<T> release() {
    counted_ = 0;
    return std::move(items_);
  }

 private:
  CleanupBudget& budget_;
  std::vector<T> items_;
  std::size_t counted_ = 0;  // points of room taken from the budget
};

}  // namespace cleanup

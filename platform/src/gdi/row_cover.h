#pragma once
// One row of a scanline filler: the changes of a count along the row are
// added at the pixels where they happen, into an array as wide as the clip,
// and read back left to right as runs of pixels whose count is "inside".
// A row costs the changes it gets and, at most, the width they span (a few
// changes far apart are sorted instead of walked between), and the filler
// keeps nothing beyond the clip.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/function_ref.h"
#include "platform/base/win_types.h"

namespace platform::detail {

class RowCover {
 public:
  explicit RowCover(const RECT& clip)
      : left_(clip.left),
        right_(clip.right),
        changes_(static_cast<std::size_t>(std::int64_t{clip.right} - clip.left) + 1, 0) {}

  // The count changes by `delta` from pixel x rightwards. Changes left of
  // the clip hold for its whole row; those at or right of its edge for none.
  void Add(std::int64_t x, int delta) {
    if (x >= right_) return;
    if (x <= left_) {
      base_ += delta;
      return;
    }
    int& change = changes_[static_cast<std::size_t>(x - left_)];
    if (change == 0) touched_.push_back(x);
    change += delta;
    first_ = std::min(first_, x);
    last_ = std::max(last_, x);
  }

  // Runs [x0, x1) of row y whose count satisfies `inside`, left to right;
  // the row is empty again afterwards.
  template <class Inside>
  void Emit(std::int64_t y, Inside inside, FunctionRef<void(int, int, int)> span) {
    int count = base_;
    std::int64_t from = inside(count) ? left_ : kNone;
    auto step = [&](std::int64_t x) {
      int& change = changes_[static_cast<std::size_t>(x - left_)];
      if (change == 0) return;
      const bool was = inside(count);
      count += change;
      change = 0;
      const bool is = inside(count);
      if (!was && is) {
        from = x;
      } else if (was && !is) {
        span(static_cast<int>(y), static_cast<int>(from), static_cast<int>(x));
        from = kNone;
      }
    };
    if (first_ <= last_ && touched_.size() * 16 < static_cast<std::size_t>(last_ - first_)) {
      std::sort(touched_.begin(), touched_.end());
      for (const std::int64_t x : touched_) step(x);  // a repeat finds its change spent
    } else {
      for (std::int64_t x = first_; x <= last_; ++x) step(x);
    }
    if (from != kNone) span(static_cast<int>(y), static_cast<int>(from), static_cast<int>(right_));
    touched_.clear();
    base_ = 0;
    first_ = kNone;
    last_ = std::numeric_limits<std::int64_t>::min();
  }

 private:
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  std::int64_t left_, right_;
  std::vector<int> changes_;           // changes_[x - left_], x in (left_, right_)
  std::vector<std::int64_t> touched_;  // where a change was made this row
  int base_ = 0;                       // the count at the clip's left edge
  std::int64_t first_ = kNone, last_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace platform::detail

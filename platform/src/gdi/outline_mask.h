#pragma once
// The pixels of a figure's outline within a box, a bit each: what the fill
// leaves out and, for a pen whose pixels all end in one colour, what the
// pen writes, each pixel once, however many times the outline passes it.
// It holds what the box holds, never more.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/base/win_types.h"

namespace platform::detail {

class OutlineMask {
 public:
  // An empty box (left >= right or top >= bottom) holds nothing.
  explicit OutlineMask(const RECT& box)
      : box_(box.left < box.right && box.top < box.bottom ? box : RECT{}),
        words_(static_cast<std::size_t>(box_.right - box_.left + 63) / 64),
        bits_(words_ * static_cast<std::size_t>(box_.bottom - box_.top), 0) {}

  bool Contains(int x, int y) const {
    if (!Inside(x, y)) return false;
    return (Row(y)[Column(x) / 64] >> (Column(x) % 64)) & 1;
  }
  void Set(int x, int y) {
    if (Inside(x, y)) Row(y)[Column(x) / 64] |= std::uint64_t{1} << (Column(x) % 64);
  }
  void SetRun(int y, int x0, int x1) {
    if (y < box_.top || y >= box_.bottom) return;
    for (int x = std::max<int>(x0, box_.left); x < std::min<int>(x1, box_.right); ++x) Set(x, y);
  }
  // The first marked pixel of row y in [x, end), or end.
  int NextMarked(int y, int x, int end) const {
    if (y < box_.top || y >= box_.bottom) return end;
    x = std::max<int>(x, box_.left);
    const int stop = std::min<int>(end, box_.right);
    while (x < stop) {
      const std::size_t c = Column(x);
      const std::uint64_t word = Row(y)[c / 64] >> (c % 64);
      if (word != 0) {
        const int found = x + std::countr_zero(word);
        return found < stop ? found : end;
      }
      x += static_cast<int>(64 - c % 64);
    }
    return end;
  }
  // fn(y, x0, x1) for each run of marked pixels [x0, x1), row by row.
  template <class Fn>
  void ForEachRun(Fn&& fn) const {
    for (int y = box_.top; y < box_.bottom; ++y) {
      for (int x = box_.left; x < box_.right;) {
        const int from = NextMarked(y, x, box_.right);
        if (from == box_.right) break;
        int to = from;
        while (to < box_.right) {
          const std::size_t c = Column(to);
          const std::uint64_t word = ~(Row(y)[c / 64] >> (c % 64));
          const int ones = word == 0 ? static_cast<int>(64 - c % 64) : std::countr_zero(word);
          to = std::min<int>(to + ones, box_.right);
          if (ones < static_cast<int>(64 - c % 64)) break;
        }
        fn(y, from, to);
        x = to;
      }
    }
  }

 private:
  bool Inside(int x, int y) const {
    return x >= box_.left && x < box_.right && y >= box_.top && y < box_.bottom;
  }
  std::size_t Column(int x) const { return static_cast<std::size_t>(x - box_.left); }
  std::uint64_t* Row(int y) {
    return bits_.data() + static_cast<std::size_t>(y - box_.top) * words_;
  }
  const std::uint64_t* Row(int y) const {
    return bits_.data() + static_cast<std::size_t>(y - box_.top) * words_;
  }
  RECT box_;
  std::size_t words_;  // per row
  std::vector<std::uint64_t> bits_;
};

}  // namespace platform::detail

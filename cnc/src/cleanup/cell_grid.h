#pragma once
// The square cells the clean-up's position indexes file points in: cells
// of at least twice the tolerance, so that the points near a given one
// (|dx| < tol and |dy| < tol) lie in the two or three cells around it each
// way, and never in any other.
#include <cstddef>
#include <cstdint>

#include "geomkit/values/vectors.h"

namespace cleanup {

// |dx| < tol and |dy| < tol.
inline bool near_square(const Gk_Pt& a, const Gk_Pt& b, double tol) {
  const double dx = a.x() - b.x();
  const double dy = a.y() - b.y();
  return (dx < 0 ? -dx : dx) < tol && (dy < 0 ? -dy : dy) < tol;
}

// Both coordinates that matter here are finite numbers.
inline bool finite_xy(const Gk_Pt& p) {
  return p.x() - p.x() == 0.0 && p.y() - p.y() == 0.0;
}

// A 64-bit mix of the bits of v, for hashing cell numbers.
std::uint64_t mix_bits(std::uint64_t v);

// Slots of an open-addressing table of `n` keys: a power of two, at most two
// thirds of them in use.
inline std::size_t slots_for(std::size_t n) {
  std::size_t slots = 16;
  while (slots < n + n / 2) slots *= 2;
  return slots;
}

class CellGrid {
 public:
  // `extent`: the largest |x| or |y| of the points to come; cells grow
  // with it so that every cell number stays far inside 64 bits.
  CellGrid(double tol, double extent);

  // False when no two points can be near (tol is not above 0).
  bool active() const { return active_; }
  double tol() const { return tol_; }

  // The cells a query looks at, at most kMaxSpan each way.
  static constexpr int kMaxSpan = 4;
  struct Span {
    std::int64_t lo, hi;
  };
  std::int64_t cell_of(double v) const;
  // The cells of every q with |q - v| < tol.
  Span span_of(double v) const;

 private:
  double tol_;
  double size_;  // cell side
  bool active_;
};

}  // namespace cleanup

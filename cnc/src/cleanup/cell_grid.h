#pragma once
// The cells the clean-up's position indexes file points in: squares of
// twice the tolerance wherever a coordinate is fine enough for them, so
// that the points near a given one (|dx| < tol and |dy| < tol) lie in the
// two or three cells around it each way, and never in any other.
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

// Cells are numbered along each axis. Within `reach` of the origin (2^40
// cells either way) they have the side 2 tol; farther out a cell spans a
// fixed number of steps of the coordinate's own last bit, never less than
// the side, so that a coordinate's rounding stays far below one cell there
// too. Where the drawing lies sets no cell's size: one far point (a stray
// line a billion kilometres off) leaves the cells of everything else as
// small as the tolerance asks.
class CellGrid {
 public:
  explicit CellGrid(double tol);

  // False when no two points can be near (tol is not above 0).
  bool active() const { return active_; }
  double tol() const { return tol_; }

  // The cells a query looks at, at most kMaxSpan each way.
  static constexpr int kMaxSpan = 4;
  struct Span {
    std::int64_t lo, hi;
  };
  // Ascends with v (never falls as v rises), within ±2^52.
  std::int64_t cell_of(double v) const;
  // The cells of every q with |q - v| < tol.
  Span span_of(double v) const;

 private:
  // The cell of a v farther than reach_ from the origin.
  std::int64_t far_cell_of(double v) const;

  double tol_;
  double size_;                // cell side within reach_
  double reach_;               // about size_ x 2^40, where a far cell starts
  std::uint64_t reach_steps_;  // reach_'s bits, in far cells
  std::int64_t near_top_;      // the cell of reach_
  bool active_;
};

}  // namespace cleanup

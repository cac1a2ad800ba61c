#include "cleanup/cell_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace cleanup {

namespace {

// Cell numbers stay within ±2^62, so that a span never overflows.
constexpr double kCellLimit = 4.6e18;

// std::nextafter towards -inf and +inf, without the call: a query asks for
// four of them.
double next_down(double v) {
  if (v != v || v == -std::numeric_limits<double>::infinity()) return v;
  if (v == 0.0) return -std::numeric_limits<double>::denorm_min();
  const auto bits = std::bit_cast<std::uint64_t>(v);
  return std::bit_cast<double>(v > 0.0 ? bits - 1 : bits + 1);
}

double next_up(double v) {
  return -next_down(-v);
}

}  // namespace

std::uint64_t mix_bits(std::uint64_t v) {
  v += 0x9E3779B97F4A7C15ULL;
  v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ULL;
  v = (v ^ (v >> 27)) * 0x94D049BB133111EBULL;
  return v ^ (v >> 31);
}

CellGrid::CellGrid(double tol, double extent)
    : tol_(tol), size_(2 * tol), active_(tol > 0.0 && std::isfinite(tol)) {
  // Cells of twice the tolerance: a query's square of side 2 tol meets two
  // cells each way (three only where it touches a cell border).
  // A coordinate of size `extent` divided by the cell side stays below
  // 1e12, and a rounding error of a coordinate stays far below one cell.
  if (std::isfinite(extent)) size_ = std::max(size_, std::fabs(extent) * 1e-12);
}

std::int64_t CellGrid::cell_of(double v) const {
  const double c = std::floor(v / size_);
  return static_cast<std::int64_t>(std::clamp(c, -kCellLimit, kCellLimit));
}

CellGrid::Span CellGrid::span_of(double v) const {
  // Every q with |q - v| < tol lies in [lo, hi]; one step outwards past the
  // rounded bounds keeps a point just inside the tolerance.
  const double lo = next_down(v - tol_);
  const double hi = next_up(v + tol_);
  Span s{cell_of(lo), cell_of(hi)};
  // The side is at least 2 tol, so a span holds at most three cells; more
  // would mean a broken cell side.
  if (s.hi - s.lo >= kMaxSpan) s.hi = s.lo + kMaxSpan - 1;
  return s;
}

}  // namespace cleanup

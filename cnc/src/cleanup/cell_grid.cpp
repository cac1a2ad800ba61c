#include "cleanup/cell_grid.h"

#include <bit>
#include <cmath>
#include <limits>

namespace cleanup {

namespace {

// The near cells run from -2^40 to 2^40 along an axis.
constexpr int kNearBits = 40;
// A far cell holds 2^14 consecutive doubles: at the reach, whose last bit
// is at least reach x 2^-53, that is at least reach x 2^-39, two near
// cells' sides; farther out more. The far cells of the largest double end
// below 2^50 past the near ones.
constexpr int kFarShift = 14;

// v with the bits below a far cell's cleared: the reach where the first far
// cell starts whole.
double far_cell_start(double v) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) >> kFarShift << kFarShift);
}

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

CellGrid::CellGrid(double tol)
    : tol_(tol),
      size_(2 * tol),
      reach_(far_cell_start(std::ldexp(size_, kNearBits))),
      reach_steps_(0),
      near_top_(0),
      active_(tol > 0.0 && std::isfinite(tol)) {
  // Cells of twice the tolerance: a query's square of side 2 tol meets two
  // cells each way (three only where it touches a cell border). A side or
  // a reach past the largest double leaves every finite point near.
  if (!active_ || !std::isfinite(reach_)) return;
  reach_steps_ = std::bit_cast<std::uint64_t>(reach_) >> kFarShift;
  near_top_ = static_cast<std::int64_t>(std::floor(reach_ / size_));
}

std::int64_t CellGrid::far_cell_of(double v) const {
  // The bits of a positive double ascend with its value; those of |v| lie
  // at or above the reach's.
  const std::uint64_t steps =
      (std::bit_cast<std::uint64_t>(std::fabs(v)) >> kFarShift) - reach_steps_;
  // Numbered on from the last near cell, so that a span across the reach
  // counts the cells it meets.
  const auto past = static_cast<std::int64_t>(steps) + near_top_ + 1;
  return v > 0.0 ? past : -past;
}

std::int64_t CellGrid::cell_of(double v) const {
  if (!active_ || v != v) return 0;  // never filed: no tolerance or no number
  if (std::fabs(v) > reach_) return far_cell_of(v);
  // Within the reach |v| / side is at most 2^40.
  return static_cast<std::int64_t>(std::floor(v / size_));
}

CellGrid::Span CellGrid::span_of(double v) const {
  // Every q with |q - v| < tol lies in [lo, hi]; one step outwards past the
  // rounded bounds keeps a point just inside the tolerance.
  const double lo = next_down(v - tol_);
  const double hi = next_up(v + tol_);
  Span s{cell_of(lo), cell_of(hi)};
  // Every cell is at least 2 tol wide and a coordinate's last bit far
  // below that, so a span holds at most three cells; more would mean a
  // broken cell side.
  if (s.hi - s.lo >= kMaxSpan) s.hi = s.lo + kMaxSpan - 1;
  return s;
}

}  // namespace cleanup

#include "cleanup/near_point_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cleanup {

namespace {

// Cell numbers stay within ±2^62, so that a span never overflows.
constexpr double kCellLimit = 4.6e18;

std::uint64_t mix(std::uint64_t v) {
  v += 0x9E3779B97F4A7C15ULL;
  v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ULL;
  v = (v ^ (v >> 27)) * 0x94D049BB133111EBULL;
  return v ^ (v >> 31);
}

}  // namespace

NearPointIndex::NearPointIndex(double tol, double extent)
    : tol_(tol), size_(tol), active_(tol > 0.0 && std::isfinite(tol)) {
  // A coordinate of size `extent` divided by the cell side stays below
  // 1e12, and a rounding error of a coordinate stays far below one cell.
  if (std::isfinite(extent)) size_ = std::max(size_, std::fabs(extent) * 1e-12);
}

std::size_t NearPointIndex::KeyHash::operator()(const Key& k) const {
  return static_cast<std::size_t>(mix(static_cast<std::uint64_t>(k.cx) ^
                                      mix(static_cast<std::uint64_t>(k.cy) ^
                                          mix(static_cast<std::uint64_t>(k.group)))));
}

std::int64_t NearPointIndex::cell_of(double v) const {
  const double c = std::floor(v / size_);
  return static_cast<std::int64_t>(std::clamp(c, -kCellLimit, kCellLimit));
}

NearPointIndex::Span NearPointIndex::span_of(double v) const {
  // Every q with |q - v| < tol lies in [lo, hi]; one step outwards past the
  // rounded bounds keeps a point just inside the tolerance.
  const double lo = std::nextafter(v - tol_, -std::numeric_limits<double>::infinity());
  const double hi = std::nextafter(v + tol_, std::numeric_limits<double>::infinity());
  Span s{cell_of(lo), cell_of(hi)};
  // The side is at least tol, so a span holds at most three cells and a
  // rounding step; more would mean a broken cell side.
  if (s.hi - s.lo >= kMaxSpan) s.hi = s.lo + kMaxSpan - 1;
  return s;
}

void NearPointIndex::insert(const Gk_Pt& p, std::int64_t id, int group) {
  if (!active_ || !finite_xy(p)) return;
  cells_[Key{cell_of(p.x()), cell_of(p.y()), group}].insert(Entry{id, p.x(), p.y()});
}

void NearPointIndex::erase(const Gk_Pt& p, std::int64_t id, int group) {
  if (!active_ || !finite_xy(p)) return;
  const auto it = cells_.find(Key{cell_of(p.x()), cell_of(p.y()), group});
  if (it == cells_.end()) return;
  it->second.erase(Entry{id, p.x(), p.y()});
  if (it->second.empty()) cells_.erase(it);
}

int NearPointIndex::cells_around(const Gk_Pt& p, int group, const Cell** out) const {
  const Span sx = span_of(p.x());
  const Span sy = span_of(p.y());
  int n = 0;
  for (std::int64_t cx = sx.lo; cx <= sx.hi; ++cx) {
    for (std::int64_t cy = sy.lo; cy <= sy.hi; ++cy) {
      const auto it = cells_.find(Key{cx, cy, group});
      if (it != cells_.end()) out[n++] = &it->second;
    }
  }
  return n;
}

}  // namespace cleanup

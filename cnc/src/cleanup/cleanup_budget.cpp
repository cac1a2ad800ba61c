/*
 * Sizes a cleanup allowance of points and work from an input's byte count, and tracks what a
 * cleanup holds against it: Take and Work latch `passed_` on the first overrun, after which every
 * Fits fails.
 */
#include "cnc/cleanup/cleanup_budget.h"

#include <algorithm>

#include "cnc/base/import_budget.h"

namespace cleanup {

CleanupLimits& cleanup_limits() {
  static CleanupLimits limits;
  return limits;
}

CleanupAllowance CleanupAllowanceFor(std::size_t bytes) {
  constexpr std::size_t kBytesPerMb = 1'000'000;
  const CleanupLimits& l = cleanup_limits();
  // Input below `least_bytes` counts as that size; e.g. 2,500,000 bytes at 1,000 points per MB
  // allows 2,500 points, capped at `l.points`.
  const std::size_t counted = std::max(bytes, l.least_bytes);
  const std::size_t points =
      std::min(l.points, SaturatingMultiply(l.points_per_mb, counted) / kBytesPerMb);
  return {points, SaturatingMultiply(points, l.work_per_point)};
}

void CleanupBudget::Hold(std::size_t points) {
  held_ = SaturatingAdd(held_, points);
  peak_ = std::max(peak_, held_);
}

bool CleanupBudget::Fits(std::size_t points) const {
  return !passed_ && SaturatingAdd(held_, points) <= allowance_.points;
}

bool CleanupBudget::Take(std::size_t points) {
  if (!Fits(points)) {
    passed_ = true;
    return false;
  }
  Hold(points);
  return true;
}

void CleanupBudget::Give(std::size_t points) {
  // Giving back more than is held clamps at zero rather than wrapping.
  held_ = held_ > points ? held_ - points : 0;
}

bool CleanupBudget::Work(std::size_t units) {
  work_ = SaturatingAdd(work_, units);
  if (work_ > allowance_.work) passed_ = true;
  return !passed_;
}

}  // namespace cleanup

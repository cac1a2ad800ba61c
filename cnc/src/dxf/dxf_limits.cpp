/*
 * Turns a file's size into its allowances: a per-megabyte rate scaled by the byte count, never
 * below least_bytes, and capped at every file's ceiling.
 */
#include "dxf/dxf_limits.h"

#include <algorithm>

namespace {

constexpr std::size_t kBytesPerMb = 1'000'000;

std::size_t ForSize(std::size_t per_mb, std::size_t ceiling, std::size_t bytes) {
  const std::size_t counted = std::max(bytes, dxf_limits().least_bytes);
  // A 250,000-byte file counts as 1,000,000 bytes, so 14,300,000 per MB gives 14,300,000 points.
  return std::min(ceiling, SaturatingMultiply(per_mb, counted) / kBytesPerMb);
}

}  // namespace

DxfLimits& dxf_limits() {
  static DxfLimits limits;
  return limits;
}

ImportBudget DxfMadeBudget(std::size_t bytes) {
  const DxfLimits& l = dxf_limits();
  return {ForSize(l.made_per_mb.entities, l.made.entities, bytes),
          ForSize(l.made_per_mb.points, l.made.points, bytes)};
}

std::size_t DxfVisitBudget(std::size_t bytes) {
  const DxfLimits& l = dxf_limits();
  return ForSize(l.placements_per_mb, l.placements, bytes);
}

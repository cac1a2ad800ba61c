#include "dxf/dxf_limits.h"

#include <algorithm>

namespace {

constexpr std::size_t kBytesPerMb = 1'000'000;

std::size_t ForSize(std::size_t floor, std::size_t per_mb, std::size_t ceiling, std::size_t bytes) {
  const std::size_t allowance = SaturatingMultiply(per_mb, bytes) / kBytesPerMb;
  return std::min(ceiling, SaturatingAdd(floor, allowance));
}

}  // namespace

DxfLimits& dxf_limits() {
  static DxfLimits limits;
  return limits;
}

ImportBudget DxfMadeBudget(std::size_t bytes) {
  const DxfLimits& l = dxf_limits();
  return {ForSize(l.made_floor.entities, l.made_per_mb.entities, l.made.entities, bytes),
          ForSize(l.made_floor.points, l.made_per_mb.points, l.made.points, bytes)};
}

#pragma once
// How far out a place or a distance in a job file may lie. The controller
// counts its travel in 32-bit micrometres, so no table reaches further from
// its origin than this; a lead point or an array distance further out, or
// one that is not a number at all, is damage.
#include <cmath>

namespace jobfile {

inline constexpr double kFarthestTablePoint = 2147483.647;  // mm

// False for a value beyond the reach, and for one that is not a number.
inline bool WithinReach(double v) {
  return std::fabs(v) <= kFarthestTablePoint;
}

}  // namespace jobfile

#pragma once
// Drawing points to device pixels: mapped through the view transform and
// truncated towards zero. Values beyond what the rasterisers take are held
// at ±2^30 and a value that is not a number becomes 0, so that no
// conversion to an integer overflows.
#include <cmath>

#include "geomkit/values/transform.h"
#include "platform/base/win_types.h"

namespace display_detail {

inline constexpr double kDeviceLimit = 1073741824.0;  // 2^30

inline LONG device_coordinate(double v) {
  if (std::isnan(v)) return 0;
  if (v > kDeviceLimit) v = kDeviceLimit;
  if (v < -kDeviceLimit) v = -kDeviceLimit;
  return static_cast<LONG>(v);
}

inline POINT device_point(Gk_Pt const& p, Gk_Tran const& t) {
  Gk_Pt const q = p * t;
  return {device_coordinate(q.x()), device_coordinate(q.y())};
}

}  // namespace display_detail

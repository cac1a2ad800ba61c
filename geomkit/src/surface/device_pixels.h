#pragma once

namespace draw_detail {

// Device pixels: truncated towards zero, and kept within the range a device
// context's coordinates can take (2^27 either way). A drawing far outside the
// view still maps to a pixel far outside it, and marker sizes or arc corners
// added to it cannot overflow an int.
inline int pix(double v) {
  constexpr double kLimit = 134217727.0;
  if (!(v > -kLimit)) return -static_cast<int>(kLimit);
  if (v > kLimit) return static_cast<int>(kLimit);
  return static_cast<int>(v);
}

}  // namespace draw_detail

#pragma once

namespace draw_detail {

// Device pixels: truncated towards zero.
inline int pix(double v) {
  return static_cast<int>(v);
}

}  // namespace draw_detail

#pragma once
// Drawing helpers shared by the curve entities.
#include "geomkit/surface/draw_helpers.h"
#include "kernel/active_settings.h"
#include "platform/base/win_types.h"

namespace curve_draw {

// A colour equal to the view's background is drawn in its complement.
inline long contrast_colour(long colour) {
  long const background = active_settings().get_long_val(0);
  return colour == background ? (~colour & 0xFFFFFF) : colour;
}

// A drawing point mapped through t and truncated to device pixels.
inline POINT device_point(Gk_Pt const& p, Gk_Tran const& t) {
  Gk_Pt const q = p * t;
  return {static_cast<LONG>(q.x()), static_cast<LONG>(q.y())};
}

}  // namespace curve_draw

namespace curve_draw {

// The centre mark of circles and ellipses: a small open square, drawn only
// on a device context.
inline void draw_centre_mark(HDC dc, Gk_Pt const& centre, Gk_Tran const& t) {
  if (dc != nullptr) api_dw_draw_point(dc, centre * t, 0, 3, 0);
}

}  // namespace curve_draw

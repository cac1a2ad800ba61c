#pragma once
// The closed outline of one dot in each of the ten dot modes, as the points
// of a polyline (the last repeating the first).
#include "lightguide/placement/dot_placement.h"

class Gk_Pt_List;
class Gk_Rect;

// The dot modes in the combo's order.
enum DotMode : int {
  kDotRectangle = 0,
  kDotEllipse = 1,
  kDotTriangleUp = 2,    // apex at the middle of the upper edge
  kDotTriangleDown = 3,  // ... of the lower edge
  kDotTriangleRight = 4,
  kDotTriangleLeft = 5,
  kDotHalfBelow = 6,  // half ellipse, arc toward smaller y
  kDotHalfAbove = 7,  // ... toward larger y
  kDotHalfLeft = 8,   // ... toward smaller x
  kDotHalfRight = 9,  // ... toward larger x
};
inline constexpr int kDotModeCount = 10;

// The box as the kernel's rectangle (left-top = smallest x, largest y).
Gk_Rect DotRect(const DotBox& box);

// The ellipse inscribed in `box`, counter-clockwise from the middle of its
// right edge: 20 segments per millimetre of width plus height, 6 to 200.
void AddEllipsePoints(const Gk_Rect& box, Gk_Pt_List& points);
// Half of the ellipse inscribed in `box`, closed over its flat side on the
// box's centre line; side 0..3 as modes 6..9. 10 segments per millimetre of
// width plus height, 4 to 200.
void AddHalfEllipsePoints(const Gk_Rect& box, int side, Gk_Pt_List& points);
// The outline of `mode` appended to `points`; nothing for an unknown mode.
void AddDotOutlinePoints(int mode, const Gk_Rect& box, Gk_Pt_List& points);

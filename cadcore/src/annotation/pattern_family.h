#pragma once
// Laying out one family of hatch lines over a box.
#include "geomkit/lists/void_list.h"
#include "geomkit/values/vectors.h"

class Dw_Line_Type;
class Gk_Rect;

namespace hatch_detail {

struct Pattern_Family {
  double angle = 0;  // degrees; a family is laid for 0 <= angle < 180 only
  Gk_Pt origin;      // (x0, y0) in pattern units, turned with the pattern
  Gk_Pt step;        // (dx, dy) in pattern units: along the lines, across them
  double scale = 1;  // of the pattern
};

// The most lines one family lays; a family that would need more lays none.
inline constexpr double kMostFamilyLines = 100000;

// Appends to `work` one new Gk_Pt_Sets per line of the family that meets
// the box: the line laid out in the dashes of `type`, from a whole number of
// pattern lengths before its anchor (origin + k steps from the box's
// left-bottom corner) to beyond the far side of the box. The lines come from
// the box's left-bottom corner across it (for 0 < angle < 90: from the
// anchor line one way, then the other). Nothing when the step across the
// lines or the pattern length is 0, or when the origin lies so far away
// that its offset across the lines is not known to within one step.
void lay_family(Pattern_Family const& family, Dw_Line_Type const& type, Gk_Rect const& box,
                Gk_Void_List& work);

}  // namespace hatch_detail

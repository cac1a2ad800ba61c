#pragma once
// Which closed contours of a drawing lie inside another: the automatic side
// of the outline and offset commands moves those the other way.
class Dw_Drawing;

// User-data slot 9 of every closed curve of the drawing: 1 for a contour
// inside an odd number of others (a hole), 0 for an outer one. False, with
// nothing marked, when the drawing has no closed curve.
bool MarkInnerContours(Dw_Drawing& drawing);

inline constexpr int kInnerContourSlot = 9;

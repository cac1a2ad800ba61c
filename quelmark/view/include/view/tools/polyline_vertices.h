#pragma once
// The double click's vertex edit of a polyline, shared by the add-point and
// start-point tools: a vertex at the point goes, a point on a segment
// becomes a vertex, and the start vertex of a closed contour goes with the
// contour restarting at the next vertex. The caller opens the undo command.
#include "geomkit/values/vectors.h"

class Dw_Lines;

// A polyline whose ends lie closer than this counts as closed.
inline constexpr double kClosedEndsTolerance = 0.01;

// True when the polyline has more than two vertices and its ends coincide
// within kClosedEndsTolerance.
bool IsClosedContour(Dw_Lines& lines);
// Sets the closed flag as IsClosedContour finds it, then edits the vertex at
// `at` (inserting within 0.02 of a segment), rebuilds the display and the
// cutting path.
void ToggleVertex(Dw_Lines& lines, const Gk_Pt& at);

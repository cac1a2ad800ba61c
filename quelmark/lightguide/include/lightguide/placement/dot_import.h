#pragma once
// The dots of a pattern as polylines of the drawing: one closed polyline per
// box in the chosen dot mode, added by the drawing's rule for new objects
// (open group, open block, else the entity list) and selected.
#include <vector>

#include "lightguide/placement/dot_placement.h"

class Dw_Operation;
class Gk_Rect;

// One polyline for `box`; false, nothing made, when the mode has no outline.
bool AddDotPolyline(Dw_Operation& operation, int mode, const Gk_Rect& box);
// Every box in order; answers how many polylines were made.
long AddDotPolylines(Dw_Operation& operation, int mode, const std::vector<DotBox>& boxes);

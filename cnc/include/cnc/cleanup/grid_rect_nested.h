#pragma once
// One cell of the coarse grid that contour closing lays over the open pieces
// of a large drawing: the cell's rectangle and the pieces with an end in it
// (or near it), in the order of the pending pieces.
#include <vector>

#include "geomkit/lists/rect.h"

class Dw_Drawable;

struct Grid_rect_Nested {
  Gk_Rect rect;                        // normalised: smaller x left, larger y top
  std::vector<Dw_Drawable*> objects;   // the pieces listed in the cell, in pending order
  int count = 0;                       // objects.size()
};

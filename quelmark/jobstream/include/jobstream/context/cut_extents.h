// What a job cuts, as the table check sees it. An entity's overall
// rectangle is what it shows, not always what the head follows: a circle's
// or an arc's leaves its leads out, and a lead-out moved past an overcut
// lies where no lead of the entity's own is.
#pragma once

#include "geomkit/lists/rect.h"

class Dw_Object_List;

// The union of the entities' overall rectangles and the cutting paths of
// the curves with leads among them, inside groups and blocks too; with
// `overall`, the union of the overall rectangles alone as well. False for a
// list without drawables.
bool CutExtents(Dw_Object_List& entities, Gk_Rect& out, Gk_Rect* overall = nullptr);

// Whether the rectangle lies on the table from (0, 0) to (width, height),
// `slack` mm past its edges allowed. A side that is not a number lies on no
// table.
bool RectOnTable(const Gk_Rect& r, double width, double height, double slack);

#pragma once
// A drag of a dimension by its text point (the second of its definition
// points): a linear or aligned dimension keeps its measured points and its
// dimension line follows the drag's component across the line; an angle's
// arc grows or shrinks by the change of the cursor's distance from the
// vertex. Other kinds take the drag without changing.
#include "geomkit/values/vectors.h"

class Dw_Dimension;

struct DimensionDrag {
  enum class Kind { kNone, kAcrossLine, kRadial };
  Kind kind = Kind::kNone;
  // kAcrossLine: the move of the definition point and the text point.
  Gk_Vec offset;
  // kRadial: how far the text point and the arc point move out from the
  // vertex (negative: in).
  double growth = 0.0;
};

// Whether the grab point is the dimension's text point.
bool GrabsDimension(const Dw_Dimension& d, const Gk_Pt& grab);
// What a drag from the grab point to the cursor does to the dimension. A
// linear or aligned dimension without a dimension line of some length (or
// shown by a block) has no direction to keep: nothing moves.
DimensionDrag DimensionDragFor(const Dw_Dimension& d, const Gk_Pt& grab, const Gk_Pt& cursor);
// p moved by `growth` along the ray from the centre through it; the centre
// itself stays.
Gk_Pt RadiallyMoved(const Gk_Pt& centre, const Gk_Pt& p, double growth);
// Changes the dimension's points as the drag says (each change backed up
// for undo); the caller rebuilds its display.
void ApplyDimensionDrag(Dw_Dimension& d, const DimensionDrag& drag);

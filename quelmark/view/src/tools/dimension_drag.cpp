/*
 * Turns a drag of a dimension's text point into a DimensionDrag and then applies it.
 * DimensionDragFor works out the drag from the grab and cursor without touching the dimension, so
 * a preview can draw the result and a release can apply the same value through ApplyDimensionDrag.
 * Linear and aligned kinds move across their line, angular ones grow or shrink about their centre,
 * and any other kind yields kNone.
 */
#include "view/tools/dimension_drag.h"

#include "cadcore/annotation/dimension.h"
#include "cadcore/display/draw_nodes.h"

// A grab counts only when it lies within resabs of the text's mid point.
bool GrabsDimension(const Dw_Dimension& d, const Gk_Pt& grab) {
  return same_point(grab, d.text_mid(), resabs);
}

DimensionDrag DimensionDragFor(const Dw_Dimension& d, const Gk_Pt& grab, const Gk_Pt& cursor) {
  DimensionDrag drag;
  switch (d.kind()) {
    case Dw_Dimension::kLinear:
    case Dw_Dimension::kAligned: {
      const Dw_Draw_Lines_Set* line = d.line_node();
      if (line == nullptr || line->count() < 2) break;
      // u runs from the first to the last point of the line node. A node with fewer than two
      // points, or a length under resabs, leaves the drag at kNone, so the division below never
      // meets a near-zero length.
      const Gk_Vec u = line->points()[line->count() - 1] - line->points()[0];
      const double length2 = u % u;
      if (length2 < resabs * resabs) break;
      // The drag less its part along the line.
      const Gk_Vec moved = cursor - grab;
      drag.kind = DimensionDrag::Kind::kAcrossLine;
      // Example: u = (10, 0), moved = (3, 4); (moved % u) / length2 = 30/100, so offset = (3, 4) -
      // (3, 0) = (0, 4).
      drag.offset = moved - u * ((moved % u) / length2);
      break;
    }
    case Dw_Dimension::kAngular:
      drag.kind = DimensionDrag::Kind::kRadial;
      // Growth is the change in distance from the centre: a grab 5 away and a cursor 7 away give
      // 2.
      drag.growth = (cursor - d.centre()).len() - (grab - d.centre()).len();
      break;
    default:
      break;
  }
  return drag;
}

Gk_Pt RadiallyMoved(const Gk_Pt& centre, const Gk_Pt& p, double growth) {
  const Gk_Vec out = p - centre;
  const double r = out.len();
  // A point at the centre has no outward direction and stays where it is.
  if (r < resabs) return p;
  return p + out * (growth / r);
}

void ApplyDimensionDrag(Dw_Dimension& d, const DimensionDrag& drag) {
  switch (drag.kind) {
    case DimensionDrag::Kind::kAcrossLine:
      // kAcrossLine shifts the definition point and the text by the same offset.
      d.definition_pt(d.definition_pt() + drag.offset);
      d.text_mid(d.text_mid() + drag.offset);
      break;
    case DimensionDrag::Kind::kRadial:
      d.text_mid(RadiallyMoved(d.centre(), d.text_mid(), drag.growth));
      d.arcdef_pt(RadiallyMoved(d.centre(), d.arcdef_pt(), drag.growth));
      break;
    case DimensionDrag::Kind::kNone:
      break;
  }
}

/*
 * Builds a containment nest from every closed geometry curve with at least three segment points,
 * placed under a large square frame, and walks it from its root. MarkInnerContours returns false
 * without walking when no such curve exists.
 */
#include "view/commands/contour_sides.h"

#include <memory>

#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/undo/undo_redo.h"
#include "pathprep/pathorder/contour_nest.h"

namespace {

// A frame around everything a table can hold: the root of the nest.
constexpr double kNestFrame = 1.0e7;

}  // namespace

bool MarkInnerContours(Dw_Drawing& drawing) {
  // The frame is made while recording is paused, so it stays out of undo. It is declared before
  // the nest, so the nest is destroyed first and the frame is freed on every return.
  Dw_Record_Pause paused;  // the frame is the nest's, not the drawing's
  // Five points, the last repeating the first, form a square of side 2e7 centred on the origin.
  const Gk_Pt corners[] = {{-kNestFrame, -kNestFrame, 0},
                           {kNestFrame, -kNestFrame, 0},
                           {kNestFrame, kNestFrame, 0},
                           {-kNestFrame, kNestFrame, 0},
                           {-kNestFrame, -kNestFrame, 0}};
  auto frame = std::make_unique<Dw_Lines>(5);
  frame->init(5, corners);
  frame->closed(true);
  frame->build_draw();
  CContourNest nest;
  nest.Insert(frame.get(), true);
  int contours = 0;
  for (Dw_Object* o = drawing.object_list().get_head(); o != nullptr; o = o->next()) {
    if (o->object_type() != Dw_Object::kGeometry) continue;
    auto* curve = static_cast<Dw_Geom*>(o);
    // Open curves and curves with fewer than three points are left out of the nest and the count.
    if (!curve->IsClosed() || curve->segment_set().count() < 3) continue;
    nest.Insert(curve, true);
    ++contours;
  }
  if (contours == 0) return false;
  nest.Walk(nest.FindRoot());
  return true;
}

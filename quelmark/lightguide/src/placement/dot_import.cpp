#include "lightguide/placement/dot_import.h"

#include "cadcore/api/make_entities.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/rect.h"
#include "lightguide/placement/dot_outline.h"

bool AddDotPolyline(Dw_Operation& operation, int mode, const Gk_Rect& box) {
  Dw_Drawing* drawing = operation.drawing();
  if (drawing == nullptr) return false;
  Gk_Pt_List points;
  AddDotOutlinePoints(mode, box, points);
  Dw_Lines* lines = nullptr;
  if (points.count() == 0 || !api_dw_make_lines(lines, points) || lines == nullptr) return false;
  lines->build_draw();
  drawing->add_object(lines);
  // A polyline made just now cannot be selected yet: the look-up through the
  // whole selection that the checked add makes would cost O(n^2) over a pattern.
  operation.add_entity_to_selection_quickly(lines, false);
  return true;
}

long AddDotPolylines(Dw_Operation& operation, int mode, const std::vector<DotBox>& boxes) {
  long made = 0;
  for (const DotBox& box : boxes) made += AddDotPolyline(operation, mode, DotRect(box)) ? 1 : 0;
  return made;
}

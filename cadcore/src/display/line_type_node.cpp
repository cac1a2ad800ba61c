// The display node of a curve drawn with a dashed line type.
#include "cadcore/display/draw_nodes.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/text/line_type.h"

Dw_Draw_Node* dw_dashed_lines_node(Dw_Drawable& e, Gk_Pt_Set& points) {
  Dw_General& general = e.general();
  Dw_Line_Type* type = general.line_type();
  if (type == nullptr || type->pattern_length() == 0.0) return nullptr;
  return new Dw_Draw_Lines_Sets(points.points(), points.count(), general.display_color(),
                                general.line_scale(), type, &e);
}

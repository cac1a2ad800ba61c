// The display node of a curve drawn with a dashed line type.
#include "cadcore/display/draw_nodes.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/text/line_type.h"

void Dw_Drawable::build_draw_node_with_ltype(Gk_Pt_Set& points) {
  draw_node(nullptr);
  Dw_Line_Type* type = general_.line_type();
  if (type == nullptr || type->pattern_length() == 0.0) return;
  draw_node(new Dw_Draw_Lines_Sets(points.points(), points.count(), general_.display_color(),
                                   general_.line_scale(), type, this));
}

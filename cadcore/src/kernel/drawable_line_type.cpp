// The line-type share of every drawable: its keys, the look-up by name and
// the dashed display node, answered by the folders that hold line types and
// display nodes through the kernel's hooks.
#include "cadcore/kernel/draw_node.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/editing_context.h"
#include "cadcore/kernel/style_lookups.h"

char const* Dw_Drawable::line_type_text(int key) {
  Dw_Line_Type* type = general_.line_type();
  if (type == nullptr) return nullptr;
  return dw_style_lookups().line_type_text(*type, key);
}

void Dw_Drawable::select_line_type(char const* name) {
  Dw_Editing_Context* context = dw_active_context();
  Dw_Drawing* drawing = context != nullptr ? context->drawing() : nullptr;
  if (drawing == nullptr || name == nullptr) return;
  if (Dw_Line_Type* type = dw_style_lookups().select_line_type(*drawing, name))
    general_.line_type(type);
}

void Dw_Drawable::build_draw_node_with_ltype(Gk_Pt_Set& points) {
  draw_node(nullptr);
  if (Dw_Draw_Node* dashed = dw_node_builders().dashed_lines(*this, points)) draw_node(dashed);
}

// The line-type share of every drawable: its keys and the look-up by name.
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/editing_context.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/system_resource.h"

char const* Dw_Drawable::line_type_text(int key) {
  Dw_Line_Type* type = general_.line_type();
  if (type == nullptr) return nullptr;
  return key == kKeyLineTypeName ? type->name() : type->desc();
}

void Dw_Drawable::select_line_type(char const* name) {
  Dw_Editing_Context* context = dw_active_context();
  Dw_Drawing* drawing = context != nullptr ? context->drawing() : nullptr;
  if (drawing == nullptr || name == nullptr) return;
  if (Dw_Line_Type* own = drawing->find_line_type(name, nullptr)) {
    general_.line_type(own);
    return;
  }
  Dw_Line_Type* shared = g_system_resource.find_line_type(name);
  if (shared == nullptr) return;
  // The drawing takes its own copy; the resource keeps its object.
  auto* copy = new Dw_Line_Type;
  *copy = *shared;
  drawing->line_type_list().add_tail(copy);
  general_.line_type(copy);
}

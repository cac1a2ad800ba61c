// The text folder's answers to the kernel's style look-ups: a drawing's line
// types and the shared text styles by name, the texts of a line type and the
// line type a drawable selects by name.
#include "cadcore/kernel/style_lookups.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/kernel/property_keys.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "kernel/names.h"

namespace {

Dw_Line_Type* drawing_line_type(Dw_Drawing& drawing, char const* name, Dw_Layer* layer) {
  if (name == nullptr) return nullptr;
  if (layer != nullptr && same_name(name, "bylayer")) return layer->line_type();
  for (Dw_Object* o = drawing.line_type_list().get_head(); o != nullptr; o = o->next()) {
    if (o->object_id() != Dw_Object::kLineType) continue;
    auto* type = static_cast<Dw_Line_Type*>(o);
    if (same_name(type->name(), name)) return type;
  }
  return nullptr;
}

Dw_Text_Style* shared_text_style(char const* name) {
  if (same_name(name, "DEFAULT_STYLE")) return g_text_style;
  for (Dw_Object* o = g_system_resource.text_style_list().get_head(); o != nullptr; o = o->next()) {
    auto* style = static_cast<Dw_Text_Style*>(o);
    if (same_name(style->name().ascii(), name)) return style;
  }
  return nullptr;
}

char const* line_type_key_text(Dw_Line_Type& type, int key) {
  return key == kKeyLineTypeName ? type.name() : type.desc();
}

Dw_Line_Type* selected_line_type(Dw_Drawing& drawing, char const* name) {
  if (Dw_Line_Type* own = drawing.find_line_type(name, nullptr)) return own;
  Dw_Line_Type* shared = g_system_resource.find_line_type(name);
  if (shared == nullptr) return nullptr;
  // The drawing takes its own copy; the resource keeps its object.
  auto* copy = new Dw_Line_Type;
  *copy = *shared;
  drawing.line_type_list().add_tail(copy);
  return copy;
}

}  // namespace

Dw_Style_Lookups dw_text_style_lookups() {
  Dw_Style_Lookups lookups;
  lookups.line_type = drawing_line_type;
  lookups.text_style = shared_text_style;
  lookups.line_type_text = line_type_key_text;
  lookups.select_line_type = selected_line_type;
  return lookups;
}

// The drawing's look-ups of line types and text styles.
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "kernel/names.h"

// "bylayer" with a layer returns that layer's line type, even null; without a layer it is searched
// like any name, and only list entries of kind kLineType are compared.
Dw_Line_Type* Dw_Drawing::find_line_type(char const* name, Dw_Layer* layer) {
  if (name == nullptr) return nullptr;
  if (layer != nullptr && same_name(name, "bylayer")) return layer->line_type();
  for (Dw_Object* o = line_type_list_.get_head(); o != nullptr; o = o->next()) {
    if (o->object_id() != Dw_Object::kLineType) continue;
    auto* type = static_cast<Dw_Line_Type*>(o);
    if (same_name(type->name(), name)) return type;
  }
  return nullptr;
}

// The search covers the system resource's styles, not the drawing's own; "DEFAULT_STYLE" answers
// with the global g_text_style.
Dw_Text_Style* Dw_Drawing::find_text_style(char const* name) {
  if (same_name(name, "DEFAULT_STYLE")) return g_text_style;
  for (Dw_Object* o = g_system_resource.text_style_list().get_head(); o != nullptr; o = o->next()) {
    auto* style = static_cast<Dw_Text_Style*>(o);
    if (same_name(style->name().ascii(), name)) return style;
  }
  return nullptr;
}

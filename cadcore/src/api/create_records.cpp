// Creators of table records: text styles, layers, line types, named views.
#include "cadcore/api/create_records.h"
#include "api/creation.h"
#include "cadcore/api/create_blocks.h"
#include "cadcore/api/create_entities.h"
#include "cadcore/api/create_setters.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/kernel/named_view.h"
#include "cadcore/text/line_type.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"

namespace {

// Appends a record the list does not hold yet (a record is in one list at most).
void append_record(Dw_Object_List& list, Dw_Object* record) {
  // Without this check, a record passed in again would be listed twice.
  if (!list.contains(record)) list.add_tail(record);
}

}  // namespace

// Always returns true. The new style also becomes the global default `g_text_style`. A null name
// becomes an empty string, while font and big_font are passed on as they are.
bool api_dw_create_text_style(Dw_Text_Style*& out, char* name, char* font, char* big_font,
                              double height, double width_scale, double oblique, double angle,
                              long l1, long l2) {
  auto* style = new Dw_Text_Style(name != nullptr ? name : "", font, big_font, height, width_scale,
                                  oblique, angle, l1, l2, 1.0, 1.0);
  // The resource's list owns the style; the default style only refers to it.
  g_system_resource.text_style_list().add_tail(style);
  g_text_style = style;
  out = style;
  return true;
}

// Returns false with no drawing or a null name. When a layer of that name already exists, `out` is
// set to it and the result is still false, so false does not mean `out` is untouched. The unsigned
// short parameter is ignored, and the colour is stored as unsigned long.
bool api_dw_create_layer(Dw_Layer*& out, char const* name, long color, unsigned short, bool visible,
                         bool locked, bool frozen) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr || name == nullptr) return false;
  if (Dw_Layer* existing = d->find_layer(name)) {
    out = existing;
    return false;
  }
  auto* layer = new Dw_Layer(Dw_String(name));
  layer->color(static_cast<unsigned long>(color));
  layer->visibility(visible);
  layer->lock(locked);
  layer->freeze(frozen);
  d->layer_list().add_tail(layer);
  out = layer;
  return true;
}

long api_dw_create_line_type(Dw_Line_Type*& lt, char* name, char* desc, double length, int n,
                             double* len, double* scale, double* rot, double* x, double* y,
                             short* f1, short* f2) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return 0;
  // A non-null `lt` is reused: it is renamed, re-described and its length reset. New dashes are
  // appended after any it already holds.
  if (lt == nullptr) lt = new Dw_Line_Type();
  lt->name(name != nullptr ? name : "");
  lt->desc(desc != nullptr ? desc : "");
  lt->pattern_length(length);
  // Dashes are added only when all seven arrays are given. With n <= 0, none are added.
  bool const dashes = len != nullptr && scale != nullptr && rot != nullptr && x != nullptr &&
                      y != nullptr && f1 != nullptr && f2 != nullptr;
  for (int i = 0; dashes && i < n; ++i)
    lt->linetype_loop().add(
        new Dw_Linetype_Node(len[i], scale[i], rot[i], x[i], y[i], f1[i], f2[i]));
  // Returns 0 before this point without a drawing, leaving `lt` untouched. A record already listed
  // is not listed again.
  append_record(d->line_type_list(), lt);
  return dw_as_value(lt);
}

long api_dw_create_viewport(Dw_Named_View*& v, char* name) {
  Dw_Drawing* d = dw_active_drawing();
  if (d == nullptr) return 0;
  // As with line types, a given view is reused and renamed, and a null name becomes an empty
  // string.
  if (v == nullptr) v = new Dw_Named_View();
  v->name() = name != nullptr ? name : "";
  append_record(d->named_view_list(), v);
  return dw_as_value(v);
}

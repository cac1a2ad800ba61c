/*
 * Owns a drawing's entity list and its table lists, and sends each new entity to the open group,
 * the temporary block's members or the main list. Block handling and style look-ups go through the
 * process-wide block rules and style look-ups. The position calls turn absolute points into
 * offsets from the previous point, and back again.
 */
#include "cadcore/kernel/drawing.h"

#include "cadcore/kernel/block_rules.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/kernel/style_lookups.h"
#include "kernel/names.h"

// Each thread has its own list of objects added to the main list; the copy list is one for all
// threads.
__attribute__((tls_model("initial-exec"))) thread_local Gk_Void_List g_temp_list;
Gk_Void_List g_copy_list;

Dw_Drawing::Dw_Drawing() = default;

Dw_Drawing::Dw_Drawing(Dw_String file_name) : filename_(file_name) {}

// Each list is emptied with kill_all, entities first and line types last.
Dw_Drawing::~Dw_Drawing() {
  object_list_.kill_all();
  block_list_.kill_all();
  layer_list_.kill_all();
  dim_style_list_.kill_all();
  view_port_list_.kill_all();
  named_view_list_.kill_all();
  line_type_list_.kill_all();
}

Dw_Layer* Dw_Drawing::find_layer(char const* name) {
  for (Dw_Object* o = layer_list_.get_head(); o != nullptr; o = o->next()) {
    if (o->object_id() != Dw_Object::kLayer) continue;
    auto* layer = static_cast<Dw_Layer*>(o);
    if (same_name(layer->name().ascii(), name)) return layer;
  }
  return nullptr;
}

Dw_Layer* Dw_Drawing::find_layer(unsigned long n) {
  // n is a 0-based place in the whole layer list; n past the end gives null.
  if (n >= static_cast<unsigned long>(layer_list_.count())) return nullptr;
  return static_cast<Dw_Layer*>(layer_list_.get(static_cast<int>(n)));
}

void Dw_Drawing::fo_position(Gk_Pt& p) {
  // Rewrites p as an offset from the stored position and keeps p as the new one: with (10,10)
  // stored, (13,14) becomes (3,4). z is untouched.
  Gk_Pt previous = position_;
  position_ = p;
  p.set_x(p.x() - previous.x());
  p.set_y(p.y() - previous.y());
}

void Dw_Drawing::fi_position(Gk_Pt& p) {
  // The inverse: the stored position is added back and the result is kept, so fi calls made in the
  // same order as the fo calls rebuild the same points.
  p.set_x(p.x() + position_.x());
  p.set_y(p.y() + position_.y());
  position_ = p;
}

Dw_Line_Type* Dw_Drawing::find_line_type(char const* name, Dw_Layer* layer) {
  return dw_style_lookups().line_type(*this, name, layer);
}

Dw_Text_Style* Dw_Drawing::find_text_style(char const* name) {
  return dw_style_lookups().text_style(name);
}

Dw_Object_List& Dw_Drawing::get_active_object_list() {
  // A temporary block with a members list is active in place of the main list.
  if (temp_block_ != nullptr) {
    if (Dw_Object_List* members = dw_block_rules().entities(*temp_block_)) return *members;
  }
  return object_list_;
}

void Dw_Drawing::add_object(Dw_Object* obj) {
  // If the block rules decline the object, it falls through to the temporary block and then to the
  // main list.
  if (open_group_ != nullptr && dw_block_rules().add_to_open_group(*this, obj)) return;
  if (temp_block_ != nullptr) {
    if (Dw_Object_List* members = dw_block_rules().entities(*temp_block_)) {
      members->add_tail(obj);
      return;
    }
  }
  object_list_.add_tail(obj);
  // Only objects that reach the main list are recorded in this thread's list.
  g_temp_list.add(obj);
}

void Dw_Drawing::add_object_merge(Dw_Object* obj) {
  // No open group is tried and no thread list records the object.
  get_active_object_list().add_tail(obj);
}

Dw_Block* Dw_Drawing::find_block(char const* name) {
  return dw_block_rules().find(*this, name);
}

void Dw_Drawing::build_draw() {
  // Blocks first: inserts draw from their blocks' display data.
  dw_block_rules().build_draws(*this);
  for (Dw_Object* o = object_list_.get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    auto* d = static_cast<Dw_Drawable*>(o);
    // Entities on a hidden layer get flag 0 before they build; a visible layer leaves the flag as
    // it was.
    if (Dw_Layer* layer = d->general().layer(); layer != nullptr && !layer->visibility())
      d->flag(0);
    d->build_draw();
  }
}

void Dw_Drawing::build_layer(Dw_Layer* layer) {
  if (layer == nullptr) return;  // entities without a layer would match
  Dw_Object_List& list = get_active_object_list();
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    auto* d = static_cast<Dw_Drawable*>(o);
    // Only entities of this layer in the active list change: flag 1 if the layer is visible, 0 if
    // hidden.
    if (d->general().layer() == layer) d->flag(layer->visibility() ? 1 : 0);
  }
}

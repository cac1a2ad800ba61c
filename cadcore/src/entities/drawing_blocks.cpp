// The block and group share of the drawing: the add rule with its open
// group and temporary block, and the block look-up and display.
#include "cadcore/entities/block.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/layer.h"
#include "kernel/names.h"

Dw_Object_List& Dw_Drawing::get_active_object_list() {
  return temp_block_ != nullptr ? temp_block_->object_list() : object_list_;
}

void Dw_Drawing::add_object(Dw_Object* obj) {
  if (open_group_ != nullptr) {
    open_group_->object_list().add(obj);
    open_group_->countdown(open_group_->countdown() - 1);
    if (open_group_->countdown() <= 0) open_group_ = nullptr;
    return;
  }
  if (temp_block_ != nullptr) {
    temp_block_->object_list().add_tail(obj);
    return;
  }
  object_list_.add_tail(obj);
  g_temp_list.add(obj);
}

void Dw_Drawing::add_object_merge(Dw_Object* obj) {
  get_active_object_list().add_tail(obj);
}

Dw_Block* Dw_Drawing::find_block(char const* name) {
  for (Dw_Object* o = block_list_.get_head(); o != nullptr; o = o->next()) {
    if (o->object_id() != Dw_Object::kBlock) continue;
    auto* block = static_cast<Dw_Block*>(o);
    if (same_name(block->name().ascii(), name)) return block;
  }
  return nullptr;
}

void Dw_Drawing::build_draw() {
  // Blocks first: inserts draw from their blocks' display data.
  for (Dw_Object* o = block_list_.get_head(); o != nullptr; o = o->next())
    if (o->object_id() == Dw_Object::kBlock) static_cast<Dw_Block*>(o)->build_draw();
  for (Dw_Object* o = object_list_.get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable()) continue;
    auto* d = static_cast<Dw_Drawable*>(o);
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
    if (d->general().layer() == layer) d->flag(layer->visibility() ? 1 : 0);
  }
}

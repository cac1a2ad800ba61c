// The selection and deleting entities, layers' entities and blocks.
#include "cadcore/entities/block.h"
#include "cadcore/kernel/draw_node.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_readers.h"
#include "cadcore/kernel/layer.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"

namespace {

// References, and dimensions shown through a block.
bool is_reference(Dw_Object const* o) {
  return o->object_id() == Dw_Object::kInsert || o->object_id() == Dw_Object::kMinsert ||
         (o->object_id() == Dw_Object::kDimension &&
          dw_dimension_block(const_cast<Dw_Object&>(*o)) != nullptr);
}

// Calls f on every object of the list and, recursively, on the members of
// the containers in it.
template <typename F>
void walk(Dw_Object_List& list, F const& f);

template <typename F>
void walk_members(Gk_Void_List& members, F const& f, int depth) {
  if (depth > 64) return;  // containers are never nested that deep; a cycle must not hang us
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* o = static_cast<Dw_Object*>(n->entity());
    if (o == nullptr) continue;
    f(o);
    if (Gk_Void_List* inner = dw_container_members(o)) walk_members(*inner, f, depth + 1);
  }
}

template <typename F>
void walk(Dw_Object_List& list, F const& f) {
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
    f(o);
    if (Gk_Void_List* inner = dw_container_members(o)) walk_members(*inner, f, 1);
  }
}

}  // namespace

bool Dw_Operation::add_entity_to_selection(Dw_Drawable* e, bool redraw) {
  if (e == nullptr || e->general().lock()) return false;
  if (!selection_.contains(e)) return add_entity_to_selection_quickly(e, redraw);
  changed_ = 1;
  e->flag(Dw_Drawable::kSelected);
  if (e->draw_node() != nullptr) e->draw_node()->flag(1);
  if (redraw && cur_draw_render() != nullptr) cur_draw_render()->redraw_all();
  return true;
}

bool Dw_Operation::add_entity_to_selection_quickly(Dw_Drawable* e, bool redraw) {
  if (e == nullptr || e->general().lock()) return false;
  changed_ = 1;
  selection_.add(e);
  e->flag(Dw_Drawable::kSelected);
  if (e->draw_node() != nullptr) e->draw_node()->flag(1);
  if (redraw && cur_draw_render() != nullptr) cur_draw_render()->redraw_all();
  return true;
}

bool Dw_Operation::delete_selection() {
  changed_ = 1;
  Gk_Void_List doomed(selection_);
  clear_selectlist(false);
  delete_object_list(doomed, true);
  return true;
}

bool Dw_Operation::delete_object_list(Gk_Void_List& l, bool) {
  if (l.is_empty()) return false;
  changed_ = 1;
  for (Gk_Void_Node* n = l.head(); n != nullptr; n = n->next())
    delete_object(static_cast<Dw_Object*>(n->entity()), false);
  return true;
}

bool Dw_Operation::delete_object(Dw_Object* o, bool) {
  if (o == nullptr) return true;
  changed_ = 1;
  // No renderer may keep a pointer to what goes now.
  for (Dw_Draw_Render* r = draw_render_list_.head(); r != nullptr; r = r->next())
    while (r->display_list().removeValue(o)) {
    }
  if (o->is_drawable()) {
    auto* e = static_cast<Dw_Drawable*>(o);
    while (selection_.removeValue(e)) {
    }
    e->flag(Dw_Drawable::kHidden);
    e->general().visibility(false);
    e->owner(nullptr);
    Dw_Object_List detached;
    e->lose(drawing_ != nullptr ? drawing_->object_list() : detached);
  } else if (o->object_id() == Dw_Object::kLayer) {
    if (drawing_ == nullptr) return true;
    Gk_Void_List on_layer;
    static_cast<Dw_Layer*>(o)->get_ent_list(on_layer, drawing_);
    delete_object_list(on_layer, false);
  } else if (o->object_id() == Dw_Object::kBlock) {
    delete_block(o);
  }
  return true;
}

// The references to the block in the entity list go first. The block itself
// goes only when no reference can be left: none nested in another block or
// a container, none kept alive by the undo history.
void Dw_Operation::delete_block(Dw_Object* block) {
  if (drawing_ == nullptr) return;
  auto const reader = dw_entity_readers().insert_block;
  auto refers = [&](Dw_Object* o) {
    return is_reference(o) && (reader == nullptr || reader(*o) == block);
  };

  Gk_Void_List top_level;
  for (Dw_Object* o = drawing_->object_list().get_head(); o != nullptr; o = o->next())
    if (refers(o)) top_level.add(o);
  // Without a reader no reference can be told from another: change nothing.
  if (reader != nullptr) delete_object_list(top_level, false);
  bool referenced = reader == nullptr ? !top_level.is_empty()
                                      : (!top_level.is_empty() && api_if_record_command());

  auto note = [&](Dw_Object* o) {
    if (refers(o)) referenced = true;
  };
  walk(drawing_->object_list(), note);
  for (Dw_Object* b = drawing_->block_list().get_head(); b != nullptr; b = b->next())
    if (b != block && b->object_id() == Dw_Object::kBlock)
      walk(static_cast<Dw_Block*>(b)->object_list(), note);
  if (!referenced && undo_redo_ != nullptr) referenced = undo_redo_->holds_any(refers);
  // The open temporary block still receives new entities.
  if (referenced || drawing_->temp_block() == block) return;
  drawing_->block_list().remove(block);
  delete block;
}

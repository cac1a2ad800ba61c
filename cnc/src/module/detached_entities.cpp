#include "cnc/module/detached_entities.h"

#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"

DetachedEntities::DetachedEntities() : saved_state_(api_rec_cmd_pause()), paused_(true) {}

DetachedEntities::~DetachedEntities() {
  Discard();
  Resume();
}

void DetachedEntities::Resume() {
  if (!paused_) return;
  api_rec_cmd_continue(saved_state_);
  paused_ = false;
}

void DetachedEntities::Add(Dw_Drawable* entity) {
  if (entity != nullptr) entities_.emplace_back(entity);
}

void DetachedEntities::DeleteLast() {
  if (!entities_.empty()) entities_.pop_back();
}

void DetachedEntities::Append(DetachedEntities& other) {
  for (auto& e : other.entities_) entities_.push_back(std::move(e));
  other.entities_.clear();
}

void DetachedEntities::Discard() {
  entities_.clear();
}

void DetachedEntities::Commit(Dw_Operation& operation, bool select) {
  Resume();
  Dw_Drawing* drawing = operation.drawing();
  if (drawing == nullptr) {
    Discard();
    return;
  }
  for (auto& e : entities_) {
    Dw_Drawable* entity = e.release();
    entity->create_cmd(nullptr);
    drawing->add_object(entity);
    if (select) operation.add_entity_to_selection_quickly(entity, false);
  }
  entities_.clear();
}

/*
 * Keeps a history of zoom transforms for one renderer, newest at the head, with cursor_ on the
 * view shown. add_trans copies the renderer's zoom transform onto the head, first dropping any
 * views nearer the head than the cursor. previous_view and next_view move the cursor one node and
 * write its transform back to the renderer, then recompute. The list owns heap copies of the
 * transforms and frees them in clear.
 */
#include "cadcore/display/view_undo_redo.h"

#include "cadcore/display/draw_render.h"

Dw_View_Undo_Redo::Dw_View_Undo_Redo() : list_(new Gk_Void_List) {}

Dw_View_Undo_Redo::~Dw_View_Undo_Redo() {
  clear();
  delete list_;
}

void Dw_View_Undo_Redo::clear() {
  for (Gk_Void_Node* n = list_->head(); n != nullptr; n = n->next())
    delete static_cast<Gk_Tran*>(n->entity());
  list_->clear();
  cursor_ = nullptr;
}

void Dw_View_Undo_Redo::init(Dw_Draw_Render* r) {
  render_ = r;
  clear();
}

void Dw_View_Undo_Redo::add_head(Gk_Tran t) {
  auto* copy = new Gk_Tran(t);
  // With no cursor the whole history is dropped first.
  if (cursor_ == nullptr) {
    clear();
  } else {
    // Views newer than the one shown are a branch the user left.
    while (list_->head() != cursor_) {
      delete static_cast<Gk_Tran*>(list_->head()->entity());
      list_->remove_node(list_->head());
    }
  }
  list_->add_head(copy);
  cursor_ = list_->head();
  // Past kMaxViews, the oldest view at the tail is freed.
  if (list_->count() > kMaxViews) {
    delete static_cast<Gk_Tran*>(list_->tail()->entity());
    list_->remove_node(list_->tail());
  }
}

void Dw_View_Undo_Redo::add_trans() {
  if (render_ != nullptr) add_head(render_->zoom_transf());
}

void Dw_View_Undo_Redo::show(Gk_Void_Node* node) {
  cursor_ = node;
  if (render_ == nullptr) return;
  render_->zoom_transf(*static_cast<Gk_Tran*>(node->entity()));
  render_->compute_transf();
}

bool Dw_View_Undo_Redo::previous_view() {
  if (!is_can_previous()) return false;
  show(cursor_->previous());
  return true;
}

bool Dw_View_Undo_Redo::next_view() {
  if (!is_can_next()) return false;
  show(cursor_->next());
  return true;
}

bool Dw_View_Undo_Redo::is_can_previous() const {
  return cursor_ != nullptr && cursor_->previous() != nullptr;
}

bool Dw_View_Undo_Redo::is_can_next() const {
  return cursor_ != nullptr && cursor_->next() != nullptr;
}

int Dw_View_Undo_Redo::get_head(Gk_Tran& t) const {
  if (list_->head() == nullptr) return 0;
  t = *static_cast<Gk_Tran*>(list_->head()->entity());
  return 1;
}

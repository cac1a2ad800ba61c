#include "cadcore/operation/operation.h"

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/undo/undo_redo.h"

Gk_Void_List g_operation_list;
__attribute__((tls_model("initial-exec"))) thread_local Dw_Operation* g_active_operation = nullptr;
Dw_Operation* g_active_operation1 = nullptr;

Dw_Operation::Dw_Operation() {
  g_operation_list.addIfAbsent(this);
  g_active_operation = this;
}

Dw_Operation::~Dw_Operation() {
  clear_all_tools();
  delete_retired_tools();
  delete_undo_redo();
  if (drawing_ != nullptr) close_drawing();
  g_operation_list.removeValue(this);
  g_active_operation = static_cast<Dw_Operation*>(g_operation_list.last());
  if (g_active_operation1 == this) g_active_operation1 = nullptr;
  draw_render_list_.kill_all();
}

void Dw_Operation::delete_undo_redo() {
  delete undo_redo_;
  undo_redo_ = nullptr;
  // A recorder that no longer exists must not stay reachable.
  if (g_Undo_Redo_operation == this) g_Undo_Redo_operation = nullptr;
}

void Dw_Operation::init(HWND w, Dw_Drawing* d) {
  skip_image_ = 0;
  // The context owns its drawing: a different one replaces it for good.
  if (d != drawing_ && drawing_ != nullptr) close_drawing();
  drawing_ = d;
  wnd_ = w;
  init_undoredo(d);
  rebuild_draw_render_list(d, w);
}

void Dw_Operation::init(HWND w, char const* name) {
  skip_image_ = 0;
  create_drawing(name);
  wnd_ = w;
  init_undoredo(drawing_);
  rebuild_draw_render_list(drawing_, w);
}

void Dw_Operation::create_drawing(char const* name) {
  clear_selectlist(false);
  delete_undo_redo();
  delete drawing_;
  drawing_ = new Dw_Drawing(Dw_String(name));
  init_undoredo(drawing_);
  changed_ = 0;
  rebuild_draw_render_list(drawing_, wnd_);
}

bool Dw_Operation::close_drawing() {
  changed_ = 1;
  clear_selectlist(false);
  draw_render_list_.kill_all();
  rebind_tool_renders();
  // The history goes first: its commands may still refer to the drawing.
  delete_undo_redo();
  delete drawing_;
  drawing_ = nullptr;
  return true;
}

void Dw_Operation::drawing(Dw_Drawing* d) {
  if (d == drawing_) {
    init_undoredo(d);
    return;
  }
  // The old drawing goes with the selection and the renderers that show it.
  if (drawing_ != nullptr) close_drawing();
  drawing_ = d;
  init_undoredo(d);
  rebuild_draw_render_list(d, wnd_);
}

void Dw_Operation::init_undoredo(Dw_Drawing* d) {
  delete_undo_redo();
  if (system_setting_.get_long_val(Dw_System_Setting::kUndoRecording) != 0)
    undo_redo_ = new Dw_Undo_Redo(d);
}

void Dw_Operation::rebuild_draw_render_list(Dw_Drawing* d, HWND) {
  changed_ = 1;
  draw_render_list_.kill_all();
  // The renderer for model space; it is the current one.
  auto* render = new Dw_Draw_Render;
  render->init(this, nullptr);
  draw_render_list_.add(render);
  if (d == nullptr) {
    rebind_tool_renders();
    return;
  }
  // One more per layout of the drawing, owned by the list like the first.
  // The layout pointer only tells the renderers apart; nothing reads through it.
  for (Dw_Object* o = d->layout_list().get_head(); o != nullptr; o = o->next()) {
    auto* layout_render = new Dw_Draw_Render;
    layout_render->init(this, reinterpret_cast<Dw_Layout*>(o));
    draw_render_list_.add(layout_render);
  }
  draw_render_list_.set_cur(nullptr);
  rebind_tool_renders();
}

void Dw_Operation::build_draw() {
  if (drawing_ != nullptr) drawing_->build_draw();
}

bool Dw_Operation::clear_selectlist(bool) {
  // Each node goes as its entity is marked: one walk, where marking all and
  // then freeing all would visit every node of a large selection twice.
  // A second walker some nodes ahead asks for their entities early: a large
  // selection's entities are far apart on the heap and out of the cache.
  constexpr int kLookAhead = 8;  // nodes
  Gk_Void_Node* ahead = selection_.head();
  for (int i = 0; i < kLookAhead && ahead != nullptr; ++i) ahead = ahead->next();
  for (Gk_Void_Node* n = selection_.head(); n != nullptr; n = selection_.remove_node(n)) {
    if (ahead != nullptr) {
      __builtin_prefetch(ahead->entity());
      ahead = ahead->next();
    }
    static_cast<Dw_Drawable*>(n->entity())->flag(Dw_Drawable::kShown);
  }
  changed_ = 1;
  return true;
}

void Dw_Operation::rec_cmd_begin(char const* name) {
  g_Undo_Redo_operation = this;
  if (undo_redo_ != nullptr) undo_redo_->rec_cmd_begin(name);
}

void Dw_Operation::rec_cmd_end() {
  g_Undo_Redo_operation = this;
  if (undo_redo_ != nullptr) undo_redo_->rec_cmd_end();
}

void Dw_Operation::rec_cmd_pause() {
  g_Undo_Redo_operation = this;
  if (undo_redo_ != nullptr) undo_redo_->rec_cmd_pause();
}

void Dw_Operation::rec_cmd_continue() {
  g_Undo_Redo_operation = this;
  if (undo_redo_ != nullptr) undo_redo_->rec_cmd_continue();
}

void Dw_Operation::rec_cmd_delete() {
  g_Undo_Redo_operation = this;
  if (undo_redo_ != nullptr) undo_redo_->rec_cmd_delete();
}

bool Dw_Operation::rec_cmd_join() {
  g_Undo_Redo_operation = this;
  return undo_redo_ != nullptr && undo_redo_->rec_cmd_join();
}

bool Dw_Operation::undo(Gk_Void_List& changed) {
  g_Undo_Redo_operation = this;
  return undo_redo_ != nullptr && undo_redo_->undo(changed);
}

bool Dw_Operation::redo(Gk_Void_List& changed) {
  g_Undo_Redo_operation = this;
  return undo_redo_ != nullptr && undo_redo_->redo(changed);
}

bool Dw_Operation::is_can_undo() {
  g_Undo_Redo_operation = this;
  return undo_redo_ != nullptr && undo_redo_->is_can_undo();
}

bool Dw_Operation::is_can_redo() {
  g_Undo_Redo_operation = this;
  return undo_redo_ != nullptr && undo_redo_->is_can_redo();
}

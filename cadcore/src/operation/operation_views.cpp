// The view members: each acts on the current renderer.
#include "cadcore/display/view_undo_redo.h"
#include "cadcore/operation/operation.h"

// Like every member here, this does nothing when there is no current renderer.
void Dw_Operation::draw(HDC dc) {
  if (Dw_Draw_Render* r = cur_draw_render()) r->draw(dc);
}

void Dw_Operation::compute_transf() {
  if (Dw_Draw_Render* r = cur_draw_render()) r->compute_transf();
}

void Dw_Operation::redraw_all() {
  if (Dw_Draw_Render* r = cur_draw_render()) r->redraw_all();
}

void Dw_Operation::redraw_object(Dw_Drawable* e) {
  if (Dw_Draw_Render* r = cur_draw_render()) r->redraw_object(e);
}

void Dw_Operation::redraw_list(Gk_Void_List& l) {
  if (Dw_Draw_Render* r = cur_draw_render()) r->redraw_list(l);
}

void Dw_Operation::draw_object(Dw_Drawable* e) {
  if (Dw_Draw_Render* r = cur_draw_render()) r->draw_object(e);
}

void Dw_Operation::pan_view(Gk_Pt const& from, Gk_Pt const& to) {
  if (Dw_Draw_Render* r = cur_draw_render()) r->pan_view(from, to);
}

// changed_ is set before the renderer check, so scaling marks the context changed even without a
// renderer; panning and the redraws leave it alone.
void Dw_Operation::scale_view(double f) {
  changed_ = 1;
  if (Dw_Draw_Render* r = cur_draw_render()) r->scale_view(f);
}

void Dw_Operation::scale_view(double f, int x, int y) {
  changed_ = 1;
  if (Dw_Draw_Render* r = cur_draw_render()) r->scale_view(f, x, y);
}

void Dw_Operation::zoom_window(Gk_Pt const& a, Gk_Pt const& b, bool keep) {
  changed_ = 1;
  if (Dw_Draw_Render* r = cur_draw_render()) r->zoom_window(a, b, keep);
}

void Dw_Operation::zoom_all() {
  changed_ = 1;
  if (Dw_Draw_Render* r = cur_draw_render()) r->zoom_all();
}

// Pushes the renderer's current transform onto its view history, which display_previous_view and
// display_next_view step through.
void Dw_Operation::record_trans() {
  changed_ = 1;
  if (Dw_Draw_Render* r = cur_draw_render()) r->view_undo_redo()->add_trans();
}

// Steps the renderer's view history back and then invalidates the window so it repaints with the
// restored view.
void Dw_Operation::display_previous_view() {
  changed_ = 1;
  Dw_Draw_Render* r = cur_draw_render();
  if (r == nullptr) return;
  r->view_undo_redo()->previous_view();
  invalidate();
}

void Dw_Operation::display_next_view() {
  changed_ = 1;
  Dw_Draw_Render* r = cur_draw_render();
  if (r == nullptr) return;
  r->view_undo_redo()->next_view();
  invalidate();
}

// False both when there is no renderer and when the renderer has no view history.
bool Dw_Operation::is_can_previous_view() const {
  Dw_Draw_Render* r = cur_draw_render();
  return r != nullptr && r->view_undo_redo() != nullptr && r->view_undo_redo()->is_can_previous();
}

bool Dw_Operation::is_can_next_view() const {
  Dw_Draw_Render* r = cur_draw_render();
  return r != nullptr && r->view_undo_redo() != nullptr && r->view_undo_redo()->is_can_next();
}

// With no renderer a default-constructed Gk_Tran is returned.
Gk_Tran Dw_Operation::screen_to_drawing() const {
  Dw_Draw_Render* r = cur_draw_render();
  return r != nullptr ? r->screen_to_drawing() : Gk_Tran();
}

Gk_Tran Dw_Operation::drawing_to_screen() const {
  Dw_Draw_Render* r = cur_draw_render();
  return r != nullptr ? r->drawing_to_screen() : Gk_Tran();
}

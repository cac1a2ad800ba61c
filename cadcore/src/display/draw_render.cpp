// Renderer binding, the view transforms and the renderer list.
#include "cadcore/display/draw_render.h"

#include <cmath>
#include <numbers>

#include "cadcore/display/view_undo_redo.h"
#include "cadcore/operation/operation.h"
#include "geomkit/library/library_globals.h"
#include "platform/window/window.h"

// The view history is created here and handed this renderer, so its add_trans and show read and
// write this object's zoom transform.
Dw_Draw_Render::Dw_Draw_Render() : view_undo_redo_(std::make_unique<Dw_View_Undo_Redo>()) {
  view_undo_redo_->init(this);
}

Dw_Draw_Render::~Dw_Draw_Render() = default;

// The window and drawing come from the operation. A null operation leaves both null, and then no
// surface is sized and no transform is built.
void Dw_Draw_Render::init(Dw_Operation* op, Dw_Layout* layout) {
  operation_ = op;
  quick_dc_.wnd(op != nullptr ? op->wnd() : nullptr);
  drawing_ = op != nullptr ? op->drawing() : nullptr;
  layout_ = layout;
  if (quick_dc_.wnd() == nullptr) return;
  // The surface first: the transform needs its draw rectangle.
  quick_dc_.resize();
  compute_transf();
}

void Dw_Draw_Render::redraw_all() {
  // Marking the cached surface stale makes the next draw repaint it in full instead of only
  // copying it. Invalidating the whole client area makes that paint come.
  update_ = true;
  if (HWND w = wnd()) {
    RECT client{};
    GetClientRect(w, &client);
    InvalidateRect(w, &client, TRUE);
  }
}

// drawing_to_screen_ is built in order: the zoom translation then its scale, a reflection of x
// when g_x_dir is false, a reflection of y when g_y_dir is set, a quarter turn plus a y reflection
// when g_x_y_jiaohuan is set, and last a shift by kMargin. Its inverse then rebuilds the surface's
// drawing rectangle.
void Dw_Draw_Render::compute_transf() {
  RECT const r = quick_dc_.GetDrawRect();
  long const width = r.right - r.left;
  long const height = r.bottom - r.top;
  // A surface smaller than 2 by 2 pixels keeps the previous transform untouched.
  if (width < 2 || height < 2) return;
  if (std::fabs(view_height_) < 0.001 || std::fabs(view_width_) < 0.001) return;
  // The stored view size becomes the surface size less kMargin. A stored size near zero ends the
  // method above, before this point, and the transform stays as it was.
  view_height_ = static_cast<double>(height - kMargin);
  view_width_ = static_cast<double>(width - kMargin);

  Gk_Vec const x_axis(1.0, 0.0, 0.0);
  Gk_Vec const y_axis(0.0, 1.0, 0.0);
  Gk_Tran t = translate_transf(zoom_transf_.translation()) * scale_transf(zoom_transf_.scaling());
  if (!g_x_dir) t *= reflect_transf(x_axis);
  if (g_y_dir) t *= reflect_transf(y_axis);
  if (g_x_y_jiaohuan) {
    t *= rotate_transf(std::numbers::pi / 2, Gk_Vec(0.0, 0.0, 1.0));
    t *= reflect_transf(y_axis);
  }
  t *= translate_transf(Gk_Vec(kMargin, kMargin, 0.0));
  drawing_to_screen_ = t;
  quick_dc_.rebuild_draw_rect(t.inverse());
}

// Zooms by f about window point (x, y). The drawing point under it is found before and after
// scaling, and the difference is appended as a translation so the same drawing point stays under
// (x, y). A resulting scale outside kMinScale to kMaxScale leaves the view unchanged.
void Dw_Draw_Render::scale_view(double f, int x, int y) {
  Gk_Tran const z = zoom_transf_;
  double const s = z.scaling() * f;
  if (s > kMaxScale || s < kMinScale) return;
  Gk_Pt const window_point(x, y, 0.0);
  Gk_Pt const before = window_point * screen_to_drawing();
  zoom_transf_ = z * scale_transf(f);
  compute_transf();
  Gk_Pt const after = window_point * screen_to_drawing();
  // Shift back so that `before` is under the window point again.
  zoom_transf_ = z * scale_transf(f) * translate_transf(after - before);
  compute_transf();
}

// Zooms about the centre of the drawing rectangle. For example, left 0 and right 801 give x = 400
// by integer division.
void Dw_Draw_Render::scale_view(double f) {
  RECT const r = quick_dc_.GetDrawRect();
  scale_view(f, r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2);
}

void Dw_Draw_Render::pan_view(Gk_Pt const& from, Gk_Pt const& to) {
  pan_view(to - from);
}

void Dw_Draw_Render::pan_view(Gk_Vec v) {
  zoom_transf_ = zoom_transf_ * translate_transf(v);
  compute_transf();
}

// Appends the shift and then scale f to the zoom. The combined scale must stay between 1e-8 and
// 1e9, bounds separate from kMinScale and kMaxScale.
void Dw_Draw_Render::set_zoom_transf(Gk_Vec const& shift, double f) {
  double const s = zoom_transf_.scaling() * f;
  if (s > 1e9 || s < 1e-8) return;
  zoom_transf_ = zoom_transf_ * translate_transf(shift) * scale_transf(f);
  compute_transf();
}

// Appends at the tail and makes the new renderer current. kill_all later deletes every renderer
// added here.
void Dw_Draw_Render_List::add(Dw_Draw_Render* r) {
  if (r == nullptr) return;
  r->prev(tail_);
  r->next(nullptr);
  if (tail_ != nullptr)
    tail_->next(r);
  else
    head_ = r;
  tail_ = r;
  cur_ = r;
}

void Dw_Draw_Render_List::kill_all() {
  Dw_Draw_Render* r = head_;
  // The list is emptied before the deletes, so head_, tail_ and cur_ never point at a freed
  // renderer. Each next is read before its node is deleted.
  head_ = tail_ = cur_ = nullptr;
  while (r != nullptr) {
    Dw_Draw_Render* following = r->next();
    delete r;
    r = following;
  }
}

// Makes the first renderer showing layout current. If none does, cur_ keeps its old value.
void Dw_Draw_Render_List::set_cur(Dw_Layout* layout) {
  for (Dw_Draw_Render* r = head_; r != nullptr; r = r->next()) {
    if (r->layout() == layout) {
      cur_ = r;
      return;
    }
  }
}

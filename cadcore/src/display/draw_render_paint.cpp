// Painting the view, fitting rectangles into it and repainting entities.
#include <algorithm>
#include <cmath>

#include "cadcore/draw_render.h"
#include "cadcore/drawable.h"
#include "cadcore/drawing.h"
#include "cadcore/operation.h"
#include "geomkit/library_globals.h"
#include "kernel/active_settings.h"
#include "platform/gdi.h"
#include "platform/scoped_gdi.h"
#include "platform/window.h"

namespace {

constexpr COLORREF kLockedColour = 0xAAAA55;

// Bounds-inclusive overlap of an entity's extents with the visible rectangle.
bool overlaps(Gk_Rect const& e, Gk_Rect const& view) {
  double const e_left = std::min(e.lt().x(), e.rb().x());
  double const e_right = std::max(e.lt().x(), e.rb().x());
  double const v_left = std::min(view.lt().x(), view.rb().x());
  double const v_right = std::max(view.lt().x(), view.rb().x());
  if (e_right < v_left || v_right < e_left) return false;
  double e_top = e.lt().y();
  double e_bottom = e.rb().y();
  double v_top = view.lt().y();
  double v_bottom = view.rb().y();
  if (!g_y_dir) {
    if (e_top < e_bottom) std::swap(e_top, e_bottom);
    if (v_top < v_bottom) std::swap(v_top, v_bottom);
  }
  return e_bottom <= v_top && e_top >= v_bottom;
}

Dw_Drawable* as_drawable(Dw_Object* o) {
  return o != nullptr && o->is_drawable() ? static_cast<Dw_Drawable*>(o) : nullptr;
}

}  // namespace

Dw_System_Setting const& Dw_Draw_Render::settings() const {
  return operation_ != nullptr ? operation_->system_setting() : active_settings();
}

Dw_Object_List* Dw_Draw_Render::entity_source() const {
  return drawing_ != nullptr ? &drawing_->get_active_object_list() : nullptr;
}

void Dw_Draw_Render::draw(HDC dc) {
  if (!update_) {
    quick_dc_.bitblt(dc);
    return;
  }
  coor_lines_.delet_mouse_res();
  display_list_.clear();
  HDC const mem = quick_dc_.GetDC();
  RECT const area = quick_dc_.GetDrawRect();
  auto const background =
      static_cast<COLORREF>(settings().get_long_val(Dw_System_Setting::kBackgroundColour));
  quick_dc_.black_color(static_cast<long>(background));
  quick_dc_.SetColor(background, false);
  quick_dc_.FillRect(&area);
  coor_lines_.draw(mem, drawing_to_screen_, *this);
  quick_dc_.rebuild_draw_rect(screen_to_drawing());
  draw_entities(drawing_to_screen_);
  draw_select_list(drawing_to_screen_, quick_dc_);
  coor_lines_.draw_rule(mem, drawing_to_screen_, *this);
  quick_dc_.bitblt(dc);
}

void Dw_Draw_Render::draw_entities(Gk_Tran const& t) {
  Dw_Object_List* source = entity_source();
  if (source == nullptr) return;
  Gk_Tran shown = t;
  for (Dw_Object* o = source->get_head(); o != nullptr; o = o->next()) {
    Dw_Drawable* e = as_drawable(o);
    if (e == nullptr || e->flag() != Dw_Drawable::kShown || e->is_selected()) continue;
    if (!overlaps(e->all_rect(), drw_rect())) continue;
    if (e->general().lock())
      quick_dc_.SetColor(kLockedColour, false);
    else if (e->object_id() != Dw_Object::kGroup)
      quick_dc_.SetColor(static_cast<COLORREF>(e->general().display_color()), true);
    if (e->object_id() == Dw_Object::kGroup && e->GetColor() < 0) continue;
    e->draw(nullptr, quick_dc_, shown);
    display_list_.add(e);
  }
}

void Dw_Draw_Render::draw_select_list(Gk_Tran& t, Gk_Qdc& qdc) {
  if (operation_ == nullptr || operation_->selection().is_empty()) return;
  auto const colour =
      static_cast<COLORREF>(settings().get_long_val(Dw_System_Setting::kSelectedColour));
  HDC const mem = qdc.GetDC();
  qdc.SetLineStyleDashed(1);
  platform::ScopedPen pen(mem, PS_SOLID, 1, colour);
  qdc.SetColor(colour, true);
  for (Gk_Void_Node* n = operation_->selection().head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (!overlaps(e->all_rect(), qdc.draw_rect())) continue;
    e->draw(nullptr, qdc, t);
    if (e->show_key_points() != 0) e->draw_key_point(mem, qdc, t);
    display_list_.add(e);
  }
  qdc.SetLineStyleDashed(0);
}

void Dw_Draw_Render::zoom_window(Gk_Pt const& a, Gk_Pt const& b, bool keep) {
  double const s = drawing_to_screen_.scaling();
  double const dx = std::fabs(a.x() - b.x()) * s;
  double const dy = std::fabs(a.y() - b.y()) * s;
  if (dx == 0.0 || dy == 0.0) return;
  RECT const r = quick_dc_.GetDrawRect();
  double const w = static_cast<double>(r.right - r.left - 2 * kMargin);
  double const h = static_cast<double>(r.bottom - r.top - 2 * kMargin);
  // A surface no wider or higher than the margins has no room to fit into.
  if (w <= 0.0 || h <= 0.0) return;
  double const f = std::min(w / dx, h / dy);
  Gk_Pt const a_before = a * drawing_to_screen_;
  set_zoom_transf(Gk_Vec(0.0, 0.0, 0.0), f);

  Gk_Tran const back = screen_to_drawing();
  Gk_Vec screen_shift(0.0, 0.0, 0.0);
  if (keep) {
    Gk_Pt const origin = Gk_Pt() * drawing_to_screen_;
    screen_shift = a_before - origin;
  } else {
    Gk_Pt const q(a.x(), std::min(a.y(), b.y()), a.z());
    Gk_Pt const q_screen = q * drawing_to_screen_;
    double const hs = std::fabs((a * drawing_to_screen_).y() - (b * drawing_to_screen_).y());
    double const ox = origin_pt_.x;
    double const oy = origin_pt_.y;
    Gk_Pt const target =
        g_y_dir ? Gk_Pt(ox, oy - (oy - hs) * 0.5, 0.0) : Gk_Pt(ox, (h - hs) * 0.5 + oy, 0.0);
    screen_shift = target - q_screen;
  }
  set_zoom_transf(screen_shift * back, 1.0);
  compute_transf();
}

void Dw_Draw_Render::zoom_all() {
  Dw_Object_List* source = entity_source();
  if (source == nullptr) return;
  bool found = false;
  Gk_Rect all;
  for (Dw_Object* o = source->get_head(); o != nullptr; o = o->next()) {
    Dw_Drawable* e = as_drawable(o);
    if (e == nullptr || e->flag() == Dw_Drawable::kHidden) continue;
    Gk_Rect const& r = e->all_rect();
    if (e->object_id() == Dw_Object::kInsert && r.is_pt()) continue;
    if (!found)
      all.set_two_points(r.lt(), r.rb());
    else
      all.union_rect(r);
    found = true;
  }
  if (!found) return;
  coor_lines_.delet_mouse_res();
  zoom_window(all.lt(), all.rb(), false);
  redraw_all();
}

void Dw_Draw_Render::redraw_object(Dw_Drawable* e) {
  if (e == nullptr) return;
  display_list_.addIfAbsent(e);
  Gk_Void_List one;
  one.add(e);
  redraw_list(one);
}

void Dw_Draw_Render::redraw_list(Gk_Void_List& entities) {
  Gk_Rect all;
  bool found = false;
  for (Gk_Void_Node* n = entities.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr) continue;
    if (!found)
      all.set_two_points(e->rect().lt(), e->rect().rb());
    else
      all.union_rect(e->rect());
    found = true;
  }
  if (!found) return;
  Gk_Pt const a = all.lt() * drawing_to_screen_;
  Gk_Pt const b = all.rb() * drawing_to_screen_;
  auto const ax = static_cast<LONG>(a.x());
  auto const ay = static_cast<LONG>(a.y());
  auto const bx = static_cast<LONG>(b.x());
  auto const by = static_cast<LONG>(b.y());
  RECT area{std::min(ax, bx) - 4, std::min(ay, by) - 4, std::max(ax, bx) + 4, std::max(ay, by) + 4};
  // The next paint rebuilds the surface; only this area reaches the window.
  update_ = true;
  if (HWND w = wnd()) InvalidateRect(w, &area, TRUE);
}

void Dw_Draw_Render::draw_object(Dw_Drawable* e) {
  if (e == nullptr) return;
  HWND const w = wnd();
  HDC const dc = GetDC(w);
  {
    platform::ScopedPen pen(dc, PS_SOLID, 0, static_cast<COLORREF>(e->general().display_color()));
    e->draw(dc, quick_dc_, drawing_to_screen_);
    display_list_.addIfAbsent(e);
  }
  ReleaseDC(w, dc);
}

// Fitting rectangles into the view and repainting parts of it.
#include <algorithm>
#include <cmath>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/kernel/system_setting.h"
#include "display/device_point.h"
#include "display/render_rules.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/window/window.h"

using display_detail::as_drawable;
using display_detail::is_visible;
using display_detail::overlaps;

// Fits the box from a to b into the surface less a margin on every side. The factor is the smaller
// of room over box size in pixels: a 100 by 50 box into 600 by 400 room gives min(6, 8) = 6. A
// second shift follows the scaling. With keep, it is a's screen point before the zoom minus the
// origin's screen point after it. Otherwise it moves the box's lower-y corner to a target built
// from origin_pt_ and the box's screen height, chosen by g_y_dir.
void Dw_Draw_Render::zoom_window(Gk_Pt const& a, Gk_Pt const& b, bool keep) {
  double const s = drawing_to_screen_.scaling();
  double const dx = std::fabs(a.x() - b.x()) * s;
  double const dy = std::fabs(a.y() - b.y()) * s;
  // A box of zero width or height has nothing to fit, and the view stays as it is.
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
  // The screen-space shift is taken into drawing space through the inverse saved after scaling,
  // then applied with scale 1.
  set_zoom_transf(screen_shift * back, 1.0);
  compute_transf();
}

// Unions the boxes of all entities that are not hidden, skipping inserts whose box is a single
// point. When the array preview is active, the box shifted by every cell's offset is added, so the
// copies fit too. Gives false when nothing was found.
bool Dw_Draw_Render::shown_extents(Gk_Rect& out) {
  Dw_Object_List* source = entity_source();
  if (source == nullptr) return false;
  bool found = false;
  for (Dw_Object* o = source->get_head(); o != nullptr; o = o->next()) {
    Dw_Drawable* e = as_drawable(o);
    if (e == nullptr || e->flag() == Dw_Drawable::kHidden) continue;
    Gk_Rect const& r = e->all_rect();
    if (e->object_id() == Dw_Object::kInsert && r.is_pt()) continue;
    if (!found)
      out.set_two_points(r.lt(), r.rb());
    else
      out.union_rect(r);
    found = true;
  }
  // The copies the array preview draws are shown too.
  double column_pitch = 0.0;
  double row_pitch = 0.0;
  if (!found || !array_pitches(column_pitch, row_pitch)) return found;
  // Every copy is shifted from the entity box as it was before any copy was added, not from the
  // growing union.
  Gk_Rect const one = out;
  for (int i = 0; i < array_rows; ++i)
    for (int j = 0; j < array_cols; ++j) {
      Gk_Vec const shift = array_copy_shift(i, j, column_pitch, row_pitch);
      out.union_rect(Gk_Rect(one.lt() + shift, one.rb() + shift));
    }
  return true;
}

// The mouse marks are dropped because the whole view changes. The fit places the box by
// origin_pt_, not by keeping a.
void Dw_Draw_Render::zoom_all() {
  Gk_Rect all;
  if (!shown_extents(all)) return;
  coor_lines_.delet_mouse_res();
  zoom_window(all.lt(), all.rb(), false);
  redraw_all();
}

// The entity is listed once, and then only its box is repainted.
void Dw_Draw_Render::redraw_object(Dw_Drawable* e) {
  if (e == nullptr) return;
  display_list_.addIfAbsent(e);
  Gk_Void_List one;
  one.add(e);
  redraw_list(one);
}

// The corners of the extents are mapped to device points and padded 4 pixels each way. For
// example, (100, 40) and (60, 80) give left 56, top 36, right 104, bottom 84.
void Dw_Draw_Render::redraw_list(Gk_Void_List& entities) {
  Gk_Rect extents;
  Gk_Rect all;
  if (!api_dw_get_entity_list_rect(entities, extents, all)) return;
  POINT const a = display_detail::device_point(extents.lt(), drawing_to_screen_);
  POINT const b = display_detail::device_point(extents.rb(), drawing_to_screen_);
  RECT area{std::min(a.x, b.x) - 4, std::min(a.y, b.y) - 4, std::max(a.x, b.x) + 4,
            std::max(a.y, b.y) + 4};
  redraw_rect(area);
}

// Repaints only r, on a separate surface of the window's size: background, coordinate lines,
// visible entities meeting the rectangle, then the selection. Only that rectangle is copied to the
// window. The cached surface is not used, and rulers, array copies and overlay are not drawn.
void Dw_Draw_Render::redraw_rect(RECT& r) {
  HWND const w = wnd();
  if (w == nullptr) return;
  // The corners are ordered, so a rectangle given in any corner order still blits a positive width
  // and height.
  RECT const area{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                  std::max(r.top, r.bottom)};
  Gk_Qdc canvas;
  canvas.wnd(w);
  canvas.resize();
  // Without a surface DC nothing is drawn or copied.
  if (canvas.GetDC() == nullptr) return;
  // The routines of the canvas keep to the repainted rectangle.
  canvas.SetDrawRect(area);
  auto const background =
      static_cast<COLORREF>(settings().get_long_val(Dw_System_Setting::kBackgroundColour));
  canvas.black_color(static_cast<long>(background));
  canvas.SetColor(background, false);
  RECT fill = canvas.GetDrawRect();
  canvas.FillRect(&fill);
  HDC const mem = canvas.GetDC();
  coor_lines_.draw(mem, drawing_to_screen_, *this);
  canvas.rebuild_draw_rect(screen_to_drawing());
  if (Dw_Object_List* source = entity_source()) {
    for (Dw_Object* o = source->get_head(); o != nullptr; o = o->next()) {
      Dw_Drawable* e = as_drawable(o);
      if (e == nullptr || !is_visible(*e) || !overlaps(e->all_rect(), canvas.draw_rect())) continue;
      canvas.SetColor(static_cast<COLORREF>(e->general().display_color()), true);
      e->draw(nullptr, canvas, drawing_to_screen_);
    }
  }
  // canvas is not the cached surface, so selected entities already in the drawn list are not
  // listed again.
  draw_select_list(drawing_to_screen_, canvas);
  HDC const window = GetDC(w);
  BitBlt(window, area.left, area.top, area.right - area.left, area.bottom - area.top, mem,
         area.left, area.top, SRCCOPY);
  ReleaseDC(w, window);
}

// Draws one entity straight into the window DC over what is shown, with a pen in its display
// colour. The cached surface is not used.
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

// After the resize, the drawing rectangle is rebuilt from the current inverse. The transform
// itself is not recomputed here.
void Dw_Draw_Render::resize() {
  quick_dc_.resize();
  quick_dc_.rebuild_draw_rect(screen_to_drawing());
}

// The full paint of a view into its surface.
#include <array>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/editing_context.h"
#include "cadcore/kernel/entity_extents.h"
#include "display/render_rules.h"
#include "kernel/active_context.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

using display_detail::as_drawable;
using display_detail::is_visible;
using display_detail::is_visible_or_selected;
using display_detail::overlaps;

namespace {

// Locked entities and array preview copies use this same colour value.
constexpr COLORREF kLockedColour = 0xAAAA55;
constexpr COLORREF kArrayCopyColour = 0xAAAA55;

// Puts the DC's brush back when the paint ends: filled groups leave theirs
// selected, and a brush still selected could never be deleted.
class BrushKeeper {
 public:
  explicit BrushKeeper(HDC dc) : dc_(dc), brush_(GetCurrentObject(dc, OBJ_BRUSH)) {}
  ~BrushKeeper() {
    // If no brush was reported when the paint began, there is nothing to restore.
    if (brush_ != nullptr) SelectObject(dc_, brush_);
  }
  BrushKeeper(BrushKeeper const&) = delete;
  BrushKeeper& operator=(BrushKeeper const&) = delete;

 private:
  HDC dc_;
  HGDIOBJ brush_;
};

}  // namespace

// Settings come from the operation's editing context when it has one, otherwise from the active
// settings.
Dw_System_Setting const& Dw_Draw_Render::settings() const {
  Dw_Editing_Context* context = dw_context(operation_);
  return context != nullptr ? context->system_setting() : active_settings();
}

// Entities are read from the drawing's active object list. Without a drawing there is no source,
// and the entity passes draw nothing.
Dw_Object_List* Dw_Draw_Render::entity_source() const {
  return drawing_ != nullptr ? &drawing_->get_active_object_list() : nullptr;
}

// When update_ is clear, the cached surface is only copied to dc. Otherwise the surface is rebuilt
// with each layer over the last: background, coordinate lines, unselected entities, the selection,
// array preview copies, the context overlay and the rulers. Then it is copied to dc.
void Dw_Draw_Render::draw(HDC dc) {
  if (!update_) {
    quick_dc_.bitblt(dc);
    return;
  }
  // The mouse marks are dropped and the drawn list emptied because everything is about to be
  // painted and listed anew.
  coor_lines_.delet_mouse_res();
  display_list_.clear();
  HDC const mem = quick_dc_.GetDC();
  // Declared before any group fill, so its destructor runs after all of them.
  BrushKeeper brush(mem);
  RECT const area = quick_dc_.GetDrawRect();
  auto const background =
      static_cast<COLORREF>(settings().get_long_val(Dw_System_Setting::kBackgroundColour));
  quick_dc_.black_color(static_cast<long>(background));
  quick_dc_.SetColor(background, false);
  quick_dc_.FillRect(&area);
  coor_lines_.draw(mem, drawing_to_screen_, *this);
  // The visible rectangle is rebuilt from the current inverse before the entity pass culls against
  // it.
  quick_dc_.rebuild_draw_rect(screen_to_drawing());
  draw_entities(drawing_to_screen_);
  draw_select_list(drawing_to_screen_, quick_dc_);
  draw_array_preview();
  if (Dw_Editing_Context* context = dw_context(operation_)) context->draw_overlay(mem);
  coor_lines_.draw_rule(mem, drawing_to_screen_, *this);
  quick_dc_.bitblt(dc);
}

// A locked entity takes the locked colour with the flag false, and other non-groups take their
// display colour with the flag true. An unlocked group leaves the current colour as it is.
void Dw_Draw_Render::set_entity_colour(Dw_Drawable& e, Gk_Qdc& qdc) const {
  if (e.general().lock())
    qdc.SetColor(kLockedColour, false);
  else if (e.object_id() != Dw_Object::kGroup)
    qdc.SetColor(static_cast<COLORREF>(e.general().display_color()), true);
}

// Non-group entities are drawn and listed at once. Groups are sorted by colour index into buckets
// and filled after the loop, bucket by bucket in index order, so every group fill lies over the
// other entities.
void Dw_Draw_Render::draw_entities(Gk_Tran& t) {
  Dw_Object_List* source = entity_source();
  if (source == nullptr) return;
  // One path per colour index: the groups of one layer fill as one area.
  std::array<Gk_Void_List, kColorTableSize> buckets;
  for (Dw_Object* o = source->get_head(); o != nullptr; o = o->next()) {
    Dw_Drawable* e = as_drawable(o);
    if (e == nullptr || !is_visible(*e) || !overlaps(e->all_rect(), drw_rect())) continue;
    if (e->is_selected()) continue;  // the selection pass draws it
    set_entity_colour(*e, quick_dc_);
    if (e->object_id() != Dw_Object::kGroup) {
      e->draw(nullptr, quick_dc_, t);
      display_list_.add(e);
      continue;
    }
    int const index = e->GetColor();
    // A negative colour index drops the group from this paint. An index at or past kColorTableSize
    // gets a path of its own below.
    if (index < 0) continue;
    if (index < kColorTableSize) {
      buckets[static_cast<size_t>(index)].add(e);
    } else {
      // No bucket for it: a path of its own.
      Gk_Void_List alone;
      alone.add(e);
      fill_groups(alone, t);
    }
  }
  for (Gk_Void_List& bucket : buckets)
    if (!bucket.is_empty()) fill_groups(bucket, t);
}

// Each group's draw between BeginPath and EndPath adds to one path. StrokeAndFillPath then
// outlines it with the current pen and fills it with whatever brush the groups left selected.
void Dw_Draw_Render::fill_groups(Gk_Void_List& groups, Gk_Tran& t) {
  HDC const mem = quick_dc_.GetDC();
  HGDIOBJ const before = GetCurrentObject(mem, OBJ_BRUSH);
  BeginPath(mem);
  for (Gk_Void_Node* n = groups.head(); n != nullptr; n = n->next()) {
    auto* g = static_cast<Dw_Drawable*>(n->entity());
    g->draw(nullptr, quick_dc_, t);
    display_list_.add(g);
  }
  EndPath(mem);
  StrokeAndFillPath(mem);
  // The groups keep and delete the brushes they made.
  if (before != nullptr) SelectObject(mem, before);
}

void Dw_Draw_Render::draw_select_list(Gk_Tran& t, Gk_Qdc& qdc) {
  // A full paint starts from an empty drawn list; a partial one must not
  // list the selection twice.
  select_pass(t, qdc, &qdc != &quick_dc_);
}

// Draws each selected entity that meets qdc's rectangle in the selected colour, dashed, with key
// points where show_key_points is non-zero. With once set, an entity already in the drawn list is
// not added again.
void Dw_Draw_Render::select_pass(Gk_Tran& t, Gk_Qdc& qdc, bool once) {
  Dw_Editing_Context* context = dw_context(operation_);
  if (context == nullptr || context->selection().is_empty()) return;
  auto const colour =
      static_cast<COLORREF>(settings().get_long_val(Dw_System_Setting::kSelectedColour));
  HDC const mem = qdc.GetDC();
  // Dashing is switched on here and off again only after the pen scope below has ended.
  qdc.SetLineStyleDashed(1);
  {
    platform::ScopedPen pen(mem, PS_SOLID, 1, colour);
    qdc.SetColor(colour, true);
    for (Gk_Void_Node* n = context->selection().head(); n != nullptr; n = n->next()) {
      auto* e = static_cast<Dw_Drawable*>(n->entity());
      if (e == nullptr || !overlaps(e->all_rect(), qdc.draw_rect())) continue;
      e->draw(nullptr, qdc, t);
      if (e->show_key_points() != 0) e->draw_key_point(mem, qdc, t);
      if (once)
        display_list_.addIfAbsent(e);
      else
        display_list_.add(e);
    }
  }
  qdc.SetLineStyleDashed(0);
}

// A pitch is the width of all entity extents (x distance) or their height (lt.y minus rb.y) plus
// the gap. For example, x from 0 to 50 with a gap of 10 gives a column pitch of 60. A grid of one
// cell, or with fewer than one row or column, has no copies and gives false.
bool Dw_Draw_Render::array_pitches(double& column_pitch, double& row_pitch) {
  if (array_cols < 1 || array_rows < 1 || (array_cols == 1 && array_rows == 1)) return false;
  Dw_Object_List* source = entity_source();
  Gk_Rect extents;
  Gk_Rect all;
  if (source == nullptr || !api_dw_get_entity_list_rect(*source, extents, all)) return false;
  column_pitch = (all.rb().x() - all.lt().x()) + array_col_gap;
  row_pitch = (all.lt().y() - all.rb().y()) + array_row_gap;
  return true;
}

// Odd rows shift across by array_row_shift and odd columns down by array_col_shift. Modes 0 and 2
// negate x, modes 0 and 1 negate y, and the global axis flags flip again. For example, row 1,
// column 2, pitches 60 and 40, row shift 5, column shift 0, mode 3 give across 5 + 120 = 125 and
// down 40.
Gk_Vec Dw_Draw_Render::array_copy_shift(int row, int column, double column_pitch,
                                        double row_pitch) const {
  double const a = row % 2 == 1 ? array_row_shift : 0.0;
  double const b = column % 2 == 1 ? array_col_shift : 0.0;
  double const across = a + column * column_pitch;
  double const down = row * row_pitch + b;
  double x = (array_mode == 0 || array_mode == 2) ? -across : across;
  double y = (array_mode == 0 || array_mode == 1) ? -down : down;
  if (!g_x_dir) x = -x;
  if (g_y_dir) y = -y;
  return Gk_Vec(x, y, 0.0);
}

// Every visible or selected entity is drawn again for each grid cell except (0, 0), which is the
// entity itself. Each copy is shifted in drawing space before the screen transform applies.
void Dw_Draw_Render::draw_array_preview() {
  double column_pitch = 0.0;
  double row_pitch = 0.0;
  if (!array_pitches(column_pitch, row_pitch)) return;
  for (Dw_Object* o = entity_source()->get_head(); o != nullptr; o = o->next()) {
    Dw_Drawable* e = as_drawable(o);
    if (e == nullptr || !is_visible_or_selected(*e)) continue;
    set_entity_colour(*e, quick_dc_);
    quick_dc_.SetColor(kArrayCopyColour, false);
    for (int i = 0; i < array_rows; ++i) {
      for (int j = 0; j < array_cols; ++j) {
        if (i == 0 && j == 0) continue;
        Gk_Tran copy =
            translate_transf(array_copy_shift(i, j, column_pitch, row_pitch)) * drawing_to_screen_;
        e->draw(nullptr, quick_dc_, copy);
      }
    }
  }
}

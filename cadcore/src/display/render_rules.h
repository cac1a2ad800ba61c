#pragma once
// Rules the renderer's passes share: which entities show and which lie in
// the visible drawing rectangle.
#include <algorithm>

#include "cadcore/kernel/drawable.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/lists/rect.h"

namespace display_detail {

// Shown: a layer that is neither frozen nor hidden, or without a layer the
// display flag 1.
inline bool is_visible(Dw_Drawable& e) {
  return e.flag() == Dw_Drawable::kShown;
}

// Shown or selected.
inline bool is_visible_or_selected(Dw_Drawable& e) {
  return e.flag() != Dw_Drawable::kHidden;
}

// Bounds-inclusive overlap of an entity's box with the visible rectangle;
// with y growing downwards each rectangle's y values are ordered first.
inline bool overlaps(Gk_Rect const& e, Gk_Rect const& view) {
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

inline Dw_Drawable* as_drawable(Dw_Object* o) {
  return o != nullptr && o->is_drawable() ? static_cast<Dw_Drawable*>(o) : nullptr;
}

}  // namespace display_detail

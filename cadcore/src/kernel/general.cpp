/*
 * Holds the drawing attributes of a drawable. New ones take colour, display width, line scale,
 * width and thickness from the active settings, plus the current layer of the active operation.
 * copy_to writes them all onto another drawable.
 */
#include "cadcore/kernel/general.h"

#include "cadcore/kernel/drawable.h"
#include "kernel/active_settings.h"

Dw_General::Dw_General() {
  Dw_System_Setting const& s = active_settings();
  color_ = s.get_long_val(Dw_System_Setting::kEntityColour);
  display_width_ = s.get_long_val(Dw_System_Setting::kEntityDisplayWidth);
  line_scale_ = s.get_real_val(Dw_System_Setting::kEntityLineScale);
  width_ = s.get_real_val(Dw_System_Setting::kEntityWidth);
  thickness_ = s.get_real_val(Dw_System_Setting::kEntityThickness);
  // With no active operation, the layer is null.
  layer_ = g_active_operation != nullptr ? g_active_operation->current_layer() : nullptr;
}

bool Dw_General::copy_to(Dw_Object*& target) {
  // A null or non-drawable target gets nothing and returns false.
  if (target == nullptr || !target->is_drawable()) return false;
  Dw_General& g = static_cast<Dw_Drawable*>(target)->general();
  g.color_ = color_;
  g.line_scale_ = line_scale_;
  g.width_ = width_;
  g.thickness_ = thickness_;
  g.layer_ = layer_;
  g.line_type_ = line_type_;
  g.display_width_ = display_width_;
  return true;
}

/*
 * Builds a dimension style from the active system settings and formats measured values with the
 * style's capped decimal count. The constructor reads three colours, then kIntCount integers and
 * kRealCount reals from consecutive setting slots, and sets the text height from those reals.
 * Dw_Arrow::draw records its arguments and draws a filled triangle.
 */
#include "cadcore/annotation/dim_style.h"

#include <algorithm>

#include "cadcore/kernel/system_setting.h"
#include "geomkit/surface/draw_helpers.h"
#include "kernel/active_context.h"
#include "kernel/c_numbers.h"

// Global arrow whose stored type, direction and sizes are overwritten by each draw call.
Dw_Arrow g_dim_arrow;

namespace {

// Where the settings keep the style's values.
constexpr int kExtensionColourSetting = 11;
constexpr int kTextColourSetting = 9;
constexpr int kLineColourSetting = 8;
constexpr int kFirstIntSetting = 30;
constexpr int kFirstRealSetting = 10;

}  // namespace

Dw_Dim_Style::Dw_Dim_Style() {
  Dw_System_Setting const& s = active_settings();
  color_[kExtensionColour] = static_cast<COLORREF>(s.get_long_val(kExtensionColourSetting));
  color_[kTextColour] = static_cast<COLORREF>(s.get_long_val(kTextColourSetting));
  color_[kLineColour] = static_cast<COLORREF>(s.get_long_val(kLineColourSetting));
  for (int i = 0; i < kIntCount; ++i)
    int_val_[i] = static_cast<unsigned short>(s.get_long_val(kFirstIntSetting + i) & 0xFFFF);
  for (int i = 0; i < kRealCount; ++i) real_val_[i] = s.get_real_val(kFirstRealSetting + i);
  text_style_.load_default();
  // Must run after the reals are filled above, since it reads kTextHeight from them.
  text_style_.height(real_val_[kTextHeight]);
}

void Dw_Dim_Style::copy_to(Dw_Dim_Style& target) const {
  target.name_ = name_;
  // The text style is not part of the copy, so the target keeps its own.
  std::copy_n(color_, 3, target.color_);
  std::copy_n(int_val_, kIntCount, target.int_val_);
  std::copy_n(real_val_, kRealCount, target.real_val_);
}

int Dw_Dim_Style::decimals() const {
  // Both get_dim_dec_string and format go through this cap.
  return std::min<int>(int_val_[kDecimals], kMostDecimals);
}

std::string Dw_Dim_Style::get_dim_dec_string() const {
  // Two decimals give the printf format "%.2f".
  return "%." + std::to_string(decimals()) + "f";
}

std::string Dw_Dim_Style::format(double value) const {
  return c_fixed(value, decimals());
}

void Dw_Arrow::draw(HDC dc, Gk_Tran& t, int type, Gk_Pt& tip, Gk_Uvec& direction, double& length,
                    double& width) {
  type_ = type;
  vector_[0] = direction.x();
  vector_[1] = direction.y();
  vector_[2] = direction.z();
  length_ = length;
  width_ = width;
  Gk_Vec const along(direction.x(), direction.y(), direction.z());
  Gk_Vec across = along * Gk_Vec(0, 0, 1);
  double const l = across.len();
  // A zero-length across is left unnormalised, which collapses the triangle's base to one point.
  if (l > 0) across = across / l;
  // The base lies length along the direction from the tip. All three corners are transformed by t
  // before drawing.
  Gk_Pt const base = tip + along * length;
  api_dw_draw_triangle(dc, tip * t, (base + across * (width / 2)) * t,
                       (base - across * (width / 2)) * t, 1);
}

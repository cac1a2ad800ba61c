// The property keys of the single-line text.
#include "cadcore/annotation/text.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/text_style.h"

Gk_Pt Dw_Text::get_point(int key) {
  return key == kKeyTextPosition ? base_ : Dw_Drawable::get_point(key);
}

void Dw_Text::set_point(long key, Gk_Pt const& value) {
  if (key == kKeyTextPosition) {
    base_ = value;
  } else if (key == kKeyBoxRightBottom) {
    // The box starts from the extents when the text has none.
    if (!bound_) {
      Gk_Rect const& r = rect();
      bound_pts(Gk_Pt(r.lt().x(), r.rb().y(), 0.0), Gk_Pt(r.rb().x(), r.rb().y(), 0.0),
                Gk_Pt(r.rb().x(), r.lt().y(), 0.0), Gk_Pt(r.lt().x(), r.lt().y(), 0.0));
    }
    (*bound_)[1] = value;
  }
}

double Dw_Text::get_real(int key) {
  switch (key) {
    case kKeyTextHeight:
      return style_->height();
    case kKeyWidthFactor:
      return style_->width_scale();
    case kKeyTextAngle:
    case kKeyAngle:
      return style_->angle();
    case kKeyObliqueAngle:
      return style_->oblique_angle();
    default:
      return Dw_Drawable::get_real(key);
  }
}

void Dw_Text::set_real(long key, double value) {
  switch (key) {
    case kKeyTextHeight:
      style_->height(value);
      break;
    case kKeyWidthFactor:
      style_->width_scale(value);
      break;
    case kKeyTextAngle:
    case kKeyAngle:
      style_->angle(value);
      break;
    case kKeyObliqueAngle:
      style_->oblique_angle(value);
      break;
    default:
      Dw_Drawable::set_real(key, value);
  }
}

char const* Dw_Text::get_string(int key) {
  switch (key) {
    case kKeyText:
      return text_.c_str();
    case kKeyFontName:
      if (style_->font_lib() != nullptr) return style_->font_lib()->known_name();
      break;
    case kKeyBigFontName:
      if (style_->big_font_lib() != nullptr) return style_->big_font_lib()->known_name();
      break;
    default:
      break;
  }
  return Dw_Drawable::get_string(key);
}

void Dw_Text::set_string(long key, char const* value) {
  if (key == kKeyText)
    set_text(value);
  else if (key == kKeyFontName)
    style_->font_lib(value);
  Dw_Drawable::set_string(key, value);
}

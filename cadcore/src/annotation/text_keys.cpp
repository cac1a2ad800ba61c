// The property keys of the single-line text.
#include "annotation/style_keys.h"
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

namespace {

// The angle key is the text angle here: a single-line text has no other.
int StyleKey(long key) {
  return key == kKeyAngle ? static_cast<int>(kKeyTextAngle) : static_cast<int>(key);
}

}  // namespace

double Dw_Text::get_real(int key) {
  double value = 0.0;
  if (key == kKeyTextHeight) return style_->height();
  if (StyleReal(*style_, StyleKey(key), value)) return value;
  return Dw_Drawable::get_real(key);
}

void Dw_Text::set_real(long key, double value) {
  if (key == kKeyTextHeight)
    style_->height(value);
  else if (!SetStyleReal(*style_, StyleKey(key), value))
    Dw_Drawable::set_real(key, value);
}

char const* Dw_Text::get_string(int key) {
  if (key == kKeyText) return text_.c_str();
  char const* name = StyleFontName(style_.get(), key);
  return name != nullptr ? name : Dw_Drawable::get_string(key);
}

void Dw_Text::set_string(long key, char const* value) {
  if (key == kKeyText)
    set_text(value);
  else if (key == kKeyFontName)
    style_->font_lib(value);
  Dw_Drawable::set_string(key, value);
}

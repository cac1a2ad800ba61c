// The property keys shared by the text kinds.
#include "annotation/style_keys.h"

#include "cadcore/annotation/text.h"
#include "cadcore/kernel/property_keys.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/text_style.h"

char const* StyleFontName(Dw_Text_Style const* style, int key) {
  if (style == nullptr) return nullptr;
  Dw_Font_Library* lib = key == kKeyFontName      ? style->font_lib()
                         : key == kKeyBigFontName ? style->big_font_lib()
                                                  : nullptr;
  return lib != nullptr ? lib->known_name() : nullptr;
}

// The name is handed straight to the style's setter, and true is answered for either font key
// whatever the style makes of that name.
bool SetStyleFontName(Dw_Text_Style& style, long key, char const* name) {
  if (key == kKeyFontName)
    style.font_lib(name);
  else if (key == kKeyBigFontName)
    style.big_font_lib(name);
  else
    return false;
  return true;
}

// Text height is not among these keys; each caller handles kKeyTextHeight itself before falling
// back here.
bool StyleReal(Dw_Text_Style const& style, int key, double& value) {
  switch (key) {
    case kKeyWidthFactor:
      value = style.width_scale();
      return true;
    case kKeyObliqueAngle:
      value = style.oblique_angle();
      return true;
    case kKeyTextAngle:
      value = style.angle();
      return true;
    default:
      return false;
  }
}

bool SetStyleReal(Dw_Text_Style& style, long key, double value) {
  switch (key) {
    case kKeyWidthFactor:
      style.width_scale(value);
      return true;
    case kKeyObliqueAngle:
      style.oblique_angle(value);
      return true;
    case kKeyTextAngle:
      style.angle(value);
      return true;
    default:
      return false;
  }
}

// Height, width factor and spacing come from the referenced fields. The oblique angle is read from
// the first character's style, or is 1.0 when there are no characters.
bool CharTextKeys::real(int key, double& value) const {
  switch (key) {
    case kKeyTextHeight:
      value = height;
      return true;
    case kKeyWidthFactor:
      value = width_scale;
      return true;
    case kKeyCharSpace:
      value = space;
      return true;
    case kKeyObliqueAngle:
      value = characters.empty() ? 1.0 : characters.front()->text_style()->oblique_angle();
      return true;
    default:
      return false;
  }
}

// The method is const yet it writes, because the members are references into the owning text. The
// oblique angle has no case here, so setting it answers false and the caller falls back.
bool CharTextKeys::set_real(long key, double value) const {
  switch (key) {
    case kKeyTextHeight:
      height = value;
      return true;
    case kKeyWidthFactor:
      width_scale = value;
      return true;
    case kKeyCharSpace:
      space = value;
      return true;
    default:
      return false;
  }
}

// The text pointer stays valid only while the referenced string is unchanged. With no characters
// there is no style to ask, so the font keys answer nullptr.
char const* CharTextKeys::text(int key) const {
  if (key == kKeyText) return string.c_str();
  return StyleFontName(characters.empty() ? nullptr : characters.front()->text_style(), key);
}

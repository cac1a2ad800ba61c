// The property keys of the trace text.
#include "annotation/pattern_text.h"
#include "annotation/style_keys.h"
#include "cadcore/annotation/text.h"
#include "cadcore/annotation/trace_text.h"
#include "cadcore/entities/hatch_type.h"
#include "cadcore/text/text_style.h"

Gk_Pt Dw_Trace_Text::get_point(int key) {
  // Start and end keys answer with the path's end points when the path has any; otherwise the base
  // class answers.
  if (path_.count() > 0 && key == kKeyStart) return path_.start_pos();
  if (path_.count() > 0 && key == kKeyEnd) return path_.end_pos();
  return Dw_Drawable::get_point(key);
}

CharTextKeys Dw_Trace_Text::char_keys() {
  // The character keys work on these members through CharTextKeys; get_real, set_real and
  // get_string try them before their own keys.
  return {characters_, string_, height_, width_scale_, space_};
}

double Dw_Trace_Text::get_real(int key) {
  double value = 0.0;
  if (char_keys().real(key, value)) return value;
  switch (key) {
    case kKeyStartOffset:
      return start_offset_;
    case kKeyEndOffset:
      return end_offset_;
    case kKeyFirstParameter:
      return first_param_;
    case kKeySecondParameter:
      return second_param_;
    default:
      return Dw_Drawable::get_real(key);
  }
}

void Dw_Trace_Text::set_real(long key, double value) {
  // The backup is taken before any key is tried, so even an unknown key records one.
  bakup();
  if (char_keys().set_real(key, value)) return;
  switch (key) {
    case kKeyAngle:
      // Angle and pattern scale belong to the hatch pattern.
      htype_->angle(value);
      break;
    case kKeyObliqueAngle:
      // Changes the style that style_ points at; every trace text sharing that pointer through
      // copy_to sees the change. Nothing is rebuilt here: new offsets and parameters take effect
      // at the next build_draw.
      if (style_ != nullptr) style_->oblique_angle(value);
      break;
    case kKeyPatternScale:
      htype_->scale(value);
      break;
    case kKeyStartOffset:
      start_offset_ = value;
      break;
    case kKeyEndOffset:
      end_offset_ = value;
      break;
    case kKeyFirstParameter:
      first_param_ = value;
      break;
    case kKeySecondParameter:
      second_param_ = value;
      break;
    default:
      Dw_Drawable::set_real(key, value);
  }
}

long Dw_Trace_Text::get_int(int key) {
  switch (key) {
    case kKeyCount:
      // The number of path points.
      return path_.count();
    case kKeyAlignment:
      return static_cast<long>(alignment_);
    default:
      return Dw_Drawable::get_int(key);
  }
}

void Dw_Trace_Text::set_int(long key, long value) {
  // Only the pattern type is handled here; every other key goes to the base class.
  if (key != kKeyPatternType) {
    Dw_Drawable::set_int(key, value);  // records the entity itself
    return;
  }
  bakup();
  htype_->patterntype(static_cast<std::int32_t>(value));
}

char const* Dw_Trace_Text::get_string(int key) {
  if (key == kKeyPatternName) {
    // The name is copied into key_copy_, so the returned pointer stays valid until the next such
    // call; a null name gives an empty string.
    key_copy_ = htype_->name().ascii() != nullptr ? htype_->name().ascii() : "";
    return key_copy_.c_str();
  }
  char const* text = char_keys().text(key);
  return text != nullptr ? text : Dw_Drawable::get_string(key);
}

void Dw_Trace_Text::set_string(long key, char const* value) {
  bakup();
  // With no characters built, only the backup is taken.
  if (characters_.empty()) return;
  switch (key) {
    case kKeyText:
      str(value);
      break;
    case kKeyFontName:
    case kKeyBigFontName:
      if (style_ != nullptr) SetStyleFontName(*style_, key, value);
      break;
    case kKeyPatternText:
      set_pattern_text(*htype_, value);
      break;
    default:
      break;
  }
  // The base class sees every key afterwards, whether it was handled here or not.
  Dw_Drawable::set_string(key, value);
}

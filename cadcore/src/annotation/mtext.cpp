/*
 * A multi-line text entity. It keeps a position, an optional formatted string, and its own text
 * style and hatch type; every constructor creates the style and hatch type. build_draw parses the
 * string into runs_ and lays them out, and draw, pick and translate then work through those runs.
 * The key accessors call bakup() before a change, and for most keys they try the style first, then
 * the entity's own fields, then Dw_Drawable.
 */
#include "cadcore/annotation/mtext.h"

#include <cmath>
#include <numbers>

#include "annotation/pattern_text.h"
#include "annotation/style_keys.h"
#include "cadcore/annotation/text.h"
#include "cadcore/entities/hatch_type.h"
#include "cadcore/text/text_style.h"
#include "cadcore/undo/undo_redo.h"
#include "geomkit/library/library_globals.h"
#include "geomkit/surface/qdc.h"

Dw_Mtext::Dw_Mtext() {
  Dw_Record_Pause paused;
  style_ = std::make_unique<Dw_Text_Style>();
  htype_ = std::make_unique<Dw_Hatch_Type>();
}

// Delegating to the default constructor keeps style_ and htype_ non-null, which copy_to and draw
// rely on.
Dw_Mtext::Dw_Mtext(Gk_Pt const& position, char const* string) : Dw_Mtext() {
  position_ = position;
  contents(string);
}

Dw_Mtext::~Dw_Mtext() = default;

void Dw_Mtext::contents(char const* s) {
  // A null pointer leaves the text absent, which is not the same as empty: draw and pick then do
  // nothing and get_string(kKeyText) answers nullptr.
  if (s != nullptr)
    string_ = s;
  else
    string_.reset();
}

void Dw_Mtext::convert_mtext_string() {
  if (!string_) return;
  // The search resumes two characters on because the replacement is also two characters: "a\Pb"
  // becomes "a\r\nb".
  for (std::size_t at = string_->find("\\P"); at != std::string::npos;
       at = string_->find("\\P", at + 2))
    string_->replace(at, 2, "\r\n");
}

void Dw_Mtext::init_text_style(Dw_Text_Style* style) {
  if (style != nullptr) style->copy_to(*style_);
}

bool Dw_Mtext::init_text_style(Dw_Drawing&, char const*) {
  // The default style is loaded whatever the arguments, and the call always answers false.
  init_text_style(dw_default_text_style("txt.SHX", g_default_big_fname));
  return false;
}

double Dw_Mtext::direction_angle() const {
  double const length = direction_.len();
  if (length < resnor) return 0.0;
  // acos gives an angle in [0, π] and the clamp keeps rounding from pushing the ratio past ±1. A
  // negative y mirrors it: direction (0, -1) gives π/2, then 2π − π/2 = 3π/2.
  double const a = std::acos(std::clamp(direction_.x() / length, -1.0, 1.0));
  return direction_.y() < 0 ? 2 * std::numbers::pi - a : a;
}

bool Dw_Mtext::copy_to(Dw_Object*& target) {
  // A null target gets a new Mtext; a target of another type makes the call answer false with
  // nothing copied.
  if (target == nullptr) target = new Dw_Mtext(position_, contents());
  auto* t = dynamic_cast<Dw_Mtext*>(target);
  if (t == nullptr) return false;
  t->position_ = position_;
  t->string_ = string_;
  style_->copy_to(*t->style_);
  t->width_ = width_;
  t->base_height_ = base_height_;
  t->spacing_style_ = spacing_style_;
  t->spacing_factor_ = spacing_factor_;
  t->attach_ = attach_;
  t->draw_dir_ = draw_dir_;
  t->box_height_ = box_height_;
  t->box_width_ = box_width_;
  t->direction_ = direction_;
  t->backwards_ = backwards_;
  // runs_ and plain_ are not copied, so the target has no layout until it builds its own.
  htype_->copy_to(t->htype_.get());
  return Dw_Drawable::copy_to(target);
}

bool Dw_Mtext::pick(Gk_Pt const& cursor, Gk_Pt_List& points, double tolerance, Gk_Pt& hit,
                    int& code, int& index) {
  if (!string_) return false;
  for (auto& run : runs_)
    if (run->pick(cursor, points, tolerance, hit, code, index)) return true;
  return false;
}

void Dw_Mtext::draw(HDC dc, Gk_Qdc& qdc, Gk_Tran& t) {
  if (!string_) return;
  for (auto& run : runs_) {
    // Line-break runs hold only "\n" and have nothing to draw.
    if (run->text()[0] == '\n') continue;
    if (qdc.GetDC() != nullptr)
      qdc.SetColor(static_cast<COLORREF>(run->general().display_color()), true);
    run->draw(dc, qdc, t);
  }
  // The hatch is drawn after the text with this entity as owner, so its selection state sets the
  // pattern colour.
  htype_->draw(dc, qdc, t, this);
}

void Dw_Mtext::translate(Gk_Tran const& t, short mode) {
  position_ = position_ * t;
  // Only mode 1 also moves the laid-out runs and the box; other modes move the position alone.
  if (mode != 1) return;
  for (auto& run : runs_) run->translate(t, 1);
  rect().translate(t);
}

// ---- keys ---------------------------------------------------------------------------

Gk_Pt Dw_Mtext::get_point(int key) {
  return key == kKeyTextPosition ? position_ : Dw_Drawable::get_point(key);
}

void Dw_Mtext::set_point(long key, Gk_Pt const& value) {
  // The backup happens even for keys this setter ignores.
  bakup();
  if (key == kKeyTextPosition) position_ = value;
}

double Dw_Mtext::get_real(int key) {
  double value = 0.0;
  // Style keys answer before the entity's own fields.
  if (StyleReal(*style_, key, value)) return value;
  switch (key) {
    case kKeyAngle:
      return direction_angle();
    case kKeyBoxWidth:
      return width_;
    case kKeyTextHeight:
      return base_height_;
    case kKeyLineSpacingFactor:
      return spacing_factor_;
    default:
      return Dw_Drawable::get_real(key);
  }
}

void Dw_Mtext::set_real(long key, double value) {
  bakup();
  if (SetStyleReal(*style_, key, value)) return;
  switch (key) {
    case kKeyAngle:
      // The angle is stored only as a unit direction and read back through direction_angle:
      // setting π gives (−1, ≈0), which reads as π.
      direction_ = Gk_Vec(std::cos(value), std::sin(value), 0.0);
      break;
    case kKeyBoxWidth:
      width_ = value;
      break;
    case kKeyTextHeight:
      base_height_ = value;
      break;
    case kKeyPatternScale:
      htype_->scale(value);
      break;
    case kKeyLineSpacingFactor:
      spacing_factor_ = value;
      break;
    default:
      Dw_Drawable::set_real(key, value);
  }
}

long Dw_Mtext::get_int(int key) {
  return key == kKeyLineSpacingStyle ? spacing_style_ : Dw_Drawable::get_int(key);
}

void Dw_Mtext::set_int(long key, long value) {
  if (key != kKeyLineSpacingStyle) {
    Dw_Drawable::set_int(key, value);  // records the entity itself
    return;
  }
  bakup();
  spacing_style_ = static_cast<int>(value);
}

char const* Dw_Mtext::get_string(int key) {
  if (key == kKeyText) {
    // The pointer returned points into string_copy_ and stays valid until the next call.
    string_copy_ = string_.value_or("");
    return string_ ? string_copy_.c_str() : nullptr;
  }
  char const* name = StyleFontName(style_.get(), key);
  return name != nullptr ? name : Dw_Drawable::get_string(key);
}

void Dw_Mtext::set_string(long key, char const* value) {
  bakup();
  if (key == kKeyText)
    contents(value);
  else if (key == kKeyPatternName)
    set_pattern_name(*htype_, value);
  else if (key == kKeyPatternText)
    set_pattern_text(*htype_, value);
  else
    SetStyleFontName(*style_, key, value);
  // The base setter also sees every key, including those handled above.
  Dw_Drawable::set_string(key, value);
}

/*
 * A text style holds six reals, two longs, a name and two font libraries: a main font and a big
 * font. Setting either font goes through attach. attach looks the name up in g_system_resource,
 * loads it on a miss, and otherwise falls back to txt.shx or gbcbig.shx. Copies share the library
 * pointers rather than loading again. dw_default_text_style builds the DEFAULT_STYLE and reuses an
 * identical entry of the shared style list when one exists, which keeps g_text_style pointing into
 * that list.
 */
#include "cadcore/text/text_style.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "cadcore/text/font_library.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/undo/undo_redo.h"

// Null until dw_default_text_style first runs.
Dw_Text_Style* g_text_style = nullptr;
char g_default_fname[Dw_Text_Style::kFontNameSize] = "txt.shx";
char g_default_big_fname[Dw_Text_Style::kFontNameSize] = "gbcbig.shx";

namespace {

// The library of that name, loaded on first use; null for a name that does
// not fit the 52-byte name field or that no font folder holds.
Dw_Font_Library* find_or_load(char const* name) {
  // strlen must stay below kFontNameSize, so the longest name accepted is kFontNameSize - 1
  // characters.
  if (name == nullptr || std::strlen(name) >= Dw_Text_Style::kFontNameSize) return nullptr;
  if (Dw_Font_Library* lib = g_system_resource.get_fontlib(name)) return lib;
  return g_system_resource.load_font(name);
}

}  // namespace

Dw_Text_Style::Dw_Text_Style() : name_("*no name") {
  font_lib("txt.shx");
  big_font_lib("gbcbig.shx");
}

Dw_Text_Style::Dw_Text_Style(char const* name, char const* font, char const* big_font,
                             double height, double width_scale, double oblique_angle, double angle,
                             long, long, double row_dist, double column_dist)
    : name_(name), reals_{height, width_scale, angle, oblique_angle, row_dist, column_dist} {
  font_lib(font);
  big_font_lib(big_font);
}

// The base is default-constructed; only the fields that copy_to handles come from other.
Dw_Text_Style::Dw_Text_Style(Dw_Text_Style const& other) : Dw_Attribute() {
  *this = other;
}

Dw_Text_Style& Dw_Text_Style::operator=(Dw_Text_Style const& other) {
  if (this != &other) other.copy_to(*this);
  return *this;
}

void Dw_Text_Style::copy_to(Dw_Text_Style& other) const {
  std::copy(std::begin(reals_), std::end(reals_), other.reals_);
  std::copy(std::begin(longs_), std::end(longs_), other.longs_);
  // Both styles then point at the same libraries, and neither owns them.
  other.font_lib_ = font_lib_;
  other.big_font_lib_ = big_font_lib_;
  other.name_ = name_;
}

void Dw_Text_Style::load_default() {
  name_ = "*default";
  font_lib("txt.shx");
  big_font_lib("gbcbig.shx");
  // Following the reals_ layout, the default has height 10, width scale 1, both angles 0 and both
  // distances 1.
  reals_[0] = 10.0;
  reals_[1] = 1.0;
  reals_[2] = 0.0;
  reals_[3] = 0.0;
  reals_[4] = 1.0;
  reals_[5] = 1.0;
  longs_[0] = 0;
  longs_[1] = 0;
}

Dw_Font_Library* Dw_Text_Style::attach(char const* name, char const* fallback) const {
  if (Dw_Font_Library* lib = find_or_load(name)) return lib;
  // Null only when neither name fits the length limit and is found or can be loaded.
  return find_or_load(fallback);
}

void Dw_Text_Style::font_lib(char const* name) {
  // A null name keeps the current library. A name that fails to load falls back to txt.shx, and
  // the result is null if that also fails.
  if (name != nullptr) font_lib_ = attach(name, "txt.shx");
}

void Dw_Text_Style::big_font_lib(char const* name) {
  if (name != nullptr) big_font_lib_ = attach(name, "gbcbig.shx");
}

namespace {

bool same_style(Dw_Text_Style& a, Dw_Text_Style& b) {
  // Fonts compare by library pointer, not by name, so equal names held by different library
  // objects do not match.
  return std::equal(a.reals(), a.reals() + 6, b.reals()) &&
         std::equal(a.longs(), a.longs() + 2, b.longs()) && a.font_lib() == b.font_lib() &&
         a.big_font_lib() == b.big_font_lib() && a.name() == b.name();
}

}  // namespace

Dw_Text_Style* dw_default_text_style(char const* font, char const* big_font) {
  Dw_Record_Pause paused;
  // The candidate has height 8, width scale 1, both angles 0 and both distances 1. Its constructor
  // already loads or finds both fonts.
  auto fresh = std::make_unique<Dw_Text_Style>("DEFAULT_STYLE", font, big_font, 8.0, 1.0, 0.0, 0.0,
                                               0, 0, 1.0, 1.0);
  Dw_Object_List& styles = g_system_resource.text_style_list();
  for (Dw_Object* o = styles.get_head(); o != nullptr; o = o->next()) {
    auto* style = static_cast<Dw_Text_Style*>(o);
    // On a match the unique_ptr deletes the candidate, and the existing entry becomes the default.
    if (same_style(*style, *fresh)) return g_text_style = style;
  }
  // The list takes ownership of the candidate, which release then gives up.
  styles.add_tail(fresh.get());
  return g_text_style = fresh.release();
}

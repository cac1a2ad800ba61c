#pragma once
// Text style: fonts, height, width factor, slant, rotation, spacing and flags
// shared by the texts that use it.
#include "cadcore/kernel/dw_string.h"
#include "cadcore/kernel/object.h"

class Dw_Font_Library;

class Dw_Text_Style : public Dw_Attribute {
 public:
  static constexpr int kFontNameSize = 52;

  Dw_Text_Style();
  // The two longs are not stored (style flags and alignment start at 0).
  Dw_Text_Style(char const* name, char const* font, char const* big_font, double height,
                double width_scale, double oblique_angle, double angle, long, long, double row_dist,
                double column_dist);
  Dw_Text_Style(Dw_Text_Style const& other);
  Dw_Text_Style& operator=(Dw_Text_Style const& other);
  ~Dw_Text_Style() override = default;

  Dw_ID object_id() const override { return kTextStyle; }

  // Copies the style's values into another style; the object clone of the
  // base stays reachable beside it.
  using Dw_Attribute::copy_to;
  void copy_to(Dw_Text_Style& other) const;
  void load_default();

  // Attaches the library of that name (loaded on first use), falling back to
  // the default font; a null name changes nothing.
  void font_lib(char const* name);
  void big_font_lib(char const* name);
  void font_lib(Dw_Font_Library* lib) { font_lib_ = lib; }
  void big_font_lib(Dw_Font_Library* lib) { big_font_lib_ = lib; }
  Dw_Font_Library* font_lib() const { return font_lib_; }
  Dw_Font_Library* big_font_lib() const { return big_font_lib_; }

  Dw_String& name() { return name_; }
  void name(char const* n) { name_ = n; }
  double height() const { return reals_[0]; }
  void height(double v) { reals_[0] = v; }
  double width_scale() const { return reals_[1]; }
  void width_scale(double v) { reals_[1] = v; }
  double angle() const { return reals_[2]; }
  void angle(double v) { reals_[2] = v; }
  double oblique_angle() const { return reals_[3]; }
  void oblique_angle(double v) { reals_[3] = v; }
  double row_dist() const { return reals_[4]; }
  void row_dist(double v) { reals_[4] = v; }
  double column_dist() const { return reals_[5]; }
  void column_dist(double v) { reals_[5] = v; }
  long font_style() const { return longs_[0]; }
  void font_style(long v) { longs_[0] = v; }
  long ali_flag() const { return longs_[1]; }
  void ali_flag(long v) { longs_[1] = v; }
  double* reals() { return reals_; }
  long* longs() { return longs_; }

 private:
  Dw_Font_Library* attach(char const* name, char const* fallback) const;

  Dw_String name_;
  Dw_Font_Library* font_lib_ = nullptr;      // not owned
  Dw_Font_Library* big_font_lib_ = nullptr;  // not owned
  double reals_[6] = {2.5, 1.0, 0.0, 0.0, 0.8, 0.8};
  long longs_[2] = {0, 0};
};

// Makes the style new texts start from their default: "DEFAULT_STYLE" with
// these fonts, height 8, width factor 1, no slant or turn, flags 0 and both
// spacings 1, and makes it g_text_style. A style of the resource's list with
// that name, values and fonts is reused; otherwise the new one joins the
// list, which owns it (trace texts and style-name records keep referring to
// the styles they were given). Made with recording paused.
Dw_Text_Style* dw_default_text_style(char const* font, char const* big_font);

// The style the name "DEFAULT_STYLE" stands for; null until text makes one.
// It only refers: a style made by api_dw_create_text_style belongs to the
// resource's text-style list, which deletes it.
extern Dw_Text_Style* g_text_style;
// Fonts the text tool picked last (52 bytes each).
extern char g_default_fname[Dw_Text_Style::kFontNameSize];
extern char g_default_big_fname[Dw_Text_Style::kFontNameSize];

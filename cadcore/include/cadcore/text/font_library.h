#pragma once
// A loaded font (file or face), shared by every text style that names it.
// Libraries live in the system resource's list and are never copied. Each
// kind (SHX, SHP, TrueType) has a header of its own.
#include "cadcore/kernel/dw_string.h"
#include "cadcore/kernel/object.h"
#include "geomkit/values/vectors.h"

class Dw_Font_Char;
class Gk_Void_List;

enum FONT_TYPE : int { FONT_TTF = 1, FONT_SHP = 3, FONT_SHX = 4 };

class Dw_Font_Library : public Dw_Attribute {
 public:
  static constexpr int kFileNameSize = 256;

  Dw_Font_Library() = default;
  ~Dw_Font_Library() override = default;

  Dw_ID object_id() const override { return kFontLibrary; }

  // Further slots of every font library, in their fixed order.
  virtual FONT_TYPE font_type() const = 0;
  virtual Dw_Font_Char* font_char_set(unsigned short code);
  // Design height: the unit text heights are divided by.
  virtual double height() const;
  // Appends the strokes of one character placed at the pen and advances the
  // pen; false (nothing added, pen unchanged) when there is no glyph.
  virtual bool char_2_ptlist(unsigned long code, Gk_Void_List& strokes, Gk_Pt& pen, double height,
                             double width, bool vertical);

  char const* file_name() const { return file_name_; }
  // Copies the name, cut to the buffer.
  void file_name(char const* name);
  Dw_String& name() { return name_; }
  // The name texts report for the font: its own name, else its file name.
  char const* known_name();
  Dw_String& desc() { return desc_; }
  bool is_ttf_font() const { return font_type() == FONT_TTF; }

 private:
  Dw_String name_;
  Dw_String desc_;
  char file_name_[kFileNameSize] = {};
};

#pragma once
// Font library compiled from an SHP shape-source file: every record becomes a
// stroke glyph (Dw_Font_Char), sub-shapes are collected first. The library
// keeps its glyphs for font_char_set but yields no strokes for text: its
// char_2_ptlist is the base's, which draws nothing.
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "cadcore/kernel/object_list.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/shp_status.h"
#include "geomkit/lists/void_list.h"

class Dw_Shp_Library : public Dw_Font_Library {
 public:
  Dw_Shp_Library() = default;
  // Name and file name become `file_name`; then the source is compiled.
  explicit Dw_Shp_Library(char const* file_name);
  ~Dw_Shp_Library() override;

  FONT_TYPE font_type() const override { return FONT_SHP; }
  double height() const override { return above_ != 0 ? above_ : below_; }
  // The first glyph of that code; null when none.
  Dw_Font_Char* font_char_set(unsigned short code) override;

  // The name becomes the file name.
  void create_font_name();
  // Compiles the file named by the file name from the fonts folder (opened
  // read-only). False, after a line in the geometry log, when it does not
  // open or its information lines are missing.
  bool load_data();
  // Compiles an open source from its current position (the file's start).
  bool load_data(std::FILE* source);
  // Reads the information lines (and "*BIGFONT"), runs the sub-shape pass
  // over the rest and leaves the file after the information lines.
  bool deal_with_head(std::FILE* source);
  // desc = the third field of the header; above, below and modes = the first
  // three fields of the values.
  bool deal_with_head(char const* header, char const* values);
  // Collects the sub-shapes the records call and their definitions.
  bool deal_with_sub_shp(std::FILE* source);
  // Appends a glyph of that code and puts the pen on it.
  void new_font_char(unsigned short code);
  // Compiles one record's code text into the current glyph.
  void deal_with_str(char const* codes);
  // The same for a sub-shape's text: no nested sub-shapes, no long vectors.
  void deal_with_sub_str(char const* codes);

  unsigned short above() const { return above_; }
  unsigned short below() const { return below_; }
  int modes() const { return modes_; }
  bool is_bigfont() const { return bigfont_; }
  Gk_Void_List& sub_shp_list() { return sub_shp_list_; }  // owned Dw_Sub_Shp*
  Dw_Object_List& char_list() { return char_list_; }      // owned Dw_Font_Char, file order
  Dw_Shp_Status& status() { return status_; }

 private:
  void compile(std::string_view codes, bool in_sub_shape);
  Dw_Sub_Shp* find_sub_shp(long number) const;

  std::uint16_t above_ = 1;
  std::uint16_t below_ = 1;
  int modes_ = 0;
  Dw_Shp_Status status_;
  Gk_Void_List sub_shp_list_;
  bool bigfont_ = false;
  Dw_Object_List char_list_;
  std::unordered_map<unsigned short, Dw_Font_Char*> first_of_code_;
};

#pragma once
// Font library made from an SHP shape-source file. Compiling the source into
// glyphs belongs to the shape compiler; the library yields no strokes for text.
#include <cstdint>

#include "cadcore/text/font_library.h"

class Dw_Shp_Library : public Dw_Font_Library {
 public:
  Dw_Shp_Library() = default;
  explicit Dw_Shp_Library(char const* file_name);

  FONT_TYPE font_type() const override { return FONT_SHP; }
  double height() const override { return above_ != 0 ? above_ : below_; }

  unsigned short above() const { return above_; }
  unsigned short below() const { return below_; }

 private:
  std::uint16_t above_ = 1;
  std::uint16_t below_ = 1;
  [[maybe_unused]] int modes_ = 0;  // from the information line; not read
};

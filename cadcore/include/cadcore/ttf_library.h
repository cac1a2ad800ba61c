#pragma once
// TrueType font library: its outlines come from the system's font files.
#include "cadcore/text/font_library.h"

class Dw_TTF_Library : public Dw_Font_Library {
 public:
  Dw_TTF_Library() = default;
  FONT_TYPE font_type() const override { return FONT_TTF; }
};

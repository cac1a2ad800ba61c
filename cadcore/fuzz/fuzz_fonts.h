#pragma once
// Fonts the text fuzz targets draw with, made in memory: every code is a
// small glyph of two strokes, a blank has none. Registered under the default
// font names, so every style finds them without a fonts folder.
#include "cadcore/text/font_library.h"
#include "cadcore/text/system_resource.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"

class Fuzz_Font : public Dw_Font_Library {
 public:
  explicit Fuzz_Font(char const* name) { file_name(name); }
  FONT_TYPE font_type() const override { return FONT_SHX; }
  bool char_2_ptlist(unsigned long code, Gk_Void_List& strokes, Gk_Pt& pen, double height,
                     double width, bool vertical) override {
    double const w = height * width * (0.3 + (code % 7) / 10.0);
    if (code != ' ') {
      auto* a = new Gk_Pt_List;
      a->add_tail(pen);
      a->add_tail(pen + Gk_Vec(w, height, 0));
      strokes.add(a);
      auto* b = new Gk_Pt_List;
      b->add_tail(pen + Gk_Vec(0, height, 0));
      strokes.add(b);
    }
    pen = vertical ? pen + Gk_Vec(0, -1.2 * height, 0) : pen + Gk_Vec(w, 0, 0);
    return true;
  }
};

// Puts the two default fonts into the resource once.
inline void register_fuzz_fonts() {
  static bool done = [] {
    g_system_resource.fontlib_list().add(new Fuzz_Font("txt.shx"));
    g_system_resource.fontlib_list().add(new Fuzz_Font("gbcbig.shx"));
    return true;
  }();
  (void)done;
}

// Shape sources (.shp) are text files from the fonts folder. Any text must
// compile without a crash: information lines, records of any length,
// sub-shapes, codes with missing or odd arguments.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cadcore/text/font_char.h"
#include "cadcore/text/shp_library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (text.empty()) return 0;
  std::FILE* f = ::fmemopen(text.data(), text.size(), "r");
  if (f == nullptr) return 0;
  Dw_Shp_Library lib;
  const bool read = lib.load_data(f);
  std::fclose(f);
  // Every glyph comes from a header line, and sub-shapes from "7" codes.
  if (lib.char_list().count() > static_cast<int>(size) ||
      lib.sub_shp_list().count() > static_cast<int>(size))
    std::abort();
  if (!read && lib.char_list().count() != 0) std::abort();
  for (Dw_Object* o = lib.char_list().get_head(); o != nullptr; o = o->next()) {
    auto* glyph = static_cast<Dw_Font_Char*>(o);
    if (lib.font_char_set(glyph->index()) == nullptr) std::abort();
    Gk_Void_List out;
    Gk_Pt pen;
    glyph->char_2_pts_sets(out, Gk_Tran(), pen);
    for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next())
      delete static_cast<Gk_Pt_Sets*>(n->entity());
  }
  return 0;
}

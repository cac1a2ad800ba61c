// SHX font files and font names arrive with drawings and job files. Any bytes
// must load without a crash, what a file makes the reader keep must stay
// within a small multiple of the file's length, and its first shapes must
// draw as text without a crash or a hang. The first byte picks the
// entry: odd, the rest is a font name handed to load_font (the fonts folder
// holds one small font, so a name can reach a real file); even, the rest is
// the content of an SHX file, read in memory.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <string>

#include "cadcore/text/shx_library.h"
#include "cadcore/text/system_resource.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/shx/shx_char.h"
#include "platform/files/files.h"

namespace {

// A shapes font with its information record and one shape "A".
std::string small_font() {
  std::string b = "AutoCAD-86 shapes 1.0\r\n\x1a";
  b.resize(24, '\0');
  auto u16 = [&](int v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  };
  u16(0), u16(65), u16(2);                    // first, last, entries
  u16(0), u16(9), u16(65), u16(4);            // index
  b += std::string("font\0\x08\x02\0\0", 9);  // information: above 8, below 2
  b += std::string("A\0\x14\0", 4);           // one vector, end
  return b;
}

std::filesystem::path& fonts_root() {
  static std::filesystem::path root;
  return root;
}

void prepare_fonts_folder() {
  static bool done = [] {
    char name[] = "/tmp/shx_fuzz_XXXXXX";
    if (mkdtemp(name) == nullptr) std::abort();
    const std::filesystem::path root = fonts_root() = name;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(fonts_root(), ec);
    });
    std::filesystem::create_directories(root / "fonts");
    std::filesystem::create_directories(root / "support");
    std::ofstream(root / "fonts" / "a.shx", std::ios::binary) << small_font();
    platform::SetProgramFolderOverride(root);
    g_system_resource.init_dir();
    return true;
  }();
  (void)done;
}

// Draws a character as text does; its strokes are checked and freed.
void draw_char(Dw_Shx_Library& lib, unsigned long code, bool vertical) {
  Gk_Void_List strokes;
  Gk_Pt pen(1.0, 2.0, 0.0);
  lib.char_2_ptlist(code, strokes, pen, 2.5, 0.8, vertical);
  long points = 0;
  for (Gk_Void_Node* n = strokes.head(); n != nullptr; n = n->next()) {
    auto* stroke = static_cast<Gk_Pt_List*>(n->entity());
    points += stroke->count();
    delete stroke;
  }
  if (points > Gk_Shx_Char::kMaxSteps) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<std::uint8_t const> rest(data + 1, size - 1);
  if (data[0] & 1) {
    prepare_fonts_folder();
    std::string name(rest.begin(), rest.end());
    g_system_resource.load_font(name.c_str());
    g_system_resource.get_fontlib(name.c_str());
    get_shx_font_type(name.c_str());
    g_system_resource.free();
    return 0;
  }
  Dw_Shx_Library lib;
  lib.load_shx_data(rest);
  std::set<void const*> distinct;
  std::size_t kept = 0;
  unsigned sum = 0;
  for (Dw_Shx_Library::Shape const& s : lib.shapes()) {
    if (distinct.insert(s.definition.get()).second) kept += s.bytes().size();
    for (std::uint8_t b : s.bytes()) sum += b;
  }
  if (kept > Dw_Shx_Library::kMaxBytesPerFileByte * rest.size()) std::abort();
  if (lib.find_shape(sum & 0xFFFF) != nullptr && lib.shapes().empty()) std::abort();
  lib.height();
  std::size_t drawn = 0;
  for (Dw_Shx_Library::Shape const& s : lib.shapes()) {
    if (++drawn > 8) break;
    draw_char(lib, s.number, (s.number & 1) != 0);
  }
  draw_char(lib, sum & 0xFFFF, false);
  return 0;
}

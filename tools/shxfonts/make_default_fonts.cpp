// Makes the SHX fonts the program's text styles name by default, which no
// Debian package ships: "txt.shx" from the Hershey simplex Roman strokes and
// the big font "gbcbig.shx" from the outlines of AR PL UMing (each contour
// one closed pen stroke), keyed by GB2312 codes.
//   make_default_fonts <output folder> [<hershey .jhf file>]
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/files/font_files.h"
#include "shxfonts/gbk_codes.h"
#include "shxfonts/outline_strokes.h"
#include "shxfonts/shx_writer.h"

namespace {

// The default big font draws a glyph at height × 11.3 / (above × 1.4140625)
// per shape unit; an em of this many units is then as high as the text.
constexpr int kBigAbove = 127;
constexpr double kBigEm = kBigAbove * 1.4140625 / 11.3;
// Shape units are cut into this many steps: 254 per em.
constexpr int kBigSteps = 16;

bool make_txt(std::filesystem::path const& hershey, std::filesystem::path const& out) {
  shxfonts::StrokeFont const font = shxfonts::read_hershey(hershey);
  if (font.glyphs.empty()) return false;
  std::vector<shxfonts::Shape> shapes;
  for (shxfonts::StrokeGlyph const& g : font.glyphs) shapes.push_back(shxfonts::encode_glyph(g, 1));
  shxfonts::FontInfo const info{"txt", static_cast<int>(font.cap_height),
                                static_cast<int>(font.descent), 0};
  return shxfonts::write_file(out.string(), shxfonts::shapes_file(info, shapes));
}

bool make_gbcbig(std::filesystem::path const& out) {
  platform::FontFile const file = platform::FindFontFile("AR PL UMing CN");
  if (file.path.empty() || file.family.find("UMing") == std::string::npos) return false;
  auto face = shxfonts::OutlineFace::open(file.path, file.index);
  if (face == nullptr) return false;
  double const scale = kBigEm / face->units_per_em();
  double const tolerance = 0.5 / (kBigSteps * scale);  // half a step, in font units
  std::vector<shxfonts::Shape> shapes;
  for (auto const& [code, character] : shxfonts::gb2312_characters()) {
    std::optional<shxfonts::StrokeGlyph> g = face->glyph(character, tolerance);
    if (!g) continue;
    g->code = code;
    for (shxfonts::Stroke& s : g->strokes)
      for (shxfonts::Point& p : s) p = shxfonts::Point{p.x * scale, p.y * scale};
    g->advance *= scale;
    shapes.push_back(shxfonts::encode_glyph(*g, kBigSteps));
  }
  if (shapes.empty()) return false;
  shxfonts::FontInfo const info{"gbcbig", kBigAbove, 0, 0};
  return shxfonts::write_file(out.string(), shxfonts::bigfont_file(info, shapes));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_default_fonts <output folder> [<hershey .jhf>]\n");
    return 2;
  }
  std::filesystem::path const folder = argv[1];
  std::filesystem::path const hershey =
      argc > 2 ? argv[2] : "/usr/share/hershey-fonts/futural.jhf";
  std::filesystem::create_directories(folder);
  if (!make_txt(hershey, folder / "txt.shx")) {
    std::fprintf(stderr, "make_default_fonts: cannot make txt.shx from %s\n", hershey.c_str());
    return 1;
  }
  if (!make_gbcbig(folder / "gbcbig.shx")) {
    std::fprintf(stderr, "make_default_fonts: cannot make gbcbig.shx (AR PL UMing missing?)\n");
    return 1;
  }
  return 0;
}

#pragma once
// SHX fonts made at test time from real stroke fonts, with the project's own
// SHX writer: Hershey fonts (hershey-fonts-data) as shapes and unifont files,
// LibreCAD's unicode.lff (librecad-data) as a big font keyed by GB2312 codes,
// and a symbol font "gdt.shx" of Hershey marks. Nothing of them is committed.
#include <filesystem>
#include <string>
#include <vector>

#include "shxfonts/gbk_codes.h"
#include "shxfonts/shx_writer.h"
#include "shxfonts/stroke_font.h"

namespace real_fonts {

inline std::filesystem::path const kHershey = "/usr/share/hershey-fonts";
inline std::filesystem::path const kUnicodeLff = "/usr/share/librecad/fonts/unicode.lff";
// Big-font glyphs go onto a grid of tenths of a LibreCAD unit.
inline constexpr int kLffSteps = 10;
// With this `above` an em of 9 units (LibreCAD's capital height) is about as
// high as the text in a font named "gbcbig.shx".
inline constexpr int kBigAbove = 72;

inline std::vector<shxfonts::Shape> shapes_of(shxfonts::StrokeFont const& font, int steps) {
  std::vector<shxfonts::Shape> shapes;
  for (shxfonts::StrokeGlyph const& g : font.glyphs)
    shapes.push_back(shxfonts::encode_glyph(g, steps));
  return shapes;
}

inline shxfonts::FontInfo info_of(shxfonts::StrokeFont const& font) {
  return {font.name, static_cast<int>(font.cap_height), static_cast<int>(font.descent), 0};
}

// A Hershey font as a shapes file (ASCII codes) or a unifont file.
inline shxfonts::StrokeFont write_hershey(std::filesystem::path const& folder,
                                          std::string const& jhf, std::string const& file,
                                          bool unifont = false) {
  shxfonts::StrokeFont font = shxfonts::read_hershey(kHershey / (jhf + ".jhf"));
  std::vector<shxfonts::Shape> const shapes = shapes_of(font, 1);
  shxfonts::write_file((folder / file).string(),
                       unifont ? shxfonts::unifont_file(info_of(font), shapes)
                               : shxfonts::shapes_file(info_of(font), shapes));
  return font;
}

// The GB2312 glyphs of unicode.lff as a big font, each glyph's code its
// GB2312 byte pair.
inline shxfonts::StrokeFont write_lff_bigfont(std::filesystem::path const& folder,
                                              std::string const& file) {
  shxfonts::StrokeFont font = shxfonts::read_lff(kUnicodeLff);
  std::vector<shxfonts::StrokeGlyph> keyed;
  for (shxfonts::StrokeGlyph g : font.glyphs) {
    std::uint16_t const code = shxfonts::gb2312_code(g.code);
    if (code == 0 || g.strokes.empty()) continue;
    g.code = code;
    keyed.push_back(std::move(g));
  }
  font.glyphs = std::move(keyed);
  shxfonts::FontInfo const info{"lffbig", kBigAbove, 0, 0};
  shxfonts::write_file((folder / file).string(),
                       shxfonts::bigfont_file(info, shapes_of(font, kLffSteps)));
  return font;
}

// The symbols of tolerance frames: the first 26 Hershey marks and symbols
// that draw something, on the letters a to z.
inline void write_gdt(std::filesystem::path const& folder) {
  shxfonts::StrokeFont gdt;
  gdt.name = "gdt";
  gdt.cap_height = 21;
  gdt.descent = 7;
  for (char const* jhf : {"markers.jhf", "symbolic.jhf"})
    for (shxfonts::StrokeGlyph g : shxfonts::read_hershey(kHershey / jhf).glyphs)
      if (!g.strokes.empty() && gdt.glyphs.size() < 26) {
        g.code = static_cast<std::uint32_t>('a' + gdt.glyphs.size());
        gdt.glyphs.push_back(std::move(g));
      }
  shxfonts::write_file((folder / "gdt.shx").string(),
                       shxfonts::shapes_file(info_of(gdt), shapes_of(gdt, 1)));
}

}  // namespace real_fonts

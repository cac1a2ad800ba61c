#pragma once
// Writes SHX shape fonts (shapes, big-font and unifont layouts) and their SHP
// source form from stroke glyphs. Each glyph becomes a byte program: the pen
// lifted to each stroke's start, lowered, moved through its points (a code 9
// list of offsets, long moves split into steps of at most 127), lifted and
// moved to the advance, then the end code. Coordinates go onto an integer
// grid of `units` steps per font unit; a program on a grid finer than 1
// starts with code 3 (divide) by `units`, so that it draws in font units.
#include <cstdint>
#include <string>
#include <vector>

#include "shxfonts/stroke_font.h"

namespace shxfonts {

struct Shape {
  std::uint32_t number = 0;
  std::string name;
  std::vector<std::uint8_t> program;
};

// `units` is 1 to 255.
Shape encode_glyph(StrokeGlyph const& glyph, int units);
// The glyph as the program draws it in font units: its strokes on the grid,
// repeated points dropped.
StrokeGlyph quantised(StrokeGlyph const& glyph, int units);

struct FontInfo {
  std::string name;
  int above = 1;
  int below = 1;
  int modes = 0;
};

std::vector<std::uint8_t> shapes_file(FontInfo const& info, std::vector<Shape> const& shapes);
// Big font keyed by double-byte codes; one escape range of lead bytes.
std::vector<std::uint8_t> bigfont_file(FontInfo const& info, std::vector<Shape> const& shapes,
                                       int first_lead = 0xA1, int last_lead = 0xFE);
std::vector<std::uint8_t> unifont_file(FontInfo const& info, std::vector<Shape> const& shapes);
// SHP source text of the same shapes (decimal numbers, comma-joined codes
// over lines of about 80 characters, each but a record's last ending in a
// comma); `bigfont` writes the "*BIGFONT" line first.
std::string shp_source(FontInfo const& info, std::vector<Shape> const& shapes, bool bigfont);

bool write_file(std::string const& path, std::vector<std::uint8_t> const& bytes);

}  // namespace shxfonts

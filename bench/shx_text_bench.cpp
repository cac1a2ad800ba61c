// Strokes of SHX characters: the shape interpreter alone, and a character
// of a font placed at the pen as text asks for it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cadcore/text/shx_library.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"
#include "geomkit/shx/shx_char.h"

namespace {

// A glyph like those of a stroke font: vectors, offsets, an octant arc, a
// bulge list and a subshape (number 1, a small serif).
std::vector<std::uint8_t> glyph_program() {
  return {2, 8,    2,    0, 1, 0x44, 0x4C, 7, 1, 2, 8, 0xFE, 4, 1, 10,   2, 0x03, 13, 3,    2, 60,
          2, 0xFE, 0xC4, 0, 0, 2,    0x20, 1, 9, 2, 2, 3,    0, 2, 0xFE, 0, 0,    2,  0x30, 0};
}

std::vector<std::uint8_t> serif_program() {
  return {5, 0x18, 1, 0x20, 2, 6};
}

void free_strokes(Gk_Void_List& out) {
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next())
    delete static_cast<Gk_Pt_List*>(n->entity());
  out.clear();
}

void BM_DecodeShape(benchmark::State& state) {
  Gk_Shx_Char_List font;
  std::vector<std::uint8_t> const serif = serif_program();
  Gk_Shx_Char* s = Gk_Shx_Char_List::create_shx_char(1, static_cast<unsigned short>(serif.size()));
  std::copy(serif.begin(), serif.end(), s->buffer());
  font.add_shx_char(s);
  std::vector<std::uint8_t> const glyph = glyph_program();
  Gk_Shx_Char* g = Gk_Shx_Char_List::create_shx_char(65, static_cast<unsigned short>(glyph.size()));
  std::copy(glyph.begin(), glyph.end(), g->buffer());
  font.add_shx_char(g);
  Gk_Void_List out;
  for (auto _ : state) {
    Gk_Pt advance;
    g->add_shx_char_to_list(out, advance, font);
    benchmark::DoNotOptimize(advance);
    free_strokes(out);
  }
  font.kill_all();
}
BENCHMARK(BM_DecodeShape);

// A unifont of 1,000 characters, each the glyph above, plus the serif.
std::vector<std::uint8_t> unifont() {
  std::string const head = "AutoCAD-86 unifont 1.0\r\n\x1a";
  std::vector<std::uint8_t> b(head.begin(), head.end());
  b.resize(25, 0);
  auto u16 = [&](int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  u16(1001), u16(0), u16(8);
  for (int v : {int{'u'}, 0, 10, 2, 0, 0, 0, 0}) b.push_back(static_cast<std::uint8_t>(v));
  auto shape = [&](int number, std::vector<std::uint8_t> const& program) {
    u16(number);
    u16(static_cast<int>(program.size()) + 1);
    b.push_back(0);
    b.insert(b.end(), program.begin(), program.end());
  };
  shape(1, serif_program());
  for (int c = 0x4E00; c < 0x4E00 + 1000; ++c) shape(c, glyph_program());
  return b;
}

void BM_CharacterAtThePen(benchmark::State& state) {
  Dw_Shx_Library lib;
  lib.load_shx_data(unifont());
  Gk_Void_List out;
  Gk_Pt pen;
  unsigned long code = 0x4E00;
  for (auto _ : state) {
    lib.char_2_ptlist(code, out, pen, 2.5, 0.8, false);
    code = code == 0x4E00 + 999 ? 0x4E00 : code + 1;
    free_strokes(out);
  }
  benchmark::DoNotOptimize(pen);
}
BENCHMARK(BM_CharacterAtThePen);

}  // namespace

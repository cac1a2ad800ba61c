// Characters as strokes: TrueType glyphs through the system's outlines with
// the glyph cache (AR PL UMing, the stand-in of SIMSUN.TTC), one-character
// FreeType runs, and the big font the build makes. 10,000 characters each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/annotation/freetype_text.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/text/shx_library.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "cadcore/text/ttf_library.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/rect.h"
#include "geomkit/lists/void_list.h"
#include "platform/text/text_codec.h"

namespace {

constexpr int kCharacters = 10000;

struct Character {
  std::uint16_t code;  // GB2312 byte pair
  std::string text;    // the same character as GBK bytes, as runs carry it
};

// GB2312 characters in code order, repeated up to 10,000.
std::vector<Character> const& characters() {
  static std::vector<Character> const list = [] {
    std::vector<Character> all;
    for (int lead = 0xA1; lead <= 0xF7; ++lead)
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        std::string const bytes{static_cast<char>(lead), static_cast<char>(trail)};
        std::string const text = platform::Utf8FromCodePage(bytes, 936);
        if (text.size() != 3 || text == "\xEF\xBF\xBD" || text.compare(0, 1, "\xEE") == 0)
          continue;
        all.push_back({static_cast<std::uint16_t>(lead << 8 | trail), bytes});
      }
    std::vector<Character> out;
    for (int i = 0; i < kCharacters; ++i) out.push_back(all[static_cast<std::size_t>(i) % all.size()]);
    return out;
  }();
  return list;
}

void free_strokes(Gk_Void_List& out) {
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next())
    delete static_cast<Gk_Pt_List*>(n->entity());
  out.clear();
}

void draw_all(Dw_Font_Library& lib) {
  Gk_Void_List out;
  Gk_Pt pen;
  for (Character const& c : characters()) {
    lib.char_2_ptlist(c.code, out, pen, 5, 1, false);
    free_strokes(out);
  }
  benchmark::DoNotOptimize(pen);
}

// A new library each time: every character's outline comes from the system.
void BM_TtfGlyphsCold(benchmark::State& state) {
  characters();
  for (auto _ : state) {
    Dw_TTF_Library lib("SIMSUN.TTC");
    draw_all(lib);
    state.PauseTiming();
    lib.GetCharList().kill_all();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TtfGlyphsCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TtfGlyphsCached(benchmark::State& state) {
  Dw_TTF_Library lib("SIMSUN.TTC");
  draw_all(lib);
  for (auto _ : state) draw_all(lib);
}
BENCHMARK(BM_TtfGlyphsCached)->Unit(benchmark::kMillisecond);

void BM_FreetypeRuns(benchmark::State& state) {
  Dw_Text_Style style("bench", "SIMSUN.TTC", nullptr, 5, 1, 0, 0, 0, 0, 1, 1);
  for (auto _ : state) {
    for (Character const& c : characters()) {
      Dw_Draw_Lines_Sets node;
      Gk_Rect bounds;
      Gk_Pt box[4];
      Gk_Pt at;
      double advance = 0;
      freetype_text_to_ptsets(c.text.c_str(), &at, &style, &node, &bounds, box, &advance);
      benchmark::DoNotOptimize(advance);
    }
  }
  g_system_resource.free();
}
BENCHMARK(BM_FreetypeRuns)->Unit(benchmark::kMillisecond);

// The default big font from the program folder's support folder.
void BM_DefaultBigFontGlyphs(benchmark::State& state) {
  Dw_Shx_Library lib("gbcbig.shx");
  if (lib.shapes().empty()) {
    state.SkipWithError("gbcbig.shx not found beside the program");
    return;
  }
  for (auto _ : state) draw_all(lib);
}
BENCHMARK(BM_DefaultBigFontGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace

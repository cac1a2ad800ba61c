// Texts of 10,000 characters rebuilt (after a first build, as the texts of a
// drawing are rebuilt): a single-line text in the default big
// font on the stroke road, a multi-line text of one TrueType run per Chinese
// character through FreeType, and a single-line text on the system
// TrueType road. Run from the program folder, whose support folder holds the
// default fonts the build made.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "platform/text/text_codec.h"

namespace {

constexpr int kCharacters = 10000;

// GB2312 characters (GBK bytes) in code order, repeated up to 10,000.
std::string const& chinese() {
  static std::string const text = [] {
    std::string one_each;
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        std::string const pair{static_cast<char>(lead), static_cast<char>(trail)};
        if (platform::Utf8FromCodePage(pair, 936) == "\xEF\xBF\xBD") continue;
        one_each += pair;
      }
    std::string out;
    while (out.size() < 2 * kCharacters) out += one_each;
    out.resize(2 * kCharacters);
    return out;
  }();
  return text;
}

void BM_StrokeTextInTheBigFont(benchmark::State& state) {
  Dw_Text text(Gk_Pt(), chinese().c_str());
  Dw_Text_Style style("bench", "txt.shx", "gbcbig.shx", 5, 1, 0, 0, 0, 0, 1, 0);
  if (style.big_font_lib() == nullptr || style.big_font_lib()->font_type() != FONT_SHX) {
    state.SkipWithError("gbcbig.shx not found beside the program");
    return;
  }
  text.init_text_style(&style);
  text.build_draw();  // the glyphs decoded once, as a drawing's texts have them
  for (auto _ : state) {
    text.build_draw();
    benchmark::DoNotOptimize(text.draw_node());
  }
  state.counters["points"] =
      static_cast<double>(dynamic_cast<Gk_Pt_Sets&>(*text.draw_node()).pts_count());
}
BENCHMARK(BM_StrokeTextInTheBigFont)->Unit(benchmark::kMillisecond);

void BM_MtextOfSongRuns(benchmark::State& state) {
  std::string const string = "\\fSimSun;" + chinese();
  Dw_Mtext m(Gk_Pt(), string.c_str());
  m.set_width(500);
  m.set_boxwid(500);
  m.build_draw();  // faces opened once, as in a drawing
  for (auto _ : state) {
    m.build_draw();
    benchmark::DoNotOptimize(m.runs().size());
  }
  state.counters["runs"] = static_cast<double>(m.runs().size());
}
BENCHMARK(BM_MtextOfSongRuns)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SystemTrueTypeRoad(benchmark::State& state) {
  std::strcpy(g_default_fname, "Liberation Sans");
  std::string text;
  for (int i = 0; i < kCharacters; ++i) text += static_cast<char>('A' + i % 26);
  Dw_Text t(Gk_Pt(), text.c_str());
  Dw_Text_Style style("bench", "ARIAL.TTF", nullptr, 5, 1, 0, 0, 0, 0, 1, 0);
  t.init_text_style(&style);
  t.build_draw();
  for (auto _ : state) {
    t.build_draw();
    benchmark::DoNotOptimize(t.draw_node());
  }
}
BENCHMARK(BM_SystemTrueTypeRoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

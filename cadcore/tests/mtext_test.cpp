// Multi-line texts: the formatted string read into runs, the plain text
// against an outside reading of the same notation, the placement of lines
// and the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "cadcore/annotation/mtext.h"
#include "cadcore/annotation/text.h"
#include "cadcore/entities/hatch_type.h"
#include "cadcore/kernel/property_keys.h"
#include "geomkit/lists/point_set.h"
#include "cadcore/text/font_library.h"
#include "geomkit/planar/loop.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/recording_dc.h"
#include "text_fixture.h"

namespace {

class Mtext : public TextTest {
 protected:
  // The display colour is set before building so the runs can be checked for inheriting 0x123456.
  std::unique_ptr<Dw_Mtext> made(char const* s, Gk_Pt at = Gk_Pt()) {
    auto m = std::make_unique<Dw_Mtext>(at, s);
    m->general().display_color(0x123456);
    m->build_draw();
    return m;
  }
  static std::vector<std::string> texts(Dw_Mtext const& m) {
    std::vector<std::string> out;
    for (auto const& r : m.runs()) out.emplace_back(r->text());
    return out;
  }
};

// A lone "-" stands for an empty field. Otherwise each pair of hex digits becomes one byte, so
// "4142" becomes "AB", and a trailing odd digit is dropped.
std::string unhex(std::string const& h) {
  std::string out;
  if (h == "-") return out;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2)
    out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

// Each line of the data file that is not blank and not a '#' comment holds the hex-encoded input
// and the expected plain text. At least 20 cases must have been read.
TEST_F(Mtext, PlainTextAgreesWithTheReferenceReading) {
  std::ifstream in(std::string(QUELMARK_TEST_DATA) + "/mtext_plain.txt");
  ASSERT_TRUE(in) << "mtext_plain.txt";
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string input, plain;
    fields >> input >> plain;
    auto m = made(unhex(input).c_str());
    EXPECT_EQ(m->gettext(), unhex(plain)) << unhex(input);
    ++cases;
  }
  EXPECT_GE(cases, 20);
}

TEST_F(Mtext, FormatCodesGiveRunsTheirFontHeightWidthAndColour) {
  auto m = made("{\\fSimSun|b0|i0|c134|p2;ABC}DEF");
  ASSERT_EQ(texts(*m), (std::vector<std::string>{"ABC", "DEF"}));
  Dw_Text_Style& song = *m->runs()[0]->text_style();
  EXPECT_EQ(song.font_lib()->font_type(), FONT_TTF);
  EXPECT_STREQ(song.font_lib()->file_name(), "SIMSUN.TTC");
  EXPECT_EQ(song.big_font_lib(), nullptr);
  // The run gets height 2.5 and a column distance of a third of it, and its font is the TrueType
  // file that the font name maps to.
  EXPECT_EQ(song.height(), 2.5);
  EXPECT_NEAR(song.column_dist(), 2.5 / 3, 1e-12);
  // TrueType runs are outlined through FreeType and filled unless bool
  // setting 23 says otherwise; they report the multi-line text when picked.
  auto& glyphs = dynamic_cast<Gk_Pt_Sets&>(*m->runs()[0]->draw_node());
  EXPECT_TRUE(glyphs.is_filled());
  EXPECT_EQ(m->runs()[0]->draw_node()->drawable(), m.get());
  op->system_setting().set_bool_val(23, 1);
  m->build_draw();
  EXPECT_FALSE(dynamic_cast<Gk_Pt_Sets&>(*m->runs()[0]->draw_node()).is_filled());
  // After the closing brace, the second run goes back to the text's own font and colour.
  EXPECT_EQ(m->runs()[1]->text_style()->font_lib(), m->text_style()->font_lib());
  EXPECT_EQ(m->runs()[1]->general().display_color(), 0x123456);

  struct Case {
    char const* string;
    double height, width;
    long colour;
    char const* font;  // file name of the run's font; null: the own style's
  };
  // Heights start from 2.5. "\H2x;" multiplies this to 5 and "\H2;" sets 2, so "\H2;\H1.5x;" gives
  // 2 times 1.5, which is 3. Colour numbers that are out of range (999, -1) keep the text's
  // colour.
  Case const cases[] = {
      {"\\H2x;A", 5, 1, 0x123456, nullptr},
      {"\\H2;A", 2, 1, 0x123456, nullptr},
      {"\\H2;\\H1.5x;A", 3, 1, 0x123456, nullptr},
      {"\\W0.5;\\Fromans;A", 2.5, 0.5, 0x123456, "romans.shx"},
      {"\\Ftxt.shx;A", 2.5, 1, 0x123456, "txt.shx"},
      {"\\C1;A", 2.5, 1, 0x0000FF, nullptr},
      {"\\C5\\H2;A", 2, 1, 0xFF0000, nullptr},
      {"\\C999;A", 2.5, 1, 0x123456, nullptr},
      {"\\C-1;A", 2.5, 1, 0x123456, nullptr},
      {"\\fFZSTK--GBK1-0|b0|i0|c134|p2;A", 2.5, 1, 0x123456, "FZSTK.TTF"},
      {"{\\H4;\\C2;x}A", 2.5, 1, 0x123456, nullptr},  // "}" restores the defaults
  };
  for (Case const& c : cases) {
    auto r = made(c.string);
    ASSERT_FALSE(r->runs().empty()) << c.string;
    Dw_Text& run = *r->runs().back();
    EXPECT_STREQ(run.text(), "A") << c.string;
    EXPECT_EQ(run.text_style()->height(), c.height) << c.string;
    EXPECT_EQ(run.text_style()->width_scale(), c.width) << c.string;
    EXPECT_EQ(run.general().display_color(), c.colour) << c.string;
    if (c.font != nullptr)
      EXPECT_STREQ(run.text_style()->font_lib()->file_name(), c.font) << c.string;
    else
      EXPECT_EQ(run.text_style()->font_lib(), r->text_style()->font_lib()) << c.string;
  }
}

TEST_F(Mtext, TextBytesBlanksBreaksAndEscapesMakeTheirOwnRuns) {
  struct Case {
    char const* string;
    std::vector<std::string> runs;
  };
  // Double-byte characters each become a run, and an unfinished one at the end is dropped. The
  // escaped backslash and brace stay as letters in one run with their neighbours.
  Case const cases[] = {
      {"A\\PB", {"A", "\n", "B"}},
      {"A  B", {"A", "  ", "B"}},
      {"\xD6\xD0\xCE\xC4x", {"\xD6\xD0", "\xCE\xC4", "x"}},
      {"a\\\\b\\{", {"a\\b{"}},
      {"x\\W2;y\\T1;", {"xW2;yT1;"}},  // "\W" and "\T" inside text are letters
      {"\\U+4E2Dz", {"\\U+4E2Dz"}},
      {"AB\\H2", {"AB"}},  // a code cut off by the end ends the text
      {"\\fArial", {}},
      {"AB\\", {"AB"}},
      {"A\xD6", {"A"}},
      {"\\LA{B", {"A", "B"}},
  };
  for (Case const& c : cases) {
    auto m = made(c.string);
    EXPECT_EQ(texts(*m), c.runs) << c.string;
  }
}

// A watched build asks of every run as it is made, breaks and blanks too,
// and makes no run after the one it answered false to: the text is what
// was made up to there, placed; without a watch every run is made.
TEST_F(Mtext, AWatchedBuildStopsAfterTheRunItRefuses) {
  struct Case {
    int refuse_at;  // the run the watch answers false to; 0 never
    std::vector<std::string> runs;
  };
  Case const cases[] = {
      {0, {"A", "\n", "B", " ", "C"}},
      {1, {"A"}},
      {2, {"A", "\n"}},
      {4, {"A", "\n", "B", " "}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.refuse_at);
    Dw_Mtext m(Gk_Pt(), "A\\PB C");
    std::vector<std::string> asked;
    // The watch answers false only when the number of runs asked so far equals refuse_at. Because
    // that count is at least 1, a refuse_at of 0 never stops the build.
    m.build_draw([&](Dw_Text const& run) {
      asked.emplace_back(run.text());
      return static_cast<int>(asked.size()) != c.refuse_at;
    });
    EXPECT_EQ(asked, c.runs);
    ASSERT_EQ(m.runs().size(), c.runs.size());
    EXPECT_NE(m.runs().front()->draw_node(), nullptr) << "the first run is built";
  }
  // Built again without a watch, the text is whole.
  Dw_Mtext whole(Gk_Pt(), "A\\PB C");
  // Even a watch that refuses the first run leaves a built text. The build that follows without a
  // watch must then give all 5 runs.
  whole.build_draw([](Dw_Text const&) { return false; });
  whole.build_draw();
  EXPECT_EQ(whole.runs().size(), 5u);
}

TEST_F(Mtext, LinesGoDownByTheirSpacingStyle) {
  auto m = made("A\\PB", Gk_Pt(0, 10, 0));
  ASSERT_EQ(m->runs().size(), 3u);
  double const a = m->runs()[0]->base_pos().y(), b = m->runs()[2]->base_pos().y();
  // At least: the first line 2.5 down, the gap below it, the next line's
  // height (factor 1 adds nothing more).
  EXPECT_NEAR(a, 10 - 2.5, 1e-12);
  // The gap is 2.5 times 0.334 plus 2.5 times 0.3252, about 1.648, followed by the next line's
  // 2.5. From a = 7.5 that gives about 3.352.
  EXPECT_NEAR(b, a - (2.5 * 0.334 + 2.5 * 0.3252) - 2.5, 1e-9);
  m->set_linespacing_factor(2);
  m->build_draw();
  // Factor 2 adds a further 1.4 times 2.5 times 0.867, about 3.03, below the factor-1 position.
  EXPECT_NEAR(m->runs()[2]->base_pos().y(), a - 1.648 - 2.5 - 1.4 * 2.5 * 0.867, 1e-9);
  m->set_linespacing_style(2);
  m->set_linespacing_factor(1);
  m->build_draw();
  EXPECT_NEAR(m->runs()[2]->base_pos().y() - m->runs()[0]->base_pos().y(), -4.167, 1e-12);
  m->set_base_ht(10);
  m->build_draw();
  EXPECT_NEAR(m->runs()[2]->base_pos().y() - m->runs()[0]->base_pos().y(), -4.167, 1e-12);
}

TEST_F(Mtext, AttachmentEightCentresEachLineOnThePosition) {
  auto m = std::make_unique<Dw_Mtext>(Gk_Pt(50, 0, 0), "AB CD\\PE");
  m->set_attachpt(8);
  m->set_boxht(4);
  m->build_draw();
  auto const& runs = m->runs();
  ASSERT_EQ(runs.size(), 5u);  // "AB", " ", "CD", break, "E"
  double length = 0;
  // The first line is "AB", a blank and "CD". Its full length is centred on x = 50, and the second
  // line, "E", is centred on its own.
  for (int k = 0; k < 3; ++k) length += runs[k]->space_len();
  EXPECT_NEAR(runs[0]->base_pos().x(), 50 - length / 2, 1e-9);
  EXPECT_NEAR(runs[2]->base_pos().x(),
              50 - length / 2 + runs[0]->space_len() + runs[1]->space_len(), 1e-9);
  EXPECT_NEAR(runs[4]->base_pos().x(), 50 - runs[4]->space_len() / 2, 1e-9);
  EXPECT_NEAR(runs[0]->base_pos().y(), 4 - 2.5, 1e-9);  // bottom rows start a frame higher
}

TEST_F(Mtext, WrapsAtTheReferenceWidth) {
  auto m = std::make_unique<Dw_Mtext>(Gk_Pt(), "AAAA BBBB CCCC");
  m->build_draw();
  double const word = m->runs()[0]->space_len(), blank = m->runs()[1]->space_len();
  // The width fits two words and a blank plus half a word, so the third word cannot fit and starts
  // a new line at x = 0.
  m->set_width(2 * word + blank + word / 2);
  m->set_boxwid(1);
  m->build_draw();
  auto const& runs = m->runs();
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[2]->base_pos().y(), runs[0]->base_pos().y());
  EXPECT_LT(runs[4]->base_pos().y(), runs[0]->base_pos().y());
  EXPECT_EQ(runs[4]->base_pos().x(), 0);
}

TEST_F(Mtext, TurnsByItsDirectionAndNotWithoutOne) {
  auto m = made("AB");
  EXPECT_EQ(m->get_real(kKeyAngle), 0);  // never set: no turn
  EXPECT_EQ(m->runs()[0]->text_style()->angle(), 0);
  m->direction(Gk_Vec(0, 3, 0));
  EXPECT_NEAR(m->get_real(kKeyAngle), std::numbers::pi / 2, 1e-12);
  m->build_draw();
  EXPECT_NEAR(m->runs()[0]->text_style()->angle(), std::numbers::pi / 2, 1e-12);
  EXPECT_LT(m->rect().width(), m->rect().heigh());
  m->set_real(kKeyAngle, std::numbers::pi);
  EXPECT_NEAR(m->direction().x(), -1, 1e-12);
  m->direction(Gk_Vec(1, -1, 0));
  EXPECT_NEAR(m->direction_angle(), 1.75 * std::numbers::pi, 1e-12);
}

// The pattern's lines are drawn after the runs, in the text's colour, once
// the pattern has outlines to fill.
TEST_F(Mtext, DrawsItsPatternsLinesAfterTheRuns) {
  auto m = made("x");
  Gk_Qdc canvas;
  Gk_Tran view;
  platform::RecordingDC rec;
  m->draw(rec.hdc(), canvas, view);
  std::size_t const runs_only = rec.DrawingLines().size();
  // The pattern needs a loop before its line sets are drawn. The view is the identity, so the
  // recorded Polyline has the drawing coordinates 0,2 to 5,2.
  Gk_Pt const square[4] = {Gk_Pt(0, 0, 0), Gk_Pt(5, 0, 0), Gk_Pt(5, 5, 0), Gk_Pt(0, 5, 0)};
  m->htype().loop_list().add(new Gk_Loop(square, 4));
  Gk_Pt const line[2] = {Gk_Pt(0, 2, 0), Gk_Pt(5, 2, 0)};
  unsigned long const two = 2;
  m->htype().ptsets_list().add(new Gk_Pt_Sets(1, &two, line));
  rec.Clear();
  m->draw(rec.hdc(), canvas, view);
  std::vector<platform::GdiCall> const& calls = rec.Calls();
  std::vector<std::string> const drawn = rec.DrawingLines();
  // Exactly one call is added compared with the runs alone, and it comes last, drawn with the
  // text's colour as its pen.
  ASSERT_EQ(drawn.size(), runs_only + 1);
  EXPECT_EQ(drawn.back(), "Polyline(0,2,5,2)");
  auto last = std::find_if(calls.rbegin(), calls.rend(),
                           [](platform::GdiCall const& c) { return c.name == "Polyline"; });
  ASSERT_NE(last, calls.rend());
  EXPECT_EQ(last->pen.color, 0x123456u);
}

TEST_F(Mtext, KeysAndCopies) {
  auto m = made("x");
  m->set_string(kKeyText, "\\H3;y");
  char const* copy = m->get_string(kKeyText);
  EXPECT_STREQ(copy, "\\H3;y");
  // The value read back is a separate copy, not the stored contents pointer.
  EXPECT_NE(copy, m->contents());
  m->set_real(kKeyTextHeight, 4);
  m->set_real(kKeyLineSpacingFactor, 1.5);
  m->set_int(kKeyLineSpacingStyle, 2);
  EXPECT_EQ(m->base_ht(), 4);
  EXPECT_EQ(m->get_real(kKeyLineSpacingFactor), 1.5);
  EXPECT_EQ(m->get_int(kKeyLineSpacingStyle), 2);
  // This name leaves the pattern name at " ", while "_solid" is accepted.
  m->set_string(kKeyPatternName, "lines");  // not a name this key sets
  EXPECT_STREQ(m->htype().name().ascii(), " ");
  m->set_string(kKeyPatternName, "_solid");
  EXPECT_STREQ(m->htype().name().ascii(), "_solid");
  // Pattern text renames the pattern to "user_define" and keeps one string for each part separated
  // by ';', so a later one-part text replaces both.
  m->set_string(kKeyPatternText, "45,0,0,0,3.175;0,0,0,0,1");
  EXPECT_STREQ(m->htype().name().ascii(), "user_define");
  EXPECT_EQ(m->htype().string_list().count(), 2);
  m->set_string(kKeyPatternText, "90,0,0,0,2");
  EXPECT_EQ(m->htype().string_list().count(), 1);
  m->set_attachpt(5);
  m->direction(Gk_Vec(0, 1, 0));
  Dw_Object* c = nullptr;
  ASSERT_TRUE(m->copy_to(c));
  std::unique_ptr<Dw_Mtext> twin(static_cast<Dw_Mtext*>(c));
  EXPECT_STREQ(twin->contents(), "\\H3;y");
  EXPECT_EQ(twin->attachpt(), 5);
  EXPECT_EQ(twin->base_ht(), 4);
  EXPECT_EQ(twin->direction().y(), 1);
  EXPECT_EQ(twin->htype().string_list().count(), 1);
  // The copy takes over contents, attachment, base height, direction and pattern, but has no runs
  // until it is built.
  EXPECT_TRUE(twin->runs().empty());
  m->contents("A\\PB\\PC");
  // Each "\P" break in the contents becomes a CR LF pair.
  m->convert_mtext_string();
  EXPECT_STREQ(m->contents(), "A\r\nB\r\nC");
}

}  // namespace

// No fixture is used. The width, oblique and text-angle keys read back through the style, and the
// angle key comes back as set through the direction.
TEST(MtextKeys, StyleKeysAreTheStylesAndTheAngleKeyIsTheDirection) {
  Dw_Mtext m(Gk_Pt(), "x");
  m.set_real(kKeyWidthFactor, 0.5);
  m.set_real(kKeyObliqueAngle, 0.1);
  m.set_real(kKeyTextAngle, 0.25);
  m.set_real(kKeyAngle, std::numbers::pi / 2);
  m.set_string(kKeyFontName, "txt.shx");
  m.set_string(kKeyBigFontName, "gbcbig.shx");
  EXPECT_EQ(m.text_style()->width_scale(), 0.5);
  EXPECT_EQ(m.get_real(kKeyWidthFactor), 0.5);
  EXPECT_EQ(m.get_real(kKeyObliqueAngle), 0.1);
  EXPECT_EQ(m.get_real(kKeyTextAngle), 0.25);
  EXPECT_NEAR(m.get_real(kKeyAngle), std::numbers::pi / 2, 1e-12);
  EXPECT_STREQ(m.get_string(kKeyFontName), "txt.shx");
  EXPECT_STREQ(m.get_string(kKeyBigFontName), "gbcbig.shx");
}

// SHX fonts read from real stroke data: Hershey and LibreCAD fonts written
// at test time by the project's SHX writer, and the default fonts the build
// made. Expected strokes are the source coordinates, scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/text/font_char.h"
#include "cadcore/text/shp_library.h"
#include "cadcore/text/shx_library.h"
#include "cadcore/text/system_resource.h"
#include "cadcore/text/text_style.h"
#include "font_folder_fixture.h"
#include "geomkit/lists/point_list.h"
#include "real_font_files.h"

namespace {

namespace fs = std::filesystem;
using Strokes = std::vector<std::vector<Gk_Pt>>;

struct Drawn {
  bool found = false;
  Strokes strokes;
  Gk_Pt pen;
};

// The interpreter applies the end pair of an offset list as a move of
// nothing, which repeats the list's last point: repeats are dropped here.
std::vector<Gk_Pt> without_repeats(std::vector<Gk_Pt> const& s) {
  std::vector<Gk_Pt> out;
  for (Gk_Pt const& p : s)
    if (out.empty() || (p - out.back()).len() > 1e-12) out.push_back(p);
  return out;
}

Drawn draw(Dw_Font_Library& lib, unsigned long code, double height, double width = 1) {
  Gk_Void_List out;
  Drawn d;
  d.found = lib.char_2_ptlist(code, out, d.pen, height, width, false);
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next()) {
    std::unique_ptr<Gk_Pt_List> l(static_cast<Gk_Pt_List*>(n->entity()));
    std::vector<Gk_Pt> s;
    for (Gk_Pt_Node* p = l->head(); p != nullptr; p = p->next()) s.push_back(p->point());
    d.strokes.push_back(without_repeats(s));
  }
  return d;
}

Strokes scaled(shxfonts::StrokeGlyph const& g, double sx, double sy) {
  Strokes out;
  for (shxfonts::Stroke const& s : g.strokes) {
    std::vector<Gk_Pt> points;
    for (shxfonts::Point const& p : s) points.emplace_back(p.x * sx, p.y * sy, 0.0);
    out.push_back(points);
  }
  return out;
}

void expect_same(Strokes const& drawn, Strokes const& source, double tolerance, unsigned code) {
  ASSERT_EQ(drawn.size(), source.size()) << "code " << code;
  for (std::size_t s = 0; s < drawn.size(); ++s) {
    ASSERT_EQ(drawn[s].size(), source[s].size()) << "code " << code << " stroke " << s;
    for (std::size_t i = 0; i < drawn[s].size(); ++i) {
      EXPECT_NEAR(drawn[s][i].x(), source[s][i].x(), tolerance) << "code " << code;
      EXPECT_NEAR(drawn[s][i].y(), source[s][i].y(), tolerance) << "code " << code;
    }
  }
}

double distance_to(std::vector<Gk_Pt> const& line, Gk_Pt const& p) {
  double best = HUGE_VAL;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    Gk_Vec const d = line[i + 1] - line[i];
    double t = d.len() > 0 ? ((p - line[i]) % d) / (d % d) : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, (p - (line[i] + d * t)).len());
  }
  if (line.size() == 1) best = (p - line[0]).len();
  return best;
}

// Strokes put on a grid keep every point within the grid's reach of the
// source line, and every source vertex has a drawn point that near.
void expect_close(Strokes const& drawn, Strokes const& source, double reach, unsigned code) {
  ASSERT_EQ(drawn.size(), source.size()) << "code " << code;
  for (std::size_t s = 0; s < drawn.size(); ++s) {
    for (Gk_Pt const& p : drawn[s]) EXPECT_LE(distance_to(source[s], p), reach) << code;
    for (Gk_Pt const& v : source[s]) {
      double nearest = HUGE_VAL;
      for (Gk_Pt const& p : drawn[s]) nearest = std::min(nearest, (p - v).len());
      EXPECT_LE(nearest, reach) << "code " << code;
    }
  }
}

class RealShxFonts : public FontFolderTest {};

TEST_F(RealShxFonts, HersheyShapesAndUnifontFilesDrawTheirSourceStrokes) {
  shxfonts::StrokeFont const simplex = real_fonts::write_hershey(fonts(), "futural", "simplex.shx");
  shxfonts::StrokeFont const roman =
      real_fonts::write_hershey(fonts(), "rowmans", "romans.shx", true);
  for (auto [file, font, kind] : {std::tuple{"simplex.shx", &simplex, 0},
                                  std::tuple{"romans.shx", &roman, 3}}) {
    EXPECT_EQ(get_shx_font_type(const_cast<char*>(file)), kind);
    Dw_Font_Library* lib = g_system_resource.load_font(file);
    ASSERT_NE(lib, nullptr) << file;
    auto& shx = static_cast<Dw_Shx_Library&>(*lib);
    EXPECT_EQ(shx.above(), 21);
    EXPECT_EQ(shx.below(), 7);
    EXPECT_EQ(shx.shapes().size(), font->glyphs.size());
    for (shxfonts::StrokeGlyph const& g : font->glyphs) {
      // At the font's height the strokes are the Hershey coordinates.
      Drawn const d = draw(*lib, g.code, 21);
      ASSERT_TRUE(d.found) << g.code;
      expect_same(d.strokes, scaled(g, 1, 1), 1e-9, g.code);
      double right = g.advance;
      for (auto const& s : g.strokes)
        for (auto const& p : s) right = std::max(right, p.x);
      if (!g.strokes.empty()) {
        EXPECT_DOUBLE_EQ(d.pen.x(), right) << g.code;
      }
      // Height 7 and width factor 0.5: a third, and half as wide again.
      Drawn const small = draw(*lib, g.code, 7, 0.5);
      expect_same(small.strokes, scaled(g, 1.0 / 6, 1.0 / 3), 1e-9, g.code);
    }
  }
}

TEST_F(RealShxFonts, ShapeSourcesCompileToTheStrokesOfTheirShxFont) {
  shxfonts::StrokeFont const font =
      real_fonts::write_hershey(fonts(), "rowmand", "duplex.shx");
  std::vector<shxfonts::Shape> const shapes = real_fonts::shapes_of(font, 1);
  write("duplex.shp", shxfonts::shp_source(real_fonts::info_of(font), shapes, false));
  Dw_Shp_Library shp("duplex.shp");
  Dw_Shx_Library shx("duplex.shx");
  EXPECT_EQ(shp.above(), shx.above());
  EXPECT_EQ(shp.char_list().count(), static_cast<int>(font.glyphs.size()));
  for (shxfonts::StrokeGlyph const& g : font.glyphs) {
    Dw_Font_Char* compiled = shp.font_char_set(static_cast<unsigned short>(g.code));
    ASSERT_NE(compiled, nullptr) << g.code;
    Strokes runs;
    Gk_Pt_Sets& set = compiled->position_set();
    for (unsigned long r = 0; r < set.ptset_count(); ++r) {
      std::vector<Gk_Pt> run;
      for (unsigned long i = 0; i < set.vals()[r]; ++i)
        run.push_back(set.get_point(static_cast<int>(r), static_cast<int>(i)));
      runs.push_back(run);
    }
    expect_same(runs, draw(shx, g.code, shx.height()).strokes, 1e-9, g.code);
    EXPECT_DOUBLE_EQ(compiled->end_pos().x(), g.advance) << g.code;
  }
}

TEST_F(RealShxFonts, BigFontOfGb2312CodesFromLibreCadStrokes) {
  shxfonts::StrokeFont const font = real_fonts::write_lff_bigfont(fonts(), "gbcbig.shx");
  ASSERT_GT(font.glyphs.size(), 1500u);
  EXPECT_EQ(get_shx_font_type(const_cast<char*>("GBCBIG.SHX")), 1);
  Dw_Text_Style style;  // its big font is "gbcbig.shx"
  ASSERT_NE(style.big_font_lib(), nullptr);
  Dw_Font_Library& lib = *style.big_font_lib();
  EXPECT_DOUBLE_EQ(lib.height(), real_fonts::kBigAbove * 1.4140625);
  double const height = 5;
  double const s = height * 11.3 / (real_fonts::kBigAbove * 1.4140625);
  double const reach = s * (0.5 / real_fonts::kLffSteps) * std::sqrt(2.0) + 1e-9;
  for (shxfonts::StrokeGlyph g : font.glyphs) {
    // A stroke shorter than the grid's step is no stroke in the font.
    std::erase_if(g.strokes, [](shxfonts::Stroke const& stroke) {
      shxfonts::StrokeGlyph alone;
      alone.strokes = {stroke};
      return shxfonts::quantised(alone, real_fonts::kLffSteps).strokes.empty();
    });
    Drawn const d = draw(lib, g.code, height);
    ASSERT_TRUE(d.found) << g.code;
    expect_close(d.strokes, scaled(g, s, s), reach, g.code);
  }
  // 中 is D6D0: its five strokes, and the advance past its right side.
  Drawn const zhong = draw(lib, 0xD6D0, height);
  EXPECT_EQ(zhong.strokes.size(), 5u);
  EXPECT_NEAR(zhong.pen.x(), (5.92 + 3) * s, s * 0.5 / real_fonts::kLffSteps);
}

TEST_F(RealShxFonts, SymbolFontForToleranceFrames) {
  real_fonts::write_gdt(fonts());
  Dw_Font_Library* gdt = g_system_resource.load_font("gdt.shx");
  ASSERT_NE(gdt, nullptr);
  EXPECT_EQ(static_cast<Dw_Shx_Library*>(gdt)->shapes().size(), 26u);
  for (char c = 'a'; c <= 'z'; ++c) EXPECT_FALSE(draw(*gdt, c, 5).strokes.empty()) << c;
}

TEST_F(RealShxFonts, OpenPointsOfTheFileLayouts) {
  shxfonts::StrokeFont const font = shxfonts::read_hershey(real_fonts::kHershey / "futural.jhf");
  std::vector<shxfonts::Shape> const shapes = real_fonts::shapes_of(font, 1);
  // An information record too short for its three values keeps the defaults.
  shxfonts::FontInfo const info{"", 21, 7, 0};
  std::vector<std::uint8_t> bytes = shxfonts::shapes_file(info, shapes);
  // The record of shape 0 is "\0" + above, below, modes, 0 (5 bytes): make it
  // 3 bytes long, with the definitions after it moved up.
  std::size_t const index = 30;
  ASSERT_EQ(bytes[index + 2], 5);
  bytes[index + 2] = 3;
  std::size_t const defs = index + 4 * (shapes.size() + 1);
  bytes.erase(bytes.begin() + static_cast<long>(defs + 3), bytes.begin() + static_cast<long>(defs + 5));
  write("short_info.shx", bytes);
  Dw_Shx_Library short_info("short_info.shx");
  EXPECT_EQ(short_info.above(), 1);
  EXPECT_EQ(short_info.below(), 1);
  EXPECT_EQ(short_info.shapes().size(), shapes.size());

  // A file cut inside a definition keeps the shapes before it.
  std::vector<std::uint8_t> whole = shxfonts::shapes_file(info, shapes);
  whole.resize(whole.size() - shapes.back().program.size() / 2);
  write("cut.shx", whole);
  Dw_Shx_Library cut("cut.shx");
  EXPECT_EQ(cut.shapes().size(), shapes.size() - 1);
  EXPECT_EQ(cut.find_shape(shapes.back().number), nullptr);

  // Names longer than a path may be are refused, not cut.
  std::string const long_name = std::string(300, 'x') + ".shx";
  Dw_Shx_Library none;
  EXPECT_FALSE(none.load_shx_file(long_name.c_str()));
  EXPECT_EQ(g_system_resource.load_font(long_name.c_str()), nullptr);
}

// The fonts the build made, in the program folder's support folder.
class DefaultFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramFolderOverride(QUELMARK_PROGRAM_FOLDER);
    g_system_resource.init_dir();
  }
  void TearDown() override {
    g_system_resource.free();
    platform::SetProgramFolderOverride({});
    g_system_resource.init_dir();
  }
};

TEST_F(DefaultFonts, TextStylesDrawWithTheShippedFonts) {
  ASSERT_TRUE(fs::exists(fs::path(QUELMARK_PROGRAM_FOLDER) / "support" / "txt.shx"));
  Dw_Text_Style style;
  ASSERT_NE(style.font_lib(), nullptr);
  ASSERT_NE(style.big_font_lib(), nullptr);
  Drawn const a = draw(*style.font_lib(), 'A', 10);
  EXPECT_EQ(a.strokes.size(), 3u);  // two legs and the bar
  double top = 0;
  for (auto const& s : a.strokes)
    for (auto const& p : s) top = std::max(top, p.y());
  EXPECT_NEAR(top, 10, 1e-9);  // capitals are as high as the text

  auto& big = static_cast<Dw_Shx_Library&>(*style.big_font_lib());
  EXPECT_GT(big.shapes().size(), 7000u);  // the GB2312 characters
  Drawn const zhong = draw(big, 0xD6D0, 10);
  ASSERT_FALSE(zhong.strokes.empty());
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (auto const& s : zhong.strokes)
    for (auto const& p : s) {
      low = std::min(low, p.y());
      high = std::max(high, p.y());
    }
  // An ideograph fills most of an em, which is as high as the text.
  EXPECT_GT(high - low, 7);
  EXPECT_LT(high - low, 11);
  EXPECT_NEAR(zhong.pen.x(), 10, 0.5);
  // Contours are closed strokes.
  for (auto const& s : zhong.strokes) EXPECT_LT((s.front() - s.back()).len(), 1e-9);
}

TEST_F(FontFolderTest, AUsersOwnFontComesBeforeTheShippedOne) {
  fs::copy_file(fs::path(QUELMARK_PROGRAM_FOLDER) / "support" / "txt.shx", root_ / "support" / "txt.shx");
  real_fonts::write_hershey(fonts(), "gothiceng", "TXT.SHX");
  Dw_Text_Style style;
  ASSERT_NE(style.font_lib(), nullptr);
  shxfonts::StrokeFont const gothic = shxfonts::read_hershey(real_fonts::kHershey / "gothiceng.jhf");
  Drawn const a = draw(*style.font_lib(), 'A', 21);
  expect_same(a.strokes, scaled(gothic.glyphs['A' - 32], 1, 1), 1e-9, 'A');
}

}  // namespace

// TrueType runs through FreeType, and font files by face name.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cadcore/annotation/freetype_text.h"
#include "cadcore/display/draw_nodes.h"
#include "cadcore/text/font_file_lookup.h"
#include "cadcore/text/text_style.h"
#include "font_folder_fixture.h"
#include "geomkit/lists/rect.h"
#include "platform/files/font_files.h"

namespace {

TEST(FreetypeText, EscapesAndCharacters) {
  struct Case {
    char const* text;
    std::u32string codes;
  };
  Case const cases[] = {
      {"%%c%%C", U"\u03A6\u03A6"},
      {"%%D%%d", U"\u00B0\u00B0"},
      {"%%p", U"\u00B1"},
      {"%%%", U"%"},
      {"%%x", U"%%x"},
      {"a%%", U"a%%"},
      {"\\U+4E2Dz", U"\u4E2Dz"},
      {"\\u+00416", U"A6"},
      {"\\U+4E2", U"\\U+4E2"},  // cut short by the end of the text
      {"\\U+", U"\\U+"},
      {"\xD6\xD0\xCE\xC4", U"中文"},  // GBK bytes, as drawings carry them
      {"A\xD6", U"A\uFFFD"},          // a lead byte cut off by the end
      {"\xFF\xFF", U"\uFFFD"},       // no character of the code page
      {"", U""},
  };
  for (Case const& c : cases) EXPECT_EQ(freetype_text_codes(c.text), c.codes) << c.text;
}

// A style on a TrueType font file, at a height that keeps FreeType units.
class FreetypeRun : public FontFolderTest {
 protected:
  Dw_Text_Style style(char const* font, double height = 4096 / 1.384) {
    Dw_Text_Style s("run", font, nullptr, height, 1, 0, 0, 0, 0, 1, 1);
    return s;
  }
  struct Result {
    bool made = false;
    Dw_Draw_Lines_Sets node;
    Gk_Rect bounds;
    Gk_Pt box[4];
    double advance = 0;
  };
  static void run(char const* text, Dw_Text_Style& s, Result& r, Gk_Pt at = Gk_Pt()) {
    r.made = freetype_text_to_ptsets(text, &at, &s, &r.node, &r.bounds, r.box, &r.advance);
  }
  static std::vector<Gk_Pt> points(Result const& r) {
    return std::vector<Gk_Pt>(r.node.points(), r.node.points() + r.node.pts_count());
  }
};

struct Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit Face(platform::FontFile const& f) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, f.path.c_str(), f.index, &face);
    FT_Set_Pixel_Sizes(face, 0, 64);
  }
  ~Face() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  FT_Outline const& load(char32_t c) {
    FT_Load_Char(face, c, FT_LOAD_DEFAULT);
    return face->glyph->outline;
  }
};

TEST_F(FreetypeRun, ConicsGiveThreePointsAndContoursFollowTheFace) {
  Dw_Text_Style s = style("ARIAL.TTF");
  Result r;
  run("O", s, r);
  ASSERT_TRUE(r.made);
  Face arial(platform::FindFontFileByName("ARIAL.TTF"));
  FT_Outline const& o = arial.load('O');
  ASSERT_EQ(r.node.ptset_count(), static_cast<unsigned long>(o.n_contours));
  // Per contour: its start, one point per straight piece, three per conic.
  unsigned long expected = 0;
  int first = 0;
  for (int c = 0; c < o.n_contours; ++c) {
    int const last = o.contours[c], m = last - first + 1;
    expected += 1;
    for (int k = 0; k < m; ++k) {
      bool const on = o.tags[first + k] & 1, next_on = o.tags[first + (k + 1) % m] & 1;
      expected += on ? (next_on ? 1 : 0) : 3;
    }
    first = last + 1;
  }
  EXPECT_EQ(r.node.pts_count(), expected);
  EXPECT_NEAR(r.advance, arial.face->glyph->advance.x, 1e-6);

  // "中文" from the stand-in of SIMSUN.TTC has the contours of both glyphs.
  Dw_Text_Style song = style("SIMSUN.TTC");
  Result cjk;
  run("\xD6\xD0\xCE\xC4", song, cjk);
  Face uming(platform::FindFontFileByName("SIMSUN.TTC"));
  int const contours = uming.load(U'中').n_contours + uming.load(U'文').n_contours;
  EXPECT_EQ(cjk.node.ptset_count(), static_cast<unsigned long>(contours));
  // The faces stay open between runs: the same run gives the same points.
  Result again;
  run("\xD6\xD0\xCE\xC4", song, again);
  EXPECT_EQ(points(again).size(), points(cjk).size());
  EXPECT_EQ(points(again).back().x(), points(cjk).back().x());
}

TEST_F(FreetypeRun, CubicOutlinesAreWalkedAsCubics) {
  // NimbusSans is a CFF face: its curves are cubic.
  std::string const file = platform::FindFontFile("Nimbus Sans").path.filename().string();
  ASSERT_NE(file.find(".otf"), std::string::npos) << file;
  Dw_Text_Style s = style(file.c_str());
  Result r;
  run("S", s, r);
  ASSERT_TRUE(r.made);
  // Every point lies on FreeType's own decomposition of the outline, at
  // thirds of its segments.
  Face nimbus(platform::FindFontFileByName(file));
  std::vector<Gk_Pt> on_curve;
  struct Walk {
    std::vector<Gk_Pt>* out;
    FT_Vector at;
  } walk{&on_curve, {}};
  auto pt = [](FT_Vector const& v) { return Gk_Pt(v.x, v.y, 0); };
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](FT_Vector const* to, void* u) {
    auto* w = static_cast<Walk*>(u);
    w->at = *to;
    w->out->push_back(Gk_Pt(to->x, to->y, 0));
    return 0;
  };
  funcs.line_to = [](FT_Vector const* to, void* u) {
    auto* w = static_cast<Walk*>(u);
    w->at = *to;
    w->out->push_back(Gk_Pt(to->x, to->y, 0));
    return 0;
  };
  funcs.conic_to = [](FT_Vector const*, FT_Vector const*, void*) { return 1; };
  funcs.cubic_to = [](FT_Vector const* a, FT_Vector const* b, FT_Vector const* e, void* u) {
    auto* w = static_cast<Walk*>(u);
    for (int j = 1; j <= 3; ++j) {
      double const t = j / 3.0, v = 1 - t;
      w->out->push_back(
          Gk_Pt(v * v * v * w->at.x + 3 * t * v * v * a->x + 3 * t * t * v * b->x + t * t * t * e->x,
                v * v * v * w->at.y + 3 * t * v * v * a->y + 3 * t * t * v * b->y + t * t * t * e->y,
                0));
    }
    w->at = *e;
    return 0;
  };
  ASSERT_EQ(FT_Outline_Decompose(const_cast<FT_Outline*>(&nimbus.load('S')), &funcs, &walk), 0);
  (void)pt;
  std::vector<Gk_Pt> const ours = points(r);
  ASSERT_GT(ours.size(), 20u);
  for (Gk_Pt const& p : ours) {
    bool found = false;
    for (Gk_Pt const& q : on_curve) found |= std::hypot(p.x() - q.x(), p.y() - q.y()) < 1e-6;
    EXPECT_TRUE(found) << p.x() << "," << p.y();
  }
}

TEST_F(FreetypeRun, AMissingFileDrawsWithTheFallbackFace) {
  Dw_Text_Style missing = style("missing.ttf"), arial = style("ARIAL.TTF");
  Result a, b;
  run("Ag", missing, a);
  run("Ag", arial, b);
  ASSERT_TRUE(a.made);
  EXPECT_EQ(points(a).size(), points(b).size());
  EXPECT_EQ(points(a)[5].x(), points(b)[5].x());
  // Characters the face lacks come from the fallback face as well.
  Dw_Text_Style song = style("SIMSUN.TTC");
  Result mixed;
  run("\xD6\xD0", song, mixed);
  EXPECT_TRUE(mixed.made);
  // Nothing to draw: false.
  Result blank;
  run("  ", arial, blank);
  EXPECT_FALSE(blank.made);
  EXPECT_GT(blank.advance, 0);
}

// Glyphs kept by a memo make the points loading them makes, bit for bit,
// the first time (loaded into the memo) and every time after (taken from
// it), wherever the pen stands: a character repeated, one from the
// fallback face, one the face does not have.
TEST_F(FreetypeRun, GlyphsKeptByAMemoMakeThePointsTheyMakeLoaded) {
  Dw_Text_Style song = style("SIMSUN.TTC");
  char const* const texts[] = {"\xD6\xD0\xCE\xC4\xD6\xD0", "Ag\xD6\xD0gA", "%%c1\xFF\xFF"};
  for (char const* text : texts) {
    SCOPED_TRACE(text);
    Result loaded;
    run(text, song, loaded, Gk_Pt(7, -3, 0));
    ASSERT_TRUE(loaded.made);
    Freetype_Glyph_Memo memo;
    for (int pass = 0; pass < 2; ++pass) {
      Result kept;
      run(text, song, kept, Gk_Pt(7, -3, 0));
      std::vector<Gk_Pt> const a = points(loaded), b = points(kept);
      ASSERT_EQ(a.size(), b.size()) << "pass " << pass;
      for (std::size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].x(), b[i].x()) << "pass " << pass << " point " << i;
        ASSERT_EQ(a[i].y(), b[i].y()) << "pass " << pass << " point " << i;
      }
      EXPECT_EQ(kept.advance, loaded.advance);
    }
  }
}

TEST_F(FreetypeRun, PlacementAlignmentAndMirrors) {
  Gk_Pt const at(100, 50, 0);
  struct Case {
    long ali;
    long flags;
    double rx, ry;  // which corner of the points' box lands on `at` (0, 0.5, 1)
  };
  Case const cases[] = {
      {2, 0, 0.5, 0.5}, {32, 0, 0, 1}, {4096, 0, 0.5, 0}, {8192, 0, 1, 0},
  };
  for (Case const& c : cases) {
    Dw_Text_Style s = style("ARIAL.TTF", 10);
    s.ali_flag(c.ali);
    Result r;
    run("Hi", s, r, at);
    Gk_Rect const& b = r.bounds;
    EXPECT_NEAR(b.lt().x() + c.rx * b.width(), at.x(), 1e-9) << c.ali;
    EXPECT_NEAR(b.rb().y() + c.ry * b.heigh(), at.y(), 1e-9) << c.ali;
  }
  // Height 10, width 0.5: one em is 13.84 high and 6.92 wide.
  Dw_Text_Style plain = style("ARIAL.TTF", 10);
  Result base;
  run("H", plain, base, at);
  Dw_Text_Style narrow = style("ARIAL.TTF", 10);
  narrow.width_scale(0.5);
  Result half;
  run("H", narrow, half, at);
  EXPECT_NEAR(half.bounds.width(), base.bounds.width() / 2, 1e-9);
  EXPECT_NEAR(half.advance, base.advance / 2, 1e-9);
  EXPECT_NEAR(base.bounds.rb().y(), at.y(), 1e-9);  // "H" sits on the base line
  // Upside down: mirrored about the base line; backwards: about the start.
  Dw_Text_Style flipped = style("ARIAL.TTF", 10);
  flipped.font_style(0x40);
  Result down;
  run("H", flipped, down, at);
  EXPECT_NEAR(down.bounds.lt().y(), at.y(), 1e-9);
  EXPECT_NEAR(down.bounds.heigh(), base.bounds.heigh(), 1e-9);
  flipped.font_style(0x80);
  Result back;
  run("H", flipped, back, at);
  EXPECT_NEAR(back.bounds.rb().x(), 2 * at.x() - base.bounds.lt().x(), 1e-9);
  // Vertical text moves down by the height and left by half a width.
  flipped.font_style(0x100);
  Result vertical;
  run("H", flipped, vertical, at);
  EXPECT_NEAR(vertical.bounds.lt().y(), base.bounds.lt().y() - 10, 1e-9);
  // Turned by 90°: the box's bottom edge points up.
  Dw_Text_Style turned = style("ARIAL.TTF", 10);
  turned.angle(std::numbers::pi / 2);
  Result up;
  run("H", turned, up, at);
  EXPECT_NEAR(up.box[1].x() - up.box[0].x(), 0, 1e-9);
  EXPECT_GT(up.box[1].y(), up.box[0].y());
  // A slant shifts points by y × tan(slant); π/2 and angles past π do not.
  Dw_Text_Style slanted = style("ARIAL.TTF", 10);
  slanted.oblique_angle(std::numbers::pi / 4);
  Result lean;
  run("H", slanted, lean, at);
  EXPECT_NEAR(lean.bounds.width(), base.bounds.width() + base.bounds.heigh(), 1e-6);
  for (double a : {std::numbers::pi / 2, 1.5 * std::numbers::pi}) {
    slanted.oblique_angle(a);
    Result none;
    run("H", slanted, none, at);
    EXPECT_NEAR(none.bounds.width(), base.bounds.width(), 1e-9) << a;
  }
}

TEST(FontFileLookup, FacesFindTheirFiles) {
  struct Case {
    char const* face;
    char const* file;  // nullptr: not found
  };
  Case const cases[] = {
      {"Arial", "ARIAL.TTF"},       // "Arial (TrueType)": the face and a note
      {"arial", "ARIAL.TTF"},       // ASCII case ignored
      {"SimSun", "SIMSUN.TTC"},     // only inside "SimSun & NSimSun (TrueType)"
      {"宋体", "SIMSUN.TTC"},
      {"新宋体", "SIMSUN.TTC"},     // looked up as 宋体
      {"楷体_GB2312", "SIMKAI.TTF"},  // as 楷体
      {"仿宋_GB2312", "SIMFANG.TTF"},  // as 仿宋体
      {"A", "ARIAL.TTF"},            // the first key answers before the second
      {"Liberation Serif", "LiberationSerif-Regular.ttf"},  // installed faces
      {"No Such Face", nullptr},
  };
  for (Case const& c : cases) {
    char file[260] = "untouched";
    bool const found = api_dw_get_font_filename(c.face, file);
    EXPECT_EQ(found, c.file != nullptr) << c.face;
    if (c.file != nullptr) {
      EXPECT_STREQ(file, c.file) << c.face;
    }
  }
  EXPECT_TRUE(api_dw_get_font_filename("Arial", nullptr));
  EXPECT_FALSE(api_dw_get_font_filename(nullptr, nullptr));
}

TEST(FontFileLookup, RegistryEnumeration) {
  char name[260], data[260];
  EXPECT_EQ(GetNextNameValueEX(HKEY_LOCAL_MACHINE, "", name, data), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GetNextNameValueEX(HKEY_LOCAL_MACHINE, "Software\\Nothing", name, data),
            ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(GetNextNameValueEX(HKEY_LOCAL_MACHINE,
                               "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", name, data),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "Arial (TrueType)");
  EXPECT_STREQ(data, "ARIAL.TTF");
  int rows = 1;
  while (GetNextNameValueEX(HKEY_LOCAL_MACHINE, nullptr, name, data) == ERROR_SUCCESS) ++rows;
  EXPECT_EQ(GetNextNameValueEX(HKEY_LOCAL_MACHINE, "", name, data), ERROR_NO_MORE_ITEMS);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(data, "");
  EXPECT_EQ(rows, static_cast<int>(
                      platform::FontRegistryValues(platform::FontRegistryKey::kWindowsNt).size()));
  EXPECT_EQ(GetNextNameValueEX(nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(GetNextNameValueEX(HKEY_LOCAL_MACHINE, "", name, data), ERROR_INVALID_HANDLE);
}

}  // namespace

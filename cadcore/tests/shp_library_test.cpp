// The SHP shape-source compiler: information lines, records, codes,
// sub-shapes and arcs, compiled from files in a temporary fonts folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "cadcore/text/font_char.h"
#include "cadcore/text/shp_library.h"
#include "cadcore/text/system_resource.h"
#include "font_folder_fixture.h"
#include "geomkit/library/library_utils.h"

namespace {

struct Xy {
  double x, y;
};

class ShpCompiler : public FontFolderTest {
 protected:
  // A font of the given records after the two information lines.
  std::unique_ptr<Dw_Shp_Library> compile(std::string const& records,
                                          std::string const& head = "*0,4,test\n8,2,0,0\n") {
    write("t.shp", head + records);
    return std::make_unique<Dw_Shp_Library>("t.shp");
  }
  static std::vector<std::vector<Xy>> strokes(Dw_Font_Char* g) {
    std::vector<std::vector<Xy>> out;
    if (g == nullptr) return out;
    Gk_Pt_Sets& s = g->position_set();
    for (unsigned long r = 0; r < s.ptset_count(); ++r) {
      std::vector<Xy> run;
      for (unsigned long i = 0; i < s.vals()[r]; ++i) {
        Gk_Pt const p = s.get_point(static_cast<int>(r), static_cast<int>(i));
        run.push_back({p.x(), p.y()});
      }
      out.push_back(run);
    }
    return out;
  }
  // The last point of the glyph's last stroke.
  static Xy last_point(Dw_Font_Char* g) {
    auto const s = strokes(g);
    return s.empty() || s.back().empty() ? Xy{NAN, NAN} : s.back().back();
  }
};

TEST_F(ShpCompiler, RecordWithVectorsAndOffsets) {
  auto lib = compile("*65,7,A\n2,8,(-2,-6),1,024,043,0\n");
  EXPECT_STREQ(lib->desc().ascii(), "test");
  EXPECT_EQ(lib->above(), 8);
  EXPECT_EQ(lib->below(), 2);
  EXPECT_DOUBLE_EQ(lib->height(), 8);
  EXPECT_FALSE(lib->is_bigfont());
  EXPECT_EQ(lib->char_list().count(), 1);
  Dw_Font_Char* g = lib->font_char_set(65);
  ASSERT_NE(g, nullptr);
  auto const s = strokes(g);
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(s[0].size(), 3u);
  EXPECT_DOUBLE_EQ(s[0][0].x, -2);
  EXPECT_DOUBLE_EQ(s[0][0].y, -6);
  EXPECT_DOUBLE_EQ(s[0][1].y, -4);
  double const dx = 4 * std::cos(3 * std::numbers::pi / 8) / std::cos(std::numbers::pi / 8);
  EXPECT_NEAR(s[0][2].x, -2 + dx, 1e-12);
  EXPECT_NEAR(s[0][2].y, 0, 1e-12);
  EXPECT_NEAR(g->end_pos().x(), -2 + dx, 1e-12);
  EXPECT_NEAR(g->end_pos().y(), 0, 1e-12);
  // Text never draws with a shape-source font.
  Gk_Void_List out;
  Gk_Pt pen;
  EXPECT_FALSE(lib->char_2_ptlist(65, out, pen, 10, 1, false));
  EXPECT_TRUE(out.is_empty());
}

TEST_F(ShpCompiler, BigFontReadsItsInformationFromLinesTwoAndThree) {
  auto lib = compile("*41377,4,\n1,014,0\n", "*BIGFONT 2,1,0A1,0FE\n*0,4,big\n12,3,1,0\n");
  EXPECT_TRUE(lib->is_bigfont());
  EXPECT_STREQ(lib->desc().ascii(), "big");
  EXPECT_EQ(lib->above(), 12);
  EXPECT_EQ(lib->below(), 3);
  EXPECT_EQ(lib->modes(), 1);
  ASSERT_NE(lib->font_char_set(0xA1A1), nullptr);
  EXPECT_EQ(strokes(lib->font_char_set(0xA1A1)).size(), 1u);
}

TEST_F(ShpCompiler, PenMovesOfEveryCode) {
  double const t22 = std::tan(std::numbers::pi / 8);
  struct Case {
    char const* codes;
    Xy end;  // the last point drawn
  };
  Case const cases[] = {
      {"1,012", {1, 1}},                   // direction 2: the diagonal of the square
      {"1,011", {1, t22}},                 // direction 1: to the square's edge
      {"1,01004", {0, 16}},                // two-digit length, direction 4
      {"1,024,01010,0", {0, 2}},           // direction 16 does not exist: no move
      {"1,8,(3,-4)", {3, -4}},             //
      {"1,9,(1,1),(2,0),(0,0),014", {3, 2}},  // list, end mark, then a vector
      {"1,9,(1,1),(2,0)", {3, 1}},         // a list cut by the end of the text
      {"1,010,5,020,6", {1, 0}},           // pop draws back to the pushed point
      {"1,14,8,(5,5),010", {1, 0}},        // 14 skips the move and its pair
      {"1,14,3,2,010", {1, 0}},            // ... a scale code and its argument
      {"1,3,2,010,4,9,010", {2, 0}},       // scale codes do not scale
      {"1,11,1,2,3,4,5,010", {1, 0}},      // five arguments ignored
      {"1,15,010,,junk,020", {3, 0}},      // unknown tokens are skipped
      {"1,10,(1,012)", {-std::sqrt(2.0), 0}},   // octant arc: from octant 1, two octants
      {"1,10,(1,-012)", {0, -std::sqrt(2.0)}},  // clockwise
      {"1,12,(4,0,127)", {4, 0}},               // bulge arc ends on its end
      {"1,12,(4,0,-127)", {4, 0}},              // turned the other way
      {"1,13,(4,0,60),(0,4,-60),(0,0),010", {5, 4}},
      {"1,13,(4,0,60),(0,4,-60)", {4, 4}},  // cut by the end of the text
  };
  for (Case const& c : cases) {
    auto lib = compile(std::string("*1,1,\n") + c.codes + "\n");
    Xy const end = last_point(lib->font_char_set(1));
    // The sixteen directions are kept to six places.
    EXPECT_NEAR(end.x, c.end.x, 1e-6) << c.codes;
    EXPECT_NEAR(end.y, c.end.y, 1e-6) << c.codes;
  }
}

TEST_F(ShpCompiler, ArcsPassThroughTheirChords) {
  auto lib = compile("*1,1,\n1,10,(2,001),2,8,(0,5),1,12,(4,0,127),2,8,(0,5),1,12,(4,0,0),"
                     "2,8,(0,5),1,12,(0,0,127)\n");
  auto const s = strokes(lib->font_char_set(1));
  ASSERT_EQ(s.size(), 4u);
  // One octant from octant 0: two chords of 22.5° about (-2, 0).
  ASSERT_EQ(s[0].size(), 3u);
  EXPECT_NEAR(s[0][1].x, -2 + 2 * std::cos(std::numbers::pi / 8), 1e-6);
  EXPECT_NEAR(s[0][2].x, -2 + 2 * std::cos(std::numbers::pi / 4), 1e-6);
  // A half circle over a chord of 4: four chords, its top 2 above the chord.
  ASSERT_EQ(s[1].size(), 5u);
  EXPECT_NEAR(s[1][2].y - s[1][0].y, -2, 1e-2);  // counter-clockwise from the left: below
  // Bulge 0 is a straight move; so is an arc whose three points coincide.
  ASSERT_EQ(s[2].size(), 2u);
  EXPECT_NEAR(s[2][1].x - s[2][0].x, 4, 1e-12);
  ASSERT_EQ(s[3].size(), 2u);
  EXPECT_DOUBLE_EQ(s[3][1].x, s[3][0].x);
  EXPECT_DOUBLE_EQ(s[3][1].y, s[3][0].y);
}

TEST_F(ShpCompiler, SubShapesAreFoundWhenCalledBeforeTheirRecord) {
  auto lib = compile(
      "*65,4,A\n1,7,66,010,0\n"   // calls 66, whose record follows
      "*66,3,B\n020,0\n"          // a sub-shape: its codes are kept
      "*67,3,C\n1,030,0\n"        // defined before 68 calls it
      "*68,4,D\n1,7,67,010,0\n"
      "*69,3,E\n1,7,70,0\n"       // 70 is the last record of the file
      "*70,4,F\n040,\n002\n");    // lines of a record join ("002" is no vector here)
  // 65 draws 66's vector inside its own stroke: 0 -> 2 -> 3.
  auto const a = strokes(lib->font_char_set(65));
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(a[0].size(), 3u);
  EXPECT_DOUBLE_EQ(a[0][1].x, 2);
  EXPECT_DOUBLE_EQ(a[0][2].x, 3);
  // 67 came first: no sub-shape, so 68 draws only its own vector.
  auto const d = strokes(lib->font_char_set(68));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].size(), 2u);
  // The last record is a definition like any other.
  EXPECT_EQ(last_point(lib->font_char_set(69)).x, 4);
  // 67 is listed when 68 calls it, too late for its definition.
  ASSERT_EQ(lib->sub_shp_list().count(), 3);
  auto* late = static_cast<Dw_Sub_Shp*>(lib->sub_shp_list().get(1));
  EXPECT_EQ(late->number(), 67);
  EXPECT_TRUE(late->definition().empty());
  // Every record is also a glyph of its own.
  EXPECT_EQ(lib->char_list().count(), 6);
  EXPECT_NE(lib->font_char_set(70), nullptr);
}

TEST_F(ShpCompiler, LongLinesAndTextsCompileWhole) {
  std::string codes = "1";
  for (int i = 0; i < 5000; ++i) codes += ",010";
  auto lib = compile("*1,1,\n" + codes + "\n*2,1,\n" + codes.substr(0, 9000) + "\n" +
                     codes.substr(9000) + "\n");
  EXPECT_DOUBLE_EQ(last_point(lib->font_char_set(1)).x, 5000);
  EXPECT_DOUBLE_EQ(last_point(lib->font_char_set(2)).x, 5000);
}

TEST_F(ShpCompiler, ReadOnlySourcesCompile) {
  write("ro.shp", std::string("*0,4,ro\n4,1,0,0\n*65,2,\n1,040,0\n"));
  ::chmod((fonts() / "ro.shp").c_str(), 0444);
  ::chmod(fonts().c_str(), 0555);
  Dw_Shp_Library lib("ro.shp");
  EXPECT_NE(lib.font_char_set(65), nullptr);
  EXPECT_EQ(lib.above(), 4);
}

TEST_F(ShpCompiler, MissingSourcesAndHeadersAreLogged) {
  std::filesystem::path const previous = set_log_folder_override(root_);
  Dw_Shp_Library missing("none.shp");
  write("short.shp", std::string("*0,4,only one line\n"));
  Dw_Shp_Library short_head("short.shp");
  // The resource list keeps a shape-source library even when it read nothing.
  Dw_Font_Library* kept = g_system_resource.load_font("none.shp");
  set_log_folder_override(previous);
  EXPECT_EQ(missing.char_list().count(), 0);
  EXPECT_EQ(short_head.char_list().count(), 0);
  std::ifstream log(root_ / "zbq.log");
  std::string const text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Error open the shp file: " + (fonts() / "none.shp").string()),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Error open the shp file: " + (fonts() / "short.shp").string()),
            std::string::npos);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->font_type(), FONT_SHP);
}

TEST_F(ShpCompiler, LibraryFromMemory) {
  std::string const source = "*0,4,mem\n5,1,0,0\n*7,2,\n1,020,0\n*7,2,\n1,030,0\n";
  std::FILE* f = ::fmemopen(const_cast<char*>(source.data()), source.size(), "r");
  ASSERT_NE(f, nullptr);
  Dw_Shp_Library lib;
  EXPECT_TRUE(lib.load_data(f));
  std::fclose(f);
  EXPECT_EQ(lib.char_list().count(), 2);
  EXPECT_EQ(last_point(lib.font_char_set(7)).x, 2);  // the first glyph of a code
}

}  // namespace

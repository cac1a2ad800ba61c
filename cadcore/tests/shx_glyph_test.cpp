// Characters of an SHX font as strokes: decoded, scaled to the text height
// and width factor, placed at the pen, and the pen advanced.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cadcore/text/shx_library.h"
#include "geomkit/lists/point_list.h"
#include "geomkit/lists/void_list.h"

namespace {

using Program = std::vector<std::uint8_t>;

// A unifont file in memory: information record with `above` and `below`,
// then one record per shape (an empty name and the program).
std::vector<std::uint8_t> unifont_bytes(int above, int below,
                                        std::map<int, Program> const& shapes) {
  // Builds the file: a header line zero-padded to 25 bytes, then the shape count, the information
  // record, and one record per map entry. A std::map visits the shapes in ascending code order.
  std::vector<std::uint8_t> b;
  // Little-endian: low byte first. v >> 8 assumes v fits in 16 bits, which holds for the codes
  // used here, up to 0x8140.
  auto u16 = [&](int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  std::string const head = "AutoCAD-86 unifont 1.0\r\n\x1a";
  b.assign(head.begin(), head.end());
  b.resize(25, 0);
  u16(static_cast<int>(shapes.size())), u16(0);  // shape count (u32)
  u16(8);
  for (int v : {int{'u'}, 0, above, below, 0, 0, 0, 0}) b.push_back(static_cast<std::uint8_t>(v));
  for (auto const& [number, program] : shapes) {
    u16(number);
    // The record length counts the program plus the single zero byte of its empty name, which is
    // pushed next.
    u16(static_cast<int>(program.size()) + 1);
    b.push_back(0);
    b.insert(b.end(), program.begin(), program.end());
  }
  return b;
}

struct Glyph {
  bool found = false;
  std::vector<std::vector<Gk_Pt>> strokes;
  Gk_Pt pen;
};

// The pen is passed by value, and the call moves it by reference. The moved pen is copied out so
// tests can see the advance. Each stroke is a Gk_Pt_List owned by the caller, so it is deleted
// once copied.
Glyph draw(Dw_Shx_Library& lib, unsigned long code, Gk_Pt pen, double height, double width,
           bool vertical) {
  Gk_Void_List out;
  Glyph g;
  g.found = lib.char_2_ptlist(code, out, pen, height, width, vertical);
  g.pen = pen;
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next()) {
    auto* l = static_cast<Gk_Pt_List*>(n->entity());
    std::vector<Gk_Pt> s;
    for (Gk_Pt_Node* p = l->head(); p != nullptr; p = p->next()) s.push_back(p->point());
    g.strokes.push_back(s);
    delete l;
  }
  return g;
}

class DwShxGlyph : public ::testing::Test {
 protected:
  void load(int above, int below, std::map<int, Program> const& shapes) {
    ASSERT_TRUE(lib.load_shx_data(unifont_bytes(above, below, shapes)));
  }
  Dw_Shx_Library lib;
};

TEST_F(DwShxGlyph, StrokesAreScaledPlacedAndThePenAdvanced) {
  // "A": a stroke of 2 units, the advance 3 units.
  load(8, 2, {{'A', {1, 0x20, 2, 0x10}}});
  Glyph g = draw(lib, 'A', Gk_Pt(10, 20, 0), 4, 0.5, false);
  ASSERT_TRUE(g.found);
  ASSERT_EQ(g.strokes.size(), 1u);
  ASSERT_EQ(g.strokes[0].size(), 2u);
  // Scale 4 / 8 = 0.5 in y, 0.25 in x with the width factor.
  EXPECT_DOUBLE_EQ(g.strokes[0][0].x(), 10.0);
  EXPECT_DOUBLE_EQ(g.strokes[0][0].y(), 20.0);
  EXPECT_DOUBLE_EQ(g.strokes[0][1].x(), 10.5);
  EXPECT_DOUBLE_EQ(g.strokes[0][1].y(), 20.0);
  EXPECT_DOUBLE_EQ(g.pen.x(), 10.75);
  EXPECT_DOUBLE_EQ(g.pen.y(), 20.0);

  // Vertical text leaves x alone and moves down 1.2 times the height: 20 - 1.2 * 2.5 = 17.
  g = draw(lib, 'A', Gk_Pt(10, 20, 0), 2.5, 1, true);
  EXPECT_DOUBLE_EQ(g.pen.x(), 10.0);
  EXPECT_DOUBLE_EQ(g.pen.y(), 17.0);  // 1.2 × height down
}

TEST_F(DwShxGlyph, BlanksAndMissingCodes) {
  load(8, 2, {{' ', {0x30}}});
  Glyph g = draw(lib, ' ', Gk_Pt(1, 1, 0), 2.5, 0.8, false);
  EXPECT_TRUE(g.found);
  EXPECT_TRUE(g.strokes.empty());
  // The blank draws nothing, yet the pen moves 2 to the right. Vertically it moves down 2.5, one
  // text height, not the 1.2 times used for 'A'.
  EXPECT_DOUBLE_EQ(g.pen.x(), 3.0);
  g = draw(lib, ' ', Gk_Pt(1, 1, 0), 2.5, 0.8, true);
  EXPECT_DOUBLE_EQ(g.pen.y(), -1.5);

  // A code with no shape returns false and leaves the pen where it was. A code above 32 bits is
  // not found even though its low bits are ' '.
  g = draw(lib, 'Z', Gk_Pt(1, 1, 0), 2.5, 0.8, false);
  EXPECT_FALSE(g.found);
  EXPECT_TRUE(g.strokes.empty());
  EXPECT_EQ(g.pen.x(), 1.0);
  EXPECT_EQ(g.pen.y(), 1.0);
  EXPECT_FALSE(draw(lib, 0x100000000UL + ' ', Gk_Pt(), 1, 1, false).found);
}

// 'B' calls 'C', and C's two moves continue B's stroke, giving one stroke of three points that
// ends at (1,1).
TEST_F(DwShxGlyph, SubshapesComeFromTheSameFont) {
  load(1, 1, {{'B', {1, 7, 'C', 2}}, {'C', {0x14, 0x10}}});
  Glyph g = draw(lib, 'B', Gk_Pt(), 1, 1, false);
  ASSERT_EQ(g.strokes.size(), 1u);
  ASSERT_EQ(g.strokes[0].size(), 3u);
  EXPECT_DOUBLE_EQ(g.strokes[0][2].x(), 1.0);
  EXPECT_DOUBLE_EQ(g.strokes[0][2].y(), 1.0);
}

// With this file name the font height becomes 14.140625 whatever above and below say. The glyph is
// scaled by 5 / 14.140625 on a length of 11.3, which sets both the stroke end and the pen.
TEST_F(DwShxGlyph, DefaultBigFontScale) {
  load(10, 2, {{0x8140, {1, 0x10, 2}}});
  lib.name() = "gbcbig.shx";
  lib.file_name("gbcbig.shx");
  ASSERT_DOUBLE_EQ(lib.height(), 14.140625);
  Glyph g = draw(lib, 0x8140, Gk_Pt(), 5, 1, false);
  ASSERT_EQ(g.strokes.size(), 1u);
  EXPECT_DOUBLE_EQ(g.strokes[0][1].x(), 5 * 11.3 / 14.140625);
  EXPECT_DOUBLE_EQ(g.pen.x(), 5 * 11.3 / 14.140625);
}

// With above and below both 0, the text height itself is the scale: one unit at height 3 is 3
// long.
TEST_F(DwShxGlyph, AFontWithoutHeightDrawsAtUnitHeight) {
  load(0, 0, {{'A', {1, 0x10, 2}}});
  Glyph g = draw(lib, 'A', Gk_Pt(), 3, 1, false);
  ASSERT_EQ(g.strokes.size(), 1u);
  EXPECT_DOUBLE_EQ(g.strokes[0][1].x(), 3.0);
}

}  // namespace

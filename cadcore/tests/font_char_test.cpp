// Stroke glyphs of the shape compiler and its pen.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/text/font_char.h"
#include "cadcore/text/font_library.h"
#include "cadcore/text/shp_status.h"
#include "geomkit/values/transform.h"
#include "platform/gdi/recording_dc.h"

namespace {

using StrokePoints = std::vector<std::pair<double, double>>;


// Opens a new position list for each stroke and adds its points in order. An empty stroke still
// opens a list, so the glyph can be seen to drop it.
void fill(Dw_Font_Char& g, std::vector<StrokePoints> const& strokes) {
  for (StrokePoints const& s : strokes) {
    g.new_pos_list();
    for (auto [x, y] : s) g.add_pos(x, y);
  }
}

// Reads the length stored for each run of the collection, one per ptset_count(), cast to int so a
// test can compare the runs with a plain vector.
std::vector<int> run_sizes(Gk_Pt_Sets const& s) {
  std::vector<int> out;
  for (unsigned long i = 0; i < s.ptset_count(); ++i) out.push_back(static_cast<int>(s.vals()[i]));
  return out;
}

TEST(DwFontChar, StrokesBecomeRunsAndShortOnesAreDropped) {
  struct Case {
    std::vector<StrokePoints> strokes;
    std::vector<int> runs;
  };
  // Worked cases: strokes of 1, 3 and 2 points give runs {3, 2}, a 2-point and a 1-point stroke
  // give {2}, and a lone point with an empty stroke give none. So a stroke of fewer than two
  // points never becomes a run.
  Case const cases[] = {
      {{{{0, 0}}, {{0, 0}, {1, 0}, {1, 1}}, {{2, 2}, {3, 3}}}, {3, 2}},
      {{{{5, 5}}, {}}, {}},  // nothing left: the runs stay as they were (none)
      {{{{0, 0}, {1, 1}}, {{4, 4}}}, {2}},
  };
  // Each case gets a fresh glyph, so runs from an earlier case cannot carry over.
  for (Case const& c : cases) {
    Dw_Font_Char g(65);
    fill(g, c.strokes);
    g.conver_list_to_set();
    EXPECT_EQ(run_sizes(g.position_set()), c.runs);
    EXPECT_EQ(g.position_list().count(), static_cast<int>(c.runs.size()));
  }
  // A default-built glyph has no list open, so add_pos has nothing to append to.
  Dw_Font_Char g;
  g.add_pos(1, 1);  // no stroke started: nothing to add to
  EXPECT_TRUE(g.position_list().is_empty());
  EXPECT_EQ(g.object_id(), Dw_Object::kFontLibrary);
}

// Worked numbers: with scale 3 and the pen at (10, 20), the stroke point (1, 0) lands at 10 + 3 ×
// 1 = 13. The end position (2, 0) becomes 6, so the pen moves to x 16.
TEST(DwFontChar, PlacedCopiesAndTheAdvance) {
  Dw_Font_Char g(66);
  fill(g, {{{0, 0}, {1, 0}}});
  g.set_end_pos(2, 0);
  g.conver_list_to_set();
  Gk_Void_List out;
  Gk_Pt pen(10, 20, 0);
  Gk_Tran const t = scale_transf(3.0);
  g.char_2_pts_sets(out, t, pen);
  ASSERT_EQ(out.count(), 1);
  // The list holds an untyped pointer to the appended copy; the unique_ptr takes ownership so the
  // copy is freed when the test ends.
  std::unique_ptr<Gk_Pt_Sets> copy(static_cast<Gk_Pt_Sets*>(out.first()));
  EXPECT_DOUBLE_EQ(copy->get_point(0, 1).x(), 13);
  EXPECT_DOUBLE_EQ(copy->get_point(0, 1).y(), 20);
  EXPECT_DOUBLE_EQ(pen.x(), 16);
  EXPECT_DOUBLE_EQ(pen.y(), 20);

  // A glyph without runs adds nothing but still moves the pen.
  Dw_Font_Char blank(32);
  // The pen moves by the scaled end (1, 0) × 3, from 16 to 19, even though no set is added.
  blank.set_end_pos(1, 0);
  Gk_Void_List none;
  blank.char_2_pts_sets(none, t, pen);
  EXPECT_TRUE(none.is_empty());
  EXPECT_DOUBLE_EQ(pen.x(), 19);
}

TEST(DwFontChar, DrawsBlueThroughSizeAngleAndPen) {
  Dw_Font_Char g(67);
  fill(g, {{{0, 0}, {1, 0}}});
  g.set_end_pos(1, 0);
  g.conver_list_to_set();
  platform::RecordingDC dc;
  Gk_Tran view;
  Gk_Pt pen(100, 50, 0);
  // Size 10 and angle π/2 turn the end (1, 0) into (0, 10), so the pen goes from (100, 50) to
  // (100, 60). The stroke's second point lands there as well.
  g.draw(dc.hdc(), view, 10, std::acos(-1.0) / 2, pen);
  EXPECT_NEAR(pen.x(), 100, 1e-9);
  EXPECT_NEAR(pen.y(), 60, 1e-9);
  bool drew = false;
  // Only Polyline calls are checked; `drew` makes the test fail if no such call was recorded.
  for (platform::GdiCall const& c : dc.Calls())
    if (c.name == "Polyline") {
      drew = true;
      EXPECT_EQ(c.pen.color, 0xFF0000u);
      ASSERT_EQ(c.args.size(), 4u);
      EXPECT_EQ(c.args[0], 100);
      EXPECT_EQ(c.args[2], 100);
      EXPECT_EQ(c.args[3], 60);
    }
  EXPECT_TRUE(drew);
}

TEST(DwShpStatus, PenStrokesStackAndGlyph) {
  Dw_Shp_Status pen(3, 4);
  EXPECT_DOUBLE_EQ(pen.x(), 3);
  pen.pop_pos();  // empty stack: nothing
  EXPECT_DOUBLE_EQ(pen.x(), 3);
  EXPECT_DOUBLE_EQ(pen.y(), 4);

  Dw_Font_Char g(1);
  // The pushed (3, 4) survives font_char, which puts the pen back at the origin with the pen up.
  pen.push_pos();  // (3, 4) stays on the stack across glyphs
  pen.font_char(&g);
  EXPECT_DOUBLE_EQ(pen.x(), 0);
  EXPECT_FALSE(pen.pen_down());
  pen.add_pos(1, 0);  // pen up: no stroke
  pen.pen_down(true);
  pen.add_pos(2, 0);
  // After the pop, the run has three points: it starts at x 1 and ends at the popped (3, 4). The
  // stack is empty again.
  pen.pop_pos();  // back to (3, 4), drawn
  pen.set_end_pos();
  g.conver_list_to_set();
  ASSERT_EQ(run_sizes(g.position_set()), std::vector<int>{3});
  EXPECT_DOUBLE_EQ(g.position_set().get_point(0, 0).x(), 1);
  EXPECT_DOUBLE_EQ(g.position_set().get_point(0, 2).y(), 4);
  EXPECT_DOUBLE_EQ(g.end_pos().x(), 3);
  EXPECT_EQ(pen.stack_depth(), 0);

  pen.scale(2);
  // init restores scale 1 and detaches the glyph, so the add_pos below is expected to have nothing
  // to write into.
  pen.init();
  EXPECT_DOUBLE_EQ(pen.scale(), 1);
  EXPECT_EQ(pen.font_char(), nullptr);
  pen.pen_down(true);  // no glyph: nothing to draw into
  pen.add_pos(1, 1);

  Dw_Sub_Shp sub("129,(2,3)");
  EXPECT_EQ(sub.number(), 129);
  EXPECT_EQ(sub.number_text(), "129,(2,3)");
}

TEST(DwFontLibrary, TheBaseHasNoGlyphsAndUnitHeight) {
  // Only font_type is overridden, so the base class's defaults show: no glyph, an unmoved pen and
  // height 1.
  struct Plain : Dw_Font_Library {
    FONT_TYPE font_type() const override { return FONT_SHX; }
  } lib;
  Gk_Void_List strokes;
  Gk_Pt pen(1, 2, 0);
  EXPECT_FALSE(lib.char_2_ptlist('A', strokes, pen, 2.5, 1, false));
  EXPECT_TRUE(strokes.is_empty());
  EXPECT_DOUBLE_EQ(pen.x(), 1);
  EXPECT_DOUBLE_EQ(lib.height(), 1.0);
  EXPECT_EQ(lib.font_char_set('A'), nullptr);
  EXPECT_FALSE(lib.is_ttf_font());
}

}  // namespace

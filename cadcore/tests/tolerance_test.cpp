// Tolerance frames laid out from their feature-control strings.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cadcore/annotation/text.h"
#include "cadcore/annotation/tolerance.h"
#include "cadcore/curves/line.h"
#include "cadcore/text/font_library.h"
#include "text_fixture.h"

namespace {

class ToleranceFrame : public TextTest {
 protected:
  // Frames default to height 2 at (10, 20); build_draw lays out both the cell texts and the frame
  // lines.
  std::unique_ptr<Dw_Tolerance> frame(char const* s, double h = 2, Gk_Pt at = Gk_Pt(10, 20, 0)) {
    auto f = std::make_unique<Dw_Tolerance>(at, s);
    f->set_height(h);
    f->build_draw();
    return f;
  }
  // The vertical lines of a frame: their x, in order made.
  static std::vector<double> verticals(Dw_Tolerance const& f) {
    // A line counts as vertical when its ends share x within 1e-12; the order of the frame's lines
    // is kept.
    std::vector<double> xs;
    for (auto const& l : f.frame())
      if (std::fabs(l->start().x() - l->end().x()) < 1e-12) xs.push_back(l->start().x());
    return xs;
  }
};

TEST_F(ToleranceFrame, DividerSitsBetweenTheCellsAndTheBoxIsTwoHeightsHigh) {
  auto f = frame("A%%vB");
  ASSERT_EQ(f->texts().size(), 2u);
  Dw_Text& a = *f->texts()[0];
  Dw_Text& b = *f->texts()[1];
  EXPECT_STREQ(a.text(), "A");
  // The first cell starts one unit right of x 10, and at y 19: the middle, 20, less half of height
  // 2.
  EXPECT_NEAR(a.base_pos().x(), 11, 1e-12);  // one unit inside the frame
  EXPECT_NEAR(a.base_pos().y(), 19, 1e-12);  // half a height below the middle
  std::vector<double> const xs = verticals(*f);
  ASSERT_EQ(xs.size(), 3u);  // divider, right and left edge
  double const divider = xs[0];
  // With height 2 the divider stands 0.8 past the end of A's glyphs, and B starts 0.8 beyond it;
  // the right edge is 0.64 past B.
  EXPECT_NEAR(divider, a.rect().rb().x() + 0.8, 1e-12);
  EXPECT_NEAR(b.base_pos().x(), divider + 0.8, 1e-12);
  EXPECT_NEAR(b.rect().lt().x(), divider + 0.8, 1e-12);
  EXPECT_NEAR(xs[1], b.rect().rb().x() + 0.64, 1e-12);
  EXPECT_NEAR(xs[2], 10, 1e-12);
  Dw_Line const& left = *f->frame().back();
  // The left edge runs from 22 down to 18, one height above and one below the middle.
  EXPECT_NEAR(left.start().y() - left.end().y(), 4, 1e-12);
  EXPECT_NEAR(left.start().y(), 22, 1e-12);
  // The extents are the texts'.
  EXPECT_NEAR(f->rect().lt().x(), a.rect().lt().x(), 1e-12);
  EXPECT_NEAR(f->rect().rb().x(), b.rect().rb().x(), 1e-12);
}

TEST_F(ToleranceFrame, DividersWithoutACellBeforeThemAreNotDrawn) {
  struct Case {
    char const* string;
    std::size_t dividers;
  };
  // A leading divider has no cell before it and is not drawn, and two dividers in a row give only
  // one; every frame also has its left and right edges.
  for (Case const c : {Case{"%%vA", 0}, Case{"A%%v%%vB", 1}, Case{"A%%vB%%vC", 2}}) {
    auto f = frame(c.string);
    EXPECT_EQ(verticals(*f).size(), c.dividers + 2) << c.string;
  }
  // A row ending on a divider takes it as its right edge.
  auto f = frame("A%%v");
  std::vector<double> const xs = verticals(*f);
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_NEAR(xs[1], xs[0], 1e-12);
}

TEST_F(ToleranceFrame, RowsStackAndAnEmptyRowKeepsItsPlaceWithoutAFrame) {
  auto two = frame("A\nB");
  EXPECT_EQ(two->frame().size(), 8u);
  // Each row sits two heights (4) below the one before it, so B's base is at 19 - 4 = 15.
  EXPECT_NEAR(two->texts()[1]->base_pos().y(), 15, 1e-12);
  auto gap = frame("A\n\nB");
  EXPECT_EQ(gap->frame().size(), 8u);
  // The empty row keeps its place, so B drops to 19 - 8 = 11 with no extra frame lines; the last
  // line ends at 22 less three rows of 4, which is 10.
  EXPECT_NEAR(gap->texts()[1]->base_pos().y(), 11, 1e-12);
  EXPECT_NEAR(gap->frame().back()->end().y(), 22 - 6 * 2, 1e-12);
  auto dividers_only = frame("%%v%%v");
  // A row of dividers only has no cell, so no frame at all is drawn.
  EXPECT_TRUE(dividers_only->frame().empty());
  auto none = frame(nullptr);
  EXPECT_TRUE(none->texts().empty());
  EXPECT_TRUE(none->frame().empty());
}

TEST_F(ToleranceFrame, SymbolsComeFromTheSymbolFont) {
  // "{\\Fgdt;j}" puts "j" in gdt.shx; the other cell uses DEFAULT_STYLE at the frame's height of
  // 2.
  auto f = frame("{\\Fgdt;j}%%v0.1");
  ASSERT_EQ(f->texts().size(), 2u);
  EXPECT_STREQ(f->texts()[0]->text(), "j");
  EXPECT_STREQ(f->texts()[0]->text_style()->font_lib()->file_name(), "gdt.shx");
  EXPECT_STREQ(f->texts()[1]->text(), "0.1");
  EXPECT_STREQ(f->texts()[1]->text_style()->name().ascii(), "DEFAULT_STYLE");
  EXPECT_EQ(f->texts()[1]->text_style()->height(), 2);
}

TEST_F(ToleranceFrame, TurnsAboutItsPositionOnlyBeyondTheSmallestAngle) {
  auto f = frame("A%%vB");
  double const right = verticals(*f)[1];
  // An angle of 1e-6 is below the smallest turn, so the layout stays as it was and the texts keep
  // angle 0.
  f->angle(1e-6);
  f->build_draw();
  EXPECT_NEAR(verticals(*f)[1], right, 1e-12);
  EXPECT_EQ(f->texts()[0]->text_style()->angle(), 0);
  f->angle(std::numbers::pi / 2);
  f->build_draw();
  for (auto const& t : f->texts()) EXPECT_EQ(t->text_style()->angle(), std::numbers::pi / 2);
  // The first text stood 1 right and 1 down of the position: now 1 up, 1 right.
  EXPECT_NEAR(f->texts()[0]->base_pos().x(), 11, 1e-12);
  EXPECT_NEAR(f->texts()[0]->base_pos().y(), 21, 1e-12);
  // The top edge, at y 22 from x 10 to the right edge, becomes a vertical at x 10 - 2 = 8 of the
  // same length.
  Dw_Line const& top = *f->frame()[1];  // after the divider: the top edge, now upwards at x = 8
  EXPECT_NEAR(top.start().x(), 8, 1e-12);
  EXPECT_NEAR(top.end().y() - top.start().y(), right - 10, 1e-9);
}

TEST_F(ToleranceFrame, MovesItsPositionAndCopiesItsValues) {
  auto f = frame("A");
  f->angle(0.5);
  // The move shifts text_pos to (11, 22), but the texts keep their places until the next
  // build_draw.
  f->translate(translate_transf(Gk_Vec(1, 2, 0)), 1);
  EXPECT_EQ(f->text_pos().x(), 11);
  EXPECT_NEAR(f->texts()[0]->base_pos().x(), 11, 1e-12);  // the pieces wait for a rebuild
  Dw_Object* copy = nullptr;
  ASSERT_TRUE(f->copy_to(copy));
  // The copy carries the string, height, angle and position, but none of the built texts.
  std::unique_ptr<Dw_Tolerance> c(static_cast<Dw_Tolerance*>(copy));
  EXPECT_STREQ(c->feature_string(), "A");
  EXPECT_EQ(c->height(), 2);
  EXPECT_EQ(c->angle(), 0.5);
  EXPECT_EQ(c->text_pos().y(), 22);
  EXPECT_TRUE(c->texts().empty());
  Gk_Pt hit;
  EXPECT_FALSE(f->pick(Gk_Pt(11, 22, 0), hit));
}

}  // namespace

// Where the cells of a two-head layout grid stand: odd and even gaps and
// the staggers in front of a cell, the row and column mirrors cancelling
// in a cell that is both, the move of a template into its cell, the sizes
// the dialog reports and the table corner the whole grid is moved onto.
#include <gtest/gtest.h>

#include "pathprep/arrays/layout_grid.h"

namespace layout_grid_test {

ArrayGaps SampleGaps() {
  ArrayGaps gaps;
  gaps.firstRowGap = 2;
  gaps.secondRowGap = 5;
  gaps.firstColGap = 1;
  gaps.secondColGap = 3;
  gaps.rowStagger = 0.5;
  gaps.colStagger = 0.25;
  return gaps;
}

TEST(LayoutGrid, CellsOfAThreeByThreeGridTakeOddAndEvenGapsAndStaggers) {
  struct Case {
    int j, k;
    double x, y;
  } const cases[] = {
      // A 10 × 20 part: column 1 after one part and the odd gap, column 2
      // after two parts and both gaps; rows likewise with 20 and 2, 5.
      {0, 0, 0, 0},        {0, 1, 11, 0.25},       {0, 2, 24, 0},
      {1, 0, 0.5, 22},     {1, 1, 11.5, 22.25},    {1, 2, 24.5, 22},
      {2, 0, 0, 47},       {2, 1, 11, 47.25},      {2, 2, 24, 47},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.j << ", " << c.k);
    LayoutCell const cell = LayoutGridCell(c.j, c.k, 10, 20, SampleGaps(), ArrayFlips{});
    EXPECT_DOUBLE_EQ(cell.x, c.x);
    EXPECT_DOUBLE_EQ(cell.y, c.y);
    EXPECT_FALSE(cell.flipH || cell.flipV);
  }
}

TEST(LayoutGrid, RowAndColumnMirrorsCancelInACellThatIsBoth) {
  struct Case {
    ArrayFlips flips;
    int j, k;
    bool flipH, flipV;
  } const cases[] = {
      {{true, false, true, false}, 1, 1, false, false},
      {{true, false, true, false}, 1, 0, true, false},
      {{true, false, true, false}, 0, 1, true, false},
      {{true, false, true, false}, 2, 2, false, false},
      {{true, false, false, true}, 1, 1, true, true},
      {{false, true, false, true}, 3, 3, false, false},
      {{false, true, false, false}, 1, 2, false, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.j << ", " << c.k);
    LayoutCell const cell = LayoutGridCell(c.j, c.k, 10, 20, ArrayGaps{}, c.flips);
    EXPECT_EQ(cell.flipH, c.flipH);
    EXPECT_EQ(cell.flipV, c.flipV);
  }
}

TEST(LayoutGrid, TheTemplateFillsItsCellMirroredOrNot) {
  // A template box of 10 × 20 with its lower left corner at (5, 3).
  Gk_Rect const box(Gk_Pt{5, 3, 0}, Gk_Pt{15, 23, 0});
  struct Case {
    bool flipH, flipV;
    Gk_Pt lowerLeftTo;  // where the box's lower left corner lands
  } const cases[] = {
      {false, false, {100, 200, 0}},
      {true, false, {100, 220, 0}},
      {false, true, {110, 200, 0}},
      {true, true, {110, 220, 0}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << "flips " << c.flipH << c.flipV);
    LayoutCell const cell{100, 200, c.flipH, c.flipV};
    Gk_Tran const t = LayoutCellTransform(cell, box);
    Gk_Pt p{5, 3, 0};
    p *= t;
    EXPECT_NEAR(p.x(), c.lowerLeftTo.x(), 1e-9);
    EXPECT_NEAR(p.y(), c.lowerLeftTo.y(), 1e-9);
    Gk_Pt q{15, 23, 0};
    q *= t;
    // The opposite corner stays inside the cell's box too.
    EXPECT_NEAR(q.x(), 100 + 110 - c.lowerLeftTo.x(), 1e-9);
    EXPECT_NEAR(q.y(), 200 + 220 - c.lowerLeftTo.y(), 1e-9);
  }
}

TEST(LayoutGrid, TotalsLeaveOutTheGapAfterTheLastLineAndCountTheStaggers) {
  struct Case {
    int rows, columns;
    double width, height;
  } const cases[] = {
      {1, 1, 10.5, 20.25},
      {2, 2, 21.5, 42.25},  // two parts and the odd gap only
      {3, 3, 34.5, 67.25},  // three parts and both gaps
      {4, 4, 45.5, 89.25},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " × " << c.columns);
    LayoutTotals const t = LayoutGridTotals(c.rows, c.columns, 10, 20, SampleGaps());
    EXPECT_DOUBLE_EQ(t.width, c.width);
    EXPECT_DOUBLE_EQ(t.height, c.height);
  }
}

TEST(LayoutGrid, EachStartCornerPutsTheGridOnATableCornerUnderBothAxisDirections) {
  // Extents 10..50 × 20..80 on a 300 × 200 table: the left edge goes to 0
  // (−10) or the right one to 300 (+250); the bottom to 0 (−20) or the top
  // to 200 (+120).
  Gk_Rect const extents(Gk_Pt{10, 20, 0}, Gk_Pt{50, 80, 0});
  struct Case {
    int corner;
    double dxForward, dxReversed;  // g_x_dir true, false
    double dyNormal, dyReversed;   // g_y_dir false, true
  } const cases[] = {
      {2, -10, 250, -20, 120},
      {3, -10, 250, 120, -20},
      {0, 250, -10, -20, 120},
      {1, 250, -10, 120, -20},
  };
  for (Case const& c : cases) {
    for (bool xDir : {true, false}) {
      for (bool yDir : {false, true}) {
        SCOPED_TRACE(testing::Message() << "corner " << c.corner << " x " << xDir << " y "
                                        << yDir);
        Gk_Vec const v = LayoutCornerShift(c.corner, xDir, yDir, extents, 300, 200);
        EXPECT_DOUBLE_EQ(v.x(), xDir ? c.dxForward : c.dxReversed);
        EXPECT_DOUBLE_EQ(v.y(), yDir ? c.dyReversed : c.dyNormal);
      }
    }
  }
}

}  // namespace layout_grid_test

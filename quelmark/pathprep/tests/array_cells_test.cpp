// Where array cells stand: the growth direction of every start corner
// under the machine's reversed axes, the odd and even gaps and staggers in
// front of a cell, and the flips of odd rows and columns.
#include <gtest/gtest.h>

#include "pathprep/arrays/array_cells.h"

namespace array_cells_test {

TEST(ArrayCells, EachCornerGrowsAwayFromItselfUnlessTheAxisIsReversed) {
  struct Case {
    int corner;
    bool xReversed, yReversed;
    int sx, sy;
  } const cases[] = {
      {0, false, false, 1, -1}, {0, true, false, -1, -1}, {0, false, true, 1, 1},
      {0, true, true, -1, 1},   {1, false, false, -1, -1}, {1, true, false, 1, -1},
      {1, false, true, -1, 1},  {1, true, true, 1, 1},     {2, false, false, 1, 1},
      {2, true, false, -1, 1},  {2, false, true, 1, -1},   {2, true, true, -1, -1},
      {3, false, false, -1, 1}, {3, true, false, 1, 1},    {3, false, true, -1, -1},
      {3, true, true, 1, -1},
  };
  ArrayGaps gaps;
  gaps.firstColGap = 1;
  gaps.secondColGap = 3;
  gaps.firstRowGap = 2;
  gaps.secondRowGap = 5;
  for (Case const& c : cases) {
    ArrayCornerSigns const s = ArrayCornerSignsOf(c.corner, c.xReversed, c.yReversed);
    SCOPED_TRACE(testing::Message() << "corner " << c.corner << " reversed " << c.xReversed
                                    << c.yReversed);
    EXPECT_EQ(s.sx, c.sx);
    EXPECT_EQ(s.sy, c.sy);
    // Column 3 of a 10 wide part: three parts, the first gap twice and the
    // second once; row 2 of a 20 high one: two parts and the first gap.
    Gk_Vec const v = ArrayCellOffset(2, 3, 10, 20, gaps, s);
    EXPECT_DOUBLE_EQ(v.x(), c.sx * (30 + 1 + 3 + 1));
    EXPECT_DOUBLE_EQ(v.y(), c.sy * (40 + 2 + 5));
  }
}

TEST(ArrayCells, StaggersGoToOddRowsAndColumnsAsEntered) {
  ArrayGaps gaps;
  gaps.rowStagger = 4;
  gaps.colStagger = 7;
  ArrayCornerSigns const fromTopRight = ArrayCornerSignsOf(1, false, false);
  struct Case {
    int j, i;
    double x, y;
  } const cases[] = {{0, 0, 0, 0}, {1, 0, 4, -10}, {0, 1, -20, 7}, {1, 1, -16, -3}, {2, 2, -40, -20}};
  for (Case const& c : cases) {
    Gk_Vec const v = ArrayCellOffset(c.j, c.i, 20, 10, gaps, fromTopRight);
    EXPECT_DOUBLE_EQ(v.x(), c.x) << c.j << "," << c.i;
    EXPECT_DOUBLE_EQ(v.y(), c.y) << c.j << "," << c.i;
  }
}

TEST(ArrayCells, OddRowsAndColumnsFlipAboutTheTemplateCentre) {
  ArrayGaps const gaps;
  ArrayCornerSigns const up{1, 1};
  Gk_Pt const c{5, 2, 0};
  Gk_Pt const p{9, 3, 0};  // right of and above the centre
  struct Case {
    ArrayFlips flips;
    int j, i;
    Gk_Pt want;  // before the cell's move
  } const cases[] = {
      {{true, false, false, false}, 1, 0, {9, 1, 0}},   // row mirrored in the horizontal axis
      {{false, true, false, false}, 1, 0, {1, 3, 0}},   // ... in the vertical axis
      {{true, true, false, false}, 1, 0, {1, 1, 0}},    // both: turned
      {{true, true, false, false}, 0, 0, {9, 3, 0}},    // even rows stay
      {{false, false, true, true}, 0, 1, {1, 1, 0}},    // column turned
      {{true, true, true, true}, 1, 1, {9, 3, 0}},      // turned twice
      {{true, false, false, true}, 1, 1, {1, 1, 0}},    // mirrored in both axes: turned
  };
  for (Case const& k : cases) {
    Gk_Tran const t = ArrayCellTransform(k.j, k.i, 10, 4, gaps, k.flips, up, c);
    Gk_Vec const move = ArrayCellOffset(k.j, k.i, 10, 4, gaps, up);
    Gk_Pt const got = p * t;
    EXPECT_NEAR(got.x() - move.x(), k.want.x(), 1e-9) << k.j << "," << k.i;
    EXPECT_NEAR(got.y() - move.y(), k.want.y(), 1e-9) << k.j << "," << k.i;
  }
}

TEST(ArrayCells, TheRepeatedJobGoesIntoTheTableCornerTheMachineSees) {
  // Extents from (10, 20) to (40, 60) on a table of 300 × 200.
  Gk_Rect const box(Gk_Pt{10, 20, 0}, Gk_Pt{40, 60, 0});
  enum { kMinMin, kMaxMin, kMinMax, kMaxMax };  // the extents' corner that moves
  // Rows: table origin corner 0..3; columns: start corner 0..3.
  int const table[4][4] = {{kMaxMax, kMinMax, kMaxMin, kMinMin},
                           {kMinMax, kMaxMax, kMinMin, kMaxMin},
                           {kMaxMin, kMinMin, kMaxMax, kMinMax},
                           {kMinMin, kMaxMin, kMinMax, kMaxMax}};
  for (int pos = 0; pos < 4; ++pos) {
    for (int corner = 0; corner < 4; ++corner) {
      int const k = table[pos][corner];
      bool const maxX = k == kMaxMin || k == kMaxMax;
      bool const maxY = k == kMinMax || k == kMaxMax;
      Gk_Vec const v = ArrayWorkCornerShift(pos, corner, box, 300, 200);
      EXPECT_DOUBLE_EQ((maxX ? 40 : 10) + v.x(), maxX ? 300 : 0) << pos << "," << corner;
      EXPECT_DOUBLE_EQ((maxY ? 60 : 20) + v.y(), maxY ? 200 : 0) << pos << "," << corner;
    }
  }
}

}  // namespace array_cells_test

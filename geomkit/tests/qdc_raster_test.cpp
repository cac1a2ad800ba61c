#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "qdc_test_surface.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Rows = std::vector<std::string>;

// ---------------------------------------------------------------------------
// Lines: the caller's first point is set, the second never.

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  Rows golden;
};

class GkQdcLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(GkQdcLine, Golden) {
  const LineCase& c = GetParam();
  QdcSurface s(8, 6, 32);
  s.q.SetColor(kRed, false);
  s.q.Line(c.x1, c.y1, c.x2, c.y2);
  EXPECT_THAT(s.rows(), ElementsAreArray(c.golden));
}

// One case a line, its golden rows below its end points.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    GkQdcLine, GkQdcLine,
    ::testing::Values(
        LineCase{"Shallow",          1,  1,  6,  3,
                 {"........", ".##.....", "...##...", ".....#..", "........", "........"}},
        LineCase{"ShallowReversed",  6,  3,  1,  1,
                 {"........", "..#.....", "...##...", ".....##.", "........", "........"}},
        LineCase{"Steep",            2,  0,  3,  5,
                 {"..#.....", "..#.....", "..#.....", "...#....", "...#....", "........"}},
        LineCase{"SteepReversed",    3,  5,  2,  0,
                 {"........", "..#.....", "..#.....", "...#....", "...#....", "...#...."}},
        LineCase{"Diagonal",         0,  5,  5,  0,
                 {"........", "....#...", "...#....", "..#.....", ".#......", "#......."}},
        LineCase{"ZeroLength",       4,  4,  4,  4,
                 {"........", "........", "........", "........", "........", "........"}},
        LineCase{"ClippedTopLeft",  -4, -2,  4,  2,
                 {"#.......", ".##.....", "...#....", "........", "........", "........"}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(GkQdcLineClip, RightEdgeDependsOnDirection) {
  QdcSurface s(20, 4, 32);
  s.q.SetColor(kRed, false);
  s.q.HLine(0, 10, 100);
  s.q.Line(10, 1, 100, 1);
  s.q.Line(100, 2, 10, 2);
  std::vector<int> to_edge, from_edge;
  for (int x = 10; x <= 18; ++x) to_edge.push_back(x);
  for (int x = 11; x <= 19; ++x) from_edge.push_back(x);
  EXPECT_EQ(s.row_columns(0), to_edge);
  EXPECT_EQ(s.row_columns(1), to_edge);
  EXPECT_EQ(s.row_columns(2), from_edge);
}

TEST(GkQdcLineClip, BottomClipUsesTheTruncatedIntersection) {
  // From (0,0) to (9,30) on a 10x10 surface: the end moves to row 9 at
  // x = trunc(9 * 9 / 30 + 0) = 2.
  QdcSurface s(10, 10, 32);
  s.q.Line(0, 0, 9, 30);
  EXPECT_FALSE(s.untouched(2, 8));
  EXPECT_TRUE(s.untouched(2, 9));  // the clipped end is the second point
  for (int x = 3; x < 10; ++x) EXPECT_TRUE(s.column_rows(x).empty()) << x;
}

TEST(GkQdcLineClip, EndpointsFarOutsideTheIntRangeOfASurface) {
  // The top clip moves the first point by more than INT_MAX columns (from
  // INT_MIN to 4) before it lands inside; the far end is cut at the right
  // edge. Drawn both ways, the clipped ends behave as any other.
  const int far_left = std::numeric_limits<int>::min();
  QdcSurface forwards(10, 8, 32);
  forwards.q.Line(far_left, -5, 858993465, 2);
  QdcSurface backwards(10, 8, 32);
  backwards.q.Line(858993465, 2, far_left, -5);
  EXPECT_EQ(forwards.row_columns(0), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(backwards.row_columns(0), (std::vector<int>{5, 6, 7, 8, 9}));
  for (int y = 1; y < 8; ++y) {
    EXPECT_TRUE(forwards.row_columns(y).empty()) << y;
    EXPECT_TRUE(backwards.row_columns(y).empty()) << y;
  }
}

TEST(GkQdcPolyline, LastSegmentFirstAndFirstPointUnset) {
  QdcSurface s(8, 6, 32);
  s.q.SetColor(kRed, false);
  const POINT pts[] = {{1, 1}, {5, 1}, {5, 4}};
  s.q.Polyline(pts, 3);
  EXPECT_THAT(s.rows(),
              ElementsAre("........", "..####..", ".....#..", ".....#..", ".....#..", "........"));
  s.q.Polyline(pts, 1);
  s.q.Polyline(nullptr, 3);
  EXPECT_TRUE(s.untouched(1, 1));
}

// ---------------------------------------------------------------------------
// The same figure at every depth, with each depth's own pixel value.

struct DepthCase {
  int depth;
  COLORREF color;
  std::uint32_t stored;
};

class GkQdcDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(GkQdcDepth, PixelValuesAndRowsAreExact) {
  const DepthCase& c = GetParam();
  QdcSurface s(8, 6, c.depth);
  ASSERT_EQ(s.bitmap().bmBitsPixel, c.depth);
  EXPECT_EQ(s.bitmap().bmWidthBytes, ((c.depth * 8 + 31) / 32) * 4);
  s.q.SetColor(c.color, false);
  const POINT pts[] = {{1, 1}, {5, 1}, {5, 4}};
  s.q.Polyline(pts, 3);
  s.q.SetPixel(0, 5);
  EXPECT_THAT(s.rows({{c.stored, 'x'}}),
              ElementsAre("........", "..xxxx..", ".....x..", ".....x..", ".....x..", "x......."));
}

INSTANTIATE_TEST_SUITE_P(
    GkQdcDepth, GkQdcDepth,
    ::testing::Values(
        // 0x00A65300: blue A6, green 53, red 00; entry 32 of the 8-bit table.
        DepthCase{8, 0x00A65300, 32},
        // 5-6-5 by (c * max) / 255: green 83 -> 20, blue 166 -> 20.
        DepthCase{16, 0x00A65300, (20u << 5) | 20u},
        DepthCase{24, 0x00A65300, 0x0053A6},  // bytes blue, green, red
        DepthCase{32, 0x00A65300, 0x000053A6},
        // Not in the 8-bit table: index 256, whose low byte draws entry 0.
        DepthCase{8, 0x00010203, 0},
        // 16 bits truncate rather than shift: 200 -> 24 (not 25), 100 -> 24, 50 -> 6.
        DepthCase{16, 0x003264C8, (24u << 11) | (24u << 5) | 6u}),
    [](const auto& info) {
      return "Depth" + std::to_string(info.param.depth) + "_" + std::to_string(info.index);
    });

TEST(GkQdcColor, EightBitsTakeTheFirstEqualEntry) {
  QdcSurface s(2, 1, 8);
  s.q.SetColor(0x00FF0000, false);  // 0x0000FF as 0x00RRGGBB: entries 2 and 10
  s.q.SetPixel(0, 0);
  s.q.SetColor(0x00FFFFFF, false);  // white: entries 0 and 255
  s.q.SetPixel(1, 0);
  EXPECT_EQ(s.raw(0, 0), 2u);
  EXPECT_EQ(s.raw(1, 0), 0u);
}

TEST(GkQdcColor, ContrastReplacesTheBackground) {
  QdcSurface s(3, 1, 32);
  s.q.black_color(0x00102030);
  s.q.SetColor(0x00102030, true);
  EXPECT_EQ(s.q.GetColor(), 0x00EFDFCFu);
  s.q.SetPixel(0, 0);
  s.q.SetColor(0x00102030, false);
  EXPECT_EQ(s.q.GetColor(), 0x00102030u);
  s.q.SetPixel(1, 0);
  s.q.SetColor(0x00405060, true);  // other colours pass
  s.q.SetPixel(2, 0);
  EXPECT_EQ(s.raw(0, 0), 0x00CFDFEFu);
  EXPECT_EQ(s.raw(1, 0), 0x00302010u);
  EXPECT_EQ(s.raw(2, 0), 0x00605040u);
}

// ---------------------------------------------------------------------------
// Dash pattern: 3 on, 2 off, period 16, indexed by (coordinate + 1).

TEST(GkQdcDash, VerticalLineRowsFromTheCallersFirstPoint) {
  QdcSurface s(4, 22, 32);
  s.q.SetLineStyleDashed(1);
  s.q.Line(1, 0, 1, 20);
  EXPECT_EQ(s.column_rows(1), (std::vector<int>{0, 1, 4, 5, 6, 9, 10, 11, 14, 15, 16, 17}));

  // Rising to the right with y major: mirrored between the end rows, so the
  // run again starts at the caller's first point.
  s.q.Line(2, 20, 3, 0);
  std::vector<int> rows;
  for (int x : {2, 3}) {
    for (int y : s.column_rows(x)) rows.push_back(y);
  }
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{3, 4, 5, 6, 9, 10, 11, 14, 15, 16, 19, 20}));
}

TEST(GkQdcDash, SpansFillsAndSolidAgain) {
  QdcSurface s(20, 4, 32);
  s.q.SetLineStyleDashed(1);
  s.q.HLine(0, 0, 20);
  RECT r{0, 1, 20, 2};
  s.q.FillRect(&r);
  s.q.Line(0, 2, 19, 2);
  s.q.SetLineStyleDashed(0);
  s.q.HLine(3, 0, 20);
  const Rows rows = s.rows();
  EXPECT_EQ(rows[0], "##..###..###..####..");
  EXPECT_EQ(rows[1], "##..###..###..####..");
  EXPECT_EQ(rows[2], "##..###..###..####..");
  EXPECT_EQ(rows[3], "###################.");
  s.q.VLine(19, 0, 4);  // solid again; y2 exclusive after clipping to bottom - 1
  EXPECT_EQ(s.column_rows(19), (std::vector<int>{0, 1, 2}));
}

// ---------------------------------------------------------------------------

TEST(GkQdcSpan, ClippingAndOrder) {
  QdcSurface s(10, 4, 32);
  s.q.HLine(0, 7, 2);  // ordered: 2 .. 6
  s.q.HLine(1, -5, 3);
  s.q.HLine(2, -5, -1);
  s.q.HLine(4, 0, 9);  // below
  s.q.VLine(9, 3, -7);
  EXPECT_THAT(s.rows(), ElementsAre("..#####..#", "###......#", ".........#", ".........."));
}

TEST(GkQdcSpan, FillRectIsOrderedAndExclusive) {
  QdcSurface s(6, 5, 32);
  RECT r{4, 3, 1, 1};
  s.q.FillRect(&r);
  EXPECT_EQ(r.left, 4);  // the caller's rectangle is left alone
  s.q.FillRect(nullptr);
  EXPECT_THAT(s.rows(), ElementsAre("......", ".###..", ".###..", "......", "......"));
}

TEST(GkQdcEllipse, MidpointGolden) {
  QdcSurface s(12, 8, 32);
  s.q.Ellipse(0, 0, 10, 6);
  EXPECT_THAT(s.rows(),
              ElementsAre("...#####....", ".##.....##..", "#.........#.", "#.........#.",
                          "#.........#.", ".##.....##..", "...#####....", "............"));
}

TEST(GkQdcEllipse, DegenerateBoxesAndClipping) {
  QdcSurface s(5, 5, 32);
  s.q.Ellipse(2, 0, 2, 4);  // a = 0: the vertical diameter
  EXPECT_EQ(s.column_rows(2), (std::vector<int>{0, 1, 2, 3, 4}));
  QdcSurface t(5, 5, 32);
  t.q.Ellipse(-20, -20, 24, 24);  // only the parts inside the surface
  t.q.Ellipse(100000, 100000, -100000, -100000);
  int set = 0;
  for (int y = 0; y < 5; ++y) set += static_cast<int>(t.row_columns(y).size());
  EXPECT_EQ(set, 0);
}

}  // namespace

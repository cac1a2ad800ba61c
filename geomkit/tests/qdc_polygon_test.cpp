#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qdc_test_surface.h"

namespace {

using ::testing::ElementsAre;

constexpr COLORREF kGreen = 0x0000FF00;
constexpr std::uint32_t kRedPixel = 0x00FF0000;  // 0x00RRGGBB at 32 bits
constexpr std::uint32_t kGreenPixel = 0x0000FF00;

TEST(GkQdcPolygon, RingInsideARingFillsOnlyTheAnnulus) {
  QdcSurface s(11, 11, 32);
  s.q.SetColor(kRed, false);
  const POINT pts[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1},   // outer ring
                       {3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}};  // inner ring
  s.q.Polygon(pts, 10, 1, kGreen);
  // o: outline in the current colour, f: fill colour.
  EXPECT_THAT(s.rows({{kRedPixel, 'o'}, {kGreenPixel, 'f'}}),
              ElementsAre("...........", ".ooooooooo.", ".offfffffo.", ".ofooooofo.", ".ofo...ofo.",
                          ".ofo...ofo.", ".ofo...ofo.", ".ofooooofo.", ".offfffffo.", ".ooooooooo.",
                          "..........."));
  EXPECT_EQ(s.q.GetColor(), kRed);  // the fill colour was temporary
}

TEST(GkQdcPolygon, UnclosedRingIsClosedAndFillCanUseTheCurrentColour) {
  QdcSurface s(8, 6, 32);
  s.q.SetColor(kRed, false);
  const POINT tri[] = {{1, 1}, {6, 1}, {1, 4}};
  s.q.Polygon(tri, 3, 1, 0xFFFFFFFF);
  EXPECT_THAT(s.rows(),
              ElementsAre("........", ".######.", ".#####..", ".###....", ".#......", "........"));
}

TEST(GkQdcPolygon, OutlineOnlyWithoutTheFillFlag) {
  QdcSurface s(8, 6, 32);
  const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}, {1, 1}};
  s.q.Polygon(square, 5, 0, kGreen);
  EXPECT_THAT(s.rows(),
              ElementsAre("........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"));
  s.q.Polygon(nullptr, 5, 1, kGreen);
  s.q.Polygon(square, 0, 1, kGreen);
}

TEST(GkQdcPolygon, FillSharesTheDashPatternAndStopsBeforeTheLastColumn) {
  const POINT wide[] = {{-5, 0}, {40, 0}, {40, 2}, {-5, 2}, {-5, 0}};
  QdcSurface dashed(20, 3, 32);
  dashed.q.SetLineStyleDashed(1);
  dashed.q.Polygon(wide, 5, 1, kGreen);
  EXPECT_EQ(dashed.rows()[1], "##..###..###..####..");

  // Spans run to right - 1 exclusive, so column 19 is never filled.
  QdcSurface solid(20, 3, 32);
  solid.q.Polygon(wide, 5, 1, kGreen);
  EXPECT_EQ(solid.rows()[1], "###################.");
}

TEST(GkQdcPolygon, PassThroughVerticesCountOnce) {
  // A diamond: the left and right vertices are passed through, the top and
  // bottom are extremes; every row between them is one span.
  QdcSurface s(9, 9, 32);
  s.q.SetColor(kRed, false);
  const POINT diamond[] = {{4, 0}, {8, 4}, {4, 8}, {0, 4}, {4, 0}};
  s.q.Polygon(diamond, 5, 1, kGreen);
  const auto rows = s.rows({{kRedPixel, 'o'}, {kGreenPixel, 'f'}});
  // The vertex row is one span 0 .. 8, filled to right - 1 exclusive; the
  // outline sets both vertices.
  EXPECT_EQ(rows[4], "offfffffo");
  EXPECT_EQ(rows[2], "..offfo..");
}

// Horizontal edges give both ends when the polygon turns back on their row
// and only their first end when it passes through; a wrong count shows as a
// span bridging the gap to the next ring on the same row.
struct HorizontalCase {
  const char* name;
  std::vector<POINT> pts;
  std::vector<std::string> golden;
};

class GkQdcPolygonHorizontal : public ::testing::TestWithParam<HorizontalCase> {};

TEST_P(GkQdcPolygonHorizontal, Golden) {
  const HorizontalCase& c = GetParam();
  QdcSurface s(16, 8, 32);
  s.q.SetColor(kRed, false);
  s.q.Polygon(c.pts.data(), static_cast<int>(c.pts.size()), 1, kGreen);
  EXPECT_THAT(s.rows({{kRedPixel, 'o'}, {kGreenPixel, 'f'}}),
              ::testing::ElementsAreArray(c.golden));
}

INSTANTIATE_TEST_SUITE_P(
    GkQdcPolygonHorizontal, GkQdcPolygonHorizontal,
    ::testing::Values(
        // A step passed through on row 3, and a second ring to its right.
        HorizontalCase{
            "Step",
            {{1, 1},
             {4, 1},
             {4, 3},
             {7, 3},
             {7, 6},
             {1, 6},
             {1, 1},
             {10, 2},
             {13, 2},
             {13, 5},
             {10, 5},
             {10, 2}},
            {"................", ".oooo...........", ".offo.....oooo..", ".offoooo..offo..",
             ".offfffo..offo..", ".offfffo..oooo..", ".ooooooo........", "................"}},
        // A notch whose floor on row 4 turns back up on both sides.
        HorizontalCase{
            "Notch",
            {{1, 1},
             {4, 1},
             {4, 4},
             {7, 4},
             {7, 1},
             {10, 1},
             {10, 6},
             {1, 6},
             {1, 1},
             {12, 2},
             {14, 2},
             {14, 5},
             {12, 5},
             {12, 2}},
            {"................", ".oooo..oooo.....", ".offo..offo.ooo.", ".offo..offo.ofo.",
             ".offooooffo.ofo.", ".offffffffo.ooo.", ".oooooooooo.....", "................"}},
        // A flat ring: two horizontal edges give four crossings for two
        // points, more than the point count.
        HorizontalCase{
            "FlatRing",
            {{1, 3}, {8, 3}},
            {"................", "................", "................", ".ooooooof.......",
             "................", "................", "................", "................"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

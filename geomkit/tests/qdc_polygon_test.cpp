#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qdc_test_surface.h"

namespace {

using ::testing::ElementsAre;

constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kGreen = 0x0000FF00;
constexpr std::uint32_t kRedPixel = 0x00FF0000;  // 0x00RRGGBB at 32 bits
constexpr std::uint32_t kGreenPixel = 0x0000FF00;

TEST(GkQdcPolygon, RingInsideARingFillsOnlyTheAnnulus)
{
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

TEST(GkQdcPolygon, UnclosedRingIsClosedAndFillCanUseTheCurrentColour)
{
    QdcSurface s(8, 6, 32);
    s.q.SetColor(kRed, false);
    const POINT tri[] = {{1, 1}, {6, 1}, {1, 4}};
    s.q.Polygon(tri, 3, 1, 0xFFFFFFFF);
    EXPECT_THAT(s.rows(), ElementsAre("........", ".######.", ".#####..", ".###....", ".#......", "........"));
}

TEST(GkQdcPolygon, OutlineOnlyWithoutTheFillFlag)
{
    QdcSurface s(8, 6, 32);
    const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}, {1, 1}};
    s.q.Polygon(square, 5, 0, kGreen);
    EXPECT_THAT(s.rows(), ElementsAre("........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"));
    s.q.Polygon(nullptr, 5, 1, kGreen);
    s.q.Polygon(square, 0, 1, kGreen);
}

TEST(GkQdcPolygon, FillSharesTheDashPatternAndStopsBeforeTheLastColumn)
{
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

TEST(GkQdcPolygon, PassThroughVerticesCountOnce)
{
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

}  // namespace

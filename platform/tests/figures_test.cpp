#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pixel_test_util.h"

namespace {

using platform::testing::DibSurface;
using platform::testing::kBlack;
using platform::testing::kRed;
using platform::testing::ScopedBrush;
using platform::testing::ScopedPen;
using Rows = std::vector<std::string>;

class PlatformFigures : public ::testing::TestWithParam<int> {};

TEST_P(PlatformFigures, PolygonFillCoversPixelCentresInside) {
  DibSurface s(12, 9, GetParam());
  ScopedPen pen(s.dc(), PS_NULL, 0, kBlack);
  ScopedBrush brush(s.dc(), kBlack);
  const POINT triangle[] = {{1, 1}, {10, 4}, {3, 8}};
  ASSERT_TRUE(Polygon(s.dc(), triangle, 3));
  EXPECT_EQ(s.Rows(),
            (Rows{"............", ".#..........", ".####.......", "..######....", "..#######...",
                  "..#####.....", "...###......", "...#........", "............"}));
}

TEST_P(PlatformFigures, PolygonOutlineAndFillMeetWithoutGaps) {
  DibSurface s(12, 9, GetParam());
  ScopedPen pen(s.dc(), PS_SOLID, 0, kBlack);
  ScopedBrush brush(s.dc(), kRed);
  const POINT triangle[] = {{1, 1}, {10, 4}, {3, 8}};
  Polygon(s.dc(), triangle, 3);
  EXPECT_EQ(s.Rows(),
            (Rows{"............", ".##.........", ".#r###......", "..#rrr###...", "..#rrrrrr##.",
                  "..#rrrr.##..", "..#rrr##....", "...###......", "...#........"}));
}

TEST_P(PlatformFigures, FiguresSharingAVertexDoNotOverlap) {
  DibSurface s(12, 12, GetParam());
  ScopedPen pen(s.dc(), PS_NULL, 0, kBlack);
  ScopedBrush brush(s.dc(), kRed);
  SetROP2(s.dc(), R2_XORPEN);  // an overlap would cancel out
  const POINT bow[] = {{1, 1}, {6, 6}, {11, 1}, {11, 11}, {6, 6}, {1, 11}};
  Polygon(s.dc(), bow, 6);
  SetROP2(s.dc(), R2_COPYPEN);
  const std::vector<std::string> want = {"............", "..........?.", ".?.......??.",
                                         ".??.....???.", ".???...????.", ".????.?????.",
                                         ".????.?????.", ".???...????.", ".??.....???.",
                                         ".?.......??.", "..........?.", "............"};
  const Rows got = s.Rows();
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) EXPECT_EQ(got[y][x] != '.', want[y][x] == '?') << x << "," << y;
}

TEST_P(PlatformFigures, PathWithTwoRingsFillsEvenOddLeavingTheHole) {
  DibSurface s(12, 12, GetParam());
  ScopedPen pen(s.dc(), PS_SOLID, 0, kBlack);
  ScopedBrush brush(s.dc(), kRed);
  BeginPath(s.dc());
  const POINT outer[] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}, {1, 1}};
  const POINT inner[] = {{4, 4}, {7, 4}, {7, 7}, {4, 7}, {4, 4}};
  Polyline(s.dc(), outer, 5);
  Polyline(s.dc(), inner, 5);
  EXPECT_EQ(s.Rows()[1], "............");  // nothing is drawn while the path is open
  EndPath(s.dc());
  ASSERT_TRUE(StrokeAndFillPath(s.dc()));
  EXPECT_FALSE(StrokeAndFillPath(s.dc()));  // the path is used up
  EXPECT_EQ(s.Rows(), (Rows{"............", ".##########.", ".#rrrrrrrr#.", ".#rrrrrrrr#.",
                            ".#rr####rr#.", ".#rr#..#rr#.", ".#rr#..#rr#.", ".#rr####rr#.",
                            ".#rrrrrrrr#.", ".#rrrrrrrr#.", ".##########.", "............"}));
}

// Glyph outlines run their holes the other way round and overlap where
// strokes join: under WINDING two rings of the same turn fill as one, a ring
// turned against its outer one stays a hole, and the mode is the DC's own.
TEST_P(PlatformFigures, WindingFillModeFillsRingsOfOneTurnAndKeepsOpposedHoles) {
  DibSurface s(12, 12, GetParam());
  ScopedPen pen(s.dc(), PS_NULL, 0, kBlack);
  ScopedBrush brush(s.dc(), kRed);
  const POINT outer[] = {{1, 1}, {11, 1}, {11, 11}, {1, 11}, {1, 1}};
  const POINT same_turn[] = {{4, 4}, {8, 4}, {8, 8}, {4, 8}, {4, 4}};
  const POINT opposed[] = {{4, 4}, {4, 8}, {8, 8}, {8, 4}, {4, 4}};
  auto fill = [&](const POINT* inner) {
    s.Clear(RGB(255, 255, 255));
    BeginPath(s.dc());
    Polyline(s.dc(), outer, 5);
    Polyline(s.dc(), inner, 5);
    EndPath(s.dc());
    StrokeAndFillPath(s.dc());
    return s.Rows()[5];
  };
  EXPECT_EQ(GetPolyFillMode(s.dc()), ALTERNATE);
  EXPECT_EQ(fill(same_turn), ".rrr....rrr.");
  EXPECT_EQ(SetPolyFillMode(s.dc(), WINDING), ALTERNATE);
  EXPECT_EQ(fill(same_turn), ".rrrrrrrrrr.");
  EXPECT_EQ(fill(opposed), ".rrr....rrr.");
  // Polygon follows the mode too: a star's middle is wound twice.
  s.Clear(RGB(255, 255, 255));
  const POINT star[] = {{6, 0}, {9, 11}, {0, 4}, {12, 4}, {3, 11}};
  Polygon(s.dc(), star, 5);
  EXPECT_EQ(s.Rows()[6][6], 'r');
  SetPolyFillMode(s.dc(), ALTERNATE);
  s.Clear(RGB(255, 255, 255));
  Polygon(s.dc(), star, 5);
  EXPECT_EQ(s.Rows()[6][6], '.');
  EXPECT_EQ(SetPolyFillMode(s.dc(), 7), 0);  // not a mode: refused
  EXPECT_EQ(GetPolyFillMode(s.dc()), ALTERNATE);
}

TEST_P(PlatformFigures, RectangleOutlineIsInsideTheBoxAndNoPenShrinksTheFill) {
  DibSurface s(10, 8, GetParam());
  ScopedBrush brush(s.dc(), kRed);
  Rectangle(s.dc(), 9, 7, 1, 1);  // corners in any order
  EXPECT_EQ(s.Rows(), (Rows{"..........", ".########.", ".#rrrrrr#.", ".#rrrrrr#.", ".#rrrrrr#.",
                            ".#rrrrrr#.", ".########.", ".........."}));
  s.Clear(RGB(255, 255, 255));
  ScopedPen pen(s.dc(), PS_NULL, 0, kBlack);
  Rectangle(s.dc(), 1, 1, 9, 7);
  EXPECT_EQ(s.Rows(), (Rows{"..........", ".rrrrrrr..", ".rrrrrrr..", ".rrrrrrr..", ".rrrrrrr..",
                            ".rrrrrrr..", "..........", ".........."}));
}

// Solid fills with no clip region are drawn a row at a time; under a clip
// region every pixel is asked about. Both must leave the same bytes: the
// fill up to the outline and not over it, and in 32-bit pixels the byte
// that holds no colour as it was.
TEST_P(PlatformFigures, UnclippedSolidFillsLeaveTheBytesAClippedFillLeaves) {
  const auto draw = [](HDC dc) {
    {
      ScopedBrush brush(dc, kRed);
      Rectangle(dc, 2, 1, 27, 9);
      Ellipse(dc, 5, 10, 30, 22);
      Ellipse(dc, 1, 12, 14, 23);
      const POINT star[] = {{16, 0}, {20, 20}, {3, 8}, {29, 8}, {12, 20}};
      SetPolyFillMode(dc, ALTERNATE);
      Polygon(dc, star, 5);
    }
    {
      ScopedPen wide(dc, PS_SOLID, 3, RGB(0, 0, 255));
      ScopedBrush brush(dc, RGB(0, 128, 0));
      Rectangle(dc, 8, 4, 22, 18);
      ScopedPen none(dc, PS_NULL, 0, kBlack);
      Pie(dc, 0, 0, 31, 24, 30, 12, 0, 12);
    }
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    const RECT box{-3, 19, 40, 22};  // beyond the surface on both sides
    FillRect(dc, &box, brush);
    DeleteObject(brush);
  };
  DibSurface plain(31, 24, GetParam()), clipped(31, 24, GetParam());
  if (GetParam() == 32)
    for (DibSurface* s : {&plain, &clipped})
      for (std::size_t i = 3; i < s->size(); i += 4) s->bits()[i] = static_cast<std::uint8_t>(i / 4 * 2);
  const POINT corners[] = {{0, 0}, {31, 0}, {31, 24}, {0, 24}};
  const INT count = 4;
  HRGN whole = CreatePolyPolygonRgn(corners, &count, 1, ALTERNATE);
  SelectClipRgn(clipped.dc(), whole);
  DeleteObject(whole);
  draw(plain.dc());
  draw(clipped.dc());
  EXPECT_EQ(plain.Bytes(), clipped.Bytes());
  EXPECT_NE(plain.Rows(), DibSurface(31, 24, GetParam()).Rows()) << "something was drawn";
}

TEST_P(PlatformFigures, EllipsesFillTheirBoxSymmetrically) {
  DibSurface s(13, 9, GetParam());
  ScopedBrush brush(s.dc(), kRed);
  Ellipse(s.dc(), 1, 1, 12, 8);
  EXPECT_EQ(s.Rows(), (Rows{".............", "....#####....", "..##rrrrr##..", ".#rrrrrrrrr#.",
                            ".#rrrrrrrrr#.", ".#rrrrrrrrr#.", "..##rrrrr##..", "....#####....",
                            "............."}));
  DibSurface c(12, 12, GetParam());
  ScopedBrush hollow(c.dc(), kRed);
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  Ellipse(c.dc(), 1, 1, 11, 11);
  EXPECT_EQ(c.Rows(), (Rows{"............", "....####....", "..##....##..", "..#......#..",
                            ".#........#.", ".#........#.", ".#........#.", ".#........#.",
                            "..#......#..", "..##....##..", "....####....", "............"}));
}

TEST_P(PlatformFigures, BoxesWiderThanAnIntHoldsAreLeftUndrawn) {
  // A metafile may place a figure anywhere: these sides lie 2^31 apart, a
  // size the figures' arithmetic does not hold.
  constexpr int kFar = 1 << 30;
  DibSurface s(4, 4, GetParam());
  ScopedBrush brush(s.dc(), kRed);
  const Rows before = s.Rows();
  EXPECT_TRUE(Rectangle(s.dc(), -kFar, -kFar, kFar, kFar));
  EXPECT_TRUE(Ellipse(s.dc(), -kFar, 0, kFar, 4));
  EXPECT_TRUE(Arc(s.dc(), 0, -kFar, 4, kFar, 4, 0, 0, -kFar));
  EXPECT_TRUE(Pie(s.dc(), -kFar, -kFar, kFar, kFar, kFar, 0, 0, -kFar));
  EXPECT_EQ(s.Rows(), before);
}

TEST_P(PlatformFigures, ArcRunsCounterClockwiseUnlessToldOtherwise) {
  DibSurface s(13, 13, GetParam());
  // From the east radial to the north one.
  Arc(s.dc(), 1, 1, 12, 12, 12, 6, 6, 0);
  const Rows quarter{".............", "......###....", ".........#...", "..........#..",
                     "...........#.", "...........#.", "...........#.", ".............",
                     ".............", ".............", ".............", ".............",
                     "............."};
  EXPECT_EQ(s.Rows(), quarter);
  s.Clear(RGB(255, 255, 255));
  EXPECT_EQ(SetArcDirection(s.dc(), AD_CLOCKWISE), AD_COUNTERCLOCKWISE);
  Arc(s.dc(), 1, 1, 12, 12, 12, 6, 6, 0);
  EXPECT_EQ(s.Rows(), (Rows{".............", "....###......", "...#.........", "..#..........",
                            ".#...........", ".#...........", ".#.........#.", ".#.........#.",
                            ".#.........#.", "..#.......#..", "...#.....#...", "....#####....",
                            "............."}));
}

TEST_P(PlatformFigures, PieFillsTheWedgeBetweenItsRadials) {
  DibSurface s(13, 13, GetParam());
  ScopedBrush brush(s.dc(), kRed);
  // From the east radial to the west one: the upper half, closed by the
  // radials along the middle row.
  Pie(s.dc(), 1, 1, 12, 12, 12, 6, 0, 6);
  EXPECT_EQ(s.Rows(), (Rows{".............", "....#####....", "...#rrrrr#...", "..#rrrrrrr#..",
                            ".#rrrrrrrrr#.", ".#rrrrrrrrr#.", ".###########.", ".............",
                            ".............", ".............", ".............", ".............",
                            "............."}));
  // Clockwise from the same radials: the lower half.
  s.Clear(RGB(255, 255, 255));
  SetArcDirection(s.dc(), AD_CLOCKWISE);
  Pie(s.dc(), 1, 1, 12, 12, 12, 6, 0, 6);
  EXPECT_EQ(s.Rows(), (Rows{".............", ".............", ".............", ".............",
                            ".............", ".............", ".###########.", ".#rrrrrrrrr#.",
                            ".#rrrrrrrrr#.", "..#rrrrrrr#..", "...#rrrrr#...", "....#####....",
                            "............."}));
  // A quarter, from the east radial to the north one.
  s.Clear(RGB(255, 255, 255));
  SetArcDirection(s.dc(), AD_COUNTERCLOCKWISE);
  Pie(s.dc(), 1, 1, 12, 12, 12, 6, 6, 0);
  EXPECT_EQ(s.Rows(), (Rows{".............", "......###....", "......#rr#...", "......#rrr#..",
                            "......#rrrr#.", "......#rrrr#.", "......######.", ".............",
                            ".............", ".............", ".............", ".............",
                            "............."}));
  // Equal radials: the whole ellipse, as Ellipse draws it.
  DibSurface whole(13, 13, GetParam()), ellipse(13, 13, GetParam());
  ScopedBrush b1(whole.dc(), kRed), b2(ellipse.dc(), kRed);
  Pie(whole.dc(), 1, 1, 12, 12, 3, 3, 3, 3);
  Ellipse(ellipse.dc(), 1, 1, 12, 12);
  EXPECT_EQ(whole.Rows(), ellipse.Rows());
}

TEST_P(PlatformFigures, EqualRadialsDrawTheWholeEllipse) {
  DibSurface arc(13, 13, GetParam()), ellipse(13, 13, GetParam());
  Arc(arc.dc(), 1, 1, 12, 12, 0, 0, 0, 0);
  SelectObject(ellipse.dc(), GetStockObject(NULL_BRUSH));
  Ellipse(ellipse.dc(), 1, 1, 12, 12);
  EXPECT_EQ(arc.Rows(), ellipse.Rows());
  EXPECT_EQ(arc.Rows()[6], ".#.........#.");
}

TEST_P(PlatformFigures, BezierStartsOnItsFirstPointAndStopsBeforeItsLast) {
  DibSurface s(13, 13, GetParam());
  const POINT controls[] = {{1, 11}, {1, 1}, {11, 1}, {11, 11}};
  EXPECT_FALSE(PolyBezier(s.dc(), controls, 3));
  ASSERT_TRUE(PolyBezier(s.dc(), controls, 4));
  const Rows rows = s.Rows();
  EXPECT_EQ(rows[11][1], '#');
  EXPECT_EQ(rows[11][11], '.');
  EXPECT_EQ(rows[10][11], '#');
  EXPECT_EQ(rows[3], ".............");  // the curve peaks at y = 3.5, rounded to 4
  EXPECT_EQ(rows[4], "....#####....");
}

INSTANTIATE_TEST_SUITE_P(PlatformDepths, PlatformFigures, ::testing::Values(8, 16, 24, 32));

// Whether the centre of pixel (x, y) lies inside the polygon: the edges
// whose crossing of the row's centre line lies at or left of the pixel's
// centre, counted (even-odd) or summed by direction (winding).
bool CentreInside(const std::vector<POINT>& polygon, int x, int y, bool winding) {
  int count = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    POINT p = polygon[i], q = polygon[(i + 1) % polygon.size()];
    if (p.y == q.y) continue;
    const int direction = p.y < q.y ? 1 : -1;
    if (direction < 0) std::swap(p, q);
    if (y < p.y || y >= q.y) continue;
    const std::int64_t dx = std::int64_t{q.x} - p.x, dy = std::int64_t{q.y} - p.y;
    if ((2 * std::int64_t{p.x} - 2 * x - 1) * dy + (2 * std::int64_t{y} + 1 - 2 * p.y) * dx <= 0)
      count += winding ? direction : 1;
  }
  return winding ? count != 0 : count % 2 != 0;
}

TEST(PlatformPolygonFill, CoversThePixelCentresInsideEachOnce) {
  constexpr int kWidth = 48, kHeight = 36;
  std::mt19937 random(11);
  auto scatter = [&random](int n, int left, int top, int right, int bottom) {
    std::vector<POINT> points;
    for (int i = 0; i < n; ++i)
      points.push_back(POINT{std::uniform_int_distribution<int>(left, right)(random),
                             std::uniform_int_distribution<int>(top, bottom)(random)});
    return points;
  };
  struct Case {
    const char* what;
    std::vector<POINT> points;
  };
  const Case cases[] = {
      {"a star", {{24, 1}, {31, 33}, {4, 12}, {44, 12}, {17, 33}}},
      {"edges wholly left of the surface", {{-30, -5}, {-10, 40}, {20, 20}, {-25, 12}, {-3, 3}}},
      {"edges wholly right of it", {{30, 2}, {70, 8}, {52, 44}, {60, 20}, {10, 30}}},
      {"edges above and below it", {{5, -20}, {40, -8}, {20, 50}, {44, 60}, {2, 18}}},
      {"edges an int's half long", {{-1'000'000'000, 5}, {1'000'000'000, 17}, {3, 30}}},
      {"a sliver", {{1, 0}, {46, 35}, {47, 35}, {2, 0}}},
      {"many edges crossing each row", scatter(400, -20, -10, 68, 46)},
      {"many edges within it", scatter(60, 0, 0, kWidth, kHeight)},
  };
  for (const Case& c : cases) {
    for (const bool winding : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << (winding ? ", winding" : ", even-odd"));
      DibSurface s(kWidth, kHeight, 32);
      ScopedPen none(s.dc(), PS_NULL, 0, kBlack);
      ScopedBrush brush(s.dc(), kBlack);
      SetROP2(s.dc(), R2_NOT);  // a pixel filled twice would turn back
      SetPolyFillMode(s.dc(), winding ? WINDING : ALTERNATE);
      Polygon(s.dc(), c.points.data(), static_cast<int>(c.points.size()));
      Rows want(kHeight, std::string(kWidth, '.'));
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
          if (CentreInside(c.points, x, y, winding)) want[y][x] = '#';
      EXPECT_EQ(s.Rows(), want);
    }
  }
}

// A wide pen's circle is a band about its ring, closed all the way round,
// each pixel painted once: near the ring every pixel is painted, a pixel
// and a half beyond half the pen's width none is.
TEST(PlatformWideFigures, WideCirclesPaintABandAroundTheirRing) {
  struct Case {
    RECT box;
    int width;
  };
  const Case cases[] = {
      {{10, 8, 50, 48}, 7}, {{20, 16, 40, 36}, 9},      {{-60, -50, 100, 110}, 12},
      {{4, 2, 57, 55}, 24}, {{-400, 20, 400, 820}, 20}, {{28, 24, 33, 29}, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "box " << c.box.left << "," << c.box.top << " " << c.box.right << ","
                 << c.box.bottom << " width " << c.width);
    DibSurface s(60, 56, 32);
    ScopedPen pen(s.dc(), PS_SOLID, c.width, kBlack);
    SelectObject(s.dc(), GetStockObject(NULL_BRUSH));
    SetROP2(s.dc(), R2_NOT);
    Ellipse(s.dc(), c.box.left, c.box.top, c.box.right, c.box.bottom);
    const double cx = (c.box.left + c.box.right - 1) / 2.0,
                 cy = (c.box.top + c.box.bottom - 1) / 2.0;
    const double radius = (c.box.right - c.box.left) / 2.0 - 0.5;  // the ring pixels' middle
    const Rows got = s.Rows();
    int wrong = 0;
    for (int y = 0; y < 56; ++y)
      for (int x = 0; x < 60; ++x) {
        const double off = std::fabs(std::hypot(x - cx, y - cy) - radius);
        if (off <= c.width / 2.0 - 1.5 && got[y][x] != '#') ++wrong;
        if (off >= c.width / 2.0 + 1.5 && got[y][x] != '.') ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace

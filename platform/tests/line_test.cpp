#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pixel_test_util.h"
#include "test_support/child_run.h"

namespace {

using platform::testing::DibSurface;
using platform::testing::kBlack;
using platform::testing::kWhite;
using platform::testing::ScopedPen;
using ::testing::ElementsAre;

class PlatformLines : public ::testing::TestWithParam<int> {};

// Offsets along the minor axis for a 5-by-2 line: 0, 0.4, 0.8, 1.2, 1.6 rounded.
TEST_P(PlatformLines, EveryOctantSetsTheSamePixelsMirroredAndNeverTheEnd) {
  const int minor[] = {0, 0, 1, 1, 2};
  for (int sx : {1, -1})
    for (int sy : {1, -1})
      for (bool x_major : {true, false}) {
        DibSurface s(13, 13, GetParam());
        const int dx = sx * (x_major ? 5 : 2), dy = sy * (x_major ? 2 : 5);
        MoveToEx(s.dc(), 6, 6, nullptr);
        ASSERT_TRUE(LineTo(s.dc(), 6 + dx, 6 + dy));
        std::vector<std::string> want(13, std::string(13, '.'));
        for (int i = 0; i < 5; ++i) {
          const int x = 6 + sx * (x_major ? i : minor[i]), y = 6 + sy * (x_major ? minor[i] : i);
          want[y][x] = '#';
        }
        EXPECT_EQ(s.Rows(), want) << "to " << dx << "," << dy;
        EXPECT_EQ(GetPixel(s.dc(), 6 + dx, 6 + dy), kWhite);
      }
}

TEST_P(PlatformLines, HalfwayOffsetsRoundUpAndZeroLengthDrawsNothing) {
  DibSurface s(6, 3, GetParam());
  MoveToEx(s.dc(), 0, 0, nullptr);
  LineTo(s.dc(), 4, 1);
  LineTo(s.dc(), 4, 1);  // zero length
  EXPECT_THAT(s.Rows(), ElementsAre("##....", "..##..", "......"));
}

TEST_P(PlatformLines, PolylineSetsEveryPixelOnceAndLeavesTheLastPoint) {
  DibSurface s(8, 6, GetParam());
  SetROP2(s.dc(), R2_NOT);  // a pixel touched twice would come back white
  const POINT square[] = {{1, 1}, {6, 1}, {6, 4}, {1, 4}, {1, 1}};
  Polyline(s.dc(), square, 5);
  const POINT open[] = {{0, 5}, {3, 5}, {7, 5}};
  Polyline(s.dc(), open, 3);
  EXPECT_THAT(s.Rows(),
              ElementsAre("........", ".######.", ".#....#.", ".#....#.", ".######.", "#######."));
}

INSTANTIATE_TEST_SUITE_P(PlatformDepths, PlatformLines, ::testing::Values(8, 16, 24, 32));

// A plain pen's polyline of half a million points, zigzagging over a small
// surface, is written segment by segment: it keeps no record of each
// segment (48 bytes apiece) nor a copy of its points while it draws, and
// sets the pixels the same segments drawn one call each set.
TEST(PlatformPolyline, APlainPensLongPolylineIsDrawnWithoutARecordOfEachSegment) {
  std::vector<POINT> zigzag;
  for (int i = 0; i < 500'000; ++i) zigzag.push_back({(i * 7) % 61, i % 2 == 0 ? 1 : 60});
  DibSurface s(64, 64, 24);
  const test_support::ChildRun run = test_support::RunInChild(
      [&] { return Polyline(s.dc(), zigzag.data(), static_cast<int>(zigzag.size())) != FALSE; },
      {600.0, 0});
  ASSERT_TRUE(run.finished && run.answer);
  // The points themselves take 4 MB.
  EXPECT_LT(run.peak_growth_kib, 4 * 1024) << "the polyline held " << run.peak_growth_kib << " KiB";
  // The drawing itself, here, against the first thousand segments one call
  // each (the zigzag repeats itself long before).
  Polyline(s.dc(), zigzag.data(), static_cast<int>(zigzag.size()));
  DibSurface each(64, 64, 24);
  for (std::size_t i = 0; i + 1 < 1000; ++i) Polyline(each.dc(), &zigzag[i], 2);
  EXPECT_EQ(s.Rows(), each.Rows());
}

// Clipping must not move a pixel: a line drawn onto a small surface shows
// exactly the pixels the same line sets on a large one, whatever edge it
// crosses, including coordinates far outside.
TEST(PlatformLineClipping, ClippedLinesMatchTheUnclippedOnesPixelForPixel) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> near(-30, 50);
  DibSurface small(20, 16, 32), large(100, 100, 32);
  const int offset = 40;  // the small surface's origin inside the large one
  for (int round = 0; round < 400; ++round) {
    const POINT a{near(random), near(random)}, b{near(random), near(random)};
    small.Clear(kWhite);
    MoveToEx(small.dc(), a.x, a.y, nullptr);
    LineTo(small.dc(), b.x, b.y);
    large.Clear(kWhite);
    MoveToEx(large.dc(), a.x + offset, a.y + offset, nullptr);
    LineTo(large.dc(), b.x + offset, b.y + offset);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x)
        ASSERT_EQ(GetPixel(small.dc(), x, y), GetPixel(large.dc(), x + offset, y + offset))
            << a.x << "," << a.y << " -> " << b.x << "," << b.y << " at " << x << "," << y;
  }
}

TEST(PlatformLineClipping, FarAwayEndpointsKeepTheLineExact) {
  // A long line whose visible part crosses a small surface: every visible
  // pixel must sit where the exact rounding rule puts it.
  DibSurface s(20, 20, 32);
  const POINT a{-2000000000, -1000000003}, b{2000000000, 1000000001};
  MoveToEx(s.dc(), a.x, a.y, nullptr);
  LineTo(s.dc(), b.x, b.y);
  int set = 0;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) {
      if (GetPixel(s.dc(), x, y) != kBlack) continue;
      ++set;
      // x-major: y = round((x - a.x) * dy / dx) + a.y, halves up.
      const __int128 dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y,
                     i = std::int64_t{x} - a.x;
      __int128 num = 2 * i * dy + dx, den = 2 * dx;
      __int128 q = num / den;
      if (num % den != 0 && num < 0) --q;
      EXPECT_EQ(y, static_cast<int>(q + a.y)) << x;
    }
  EXPECT_GT(set, 10);
}

TEST(PlatformLineStyles, DotsAndDashesFollowTheirPatternAndGapsTakeTheBackground) {
  DibSurface s(40, 3, 24);
  {
    ScopedPen dot(s.dc(), PS_DOT, 0, kBlack);
    SetBkMode(s.dc(), TRANSPARENT);
    MoveToEx(s.dc(), 0, 0, nullptr);
    LineTo(s.dc(), 13, 0);
    SetBkMode(s.dc(), OPAQUE);
    SetBkColor(s.dc(), RGB(255, 0, 0));
    MoveToEx(s.dc(), 0, 1, nullptr);
    LineTo(s.dc(), 13, 1);
  }
  {
    ScopedPen dash(s.dc(), PS_DASH, 1, kBlack);
    SetBkMode(s.dc(), TRANSPARENT);
    MoveToEx(s.dc(), 0, 2, nullptr);
    LineTo(s.dc(), 40, 2);
  }
  EXPECT_THAT(s.Rows(), ElementsAre("###...###...#...........................",
                                    "###rrr###rrr#...........................",
                                    "##################......################"));
}

TEST(PlatformLineStyles, WidePensCoverTheirWidthAndTouchEachPixelOnce) {
  DibSurface s(12, 9, 32);
  {
    ScopedPen wide(s.dc(), PS_DOT, 3, kBlack);  // styles do not apply to wide pens
    SetROP2(s.dc(), R2_NOT);
    const POINT corner[] = {{2, 2}, {9, 2}, {9, 7}};
    Polyline(s.dc(), corner, 3);
  }
  EXPECT_THAT(s.Rows(), ElementsAre("............", ".##########.", ".##########.", ".##########.",
                                    "........###.", "........###.", "........###.", "........###.",
                                    "............"));
}

// Whether pixel (x, y) lies within half the width of a wide line: the path
// runs between the centres of the line's first and last pixels (each moved
// half a pixel right and down for an even width). In half pixels, exactly.
bool UnderWidePen(POINT a, POINT b, int width, int x, int y) {
  const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return false;
  // The last pixel, one short of b: the minor offset rounded, halves up.
  auto minor = [n](std::int64_t d) {
    const std::int64_t num = 2 * (n - 1) * d + n, den = 2 * n;
    return num >= 0 ? num / den : -((-num + den - 1) / den);
  };
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t lx = a.x + (x_major ? (dx > 0 ? n - 1 : 1 - n) : minor(dx));
  const std::int64_t ly = a.y + (x_major ? minor(dy) : (dy > 0 ? n - 1 : 1 - n));
  const std::int64_t c = width % 2 == 0 ? 1 : 0;
  const std::int64_t px = 2 * std::int64_t{a.x} + 1 + c, py = 2 * std::int64_t{a.y} + 1 + c;
  const std::int64_t vx = 2 * lx + 1 + c - px, vy = 2 * ly + 1 + c - py;
  const std::int64_t ex = 2 * std::int64_t{x} + 1 - px, ey = 2 * std::int64_t{y} + 1 - py;
  const std::int64_t w2 = std::int64_t{width} * width;
  const std::int64_t along = ex * vx + ey * vy, length2 = vx * vx + vy * vy;
  if (along <= 0) return ex * ex + ey * ey <= w2;
  if (along >= length2) return (ex - vx) * (ex - vx) + (ey - vy) * (ey - vy) <= w2;
  const std::int64_t across = ex * vy - ey * vx;
  return across * across <= w2 * length2;
}

TEST(PlatformLineStyles, WidePensCoverThePixelsWithinHalfTheirWidthOfTheLine) {
  struct Case {
    POINT a, b;
    int width;
  };
  const Case cases[] = {
      {{3, 4}, {30, 4}, 3},      {{5, 2}, {5, 25}, 4},       {{2, 3}, {28, 17}, 5},
      {{27, 2}, {4, 21}, 6},     {{8, 20}, {33, 19}, 2},     {{15, 6}, {17, 27}, 9},
      {{-40, -20}, {70, 45}, 7}, {{20, 14}, {21, 14}, 8},    {{30, 26}, {6, 26}, 10},
      {{12, 13}, {12, 13}, 5},   {{-90, 30}, {120, -4}, 16}, {{17, -300}, {19, 400}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y
                                      << " width " << c.width);
    DibSurface s(36, 28, 32);
    ScopedPen pen(s.dc(), PS_SOLID, c.width, kBlack);
    SetROP2(s.dc(), R2_NOT);  // a pixel painted twice would turn back
    MoveToEx(s.dc(), c.a.x, c.a.y, nullptr);
    LineTo(s.dc(), c.b.x, c.b.y);
    std::vector<std::string> want(28, std::string(36, '.'));
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 36; ++x)
        if (UnderWidePen(c.a, c.b, c.width, x, y)) want[y][x] = '#';
    EXPECT_EQ(s.Rows(), want);
  }
}

// A wide polyline covers the union of its lines, each pixel once, however
// many of them cross a row.
TEST(PlatformLineStyles, WidePolylinesCoverTheirLinesTogetherOnce) {
  std::mt19937 random(3);
  auto scatter = [&random](int n, int lo, int hi) {
    std::vector<POINT> points;
    for (int i = 0; i < n; ++i)
      points.push_back(POINT{std::uniform_int_distribution<int>(lo, hi)(random),
                             std::uniform_int_distribution<int>(lo, hi)(random)});
    return points;
  };
  struct Case {
    std::vector<POINT> points;
    int width;
  };
  const Case cases[] = {
      {{{4, 4}, {30, 4}, {30, 22}, {6, 22}, {6, 8}}, 3},
      {{{2, 25}, {18, 3}, {34, 25}}, 6},
      {scatter(40, -10, 45), 2},
      {scatter(60, -20, 55), 5},
      {scatter(200, -30, 65), 12},
      {scatter(30, -60, 90), 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.points.size() << " points, width " << c.width);
    DibSurface s(36, 28, 32);
    ScopedPen pen(s.dc(), PS_SOLID, c.width, kBlack);
    SetROP2(s.dc(), R2_NOT);
    Polyline(s.dc(), c.points.data(), static_cast<int>(c.points.size()));
    std::vector<std::string> want(28, std::string(36, '.'));
    for (std::size_t i = 0; i + 1 < c.points.size(); ++i)
      for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 36; ++x)
          if (UnderWidePen(c.points[i], c.points[i + 1], c.width, x, y)) want[y][x] = '#';
    EXPECT_EQ(s.Rows(), want);
  }
}

TEST(PlatformLineStyles, AbsurdPenWidthsStillFinish) {
  DibSurface s(16, 16, 32);
  ScopedPen huge(s.dc(), PS_SOLID, 1000000, kBlack);
  MoveToEx(s.dc(), -50, 8, nullptr);
  LineTo(s.dc(), 70, 8);
  EXPECT_EQ(s.Rows(), std::vector<std::string>(16, std::string(16, '#')));
}

}  // namespace

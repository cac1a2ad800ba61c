/*
 * Tests GradientFill over rectangles on DibSurfaces of 24 and 32 bits. The colour runs along the
 * chosen axis from the vertex with the lower coordinate and stops short of the far edge. The
 * raster operation has no effect. Calls with a bad vertex index, triangle mode or null input fail
 * and draw nothing.
 */
#include <gtest/gtest.h>

#include "pixel_test_util.h"

namespace {

using platform::testing::DibSurface;
using platform::testing::kBlue;
using platform::testing::kRed;

// TRIVERTEX channels are 16-bit, so each 8-bit channel goes to the high byte; 255 becomes 0xFF00.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF c) {
  return {x,
          y,
          static_cast<COLOR16>(GetRValue(c) << 8),
          static_cast<COLOR16>(GetGValue(c) << 8),
          static_cast<COLOR16>(GetBValue(c) << 8),
          0};
}

TEST(PlatformGradientFill, RectanglesRunFromTheLowerVertexAlongTheirAxis) {
  struct Case {
    const char* name;
    TRIVERTEX a, b;
    ULONG mode;
    // Expected colour at (x, y) for a few probes.
    std::vector<std::tuple<int, int, COLORREF>> probes;
  };
  // Over 10 pixels the step is 0xFF00 / 10 = 6528 per pixel: pixel i holds
  // 0xFF00 - 6528 i in the fading channel, its high byte the colour.
  std::vector<Case> const cases = {
      {"horizontal",
       Vertex(0, 0, kRed),
       Vertex(10, 4, kBlue),
       GRADIENT_FILL_RECT_H,
       {{0, 0, kRed},
        {0, 3, kRed},
        {5, 2, RGB(127, 0, 127)},
        {9, 1, RGB(25, 0, 229)},
        {10, 1, RGB(255, 255, 255)},
        {3, 4, RGB(255, 255, 255)}}},
      {"horizontal, vertices the other way round",
       Vertex(10, 4, kBlue),
       Vertex(0, 0, kRed),
       GRADIENT_FILL_RECT_H,
       {{0, 0, kRed}, {5, 2, RGB(127, 0, 127)}, {9, 3, RGB(25, 0, 229)}}},
      {"vertical",
       Vertex(0, 0, kRed),
       Vertex(4, 10, kBlue),
       GRADIENT_FILL_RECT_V,
       {{0, 0, kRed},
        {3, 0, kRed},
        {2, 5, RGB(127, 0, 127)},
        {1, 9, RGB(25, 0, 229)},
        {4, 5, RGB(255, 255, 255)}}},
      {"empty",
       Vertex(3, 0, kRed),
       Vertex(3, 10, kBlue),
       GRADIENT_FILL_RECT_H,
       {{3, 0, RGB(255, 255, 255)}, {2, 5, RGB(255, 255, 255)}}},
  };
  // x 10 and y 4 lie just past the fill, which leaves its right and bottom edges unpainted. The
  // "empty" case has both vertices at x 3, a rectangle with no width, so it paints nothing.
  for (int depth : {24, 32}) {
    for (Case const& c : cases) {
      DibSurface s(12, 12, depth);
      SetROP2(s.dc(), R2_XORPEN);  // ignored
      TRIVERTEX const v[] = {c.a, c.b};
      // The rectangle names vertices 0 and 1 only by index; the fill works out which corner is
      // which, as the reversed case checks.
      GRADIENT_RECT const r{0, 1};
      EXPECT_TRUE(GradientFill(s.dc(), v, 2, &r, 1, c.mode)) << c.name;
      for (auto const& [x, y, want] : c.probes)
        EXPECT_EQ(GetPixel(s.dc(), x, y), want) << c.name << " at (" << x << ", " << y << ")";
    }
  }
}

TEST(PlatformGradientFill, TwoRectanglesMeetInTheMiddle) {
  DibSurface s(20, 2, 32);
  TRIVERTEX const v[] = {Vertex(0, 0, kRed), Vertex(10, 2, kBlue), Vertex(20, 0, kRed)};
  // Red to blue, then blue back to red: the second one ordered by x itself.
  GRADIENT_RECT const r[] = {{0, 1}, {2, 1}};
  ASSERT_TRUE(GradientFill(s.dc(), v, 3, r, 2, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(GetPixel(s.dc(), 0, 1), kRed);
  EXPECT_EQ(GetPixel(s.dc(), 10, 1), kBlue);
  // Pixel 19 is step 9 of the second rectangle, fading from blue at x 10 back to red: blue 0xFF00
  // - 9 × 6528 leaves 25, and red rises to 229.
  EXPECT_EQ(GetPixel(s.dc(), 19, 0), RGB(229, 0, 25));
}

TEST(PlatformGradientFill, RefusesWhatItCannotDraw) {
  DibSurface s(4, 4, 32);
  TRIVERTEX const v[] = {Vertex(0, 0, kRed), Vertex(4, 4, kBlue)};
  GRADIENT_RECT const bad{0, 2};
  GRADIENT_RECT const good{0, 1};
  EXPECT_FALSE(GradientFill(s.dc(), v, 2, &bad, 1, GRADIENT_FILL_RECT_H)) << "no vertex 2";
  // Triangle mode is refused even with valid vertices and a valid rectangle.
  EXPECT_FALSE(GradientFill(s.dc(), v, 2, &good, 1, GRADIENT_FILL_TRIANGLE));
  EXPECT_FALSE(GradientFill(s.dc(), nullptr, 0, &good, 1, GRADIENT_FILL_RECT_H));
  EXPECT_FALSE(GradientFill(nullptr, v, 2, &good, 1, GRADIENT_FILL_RECT_H));
  EXPECT_EQ(GetPixel(s.dc(), 1, 1), RGB(255, 255, 255)) << "nothing drawn";
}

}  // namespace

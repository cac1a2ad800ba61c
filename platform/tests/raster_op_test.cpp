/*
 * Checks the two-operand raster operations pixel by pixel on DIB surfaces. The first test draws
 * one pen pixel over a known destination for each of the sixteen operations and compares the
 * result with the bitwise formula. The second fills surfaces of each depth with random bytes and
 * draws a mixed scene twice with R2_NOTXORPEN, which must give back the starting bytes.
 * `DrawScene` supplies the lines, curves, fills, paths, styled pens and wide pens that the second
 * test replays.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "pixel_test_util.h"

namespace {

using platform::testing::DibSurface;
using platform::testing::ScopedBrush;
using platform::testing::ScopedPen;

TEST(PlatformRasterOps, EveryBinaryOperationCombinesPenAndDestinationBits) {
  const COLORREF pen = RGB(0xAA, 0x55, 0xC3), dst = RGB(0x0F, 0x3C, 0x99);
  const std::uint32_t p = 0xAA55C3, d = 0x0F3C99;  // 0x00RRGGBB at 32 bits
  // Indexed by rop - 1, because R2_BLACK is 1 and R2_WHITE is 16. For example, R2_XORPEN gives
  // 0xAA55C3 ^ 0x0F3C99 = 0xA5695A.
  const std::function<std::uint32_t(std::uint32_t, std::uint32_t)> want[] = {
      [](auto, auto) { return 0u; },            // R2_BLACK
      [](auto p, auto d) { return ~(p | d); },  // R2_NOTMERGEPEN
      [](auto p, auto d) { return ~p & d; },    // R2_MASKNOTPEN
      [](auto p, auto) { return ~p; },          // R2_NOTCOPYPEN
      [](auto p, auto d) { return p & ~d; },    // R2_MASKPENNOT
      [](auto, auto d) { return ~d; },          // R2_NOT
      [](auto p, auto d) { return p ^ d; },     // R2_XORPEN
      [](auto p, auto d) { return ~(p & d); },  // R2_NOTMASKPEN
      [](auto p, auto d) { return p & d; },     // R2_MASKPEN
      [](auto p, auto d) { return ~(p ^ d); },  // R2_NOTXORPEN
      [](auto, auto d) { return d; },           // R2_NOP
      [](auto p, auto d) { return ~p | d; },    // R2_MERGENOTPEN
      [](auto p, auto) { return p; },           // R2_COPYPEN
      [](auto p, auto d) { return p | ~d; },    // R2_MERGEPENNOT
      [](auto p, auto d) { return p | d; },     // R2_MERGEPEN
      [](auto, auto) { return 0xFFFFFFFFu; },   // R2_WHITE
  };
  DibSurface s(4, 1, 32);
  // A width of 0 gives a one-pixel pen, so exactly one pixel is combined.
  ScopedPen scoped(s.dc(), PS_SOLID, 0, pen);
  for (int rop = R2_BLACK; rop <= R2_WHITE; ++rop) {
    SetPixel(s.dc(), 0, 0, dst);
    // Reset on every pass, because some operations write this byte's neighbours.
    s.bits()[3] = 0x5A;  // the unused byte of a 32-bit pixel must survive
    SetROP2(s.dc(), rop);
    MoveToEx(s.dc(), 0, 0, nullptr);
    // LineTo leaves out its end point, so only pixel (0,0) is drawn.
    LineTo(s.dc(), 1, 0);
    // A 32-bit DIB stores blue, green, red, unused, so the bytes are reassembled into 0x00RRGGBB
    // to match `p` and `d`.
    const std::uint32_t got = s.bits()[0] | (s.bits()[1] << 8) | (s.bits()[2] << 16);
    // The mask drops the top byte that ~ sets in the formulas.
    EXPECT_EQ(got, want[rop - 1](p, d) & 0xFFFFFF) << "rop " << rop;
    EXPECT_EQ(s.bits()[3], 0x5A) << "rop " << rop;
  }
  // The loop's last operation was R2_WHITE, and a refused value must leave it in place.
  EXPECT_EQ(SetROP2(s.dc(), 0), 0);  // refused, nothing changes
  EXPECT_EQ(GetROP2(s.dc()), R2_WHITE);
}

// Draws a bit of everything the layer rasterises with the current raster operation.
void DrawScene(HDC dc) {
  MoveToEx(dc, -3, 2, nullptr);
  LineTo(dc, 40, 29);
  const POINT zigzag[] = {{2, 30}, {10, 3}, {18, 30}, {26, 3}, {37, 31}};
  Polyline(dc, zigzag, 5);
  {
    ScopedBrush brush(dc, RGB(0, 128, 255));
    const POINT star[] = {{20, 2}, {25, 30}, {5, 12}, {35, 12}, {15, 30}};
    Polygon(dc, star, 5);
    Rectangle(dc, 3, 3, 14, 9);
    Ellipse(dc, 8, 10, 33, 27);
    BeginPath(dc);
    const POINT box[] = {{1, 1}, {30, 1}, {30, 30}, {1, 30}};
    Polyline(dc, box, 4);
    EndPath(dc);
    StrokeAndFillPath(dc);
  }
  Arc(dc, 0, 0, 36, 30, 36, 0, 0, 30);
  const POINT curve[] = {{0, 31}, {5, -5}, {30, 40}, {37, 0}};
  PolyBezier(dc, curve, 4);
  {
    ScopedPen dashed(dc, PS_DASHDOT, 1, RGB(255, 0, 0));
    SetBkMode(dc, OPAQUE);
    Arc(dc, 4, 4, 30, 24, 0, 0, 0, 0);
    MoveToEx(dc, 0, 20, nullptr);
    LineTo(dc, 38, 20);
  }
  {
    ScopedPen wide(dc, PS_SOLID, 4, RGB(10, 200, 30));
    const POINT v[] = {{5, 25}, {19, 5}, {33, 25}};
    Polyline(dc, v, 3);
  }
}

// Run at depths 8, 16, 24 and 32, so the operation is checked on palette indices, 5-6-5 words and
// packed bytes.
class PlatformNotXor : public ::testing::TestWithParam<int> {};

// R2_NOTXORPEN turns d into d ^ ~p. Any sequence of these is an XOR with a fixed value, so
// replaying the same scene cancels it, however often a pixel is hit.
TEST_P(PlatformNotXor, DrawingTwiceRestoresEveryByte) {
  DibSurface s(38, 32, GetParam());
  std::mt19937 random(GetParam());
  // This fills row padding too, so the byte compare also shows writes past a row's width.
  for (std::size_t i = 0; i < s.size(); ++i) s.bits()[i] = static_cast<std::uint8_t>(random());
  const std::vector<std::uint8_t> before = s.Bytes();
  SetROP2(s.dc(), R2_NOTXORPEN);
  DrawScene(s.dc());
  const std::vector<std::uint8_t> once = s.Bytes();
  // Shows that the scene changed something, so the final equality is not trivially true.
  EXPECT_NE(once, before);
  if (GetParam() == 32) {
    // Every fourth byte is the unused one of a 32-bit pixel.
    for (std::size_t i = 3; i < s.size(); i += 4) ASSERT_EQ(once[i], before[i]) << i;
  }
  DrawScene(s.dc());
  EXPECT_EQ(s.Bytes(), before);
}

INSTANTIATE_TEST_SUITE_P(PlatformDepths, PlatformNotXor, ::testing::Values(8, 16, 24, 32));

}  // namespace

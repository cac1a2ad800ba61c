/*
 * Checks BitBlt and StretchBlt on test DIB surfaces: copies between every pair of colour depths,
 * clipping at both surfaces' edges, refusal of other raster operations, overlapping copies within
 * one surface, and nearest-pixel stretching with mirroring. Each test paints the same 4x3 pattern
 * and compares the result as strings with one character per pixel, where '.' is untouched white
 * and '#' is black.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pixel_test_util.h"

namespace {

using platform::testing::DibSurface;
using platform::testing::kBlack;
using platform::testing::kBlue;
using platform::testing::kGreen;
using platform::testing::kRed;
using platform::testing::kWhite;
using Rows = std::vector<std::string>;

// A 4x3 source: a red row, a green row and a blue row with black ends.
void Paint(DibSurface& s) {
  // Row y takes rows[y] between black columns 0 and 3, so each row reads '#', two colour pixels,
  // '#'.
  const COLORREF rows[] = {kRed, kGreen, kBlue};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(s.dc(), x, y, x == 0 || x == 3 ? kBlack : rows[y]);
}

TEST(PlatformBlit, CopiesBetweenEveryPairOfDepths) {
  for (int from : {8, 16, 24, 32})
    for (int to : {8, 16, 24, 32}) {
      DibSurface src(4, 3, from), dst(6, 5, to);
      Paint(src);
      // The (1, 1) offset leaves a one-pixel white border around the copy on the 6x5 destination.
      ASSERT_TRUE(BitBlt(dst.dc(), 1, 1, 4, 3, src.dc(), 0, 0, SRCCOPY));
      EXPECT_EQ(dst.Rows(), (Rows{"......", ".#rr#.", ".#gg#.", ".#bb#.", "......"}))
          << from << "->" << to;
    }
}

TEST(PlatformBlit, ClipsAtBothSurfacesAndOnlyCopies) {
  DibSurface src(4, 3, 32), dst(4, 3, 32);
  Paint(src);
  // The refused call writes nothing. Column 3 of rows 1 and 2 staying white in the next
  // expectation shows this.
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 4, 3, src.dc(), 0, 0, 0x00660046));  // only SRCCOPY
  // Starting at x = -1 drops source column 0 off the left edge, so source columns 1..3 land at
  // 0..2. The 10x10 request is cut to the source's 3 rows and the destination's 2 remaining rows.
  ASSERT_TRUE(BitBlt(dst.dc(), -1, 1, 10, 10, src.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dst.Rows(), (Rows{"....", "rr#.", "gg#."}));
  dst.Clear(kWhite);
  // Source row -1 does not exist, so destination row 0 stays white. Source columns 2 and 3 ('r',
  // '#') of rows 0 and 1 land in columns 0 and 1.
  ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 3, src.dc(), 2, -1, SRCCOPY));
  EXPECT_EQ(dst.Rows(), (Rows{"....", "r#..", "g#.."}));
}

TEST(PlatformBlit, OverlappingCopyWithinOneSurfaceMovesTheOriginalPixels) {
  DibSurface s(4, 3, 24);
  Paint(s);
  // Row 1 reads "#" + "#rr". The copy takes the original row 0, not pixels it has already written
  // down-right.
  ASSERT_TRUE(BitBlt(s.dc(), 1, 1, 3, 2, s.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(s.Rows(), (Rows{"#rr#", "##rr", "##gg"}));
  Paint(s);
  // The up-left copy reads the original rows 1 and 2, shifted left by one.
  ASSERT_TRUE(BitBlt(s.dc(), 0, 0, 3, 2, s.dc(), 1, 1, SRCCOPY));
  EXPECT_EQ(s.Rows(), (Rows{"gg##", "bb##", "#bb#"}));
}

TEST(PlatformBlit, StretchPicksTheNearestSourcePixelAndMirrorsOnNegativeSizes) {
  DibSurface src(4, 3, 32), dst(8, 6, 16);
  Paint(src);
  // Doubling both sizes repeats every source pixel as a 2x2 block.
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 0, 8, 6, src.dc(), 0, 0, 4, 3, SRCCOPY));
  EXPECT_EQ(dst.Rows(),
            (Rows{"##rrrr##", "##rrrr##", "##gggg##", "##gggg##", "##bbbb##", "##bbbb##"}));
  dst.Clear(kWhite);
  // Half size, upside down: rows blue, red.
  ASSERT_TRUE(StretchBlt(dst.dc(), 0, 2, 2, -2, src.dc(), 0, 0, 4, 3, SRCCOPY));
  EXPECT_EQ(dst.Rows(),
            (Rows{"b#......", "r#......", "........", "........", "........", "........"}));
}

}  // namespace

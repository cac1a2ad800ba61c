/*
 * Tests the rules of GDI objects on memory DCs. A new DC starts with stock objects, and
 * SelectObject answers the object it displaced. GetObject describes a pen. An object still
 * selected, or a stock one, outlives DeleteObject, and a freed handle is refused. Further tests
 * check that each setter answers the previous value, and that FillRect and SetPixel clip to a
 * DibSurface and ignore the raster operation.
 */
#include <gtest/gtest.h>

#include "pixel_test_util.h"

namespace {

using platform::testing::DibSurface;
using platform::testing::kBlack;
using platform::testing::kRed;

TEST(PlatformGdiObjects, NewDcStartsWithTheDefaultObjectsAndSelectAnswersThePreviousOne) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_NE(GetCurrentObject(dc, OBJ_BITMAP), nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);

  HPEN pen = CreatePen(PS_DASH, 0, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(kRed);
  EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  // Selecting a stock pen hands back the custom pen, so that pen is out of the DC before its
  // DeleteObject below.
  EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), pen);

  LOGPEN log{};
  ASSERT_EQ(GetObject(pen, sizeof(log), &log), static_cast<int>(sizeof(log)));
  EXPECT_EQ(log.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(log.lopnWidth.x, 0);
  EXPECT_EQ(log.lopnColor, RGB(1, 2, 3));
  // A size of 0 with no buffer asks only for the size needed.
  EXPECT_EQ(GetObject(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
  EXPECT_EQ(GetObject(pen, 2, &log), 0);  // too small: nothing written

  // The brush is still selected: it stays alive.
  EXPECT_FALSE(DeleteObject(brush));
  // Putting the stock null brush in the brush's place is what lets the next DeleteObject succeed.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
  // Stale handles are refused, not followed.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  EXPECT_EQ(GetObject(pen, sizeof(log), &log), 0);
  // Stock objects survive DeleteObject.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_NE(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_TRUE(DeleteDC(dc));
  // A second DeleteDC on the same handle fails, and the freed DC accepts no further select.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
}

TEST(PlatformGdiObjects, ABitmapLivesInOneDcAtATimeAndIsFreedOnlyWhenDeselected) {
  DibSurface surface(4, 4, 32);
  HDC other = CreateCompatibleDC(nullptr);
  // The bitmap is already selected into the surface's own DC, so a second DC gets null, and the
  // bitmap cannot be deleted while it is still selected there.
  EXPECT_EQ(SelectObject(other, surface.bitmap()), nullptr);
  EXPECT_FALSE(DeleteObject(surface.bitmap()));
  EXPECT_TRUE(DeleteDC(other));
}

TEST(PlatformGdiObjects, SettersAnswerThePreviousValue) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  // 7 is no background mode: the setter answers 0 and the mode stays TRANSPARENT, as the next line
  // checks.
  EXPECT_EQ(SetBkMode(dc, 7), 0);
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  EXPECT_EQ(SetTextColor(dc, kRed), kBlack);
  EXPECT_EQ(SetTextColor(dc, 0), kRed);
  EXPECT_EQ(SetBkColor(dc, kRed), RGB(255, 255, 255));
  EXPECT_EQ(SetTextAlign(dc, TA_CENTER | TA_BOTTOM), TA_LEFT | TA_TOP);
  EXPECT_EQ(SetTextAlign(dc, TA_LEFT), TA_CENTER | TA_BOTTOM);
  EXPECT_EQ(SetROP2(dc, R2_NOTXORPEN), R2_COPYPEN);
  EXPECT_EQ(SetROP2(dc, R2_COPYPEN), R2_NOTXORPEN);
  EXPECT_EQ(SetArcDirection(dc, 0), 0);
  POINT previous{};
  MoveToEx(dc, 3, 4, nullptr);
  MoveToEx(dc, 5, 6, &previous);
  EXPECT_EQ(previous.x, 3);
  EXPECT_EQ(previous.y, 4);
  DeleteDC(dc);
  // Once the DC is deleted, the setters answer their error values: CLR_INVALID for a colour,
  // GDI_ERROR for the text alignment.
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  EXPECT_EQ(SetTextAlign(dc, 0), GDI_ERROR);
}

TEST(PlatformGdiObjects, FillRectAndSetPixelIgnoreTheRasterOperation) {
  DibSurface s(4, 2, 24);
  SetROP2(s.dc(), R2_NOP);
  HBRUSH red = CreateSolidBrush(kRed);
  const RECT r{-5, 0, 2, 9};  // clipped to the surface
  EXPECT_EQ(FillRect(s.dc(), &r, red), 1);
  SetPixel(s.dc(), 3, 1, kBlack);
  // x 4 is one past the last column of a 4-wide surface, so the pixel is refused with CLR_INVALID.
  EXPECT_EQ(SetPixel(s.dc(), 4, 0, kBlack), CLR_INVALID);
  EXPECT_EQ(GetPixel(s.dc(), -1, 0), CLR_INVALID);
  // Under R2_NOP nothing would show, yet the rect, clipped to x 0..2 and y 0..2, is red and (3, 1)
  // is black: the raster operation is not applied. In the rows, 'r' is red, '#' black and '.' the
  // untouched surface.
  EXPECT_EQ(s.Rows(), (std::vector<std::string>{"rr..", "rr.#"}));
  DeleteObject(red);
}

}  // namespace

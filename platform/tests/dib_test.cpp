/*
 * Tests the device-independent bitmaps of the platform layer, mostly through the DibSurface
 * helper, which supplies a bitmap, its pixel memory and a DC for drawing on it. It checks row
 * strides padded to four bytes and bottom-up row order, how SetPixel encodes a colour at 8, 16, 24
 * and 32 bits and what reads back, that BitmapImage agrees with GetPixel, the 5-5-5 default for
 * plain 16-bit headers, and that unsupported headers are refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "pixel_test_util.h"
#include "platform/controls/image_list.h"

namespace {

using platform::testing::DibSurface;
using platform::testing::kBlack;
using platform::testing::kRed;
using platform::testing::kWhite;

TEST(PlatformDib, RowsAreBottomUpWithFourByteStrides) {
  struct Case {
    int depth;
    int width;
    int stride;
  };
  // Stride is the row's byte width rounded up to four: width 3 takes 3, 6, 9 and 12 bytes at 8,
  // 16, 24 and 32 bits, giving 4, 8, 12 and 12, and width 5 at 24 bits takes 15, giving 16.
  for (const Case c :
       {Case{8, 3, 4}, Case{16, 3, 8}, Case{24, 3, 12}, Case{32, 3, 12}, Case{24, 5, 16}}) {
    DibSurface s(c.width, 4, c.depth);
    EXPECT_EQ(s.stride(), c.stride) << c.depth;
    BITMAP bm{};
    ASSERT_EQ(GetObject(s.bitmap(), sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmWidthBytes, c.stride);
    EXPECT_EQ(bm.bmBitsPixel, c.depth);
    EXPECT_EQ(bm.bmBits, s.bits());
    std::memset(s.bits(), 0, s.size());
    SetPixel(s.dc(), 1, 0, kRed);  // top row: the last one in memory
    // In a bottom-up bitmap of 4 rows, screen row 0 is memory row 3; x = 1 adds one pixel's bytes,
    // depth / 8.
    const std::size_t at = 3 * c.stride + c.depth / 8;
    for (std::size_t i = 0; i < s.size(); ++i) {
      // Every byte outside that one pixel must still be zero.
      if (i < at || i >= at + c.depth / 8) {
        ASSERT_EQ(s.bits()[i], 0) << c.depth << " byte " << i;
      }
    }
  }
  DibSurface top_down(3, 4, 32, true);
  std::memset(top_down.bits(), 0, top_down.size());
  SetPixel(top_down.dc(), 0, 0, kRed);
  // In a top-down bitmap the first row in memory is the top one; 32-bit pixels are stored blue,
  // green, red, so byte 2 of pixel (0, 0) is the red one.
  EXPECT_EQ(top_down.bits()[2], 0xFF);
}

TEST(PlatformDib, PixelValuesAtEachDepth) {
  struct Case {
    int depth;
    COLORREF color;
    std::vector<std::uint8_t> bytes;
    COLORREF read_back;
  };
  // At 16 bits the fields are 5-6-5 stored little-endian: RGB(8, 4, 8) keeps 8 >> 3 = 1, 4 >> 2 =
  // 1 and 8 >> 3 = 1, so 0x0800 | 0x0020 | 0x0001 = 0x0821, bytes 21 08. Reading back copies each
  // field's top bits into its low bits: red 16 becomes 16 << 3 | 16 >> 2 = 0x84.
  const Case cases[] = {
      {32, RGB(0x12, 0x34, 0x56), {0x56, 0x34, 0x12, 0x00}, RGB(0x12, 0x34, 0x56)},
      {24, RGB(0x12, 0x34, 0x56), {0x56, 0x34, 0x12}, RGB(0x12, 0x34, 0x56)},
      {16, RGB(255, 0, 0), {0x00, 0xF8}, RGB(255, 0, 0)},
      {16, RGB(0, 255, 0), {0xE0, 0x07}, RGB(0, 255, 0)},
      {16, RGB(0, 0, 255), {0x1F, 0x00}, RGB(0, 0, 255)},
      {16, RGB(8, 4, 8), {0x21, 0x08}, RGB(8, 4, 8)},  // the lowest step of each field
      {16, RGB(7, 3, 7), {0x00, 0x00}, RGB(0, 0, 0)},  // below it: truncated away
      {16, RGB(0x84, 0x82, 0x84), {0x10, 0x84}, RGB(0x84, 0x82, 0x84)},
      {8, kRed, {2}, kRed},                                // exact table entry
      {8, RGB(250, 10, 10), {2}, kRed},                    // nearest entry
      {8, RGB(100, 100, 101), {100}, RGB(100, 100, 100)},  // nearest grey
      {8, kBlack, {1}, kBlack},                            // first of two equal entries
  };
  for (const Case& c : cases) {
    DibSurface s(2, 1, c.depth);
    std::memset(s.bits(), 0, s.size());
    // SetPixel returns the colour actually stored, which is the same one GetPixel then reads.
    EXPECT_EQ(SetPixel(s.dc(), 0, 0, c.color), c.read_back);
    EXPECT_EQ(std::vector<std::uint8_t>(s.bits(), s.bits() + c.bytes.size()), c.bytes)
        << c.depth << " " << std::hex << c.color;
    EXPECT_EQ(GetPixel(s.dc(), 0, 0), c.read_back);
  }
}

// A bitmap's picture (for menus, list cells) is read straight from its
// pixels; it must be what GetPixel reads, row for row, in either row order.
TEST(PlatformDib, ABitmapsImageIsItsPixelsAsGetPixelReadsThem) {
  for (const int depth : {8, 16, 24, 32})
    for (const bool top_down : {false, true}) {
      DibSurface s(5, 3, depth, top_down);
      const COLORREF colours[] = {kBlack, kRed, RGB(0, 255, 0), RGB(0, 0, 255), RGB(90, 90, 90)};
      // Pixel i goes to (i, i % 3), so black lands at (0, 0) and red at (1, 1), which is index 1 *
      // 5 + 1 = 6 in the image.
      for (int i = 0; i < 5; ++i) SetPixel(s.dc(), i, i % 3, colours[i]);
      const platform::ImagePixels image = platform::BitmapImage(s.bitmap());
      ASSERT_EQ(image.width, 5);
      ASSERT_EQ(image.height, 3);
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
          const COLORREF c = GetPixel(s.dc(), x, y);
          // The image is packed ARGB with alpha always full and rows ordered top first.
          EXPECT_EQ(image.argb[static_cast<std::size_t>(y) * 5 + x],
                    0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c))
              << "depth " << depth << " top down " << top_down << " at " << x << "," << y;
        }
      // The first row is the top one whatever the bitmap's row order.
      EXPECT_EQ(image.argb[0], 0xFF000000u) << depth << " " << top_down;
      EXPECT_EQ(image.argb[6], 0xFFFF0000u) << depth << " " << top_down;
    }
}

TEST(PlatformDib, SixteenBitsWithoutMasksAreFiveFiveFive) {
  BITMAPINFO info{};
  // Positive height, so the rows are bottom-up; BI_RGB at 16 bits with no masks.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Row 1 of 2 comes first in memory; white at 5-5-5 is 0x7FFF, stored FF 7F.
  SetPixel(dc, 0, 1, kWhite);
  EXPECT_EQ(static_cast<std::uint8_t*>(bits)[0], 0xFF);
  EXPECT_EQ(static_cast<std::uint8_t*>(bits)[1], 0x7F);
  // The old bitmap is selected back before the DC and the bitmap are deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(PlatformDib, UnsupportedHeadersAreRefused) {
  struct Case {
    const char* what;
    WORD bits;
    DWORD compression;
    LONG width;
    LONG height;
    UINT usage;
    DWORD mask0;
  };
  // The masks are red, green, blue; 0xF00F has a gap in its bits, and 0x07E0 repeats the green
  // mask. Too big is 2^20 x 2^20 pixels at 4 bytes each, 2^42 bytes.
  const Case cases[] = {
      {"4 bits", 4, BI_RGB, 4, 4, DIB_RGB_COLORS, 0},
      {"palette indexes", 8, BI_RGB, 4, 4, 1, 0},
      {"no width", 32, BI_RGB, 0, 4, DIB_RGB_COLORS, 0},
      {"no height", 32, BI_RGB, 4, 0, DIB_RGB_COLORS, 0},
      {"gapped mask", 16, BI_BITFIELDS, 4, 4, DIB_RGB_COLORS, 0xF00F},
      {"overlapping masks", 16, BI_BITFIELDS, 4, 4, DIB_RGB_COLORS, 0x07E0},
      {"too big", 32, BI_RGB, 1 << 20, 1 << 20, DIB_RGB_COLORS, 0},
  };
  for (const Case& c : cases) {
    // Header plus room for three 32-bit masks after it, which BI_BITFIELDS reads.
    std::uint8_t block[sizeof(BITMAPINFOHEADER) + 12] = {};
    auto* info = reinterpret_cast<BITMAPINFO*>(block);
    info->bmiHeader = {
        sizeof(BITMAPINFOHEADER), c.width, c.height, 1, c.bits, c.compression, 0, 0, 0, 0, 0};
    const std::uint32_t masks[3] = {c.mask0, 0x07E0, 0x001F};
    std::memcpy(block + sizeof(BITMAPINFOHEADER), masks, sizeof(masks));
    // Starts as a non-null pointer so the check below proves a refused call writes null.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, info, c.usage, &bits, nullptr, 0), nullptr) << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
  }
}

}  // namespace

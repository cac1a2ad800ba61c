// The packed-bitmap layout, the row convention and the edits of a picture.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "picture_test_util.h"
#include "pixel_test_util.h"

namespace {

using platform::testing::BaseColour;
using platform::testing::ColourAt;
using platform::testing::PictureFixture;

void put16(std::vector<BYTE>& v, unsigned x) {
  v.push_back(static_cast<BYTE>(x));
  v.push_back(static_cast<BYTE>(x >> 8));
}
void put32(std::vector<BYTE>& v, std::uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

std::vector<BYTE> header(std::int32_t w, std::int32_t h, unsigned bpp, std::uint32_t image_bytes,
                         std::int32_t ppm, std::uint32_t colours) {
  std::vector<BYTE> v;
  put32(v, 40);
  put32(v, static_cast<std::uint32_t>(w));
  put32(v, static_cast<std::uint32_t>(h));
  put16(v, 1);
  put16(v, bpp);
  put32(v, 0);
  put32(v, image_bytes);
  put32(v, static_cast<std::uint32_t>(ppm));
  put32(v, static_cast<std::uint32_t>(ppm));
  put32(v, colours);
  put32(v, 0);
  return v;
}

std::vector<BYTE> dib_of(const CxImage& p) {
  auto const* d = static_cast<const BYTE*>(p.GetDIB());
  return d == nullptr ? std::vector<BYTE>{} : std::vector<BYTE>(d, d + p.GetSize());
}

TEST(PictureDib, TwentyFourBitLayoutByteForByte) {
  CxImage p;
  ASSERT_NE(p.Create(3, 2, 24), nullptr);
  p.SetXDPI(254);  // 10000 pixels per metre
  p.SetYDPI(254);
  // Bottom row: red, green, blue; top row: black, white, 0x102030.
  p.SetPixelColor(0, 0, RGB(255, 0, 0));
  p.SetPixelColor(1, 0, RGB(0, 255, 0));
  p.SetPixelColor(2, 0, RGB(0, 0, 255));
  p.SetPixelColor(0, 1, RGB(0, 0, 0));
  p.SetPixelColor(1, 1, RGB(255, 255, 255));
  p.SetPixelColor(2, 1, RGB(0x10, 0x20, 0x30));
  std::vector<BYTE> expected = header(3, 2, 24, 24, 10000, 0);
  BYTE const rows[] = {0, 0, 255, 0,   255, 0,   255,  0,    0,    0, 0, 0,  // bottom, padded to 12
                       0, 0, 0,   255, 255, 255, 0x30, 0x20, 0x10, 0, 0, 0};  // top
  expected.insert(expected.end(), rows, rows + sizeof rows);
  EXPECT_EQ(dib_of(p), expected);
  EXPECT_EQ(p.GetSize(), expected.size());
  EXPECT_EQ(p.GetEffWidth(), 12u);
}

TEST(PictureDib, EightBitGreyLayoutByteForByte) {
  CxImage p;
  ASSERT_NE(p.Create(3, 2, 8), nullptr);
  BYTE const levels[2][3] = {{0, 128, 255}, {7, 8, 9}};
  for (long y = 0; y < 2; ++y)
    for (long x = 0; x < 3; ++x) p.SetPixelIndex(x, y, levels[y][x]);
  EXPECT_TRUE(p.IsGrayScale());
  std::vector<BYTE> expected = header(3, 2, 8, 8, 0, 256);
  for (int i = 0; i < 256; ++i) {
    BYTE const v = static_cast<BYTE>(i);
    expected.insert(expected.end(), {v, v, v, 0});
  }
  BYTE const rows[] = {0, 128, 255, 0, 7, 8, 9, 0};
  expected.insert(expected.end(), rows, rows + sizeof rows);
  EXPECT_EQ(dib_of(p), expected);

  // The packed bitmap decodes back as a BMP without its file header.
  std::vector<BYTE> const packed = dib_of(p);
  CxImage back(packed.data(), static_cast<DWORD>(packed.size()), kPictureBmp);
  ASSERT_TRUE(back.IsValid()) << back.GetLastError();
  EXPECT_EQ(dib_of(back), packed);
}

// A new picture of a few bits a pixel is white, the last index of its
// grey table, in every pixel; the bits and bytes past a row's last pixel
// are 0, as a stored picture keeps them.
TEST(PictureDib, NewPicturesOfFewBitsAreWhiteUpToTheirLastPixel) {
  struct Case {
    DWORD width;
    DWORD bpp;
    std::vector<BYTE> row;
  };
  const Case cases[] = {
      {1, 1, {0x80, 0, 0, 0}},       {8, 1, {0xFF, 0, 0, 0}},
      {9, 1, {0xFF, 0x80, 0, 0}},    {33, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0}},
      {3, 4, {0xFF, 0xF0, 0, 0}},    {8, 4, {0xFF, 0xFF, 0xFF, 0xFF}},
      {3, 8, {0xFF, 0xFF, 0xFF, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.bpp << " bits");
    CxImage p;
    ASSERT_NE(p.Create(c.width, 3, c.bpp), nullptr);
    ASSERT_EQ(p.GetEffWidth(), c.row.size());
    for (DWORD y = 0; y < 3; ++y)
      EXPECT_EQ(std::vector<BYTE>(p.GetBits(y), p.GetBits(y) + c.row.size()), c.row);
    EXPECT_EQ(p.GetPixelIndex(static_cast<long>(c.width) - 1, 2), (1 << c.bpp) - 1);
  }
}

TEST(PictureDib, CreateFromArrayTakesRowsFromTheTop) {
  BYTE const pixels[] = {1, 2, 3, 4,  5,  6,  0, 0,   // top row, BGR, 8 bytes a row
                         7, 8, 9, 10, 11, 12, 0, 0};  // bottom row
  CxImage p;
  ASSERT_TRUE(p.CreateFromArray(pixels, 2, 2, 24, 8, false));
  EXPECT_EQ(ColourAt(p, 0, 1), RGB(3, 2, 1));
  EXPECT_EQ(ColourAt(p, 1, 0), RGB(12, 11, 10));
  CxImage q;
  ASSERT_TRUE(q.CreateFromArray(pixels, 2, 2, 24, 8, true));
  EXPECT_EQ(ColourAt(q, 0, 0), RGB(3, 2, 1));
  EXPECT_FALSE(q.CreateFromArray(pixels, 3, 2, 24, 8, false)) << "rows shorter than the width";
  EXPECT_EQ(p.Create(0, 5, 24), nullptr);
  EXPECT_EQ(p.Create(5, 5, 16), nullptr);
}

// y counts rows from the bottom for pixels; out of range reads black.
TEST(PictureEdit, RowConventionAndOutOfRangePixels) {
  CxImage p(PictureFixture("base.png").c_str(), kPicturePng);
  ASSERT_TRUE(p.IsValid());
  EXPECT_EQ(ColourAt(p, 3, 2), RGB(255, 0, 0)) << "top row is y = height - 1";
  EXPECT_EQ(ColourAt(p, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(ColourAt(p, 4, 0), RGB(0, 0, 0));
  EXPECT_EQ(ColourAt(p, -1, 0), RGB(0, 0, 0));
  EXPECT_EQ(p.GetPixelColor(1, 1).rgbReserved, 255) << "opaque without an alpha channel";
}

TEST(PictureEdit, QuarterTurnsMirrorAndFlip) {
  auto base_at = [](int x, int y) { return BaseColour(x, 2 - y); };  // y from the bottom
  struct Case {
    const char* name;
    bool (CxImage::*edit)();
    DWORD w, h;
    // Where source pixel (x, y) lands.
    int (*nx)(int x, int y);
    int (*ny)(int x, int y);
  };
  Case const cases[] = {
      {"left", &CxImage::RotateLeft, 3, 4, [](int, int y) { return 2 - y; },
       [](int x, int) { return x; }},
      {"right", &CxImage::RotateRight, 3, 4, [](int, int y) { return y; },
       [](int x, int) { return 3 - x; }},
      {"half", &CxImage::Rotate180, 4, 3, [](int x, int) { return 3 - x; },
       [](int, int y) { return 2 - y; }},
      {"mirror", &CxImage::Mirror, 4, 3, [](int x, int) { return 3 - x; },
       [](int, int y) { return y; }},
      {"flip", &CxImage::Flip, 4, 3, [](int x, int) { return x; },
       [](int, int y) { return 2 - y; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CxImage p(PictureFixture("base.png").c_str(), kPicturePng);
    p.SetXDPI(100);
    p.SetYDPI(50);
    ASSERT_TRUE((p.*c.edit)());
    ASSERT_EQ(p.GetWidth(), c.w);
    ASSERT_EQ(p.GetHeight(), c.h);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(ColourAt(p, c.nx(x, y), c.ny(x, y)), base_at(x, y));
    if (c.w == 3) {
      EXPECT_EQ(p.GetXDPI(), 50) << "a quarter turn swaps the resolutions";
    }
  }
  CxImage empty;
  EXPECT_FALSE(empty.RotateLeft());
  EXPECT_FALSE(empty.Mirror());
}

TEST(PictureEdit, FreeRotationGrowsThePictureAndFillsWhite) {
  CxImage p;
  ASSERT_NE(p.Create(10, 4, 24), nullptr);
  for (long x = 0; x < 10; ++x)
    for (long y = 0; y < 4; ++y) p.SetPixelColor(x, y, RGB(0, 0, 0));
  CxImage q(p);
  ASSERT_TRUE(q.Rotate2(45.0f));
  // |10 cos 45| + |4 sin 45| = 9.9
  EXPECT_EQ(q.GetWidth(), 10u);
  EXPECT_EQ(q.GetHeight(), 10u);
  EXPECT_EQ(ColourAt(q, 0, 0), RGB(255, 255, 255)) << "corner from outside the source";
  EXPECT_EQ(ColourAt(q, 5, 5), RGB(0, 0, 0)) << "centre keeps the source colour";
  EXPECT_TRUE(q.AlphaIsValid());
  // A right angle takes the exact quarter turn.
  CxImage r(p);
  ASSERT_TRUE(r.Rotate2(90.0f));
  EXPECT_EQ(r.GetWidth(), 4u);
  EXPECT_EQ(r.GetHeight(), 10u);
  EXPECT_FALSE(r.AlphaIsValid());
  // Keeping the size keeps it.
  CxImage s(p);
  ASSERT_TRUE(s.Rotate2(30.0f, nullptr, 0, 2, nullptr, true, true));
  EXPECT_EQ(s.GetWidth(), 10u);
  EXPECT_EQ(s.GetHeight(), 4u);
  // Into another picture: the source stays.
  CxImage out;
  ASSERT_TRUE(p.Rotate2(-90.0f, &out));
  EXPECT_EQ(out.GetWidth(), 4u);
  EXPECT_EQ(p.GetWidth(), 10u);
}

TEST(PictureEdit, GreyLevelsAndDithering) {
  CxImage p(PictureFixture("base.png").c_str(), kPicturePng);
  ASSERT_TRUE(p.GrayScale());
  EXPECT_EQ(p.GetBpp(), 8);
  EXPECT_TRUE(p.IsGrayScale());
  EXPECT_EQ(ColourAt(p, 3, 2), RGB(76, 76, 76)) << "red weighs 0.299";
  EXPECT_EQ(ColourAt(p, 0, 0), RGB(150, 150, 150)) << "green weighs 0.587";

  // A flat mid grey dithers to about half black, half white, by every method.
  for (long method = 0; method < 8; ++method) {
    SCOPED_TRACE(method);
    CxImage g;
    ASSERT_NE(g.Create(32, 32, 24), nullptr);
    for (long y = 0; y < 32; ++y)
      for (long x = 0; x < 32; ++x) g.SetPixelColor(x, y, RGB(128, 128, 128));
    ASSERT_TRUE(g.Dither(method));
    EXPECT_EQ(g.GetBpp(), 1);
    int white = 0;
    for (long y = 0; y < 32; ++y)
      for (long x = 0; x < 32; ++x) white += ColourAt(g, x, y) == RGB(255, 255, 255);
    EXPECT_NEAR(white, 512, 40);
  }
  // Black stays black and white stays white.
  CxImage bw(PictureFixture("base.png").c_str(), kPicturePng);
  ASSERT_TRUE(bw.Dither(0));
  EXPECT_EQ(ColourAt(bw, 0, 2), RGB(0, 0, 0));
  EXPECT_EQ(ColourAt(bw, 1, 1), RGB(255, 255, 255));
  EXPECT_FALSE(bw.Dither(8));
}

// An error diffusion keeps a grey's share of black, light or dark alike, and
// sends a lone grey pixel's error on only until it is spent: the shares of a
// negative error were rounded down, so every grey came out darker than its
// mirror grey came out light, and one pixel just under half grey on a white
// ground drew a line of stray dots.
TEST(PictureEdit, ErrorDiffusionTreatsLightAndDarkAlike) {
  constexpr long kSide = 120;
  auto dithered = [](long method, const std::function<COLORREF(long, long)>& colour) {
    CxImage g;
    EXPECT_NE(g.Create(kSide, kSide, 24), nullptr);
    for (long y = 0; y < kSide; ++y)
      for (long x = 0; x < kSide; ++x) g.SetPixelColor(x, y, colour(x, y));
    EXPECT_TRUE(g.Dither(method));
    return g;
  };
  auto count = [](CxImage& g, COLORREF c) {
    int n = 0;
    for (long y = 0; y < kSide; ++y)
      for (long x = 0; x < kSide; ++x) n += ColourAt(g, x, y) == c;
    return n;
  };
  for (long method : {0L, 2L, 3L, 4L, 5L, 6L}) {
    for (int grey : {254, 250, 240, 200, 160}) {
      SCOPED_TRACE(testing::Message() << "method " << method << " grey " << grey);
      CxImage light = dithered(method, [grey](long, long) { return RGB(grey, grey, grey); });
      const int dark_grey = 255 - grey;
      CxImage dark =
          dithered(method, [dark_grey](long, long) { return RGB(dark_grey, dark_grey, dark_grey); });
      const int black = count(light, RGB(0, 0, 0));
      EXPECT_EQ(black, count(dark, RGB(255, 255, 255)));
      EXPECT_NEAR(static_cast<double>(black) / (kSide * kSide), (255 - grey) / 255.0, 0.01);
    }
    CxImage ground = dithered(method, [](long x, long y) {
      return x == 60 && y == 40 ? RGB(132, 132, 132) : RGB(255, 255, 255);
    });
    EXPECT_EQ(count(ground, RGB(0, 0, 0)), 0) << "method " << method;
  }
}

TEST(PictureEdit, LinesCountRowsFromTheTopAndSetBothEnds) {
  CxImage p;
  ASSERT_NE(p.Create(5, 4, 24), nullptr);
  p.DrawLine(0, 4, 0, 0, RGB(255, 0, 0));  // the top row
  p.DrawLine(1, 1, 1, 3, RGB(0, 0, 255));  // a column from row 1 down to row 3
  for (long x = 0; x < 5; ++x) EXPECT_EQ(ColourAt(p, x, 3), RGB(255, 0, 0));
  for (long y = 0; y < 3; ++y) EXPECT_EQ(ColourAt(p, 1, y), RGB(0, 0, 255));
  EXPECT_EQ(ColourAt(p, 2, 0), RGB(255, 255, 255));
  p.DrawLine(-1000000, 1000000, -5, -5, RGB(0, 0, 0));  // misses the picture: nothing
  p.DrawLine(-20, 30, 2, 2, RGB(0, 255, 0));            // crosses it: the visible part
  for (long x = 0; x < 5; ++x) EXPECT_EQ(ColourAt(p, x, 1), RGB(0, 255, 0));
}

TEST(PictureEdit, DrawStretchesIntoADeviceContext) {
  CxImage p(PictureFixture("base.png").c_str(), kPicturePng);
  platform::testing::DibSurface surface(8, 6, 32);
  RECT const r{0, 0, 8, 6};
  EXPECT_EQ(p.Draw(surface.dc(), r), 1);
  EXPECT_EQ(GetPixel(surface.dc(), 0, 0), RGB(0, 0, 0)) << "top-left pixel of the picture";
  EXPECT_EQ(GetPixel(surface.dc(), 7, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(surface.dc(), 7, 5), RGB(0, 0, 255));
  EXPECT_EQ(CxImage().Draw(surface.dc(), r), 0);
}

// Pictures of 1 and 4 bits a pixel (monochrome files, and every dithered
// picture) draw through their colour tables like the 8-bit ones.
TEST(PictureEdit, DrawShowsPicturesOfFewerThanEightBits) {
  for (DWORD bpp : {1u, 4u, 8u}) {
    SCOPED_TRACE(bpp);
    CxImage p;
    ASSERT_NE(p.Create(4, 2, bpp), nullptr);
    p.SetPaletteColor(0, RGBQUAD{255, 255, 255, 0});
    p.SetPaletteColor(1, RGBQUAD{0, 0, 0, 0});
    for (long y = 0; y < 2; ++y)
      for (long x = 0; x < 4; ++x) p.SetPixelIndex(x, y, x == 1 && y == 1 ? 1 : 0);
    platform::testing::DibSurface surface(8, 4, 32);
    RECT const all{0, 0, 8, 4};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    FillRect(surface.dc(), &all, green);
    DeleteObject(green);
    EXPECT_EQ(p.Draw(surface.dc(), all), 1);
    // Row 1 is the picture's top row: its black pixel lands top left.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(GetPixel(surface.dc(), x, y),
                  (x / 2 == 1 && y / 2 == 0) ? RGB(0, 0, 0) : RGB(255, 255, 255))
            << "x " << x << " y " << y;
  }
  CxImage dithered(PictureFixture("base.png").c_str(), kPicturePng);
  ASSERT_TRUE(dithered.Dither(0));
  platform::testing::DibSurface surface(8, 6, 32);
  EXPECT_EQ(dithered.Draw(surface.dc(), RECT{0, 0, 8, 6}), 1);
  EXPECT_EQ(GetPixel(surface.dc(), 0, 0), RGB(0, 0, 0)) << "the black corner";
}

// Far zoomed in, a picture's rectangle reaches past 32-bit coordinates: the
// part on the surface shows as the stretch puts it there.
TEST(PictureEdit, DrawClipsRectanglesBeyond32Bits) {
  CxImage p(PictureFixture("base.png").c_str(), kPicturePng);
  constexpr LONG kMax = std::numeric_limits<LONG>::max();
  struct Case {
    RECT rect;
    int column;  // the picture's column every surface column shows
    bool flipped;
  };
  // 4 columns over 2^32 - 2 pixels: the surface, at the middle, shows column 2.
  const Case cases[] = {
      {{-kMax, 0, kMax, 6}, 2, false},
      {{kMax, 0, -kMax, 6}, 1, false},  // mirrored: column 1 lands there
      {{-kMax, 6, kMax, 0}, 2, true},   // upside down
  };
  for (const Case& c : cases) {
    platform::testing::DibSurface surface(8, 6, 32);
    EXPECT_EQ(p.Draw(surface.dc(), c.rect), 1);
    for (int row = 0; row < 6; ++row) {
      int const top_row = c.flipped ? 2 - row / 2 : row / 2;
      for (int x : {0, 7})
        EXPECT_EQ(GetPixel(surface.dc(), x, row), BaseColour(c.column, top_row))
            << "x " << x << " row " << row << " column " << c.column;
    }
  }
}

TEST(PictureEdit, CopiesOwnTheirPixelsAndAlpha) {
  CxImage p(PictureFixture("base.png").c_str(), kPicturePng);
  ASSERT_TRUE(p.AlphaCreate());
  p.AlphaSet(9);
  CxImage full(p, true, true, true);
  CxImage bare(p, true, true, false);
  CxImage empty(p, false, false, false);
  p.SetPixelColor(0, 0, RGB(1, 2, 3));
  EXPECT_EQ(ColourAt(full, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(full.AlphaGet(0, 0), 9);
  EXPECT_FALSE(bare.AlphaIsValid());
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetType(), kPicturePng);
}

}  // namespace

// Tone, size and sharpness edits of a picture and its device bitmap.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "picture_test_util.h"
#include "platform/gdi/gdi.h"

namespace {

using platform::testing::ColourAt;
using platform::testing::ScopedPictureLimits;

// An 8-bit grey picture whose level at (x, y) is `level(x, y)`.
CxImage GreyPicture(int w, int h, const std::function<int(int, int)>& level) {
  CxImage p;
  p.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixelIndex(x, y, static_cast<BYTE>(level(x, y)));
  return p;
}

// A 24-bit picture with a different colour in every pixel.
CxImage ColourPicture(int w, int h) {
  CxImage p;
  p.Create(static_cast<DWORD>(w), static_cast<DWORD>(h), 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.SetPixelColor(x, y, RGB((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 3) % 256));
  return p;
}

std::vector<BYTE> Dib(const CxImage& p) {
  auto const* d = static_cast<const BYTE*>(p.GetDIB());
  return std::vector<BYTE>(d, d + p.GetSize());
}

int Level(const CxImage& p, int x, int y) {
  return p.GetPixelColor(x, y, false).rgbRed;
}

TEST(PictureAdjust, EditsThatMustGiveThePictureBack) {
  struct Case {
    const char* name;
    std::function<bool(CxImage&)> edit;
    bool flat_only;
  };
  const Case cases[] = {
      {"brightness and contrast 0", [](CxImage& p) { return p.Light(0, 0); }, false},
      {"negative twice", [](CxImage& p) { return p.Negative() && p.Negative(); }, false},
      {"unsharp mask on a flat picture",
       [](CxImage& p) { return p.UnsharpMask(5.0f, 0.5f, 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CxImage> pictures;
    pictures.push_back(GreyPicture(9, 7, [&](int x, int y) { return c.flat_only ? 77 : x * 20 + y; }));
    CxImage colour;
    colour.Create(6, 5, 24);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) colour.SetPixelColor(x, y, RGB(200, 30, 90));
    pictures.push_back(c.flat_only ? colour : ColourPicture(6, 5));
    for (CxImage& p : pictures) {
      const std::vector<BYTE> before = Dib(p);
      ASSERT_TRUE(c.edit(p));
      EXPECT_EQ(Dib(p), before);
    }
  }
}

TEST(PictureAdjust, BrightnessAndContrastKeepAGreyPictureGrey) {
  CxImage grey = GreyPicture(3, 1, [](int x, int) { return std::array{0, 100, 250}[x]; });
  ASSERT_TRUE(grey.Light(20, 50));
  EXPECT_TRUE(grey.IsGrayScale());
  EXPECT_EQ(grey.GetBpp(), 8);
  // (v - 128) * 1.5 + 148, rounded down after adding 0.5, clamped.
  EXPECT_EQ(grey.GetPixelIndex(0, 0), 0);
  EXPECT_EQ(grey.GetPixelIndex(1, 0), 106);
  EXPECT_EQ(grey.GetPixelIndex(2, 0), 255);
  // A two-colour picture changes its colour table, not its indices.
  CxImage bw;
  bw.Create(2, 1, 1);
  bw.SetPixelIndex(0, 0, 0);
  bw.SetPixelIndex(1, 0, 1);
  ASSERT_TRUE(bw.Negative());
  EXPECT_EQ(ColourAt(bw, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(ColourAt(bw, 1, 0), RGB(0, 0, 0));
  EXPECT_FALSE(bw.Light(0, 101));
}

TEST(PictureAdjust, UnsharpMaskRaisesAnEdge) {
  CxImage p = GreyPicture(20, 3, [](int x, int) { return x < 10 ? 100 : 150; });
  ASSERT_TRUE(p.UnsharpMask(5.0f, 0.5f, 0));
  EXPECT_LT(Level(p, 9, 1), 100);   // the dark side darker at the edge
  EXPECT_GT(Level(p, 10, 1), 150);  // the bright side brighter
  EXPECT_EQ(Level(p, 0, 1), Level(p, 0, 0));
  // A threshold above every difference leaves the picture alone.
  CxImage q = GreyPicture(20, 3, [](int x, int) { return x < 10 ? 100 : 150; });
  const std::vector<BYTE> before = Dib(q);
  ASSERT_TRUE(q.UnsharpMask(5.0f, 0.5f, 60));
  EXPECT_EQ(Dib(q), before);
}

TEST(PictureAdjust, AdaptiveThresholdWeighsGlobalAndBoxMeans) {
  // Left box 10/50 (mean 30), right box 200/240 (mean 220), global 125:
  // thresholds 77.5 and 172.5, so the left box goes black, the right white
  // although 50 < 200 only relative to the whole.
  CxImage p = GreyPicture(8, 4, [](int x, int y) {
    bool const odd = ((x + y) & 1) != 0;
    return x < 4 ? (odd ? 50 : 10) : (odd ? 240 : 200);
  });
  ASSERT_TRUE(p.AdaptiveThreshold(0, 4, nullptr, 0, 0.5f));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Level(p, x, y), x < 4 ? 0 : 255) << x << "," << y;
  // Only the box's mean decides with balance 0: the brighter half of each
  // box goes white.
  CxImage q = GreyPicture(8, 4, [](int x, int y) {
    bool const odd = ((x + y) & 1) != 0;
    return x < 4 ? (odd ? 50 : 10) : (odd ? 240 : 200);
  });
  ASSERT_TRUE(q.AdaptiveThreshold(0, 4, nullptr, 0, 0.0f));
  EXPECT_EQ(Level(q, 1, 0), 255);
  EXPECT_EQ(Level(q, 0, 0), 0);
  // A colour gradient gives only black and white in a grey picture.
  CxImage c = ColourPicture(130, 70);
  ASSERT_TRUE(c.AdaptiveThreshold(0, 64, nullptr, 0, 0.5f));
  EXPECT_TRUE(c.IsGrayScale());
  std::set<int> levels;
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 130; ++x) levels.insert(Level(c, x, y));
  EXPECT_EQ(levels, (std::set<int>{0, 255}));
}

TEST(PictureAdjust, ShrinkAveragesAndResampleInterpolates) {
  CxImage p = GreyPicture(4, 2, [](int x, int y) { return std::array{0, 100, 200, 250}[x] + y; });
  CxImage half;
  ASSERT_TRUE(p.QIShrink(2, 1, &half));
  EXPECT_EQ(p.GetWidth(), 4u);  // into `out`, the source kept
  ASSERT_EQ(half.GetWidth(), 2u);
  EXPECT_EQ(half.GetPixelIndex(0, 0), 51);   // (0 + 100 + 1 + 101) / 4 rounded
  EXPECT_EQ(half.GetPixelIndex(1, 0), 226);  // (200 + 250 + 201 + 251) / 4
  EXPECT_FALSE(p.QIShrink(5, 1));            // not a shrink

  CxImage line = GreyPicture(2, 1, [](int x, int) { return x * 100; });
  ASSERT_TRUE(line.Resample2(4, 1));
  ASSERT_EQ(line.GetWidth(), 4u);
  EXPECT_EQ(line.GetPixelIndex(0, 0), 0);    // the border repeated
  EXPECT_EQ(line.GetPixelIndex(1, 0), 25);
  EXPECT_EQ(line.GetPixelIndex(2, 0), 75);
  EXPECT_EQ(line.GetPixelIndex(3, 0), 100);

  CxImage colour = ColourPicture(3, 3);
  ASSERT_TRUE(colour.Resample2(6, 6));
  EXPECT_EQ(colour.GetBpp(), 24);
  EXPECT_EQ(ColourAt(colour, 0, 0), RGB(0, 0, 0));
}

TEST(PictureAdjust, ResampleBeyondThePixelLimitsIsRefused) {
  ScopedPictureLimits guard;
  picture_limits().max_pixels = 10000;
  CxImage p = GreyPicture(10, 10, [](int x, int) { return x; });
  const std::vector<BYTE> before = Dib(p);
  EXPECT_FALSE(p.Resample2(101, 100));
  EXPECT_FALSE(p.Resample2(70000, 1));
  EXPECT_EQ(Dib(p), before);
  EXPECT_TRUE(p.Resample2(100, 100));
}

TEST(PictureAdjust, DeviceBitmapCarriesThePixels) {
  CxImage p = ColourPicture(5, 3);
  HBITMAP bitmap = p.MakeBitmap();
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 5);
  EXPECT_EQ(info.bmHeight, 3);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // GetPixel counts rows from the top; the picture from the bottom.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(GetPixel(dc, x, 2 - y), ColourAt(p, x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  EXPECT_EQ(CxImage().MakeBitmap(), nullptr);
}

}  // namespace

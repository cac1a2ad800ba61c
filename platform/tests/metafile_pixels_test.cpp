// Metafile pictures as pixels: black wherever the metafile draws, in any
// colour, white elsewhere, upright, the same whether drawn in one band or
// in many; sizes follow the pitch, and a size beyond the picture limits is
// refused before anything is allocated.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "metafile_test_util.h"
#include "pixel_test_util.h"
#include "platform/picture/metafile_pixels.h"
#include "test_support/scratch_folder.h"

namespace platform::testing {
namespace metafile_pixels_test {

// Shapes in five colours over a 200 x 100 frame; the filled ones leave a
// white hole and white margins.
Metafile ColouredShapes(const std::filesystem::path& file) {
  WmfWriter w(file, 200, 100, 100);
  w.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
  w.Pen(U_PS_SOLID, 3, UColour(255, 0, 0));
  w.Brush(U_BS_SOLID, UColour(0, 0, 255));
  const U_POINT16 triangle[] = {{10, 10}, {90, 20}, {50, 80}};
  w.Add(U_WMRPOLYGON_set(3, triangle));
  w.Pen(U_PS_DASH, 1, UColour(0, 0, 0));
  const U_POINT16 zigzag[] = {{100, 10}, {190, 30}, {120, 90}};
  w.Add(U_WMRPOLYLINE_set(3, zigzag));
  w.Pen(U_PS_SOLID, 1, UColour(250, 250, 250));  // nearly white: drawn all the same
  w.Brush(U_BS_HATCHED, UColour(0, 160, 0), U_HS_DIAGCROSS);
  w.Add(U_WMRRECTANGLE_set(U_RECT16_set({110, 50}, {190, 95})));
  w.Add(U_WMRELLIPSE_set(U_RECT16_set({20, 60}, {80, 95})));
  const std::vector<unsigned char> bytes = w.Finish();
  Metafile m;
  EXPECT_TRUE(m.Decode(bytes.data(), bytes.size())) << m.GetLastError();
  return m;
}

// Row by row from the top: '#' where the surface is not white.
std::vector<std::string> DrawnOn(const DibSurface& surface, int width, int height) {
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    for (int x = 0; x < width; ++x) row += GetPixel(surface.dc(), x, y) == kWhite ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// The same for a 1-bit picture, whose rows count from the bottom.
std::vector<std::string> DrawnOn(const CxImage& picture) {
  std::vector<std::string> rows;
  const long w = static_cast<long>(picture.GetWidth());
  const long h = static_cast<long>(picture.GetHeight());
  for (long y = h - 1; y >= 0; --y) {
    std::string row;
    for (long x = 0; x < w; ++x) row += picture.GetPixelIndex(x, y) == 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

class PictureLimitsGuard {
 public:
  PictureLimitsGuard() : saved_(picture_limits()) {}
  ~PictureLimitsGuard() { picture_limits() = saved_; }

 private:
  Picture_Limits saved_;
};

TEST(MetafilePixels, BlackWhereverThePictureDrawsInOneBandOrMany) {
  test_support::ScratchFolder scratch("metafile_pixels");
  const Metafile m = ColouredShapes(scratch / "shapes.wmf");
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{200, 100}, Size{333, 57}}) {
    SCOPED_TRACE(size.width);
    DibSurface played(size.width, size.height, 32);
    ASSERT_TRUE(m.Render(played.dc(), 0, size.height, size.width, -size.height, 0, 0, m.GetWidth(),
                         m.GetHeight()));
    const std::vector<std::string> want = DrawnOn(played, size.width, size.height);
    // One band, a few rows per band, the fewest rows per band.
    for (const long band : {1L << 22, 1000L, 1L}) {
      SCOPED_TRACE(band);
      CxImage pixels;
      ASSERT_TRUE(DrawMetafilePixels(m, size.width, size.height, pixels, band));
      EXPECT_EQ(pixels.GetBpp(), 1);
      EXPECT_EQ(DrawnOn(pixels), want);
    }
  }
  // The upright picture: the triangle's top vertex (10, 10) is in the top
  // left, the hatched rectangle's outline in the bottom right.
  CxImage pixels;
  ASSERT_TRUE(DrawMetafilePixels(m, 200, 100, pixels));
  const std::vector<std::string> rows = DrawnOn(pixels);
  EXPECT_EQ(rows[12][20], '#');
  EXPECT_EQ(rows[88][20], '.');
  EXPECT_EQ(rows[93][189], '#');
}

TEST(MetafilePixels, SizesFollowThePitchWithinThePictureLimits) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double width, height, pitch;
    bool fits;
    long long columns, rows;
  };
  const Case cases[] = {
      {"a tenth of a millimetre", 25.4, 12.7, 0.1, true, 254, 127},
      {"rounded to whole pixels", 10.0, 10.0, 3.0, true, 3, 3},
      {"at least one pixel", 0.01, 5.0, 1.0, true, 1, 5},
      {"a mirrored box", -20.0, 10.0, 0.5, true, 40, 20},
      {"no pitch", 10.0, 10.0, 0.0, false, 0, 0},
      {"no number for a pitch", 10.0, 10.0, kNaN, false, 0, 0},
      {"no width", 0.0, 10.0, 0.5, false, 1, 20},
      {"a side beyond the limit", 70000.0, 1.0, 1.0, false, 70000, 1},
      {"ten metres at a micrometre", 10000.0, 10000.0, 0.001, false, 10000000, 10000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    long long columns = -1, rows = -1;
    EXPECT_EQ(MetafilePixelSize(c.width, c.height, c.pitch, columns, rows), c.fits);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(rows, c.rows);
  }
  // The pixel count limit, lowered: 100 x 100 passes 9999 pixels.
  PictureLimitsGuard guard;
  picture_limits().max_pixels = 9999;
  long long columns = 0, rows = 0;
  EXPECT_FALSE(MetafilePixelSize(10.0, 10.0, 0.1, columns, rows));
  EXPECT_TRUE(MetafilePixelSize(9.9, 10.0, 0.1, columns, rows));
}

TEST(MetafilePixels, WhatCannotBeDrawnLeavesThePictureAsItWas) {
  test_support::ScratchFolder scratch("metafile_pixels");
  const Metafile m = ColouredShapes(scratch / "shapes.wmf");
  CxImage kept;
  ASSERT_NE(kept.Create(3, 2, 24), nullptr);
  PictureLimitsGuard guard;
  picture_limits().max_pixels = 1000;
  struct Case {
    const char* what;
    long columns, rows;
  };
  for (const Case& c : {Case{"beyond the limits", 100, 11}, Case{"no columns", 0, 10},
                        Case{"a side beyond the limit", 70000, 1}}) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(DrawMetafilePixels(m, c.columns, c.rows, kept));
    EXPECT_EQ(kept.GetWidth(), 3u);
    EXPECT_EQ(kept.GetBpp(), 24);
  }
  EXPECT_FALSE(DrawMetafilePixels(Metafile(), 10, 10, kept)) << "no picture loaded";
  EXPECT_TRUE(DrawMetafilePixels(m, 100, 10, kept));
  EXPECT_EQ(kept.GetWidth(), 100u);
}

// Filled rectangles over the whole of a 640 x 480 frame, one record each:
// more work at that size than a play there may do.
Metafile LayeredFills(const std::filesystem::path& file) {
  EmfWriter w(file, 640, 480);
  w.Brush(U_BS_SOLID, UColour(0, 0, 255));
  for (int i = 0; i < 6000; ++i)
    w.Add(U_EMRRECTANGLE_set(rectl_set(pointl_set(0, 0), pointl_set(640, 480))));
  const std::vector<unsigned char> bytes = w.Finish();
  Metafile m;
  EXPECT_TRUE(m.Decode(bytes.data(), bytes.size())) << m.GetLastError();
  return m;
}

// A picture is drawn whole or not at all: the bands together do what one
// play at the picture's size may do, and a picture that would pass it is
// refused, leaving the picture as it was, where an ordinary one draws.
TEST(MetafilePixels, APictureThatWouldPassThePlaysBudgetIsNotDrawn) {
  test_support::ScratchFolder scratch("metafile_pixels");
  const Metafile shapes = ColouredShapes(scratch / "shapes.wmf");
  const Metafile fills = LayeredFills(scratch / "fills.emf");
  EXPECT_TRUE(MetafilePlaysWhole(shapes, 640, 480));
  EXPECT_FALSE(MetafilePlaysWhole(fills, 640, 480));
  EXPECT_TRUE(MetafilePlaysWhole(fills, 64, 48)) << "small, the same fills are little work";
  CxImage kept;
  ASSERT_NE(kept.Create(3, 2, 24), nullptr);
  for (const long band_pixels : {1L << 22, 640L * 8}) {
    SCOPED_TRACE(band_pixels);
    EXPECT_FALSE(DrawMetafilePixels(fills, 640, 480, kept, band_pixels));
    EXPECT_EQ(kept.GetWidth(), 3u);
    EXPECT_EQ(kept.GetBpp(), 24);
  }
  CxImage drawn;
  EXPECT_TRUE(DrawMetafilePixels(shapes, 640, 480, drawn, 640L * 8));
  EXPECT_EQ(drawn.GetWidth(), 640u);
}

}  // namespace metafile_pixels_test
}  // namespace platform::testing

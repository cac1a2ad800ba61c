// Metafile pictures as pixels: black wherever the metafile draws, in any
// colour, white elsewhere, upright, the same whether drawn in one band or
// in many; sizes follow the pitch, and a size beyond the picture limits is
// refused before anything is allocated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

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
  return Decoded(w.Finish());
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
  return Decoded(w.Finish());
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

// The 1-bit rows are made eight pixels to a byte: whatever the width and
// wherever an edge falls against the bytes, the picture is byte for byte
// the one set pixel by pixel from a play of the same size, and the bits
// and bytes past a row's last pixel are clear.
TEST(MetafilePixels, RowsMadeByTheByteAreThePixelsOfAPlayByteForByte) {
  test_support::ScratchFolder scratch("metafile_pixels");
  constexpr int kRows = 12;
  for (const int width : {1, 7, 8, 9, 15, 16, 17, 31, 33, 64, 65, 100}) {
    SCOPED_TRACE(width);
    // Fills whose edges fall on, before and after byte boundaries, one in
    // the last column, one over the right part, and a slanted line.
    EmfWriter w(scratch / "edges.emf", width, kRows);
    w.Pen(U_PS_NULL, 1, UColour(0, 0, 0));
    w.Brush(U_BS_SOLID, UColour(0, 0, 255));
    struct Fill {
      int left, top, right, bottom;
    };
    for (const Fill f : {Fill{0, 0, 2, 4}, Fill{7, 0, 10, 4}, Fill{8, 1, 17, 3},
                         Fill{width - 2, 4, width + 1, 8}, Fill{width / 3, 8, width + 1, 13}})
      w.Add(
          U_EMRRECTANGLE_set(rectl_set(pointl_set(f.left, f.top), pointl_set(f.right, f.bottom))));
    w.Pen(U_PS_SOLID, 1, UColour(255, 250, 250));
    const U_POINT16 slant[] = {{0, kRows - 1}, {static_cast<int16_t>(width), 0}};
    w.Add(U_EMRPOLYLINE16_set(rectl_set(pointl_set(0, 0), pointl_set(width, kRows)), 2, slant));
    const std::vector<unsigned char> bytes = w.Finish();
    Metafile m;
    ASSERT_TRUE(m.Decode(bytes.data(), bytes.size())) << m.GetLastError();

    DibSurface played(width, kRows, 32);
    ASSERT_TRUE(m.Render(played.dc(), 0, kRows, width, -kRows, 0, 0, m.GetWidth(), m.GetHeight()));
    CxImage want(kPictureBmp);
    ASSERT_NE(want.Create(static_cast<DWORD>(width), kRows, 1, kPictureBmp), nullptr);
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < width; ++x)
        if (GetPixel(played.dc(), x, y) != kWhite) want.SetPixelIndex(x, kRows - 1 - y, 0);
    for (DWORD row = 0; row < kRows; ++row) {
      const BYTE* bits = want.GetBits(row);
      const DWORD used = (static_cast<DWORD>(width) + 7) / 8;
      if (width % 8 != 0) {
        EXPECT_EQ(bits[used - 1] & (0xFF >> (width % 8)), 0) << "row " << row;
      }
      for (DWORD b = used; b < want.GetEffWidth(); ++b) EXPECT_EQ(bits[b], 0) << "row " << row;
    }
    for (const long band_pixels : {1L << 22, 1L}) {
      SCOPED_TRACE(band_pixels);
      CxImage pixels;
      ASSERT_TRUE(DrawMetafilePixels(m, width, kRows, pixels, band_pixels));
      EXPECT_EQ(DibOf(pixels), DibOf(want));
    }
  }
}

// A small file cannot ask for the work of hundreds of surfaces: 400 fills
// over the whole frame, 14 bytes each, are more than its 5.6 KB may ask of
// a drawing into 2048 x 2048 pixels, though one play at that size may do
// that much; the picture is refused as too much work (false, the picture
// as it was) rather than drawn for seconds, while an ordinary picture of a
// few hundred bytes draws at that size.
TEST(MetafilePixels, ATinyFileOfManyFillsIsRefusedWhereAPlayOfItsSizeMayDrawIt) {
  test_support::ScratchFolder scratch("metafile_pixels");
  constexpr long kSide = 2048;
  constexpr int kFills = 400;
  WmfWriter w(scratch / "fills.wmf", 1000, 1000, 1000);
  w.Pen(U_PS_NULL, 1, UColour(0, 0, 0));
  w.Brush(U_BS_SOLID, UColour(0, 0, 255));
  for (int i = 0; i < kFills; ++i) w.Add(U_WMRRECTANGLE_set(U_RECT16_set({0, 0}, {1000, 1000})));
  const std::vector<unsigned char> bytes = w.Finish();
  ASSERT_LT(bytes.size(), 6000u);
  Metafile fills;
  ASSERT_TRUE(fills.Decode(bytes.data(), bytes.size())) << fills.GetLastError();
  ASSERT_GT(metafile_play_budget(kSide, kSide), std::uint64_t{kFills} * kSide * kSide)
      << "a play at that size may draw the fills";
  CxImage kept;
  ASSERT_NE(kept.Create(3, 2, 24), nullptr);
  EXPECT_FALSE(DrawMetafilePixels(fills, kSide, kSide, kept));
  EXPECT_EQ(kept.GetWidth(), 3u);
  EXPECT_EQ(kept.GetBpp(), 24);
  const Metafile shapes = ColouredShapes(scratch / "shapes.wmf");
  CxImage drawn;
  EXPECT_TRUE(DrawMetafilePixels(shapes, kSide, kSide, drawn));
  EXPECT_EQ(drawn.GetWidth(), static_cast<DWORD>(kSide));
}

// Full-frame fills over a 1000-unit square, without an outline, 14 bytes
// each, padded with comments (which draw nothing) to `kib` kilobytes.
Metafile PaddedFills(const std::filesystem::path& file, int fills, int kib) {
  WmfWriter w(file, 1000, 1000, 1000);
  w.Pen(U_PS_NULL, 1, UColour(0, 0, 0));
  w.Brush(U_BS_SOLID, UColour(0, 0, 255));
  for (int i = 0; i < fills; ++i) w.Add(U_WMRRECTANGLE_set(U_RECT16_set({0, 0}, {1000, 1000})));
  constexpr uint16_t kCommentEscape = 0x000F;
  const std::vector<char> comment(30000, ' ');
  for (int k = 0; k < kib * 1024 / 30000; ++k)
    w.Add(U_WMRESCAPE_set(kCommentEscape, static_cast<uint16_t>(comment.size()), comment.data()));
  return Decoded(w.Finish());
}

// Whatever the size and however large the file, a drawing into pixels does
// no more than about a second of work: at 4,096 x 4,096 a file of 300 KB
// may ask its 4 bands for more than 120 full-frame fills, but no more than
// 127 are done, and 240 or 300 fills in a file of 503 KB at the largest
// size a picture may have are refused as they are counted, not drawn for
// some forty seconds; a picture refused is left as it was.
TEST(MetafilePixels, ADrawingIntoPixelsDoesAboutASecondOfWorkAtMost) {
  test_support::ScratchFolder scratch("metafile_pixels");
  struct Case {
    const char* what;
    int fills, kib;
    long side;
    bool draws;
  };
  const Case cases[] = {
      {"within the bound", 120, 300, 4096, true},
      {"past it, within what the file may ask", 140, 300, 4096, false},
      {"a file of 503 KB at the largest size", 240, 503, 16384, false},
      {"more fills in that file", 300, 503, 16384, false},
      {"a few fills at the largest size", 3, 0, 16384, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Metafile m = PaddedFills(scratch / "fills.wmf", c.fills, c.kib);
    EXPECT_EQ(MetafileDrawsIntoPixels(m, c.side, c.side), c.draws);
    if (c.draws) continue;  // drawing them takes a second
    CxImage kept;
    ASSERT_NE(kept.Create(3, 2, 24), nullptr);
    EXPECT_FALSE(DrawMetafilePixels(m, c.side, c.side, kept));
    EXPECT_EQ(kept.GetWidth(), 3u);
  }
}

// The save, the engraving and the import ask MetafileDrawsIntoPixels; the
// drawing itself draws exactly what it admits, in one band or in many:
// shapes, fills more than a play may do, and letters, whose glyphs are
// counted as loaded once.
TEST(MetafilePixels, WhatTheQuestionAdmitsIsDrawnAndNothingElse) {
  test_support::ScratchFolder scratch("metafile_pixels");
  const Metafile shapes = ColouredShapes(scratch / "shapes.wmf");
  const Metafile fills = LayeredFills(scratch / "fills.emf");
  const Metafile few = PaddedFills(scratch / "few.wmf", 40, 0);
  struct Case {
    const char* what;
    const Metafile* picture;
    long columns, rows;
  };
  const Case cases[] = {
      {"shapes", &shapes, 640, 480},       {"shapes, large", &shapes, 2048, 1024},
      {"fills", &fills, 640, 480},         {"fills, small", &fills, 64, 48},
      {"few fills", &few, 700, 700},       {"few fills, larger", &few, 1500, 1500},
      {"nothing loaded", nullptr, 10, 10}, {"beyond the limits", &shapes, 70000, 1},
  };
  const Metafile none;
  int drawn = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Metafile& m = c.picture != nullptr ? *c.picture : none;
    for (const long band_pixels : {1L << 22, c.columns * 8}) {
      CxImage pixels;
      const bool admitted = MetafileDrawsIntoPixels(m, c.columns, c.rows, band_pixels);
      EXPECT_EQ(DrawMetafilePixels(m, c.columns, c.rows, pixels, band_pixels), admitted);
      drawn += admitted;
    }
  }
  EXPECT_GE(drawn, 6);
}

// Each band plays the whole picture again; what the first looked up and
// loaded, the faces and the glyphs of its letters, the others find kept.
// Letters in three faces down a tall picture drawn in 138 bands of 8 rows
// so cost what they cost in one band, and draw the same: each band
// counting every face and glyph again would pass the budget of one play.
TEST(MetafilePixels, LettersDrawnInManyBandsAreLoadedOnce) {
  test_support::ScratchFolder scratch("metafile_pixels");
  constexpr long kColumns = 220, kRows = 1104;
  WmfWriter w(scratch / "letters.wmf", kColumns, kRows, 1440);
  w.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
  const char* const faces[] = {"Liberation Sans", "Liberation Serif", "Liberation Mono"};
  for (int i = 0; i < 3; ++i) {
    w.Font(-12, faces[i]);
    w.Add(U_WMRTEXTOUT_set({4, static_cast<int16_t>(100 + 400 * i)},
                           const_cast<char*>("ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
  }
  const std::vector<unsigned char> bytes = w.Finish();
  Metafile m;
  ASSERT_TRUE(m.Decode(bytes.data(), bytes.size())) << m.GetLastError();
  CxImage whole, banded;
  ASSERT_TRUE(DrawMetafilePixels(m, kColumns, kRows, whole));
  ASSERT_TRUE(DrawMetafilePixels(m, kColumns, kRows, banded, kColumns * 8));
  EXPECT_EQ(DibOf(banded), DibOf(whole));
  // The first line's letters hang below its reference point.
  const std::vector<std::string> rows = DrawnOn(whole);
  EXPECT_NE(std::count(rows[106].begin(), rows[106].end(), '#'), 0) << "no letters drawn";
}

// Pies at several angles with a thin, a dotted and a wide pen, and lines
// of letters in several faces, sizes and directions whose glyphs straddle
// the bands' edges: drawn in bands of 8 rows, the picture drawn in one.
TEST(MetafilePixels, PiesAndLettersInBandsAreThePictureDrawnInOne) {
  test_support::ScratchFolder scratch("metafile_pixels");
  constexpr long kColumns = 200, kRows = 100;
  WmfWriter w(scratch / "pies.wmf", kColumns, kRows, 100);
  w.Add(U_WMRSETBKMODE_set(U_TRANSPARENT));
  w.Brush(U_BS_SOLID, UColour(0, 0, 255));
  struct Pie {
    uint16_t style, width;
    U_RECT16 box;
    U_POINT16 start, end;
  };
  const Pie pies[] = {
      {U_PS_SOLID, 1, U_RECT16_set({4, 3}, {64, 61}), {80, 0}, {0, 50}},
      {U_PS_DOT, 1, U_RECT16_set({70, 10}, {131, 47}), {70, 60}, {131, 11}},
      {U_PS_SOLID, 4, U_RECT16_set({136, 2}, {196, 97}), {136, 40}, {196, 96}},
      {U_PS_SOLID, 1, U_RECT16_set({20, 52}, {121, 99}), {121, 53}, {119, 99}},
  };
  for (const Pie& p : pies) {
    w.Pen(p.style, p.width, UColour(0, 0, 0));
    w.Add(U_WMRPIE_set(p.start, p.end, p.box));
  }
  // Lines each a row lower within its band than the one before.
  const char* const faces[] = {"Liberation Serif", "Liberation Sans", "Liberation Mono"};
  const int16_t heights[] = {-9, -13, -22, -31};
  for (int16_t i = 0; i < 8; ++i) {
    w.Font(heights[i % 4], faces[i % 3]);
    w.Add(U_WMRTEXTOUT_set({static_cast<int16_t>(3 + 9 * i), static_cast<int16_t>(3 + 13 * i)},
                           const_cast<char*>("g8Wj@%&Q")));
  }
  w.Font(-17, "Liberation Mono", 0, 400, 900);
  w.Add(U_WMRTEXTOUT_set({190, 90}, const_cast<char*>("Mono")));
  w.Font(-90, "Liberation Serif");
  w.Add(U_WMRTEXTOUT_set({40, 30}, const_cast<char*>("gW")));
  const std::vector<unsigned char> bytes = w.Finish();
  Metafile m;
  ASSERT_TRUE(m.Decode(bytes.data(), bytes.size())) << m.GetLastError();
  CxImage whole, banded;
  ASSERT_TRUE(DrawMetafilePixels(m, kColumns, kRows, whole));
  ASSERT_TRUE(DrawMetafilePixels(m, kColumns, kRows, banded, kColumns * 8));
  const std::vector<std::string> want = DrawnOn(whole), got = DrawnOn(banded);
  int differ = 0, drawn = 0;
  for (long y = 0; y < kRows; ++y)
    for (long x = 0; x < kColumns; ++x) {
      differ += got[y][x] != want[y][x];
      drawn += want[y][x] == '#';
    }
  EXPECT_GT(drawn, 2000);
  EXPECT_EQ(differ, 0);
}

// The outline of a rectangle in a dashed or dotted pen whose far sides lie
// well beyond the surface (below, to the right, above, to the left, or
// every way): its edges on the surface show the dashes of the whole
// rectangle drawn straight onto a surface, whether the picture is drawn in
// one band or in bands of 8 rows. A corner beyond any surface the layer
// draws on draws the same in one band or in many.
TEST(MetafilePixels, DashesOfARectangleReachingFarOffTheSurfaceAreThoseOfTheWholeOne) {
  test_support::ScratchFolder scratch("metafile_pixels");
  constexpr int kColumns = 37, kRows = 29;
  struct Case {
    const char* what;
    RECT box;
    bool drawn_straight;  // within what the layer draws in one call
  };
  const Case cases[] = {
      {"on the surface", {4, 3, 33, 26}, true},
      {"far below", {4, 3, 33, 2610}, true},
      {"far right", {4, 3, 3001, 25}, true},
      {"far above", {5, -2222, 30, 20}, true},
      {"far left", {-4321, 6, 31, 22}, true},
      {"far every way but up", {-1999, 2, 2345, 3001}, true},
      {"far every way but down", {-1999, -3001, 2345, 27}, true},
      {"beyond any surface", {-2000000000, 3, 33, 2000000000}, false},
  };
  for (const Case& c : cases) {
    for (const int style : {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT}) {
      SCOPED_TRACE(std::string(c.what) + ", style " + std::to_string(style));
      EmfWriter w(scratch / "dashed.emf", kColumns, kRows);
      w.Add(U_EMRSETBKMODE_set(U_TRANSPARENT));
      w.Pen(static_cast<uint32_t>(style), 1, UColour(0, 0, 0));
      w.Brush(U_BS_NULL, UColour(0, 0, 0));
      w.Add(U_EMRRECTANGLE_set(
          rectl_set(pointl_set(c.box.left, c.box.top), pointl_set(c.box.right, c.box.bottom))));
      const Metafile m = Decoded(w.Finish());
      CxImage whole, banded;
      ASSERT_TRUE(DrawMetafilePixels(m, kColumns, kRows, whole));
      ASSERT_TRUE(DrawMetafilePixels(m, kColumns, kRows, banded, kColumns * 8));
      EXPECT_EQ(DrawnOn(banded), DrawnOn(whole));
      if (!c.drawn_straight) continue;
      DibSurface straight(kColumns, kRows, 32);
      const ScopedPen pen(straight.dc(), style, 1, kBlack);
      SelectObject(straight.dc(), GetStockObject(NULL_BRUSH));
      SetBkMode(straight.dc(), TRANSPARENT);
      Rectangle(straight.dc(), c.box.left, c.box.top, c.box.right, c.box.bottom);
      EXPECT_EQ(DrawnOn(whole), DrawnOn(straight, kColumns, kRows));
    }
  }
}

// A picture drawn into pixels in bands places, cuts and rounds its figures
// as the whole drawing does: a corner that falls half way between rows
// (6.4999999999999991 rows down), which rounded after a band's rows were
// taken off lands a row lower in some bands; and figures that start far
// beyond any surface, whose dashes run from where the whole drawing cuts
// them.
TEST(MetafilePixels, FiguresInBandsAreCutAndRoundedAsInTheWholeDrawing) {
  test_support::ScratchFolder scratch("metafile_pixels");
  struct Case {
    const char* what;
    int width, height;  // frame units
    long columns, rows;
    void (*draw)(EmfWriter& w, int width, int height);
  };
  const Case cases[] = {
      {"corners half way between rows", 161, 168, 31, 28,
       [](EmfWriter& w, int width, int height) {
         const U_POINTL corners[] = {pointl_set(117, 39), pointl_set(174, 209), pointl_set(82, 181),
                                     pointl_set(40, 129)};
         w.Add(
             U_EMRPOLYGON_set(rectl_set(pointl_set(0, 0), pointl_set(width, height)), 4, corners));
       }},
      {"a dashed line from far below", 37, 29, 37, 29,
       [](EmfWriter& w, int, int) {
         w.Pen(U_PS_DASH, 1, UColour(0, 0, 0));
         const U_POINTL line[] = {pointl_set(20, 2000000000), pointl_set(20, 5), pointl_set(35, 5)};
         w.Add(U_EMRPOLYLINE_set(rectl_set(pointl_set(0, 0), pointl_set(37, 29)), 3, line));
       }},
      {"a dashed triangle from far below", 37, 29, 37, 29,
       [](EmfWriter& w, int, int) {
         w.Pen(U_PS_DASHDOT, 1, UColour(0, 0, 0));
         w.Brush(U_BS_NULL, UColour(0, 0, 0));
         const U_POINTL triangle[] = {pointl_set(3, 2000000000), pointl_set(5, 3),
                                      pointl_set(33, 26)};
         w.Add(U_EMRPOLYGON_set(rectl_set(pointl_set(0, 0), pointl_set(37, 29)), 3, triangle));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmfWriter w(scratch / "bands.emf", c.width, c.height);
    c.draw(w, c.width, c.height);
    const Metafile m = Decoded(w.Finish());
    CxImage whole;
    ASSERT_TRUE(DrawMetafilePixels(m, c.columns, c.rows, whole));
    const std::vector<std::string> want = DrawnOn(whole);
    int drawn = 0;
    for (const std::string& row : want)
      drawn += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    EXPECT_GT(drawn, 8);
    for (const long band_rows : {8L, 16L}) {
      CxImage banded;
      ASSERT_TRUE(DrawMetafilePixels(m, c.columns, c.rows, banded, c.columns * band_rows));
      EXPECT_EQ(DrawnOn(banded), want) << "bands of " << band_rows << " rows";
    }
  }
}

}  // namespace metafile_pixels_test
}  // namespace platform::testing

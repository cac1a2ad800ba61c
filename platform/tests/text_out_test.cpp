/*
 * Tests text drawing in the platform GDI layer. It covers how Windows face names map to installed
 * font files, how text cells are measured and placed by alignment and escapement, transparent
 * drawing, font linking for missing glyphs, bad arguments, the current position, oversized fonts
 * and coordinates, and glyphs cut by the surface edge. Most tests draw into a white DibSurface and
 * read the pixels back. InkBox reduces a surface to the bounding box of its non-white pixels, or
 * of the pixels of one colour. ScopedFont selects a font for one scope. A red background makes the
 * opaque cell visible apart from the black glyphs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "pixel_test_util.h"
#include "platform/files/font_files.h"
#include "platform/gdi/recording_dc.h"

namespace {

using platform::testing::DibSurface;
using platform::testing::kBlack;
using platform::testing::kRed;
using platform::testing::kWhite;

TEST(PlatformFontFiles, WindowsFacesMapToInstalledSubstitutes) {
  struct Case {
    const char* face;
    const char* family;
    const char* file;
  };
  // Lookup ignores letter case, the Chinese and Latin names of one face give the same substitute,
  // and an empty face falls back to Liberation Sans. The file is matched only by a substring of
  // its file name.
  const Case cases[] = {
      {"宋体", "AR PL UMing CN", "uming"},
      {"SimSun", "AR PL UMing CN", "uming"},
      {"Times New Roman", "Liberation Serif", "LiberationSerif-Regular"},
      {"times new roman", "Liberation Serif", "LiberationSerif-Regular"},
      {"SimHei", "WenQuanYi Zen Hei", "wqy-zenhei"},
      {"黑体", "WenQuanYi Zen Hei", "wqy-zenhei"},
      {"", "Liberation Sans", "LiberationSans-Regular"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::SubstituteFace(c.face), c.family) << c.face;
    const platform::FontFile file = platform::FindFontFile(c.face);
    EXPECT_EQ(file.family, c.family) << c.face;
    EXPECT_THAT(file.path.filename().string(), ::testing::HasSubstr(c.file)) << c.face;
  }
  // A face with no substitute passes through unchanged.
  EXPECT_EQ(platform::SubstituteFace("Some Face"), "Some Face");
  // With the second argument true, the returned path must be the bold file.
  EXPECT_THAT(platform::FindFontFile("Times New Roman", true).path.string(),
              ::testing::HasSubstr("Bold"));
}

struct Box {
  // The box starts inverted, with left beyond right, so the first pixel found sets all four edges
  // through min/max, and a box that found no pixel reports empty().
  int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
  bool empty() const { return left > right; }
  bool operator==(const Box&) const = default;
};

// Bounding box (right and bottom exclusive) of the pixels that are not white,
// or only of those in `color`.
Box InkBox(const DibSurface& s, int width, int height, COLORREF color = CLR_INVALID) {
  Box box;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = GetPixel(s.dc(), x, y);
      // White is skipped even when a colour is given, so InkBox can never box white pixels.
      if (c == kWhite || (color != CLR_INVALID && c != color)) continue;
      box.left = std::min(box.left, x), box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
    }
  return box;
}

// Selects a font into dc for the object's lifetime. On destruction it first selects the previous
// object back, so the font is no longer selected when it is deleted. Copying is deleted so each
// font is deleted only once.
class ScopedFont {
 public:
  ScopedFont(HDC dc, int height, int escapement, const char* face, int width = 0,
             int weight = FW_DONTCARE)
      : dc_(dc),
        font_(CreateFontA(height, width, escapement, 0, weight, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                          FF_MODERN | FIXED_PITCH, face)) {
    old_ = SelectObject(dc_, font_);
  }
  ~ScopedFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  ScopedFont(const ScopedFont&) = delete;
  ScopedFont& operator=(const ScopedFont&) = delete;

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// Measures with the font selected in dc; a failed measurement counts as a test failure and yields
// 0 by 0.
SIZE Extent(HDC dc, const char* text) {
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size));
  return size;
}

TEST(PlatformTextOut, CellHeightFollowsThePositiveFontHeight) {
  DibSurface s(10, 10, 32);
  for (const char* face : {"Times New Roman", "宋体", "SimHei"})
    for (int height : {12, 16, 25}) {
      ScopedFont font(s.dc(), height, 0, face);
      const SIZE one = Extent(s.dc(), "8"), three = Extent(s.dc(), "888");
      // A positive height is the cell height, so cy equals it exactly. Three eights must measure
      // exactly three times one, so no per-character rounding adds up.
      EXPECT_EQ(one.cy, height) << face;
      EXPECT_EQ(three.cx, 3 * one.cx) << face;
    }
  // A width of 20 at height 16 stretches the glyphs. normal is selected on top of wide;
  // destruction in reverse order puts wide back, then the original font.
  ScopedFont wide(s.dc(), 16, 0, "Times New Roman", 20);
  const SIZE stretched = Extent(s.dc(), "8888");
  ScopedFont normal(s.dc(), 16, 0, "Times New Roman");
  EXPECT_GT(stretched.cx, Extent(s.dc(), "8888").cx);
}

// The opaque background fills exactly the text cell, so its box shows where
// the alignment put the text.
TEST(PlatformTextOut, AlignmentAnchorsTheCellAtTheReferencePoint) {
  const int x = 60, y = 50;
  struct Case {
    UINT align;
    int escapement;
  };
  const Case cases[] = {{TA_LEFT | TA_TOP, 0},      {TA_RIGHT | TA_TOP, 0},
                        {TA_CENTER | TA_TOP, 0},    {TA_LEFT | TA_BOTTOM, 0},
                        {TA_CENTER | TA_BOTTOM, 0}, {TA_LEFT | TA_TOP, 900},
                        {TA_CENTER | TA_TOP, 900},  {TA_RIGHT | TA_BOTTOM, 900}};
  for (const Case& c : cases) {
    DibSurface s(120, 100, 24);
    ScopedFont font(s.dc(), 16, c.escapement, "Times New Roman");
    const SIZE size = Extent(s.dc(), "Ab1");
    const int w = size.cx, h = size.cy;
    // Offsets of the cell along the text and across it, from the anchor.
    const int along = (c.align & TA_CENTER) == TA_CENTER ? -(w / 2) : (c.align & TA_RIGHT) ? -w : 0;
    const int across = (c.align & TA_BOTTOM) ? -h : 0;
    Box want;
    if (c.escapement == 0) {
      want = {x + along, y + across, x + along + w, y + across + h};
    } else {  // text runs upwards; "across" points to the right of the screen
      // At 900 the cell's length runs up from the anchor. With left-top alignment it spans y - w
      // to y vertically and x to x + h horizontally.
      want = {x + across, y - along - w, x + across + h, y - along};
    }
    SetBkColor(s.dc(), kRed);
    SetTextColor(s.dc(), kBlack);
    SetTextAlign(s.dc(), c.align);
    ASSERT_TRUE(TextOutA(s.dc(), x, y, "Ab1", 3));
    // The opaque red background turns the whole cell non-white, so the ink box must equal the
    // computed cell.
    EXPECT_EQ(InkBox(s, 120, 100), want) << "align " << c.align << " escapement " << c.escapement;
    // The black glyphs must fall inside the cell horizontally.
    const Box ink = InkBox(s, 120, 100, kBlack);
    EXPECT_FALSE(ink.empty());
    EXPECT_GE(ink.left, want.left);
    EXPECT_LE(ink.right, want.right);
  }
}

TEST(PlatformTextOut, TransparentTextDrawsGlyphsOnlyAndIgnoresTheRasterOperation) {
  DibSurface s(80, 40, 32);
  ScopedFont font(s.dc(), 20, 0, "宋体");
  SetBkMode(s.dc(), TRANSPARENT);
  SetBkColor(s.dc(), kRed);
  SetTextColor(s.dc(), kBlack);
  // If text obeyed R2_NOP, nothing would be drawn and the ink box below would be empty.
  SetROP2(s.dc(), R2_NOP);
  ASSERT_TRUE(TextOutA(s.dc(), 5, 5, "中文A", static_cast<int>(std::strlen("中文A"))));
  // In transparent mode no red background pixel may appear.
  EXPECT_TRUE(InkBox(s, 80, 40, kRed).empty());
  const Box ink = InkBox(s, 80, 40);
  const SIZE size = Extent(s.dc(), "中文A");
  EXPECT_FALSE(ink.empty());
  EXPECT_GE(ink.left, 5);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.right, 5 + size.cx);
  EXPECT_LE(ink.bottom, 5 + size.cy);
  // The glyphs must span more than half the measured width, so more than a fragment of the text
  // was drawn.
  EXPECT_GT(ink.right - ink.left, size.cx / 2);
}

TEST(PlatformTextOut, CharactersMissingFromTheFaceComeFromALinkedFace) {
  // Liberation Serif has no CJK glyphs; without linking both would be the
  // same missing-glyph box.
  DibSurface a(40, 30, 32), b(40, 30, 32);
  ScopedFont fa(a.dc(), 20, 0, "Times New Roman");
  ScopedFont fb(b.dc(), 20, 0, "Times New Roman");
  // Counts are UTF-8 bytes: three for the CJK character, four for the other one.
  TextOutA(a.dc(), 2, 2, "中", 3);
  TextOutA(b.dc(), 2, 2, "\xF3\xBF\xBF\xBD", 4);  // U+FFFFD, in no font
  // Different pixels show the CJK glyph came from another face rather than the missing-glyph box.
  EXPECT_NE(a.Bytes(), b.Bytes());
}

TEST(PlatformTextOut, BadArgumentsAndBrokenUtf8AreHandled) {
  DibSurface s(40, 20, 32);
  // A null string or a negative count fails; an empty string succeeds and draws nothing.
  EXPECT_FALSE(TextOutA(s.dc(), 0, 0, nullptr, 3));
  EXPECT_FALSE(TextOutA(s.dc(), 0, 0, "abc", -1));
  EXPECT_TRUE(TextOutA(s.dc(), 0, 0, "", 0));
  EXPECT_TRUE(TextOutA(s.dc(), 0, 0, "\xE4\xB8", 2));  // cut multi-byte character
  EXPECT_TRUE(TextOutA(s.dc(), 0, 0, "abcdef", 2));    // only the bytes given
  SIZE two{}, all{};
  // The count limits measuring as well: two bytes of "abcdef" measure the same as "ab".
  GetTextExtentPoint32(s.dc(), "abcdef", 2, &two);
  GetTextExtentPoint32(s.dc(), "ab", 2, &all);
  EXPECT_EQ(two.cx, all.cx);
}

TEST(PlatformTextOut, UpdateCurrentPositionAdvancesByTheText) {
  DibSurface s(80, 20, 32);
  // With TA_UPDATECP, text starts at the position set by MoveToEx and leaves that position just
  // after the text.
  SetTextAlign(s.dc(), TA_UPDATECP);
  MoveToEx(s.dc(), 3, 2, nullptr);
  TextOutA(s.dc(), 70, 70, "abc", 3);  // the coordinates are not used
  POINT now{};
  // MoveToEx reports the previous position, which is how the updated one is read back.
  MoveToEx(s.dc(), 0, 0, &now);
  EXPECT_EQ(now.x, 3 + Extent(s.dc(), "abc").cx);
  EXPECT_EQ(now.y, 2);
}

TEST(PlatformTextOut, FontsBeyondTheLargestSizeDrawAtIt) {
  DibSurface s(10, 10, 32);
  SIZE largest{};
  {
    // The test treats -16384 as the largest size. A negative height sets the character height, so
    // the cell comes out taller than 16384 but under three times it.
    ScopedFont font(s.dc(), -16384, 0, "Times New Roman");
    largest = Extent(s.dc(), "88");
  }
  EXPECT_GT(largest.cy, 16384);
  EXPECT_LT(largest.cy, 3 * 16384);
  struct Case {
    int height, width;
  };
  // Heights of either sign up to INT_MIN and INT_MAX, and huge widths, must all measure exactly
  // like the largest font.
  for (Case c : {Case{INT_MIN, 0}, Case{-2'000'000'000, 0}, Case{2'000'000'000, 0},
                 Case{INT_MAX, 0}, Case{-16384, INT_MAX}, Case{-20000, 1'500'000'000}}) {
    ScopedFont font(s.dc(), c.height, 0, "Times New Roman", c.width);
    const SIZE size = Extent(s.dc(), "88");
    EXPECT_EQ(size.cx, largest.cx) << c.height << " " << c.width;
    EXPECT_EQ(size.cy, largest.cy) << c.height << " " << c.width;
  }
}

// Text far off the surface, in any direction, alignment and size, draws
// nothing and moves the current position only as far as a coordinate goes.
TEST(PlatformTextOut, TextNearTheCoordinateLimitsLeavesTheSurfaceAlone) {
  DibSurface s(40, 20, 32);
  SetBkMode(s.dc(), OPAQUE);
  SetBkColor(s.dc(), kRed);
  // Rows shows each pixel as one character; an untouched 40 by 20 surface is 20 rows of 40 dots.
  const std::vector<std::string> white(20, std::string(40, '.'));
  // Every mix of normal and extreme height, the listed escapements including INT_MIN, three
  // alignments and five far-off anchors must return TRUE and leave every pixel white, even with an
  // opaque red background.
  for (int height : {16, INT_MIN})
    for (int escapement : {0, 450, 900, 1800, -2700, INT_MIN})
      for (UINT align : {TA_LEFT | TA_TOP, TA_RIGHT | TA_BOTTOM, TA_CENTER | TA_BASELINE}) {
        ScopedFont font(s.dc(), height, escapement, "Times New Roman");
        SetTextAlign(s.dc(), align);
        for (POINT at : {POINT{INT_MIN, INT_MIN}, POINT{INT_MAX, INT_MAX}, POINT{INT_MIN, 10},
                         POINT{20, INT_MAX}, POINT{INT_MAX, INT_MIN}})
          EXPECT_TRUE(TextOutA(s.dc(), at.x, at.y, "W8g", 3));
      }
  EXPECT_EQ(s.Rows(), white);

  SetTextAlign(s.dc(), TA_UPDATECP);
  ScopedFont huge(s.dc(), INT_MIN, 0, "Times New Roman");
  // Starting 5 short of INT_MAX, advancing by the text's width must stop at INT_MAX instead of
  // wrapping, and y stays at INT_MIN.
  MoveToEx(s.dc(), INT_MAX - 5, INT_MIN, nullptr);
  EXPECT_TRUE(TextOutA(s.dc(), 0, 0, "W8g", 3));
  POINT now{};
  MoveToEx(s.dc(), 0, 0, &now);
  EXPECT_EQ(now.x, INT_MAX);
  EXPECT_EQ(now.y, INT_MIN);
}

TEST(PlatformTextOut, GlyphsAndCellsCutByTheSurfaceKeepTheirVisiblePart) {
  // The same text shifted part off one surface and drawn whole on another,
  // in that order: a glyph on the surface's edge is rendered there and then,
  // a whole one comes from what was kept of it, so each font, size, angle
  // and synthetic style must keep a rendering of its own.
  struct Case {
    int height, escapement, weight;
    bool italic;
    const char* face;
  } const cases[] = {
      {22, 0, FW_NORMAL, false, "Times New Roman"},
      {22, 900, FW_NORMAL, false, "Times New Roman"},
      {22, 450, FW_NORMAL, false, "Times New Roman"},
      {23, 0, FW_NORMAL, false, "Times New Roman"},
      {-22, 0, FW_NORMAL, false, "Times New Roman"},
      {22, 0, FW_BOLD, false, "Times New Roman"},
      {22, 0, FW_NORMAL, true, "Times New Roman"},
      {22, 0, FW_NORMAL, false, "Arial"},
      {22, 0, FW_BOLD, false, "宋体"},   // no bold face: emboldened
      {22, 0, FW_NORMAL, true, "宋体"},  // no italic face: slanted
      {22, 0, FW_NORMAL, false, "宋体"},
  };
  // The cut surface anchors the text 23 further left and 11 higher. Its pixel (x, y) must
  // therefore equal the whole surface's (x + 23, y + 11) wherever both lie on a surface.
  constexpr int kWidth = 60, kHeight = 30, kShiftX = 23, kShiftY = 11;
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.face) + " " + std::to_string(k.height) + " " +
                 std::to_string(k.escapement) + " " + std::to_string(k.weight) +
                 (k.italic ? " italic" : ""));
    DibSurface whole(kWidth, kHeight, 32), cut(kWidth, kHeight, 32);
    for (DibSurface* s : {&cut, &whole}) {
      SetBkMode(s->dc(), OPAQUE);
      SetBkColor(s->dc(), kRed);
      // The font is created and deleted inside each pass, so the two surfaces draw with separate
      // fonts made from identical arguments.
      HFONT font = CreateFontA(k.height, 0, k.escapement, 0, k.weight, k.italic, FALSE, FALSE,
                               DEFAULT_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                               DRAFT_QUALITY, FF_DONTCARE, k.face);
      HGDIOBJ old = SelectObject(s->dc(), font);
      const int shift_x = s == &cut ? kShiftX : 0, shift_y = s == &cut ? kShiftY : 0;
      // The anchors are (30, 15) on whole and (7, 4) on cut.
      TextOutA(s->dc(), 30 - shift_x, 15 - shift_y, "8W", 2);
      SelectObject(s->dc(), old);
      DeleteObject(font);
    }
    const std::vector<std::string> w = whole.Rows(), c = cut.Rows();
    int glyph_pixels = 0;
    for (int y = 0; y + kShiftY < kHeight; ++y)
      for (int x = 0; x + kShiftX < kWidth; ++x) {
        ASSERT_EQ(c[y][x], w[y + kShiftY][x + kShiftX]) << x << "," << y;
        // '#' marks a glyph pixel in Rows, as distinct from the red cell.
        glyph_pixels += c[y][x] == '#';
      }
    EXPECT_GT(glyph_pixels, 0);  // glyph pixels were compared, not only the cell
  }

  // A cell far larger than the surface covers all of it.
  DibSurface small(40, 20, 32);
  SetBkMode(small.dc(), OPAQUE);
  SetBkColor(small.dc(), kRed);
  // At the largest size a single W anchored at (-100, -100) has a cell that spans the whole 40 by
  // 20 surface, so no white dot may remain.
  ScopedFont huge(small.dc(), -16384, 0, "Times New Roman");
  EXPECT_TRUE(TextOutA(small.dc(), -100, -100, "W", 1));
  for (const std::string& row : small.Rows()) EXPECT_EQ(row.find('.'), std::string::npos) << row;
}

}  // namespace

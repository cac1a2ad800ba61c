// Text drawn under a clip: a glyph cut by the surface's edge or by a clip
// region shows the pixels it has drawn whole, so that a picture drawn in
// bands of rows, or a view scrolled over a drawing, shows the same letters
// as one draw over the whole surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pixel_test_util.h"

namespace platform::testing {
namespace glyph_clip_test {


constexpr int kWidth = 200, kHeight = 100;
constexpr int kBandRows = 8;

struct TextCase {
  const char* face;
  int height, escapement, weight;
  bool italic;
  int width = 0;
};

::testing::Message Describe(const TextCase& c) {
  return ::testing::Message() << c.face << " " << c.height << " escapement " << c.escapement
                              << " weight " << c.weight << (c.italic ? " italic" : "") << " width "
                              << c.width;
}

// Lines of text in the case's font down the surface, each baseline a row
// lower within its band of 8 rows than the one before, the last over an
// opaque red cell, moved by (dx, dy).
void DrawText(HDC dc, const TextCase& c, int dx, int dy) {
  HFONT font = CreateFontA(c.height, c.width, c.escapement, 0, c.weight, c.italic, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                           FF_DONTCARE, c.face);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, kBlack);
  SetBkColor(dc, kRed);
  SetTextAlign(dc, TA_BASELINE);
  const std::string text = "g8W\xC3\xA4j@\xE4\xB8\xAD%";
  for (int line = 0; line < 5; ++line) {
    SetBkMode(dc, line == 4 ? OPAQUE : TRANSPARENT);
    TextOutA(dc, 3 + 11 * line + dx, 12 + 25 * line + dy, text.data(),
             static_cast<int>(text.size()));
  }
  SelectObject(dc, old);
  DeleteObject(font);
}

const TextCase kCases[] = {
    {"Times New Roman", 9, 0, FW_NORMAL, false},
    {"Times New Roman", 13, 0, FW_NORMAL, false},
    {"Times New Roman", 22, 0, FW_NORMAL, false},
    {"Times New Roman", -31, 0, FW_NORMAL, false},
    {"Arial", 17, 0, FW_BOLD, false},
    {"Arial", 26, 0, FW_NORMAL, true},
    {"Courier New", 19, 0, FW_NORMAL, false},
    {"宋体", 15, 0, FW_NORMAL, false},
    {"宋体", 24, 0, FW_BOLD, false},
    {"SimHei", 21, 0, FW_NORMAL, true},
    {"Times New Roman", 22, 900, FW_NORMAL, false},
    {"Times New Roman", 22, 450, FW_NORMAL, false},
    {"Arial", 19, 300, FW_NORMAL, false},
    {"宋体", 20, 2700, FW_NORMAL, false},
    // Glyphs too large to be kept: rendered over their part on the surface.
    {"Times New Roman", 300, 0, FW_NORMAL, false},
    {"Arial", -280, 0, FW_BOLD, false},
    {"宋体", 350, 0, FW_NORMAL, false},
    {"Times New Roman", 320, 450, FW_NORMAL, false},
    {"Arial", 290, 0, FW_NORMAL, true},
    // Squeezed: stems narrower than a pixel, which the renderer keeps.
    {"Times New Roman", 16000, 0, FW_NORMAL, false, 7},
    {"Arial", 9000, 0, FW_NORMAL, false, 12},
    {"Times New Roman", 30, 0, FW_NORMAL, false, 2},
};

TEST(PlatformGlyphClip, TextInBandsOfEightRowsIsTheTextDrawnWhole) {
  for (const TextCase& c : kCases) {
    SCOPED_TRACE(Describe(c));
    const Banded got =
        DrawnInBands(kWidth, kHeight, kBandRows, [&c](HDC dc, int dy) { DrawText(dc, c, 0, dy); });
    int inked = 0;
    for (const std::string& row : got.whole) inked += std::count(row.begin(), row.end(), '#');
    EXPECT_GT(inked, 100);
    EXPECT_EQ(got.differ, 0);
  }
}

// A window in the middle of the surface, as a view scrolled there shows it,
// and the same window as a clip region over the whole surface.
TEST(PlatformGlyphClip, AWindowOverTextHoldsTheWholeSurfacesPixels) {
  const RECT window{37, 23, 151, 71};
  for (const TextCase& c : kCases) {
    SCOPED_TRACE(Describe(c));
    const Windowed got = DrawnThroughWindow(
        kWidth, kHeight, window, [&c](HDC dc, int dx, int dy) { DrawText(dc, c, dx, dy); });
    EXPECT_EQ(got.moved, 0) << "surface moved";
    EXPECT_EQ(got.clipped, 0) << "clip region";
  }
}

}  // namespace glyph_clip_test
}  // namespace platform::testing

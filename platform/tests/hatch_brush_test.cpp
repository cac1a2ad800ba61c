/*
 * Tests hatched brushes. Each of the six styles fills an 8-by-8 cell anchored to the surface, and
 * an unknown style gives no brush. A path fill paints the gaps between hatch lines only when the
 * background mode is OPAQUE. GetObject and a RecordingDC's log both report the brush's style and
 * colour. ScopedHatch keeps each brush selected only for its scope.
 */
#include <gtest/gtest.h>

#include "pixel_test_util.h"
#include "platform/gdi/recording_dc.h"

namespace {

using platform::testing::DibSurface;
using platform::testing::kBlack;
using platform::testing::kGreen;
using platform::testing::kRed;
using platform::testing::kWhite;

// A hatched brush selected into a DC for one scope.
class ScopedHatch {
 public:
  // Members initialise in declaration order, so brush_ exists before the select; old_ keeps what
  // the DC held so the destructor can put it back.
  ScopedHatch(HDC dc, int style, COLORREF colour)
      : dc_(dc), brush_(CreateHatchBrush(style, colour)), old_(SelectObject(dc, brush_)) {}
  // Deselects before deleting, since a brush still selected in a DC is not freed.
  ~ScopedHatch() {
    SelectObject(dc_, old_);
    DeleteObject(brush_);
  }
  ScopedHatch(ScopedHatch const&) = delete;
  ScopedHatch& operator=(ScopedHatch const&) = delete;
  HBRUSH brush() const { return brush_; }

 private:
  HDC dc_;
  HBRUSH brush_;
  HGDIOBJ old_;
};

TEST(PlatformHatchBrush, PatternsOfEveryStyleAlignToTheSurface) {
  // Rows 0..7 of a FillRect over (0, 0)-(8, 8), gaps left alone.
  struct Case {
    int style;
    std::vector<std::string> rows;
  } const cases[] = {
      {HS_HORIZONTAL,
       {"........", "........", "........", "........", "........", "........", "........",
        "rrrrrrrr"}},
      {HS_VERTICAL,
       {".......r", ".......r", ".......r", ".......r", ".......r", ".......r", ".......r",
        ".......r"}},
      {HS_FDIAGONAL,
       {"r.......", ".r......", "..r.....", "...r....", "....r...", ".....r..", "......r.",
        ".......r"}},
      {HS_BDIAGONAL,
       {".......r", "......r.", ".....r..", "....r...", "...r....", "..r.....", ".r......",
        "r......."}},
      {HS_CROSS,
       {".......r", ".......r", ".......r", ".......r", ".......r", ".......r", ".......r",
        "rrrrrrrr"}},
      {HS_DIAGCROSS,
       {"r......r", ".r....r.", "..r..r..", "...rr...", "...rr...", "..r..r..", ".r....r.",
        "r......r"}},
  };
  for (Case const& c : cases) {
    DibSurface surface(8, 8, 32);
    // TRANSPARENT leaves the gaps between hatch lines alone, so '.' is the surface as it was.
    SetBkMode(surface.dc(), TRANSPARENT);
    ScopedHatch hatch(surface.dc(), c.style, kRed);
    RECT const all{0, 0, 8, 8};
    FillRect(surface.dc(), &all, hatch.brush());
    EXPECT_EQ(surface.Rows(), c.rows) << "style " << c.style;
  }
  // Styles other than the six above, such as 6 or -1, give no brush.
  EXPECT_EQ(CreateHatchBrush(6, kRed), nullptr);
  EXPECT_EQ(CreateHatchBrush(-1, kRed), nullptr);
}

TEST(PlatformHatchBrush, PathFillPaintsGapsOnlyWithAnOpaqueBackground) {
  POINT const square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int mode : {TRANSPARENT, OPAQUE}) {
    DibSurface surface(12, 12, 32);
    HDC dc = surface.dc();
    SetBkMode(dc, mode);
    SetBkColor(dc, kGreen);
    // In the HS_BDIAGONAL rows above, a pixel is on a line when x + y leaves 7 after dividing by
    // 8; the probes rely on this, and (5, 5), with 10 leaving 2, falls in a gap.
    ScopedHatch hatch(dc, HS_BDIAGONAL, kRed);
    platform::ScopedPen pen(dc, PS_SOLID, 0, kBlack);
    BeginPath(dc);
    Polyline(dc, square, 5);
    EndPath(dc);
    StrokeAndFillPath(dc);
    // Under OPAQUE the gaps take the green background colour; under TRANSPARENT they keep the
    // surface's white.
    COLORREF const gap = mode == OPAQUE ? kGreen : kWhite;
    EXPECT_EQ(GetPixel(dc, 0, 0), kBlack) << "the outline keeps the pen";
    EXPECT_EQ(GetPixel(dc, 6, 1), kRed) << "6 + 1 = 7 lies on a hatch line";
    EXPECT_EQ(GetPixel(dc, 8, 7), kRed) << "8 + 7 = 15 lies on the next one";
    EXPECT_EQ(GetPixel(dc, 5, 5), gap) << "mode " << mode;
    EXPECT_EQ(GetPixel(dc, 11, 11), kWhite) << "outside the path nothing is painted";
  }
}

TEST(PlatformHatchBrush, DescribedAndReadBack) {
  HBRUSH brush = CreateHatchBrush(HS_BDIAGONAL, RGB(1, 2, 3));
  ASSERT_NE(brush, nullptr);
  LOGBRUSH log{};
  ASSERT_EQ(GetObject(brush, sizeof(log), &log), static_cast<int>(sizeof(log)));
  EXPECT_EQ(log.lbStyle, BS_HATCHED);
  EXPECT_EQ(log.lbColor, RGB(1, 2, 3));
  EXPECT_EQ(log.lbHatch, static_cast<std::uintptr_t>(HS_BDIAGONAL));

  platform::RecordingDC dc;
  HGDIOBJ old = SelectObject(dc.hdc(), brush);
  MoveToEx(dc.hdc(), 0, 0, nullptr);
  // The log line records the DC's state at the call. hatch3 is HS_BDIAGONAL, and 0x030201 is
  // RGB(1, 2, 3) as a COLORREF, red in the low byte; rop=13 is the default R2_COPYPEN.
  EXPECT_EQ(dc.Lines(true).back(), "MoveToEx(0,0) pen(0,0,0x000000) brush(hatch3,0x030201) rop=13");
  // Calls() holds the same record as a struct, with the hatch style as a number.
  EXPECT_EQ(dc.Calls().back().brush.hatch, HS_BDIAGONAL);
  SelectObject(dc.hdc(), old);
  EXPECT_TRUE(DeleteObject(brush));
}

}  // namespace

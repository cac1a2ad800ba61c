/*
 * Tests polygon clip regions made with CreatePolyPolygonRgn and selected with SelectClipRgn.
 * Covered are ALTERNATE and WINDING fill, removing the clip, refusal of bad arguments, a self-blit
 * under a clip, and what RecordingDC logs. DrawCalls supplies one lambda per drawing call, each
 * aimed past every edge of a 16x12 surface. Whatever changes is then limited by the clip alone,
 * checked at every depth and with a ring-shaped clip. MakeRegion flattens polygon lists into the
 * point and count arrays CreatePolyPolygonRgn takes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pixel_test_util.h"
#include "platform/gdi/recording_dc.h"

namespace {

using platform::testing::DibSurface;
using platform::testing::kBlack;
using platform::testing::kRed;
using platform::testing::kWhite;
using platform::testing::ScopedBrush;
using platform::testing::ScopedPen;
using Rows = std::vector<std::string>;

// Points of all polygons are appended in order and counts[i] holds the size of polygon i. For
// example, two squares give 8 points with counts {4, 4}. The result of CreatePolyPolygonRgn is
// passed back unchanged, including null.
HRGN MakeRegion(std::vector<std::vector<POINT>> const& polygons, int mode) {
  std::vector<POINT> points;
  std::vector<INT> counts;
  for (auto const& p : polygons) {
    points.insert(points.end(), p.begin(), p.end());
    counts.push_back(static_cast<INT>(p.size()));
  }
  return CreatePolyPolygonRgn(points.data(), counts.data(), static_cast<int>(counts.size()), mode);
}

// The brush lives only for this one fill. Under a clip, only the clipped part of (0, 0)-(w, h)
// changes.
void FillAll(DibSurface& s, int w, int h, COLORREF c) {
  HBRUSH brush = CreateSolidBrush(c);
  RECT all{0, 0, w, h};
  FillRect(s.dc(), &all, brush);
  DeleteObject(brush);
}

// Two squares that overlap, the second drawn clockwise or counter-clockwise.
std::vector<std::vector<POINT>> Overlapping(bool same_direction) {
  std::vector<POINT> a = {{1, 1}, {6, 1}, {6, 5}, {1, 5}};
  std::vector<POINT> b = {{4, 3}, {9, 3}, {9, 7}, {4, 7}};
  // The same corners in reverse order give square b the opposite turning direction to a.
  if (!same_direction) b = {{4, 3}, {4, 7}, {9, 7}, {9, 3}};
  return {a, b};
}

TEST(PlatformClipRegion, AlternateLeavesOverlapsOutWindingCountsTurns) {
  struct Case {
    int mode;
    bool same_direction;
    Rows want;
  };
  Rows const alternate = {"..........", ".#####....", ".#####....", ".###..###.",
                          ".###..###.", "....#####.", "....#####.", ".........."};
  Rows const filled = {"..........", ".#####....", ".#####....", ".########.",
                       ".########.", "....#####.", "....#####.", ".........."};
  // The squares overlap at (4, 3)-(6, 5). ALTERNATE leaves the overlap empty in both directions.
  // WINDING fills it when both squares turn the same way (count 2) and leaves it empty when they
  // turn opposite ways (count 0).
  for (Case const& c : {Case{ALTERNATE, true, alternate}, Case{ALTERNATE, false, alternate},
                        Case{WINDING, true, filled}, Case{WINDING, false, alternate}}) {
    DibSurface s(10, 8, 32);
    HRGN region = MakeRegion(Overlapping(c.same_direction), c.mode);
    ASSERT_NE(region, nullptr);
    // Two overlapping squares are not a single rectangle, so the answer is COMPLEXREGION.
    EXPECT_EQ(SelectClipRgn(s.dc(), region), COMPLEXREGION);
    // Deleting the region before the fill means the clip seen by FillAll can only be the DC's own
    // copy.
    EXPECT_TRUE(DeleteObject(region)) << "the DC keeps its own copy";
    FillAll(s, 10, 8, kBlack);
    EXPECT_EQ(s.Rows(), c.want) << "mode " << c.mode << " same direction " << c.same_direction;
  }
}

TEST(PlatformClipRegion, ANullRegionRemovesTheClip) {
  DibSurface s(6, 4, 24);
  HRGN region = MakeRegion({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, ALTERNATE);
  SelectClipRgn(s.dc(), region);
  FillAll(s, 6, 4, kBlack);
  EXPECT_EQ(s.Rows(), (Rows{"##....", "##....", "......", "......"}));
  // Selecting null drops the clip and reports SIMPLEREGION. The next fill then reaches every
  // pixel.
  EXPECT_EQ(SelectClipRgn(s.dc(), nullptr), SIMPLEREGION);
  FillAll(s, 6, 4, kRed);
  EXPECT_EQ(s.Rows(), (Rows{"rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr"}));
  DeleteObject(region);
}

TEST(PlatformClipRegion, RefusesBadInput) {
  POINT const pts[] = {{0, 0}, {4, 0}, {4, 4}};
  INT const three[] = {3};
  INT const one[] = {1};
  EXPECT_EQ(CreatePolyPolygonRgn(pts, three, 1, 3), nullptr) << "no such fill mode";
  EXPECT_EQ(CreatePolyPolygonRgn(pts, one, 1, ALTERNATE), nullptr) << "a polygon of one point";
  // Null points and, on the next line, zero polygons are both refused.
  EXPECT_EQ(CreatePolyPolygonRgn(nullptr, three, 1, ALTERNATE), nullptr);
  EXPECT_EQ(CreatePolyPolygonRgn(pts, three, 0, ALTERNATE), nullptr);
  HRGN region = CreatePolyPolygonRgn(pts, three, 1, WINDING);
  ASSERT_NE(region, nullptr);
  // A null DC is refused even with a valid region.
  EXPECT_EQ(SelectClipRgn(nullptr, region), RGN_ERROR);
  EXPECT_EQ(SelectObject(CreateCompatibleDC(nullptr), region), nullptr)
      << "regions are selected as clips only";
  EXPECT_EQ(GetObject(region, 0, nullptr), 0);
  EXPECT_TRUE(DeleteObject(region));
  EXPECT_FALSE(DeleteObject(region)) << "a deleted region is gone";
  DibSurface s(4, 4, 32);
  // Selecting a region after it has been deleted fails.
  EXPECT_EQ(SelectClipRgn(s.dc(), region), RGN_ERROR);
}

// Every drawing call of the layer, each asked to cover the whole 16 x 12
// surface; under a clip of the square (4, 3)-(12, 9) only that square may
// change.
struct DrawCall {
  // Printed in failure messages to name the call that leaked.
  const char* name;
  // Gets the surface to draw on and a DC to copy from; only the blit entries use the DC.
  std::function<void(DibSurface&, HDC source)> draw;
};

std::vector<DrawCall> DrawCalls() {
  return {
      {"FillRect", [](DibSurface& s, HDC) { FillAll(s, 16, 12, kBlack); }},
      {"Rectangle",
       [](DibSurface& s, HDC) {
         ScopedBrush b(s.dc(), kBlack);
         // Bounds one pixel beyond each side keep the outline off the surface, so the fill covers
         // every pixel.
         Rectangle(s.dc(), -1, -1, 17, 13);
       }},
      {"Polygon",
       [](DibSurface& s, HDC) {
         ScopedBrush b(s.dc(), kBlack);
         POINT const all[] = {{-1, -1}, {17, -1}, {17, 13}, {-1, 13}};
         Polygon(s.dc(), all, 4);
       }},
      {"Ellipse",
       [](DibSurface& s, HDC) {
         ScopedBrush b(s.dc(), kBlack);
         // Centred at (8, 6) with radii 28 and 26, the ellipse contains every pixel of the
         // surface.
         Ellipse(s.dc(), -20, -20, 36, 32);
       }},
      {"lines",
       [](DibSurface& s, HDC) {
         // One line per row from x = -1 to 17, so each row is covered even though LineTo leaves
         // out its end point.
         for (int y = 0; y < 12; ++y) {
           MoveToEx(s.dc(), -1, y, nullptr);
           LineTo(s.dc(), 17, y);
         }
       }},
      {"Polyline",
       [](DibSurface& s, HDC) {
         // One two-point polyline per column, from above the top edge to below the bottom.
         for (int x = 0; x < 16; ++x) {
           POINT const column[] = {{x, -1}, {x, 13}};
           Polyline(s.dc(), column, 2);
         }
       }},
      {"StrokeAndFillPath",
       [](DibSurface& s, HDC) {
         ScopedBrush b(s.dc(), kBlack);
         POINT const all[] = {{-1, -1}, {17, -1}, {17, 13}, {-1, 13}};
         // The polygon only builds a path here; StrokeAndFillPath then outlines and fills it with
         // the black brush.
         BeginPath(s.dc());
         Polygon(s.dc(), all, 4);
         EndPath(s.dc());
         StrokeAndFillPath(s.dc());
       }},
      {"SetPixel",
       [](DibSurface& s, HDC) {
         for (int y = 0; y < 12; ++y)
           for (int x = 0; x < 16; ++x) SetPixel(s.dc(), x, y, kBlack);
       }},
      {"TextOut",
       [](DibSurface& s, HDC) {
         SetBkColor(s.dc(), kBlack);  // the opaque cell covers the surface
         // The negative height asks for 40-pixel characters. Drawn from (-2, -8), the opaque cells
         // of the three glyphs are meant to reach past every edge.
         HFONT font =
             CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
         HGDIOBJ old = SelectObject(s.dc(), font);
         TextOutA(s.dc(), -2, -8, "WWW", 3);
         SelectObject(s.dc(), old);
         DeleteObject(font);
       }},
      {"BitBlt",
       [](DibSurface& s, HDC source) { BitBlt(s.dc(), 0, 0, 16, 12, source, 0, 0, SRCCOPY); }},
      {"StretchBlt",
       [](DibSurface& s, HDC source) {
         // The 8x6 top-left part of the all-black source is doubled to cover 16x12.
         StretchBlt(s.dc(), 0, 0, 16, 12, source, 0, 0, 8, 6, SRCCOPY);
       }},
      {"GradientFill",
       [](DibSurface& s, HDC) {
         // Both vertices are black and span (-1, -1)-(17, 13). The GRADIENT_RECT joining vertices
         // 0 and 1 fills the whole surface with black.
         TRIVERTEX const v[] = {{-1, -1, 0, 0, 0, 0}, {17, 13, 0, 0, 0, 0}};
         GRADIENT_RECT const r{0, 1};
         GradientFill(s.dc(), v, 2, &r, 1, GRADIENT_FILL_RECT_H);
       }},
  };
}

TEST(PlatformClipRegion, EveryDrawingCallKeepsInsideTheClip) {
  DibSurface source(16, 12, 32);
  // Every call paints black, so the clip alone decides which pixels become '#'.
  FillAll(source, 16, 12, kBlack);
  // Rows 3..8 and columns 4..11: the clip square (4, 3)-(12, 9) with its right and bottom edges
  // excluded.
  Rows const want = {"................", "................", "................",
                     "....########....", "....########....", "....########....",
                     "....########....", "....########....", "....########....",
                     "................", "................", "................"};
  for (int depth : {8, 16, 24, 32}) {
    for (DrawCall const& call : DrawCalls()) {
      // A fresh surface per call and depth keeps one call's output from showing in the next.
      DibSurface s(16, 12, depth);
      HRGN region = MakeRegion({{{4, 3}, {12, 3}, {12, 9}, {4, 9}}}, ALTERNATE);
      SelectClipRgn(s.dc(), region);
      DeleteObject(region);
      call.draw(s, source.dc());
      EXPECT_EQ(s.Rows(), want) << call.name << " at " << depth << " bits";
    }
  }
}

TEST(PlatformClipRegion, ARingClipKeepsItsHoleForEveryCall) {
  // The ring (1, 1)-(15, 11) around the hole (5, 4)-(11, 8).
  Rows want(12, std::string(16, '.'));
  // Marks '#' for each pixel of (1, 1)-(15, 11) outside (5, 4)-(11, 8), with right and bottom
  // edges exclusive as in the regions.
  for (int y = 1; y < 11; ++y)
    for (int x = 1; x < 15; ++x)
      if (!(y >= 4 && y < 8 && x >= 5 && x < 11))
        want[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
  DibSurface source(16, 12, 32);
  FillAll(source, 16, 12, kBlack);
  for (DrawCall const& call : DrawCalls()) {
    DibSurface s(16, 12, 24);
    // Under ALTERNATE, the inner square lies inside both polygons, so it falls out of the region
    // as a hole.
    HRGN ring = MakeRegion(
        {{{1, 1}, {15, 1}, {15, 11}, {1, 11}}, {{5, 4}, {11, 4}, {11, 8}, {5, 8}}}, ALTERNATE);
    SelectClipRgn(s.dc(), ring);
    DeleteObject(ring);
    call.draw(s, source.dc());
    EXPECT_EQ(s.Rows(), want) << call.name;
  }
}

// Only the 2x2 red corner differs from white. Copying (0, 0)-(6, 6) to (4, 4) through the clip (4,
// 4)-(8, 8) can change only (4, 4)-(8, 8), and there only the red part shows. The source corner
// itself is outside the clip and stays.
TEST(PlatformClipRegion, ABlitWithinOneSurfaceKeepsToTheClip) {
  DibSurface s(12, 12, 32);
  HRGN square = MakeRegion({{{4, 4}, {8, 4}, {8, 8}, {4, 8}}}, ALTERNATE);
  RECT const corner{0, 0, 2, 2};
  HBRUSH red = CreateSolidBrush(kRed);
  FillRect(s.dc(), &corner, red);
  DeleteObject(red);
  SelectClipRgn(s.dc(), square);
  DeleteObject(square);
  // Source (0, 0)-(6, 6) and destination (4, 4)-(10, 10) overlap on the same surface.
  BitBlt(s.dc(), 4, 4, 6, 6, s.dc(), 0, 0, SRCCOPY);
  Rows const copied = {"rr..........", "rr..........", "............", "............",
                       "....rr......", "....rr......", "............", "............",
                       "............", "............", "............", "............"};
  EXPECT_EQ(s.Rows(), copied);
}

TEST(PlatformClipRegion, TheRecordingDcLogsClipsAndGradients) {
  platform::RecordingDC rec;
  // Two triangles in WINDING mode. The log writes the mode, then each polygon's points, with ';'
  // between polygons.
  HRGN region = MakeRegion({{{0, 0}, {5, 0}, {5, 5}}, {{1, 1}, {2, 1}, {2, 2}}}, WINDING);
  SelectClipRgn(rec.hdc(), region);
  DeleteObject(region);
  // Each TRIVERTEX is x, y, red, green, blue, alpha: full red at (0, 0) and full blue at (10, 4).
  // The value 0xFF00 appears as 65280 in the log.
  TRIVERTEX const v[] = {{0, 0, 0xFF00, 0, 0, 0}, {10, 4, 0, 0, 0xFF00, 0}};
  GRADIENT_RECT const r{0, 1};
  GradientFill(rec.hdc(), v, 2, &r, 1, GRADIENT_FILL_RECT_V);
  SelectClipRgn(rec.hdc(), nullptr);
  LineTo(rec.hdc(), 3, 3);
  // Lines() keeps every call in order, including both clip selections.
  EXPECT_THAT(rec.Lines(),
              ::testing::ElementsAre("SelectClipRgn(region(winding;0,0,5,0,5,5;1,1,2,1,2,2))",
                                     "GradientFill(0,0,65280,0,0,10,4,0,0,65280,0,1,1)",
                                     "SelectClipRgn(null)", "LineTo(3,3)"));
  // DrawingLines(true) keeps only drawing calls, each with the DC's pen, brush and rop. "clipped"
  // marks the gradient drawn under the clip, but not LineTo, drawn after the clip was removed.
  EXPECT_THAT(
      rec.DrawingLines(true),
      ::testing::ElementsAre("GradientFill(0,0,65280,0,0,10,4,0,0,65280,0,1,1) pen(0,0,0x000000) "
                             "brush(solid,0xFFFFFF) rop=13 clipped",
                             "LineTo(3,3) pen(0,0,0x000000) brush(solid,0xFFFFFF) rop=13"));
}

}  // namespace

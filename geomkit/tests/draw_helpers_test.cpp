/*
 * Tests the drawing helpers by running them against a recording device context and comparing the
 * text of the recorded calls, or the call records with their arguments and the brush, font and
 * text state active at each call. Each test draws through the api_dw_* functions and then reads
 * DrawingLines, Lines or Calls, clearing the recorder between checks so that each comparison sees
 * only its own calls. The expected coordinates are chosen to show that fractional inputs are
 * truncated towards zero. They also show the choice between Bézier and polyline output, the caps
 * on step counts, and that pens, brushes, fonts and text settings are restored afterwards.
 */
#include "geomkit/surface/draw_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"

using Lines = std::vector<std::string>;

namespace {

// Taking the lines and clearing the recorder together lets a test call this after every draw
// without stale lines leaking into the next comparison.
Lines drawn(platform::RecordingDC& dc) {
  Lines out = dc.DrawingLines();
  dc.Clear();
  return out;
}

}  // namespace

// Every case draws the point (10.7, 20.2), which truncates to (10, 20); style 0 with size 2 spans
// 8 to 12 and 18 to 22 about it, style 2 gives the same lines filled or not, and styles 8 and -1
// draw nothing.
TEST(GkDrawHelpers, MarkerSequencesForEveryStyle) {
  struct Case {
    int style, size, filled;
    Lines expected;
  };
  // The point (10.7, 20.2) truncates to (10, 20).
  std::vector<Case> const cases = {
      {0,
       2,
       0,
       {"MoveToEx(8,18)", "LineTo(12,18)", "LineTo(12,22)", "LineTo(8,22)", "LineTo(8,18)"}},
      {0, 2, 1, {"Rectangle(8,18,12,22)"}},
      {1,
       3,
       0,
       {"MoveToEx(9,18)", "LineTo(12,18)", "MoveToEx(9,22)", "LineTo(12,22)", "MoveToEx(8,19)",
        "LineTo(8,22)", "MoveToEx(12,19)", "LineTo(12,22)"}},
      {1,
       3,
       1,
       {"MoveToEx(9,18)", "LineTo(12,18)", "MoveToEx(8,19)", "LineTo(13,19)", "MoveToEx(8,20)",
        "LineTo(13,20)", "MoveToEx(8,21)", "LineTo(13,21)", "MoveToEx(9,22)", "LineTo(12,22)"}},
      {1, 4, 0, {"Arc(6,16,14,24,10,24,10,24)"}},
      {1, 4, 1, {"Ellipse(6,16,14,24)"}},
      {2, 2, 0, {"MoveToEx(10,18)", "LineTo(10,23)", "MoveToEx(8,20)", "LineTo(13,20)"}},
      {2, 2, 1, {"MoveToEx(10,18)", "LineTo(10,23)", "MoveToEx(8,20)", "LineTo(13,20)"}},
      {3, 2, 0, {"MoveToEx(7,17)", "LineTo(13,23)", "MoveToEx(7,23)", "LineTo(13,17)"}},
      {4,
       2,
       1,
       {"MoveToEx(8,18)", "LineTo(13,23)", "MoveToEx(8,22)", "LineTo(13,17)", "MoveToEx(8,20)",
        "LineTo(13,20)", "MoveToEx(10,18)", "LineTo(10,22)"}},
      // Star: the five corners (10,10) (19,16) (16,27) (5,27) (1,17) joined
      // every second one.
      {5,
       10,
       0,
       {"MoveToEx(10,10)", "LineTo(5,27)", "LineTo(19,16)", "LineTo(1,17)", "LineTo(16,27)",
        "LineTo(10,10)"}},
      // Triangle: the third corner turns to (1,24) and is levelled with (18,25).
      {6, 10, 0, {"MoveToEx(10,10)", "LineTo(18,25)", "LineTo(1,25)", "LineTo(10,10)"}},
      {7,
       2,
       0,
       {"MoveToEx(10,18)", "LineTo(10,23)", "MoveToEx(8,20)", "LineTo(13,20)",
        "Arc(8,18,12,22,10,22,10,22)"}},
      {8, 2, 1, {}},
      {-1, 2, 0, {}},
  };
  // One recorder serves all cases; drawn() clears it after each, so the cases cannot see each
  // other's calls.
  platform::RecordingDC dc;
  for (Case const& c : cases) {
    api_dw_draw_point(dc.hdc(), Gk_Pt(10.7, 20.2, 0.0), c.style, c.size, c.filled);
    EXPECT_EQ(drawn(dc), c.expected)
        << "style " << c.style << " size " << c.size << " filled " << c.filled;
  }
}

TEST(GkDrawHelpers, FilledFiguresPutTheirBrushBack) {
  platform::RecordingDC dc;
  // The default brush is captured first so that each filled figure can be checked to leave it
  // selected again.
  HGDIOBJ const brush = GetCurrentObject(dc.hdc(), OBJ_BRUSH);

  api_dw_draw_point(dc.hdc(), Gk_Pt(10, 20, 0), 0, 2, 1);
  // The call record keeps the brush active when the call was made: solid black.
  EXPECT_EQ(dc.Calls().at(1).brush, (platform::BrushInfo{BS_SOLID, 0x000000}));  // the Rectangle
  EXPECT_EQ(GetCurrentObject(dc.hdc(), OBJ_BRUSH), brush);
  dc.Clear();

  // The corners (1.9, 2.5) and (-3.5, 8.1) truncate to (1, 2) and (-3, 8), and the closed polyline
  // visits all four corners and returns to the first; fill flag 1 wraps it in a path and fills it
  // with the given colour.
  api_dw_draw_rect(dc.hdc(), Gk_Pt(1.9, 2.5, 0), Gk_Pt(-3.5, 8.1, 0), 0.0, 1, 0x00FF00);
  // The last expected entry is taken from the recording itself, so only the calls before it are
  // pinned down.
  EXPECT_EQ(dc.Lines(), (Lines{"SelectObject(brush(solid,0x00FF00))", "BeginPath()",
                               "Polyline(1,2,-3,2,-3,8,1,8,1,2)", "EndPath()",
                               "StrokeAndFillPath()", dc.Lines().back()}));
  EXPECT_TRUE(dc.Calls()[2].in_path);
  EXPECT_EQ(dc.Calls()[4].brush.color, 0x00FF00u);
  EXPECT_EQ(GetCurrentObject(dc.hdc(), OBJ_BRUSH), brush);
  dc.Clear();

  // With fill flag 0 only the outline is drawn: no brush selection and no path.
  api_dw_draw_rect(dc.hdc(), Gk_Pt(1.9, 2.5, 0), Gk_Pt(-3.5, 8.1, 0), 0.0, 0, 0x00FF00);
  EXPECT_EQ(dc.Lines(), (Lines{"Polyline(1,2,-3,2,-3,8,1,8,1,2)"}));
}

TEST(GkDrawHelpers, PointLineAndRotation) {
  platform::RecordingDC dc;
  api_dw_draw_point(dc.hdc(), Gk_Pt(-0.5, 3.9, 0));  // -0.5 truncates to 0
  // A point drawn with the defaults becomes five pixels, the centre and its four neighbours.
  EXPECT_EQ(dc.Lines(),
            (Lines{"SetPixel(0,3,16711680)", "SetPixel(-1,3,16711680)", "SetPixel(1,3,16711680)",
                   "SetPixel(0,2,16711680)", "SetPixel(0,4,16711680)"}));
  dc.Clear();
  api_dw_draw_line(dc.hdc(), Gk_Pt(-0.5, -1.7, 0), Gk_Pt(3.9, 2.2, 0));
  EXPECT_EQ(drawn(dc), (Lines{"MoveToEx(0,-1)", "LineTo(3,2)"}));

  POINT p{10, 0};
  // The point is rotated in place about the given centre; a quarter turn takes (10, 0) to (0, 10).
  api_dw_rotate_point(p, POINT{0, 0}, std::numbers::pi / 2);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 10);
  p = {10, 0};
  api_dw_rotate_point(p, POINT{0, 0}, 0.75 * std::numbers::pi);
  EXPECT_EQ(p.x, -7);  // -7.07 truncates towards zero
  EXPECT_EQ(p.y, 7);
}

TEST(GkDrawHelpers, ArcsShorterThanAPixelDrawNothing) {
  platform::RecordingDC dc;
  Gk_Pt const centre(50, 50, 0);
  // The two end points lie within the same pixel, so the arc is shorter than a pixel and nothing
  // is recorded.
  api_dw_draw_arc(dc.hdc(), Gk_Pt(60.2, 50.1, 0), Gk_Pt(60.7, 50.9, 0), centre, 10.0);
  EXPECT_EQ(drawn(dc), Lines{});
  api_dw_draw_arc(dc.hdc(), Gk_Pt(60.2, 50.1, 0), Gk_Pt(60.2, 50.1, 0), centre,
                  10.0);  // whole circle
  // The box is the centre ± radius: 50 ± 10 gives 40 to 60.
  EXPECT_EQ(drawn(dc), (Lines{"Arc(40,40,60,60,60,50,60,50)"}));
  api_dw_draw_arc(dc.hdc(), Gk_Pt(60, 50, 0), Gk_Pt(50, 40.5, 0), centre, 10.5);
  // With radius 10.5 the box edges 39.5 and 60.5 truncate to 39 and 60.
  EXPECT_EQ(drawn(dc), (Lines{"Arc(39,39,60,60,60,50,50,40)"}));
  // In this form equal end points draw nothing at all, unlike the whole circle drawn above.
  api_dw_draw_arc(dc.hdc(), centre, 1.0, 2.0, Gk_Pt(1, 1, 0), Gk_Pt(1, 1, 0));
  EXPECT_EQ(drawn(dc), Lines{});
}

TEST(GkDrawHelpers, Circles) {
  platform::RecordingDC dc;
  // Centre 10.5 ± radius 3.2 gives 7.3 and 13.7, which truncate to 7 and 13; flag 0 draws an
  // outline Arc and flag 1 a filled Ellipse.
  api_dw_draw_circle(dc.hdc(), Gk_Pt(10.5, 10.5, 0), 3.2, 0);
  api_dw_draw_circle(dc.hdc(), Gk_Pt(10.5, 10.5, 0), 3.2, 1);
  EXPECT_EQ(drawn(dc), (Lines{"Arc(7,7,13,13,0,0,0,0)", "Ellipse(7,7,13,13)"}));

  // A square on the circle of radius 10 about the origin, moved by t.
  api_dw_draw_circle(dc.hdc(), Gk_Pt(0, 0, 0), 10.0, translate_transf(Gk_Vec(100.5, 100.5, 0)), 4);
  Lines const square = dc.DrawingLines();
  ASSERT_EQ(square.size(), 1u);
  // The four vertices (0, 10), (-10, 0), (0, -10) and (10, 0), shifted by 100.5 and truncated,
  // give the closed polyline.
  EXPECT_EQ(square[0], "Polyline(100,110,90,100,100,90,110,100,100,110)");
  dc.Clear();
  // A segment count of 0 draws nothing.
  api_dw_draw_circle(dc.hdc(), Gk_Pt(0, 0, 0), 10.0, Gk_Tran(), 0);
  EXPECT_EQ(drawn(dc), Lines{});
}

TEST(GkDrawHelpers, EllipsesChooseBezierOrPolyline) {
  platform::RecordingDC dc;
  // A full turn is drawn as 13 Bézier points (26 numbers), closed on its first point.
  api_dw_draw_ellipse(dc.hdc(), Gk_Pt(100, 50, 0), 40.0, 20.0, 0.0, TWO_PI, 0.0);
  ASSERT_EQ(dc.Calls().size(), 1u);
  EXPECT_EQ(dc.Calls()[0].name, "PolyBezier");
  ASSERT_EQ(dc.Calls()[0].args.size(), 26u);
  std::vector<long> const& b = dc.Calls()[0].args;
  EXPECT_EQ(b[0], 60);  // (left, cy)
  EXPECT_EQ(b[1], 50);
  EXPECT_EQ(b[6], 100);  // (cx, top) comes out mirrored to the bottom
  EXPECT_EQ(b[7], 70);
  EXPECT_EQ(b[24], b[0]);
  EXPECT_EQ(b[25], b[1]);
  dc.Clear();

  // A sweep of 6.28, just short of a full turn, falls back to a polyline of 64 points.
  api_dw_draw_ellipse(dc.hdc(), Gk_Pt(100, 50, 0), 40.0, 20.0, 0.0, 6.28, 0.0);
  ASSERT_EQ(dc.Calls().size(), 1u);
  EXPECT_EQ(dc.Calls()[0].name, "Polyline");
  ASSERT_EQ(dc.Calls()[0].args.size(), 128u);
  EXPECT_EQ(dc.Calls()[0].args[0], 140);  // angle 0: the end of the major axis
  EXPECT_EQ(dc.Calls()[0].args[1], 50);
  dc.Clear();

  // A quarter turned by 90 degrees: from the top of the turned ellipse.
  api_dw_draw_ellipse(dc.hdc(), Gk_Pt(100.5, 50.5, 0), 40.0, 20.0, HALF_PI, std::numbers::pi,
                      HALF_PI);
  // The centre 100.5 truncates, so the turned quarter runs from (100, 90) to (80, 50).
  std::vector<long> const& q = dc.Calls().at(0).args;
  EXPECT_EQ(q[0], 100);
  EXPECT_EQ(q[1], 90);
  EXPECT_EQ(q[126], 80);
  EXPECT_EQ(q[127], 50);
  dc.Clear();

  // This shorter form fills: the Bézier is drawn inside a path and then stroked and filled.
  api_dw_draw_ellipse(dc.hdc(), Gk_Pt(100, 50, 0), 40.0, 20.0, 0.3, 1);
  std::vector<std::string> names;
  for (auto const& c : dc.Calls()) names.push_back(c.name);
  EXPECT_EQ(names, (Lines{"BeginPath", "PolyBezier", "EndPath", "StrokeAndFillPath"}));
  EXPECT_TRUE(dc.Calls().at(1).in_path);
}

TEST(GkDrawHelpers, ParametricEllipseArcThroughATransform) {
  platform::RecordingDC dc;
  // A quarter of the circle of radius 10: 25 steps and the end point.
  api_dw_draw_ellipse_ex(dc.hdc(), Gk_Pt(0, 0, 0), 10.0, 10.0, 0.0, 0.0, HALF_PI,
                         translate_transf(Gk_Vec(50.5, 50.5, 0)));
  std::vector<long> const& a = dc.Calls().at(0).args;
  // 25 steps give 26 points; the first is (60, 50) and the last (50, 60), after the 50.5 shift
  // truncates.
  ASSERT_EQ(a.size(), 2u * 26u);
  EXPECT_EQ(a[0], 60);
  EXPECT_EQ(a[1], 50);
  EXPECT_EQ(a[50], 50);
  EXPECT_EQ(a[51], 60);
  dc.Clear();
  // start above end sweeps from start - 2π.
  api_dw_draw_ellipse_ex(dc.hdc(), Gk_Pt(0, 0, 0), 10.0, 10.0, 0.0, TWO_PI - 0.1, 0.1, Gk_Tran());
  // The sweep from 2π - 0.1 to 0.1 covers 0.2 radians and yields 5 points.
  EXPECT_EQ(dc.Calls().at(0).args.size(), 2u * 5u);
  dc.Clear();
  // A range wider than a turn stops after 99 steps.
  api_dw_draw_ellipse_ex(dc.hdc(), Gk_Pt(0, 0, 0), 10.0, 10.0, 0.0, -1e6, 1e6, Gk_Tran());
  // The point count is capped at 100 however wide the requested range.
  EXPECT_EQ(dc.Calls().at(0).args.size(), 2u * 100u);
}

TEST(GkDrawHelpers, ArrowHeads) {
  platform::RecordingDC dc;
  HGDIOBJ const pen = GetCurrentObject(dc.hdc(), OBJ_PEN);
  HGDIOBJ const brush = GetCurrentObject(dc.hdc(), OBJ_BRUSH);
  Gk_Tran const shift = translate_transf(Gk_Vec(0.5, 0.5, 0));
  // With tip (10, 10), direction (1, 0), length 5 and half-width 2, the base lies at x = 15 from y
  // = 8 to 12; style 0 fills a polygon and then restores the pen and brush.
  api_dw_draw_arrow(dc.hdc(), shift, 0x0000FF, Gk_Pt(10, 10, 0), Gk_Uvec(1, 0, 0), 5.0, 2.0, 0);
  Lines const filled = dc.Lines();
  ASSERT_EQ(filled.size(), 5u);
  EXPECT_EQ(filled[0], "SelectObject(brush(solid,0x0000FF))");
  EXPECT_EQ(filled[1], "SelectObject(pen(0,0,0x0000FF))");
  EXPECT_EQ(filled[2], "Polygon(10,10,15,8,15,12,10,10)");
  EXPECT_EQ(GetCurrentObject(dc.hdc(), OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc.hdc(), OBJ_BRUSH), brush);
  dc.Clear();
  api_dw_draw_arrow(dc.hdc(), shift, 0x0000FF, Gk_Pt(10, 10, 0), Gk_Uvec(0, -1, 0), 5.0, 2.0, 1);
  // Style 1 draws only the outline as a polyline; pointing along -y puts the base at y = 5.
  EXPECT_EQ(dc.Lines(), (Lines{"Polyline(10,10,8,5,12,5,10,10)"}));
  dc.Clear();
  // Style 2 draws nothing.
  api_dw_draw_arrow(dc.hdc(), shift, 0x0000FF, Gk_Pt(10, 10, 0), Gk_Uvec(1, 0, 0), 5.0, 2.0, 2);
  EXPECT_EQ(dc.Lines(), Lines{});
  // The corners truncate to (1, 1), (-4, 1) and (0, 7), and the outline is closed back to the
  // first corner.
  api_dw_draw_triangle(dc.hdc(), Gk_Pt(1.5, 1.5, 0), Gk_Pt(-4.5, 1, 0), Gk_Pt(0, 7.9, 0), 0);
  EXPECT_EQ(dc.Lines(), (Lines{"Polyline(1,1,-4,1,0,7,1,1)"}));
}

TEST(GkDrawHelpers, TextUsesAFontOfItsOwnAndRestoresTheDc) {
  platform::RecordingDC dc;
  SetTextColor(dc.hdc(), 0x123456);
  SetTextAlign(dc.hdc(), TA_LEFT);
  SetBkMode(dc.hdc(), OPAQUE);
  HGDIOBJ const font = GetCurrentObject(dc.hdc(), OBJ_FONT);
  dc.Clear();
  // Null text draws nothing and records no call at all, not even a state change.
  api_dw_draw_text(dc.hdc(), nullptr, Gk_Pt(5, 6, 0), 12, 0, 0xFF, 0, "Arial", false, false,
                   TA_CENTER, 0);
  EXPECT_TRUE(dc.Calls().empty());

  // The height 12.7, width 3.2 and escapement 900.4 truncate to 12, 3 and 900; the first flag set
  // to true gives weight 1. The colour, alignment and transparent background apply to the TextOut
  // call, and the caller's settings and font come back afterwards.
  api_dw_draw_text(dc.hdc(), "ab", Gk_Pt(5.9, -6.2, 0), 12.7, 3.2, 0x0000FF, 900.4, "Arial", true,
                   false, TA_CENTER, 0);
  auto const& calls = dc.Calls();
  auto out =
      std::find_if(calls.begin(), calls.end(), [](auto const& c) { return c.name == "TextOut"; });
  ASSERT_NE(out, calls.end());
  EXPECT_EQ(out->ToString(), "TextOut(5,-6,\"ab\")");
  EXPECT_EQ(out->font.height, 12);
  EXPECT_EQ(out->font.width, 3);
  EXPECT_EQ(out->font.escapement, 900);
  EXPECT_EQ(out->font.weight, 1);
  EXPECT_EQ(out->text_color, 0x0000FFu);
  EXPECT_EQ(out->text_align, TA_CENTER);
  EXPECT_EQ(out->bk_mode, TRANSPARENT);
  EXPECT_EQ(GetTextColor(dc.hdc()), 0x123456u);
  EXPECT_EQ(GetTextAlign(dc.hdc()), TA_LEFT);
  EXPECT_EQ(GetBkMode(dc.hdc()), OPAQUE);
  EXPECT_EQ(GetCurrentObject(dc.hdc(), OBJ_FONT), font);
}

// Drawing a curve without a display node: its leads and contour as device
// polylines, and the direction arrow on the memory canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadcore/display/draw_nodes.h"
#include "curve_support.h"
#include "geomkit/surface/qdc.h"
#include "platform/gdi/recording_dc.h"

namespace {

// Keeps, in recorded order, the drawing lines of the log that begin with name, so "Polyline" picks
// out the polyline calls and skips all others.
Lines drawn_calls(platform::GdiCallLog const& log, std::string const& name) {
  Lines out;
  for (std::string const& l : log.DrawingLines())
    if (l.rfind(name, 0) == 0) out.push_back(l);
  return out;
}

class DwGeomDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lead-in ends at the contour's first point; under t, (-5, 0.2) and (-5, 0.4) map to (10,
    // 20.4) and (10, 20.8), which the expected output draws as the one pixel (10, 20).
    set_points(curve.start_edge(), {{-5, 0.2}, {-5, 0.4}, {0, 0}});
    set_points(curve.segment_set(), {{0, 0}, {0.2, 0.2}, {0.7, 0.4}, {10, 0}, {10, 10}, {0, 0}});
    set_points(curve.end_edge(), {{1, 1}});  // one point: nothing to draw
  }
  TestCurve curve;
  // In the expected output a point p goes to 2p + (20, 20): (10, 10) lands at (40, 40), and (0.7,
  // 0.4) lands at (21.4, 20.8), drawn as (21, 20).
  Gk_Tran t = scale_transf(2.0) * translate_transf(Gk_Vec(20, 20, 0));
};

TEST_F(DwGeomDraw, DeviceContextDropsRepeatedPixels) {
  platform::RecordingDC dc;
  // The canvas goes unused here: every expected polyline is read from dc's log.
  Gk_Qdc unused;
  curve.draw(dc.hdc(), unused, t);
  // (-5, 0.4) and (0.2, 0.2) land on the pixel before them; the one-point
  // lead-out draws nothing.
  EXPECT_EQ(drawn_calls(dc.log(), "Polyline"),
            (Lines{"Polyline(10,20,20,20)", "Polyline(20,20,21,20,40,20,40,40,20,20)"}));
}

TEST_F(DwGeomDraw, ADisplayNodeReplacesThePointSets) {
  std::vector<Gk_Pt> const line = pts({{0, 0}, {3, 0}});
  curve.draw_node(new Dw_Draw_Lines_Set(const_cast<Gk_Pt*>(line.data()), 2, 0xFF, &curve));
  platform::RecordingDC dc;
  Gk_Qdc qdc;
  curve.draw(dc.hdc(), qdc, t);
  // Only the node's line appears, with (3, 0) mapped to (26, 20); no polyline of the leads or the
  // contour is drawn.
  EXPECT_EQ(dc.DrawingLines(), (Lines{"MoveToEx(20,20)", "LineTo(26,20)"}));
}

TEST_F(DwGeomDraw, WidePenDrawsEveryPointAndTheArrow) {
  Gk_Qdc qdc;
  ASSERT_NE(qdc.CreateCompatibleDC(nullptr, 100, 100, 32), nullptr);
  platform::GdiCallLog log;
  // The log is attached to the canvas's own device context, so the calls made with a null hdc are
  // recorded. It is detached again before log goes out of scope.
  platform::SetCallLog(qdc.GetDC(), &log);
  curve.general().display_width(2);
  curve.general().display_color(0x00FF00);
  curve.show_direction(1);
  curve.draw(nullptr, qdc, t);
  platform::SetCallLog(qdc.GetDC(), nullptr);
  Lines const polylines = drawn_calls(log, "Polyline");
  ASSERT_EQ(polylines.size(), 3u) << "lead-in, contour, then the arrow";
  // Unlike the device-context case, repeated pixels stay: (-5, 0.4) gives a second (10, 20).
  EXPECT_EQ(polylines[0], "Polyline(10,20,10,20,20,20)");
  EXPECT_EQ(polylines[1], "Polyline(20,20,20,20,21,20,40,20,40,40,20,20)");
  for (platform::GdiCall const& c : log.Calls()) {
    if (c.name != "Polyline") continue;
    EXPECT_EQ(c.pen.width, 2);
    EXPECT_EQ(c.pen.color, 0x00FF00u);
  }
}

TEST_F(DwGeomDraw, ArrowNeedsTwoDistinctContourPoints) {
  struct Case {
    XYs contour;
    size_t arrows;
  };
  std::vector<Case> const cases = {
      {{{0, 0}}, 0},
      {{{0, 0}, {0, 0}}, 0},
      {{{0, 0}, {0, 0}, {5, 0}}, 1},
      {{{0, 0}, {5, 0}}, 1},
  };
  Gk_Qdc qdc;
  ASSERT_NE(qdc.CreateCompatibleDC(nullptr, 100, 100, 32), nullptr);
  curve.show_direction(1);
  // With no lead-in and a one-point lead-out the leads draw nothing, so the log stays empty unless
  // the contour draws.
  curve.start_edge().free();
  for (Case const& c : cases) {
    set_points(curve.segment_set(), c.contour);
    platform::GdiCallLog log;
    platform::SetCallLog(qdc.GetDC(), &log);
    curve.draw(nullptr, qdc, t);
    platform::SetCallLog(qdc.GetDC(), nullptr);
    // Collapses the log to drawn or not drawn; a nonempty log counts as one arrow.
    EXPECT_EQ(log.DrawingLines().empty() ? 0u : 1u, c.arrows) << c.contour.size();
  }
  // The arrow's tip sits halfway along the first distinct step and points
  // along the cut: from (0,0) towards (5,0) its base lies behind the tip.
  set_points(curve.segment_set(), {{0, 0}, {0, 0}, {10, 0}});
  platform::GdiCallLog log;
  platform::SetCallLog(qdc.GetDC(), &log);
  Gk_Tran identity;
  curve.draw(nullptr, qdc, identity);
  platform::SetCallLog(qdc.GetDC(), nullptr);
  ASSERT_FALSE(log.DrawingLines().empty());
  // Under the identity the tip (5, 0) is half of the step to (10, 0). The base corners (2, 1) and
  // (2, -1) lie 3 behind it, and the outline closes back at the tip.
  EXPECT_EQ(log.DrawingLines().front(), "Polyline(5,0,2,1,2,-1,5,0)");
}

}  // namespace

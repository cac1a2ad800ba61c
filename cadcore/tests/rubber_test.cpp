// Rubber-band previews on a window surface.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "cadcore/tools/mouse_tool.h"
#include "cadcore/tools/rubber.h"
#include "geomkit/lists/point_list.h"
#include "pick_support.h"
#include "view_support.h"

namespace {

// A view painted black, with a rubber bound to its renderer. Drawing point
// (x, y) shows at pixel (x + 20, 79 − y).
class DwRubber : public DwViewTest {
 protected:
  // Paints the empty view once before binding the rubber, so each test's first snapshot is the
  // painted background that an erasing frame must give back.
  void SetUp() override {
    make_view(120, 80);
    render().pan_view(Gk_Vec(0, -59, 0));
    HDC dc = GetDC(wnd);
    render().update_flag(true);
    op->draw(dc);
    ReleaseDC(wnd, dc);
    rubber.draw_render(&render());
  }
  // Reset comes first, while the rubber is still bound, so its erase can reach the window; the
  // unbinding comes before the base teardown removes the view.
  void TearDown() override {
    // The rubber outlives the renderer it draws on.
    rubber.reset();
    rubber.draw_render(nullptr);
    DwViewTest::TearDown();
  }
  // Truncates the mapped point to a whole pixel: drawing (2, 1) lands on pixel (22, 78).
  COLORREF at(int x, int y) {
    HDC dc = GetDC(wnd);
    Gk_Pt const p = Gk_Pt(x, y, 0) * render().drawing_to_screen();
    COLORREF const c = GetPixel(dc, static_cast<int>(p.x()), static_cast<int>(p.y()));
    ReleaseDC(wnd, dc);
    return c;
  }
  // Queues eight nodes, one of each shape kind, which is the count the first test expects in the
  // old list. It only has effect between draw_begin and draw_end, since a node offered outside a
  // frame is dropped.
  void queue_every_shape(Dw_Rubber& r) {
    Gk_Pt_List pts;
    pts.add_tail(Gk_Pt(5, 5, 0));
    pts.add_tail(Gk_Pt(30, 10, 0));
    pts.add_tail(Gk_Pt(40, 40, 0));
    r.draw_line(Gk_Pt(0, 0, 0), Gk_Pt(60, 30, 0));
    r.draw_rect(Gk_Pt(10, 10, 0), Gk_Pt(50, 40, 0));
    r.draw_lines(pts, Gk_Pt(70, 20, 0), true);
    r.draw_circle(Gk_Pt(40, 25, 0), 12.0);
    r.draw_arc(Gk_Pt(60, 30, 0), Gk_Pt(70, 30, 0), Gk_Pt(60, 50, 0));
    r.draw_ellipse(Gk_Pt(50, 30, 0), Gk_Pt(70, 30, 0), Gk_Pt(50, 38, 0));
    r.draw_point(Gk_Pt(20, 20, 0), 4, 0);
    r.draw_spline(pts, Gk_Pt(80, 5, 0), render().drawing_to_screen());
  }

  Dw_Rubber rubber;
};

TEST_F(DwRubber, FramesShowAndEraseWithNotXor) {
  auto const start = window_pixels(wnd);
  rubber.draw_begin();
  queue_every_shape(rubber);
  rubber.draw_end();
  auto const shown = window_pixels(wnd);
  EXPECT_NE(shown, start);
  // Drawing point (2, 1) lies on the queued line from (0, 0) to (60, 30), where y = x / 2.
  EXPECT_EQ(at(2, 1), 0x00FF00u) << "the rubber colour over the background";
  EXPECT_EQ(rubber.old_list().count(), 8);

  // The same shapes again leave them shown once.
  rubber.draw_begin();
  // Offering the identical shapes again must not toggle them off, though NOT-XOR drawing twice
  // would cancel.
  queue_every_shape(rubber);
  rubber.draw_end();
  EXPECT_EQ(window_pixels(wnd), shown);

  // An empty frame erases everything.
  rubber.draw_begin();
  rubber.draw_end();
  EXPECT_EQ(window_pixels(wnd), start);
  EXPECT_TRUE(rubber.old_list().is_empty());

  // reset erases too; a node offered outside a frame is dropped.
  rubber.draw_begin();
  rubber.draw_line(Gk_Pt(0, 0, 0), Gk_Pt(50, 50, 0));
  rubber.draw_end();
  // Offered after draw_end, so the expectation below finds nothing pending.
  rubber.draw_line(Gk_Pt(0, 50, 0), Gk_Pt(50, 0, 0));
  EXPECT_TRUE(rubber.new_list().is_empty());
  rubber.reset();
  EXPECT_EQ(window_pixels(wnd), start);
}

// With XOR off, draw_end leaves the window untouched and the frame stays open with its node
// pending.
TEST_F(DwRubber, OutOfXorModeTheFrameWaitsForThePaint) {
  auto const start = window_pixels(wnd);
  rubber.xor_flag(false);
  rubber.draw_begin();
  rubber.draw_line(Gk_Pt(0, 10, 0), Gk_Pt(60, 10, 0));
  rubber.draw_end();
  EXPECT_EQ(window_pixels(wnd), start) << "nothing on the window";
  EXPECT_TRUE(rubber.is_open());
  EXPECT_EQ(rubber.new_list().count(), 1);

  // The renderer's paint shows the active tool's pending nodes.
  auto* tool = new Dw_Mouse_Tool(1, "pending", op.get());
  tool->rubber().xor_flag(false);
  tool->rubber().draw_begin();
  tool->rubber().draw_line(Gk_Pt(0, 10, 0), Gk_Pt(60, 10, 0));
  HDC dc = GetDC(wnd);
  render().update_flag(true);
  op->draw(dc);
  ReleaseDC(wnd, dc);
  EXPECT_NE(at(30, 10), 0u);
  // Starting a new frame clears what the earlier frame left pending.
  rubber.draw_begin();
  EXPECT_TRUE(rubber.new_list().is_empty()) << "a new frame drops the pending nodes";
  rubber.draw_line(Gk_Pt(0, 10, 0), Gk_Pt(60, 10, 0));
  rubber.reset();
  EXPECT_TRUE(rubber.new_list().is_empty());
}

// Three points, the cursor and a closing copy of the first point make five.
TEST_F(DwRubber, ShapesOfTheNodes) {
  Gk_Pt_List three;
  three.add_tail(Gk_Pt(0, 0, 0));
  three.add_tail(Gk_Pt(1, 0, 0));
  three.add_tail(Gk_Pt(1, 1, 0));
  Dw_Rubber_Lines closed(three, true, Gk_Pt(5, 5, 0));
  ASSERT_EQ(closed.count(), 5);
  EXPECT_TRUE(near_point(closed.points()[3], Gk_Pt(5, 5, 0), 0.0));
  EXPECT_TRUE(near_point(closed.points()[4], Gk_Pt(0, 0, 0), 0.0));
  Gk_Pt_List none;
  rubber.draw_begin();
  rubber.draw_lines(none, Gk_Pt(5, 5, 0), true);
  EXPECT_TRUE(rubber.new_list().is_empty());

  // The centre is the origin in each case. For the second row, 36/100 + 16/b² = 1 gives b² = 25,
  // so the minor is 5. The third row's axis along +y gives a rotation of π/2. A zero axis yields
  // all zeros.
  struct {
    Gk_Pt axis, third;
    double major, minor, rotation;
  } const ellipses[] = {
      {{10, 0, 0}, {0, 5, 0}, 10, 5, 0},
      {{10, 0, 0}, {6, 4, 0}, 10, 5, 0},
      {{0, 10, 0}, {-5, 0, 0}, 10, 5, std::acos(-1.0) / 2},
      {{10, 0, 0}, {12, 1, 0}, 10, 0, 0},  // outside the major axis: no ellipse through it
      {{0, 0, 0}, {3, 3, 0}, 0, 0, 0},
  };
  for (auto const& e : ellipses) {
    Dw_Rubber_Ellipse node(Gk_Pt(0, 0, 0), e.axis, e.third);
    EXPECT_NEAR(node.major(), e.major, 1e-12);
    EXPECT_NEAR(node.minor(), e.minor, 1e-12);
    EXPECT_NEAR(node.rotation(), e.rotation, 1e-12);
  }

  // Text is capped at 255 bytes. The 257-byte string below would have its last character split at
  // 255, so the whole character goes and 254 bytes remain.
  std::string const long_text(300, 'a');
  EXPECT_EQ(std::string(Dw_Rubber_Text(0, 0, long_text.c_str(), 12).text()).size(), 255u);
  std::string const wide = std::string(254, 'a') + "\xE4\xB8\xAD";  // a 3-byte character last
  EXPECT_EQ(std::string(Dw_Rubber_Text(0, 0, wide.c_str(), 12).text()).size(), 254u);

  // Node colours: what NOT-XOR turns into the colour over the background.
  op->system_setting().set_long_val(Dw_System_Setting::kBackgroundColour, 0x102030);
  // ~0x00FF00 masked to 24 bits is 0xFF00FF; XOR with 0x102030 gives 0xEF20CF. set_color returns
  // the old colour, and nodes built afterwards take the new one.
  Dw_Rubber_Line line{Gk_Pt(), Gk_Pt()};
  EXPECT_EQ(line.color(), (~0x00FF00L ^ 0x102030L) & 0xFFFFFF);
  EXPECT_EQ(rubber.set_color(0x0000FF), 0x00FF00);
  EXPECT_EQ(Dw_Rubber_Line(Gk_Pt(), Gk_Pt()).color(), (~0x0000FFL ^ 0x102030L) & 0xFFFFFF);
}

// No crosshair nodes are made until the setting is on. Then two lines through (10, 10) appear:
// (10, 30) lies on the vertical one and (60, 10) on the horizontal one.
TEST_F(DwRubber, CrossHairOnlyWhenAsked) {
  rubber.draw_begin();
  rubber.draw_coor_lines(Gk_Pt(10, 10, 0));
  EXPECT_TRUE(rubber.new_list().is_empty());
  op->system_setting().set_bool_val(Dw_System_Setting::kRubberBandCrossHair, 1);
  rubber.draw_coor_lines(Gk_Pt(10, 10, 0));
  EXPECT_EQ(rubber.new_list().count(), 2);
  rubber.draw_end();
  EXPECT_EQ(at(10, 30), 0x00FF00u);
  EXPECT_EQ(at(60, 10), 0x00FF00u);
}

// Repeated points and a cursor on the last point must still give a short, bounded device path. The
// test expects that last point nudged 0.2 to the right.
TEST_F(DwRubber, SplinePreviewStaysFinite) {
  Gk_Tran const& t = render().drawing_to_screen();
  Gk_Pt_List pts;
  pts.add_tail(Gk_Pt(0, 0, 0));
  pts.add_tail(Gk_Pt(0, 0, 0));  // repeated
  pts.add_tail(Gk_Pt(20, 10, 0));
  pts.add_tail(Gk_Pt(20, 10, 0));
  Dw_Rubber_Spline spline(pts, Gk_Pt(20, 10, 0), t);  // the cursor on the last point
  auto const& device = spline.device_points();
  ASSERT_GE(device.size(), 3u);
  for (POINT const& p : device) {
    EXPECT_GE(p.x, 0);
    EXPECT_LE(p.x, 100);
    EXPECT_GE(p.y, -20);
    EXPECT_LE(p.y, 80);
  }
  POINT const end = device.back();
  Gk_Pt const moved = Gk_Pt(20.2, 10, 0) * t;
  EXPECT_EQ(end.x, static_cast<LONG>(moved.x())) << "the last point 0.2 to the right";
  EXPECT_EQ(end.y, static_cast<LONG>(moved.y()));

  Gk_Pt_List broken;
  broken.add_tail(Gk_Pt(0, 0, 0));
  broken.add_tail(Gk_Pt(std::numeric_limits<double>::quiet_NaN(), 1, 0));
  // A NaN coordinate must still give device coordinates below 2^30 in size.
  Dw_Rubber_Spline odd(broken, Gk_Pt(10, 10, 0), t);
  for (POINT const& p : odd.device_points()) {
    EXPECT_LT(std::abs(p.x), 1 << 30);
    EXPECT_LT(std::abs(p.y), 1 << 30);
  }
  Gk_Pt_List empty;
  EXPECT_TRUE(Dw_Rubber_Spline(empty, Gk_Pt(), t).device_points().empty());
}

// The entity is painted first so the highlight lands over its own cyan pixels. Reset must give
// back exactly the painted picture.
TEST_F(DwRubber, HighlightedEntitiesTurnIntoTheHighlightColour) {
  TestShape* shape = add_shape({{10, 10, 0}, {60, 10, 0}});
  shape->general().display_color(0x00FFFF);
  shape->draw_node()->color(0x00FFFF);
  HDC dc = GetDC(wnd);
  render().update_flag(true);
  op->draw(dc);
  ReleaseDC(wnd, dc);
  auto const start = window_pixels(wnd);
  ASSERT_EQ(at(30, 10), 0x00FFFFu);
  Gk_Void_List one;
  one.add(shape);
  rubber.draw_begin();
  rubber.highlight_entity_list(one);
  rubber.draw_end();
  EXPECT_EQ(at(30, 10), 0x0000FFu) << "the highlight colour over the entity's own pixels";
  rubber.reset();
  EXPECT_EQ(window_pixels(wnd), start);

  // Moved copies are drawn in the rubber colour.
  rubber.draw_begin();
  // A copy moved 20 up lands over y = 30, on the background, so it shows the plain rubber colour.
  rubber.draw_entity(shape, translate_transf(Gk_Vec(0, 20, 0)));
  rubber.draw_end();
  EXPECT_EQ(at(30, 30), 0x00FF00u);
}

}  // namespace

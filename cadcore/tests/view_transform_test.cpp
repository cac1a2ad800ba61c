/*
 * Tests how the renderer maps drawing to screen and how the context commands change that mapping.
 * compute_transf combines the zoom transform, the global axis flags and a 20-pixel ruler margin.
 * scale_view, pan_view, zoom_window and zoom_all change the zoom transform within scale limits,
 * and the history and the layout renderer list choose which transform or renderer is used. The
 * last tests log GDI calls on the headless window to see what redraw and paint put on screen. Each
 * test first calls make_view, and AxisFlags restores the axis flags when a case ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "cadcore/display/view_undo_redo.h"
#include "cadcore/kernel/layer.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "view_support.h"

namespace {

// Zoom with translation t = (5, 3) and scale 2: a point p shows at (p + t)·2
// before the axis changes and the margin.
Gk_Tran sample_zoom() {
  return scale_transf(2.0) * translate_transf(Gk_Vec(5, 3, 0));
}

}  // namespace

TEST_F(DwViewTest, DwRenderComputeTransfForEachOriginCorner) {
  make_view(200, 100);
  // sample_zoom takes (0, 0) to (10, 6) and (10, 5) to (30, 16). Each flag then decides whether a
  // zoomed coordinate is added to or taken from the 20-pixel margin: bottom left gives (20 + 10,
  // 20 − 6) = (30, 14) and (50, 4), and swapped axes put zoomed y on screen x, giving (20 + 6, 20
  // − 10) = (26, 10).
  struct Case {
    bool x_dir, y_dir, swapped;
    Gk_Pt origin, sample;  // where (0, 0) and (10, 5) land
  } const cases[] = {
      {true, true, false, {30, 14, 0}, {50, 4, 0}},      // origin at the bottom left
      {false, true, false, {10, 14, 0}, {-10, 4, 0}},    // bottom right: x mirrored
      {true, false, false, {30, 26, 0}, {50, 36, 0}},    // top left: y grows downwards
      {false, false, false, {10, 26, 0}, {-10, 36, 0}},  // top right
      {true, true, true, {26, 10, 0}, {36, -10, 0}},     // axes swapped
  };
  for (Case const& c : cases) {
    AxisFlags flags(c.x_dir, c.y_dir, c.swapped);
    render().zoom_transf(sample_zoom());
    // compute_transf rebuilds drawing_to_screen from the zoom transform and the axis flags now
    // set, so it must follow both.
    render().compute_transf();
    Gk_Tran const t = render().drawing_to_screen();
    EXPECT_TRUE(near_point(Gk_Pt(0, 0, 0) * t, c.origin, 1e-9)) << c.x_dir << c.y_dir << c.swapped;
    EXPECT_TRUE(near_point(Gk_Pt(10, 5, 0) * t, c.sample, 1e-9)) << c.x_dir << c.y_dir << c.swapped;
    // screen_to_drawing is checked as the inverse for every flag combination.
    EXPECT_TRUE(near_point(c.sample * render().screen_to_drawing(), Gk_Pt(10, 5, 0), 1e-9));
  }
}

TEST_F(DwViewTest, DwRenderInitAppliesTheRulerMargin) {
  make_view(200, 100);
  // After init with no zoom the scale is 1 behind a 20-pixel margin: x goes to 20 + x and y to 20
  // − y, so (10, 5) shows at (30, 15).
  Gk_Tran const t = render().drawing_to_screen();
  EXPECT_TRUE(near_point(Gk_Pt(0, 0, 0) * t, Gk_Pt(20, 20, 0), 1e-12));
  EXPECT_TRUE(near_point(Gk_Pt(10, 5, 0) * t, Gk_Pt(30, 15, 0), 1e-12));
  // The visible drawing rectangle follows the transform.
  EXPECT_TRUE(near_point(render().drw_rect().lt(), Gk_Pt(-20, 20, 0), 1e-9));
  // Screen corner (200, 100) maps back to 200 − 20 = 180 and 20 − 100 = −80.
  EXPECT_TRUE(near_point(render().drw_rect().rb(), Gk_Pt(180, -80, 0), 1e-9));
}

TEST_F(DwViewTest, DwRenderComputeTransfNeedsTwoPixels) {
  make_view(1, 100);
  render().zoom_transf(sample_zoom());
  render().compute_transf();
  // In a one-pixel-wide window compute_transf leaves the identity instead of the sample zoom.
  EXPECT_TRUE(render().drawing_to_screen().identity());
}

TEST_F(DwViewTest, DwRenderScaleViewKeepsThePointUnderTheCursor) {
  make_view(400, 300);
  struct Case {
    bool x_dir, y_dir, swapped;
    double f;
    int x, y;
  } const cases[] = {
      {true, true, false, 2.5, 123, 77},  {true, true, false, 0.3, 0, 0},
      {false, true, false, 1.7, 399, 10}, {true, false, false, 0.9, 50, 250},
      {true, true, true, 3.0, 200, 150},
  };
  for (Case const& c : cases) {
    AxisFlags flags(c.x_dir, c.y_dir, c.swapped);
    render().zoom_transf(sample_zoom());
    render().compute_transf();
    Gk_Pt const cursor(c.x, c.y, 0);
    Gk_Pt const before = cursor * render().screen_to_drawing();
    // scale_view multiplies the scaling by f and shifts the view so the drawing point under (x, y)
    // stays under it. This is checked in both directions for each axis setup, including the corner
    // (0, 0).
    render().scale_view(c.f, c.x, c.y);
    EXPECT_NEAR(render().zoom_transf().scaling(), 2.0 * c.f, 1e-12);
    EXPECT_TRUE(near_point(cursor * render().screen_to_drawing(), before, 1e-9)) << c.f;
    EXPECT_TRUE(near_point(before * render().drawing_to_screen(), cursor, 1e-9)) << c.f;
  }
  // Without a point: about the centre of the surface.
  Gk_Pt const centre(200, 150, 0);
  Gk_Pt const before = centre * render().screen_to_drawing();
  render().scale_view(1.5);
  EXPECT_TRUE(near_point(centre * render().screen_to_drawing(), before, 1e-9));
}

TEST_F(DwViewTest, DwRenderScaleViewLimitsAreInclusive) {
  make_view(400, 300);
  struct Case {
    double scale, f;
    bool changes;
  } const cases[] = {
      {5000.0, 2.0, true}, {5000.25, 2.0, false}, {6000.0, 2.0, false},
      {0.002, 0.5, true},  {0.0019, 0.5, false},
  };
  // The cases sit on each side of the limits: doubling works from 5000 but not from 5000.25, and
  // halving works from 0.002 but not from 0.0019.
  for (Case const& c : cases) {
    render().zoom_transf(scale_transf(c.scale));
    render().compute_transf();
    Gk_Tran const before = render().drawing_to_screen();
    render().scale_view(c.f, 100, 100);
    if (c.changes) {
      EXPECT_DOUBLE_EQ(render().zoom_transf().scaling(), c.scale * c.f);
    } else {
      EXPECT_DOUBLE_EQ(render().zoom_transf().scaling(), c.scale);
      // A refused step leaves the whole transform unchanged, not only its scaling.
      EXPECT_TRUE(render().drawing_to_screen() == before);
    }
  }
  // The context's scale_view goes through the same limits and marks a change.
  render().zoom_transf(scale_transf(6000.0));
  // The flag is cleared first so that only op->scale_view can have set it.
  op->changed(false);
  op->scale_view(2.0);
  EXPECT_TRUE(op->changed());
  EXPECT_DOUBLE_EQ(render().zoom_transf().scaling(), 6000.0);
}

TEST_F(DwViewTest, DwRenderPanView) {
  make_view(400, 300);
  render().zoom_transf(sample_zoom());
  render().compute_transf();
  Gk_Tran const start = render().drawing_to_screen();
  // Equal points pan nothing.
  render().pan_view(Gk_Pt(7, 8, 0), Gk_Pt(7, 8, 0));
  EXPECT_TRUE(render().drawing_to_screen() == start);

  Gk_Pt const from(1, 2, 0);
  Gk_Pt const to(11, -4, 0);
  Gk_Pt const to_on_screen = to * start;
  op->changed(false);
  // op->pan_view shifts the view so that from shows where to was shown, and unlike op->scale_view
  // it leaves changed false.
  op->pan_view(from, to);
  EXPECT_FALSE(op->changed());
  EXPECT_TRUE(near_point(from * render().drawing_to_screen(), to_on_screen, 1e-9));
  // The vector (−10, 6) is from − to, so this pan undoes the one before.
  render().pan_view(Gk_Vec(-10, 6, 0));
  EXPECT_TRUE(render().drawing_to_screen() == start);
}

TEST_F(DwViewTest, DwRenderRedrawAllInvalidatesTheWindow) {
  Dw_Draw_Render unbound;
  // Without a window redraw_all still sets the update flag.
  unbound.redraw_all();
  EXPECT_TRUE(unbound.update_flag());

  make_view(120, 80);
  // Validating first means the update rectangle below comes only from redraw_all, which covers the
  // whole 120 x 80 client area.
  ValidateRect(wnd, nullptr);
  render().update_flag(false);
  op->redraw_all();
  EXPECT_TRUE(render().update_flag());
  RECT r{};
  ASSERT_TRUE(GetUpdateRect(wnd, &r, FALSE));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.bottom, 80);
}

TEST_F(DwViewTest, DwRenderZoomWindowFitsTheRectangle) {
  make_view(440, 240);
  // 100 x 50 units at scale 1 into 400 x 200 pixels: factor min(4, 4).
  op->zoom_window(Gk_Pt(10, 60, 0), Gk_Pt(110, 10, 0), true);
  // At scale 1 the first corner (10, 60) showed at (20 + 10, 20 − 60) = (30, −40), the point the
  // origin now lands on.
  EXPECT_DOUBLE_EQ(render().zoom_transf().scaling(), 4.0);
  // keep: the drawing origin lands where the first corner was shown.
  EXPECT_TRUE(near_point(Gk_Pt(0, 0, 0) * render().drawing_to_screen(), Gk_Pt(30, -40, 0), 1e-9));

  op->zoom_window(Gk_Pt(0, 0, 0), Gk_Pt(0, 50, 0), false);  // no width: nothing
  EXPECT_DOUBLE_EQ(render().zoom_transf().scaling(), 4.0);
}

TEST_F(DwViewTest, DwRenderZoomAllFitsTheShownEntities) {
  make_view(440, 240);
  render().SetOriPt(POINT{20, 220});
  add_shape({{0, 0, 0}, {100, 50, 0}});
  TestShape* hidden = add_shape({{-1000, -1000, 0}, {-900, -900, 0}});
  // The hidden shape lies far off, so counting it would widen the extents and lower the scale
  // below 4.
  hidden->flag(Dw_Drawable::kHidden);
  render().update_flag(false);
  // Set so the test can see zoom_all clear it.
  render().coor_lines().mouse_shown = true;
  op->zoom_all();
  // The visible shape's 100 x 50 box fits 400 x 200 at factor 4, as in the window test.
  EXPECT_DOUBLE_EQ(render().zoom_transf().scaling(), 4.0);
  EXPECT_TRUE(render().update_flag());
  EXPECT_FALSE(render().coor_lines().is_mouse_shown());
  // The bottom-left corner goes to the x of the origin point, the rectangle
  // centred on it vertically.
  Gk_Pt const bl = Gk_Pt(0, 0, 0) * render().drawing_to_screen();
  EXPECT_NEAR(bl.x(), 20.0, 1e-9);
  EXPECT_NEAR(bl.y(), (220.0 + 200.0) / 2, 1e-9);
}

// The copies the array preview draws are part of what is shown, so that
// zoom_all fits the whole grid rather than the first cell.
TEST_F(DwViewTest, DwRenderShownExtentsHoldTheArrayPreviewsCopies) {
  make_view(440, 240);
  // The axis flags are set here so the expected extents do not depend on the global defaults.
  AxisFlags const axes(true, true, false);
  add_shape({{0, 0, 0}, {20, 20, 0}});
  // The shape spans 20 with a gap of 10, so copies step 30. For 2 x 3 in mode 3 the right edge is
  // 20 + 2·30 = 80 and the bottom 0 − 30 = −30, while mode 0 gives left 0 − 60 and top 20 + 30 =
  // 50. A row shift of 5 moves the odd row to 85, a column shift of 7 moves the odd columns to
  // −37, and three rows shifted −4 reach −4 and 0 − 2·30 = −60.
  struct Case {
    int rows, cols, mode;
    double row_shift, col_shift;
    Gk_Pt lt, rb;  // the extents: left top, right bottom
  } const cases[] = {
      {1, 1, 3, 0, 0, {0, 20, 0}, {20, 0, 0}},         // no copies
      {2, 3, 3, 0, 0, {0, 20, 0}, {80, -30, 0}},       // columns +x, rows −y
      {2, 3, 0, 0, 0, {-60, 50, 0}, {20, 0, 0}},       // columns −x, rows +y
      {2, 3, 3, 5, 0, {0, 20, 0}, {85, -30, 0}},       // odd rows further across
      {2, 3, 3, 0, 7, {0, 20, 0}, {80, -37, 0}},       // odd columns further down
      {3, 1, 3, -4, 0, {-4, 20, 0}, {20, -60, 0}},     // a row shifted back
  };
  for (Case const& c : cases) {
    render().array_rows = c.rows;
    render().array_cols = c.cols;
    render().array_row_gap = render().array_col_gap = 10;
    render().array_row_shift = c.row_shift;
    render().array_col_shift = c.col_shift;
    render().array_mode = c.mode;
    Gk_Rect shown;
    // With one shown shape shown_extents succeeds and fills shown.
    ASSERT_TRUE(render().shown_extents(shown));
    std::string const what = std::to_string(c.rows) + "x" + std::to_string(c.cols) + " mode " +
                             std::to_string(c.mode);
    EXPECT_TRUE(near_point(shown.lt(), c.lt, 1e-9)) << what;
    EXPECT_TRUE(near_point(shown.rb(), c.rb, 1e-9)) << what;
  }
}

TEST_F(DwViewTest, DwViewHistoryThroughTheContext) {
  make_view(200, 100);
  EXPECT_FALSE(op->is_can_previous_view());
  Gk_Tran const first = render().zoom_transf();
  // record_trans stores the current zoom transform, and two records let display_next_view go back
  // to the first.
  op->record_trans();
  op->scale_view(2.0);
  Gk_Tran const second = render().zoom_transf();
  op->record_trans();
  EXPECT_TRUE(op->is_can_next_view());
  // The step also recomputes drawing_to_screen, bringing the origin back to the scale-1 margin
  // point (20, 20).
  op->display_next_view();
  EXPECT_TRUE(render().zoom_transf() == first);
  EXPECT_TRUE(near_point(Gk_Pt(0, 0, 0) * render().drawing_to_screen(), Gk_Pt(20, 20, 0), 1e-9))
      << "recomputed after the step";
  op->display_previous_view();
  EXPECT_TRUE(render().zoom_transf() == second);
}

TEST_F(DwViewTest, DwRenderListHasOneRendererPerLayout) {
  make_view(200, 100);
  Dw_Layer first(Dw_String("layout 1"));
  Dw_Layer second(Dw_String("layout 2"));
  op->drawing()->layout_list().add_tail(&first);
  op->drawing()->layout_list().add_tail(&second);
  // Rebuilding gives a model-space renderer with a null layout followed by one renderer per
  // layout, all sharing the context, drawing and window.
  op->rebuild_draw_render_list(op->drawing(), wnd);
  std::vector<Dw_Draw_Render*> renders;
  for (Dw_Draw_Render* r = op->draw_render_list().head(); r != nullptr; r = r->next())
    renders.push_back(r);
  ASSERT_EQ(renders.size(), 3u);
  EXPECT_EQ(op->cur_draw_render(), renders[0]) << "model space stays current";
  EXPECT_EQ(renders[0]->layout(), nullptr);
  EXPECT_NE(renders[1]->layout(), nullptr);
  EXPECT_NE(renders[1]->layout(), renders[2]->layout());
  for (Dw_Draw_Render* r : renders) {
    EXPECT_EQ(r->operation(), op.get());
    EXPECT_EQ(r->drawing(), op->drawing());
    EXPECT_EQ(r->wnd(), wnd);
  }
  // set_cur selects the renderer by its layout.
  op->draw_render_list().set_cur(renders[2]->layout());
  EXPECT_EQ(op->cur_draw_render(), renders[2]);
  // The drawing does not own its layouts: they leave before they go.
  op->drawing()->layout_list().remove(&first);
  op->drawing()->layout_list().remove(&second);
}

TEST_F(DwViewTest, DwRenderRedrawsTheAreaOfEntities) {
  make_view(200, 100);
  TestShape* shape = add_shape({{10, 5, 0}, {30, 15, 0}});  // shown from (30, 15) to (50, 5)
  render().update_flag(false);
  platform::GdiCallLog log;
  platform::SetWindowCallLog(wnd, &log);
  Gk_Void_List none;
  op->redraw_list(none);
  EXPECT_TRUE(log.Calls().empty()) << "an empty list redraws nothing";

  // Each call draws the entity again and copies its area to the window.
  op->redraw_object(shape);
  op->redraw_object(shape);
  platform::SetWindowCallLog(wnd, nullptr);
  EXPECT_EQ(render().display_list().count(), 1) << "remembered once";
  EXPECT_EQ(shape->draws, 2);
  // The screen box runs x 30 to 50 and y 5 to 15. Widened by 4 it is 26 to 54 and 1 to 19, which
  // gives BitBlt(26, 1, 28, 18, 26, 1) with source equal to destination.
  std::vector<std::string> blits;
  for (auto const& c : log.Calls())
    if (c.name == "BitBlt") blits.push_back(c.ToString());
  // The extents' screen box, 4 pixels wider on every side, copied in place.
  EXPECT_EQ(blits, (std::vector<std::string>(2, "BitBlt(26,1,28,18,26,1)")));
  EXPECT_FALSE(render().update_flag()) << "the surface is left alone";
}

TEST_F(DwViewTest, DwRenderDrawsOneEntityStraightOntoTheWindow) {
  make_view(200, 100);
  TestShape* shape = add_shape({{10, 5, 0}, {30, 15, 0}});
  // The display colour becomes the pen colour of the line.
  shape->general().display_color(0x00C0FF);
  platform::GdiCallLog log;
  platform::SetWindowCallLog(wnd, &log);
  op->draw_object(shape);
  op->draw_object(shape);
  platform::SetWindowCallLog(wnd, nullptr);
  EXPECT_EQ(shape->draws, 2);
  EXPECT_EQ(render().display_list().count(), 1);
  std::vector<platform::GdiCall> lines;
  for (auto const& c : log.Calls())
    if (c.name == "LineTo") lines.push_back(c);
  ASSERT_EQ(lines.size(), 2u);
  // (10, 5) shows at (30, 15) and (30, 15) at (50, 5), where the LineTo ends.
  EXPECT_EQ(lines[0].ToString(), "LineTo(50,5)");
  EXPECT_EQ(lines[0].pen, (platform::PenInfo{PS_SOLID, 0, 0x00C0FF}));
}

TEST_F(DwViewTest, DwRenderPaintRebuildsOnlyWhenAsked) {
  make_view(200, 100);
  TestShape* shown = add_shape({{10, 5, 0}, {30, 15, 0}});
  TestShape* selected = add_shape({{40, 5, 0}, {60, 15, 0}});
  // At scale 1, x from 1000 shows near 1020, past the 200-pixel window.
  TestShape* outside = add_shape({{1000, 5, 0}, {1030, 15, 0}});
  op->add_entity_to_selection(selected, false);
  HDC dc = GetDC(wnd);
  render().update_flag(false);
  op->draw(dc);
  EXPECT_EQ(shown->draws, 0) << "without the update flag the surface is only copied";
  render().update_flag(true);
  // Set so the test can see draw clear it.
  render().coor_lines().mouse_shown = true;
  op->draw(dc);
  EXPECT_EQ(shown->draws, 1);
  EXPECT_EQ(selected->draws, 1) << "drawn once, by the selection pass";
  EXPECT_EQ(outside->draws, 0) << "outside the view";
  // The display list gets the two drawn entities and not the outside one.
  EXPECT_EQ(render().display_list().count(), 2);
  EXPECT_FALSE(render().coor_lines().is_mouse_shown());
  EXPECT_TRUE(render().update_flag()) << "painting leaves the flag set";
  ReleaseDC(wnd, dc);
}

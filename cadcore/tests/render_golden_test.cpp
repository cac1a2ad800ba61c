// A small drawing painted with rulers and grid into a window surface and
// compared pixel by pixel with a reviewed picture.
#include "golden_support.h"
#include "view_support.h"

namespace {

class DwRenderGolden : public DwViewTest {
 protected:
  void SetUp() override {
    make_view(240, 180);
    Dw_System_Setting& s = op->system_setting();
    s.set_long_val(Dw_System_Setting::kBackgroundColour, 0xFFFFFF);
    s.set_bool_val(Dw_System_Setting::kGridInDrawingSpace, 1);
    Dw_Coor_Lines& lines = render().coor_lines();
    lines.ruler_wnd = wnd;
    lines.grid_mode = 1;
    lines.table_width = 100;
    lines.table_height = 60;
    lines.grid_step_x = 20;
    lines.grid_step_y = 20;
    lines.SetRulePara(20, 0xFF0000, 0x0000FF, 12, 10, 6, 3, 8);
  }
};

TEST_F(DwRenderGolden, SmallDrawingWithRulersAndGrid) {
  add_shape({{10, 10, 0}, {50, 10, 0}, {50, 40, 0}, {10, 40, 0}, {10, 10, 0}})
      ->draw_node()
      ->color(0x00A000);
  add_shape({{60, 5, 0}, {95, 55, 0}})->draw_node()->color(0xC00000);
  TestShape* picked = add_shape({{20, 50, 0}, {80, 50, 0}});
  picked->draw_node()->color(0x0000FF);
  op->add_entity_to_selection(picked, false);
  // The bottom-left corner goes to x = 20, the rectangle centred on y = 178.
  render().SetOriPt(POINT{20, 178});
  op->zoom_window(Gk_Pt(-5, 70, 0), Gk_Pt(105, -5, 0), false);
  render().update_flag(true);

  HDC dc = GetDC(wnd);
  op->draw(dc);
  EXPECT_EQ(render().display_list().count(), 3);
  EXPECT_FALSE(render().coor_lines().is_mouse_shown());

  EXPECT_TRUE(matches_golden(wnd, "render_golden.png"));

  // The same picture checked from the drawing itself, so that a golden
  // written from a wrong paint cannot pass alone.
  auto at = [&](double x, double y, int dx = 0, int dy = 0) {
    Gk_Pt const p = Gk_Pt(x, y, 0) * render().drawing_to_screen();
    return GetPixel(dc, static_cast<int>(p.x()) + dx, static_cast<int>(p.y()) + dy);
  };
  // A slanted line's pixels stray up to one pixel from the exact points.
  auto near = [&](double x, double y, COLORREF colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at(x, y, dx, dy) == colour) return true;
    return false;
  };
  EXPECT_EQ(at(10, 25), 0x00A000u) << "the square's left side";
  EXPECT_EQ(at(30, 10), 0x00A000u) << "the square's bottom";
  for (double t : {0.1, 0.5, 0.9})
    EXPECT_TRUE(near(60 + 35 * t, 5 + 50 * t, 0xC00000)) << "the slanted line at " << t;
  EXPECT_EQ(at(30, 30), 0xFFFFFFu) << "inside the square: background";
  EXPECT_EQ(at(20, 55), 0xAAAAAAu) << "a grid line every 20 units";
  EXPECT_EQ(at(60, 30), 0xAAAAAAu);
  EXPECT_EQ(at(70, 40), 0xAAAAAAu);
  // The selected line is dashed in the selection colour: along it, some
  // pixels carry the colour and some do not.
  int dash = 0, gap = 0;
  for (double x = 22; x < 79; x += 0.5) (at(x, 50) == 0x0000FFu ? dash : gap)++;
  EXPECT_GT(dash, 10);
  EXPECT_GT(gap, 10);
  ReleaseDC(wnd, dc);
}

}  // namespace

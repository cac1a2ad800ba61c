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
  ReleaseDC(wnd, dc);
}

}  // namespace

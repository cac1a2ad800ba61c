/*
 * Tests the rulers, grids, mouse marks and origin icon drawn by Dw_Coor_Lines. Most tests draw
 * into a RecordingDC and check the recorded GDI calls: TextOut positions, MoveToEx/LineTo pairs
 * and call counts. The mouse-mark test reads pixels from a real headless window instead. Every
 * test maps the drawing to the screen through `view`, a y-flip with a 20-pixel margin. Some tests
 * switch drawing on through the system settings reached from a Dw_Operation, and the last one uses
 * a full view fixture so the icon's position follows panning.
 */
#include "cadcore/display/coor_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cadcore/display/draw_render.h"
#include "cadcore/operation/operation.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "platform/window/window.h"
#include "view_support.h"

namespace {

// Drawing to window with y up and the 20-pixel margin, at scale s.
Gk_Tran view(double s) {
  // The scale applies first, then the y flip, then the margin. At s = 1 the drawing point
  // (100,-100) lands at (120,120), as the ruler labels below expect.
  return scale_transf(s) * reflect_transf(Gk_Vec(0, 1, 0)) * translate_transf(Gk_Vec(20, 20, 0));
}

// Each TextOut becomes "text@x,y", for example "100@120,0".
std::vector<std::string> texts(platform::RecordingDC const& dc) {
  std::vector<std::string> out;
  for (auto const& c : dc.Calls())
    if (c.name == "TextOut")
      out.push_back(c.text + "@" + std::to_string(c.args[0]) + "," + std::to_string(c.args[1]));
  return out;
}

int count(platform::RecordingDC const& dc, std::string const& name) {
  int n = 0;
  for (auto const& c : dc.Calls()) n += c.name == name ? 1 : 0;
  return n;
}

// Owns a headless window for the test's scope and destroys it in the destructor.
class Window {
 public:
  Window(int w, int h) : wnd(platform::CreateHeadlessWindow(w, h)) {}
  ~Window() { DestroyWindow(wnd); }
  HWND wnd;
};

}  // namespace

// Q in the comments is |range| × spacing / pixels, the drawing distance one tick spacing covers:
// 500 × 10 / 1000 = 5 and 140 × 10 / 1000 = 1.4.
TEST(DwRuler, TickStepLadder) {
  struct Case {
    double range;
    long pixels, spacing;
    double step;
    std::string format;
  } const cases[] = {
      {500.0, 1000, 10, 5.0, "%.0f"},   // Q = 5
      {-500.0, 1000, 10, 5.0, "%.0f"},  // the range's sign does not matter
      {140.0, 1000, 10, 1.0, "%.0f"},   // Q = 1.4 rounds to 1
      {160.0, 1000, 10, 2.0, "%.0f"},   // Q = 1.6 rounds to 2
      {15.0, 1000, 10, 0.2, "%.0f"},    // Q = 0.15
      {2.3, 1000, 10, 0.03, "%.1f"},    // Q = 0.023
      {0.55, 1000, 10, 0.006, "%.2f"},  // Q = 0.0055
      {0.02, 1000, 10, 0.001, "%.2f"},  // Q = 0.0002: the smallest step
  };
  for (Case const& c : cases) {
    Dw_Rule_Step s;
    ASSERT_TRUE(dw_rule_step(c.range, c.pixels, c.spacing, s)) << c.range;
    EXPECT_NEAR(s.step, c.step, 1e-12) << c.range;
    EXPECT_EQ(s.format, c.format) << c.range;
  }
  Dw_Rule_Step s;
  // 9 pixels cannot hold one 10-pixel spacing, so no step is returned.
  EXPECT_FALSE(dw_rule_step(100.0, 9, 10, s)) << "shorter than one spacing: no ticks";
  EXPECT_TRUE(dw_rule_step(100.0, 100, 0, s)) << "a zero spacing counts as one pixel";
  // With zero pixels no step is returned, even though the spacing is negative.
  EXPECT_FALSE(dw_rule_step(100.0, 0, -5, s));
}

TEST(DwRuler, TicksAndLabels) {
  Window w(300, 200);
  Dw_Coor_Lines lines;
  Dw_Draw_Render render;
  platform::RecordingDC dc;
  lines.draw_rule(dc.hdc(), view(1.0), render);
  EXPECT_TRUE(dc.Calls().empty()) << "no ruler window";

  lines.ruler_wnd = w.wnd;
  lines.draw_rule(dc.hdc(), view(1.0), render);
  // 280 pixels for 280 units, ticks at least 10 pixels apart: a step of 10,
  // labelled every 100 units; the vertical ruler counts down from 0.
  EXPECT_EQ(texts(dc),
            (std::vector<std::string>{"0@20,0", "100@120,0", "200@220,0", "-100@0,120"}));
  auto const& calls = dc.Calls();
  auto vertical =
      std::find_if(calls.rbegin(), calls.rend(), [](auto const& c) { return c.name == "TextOut"; });
  // The vertical ruler's label uses a 900 escapement (tenths of a degree, so 90°), is centred and
  // drawn in 0x0000FF.
  EXPECT_EQ(vertical->font.escapement, 900);
  EXPECT_EQ(vertical->text_align, TA_CENTER);
  EXPECT_EQ(vertical->text_color, 0x0000FFu);
  auto has = [&](std::string const& a, std::string const& b) {
    for (size_t i = 0; i + 1 < calls.size(); ++i)
      if (calls[i].ToString() == a && calls[i + 1].ToString() == b) return true;
    return false;
  };
  // Tick lengths encode the value: a 6-pixel tick at 50 (14..20), a 10-pixel tick at 100 (10..20)
  // and a 3-pixel tick at -10 on the vertical ruler (17..20).
  EXPECT_TRUE(has("MoveToEx(70,14)", "LineTo(70,20)")) << "middle tick at 50";
  EXPECT_TRUE(has("MoveToEx(120,10)", "LineTo(120,20)")) << "long tick at 100";
  EXPECT_TRUE(has("MoveToEx(17,30)", "LineTo(20,30)")) << "short tick at -10";
  EXPECT_FALSE(has("MoveToEx(20,10)", "LineTo(20,20)")) << "no tick on the ruler's own edge";
  // After drawing, the DC's text alignment and background mode are at GDI's defaults.
  EXPECT_EQ(GetTextAlign(dc.hdc()), TA_LEFT);
  EXPECT_EQ(GetBkMode(dc.hdc()), OPAQUE);

  dc.Clear();
  // At scale 400, label 0.3 sits at 0.3 × 400 + 20 = 140 and 0.6 at 260.
  lines.draw_rule(dc.hdc(), view(400.0), render);  // 0.7 units over 280 pixels
  std::vector<std::string> zoomed = texts(dc);
  ASSERT_GE(zoomed.size(), 3u);
  EXPECT_EQ(zoomed[0], "0.0@20,0");
  EXPECT_EQ(zoomed[1], "0.3@140,0");
  EXPECT_EQ(zoomed[2], "0.6@260,0");

  dc.Clear();
  lines.grid_mode = 2;
  lines.draw_rule(dc.hdc(), view(1.0), render);
  EXPECT_TRUE(dc.Calls().empty()) << "grid mode 2 has no rulers";
  lines.grid_mode = 0;
  lines.tick_spacing = 0;
  // A zero tick spacing must still produce ticks.
  lines.draw_rule(dc.hdc(), view(1.0), render);  // must not divide by zero
  EXPECT_GT(count(dc, "LineTo"), 0);
}

TEST(DwRuler, MouseMarksFollowTheCursor) {
  Window w(100, 100);
  HDC dc = GetDC(w.wnd);
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  RECT all{0, 0, 100, 100};
  FillRect(dc, &all, white);
  DeleteObject(white);
  Dw_Coor_Lines lines;
  COLORREF const mark = lines.mouse_line_color;

  // With a null DC nothing is drawn and no mark counts as shown.
  lines.draw_mouse_line(nullptr, POINT{50, 60});
  EXPECT_FALSE(lines.is_mouse_shown());

  lines.draw_mouse_line(dc, POINT{50, 60});
  EXPECT_TRUE(lines.is_mouse_shown());
  EXPECT_EQ(GetPixel(dc, 50, 0), mark);
  // The top mark covers rows 0 to 19 of the ruler strip; row 20, the drawing area, stays white.
  EXPECT_EQ(GetPixel(dc, 50, 19), mark);
  EXPECT_EQ(GetPixel(dc, 50, 20), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc, 0, 60), mark);

  lines.draw_mouse_line(dc, POINT{70, 30});
  EXPECT_EQ(GetPixel(dc, 50, 5), 0xFFFFFFu) << "the old top mark is erased";
  EXPECT_EQ(GetPixel(dc, 5, 60), 0xFFFFFFu) << "the old left mark is erased";
  EXPECT_EQ(GetPixel(dc, 70, 5), mark);
  EXPECT_EQ(GetPixel(dc, 5, 30), mark);

  // Drawing at the same point again leaves the mark visible.
  lines.draw_mouse_line(dc, POINT{70, 30});
  EXPECT_EQ(GetPixel(dc, 70, 5), mark) << "the same point twice: shown once";

  // At x = 10, left of the 20-pixel margin, only the left mark is drawn.
  lines.draw_mouse_line(dc, POINT{10, 40});
  for (int y = 0; y < 20; ++y)
    EXPECT_EQ(GetPixel(dc, 10, y), 0xFFFFFFu) << "no top mark left of x = 20";
  EXPECT_EQ(GetPixel(dc, 5, 40), mark);
  // The raster operation is back to R2_COPYPEN after each mark.
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);

  lines.delet_mouse_res();
  EXPECT_FALSE(lines.is_mouse_shown());
  ReleaseDC(w.wnd, dc);
}

TEST(DwGrid, TableAndGridModes) {
  Dw_Coor_Lines lines;
  Dw_Draw_Render render;
  lines.table_width = 5;
  lines.table_height = 4;
  platform::RecordingDC dc;

  lines.grid_mode = 3;
  lines.draw_grid(dc.hdc(), view(10.0), render);
  EXPECT_TRUE(dc.Calls().empty()) << "mode 3: neither table nor grid";

  lines.grid_mode = 0;
  lines.draw_grid(dc.hdc(), view(10.0), render);
  // The table outline at scale 10 is (20,20) to (5 × 10 + 20, 20 - 4 × 10) = (70,-20).
  EXPECT_EQ(dc.DrawingLines(),
            (std::vector<std::string>{"Polyline(20,20,70,20,70,-20,20,-20,20,20)"}));
  dc.Clear();

  // A 0.5 unit grid truncates to 0: drawn at every unit instead of dividing
  // by zero.
  lines.grid_mode = 1;
  lines.grid_step_x = 0.5;
  lines.grid_step_y = 0.5;
  lines.draw_grid(dc.hdc(), view(10.0), render);
  // Lines at y = 0..4 and x = 0..5: 5 + 6 = 11 LineTo calls.
  EXPECT_EQ(count(dc, "LineTo"), 4 + 1 + 5 + 1);
  dc.Clear();

  lines.grid_mode = 2;
  lines.grid_step_x = 2.0;
  lines.grid_step_y = 2.0;
  lines.draw_grid(dc.hdc(), view(10.0), render);
  std::vector<std::string> const labels = texts(dc);
  // The y labels sit at x 20 and y 20 - 10v - 5 (15, -5, -25 for 0, 2, 4). The x labels sit at 10v
  // + 25 with y 5, and the last one is the table width, 5.
  EXPECT_EQ(labels, (std::vector<std::string>{"0@20,15", "2@20,-5", "4@20,-25", "0@25,5", "2@45,5",
                                              "5@75,5"}));
  EXPECT_EQ(count(dc, "LineTo"), 6);
}

TEST(DwGrid, SettingsChooseWhatDrawDraws) {
  Dw_Operation op;
  Dw_Coor_Lines lines;
  Dw_Draw_Render render;
  lines.table_width = 3;
  lines.table_height = 2;
  platform::RecordingDC dc;
  lines.draw(dc.hdc(), view(1.0), render);
  EXPECT_TRUE(dc.Calls().empty()) << "all three switches default off";

  // Screen-space grid alone, with 10-unit steps on a 3 by 2 table.
  op.system_setting().set_bool_val(Dw_System_Setting::kGridInScreenSpace, 1);
  lines.grid_step_x = 10;
  lines.grid_step_y = 10;
  lines.draw(dc.hdc(), view(1.0), render);
  EXPECT_EQ(count(dc, "LineTo"), 3 + 4) << "screen grid: rows 0..2 and columns 0..3";
  auto last_line = std::find_if(dc.Calls().rbegin(), dc.Calls().rend(),
                                [](auto const& c) { return c.name == "LineTo"; });
  // Grid lines are drawn with a 0xAAAAAA pen.
  EXPECT_EQ(last_line->pen.color, 0xAAAAAAu);
  dc.Clear();

  op.system_setting().set_bool_val(Dw_System_Setting::kGridInDrawingSpace, 1);  // wins
  lines.draw(dc.hdc(), view(1.0), render);
  // With the drawing-space grid also on, only the table's single Polyline is drawn, not the screen
  // grid.
  EXPECT_EQ(count(dc, "Polyline"), 1);
  dc.Clear();

  op.system_setting().set_bool_val(Dw_System_Setting::kGridInDrawingSpace, 0);
  op.system_setting().set_bool_val(Dw_System_Setting::kGridInScreenSpace, 0);
  op.system_setting().set_bool_val(Dw_System_Setting::kRulerOriginIcon, 1);
  lines.draw(dc.hdc(), view(1.0), render);
  EXPECT_EQ(count(dc, "Polyline"), 7) << "the origin icon's seven runs";
}

TEST_F(DwViewTest, DwOriginIconAtTheOriginOrInTheCorner) {
  make_view(200, 100);
  AxisFlags flags(true, true, false);
  render().compute_transf();
  Dw_Coor_Lines& lines = render().coor_lines();
  platform::RecordingDC dc;
  // Returns the first Polyline, or an empty GdiCall when there is none; the ASSERT_GE on its args
  // guards the indexing after it.
  auto first_run = [&] {
    auto const& calls = dc.Calls();
    auto run = std::find_if(calls.begin(), calls.end(),
                            [](auto const& c) { return c.name == "Polyline"; });
    return run != calls.end() ? *run : platform::GdiCall{};
  };

  // The origin is in view: the icon stands on it, two pixels per icon unit
  // (the up arrow's second point is 41.74 units up).
  lines.draw_coor(dc.hdc(), render().drawing_to_screen(), render());
  EXPECT_EQ(count(dc, "Polyline"), 7);
  platform::GdiCall run = first_run();
  ASSERT_GE(run.args.size(), 4u);
  EXPECT_EQ(run.args[0], 20);
  EXPECT_EQ(run.args[1], 20);
  EXPECT_EQ(run.args[2], 20);
  // 41.74 units at two pixels per unit is 83.48, drawn as 83 pixels above the origin's y of 20.
  EXPECT_EQ(run.args[3], 20 - 83);
  EXPECT_EQ(run.pen, (platform::PenInfo{PS_SOLID, 2, 0xAAAAAA}));
  dc.Clear();

  // Panned out of view: ten pixels in from the bottom-left corner.
  render().pan_view(Gk_Vec(500, 0, 0));
  lines.draw_coor(dc.hdc(), render().drawing_to_screen(), render());
  run = first_run();
  ASSERT_GE(run.args.size(), 2u);
  // In a 100-pixel-high view, ten in from the bottom-left corner is (10,90).
  EXPECT_EQ(run.args[0], 10);
  EXPECT_EQ(run.args[1], 90);
  dc.Clear();

  // With no icon runs, draw_coor issues no calls at all.
  lines.icon_runs = 0;
  lines.draw_coor(dc.hdc(), render().drawing_to_screen(), render());
  EXPECT_TRUE(dc.Calls().empty());
}

#pragma once
// The view decorations of one renderer: rulers along the top and left edge
// with ticks and labels, the work table with its grid, the origin icon and
// the ruler marks that follow the mouse. The main program writes the table
// and grid members directly, so they stay public.
#include <memory>

#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

class Dw_Draw_Render;

class Dw_Coor_Lines {
 public:
  Dw_Coor_Lines();
  Dw_Coor_Lines(Dw_Coor_Lines const&) = delete;
  Dw_Coor_Lines& operator=(Dw_Coor_Lines const&) = delete;
  virtual ~Dw_Coor_Lines();

  void SetRulePara(long rule_width, long text_color, long tick_color, long font_height,
                   long long_tick, long middle_tick, long short_tick, long tick_spacing);
  void SetMouseLineColor(long c) { mouse_line_color = static_cast<COLORREF>(c); }

  // Origin icon, then the grid the settings ask for (bool_val 1, 2 and 14).
  void draw(HDC dc, Gk_Tran const& drawing_to_screen, Dw_Draw_Render& render);
  void draw_coor(HDC dc, Gk_Tran const& drawing_to_screen, Dw_Draw_Render& render);
  void draw_rule(HDC dc, Gk_Tran const& drawing_to_screen, Dw_Draw_Render& render);
  void draw_grid(HDC dc, Gk_Tran const& drawing_to_screen, Dw_Draw_Render& render);
  void draw_grid_screen(HDC dc, Dw_Draw_Render& render);
  // Moves the ruler marks to the cursor (XOR-style, so a second call at the
  // same point leaves one pair shown).
  void draw_mouse_line(HDC dc, POINT p);
  // After a full repaint has wiped the marks.
  void delet_mouse_res() { mouse_shown = false; }
  bool is_mouse_shown() const { return mouse_shown; }

  // 0: work table; 1: table with grid lines; 2: grid with labels and no
  // rulers; others: neither table nor grid.
  long grid_mode = 0;
  std::unique_ptr<Gk_Pt[]> icon_pts;
  std::unique_ptr<int[]> icon_counts;
  int icon_runs = 7;
  HWND ruler_wnd = nullptr;  // null: no rulers
  int table_height = 50;
  int table_width = 50;
  double grid_step_y = 1.0;
  double grid_step_x = 1.0;
  double paper_height = 210.0;  // kept, not read
  double paper_width = 297.0;   // kept, not read
  COLORREF mouse_line_color = 0xFFEE00;
  long rule_width = 20;
  long tick_spacing = 10;
  long font_height = 12;
  long short_tick = 3;
  long middle_tick = 6;
  long long_tick = 10;
  COLORREF text_color = 0x0000FF;
  COLORREF tick_color = 0xFF0000;
  int mouse_x = 0;
  int mouse_y = 0;
  bool mouse_shown = false;
};

// The ruler tick step for a visible range of `drawing_range` units over
// `ruler_pixels` pixels with ticks at least `tick_spacing` apart, and the
// label format that goes with it. False when the ruler is too short for a
// tick (or the spacing is not positive).
struct Dw_Rule_Step {
  double step = 0.0;
  char const* format = "%.0f";
  int decimals = 0;  // the digits `format` prints after the point
};
bool dw_rule_step(double drawing_range, long ruler_pixels, long tick_spacing, Dw_Rule_Step& out);

// The origin icon, the work table and the grids.
#include "cadcore/display/coor_lines.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "cadcore/display/draw_render.h"
#include "geomkit/library/library_globals.h"
#include "kernel/active_settings.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

// Colour of the table outline and its shadow strips.
constexpr COLORREF kTableColour = 0x888888;
constexpr COLORREF kGridColour = 0xAAAAAA;

// Origin icon polylines in icon units: up arrow, right arrow, X, Y, W.
constexpr Gk_Pt kIconPoints[] = {
    {0, 0, 0},         {0, 41.74, 0},     {-3.8, 41.74, 0},  {8.23, 53.76, 0},  {20.8, 41.74, 0},
    {16.46, 41.74, 0}, {16.46, 0, 0},     {0, 16.46, 0},     {41.74, 16.46, 0}, {41.74, 20.26, 0},
    {53.76, 8.23, 0},  {41.74, -4.43, 0}, {41.74, 0, 0},     {0, 0, 0},         {42.24, 12, 0},
    {34.83, 4.4, 0},   {43.04, 4.4, 0},   {36, 12, 0},       {5.68, 45.4, 0},   {8.61, 42.45, 0},
    {12.13, 45.38, 0}, {8.61, 37.77, 0},  {8.61, 42.45, 0},  {5.135, 26.52, 0}, {5.14, 18.09, 0},
    {8.77, 21.92, 0},  {13.15, 19, 0},    {13.15, 26.62, 0},
};
// Point counts of consecutive runs in kIconPoints. They sum to 28, the length of that table.
constexpr int kIconCounts[] = {7, 7, 2, 2, 3, 2, 5};

POINT to_pixel(Gk_Pt const& p, Gk_Tran const& t) {
  Gk_Pt const q = p * t;
  // Truncates towards zero, with no clamp on the range.
  return {static_cast<LONG>(q.x()), static_cast<LONG>(q.y())};
}

void line(HDC dc, POINT a, POINT b) {
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
}

// Rectangle filled and outlined in one colour.
void shadow_rect(HDC dc, POINT a, POINT b) {
  platform::ScopedBrush brush(dc, kTableColour);
  platform::ScopedPen pen(dc, PS_SOLID, 1, kTableColour);
  // min and max put the corners in order, so either diagonal pair works even when the transform
  // flips an axis.
  Rectangle(dc, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

std::string integer_label(double v) {
  // Truncates towards zero, so 12.9 gives "12".
  return std::to_string(static_cast<long long>(v));
}

// Grid lines of the table in drawing space; in label mode each line gets its
// coordinate and the closing lines stay grey.
void grid_lines(HDC dc, Gk_Tran const& t, int width, int height, double step_x, double step_y,
                bool labels) {
  // Steps below 1 truncate to 0; such a grid is drawn at every unit.
  int const sy = std::max(1, static_cast<int>(step_y));
  // A step of 0.5 becomes 1.
  int const sx = std::max(1, static_cast<int>(step_x));
  // Row labels are placed at x = 0 and lifted 5 pixels. Under the right alignment set by draw_grid
  // they end at the table's left edge.
  auto label_row = [&](int y) {
    Gk_Pt const at = Gk_Pt(0, y, 0) * t;
    std::string const text = integer_label(y);
    TextOutA(dc, static_cast<int>(at.x()), static_cast<int>(at.y()) - 5, text.c_str(),
             static_cast<int>(text.size()));
  };
  auto label_column = [&](int x) {
    Gk_Pt const at = Gk_Pt(x, 0, 0) * t;
    std::string const text = integer_label(x);
    TextOutA(dc, static_cast<int>(at.x()) + 5, static_cast<int>(at.y() - 15), text.c_str(),
             static_cast<int>(text.size()));
  };
  auto row = [&](int y) { line(dc, to_pixel(Gk_Pt(0, y, 0), t), to_pixel(Gk_Pt(width, y, 0), t)); };
  auto column = [&](int x) {
    line(dc, to_pixel(Gk_Pt(x, 0, 0), t), to_pixel(Gk_Pt(x, height, 0), t));
  };
  // The line at the far edge is grey in label mode and black otherwise.
  COLORREF const closing = labels ? kGridColour : 0x000000;
  {
    platform::ScopedPen pen(dc, PS_SOLID, 1, kGridColour);
    // Integer division sets how many inner lines there are. With height 100 and step 30, rows fall
    // at 0, 30, 60 and 90, and the closing row follows at 100.
    for (int i = 0; i < height / sy; ++i) {
      if (labels) label_row(i * sy);
      row(i * sy);
    }
  }
  {
    platform::ScopedPen pen(dc, PS_SOLID, 1, closing);
    // The closing row is always at the full height, even when that is not a multiple of the step.
    if (labels) label_row(height);
    row(height);
  }
  {
    platform::ScopedPen pen(dc, PS_SOLID, 1, kGridColour);
    // Columns follow the same rule as rows, using width and the x step.
    for (int i = 0; i < width / sx; ++i) {
      if (labels) label_column(i * sx);
      column(i * sx);
    }
  }
  platform::ScopedPen pen(dc, PS_SOLID, 1, closing);
  if (labels) label_column(width);
  column(width);
}

}  // namespace

// Copies the constant icon tables into arrays the object owns.
Dw_Coor_Lines::Dw_Coor_Lines()
    : icon_pts(std::make_unique<Gk_Pt[]>(std::size(kIconPoints))),
      icon_counts(std::make_unique<int[]>(std::size(kIconCounts))) {
  std::copy(std::begin(kIconPoints), std::end(kIconPoints), icon_pts.get());
  std::copy(std::begin(kIconCounts), std::end(kIconCounts), icon_counts.get());
}

Dw_Coor_Lines::~Dw_Coor_Lines() {
  mouse_shown = false;
}

// Stores the ruler parameters. The colours are narrowed to COLORREF as they are stored.
void Dw_Coor_Lines::SetRulePara(long rule_width_, long text_color_, long tick_color_,
                                long font_height_, long long_tick_, long middle_tick_,
                                long short_tick_, long tick_spacing_) {
  rule_width = rule_width_;
  text_color = static_cast<COLORREF>(text_color_);
  tick_color = static_cast<COLORREF>(tick_color_);
  font_height = font_height_;
  long_tick = long_tick_;
  middle_tick = middle_tick_;
  short_tick = short_tick_;
  tick_spacing = tick_spacing_;
}

void Dw_Coor_Lines::draw(HDC dc, Gk_Tran const& t, Dw_Draw_Render& render) {
  Dw_System_Setting const& s = active_settings();
  // The icon is drawn first, so a grid drawn afterwards lies over it.
  if (s.get_bool_val(Dw_System_Setting::kRulerOriginIcon) != 0) draw_coor(dc, t, render);
  // The drawing-space grid takes precedence: the screen-space grid is drawn only when the
  // drawing-space one is off.
  if (s.get_bool_val(Dw_System_Setting::kGridInDrawingSpace) != 0)
    draw_grid(dc, t, render);
  else if (s.get_bool_val(Dw_System_Setting::kGridInScreenSpace) != 0)
    draw_grid_screen(dc, render);
}

void Dw_Coor_Lines::draw_coor(HDC dc, Gk_Tran const& t, Dw_Draw_Render& render) {
  // Nothing is drawn without a run count or without both tables.
  if (icon_runs == 0 || icon_pts == nullptr || icon_counts == nullptr) return;
  double const s = t.scaling();
  // A zero scale would make per_unit divide by zero.
  if (s == 0.0) return;
  // per_unit = 2 / s drawing units per icon unit. At s = 4 that is 0.5, so the icon's 53.76-unit
  // height becomes about 107 pixels.
  double const per_unit = 20.0 / (10.0 * s);  // two pixels per icon unit
  double const per_pixel = 1.0 / s;
  Gk_Rect const& view = render.drw_rect();
  bool const x_in = view.lt().x() <= 0.0 && 0.0 <= view.rb().x();
  // With g_y_dir set, the view's rb corner holds the lower y. Otherwise either corner may, so min
  // and max decide whether y = 0 is in view.
  bool const y_in = g_y_dir ? (view.rb().y() <= 0.0 && 0.0 <= view.lt().y())
                            : (std::min(view.lt().y(), view.rb().y()) <= 0.0 &&
                               0.0 <= std::max(view.lt().y(), view.rb().y()));
  // When the origin is in view the icon sits on it. Otherwise it is pinned 10 pixels inside the
  // view's lt x and rb y.
  Gk_Pt const base =
      x_in && y_in ? Gk_Pt()
                   : Gk_Pt(view.lt().x() + 10 * per_pixel, view.rb().y() + 10 * per_pixel, 0.0);
  platform::ScopedPen pen(dc, PS_SOLID, 2, 0xAAAAAA);
  Gk_Pt const* p = icon_pts.get();
  // Runs are read in order, and p advances by each count, so the first icon_runs counts must fit
  // within kIconPoints.
  for (int run = 0; run < icon_runs; ++run) {
    int const n = icon_counts[run];
    std::vector<POINT> pts;
    pts.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) pts.push_back(to_pixel(base + (p[i] - Gk_Pt()) * per_unit, t));
    p += n;
    if (!pts.empty()) Polyline(dc, pts.data(), static_cast<int>(pts.size()));
  }
}

void Dw_Coor_Lines::draw_grid(HDC dc, Gk_Tran const& t, Dw_Draw_Render&) {
  // Mode 0 draws only the outline, mode 1 adds plain grid lines, and mode 2 adds labelled lines.
  // Any other mode draws nothing.
  if (grid_mode < 0 || grid_mode > 2) return;
  int const w = table_width;
  int const h = table_height;
  if (grid_mode == 0 || grid_mode == 1) {
    // The shadow is drawn only for this axis orientation. It makes two strips beyond the x = w and
    // y = h edges, shifted 5 pixels.
    if (!g_y_dir && g_x_dir) {
      POINT a = to_pixel(Gk_Pt(w, 0, 0), t);
      POINT b = to_pixel(Gk_Pt(w, h, 0), t);
      shadow_rect(dc, {a.x, a.y + 5}, {b.x + 5, b.y});
      a = to_pixel(Gk_Pt(0, h, 0), t);
      shadow_rect(dc, {a.x + 5, a.y}, {b.x + 5, b.y + 5});
    }
    POINT const lt = to_pixel(Gk_Pt(0, 0, 0), t);
    POINT const rb = to_pixel(Gk_Pt(w, h, 0), t);
    // Five points, with the last repeating the first, close the outline.
    POINT const outline[5] = {lt, {rb.x, lt.y}, rb, {lt.x, rb.y}, lt};
    platform::ScopedPen pen(dc, PS_SOLID, 2, kTableColour);
    Polyline(dc, outline, 5);
  }
  if (grid_mode == 0) return;
  // A transparent background keeps the labels from painting boxes. The previous mode is restored
  // at the end.
  int const old_mode = SetBkMode(dc, TRANSPARENT);
  if (grid_mode == 1) {
    grid_lines(dc, t, w, h, grid_step_x, grid_step_y, false);
  } else {
    // The label font is created for each draw and must be deselected before it is deleted.
    HFONT font = CreateFontA(16, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, OUT_STROKE_PRECIS,
                             CLIP_STROKE_PRECIS, DRAFT_QUALITY, FF_MODERN | FIXED_PITCH, "宋体");
    HGDIOBJ old_font = SelectObject(dc, font);
    COLORREF const old_colour = SetTextColor(dc, kGridColour);
    // With right alignment the x given to TextOutA is the text's right end.
    UINT const old_align = SetTextAlign(dc, TA_RIGHT);
    grid_lines(dc, t, w, h, grid_step_x, grid_step_y, true);
    SetTextAlign(dc, old_align);
    SetTextColor(dc, old_colour);
    SelectObject(dc, old_font);
    // The old font is selected back first, because GDI must not delete a font that is still
    // selected into the DC.
    DeleteObject(font);
  }
  SetBkMode(dc, old_mode);
}

// Draws in pixels without the view transform. table_width and table_height count the lines, and
// the steps are pixel spacings.
void Dw_Coor_Lines::draw_grid_screen(HDC dc, Dw_Draw_Render&) {
  platform::ScopedPen pen(
      dc, PS_SOLID, 1,
      static_cast<COLORREF>(active_settings().get_long_val(Dw_System_Setting::kGridColour)));
  int const w = table_width;
  int const h = table_height;
  auto const right = static_cast<int>(w * grid_step_x);
  auto const bottom = static_cast<int>(h * grid_step_y);
  // The bound is inclusive. With w = 3 and a step of 10, columns fall at x = 0, 10, 20 and 30.
  for (int d = 0; d <= h; ++d) {
    auto const y = static_cast<int>(d * grid_step_y);
    line(dc, {0, y}, {right, y});
  }
  for (int d = 0; d <= w; ++d) {
    auto const x = static_cast<int>(d * grid_step_x);
    line(dc, {x, 0}, {x, bottom});
  }
}

// The two rulers and the marks that follow the mouse on them.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "cadcore/display/coor_lines.h"
#include "cadcore/display/draw_render.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/window/window.h"

namespace {

// Marks are drawn only where the ruler band is.
constexpr int kBand = 20;
// A ruler never gets more ticks than this, whatever the transform says.
constexpr long long kMaxTicks = 100000;

void line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Labels are numbers on screen: written in the C locale whatever the process
// locale is.
std::string label(double v, int decimals) {
  // Formats in fixed notation with the given number of decimals, so 3.14159 with 2 decimals gives
  // 3.14. A conversion failure gives an empty label.
  char buffer[64];
  auto const r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string();
}

// First and one-past-last tick index between two drawing coordinates; false
// when the range cannot be walked.
bool tick_range(double from, double to, double step, long long& first, long long& last) {
  // Tick indexes are the truncated quotients of each end by the step, taken in either order. From
  // -25 to 95 with step 10 gives first -2 and last 9. Ends that are not finite or exceed 1e15
  // steps, and spans over kMaxTicks, give false.
  double const a = std::trunc(from / step);
  double const c = std::trunc(to / step);
  if (!std::isfinite(a) || !std::isfinite(c) || std::fabs(a) > 1e15 || std::fabs(c) > 1e15)
    return false;
  first = static_cast<long long>(std::min(a, c));
  last = static_cast<long long>(std::max(a, c));
  return last - first <= kMaxTicks;
}

}  // namespace

// Chooses the drawing distance between ticks from q, the range over the ticks that fit. Above 1 it
// is rounded: range 500 over 40 ticks gives q 12.5 and step 13. Below 1 it is one more than the
// leading tenths, hundredths or thousandths count: q 0.075 misses tenths, has 7 hundredths, and
// gives step 0.08 with 1 decimal.
bool dw_rule_step(double drawing_range, long ruler_pixels, long tick_spacing, Dw_Rule_Step& out) {
  // A spacing below one pixel would divide by zero.
  long const spacing = tick_spacing < 1 ? 1 : tick_spacing;
  long const n = ruler_pixels / spacing;
  // A ruler shorter than one spacing has no room for a tick.
  if (n <= 0) return false;
  double const q = std::fabs(drawing_range) / static_cast<double>(n);
  if (!std::isfinite(q)) return false;
  out = Dw_Rule_Step{};
  if (q > 1.0) {
    out.step = std::trunc(q + 0.5);
    return true;
  }
  if (double const k = std::trunc(10.0 * q); k >= 1.0) {
    out.step = (k + 1.0) * 0.1;
    return true;
  }
  if (double const k = std::trunc(100.0 * q); k >= 1.0) {
    out = {(k + 1.0) * 0.01, "%.1f", 1};
    return true;
  }
  if (double const k = std::trunc(1000.0 * q); k >= 1.0) {
    out = {(k + 1.0) * 0.001, "%.2f", 2};
    return true;
  }
  // Below a thousandth per tick, and for a zero range, the step is fixed at 0.001.
  out = {0.001, "%.2f", 2};
  return true;
}

// Paints both ruler bands white and draws the axis lines at rule_width from the client corner.
// Then it draws labelled ticks along the top and, with a font turned 90 degrees, down the left.
// Band ends go to drawing coordinates through the inverse, and each tick comes back through t. The
// DC's font, background mode, text colour and alignment are restored at the end.
void Dw_Coor_Lines::draw_rule(HDC dc, Gk_Tran const& t, Dw_Draw_Render&) {
  if (ruler_wnd == nullptr || grid_mode == 2) return;
  auto make_font = [&](int escapement) {
    return CreateFontA(static_cast<int>(font_height), 0, escapement, 0, FW_DONTCARE, 0, 0, 0,
                       DEFAULT_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                       FF_MODERN | FIXED_PITCH, "Times New Roman");
  };
  HFONT font = make_font(0);
  HGDIOBJ const old_font = SelectObject(dc, font);
  int const old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF const old_colour = SetTextColor(dc, text_color);
  UINT const old_align = SetTextAlign(dc, TA_CENTER);

  RECT c{};
  GetClientRect(ruler_wnd, &c);
  {
    platform::ScopedBrush white(dc, 0xFFFFFF);
    platform::ScopedPen white_pen(dc, PS_SOLID, 1, 0xFFFFFF);
    Rectangle(dc, 0, 0, c.right, kBand);
    Rectangle(dc, 0, 0, kBand, c.bottom);
  }

  long const b = rule_width;
  long const x0 = c.left + b;
  long const y0 = c.top + b;
  Gk_Tran const back = t.inverse();
  Gk_Pt const corner = Gk_Pt(x0, y0, 0) * back;
  Gk_Pt const right_end = Gk_Pt(c.right, y0, 0) * back;
  Gk_Pt const bottom_end = Gk_Pt(x0, c.bottom, 0) * back;
  platform::ScopedPen tick_pen(dc, PS_SOLID, 1, tick_color);
  line(dc, x0, y0, c.right, y0);
  line(dc, x0, y0, x0, c.bottom);

  // Every tenth tick is long and labelled, every fifth is middle length, and the rest are short.
  // For example, 15 is middle and -20 is long.
  auto tick_length = [&](long long i) {
    return i % 10 == 0 ? long_tick : i % 5 == 0 ? middle_tick : short_tick;
  };
  Dw_Rule_Step step;
  long long first = 0;
  long long last = 0;
  // The left ruler reuses this horizontal step, so both rulers tick at the same drawing distance.
  // When no step can be chosen, neither ruler gets ticks.
  if (dw_rule_step(right_end.x() - corner.x(), c.right - x0, tick_spacing, step)) {
    if (tick_range(corner.x(), right_end.x(), step.step, first, last)) {
      for (long long i = first; i < last; ++i) {
        auto const x = static_cast<int>((Gk_Pt(i * step.step, corner.y(), 0) * t).x());
        if (i % 10 == 0) {
          std::string const text = label(i * step.step, step.decimals);
          TextOutA(dc, x, static_cast<int>(y0 - 2 * long_tick), text.c_str(),
                   static_cast<int>(text.size()));
        }
        // Only the tick lines are kept between the axis corner and the client edge. Labels are
        // drawn wherever their tick falls.
        if (x0 < x && x < c.right) line(dc, x, static_cast<int>(y0 - tick_length(i)), x, y0);
      }
    }
    // The turned font is selected before the upright one is deleted, because GDI will not delete a
    // font still selected in a DC.
    HFONT turned = make_font(900);
    SelectObject(dc, turned);
    DeleteObject(font);
    font = turned;
    if (tick_range(corner.y(), bottom_end.y(), step.step, first, last)) {
      for (long long i = first; i < last; ++i) {
        auto const y = static_cast<int>((Gk_Pt(corner.x(), i * step.step, 0) * t).y());
        if (i % 10 == 0) {
          std::string const text = label(i * step.step, step.decimals);
          TextOutA(dc, static_cast<int>(x0 - 2 * long_tick), y, text.c_str(),
                   static_cast<int>(text.size()));
        }
        if (y0 < y && y < c.bottom) line(dc, static_cast<int>(x0 - tick_length(i)), y, x0, y);
      }
    }
  }
  SetTextAlign(dc, old_align);
  SetTextColor(dc, old_colour);
  SetBkMode(dc, old_mode);
  SelectObject(dc, old_font);
  // font is the last font created here. Restoring old_font has just deselected it.
  DeleteObject(font);
}

// Moves the cursor marks on both rulers. The previous marks are drawn again to remove them, then
// the new ones are drawn and remembered in mouse_x and mouse_y. A mark is drawn only where its
// coordinate is at least kBand, clear of the other band.
void Dw_Coor_Lines::draw_mouse_line(HDC dc, POINT p) {
  if (dc == nullptr) return;
  int const old_rop = SetROP2(dc, R2_NOTXORPEN);
  platform::ScopedPen pen(dc, PS_SOLID, 1, mouse_line_color);
  auto marks = [&](int x, int y) {
    if (x >= kBand) line(dc, x, 0, x, kBand);
    if (y >= kBand) line(dc, 0, y, kBand, y);
  };
  // Drawn again in XOR, the old marks vanish.
  if (mouse_shown) marks(mouse_x, mouse_y);
  marks(p.x, p.y);
  mouse_x = p.x;
  mouse_y = p.y;
  mouse_shown = true;
  SetROP2(dc, old_rop);
}

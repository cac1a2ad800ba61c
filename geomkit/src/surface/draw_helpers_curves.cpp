// Ellipses, elliptic arcs, arrow heads and text.
#include <cmath>
#include <cstring>
#include <vector>

#include "geomkit/surface/draw_helpers.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"
#include "surface/device_pixels.h"

namespace {

using draw_detail::pix;

// Bezier handle length of a quarter ellipse, per unit radius.
constexpr double kBezierKappa = 0.5522847498308;

// Thirteen points form four cubic Bezier segments, one per quarter, closing at (left, cy); handles
// are kappa times the semi-axis, so a = 10 gives ka = 5. Each offset (dx, dy) from the pixel
// centre then maps to (dx cos θ + dy sin θ, dx sin θ - dy cos θ), θ = TWO_PI - angle.
void bezier_ellipse(HDC dc, Gk_Pt c, double a, double b, double angle, bool filled) {
  int const cx = pix(c.x());
  int const cy = pix(c.y());
  int const ka = pix(a * kBezierKappa);
  int const kb = pix(b * kBezierKappa);
  int const left = pix(cx - a);
  int const top = pix(cy - b);
  int const right = pix(cx + a);
  int const bottom = pix(cy + b);
  POINT pts[13] = {{left, cy},        {left, cy - kb},  {cx - ka, top},    {cx, top},
                   {cx + ka, top},    {right, cy - kb}, {right, cy},       {right, cy + kb},
                   {cx + ka, bottom}, {cx, bottom},     {cx - ka, bottom}, {left, cy + kb},
                   {left, cy}};
  double const theta = TWO_PI - angle;
  double const cs = std::cos(theta);
  double const sn = std::sin(theta);
  for (POINT& p : pts) {
    double const dx = p.x - cx;
    double const dy = p.y - cy;
    p = {pix(cx + dx * cs + dy * sn), pix(cy + dx * sn - dy * cs)};
  }
  if (filled) {
    BeginPath(dc);
    PolyBezier(dc, pts, 13);
    EndPath(dc);
    StrokeAndFillPath(dc);
  } else {
    PolyBezier(dc, pts, 13);
  }
}

}  // namespace

void api_dw_draw_ellipse(HDC dc, Gk_Pt c, double a, double b, double angle, int filled) {
  bezier_ellipse(dc, c, a, b, angle, filled != 0);
}

// Equal angles, or exactly 0 to TWO_PI, mean the full ellipse. Otherwise end moves a turn forward
// when not past start: start 3π/2 and end π/2 with angle 0 sweep π. t is a polar angle, r the
// ellipse's distance from its centre that way; 64 points span 63 steps.
void api_dw_draw_ellipse(HDC dc, Gk_Pt c, double a, double b, double start, double end,
                         double angle) {
  if (start == end || (start == 0.0 && end == TWO_PI)) {
    bezier_ellipse(dc, c, a, b, angle, false);
    return;
  }
  double const s = start - angle;
  double e = end - angle;
  if (e <= s) e += TWO_PI;
  double const step = (e - s) / 63.0;
  Gk_Tran const turn = rotate_transf(angle, Gk_Vec(0.0, 0.0, 1.0));
  POINT pts[64];
  for (int i = 0; i < 64; ++i) {
    double const t = s + i * step;
    double const ct = std::cos(t);
    double const st = std::sin(t);
    // Radius of the ellipse in direction t.
    double const r = 1.0 / std::sqrt(ct * ct / (a * a) + st * st / (b * b));
    Gk_Pt const q = Gk_Pt(r * ct, r * st, 0.0) * turn;
    pts[i] = {pix(c.x() + q.x()), pix(c.y() + q.y())};
  }
  Polyline(dc, pts, 64);
}

// These angles are parametric (a cos v, b sin v before rotation), and a start past end moves back
// a turn. Start 0 and end π give u from 0 to 49 steps of TWO_PI / 99, then the exact end: 51
// points.
void api_dw_draw_ellipse_ex(HDC dc, Gk_Pt c, double a, double b, double rotation, double start,
                            double end, Gk_Tran t) {
  double u = start > end ? start - TWO_PI : start;
  double const cr = std::cos(rotation);
  double const sr = std::sin(rotation);
  auto pixel = [&](double v) {
    Gk_Pt const p = Gk_Pt(c.x() + a * std::cos(v) * cr - b * std::sin(v) * sr,
                          c.y() + a * std::cos(v) * sr + b * std::sin(v) * cr, 0.0) *
                    t;
    return POINT{pix(p.x()), pix(p.y())};
  };
  std::vector<POINT> pts;
  // start and end lie within one turn: 99 steps at most; the bound also keeps
  // a caller's wider range from growing the polyline without end.
  for (int i = 0; u < end && i < 99; ++i, u += TWO_PI / 99.0) pts.push_back(pixel(u));
  pts.push_back(pixel(end));
  Polyline(dc, pts.data(), static_cast<int>(pts.size()));
}

// base lies length along dir from tip, with the two base corners half_width either side along
// perp. Style 1 outlines with the current pen; style 0 fills and outlines in colour.
void api_dw_draw_arrow(HDC dc, Gk_Tran t, long colour, Gk_Pt tip, Gk_Uvec dir, double length,
                       double half_width, int style) {
  if (style != 0 && style != 1) return;
  Gk_Vec const perp = normalise(dir * Gk_Vec(0.0, 0.0, 1.0));
  Gk_Pt const base = tip + dir * length;
  Gk_Pt const a = tip * t;
  Gk_Pt const b = (base + perp * half_width) * t;
  Gk_Pt const c = (base - perp * half_width) * t;
  if (style == 1) {
    api_dw_draw_triangle(dc, a, b, c, 0);
    return;
  }
  platform::ScopedBrush brush(dc, static_cast<COLORREF>(colour));
  platform::ScopedPen pen(dc, PS_SOLID, 0, static_cast<COLORREF>(colour));
  api_dw_draw_triangle(dc, a, b, c, 1);
}

// CreateFontA takes escapement in tenths of a degree. The settings are restored in reverse order,
// and the font is deleted only after it is deselected.
void api_dw_draw_text(HDC dc, char const* text, Gk_Pt pos, double height, double width, long colour,
                      double escapement, char const* face, bool bold, bool italic, int align, int) {
  if (text == nullptr) return;
  HFONT font = CreateFontA(pix(height), pix(width), pix(escapement), 0, bold ? 1 : 0,
                           italic ? 1 : 0, 0, 0, DEFAULT_CHARSET, OUT_STROKE_PRECIS,
                           CLIP_STROKE_PRECIS, DRAFT_QUALITY, FIXED_PITCH | FF_MODERN, face);
  HGDIOBJ old_font = SelectObject(dc, font);
  int const old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF const old_colour = SetTextColor(dc, static_cast<COLORREF>(colour));
  UINT const old_align = SetTextAlign(dc, static_cast<UINT>(align));
  TextOutA(dc, pix(pos.x()), pix(pos.y()), text, static_cast<int>(std::strlen(text)));
  SetTextAlign(dc, old_align);
  SetTextColor(dc, old_colour);
  SetBkMode(dc, old_mode);
  SelectObject(dc, old_font);
  DeleteObject(font);
}

// Markers, lines, arcs, circles, rectangles and triangles.
#include "geomkit/surface/draw_helpers.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "geomkit/lists/point_set.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"
#include "surface/device_pixels.h"

namespace {

using draw_detail::pix;

// LineTo leaves out the end pixel, so this covers (x1, y1) up to but not including (x2, y2); the
// markers below add 1 to a far end they want drawn.
void line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// MoveToEx to the first point, LineTo every following one.
void chain(HDC dc, std::initializer_list<POINT> pts) {
  auto it = pts.begin();
  MoveToEx(dc, it->x, it->y, nullptr);
  for (++it; it != pts.end(); ++it) LineTo(dc, it->x, it->y);
}

// The outline closes by returning to its first corner. The filled square uses Rectangle with a
// black brush selected only for this call; its border comes from the current pen.
void square_marker(HDC dc, int x, int y, int s, bool filled) {
  if (!filled) {
    chain(dc, {{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}, {x - s, y - s}});
    return;
  }
  platform::ScopedBrush black(dc, 0);
  Rectangle(dc, x - s, y - s, x + s, y + s);
}

void circle_marker(HDC dc, int x, int y, int s, bool filled) {
  if (s == 3) {
    // A hand-made 5x5 disc: GDI's smallest circles look ragged.
    if (filled) {
      // With LineTo dropping the end pixel, x - 1 to x + 2 covers three pixels and x - 2 to x + 3
      // five, so the filled rows are 3, 5, 5, 5 and 3 wide.
      line(dc, x - 1, y - 2, x + 2, y - 2);
      line(dc, x - 2, y - 1, x + 3, y - 1);
      line(dc, x - 2, y, x + 3, y);
      line(dc, x - 2, y + 1, x + 3, y + 1);
      line(dc, x - 1, y + 2, x + 2, y + 2);
    } else {
      line(dc, x - 1, y - 2, x + 2, y - 2);
      line(dc, x - 1, y + 2, x + 2, y + 2);
      line(dc, x - 2, y - 1, x - 2, y + 2);
      line(dc, x + 2, y - 1, x + 2, y + 2);
    }
    return;
  }
  // Arc with equal start and end points draws the whole ellipse, here a circle of radius s.
  if (filled)
    Ellipse(dc, x - s, y - s, x + s, y + s);
  else
    Arc(dc, x - s, y - s, x + s, y + s, x, y + s, x, y + s);
}

// Five vertices 72 degrees apart, each turned from the previous truncated one; joining them as 0,
// 3, 1, 4, 2 skips one vertex each time and draws a pentagram.
void star_marker(HDC dc, int x, int y, int s) {
  POINT const centre{x, y};
  std::array<POINT, 5> p{};
  p[0] = {x, y - s};
  for (int i = 1; i < 5; ++i) {
    p[i] = p[i - 1];
    api_dw_rotate_point(p[i], centre, TWO_PI * 0.2);
  }
  chain(dc, {p[0], p[3], p[1], p[4], p[2], p[0]});
}

void triangle_marker(HDC dc, int x, int y, int s) {
  POINT const centre{x, y};
  double const third = TWO_PI * 0.3333333333333333;
  POINT p0{x, y - s};
  POINT p1 = p0;
  api_dw_rotate_point(p1, centre, third);
  POINT p2 = p1;
  api_dw_rotate_point(p2, centre, third);
  p2.y = p1.y;  // keep the base level whatever the rounding did
  chain(dc, {p0, p1, p2, p0});
}

}  // namespace

// A five-pixel plus; COLORREF is 0x00BBGGRR, so this value is pure blue.
void api_dw_draw_point(HDC dc, Gk_Pt p) {
  COLORREF const blue = 0x00FF0000;
  int const x = pix(p.x());
  int const y = pix(p.y());
  SetPixel(dc, x, y, blue);
  SetPixel(dc, x - 1, y, blue);
  SetPixel(dc, x + 1, y, blue);
  SetPixel(dc, x, y - 1, blue);
  SetPixel(dc, x, y + 1, blue);
}

// Styles are 0 square, 1 circle, 2 plus, 3 cross, 4 plus and cross, 5 star, 6 triangle and 7 plus
// in a circle; other values draw nothing. The + 1 on far ends makes up for LineTo: with s = 2 and
// y = 10, y - s to y + s + 1 covers rows 8 to 12.
void api_dw_draw_point(HDC dc, Gk_Pt p, int style, int size, int filled) {
  int const x = pix(p.x());
  int const y = pix(p.y());
  int const s = size;
  switch (style) {
    case 0:
      square_marker(dc, x, y, s, filled != 0);
      break;
    case 1:
      circle_marker(dc, x, y, s, filled != 0);
      break;
    case 2:
      line(dc, x, y - s, x, y + s + 1);
      line(dc, x - s, y, x + s + 1, y);
      break;
    case 3:
      line(dc, x - s - 1, y - s - 1, x + s + 1, y + s + 1);
      line(dc, x - s - 1, y + s + 1, x + s + 1, y - s - 1);
      break;
    case 4:
      line(dc, x - s, y - s, x + s + 1, y + s + 1);
      line(dc, x - s, y + s, x + s + 1, y - s - 1);
      line(dc, x - s, y, x + s + 1, y);
      line(dc, x, y - s, x, y + s);
      break;
    case 5:
      star_marker(dc, x, y, s);
      break;
    case 6:
      triangle_marker(dc, x, y, s);
      break;
    case 7:
      line(dc, x, y - s, x, y + s + 1);
      line(dc, x - s, y, x + s + 1, y);
      Arc(dc, x - s, y - s, x + s, y + s, x, y + s, x, y + s);
      break;
    default:
      break;
  }
}

void api_dw_draw_line(HDC dc, Gk_Pt a, Gk_Pt b) {
  line(dc, pix(a.x()), pix(a.y()), pix(b.x()), pix(b.y()));
}

void api_dw_draw_arc(HDC dc, Gk_Pt start, Gk_Pt end, Gk_Pt centre, double r) {
  int const sx = pix(start.x());
  int const sy = pix(start.y());
  int const ex = pix(end.x());
  int const ey = pix(end.y());
  // Distinct points on one pixel: GDI would draw the whole circle.
  if (!same_point(start, end, resabs) && sx == ex && sy == ey) return;
  Arc(dc, pix(centre.x() - r), pix(centre.y() - r), pix(centre.x() + r), pix(centre.y() + r), sx,
      sy, ex, ey);
}

void api_dw_draw_arc(HDC, Gk_Pt, double, double, Gk_Pt, Gk_Pt) {}

// The filled circle takes the current brush; the outline passes all-zero start and end points, and
// equal points make Arc draw the full ellipse.
void api_dw_draw_circle(HDC dc, Gk_Pt c, double r, int filled) {
  int const l = pix(c.x() - r);
  int const t = pix(c.y() - r);
  int const rt = pix(c.x() + r);
  int const b = pix(c.y() + r);
  if (filled != 0)
    Ellipse(dc, l, t, rt, b);
  else
    Arc(dc, l, t, rt, b, 0, 0, 0, 0);
}

// n + 1 points, the last turned a full 2π back onto p0 so the polyline closes: n = 4 gives the top
// point, three quarter turns of it, then the top again. t is applied when the set draws.
void api_dw_draw_circle(HDC dc, Gk_Pt c, double r, Gk_Tran t, int n) {
  if (n < 1) return;
  double const step = TWO_PI / n;
  Gk_Pt const p0 = c + Gk_Vec(0.0, 1.0, 0.0) * r;
  Gk_Vec const to_origin = Gk_Pt() - c;
  std::vector<Gk_Pt> pts;
  pts.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    Gk_Tran const turn = translate_transf(to_origin) *
                         rotate_transf(i * step, Gk_Vec(0.0, 0.0, 1.0)) *
                         translate_transf(-to_origin);
    pts.push_back(p0 * turn);
  }
  Gk_Pt_Sets sets;
  sets.init(static_cast<unsigned long>(pts.size()), pts.data());
  sets.draw(dc, t, 0x00FF0000);
}

// The unnamed double is not used. Any two opposite corners work, since the five points visit all
// four and close. Filled, the polyline becomes a path outlined by the current pen and filled in
// colour.
void api_dw_draw_rect(HDC dc, Gk_Pt a, Gk_Pt b, double, int filled, long colour) {
  int const ax = pix(a.x());
  int const ay = pix(a.y());
  int const bx = pix(b.x());
  int const by = pix(b.y());
  POINT const pts[5] = {{ax, ay}, {bx, ay}, {bx, by}, {ax, by}, {ax, ay}};
  if (filled == 0) {
    Polyline(dc, pts, 5);
    return;
  }
  platform::ScopedBrush brush(dc, static_cast<COLORREF>(colour));
  BeginPath(dc);
  Polyline(dc, pts, 5);
  EndPath(dc);
  StrokeAndFillPath(dc);
}

void api_dw_draw_triangle(HDC dc, Gk_Pt a, Gk_Pt b, Gk_Pt c, int filled) {
  POINT const pts[4] = {{pix(a.x()), pix(a.y())},
                        {pix(b.x()), pix(b.y())},
                        {pix(c.x()), pix(c.y())},
                        {pix(a.x()), pix(a.y())}};
  if (filled != 0)
    Polygon(dc, pts, 4);
  else
    Polyline(dc, pts, 4);
}

// Rotation about centre, truncated by pix. With y growing downward, a positive angle turns
// clockwise on screen: an offset (0, -s) turned 72 degrees becomes (s sin 72°, -s cos 72°), up and
// to the right.
void api_dw_rotate_point(POINT& p, POINT centre, double angle) {
  double const dx = p.x - centre.x;
  double const dy = p.y - centre.y;
  double const c = std::cos(angle);
  double const s = std::sin(angle);
  p.x = pix(dx * c - dy * s + centre.x);
  p.y = pix(dx * s + dy * c + centre.y);
}

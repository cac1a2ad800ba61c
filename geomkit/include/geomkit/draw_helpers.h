// Small GDI figures drawn straight onto a device context: grip and selection
// markers, lines, arcs, circles, ellipses, rectangles, arrow heads and text.
//
// Positions are device pixels already (only x and y are read) and every
// coordinate is truncated towards zero. The helpers draw with the pen, brush
// and text settings the DC already has unless they say otherwise, and put
// back whatever they change.
#pragma once

#include "geomkit/values/transform.h"
#include "geomkit/values/vectors.h"
#include "platform/base/win_types.h"

// Five blue pixels: the point and its four neighbours.
void api_dw_draw_point(HDC dc, Gk_Pt p);
// A marker of `style` (0 square, 1 circle, 2 plus, 3 diagonal cross, 4 plus
// and cross, 5 star, 6 triangle, 7 plus in a circle; others draw nothing) of
// half-size `size`, filled when `filled` is non-zero.
void api_dw_draw_point(HDC dc, Gk_Pt p, int style, int size, int filled);
void api_dw_draw_line(HDC dc, Gk_Pt a, Gk_Pt b);
// Arc of the circle (centre, r) from start to end in the DC's arc direction;
// equal points give the whole circle, points less than a pixel apart nothing.
void api_dw_draw_arc(HDC dc, Gk_Pt start, Gk_Pt end, Gk_Pt centre, double r);
// Kept for callers; draws nothing.
void api_dw_draw_arc(HDC dc, Gk_Pt centre, double r, double angle, Gk_Pt start, Gk_Pt end);
void api_dw_draw_circle(HDC dc, Gk_Pt c, double r, int filled);
// An n-sided polygon on the circle, mapped through t, in blue; n < 1 draws
// nothing.
void api_dw_draw_circle(HDC dc, Gk_Pt c, double r, Gk_Tran t, int n);
// Outline of the rectangle a-b; filled: stroked and filled with a brush of
// `colour` made for the call.
void api_dw_draw_rect(HDC dc, Gk_Pt a, Gk_Pt b, double unused, int filled, long colour);
// A whole ellipse with half axes a, b turned by `angle`, as one Bezier.
void api_dw_draw_ellipse(HDC dc, Gk_Pt c, double a, double b, double angle, int filled);
// The arc between the polar angles start and end of that ellipse, as a
// 64-point polyline (the whole ellipse for start = end or 0..2π).
void api_dw_draw_ellipse(HDC dc, Gk_Pt c, double a, double b, double start, double end,
                         double angle);
// The arc between the parameters start and end (within one turn of each
// other) of the ellipse turned by `rotation`, mapped through t.
void api_dw_draw_ellipse_ex(HDC dc, Gk_Pt c, double a, double b, double rotation, double start,
                            double end, Gk_Tran t);
void api_dw_draw_triangle(HDC dc, Gk_Pt a, Gk_Pt b, Gk_Pt c, int filled);
// An arrow head from `tip` back along `dir`, mapped through t: style 0 filled
// in `colour`, style 1 outlined with the current pen, others nothing.
void api_dw_draw_arrow(HDC dc, Gk_Tran t, long colour, Gk_Pt tip, Gk_Uvec dir, double length,
                       double half_width, int style);
// Turns p about centre by angle (radians), truncating the result.
void api_dw_rotate_point(POINT& p, POINT centre, double angle);
// UTF-8 text in a font of its own (bold = weight 1 when `bold`); a null text
// draws nothing.
void api_dw_draw_text(HDC dc, char const* text, Gk_Pt pos, double height, double width, long colour,
                      double escapement, char const* face, bool bold, bool italic, int align,
                      int unused);

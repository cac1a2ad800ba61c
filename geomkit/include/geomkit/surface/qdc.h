// The off-screen drawing surface: a memory device context with a DIB section
// selected into it, plus the library's own pixel, span, line, ellipse,
// rectangle-fill and polygon-fill routines that write straight into the DIB's
// pixel memory, one set per colour depth (8, 16, 24, 32 bits per pixel).
//
// Coordinates are DIB pixels, y growing downwards; rows are stored bottom-up.
// Every routine clips to the draw rectangle, which is always kept inside the
// DIB. The object also carries the view's margins, the background colour and
// the world rectangle the draw rectangle shows. The member order is part of
// the interface.
#pragma once

#include <memory>

#include "geomkit/lists/rect.h"
#include "geomkit/values/transform.h"
#include "platform/base/win_types.h"

// Hooks of bitblt; nothing in the suite sets them, so the defaults hold.
extern bool g_is_show_cross;                         // draw a centre cross before copying
extern long g_cross_color;                           // its pen colour
extern void (*g_draw_callback)(HDC dc, void* data);  // called with the memory DC
extern void* g_callback_vobj;                        // passed to g_draw_callback

// The header a DIB is made from: the 40-byte BITMAPINFOHEADER followed by a
// 256-entry colour table (masks at 16 and 32 bits, the palette at 8 bits).
struct Gk_Qdc_Header {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};

class Gk_Qdc {
 public:
  Gk_Qdc();
  virtual ~Gk_Qdc();
  // No two objects may release the same DC and DIB.
  Gk_Qdc(const Gk_Qdc&) = delete;
  Gk_Qdc& operator=(const Gk_Qdc&) = delete;

  // Makes the DIB and the memory DC for a drawing area of w × h pixels (the
  // margins are added on the left and at the top). depth 0 takes the depth
  // of dc; 8 or less becomes 8; other depths than 8, 16, 24 and 32 are
  // refused, and so is pixel memory beyond what an int can address. The
  // current colour is derived anew for the DIB's depth. Null when a memory
  // DC already exists or a step fails.
  HDC CreateCompatibleDC(HDC dc, int w, int h, int depth);
  int DeleteDC();  // 1
  // Fits the surface to the window's client area less the margins (always
  // recreated, all white); nothing without a window or for an empty area.
  // Its size and draw rectangle are set at once; the DIB itself is made
  // when it is first drawn on, copied or asked for, so that a surface
  // resized again or thrown away before then is never allocated and filled.
  void resize();
  void resize(int w, int h);  // the same with an explicit drawing-area size
  // Optional centre cross and draw hook, then the whole DIB onto target.
  void bitblt(HDC target);

  HDC GetDC() const;
  HBITMAP GetBitmap() const;

  // Stored ordered and clamped to the DIB.
  void SetDrawRect(RECT r);
  RECT screen_rect() const { return m_rect; }
  RECT GetDrawRect() const { return m_rect; }

  void set_rect_dist(long top, long right, long bottom, long left);
  long* rect_dist() { return m_rect_dist; }  // top, right, bottom, left

  void wnd(HWND w) { m_wnd = w; }
  HWND wnd() const { return m_wnd; }
  void black_color(long c) { m_black_color = c; }
  long black_color() const { return m_black_color; }
  COLORREF GetColor() const { return m_color; }
  Gk_Rect& draw_rect() { return m_draw_rect; }
  // m_draw_rect = the draw rectangle's corners mapped through t.
  void rebuild_draw_rect(const Gk_Tran& t);

  // Makes c (0x00BBGGRR) current; with `contrast`, the background colour is
  // replaced by its complement.
  void SetColor(COLORREF c, bool contrast);
  // on: 3 pixels on, 2 off, with a 16-pixel period; off: solid.
  void SetLineStyleDashed(int on);

  // The first point is set, the second never.
  void Line(int x1, int y1, int x2, int y2);
  void HLine(int y, int x1, int x2);  // x2 exclusive
  void VLine(int x, int y1, int y2);  // y2 exclusive
  void SetPixel(int x, int y);
  // Last segment first; p[0] itself is never set.
  void Polyline(const POINT* p, int n);
  void Ellipse(int x1, int y1, int x2, int y2);
  void FillRect(const RECT* r);  // right and bottom exclusive; dashed too
  // Rings end where a point repeats the ring's first point. With `fill`,
  // an even-odd scan fill in fill_color (0xFFFFFFFF, i.e. −1: the current
  // colour), then the outlines in the current colour.
  void Polygon(const POINT* p, int n, int fill, COLORREF fill_color);

 private:
  using LineFn = void (Gk_Qdc::*)(int, int, int, int);
  using SpanFn = void (Gk_Qdc::*)(int, int, int);
  using PixelFn = void (Gk_Qdc::*)(int, int);

  template <int Bytes>
  BYTE* address(int x, int y) const;
  template <int Bytes>
  void line_impl(int x1, int y1, int x2, int y2);
  template <int Bytes>
  void hline_impl(int y, int x1, int x2);
  template <int Bytes>
  void vline_impl(int x, int y1, int y2);
  template <int Bytes>
  void set_pixel_impl(int x, int y);

  void Line8(int x1, int y1, int x2, int y2);
  void Line16(int x1, int y1, int x2, int y2);
  void Line24(int x1, int y1, int x2, int y2);
  void Line32(int x1, int y1, int x2, int y2);
  void HLine8(int y, int x1, int x2);
  void HLine16(int y, int x1, int x2);
  void HLine24(int y, int x1, int x2);
  void HLine32(int y, int x1, int x2);
  void VLine8(int x, int y1, int y2);
  void VLine16(int x, int y1, int y2);
  void VLine24(int x, int y1, int y2);
  void VLine32(int x, int y1, int y2);
  void SetPixel8(int x, int y);
  void SetPixel16(int x, int y);
  void SetPixel24(int x, int y);
  void SetPixel32(int x, int y);

  bool clip_line(int& x1, int& y1, int& x2, int& y2, bool& exchanged) const;
  bool select_depth(int depth);
  bool build_header(int depth, int w, int h);
  void clamp_rect();
  void size_for(int w, int h);
  void NormalizeRect(RECT& r) const;
  int pixel_for(COLORREF c) const;
  void fill_rings(const POINT* p, int n, COLORREF fill_color);
  void recreate_for_window(int w, int h);
  // Makes the DIB a resize asked for, if it is not made yet. The DIB is
  // part of the surface's state from the resize on, only made later, so
  // the const accessors make it too.
  void make_window_surface() const;
  bool has_bits() {
    make_window_surface();
    return m_bits != nullptr;
  }

  HDC m_hdc = nullptr;
  HGDIOBJ m_old_bitmap = nullptr;
  int m_width = 0;
  int m_height = 0;
  RECT m_rect{0, 0, 0, 0};
  int m_depth = 0;
  int m_stride = 0;
  BYTE* m_bits = nullptr;
  int m_image_size = 0;
  std::unique_ptr<Gk_Qdc_Header> m_header;
  int m_pixel = 0;
  unsigned char m_dash[16];
  LineFn m_line = nullptr;
  SpanFn m_hline = nullptr;
  SpanFn m_vline = nullptr;
  PixelFn m_set_pixel = nullptr;
  HBITMAP m_bitmap = nullptr;
  Gk_Rect m_draw_rect;
  long m_black_color = 0;
  COLORREF m_color = 0;
  HWND m_wnd = nullptr;
  long m_rect_dist[4] = {0, 0, 0, 0};  // top, right, bottom, left
  // A DIB of this drawing-area size is to be made on the window's DC.
  bool m_window_surface_due = false;
  int m_due_width = 0;
  int m_due_height = 0;
  int m_due_depth = 0;
};

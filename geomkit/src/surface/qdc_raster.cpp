// The memory surface's own raster routines: pixels, spans, clipped lines,
// ellipses and rectangle fills, written straight into the DIB's pixel memory
// with one routine set per depth. Integer arithmetic per pixel; floating
// point only where endpoints are clipped.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "geomkit/surface/qdc.h"

// ---------------------------------------------------------------------------
// Per-depth primitives. Rows are stored bottom-up.

namespace {

int trunc_to_int(double v) {
  return static_cast<int>(v);
}  // towards zero

// x + trunc(step), where the step from one endpoint towards the other may be
// wider than an int although the sum lies between the endpoints.
int advance(int x, double step) {
  return static_cast<int>(x + static_cast<long long>(step));
}

// Stores a pixel value at p in the depth's byte layout (little-endian words;
// at 24 bits the bytes blue, green, red of 0x00RRGGBB).
template <int Bytes>
inline void put(BYTE* p, std::uint32_t v) {
  if constexpr (Bytes == 1) {
    p[0] = static_cast<BYTE>(v);
  } else if constexpr (Bytes == 2) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
  } else if constexpr (Bytes == 3) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
  } else {
    const BYTE le[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                        static_cast<BYTE>(v >> 24)};
    std::memcpy(p, le, 4);
  }
}

}  // namespace

template <int Bytes>
inline BYTE* Gk_Qdc::address(int x, int y) const {
  return m_bits + static_cast<std::ptrdiff_t>(m_height - 1 - y) * m_stride +
         static_cast<std::ptrdiff_t>(x) * Bytes;
}

template <int Bytes>
void Gk_Qdc::set_pixel_impl(int x, int y) {
  if (x < m_rect.left || x >= m_rect.right || y < m_rect.top || y >= m_rect.bottom) return;
  put<Bytes>(address<Bytes>(x, y), static_cast<std::uint32_t>(m_pixel));
}

template <int Bytes>
void Gk_Qdc::hline_impl(int y, int x1, int x2) {
  if (x1 >= x2) return;
  const auto v = static_cast<std::uint32_t>(m_pixel);
  BYTE* p = address<Bytes>(x1, y);
  static constexpr unsigned char kSolid[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  if (std::memcmp(m_dash, kSolid, sizeof(kSolid)) == 0) {
    for (int x = x1; x < x2; ++x, p += Bytes) put<Bytes>(p, v);  // the common case, no pattern test
    return;
  }
  for (int x = x1; x < x2; ++x, p += Bytes) {
    if (m_dash[(x + 1) & 15] != 0) put<Bytes>(p, v);
  }
}

template <int Bytes>
void Gk_Qdc::vline_impl(int x, int y1, int y2) {
  if (y1 >= y2) return;
  const auto v = static_cast<std::uint32_t>(m_pixel);
  BYTE* p = address<Bytes>(x, y1);
  for (int y = y1; y < y2; ++y, p -= m_stride) {  // rows are bottom-up
    if (m_dash[(y + 1) & 15] != 0) put<Bytes>(p, v);
  }
}

// Clips the segment to the draw rectangle, rows first, then columns; the
// endpoints come back ordered by x. `exchanged` tells whether (x1, y1) is the
// caller's second point. False when nothing is left to draw.
bool Gk_Qdc::clip_line(int& x1, int& y1, int& x2, int& y2, bool& exchanged) const {
  const RECT& r = m_rect;
  exchanged = false;
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    exchanged = true;
  }
  if (y2 < r.top) return false;
  if (y1 < r.top) {
    x1 = advance(x1, (double(r.top) - y1) * (double(x2) - x1) / (double(y2) - y1));
    y1 = r.top;
  }
  if (y1 >= r.bottom) return false;
  if (y2 >= r.bottom) {
    x2 = trunc_to_int((double(r.bottom) - y1 - 1) * (double(x2) - x1) / (double(y2) - y1) + x1);
    y2 = r.bottom - 1;
  }

  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    exchanged = !exchanged;
  }
  if (x2 < r.left) return false;
  if (x1 < r.left) {
    if (x2 == x1) return false;
    y1 = advance(y1, (double(r.left) - x1) * (double(y2) - y1) / (double(x2) - x1));
    x1 = r.left;
  }
  if (x1 >= r.right) return false;
  if (x2 >= r.right) {
    if (x2 == x1) return false;
    y2 = trunc_to_int((double(r.right) - x1 - 1) * (double(y2) - y1) / (double(x2) - x1) + y1);
    x2 = r.right - 1;
  }
  return true;
}

template <int Bytes>
void Gk_Qdc::line_impl(int x1, int y1, int x2, int y2) {
  bool exchanged = false;
  if (!clip_line(x1, y1, x2, y2, exchanged)) return;

  // Bresenham over n = the major difference steps. The far end of the walk
  // is never set: not exchanged, the pixels from (x1, y1) up to before
  // (x2, y2); exchanged, from one step on up to (x2, y2). Either way the
  // caller's first point is set and the second is not.
  const int dx = x2 - x1;
  const int dy = y2 - y1;
  const int ady = std::abs(dy);
  const int sy = dy < 0 ? -1 : 1;
  const std::ptrdiff_t row_step =
      -static_cast<std::ptrdiff_t>(sy) * m_stride;  // rows are bottom-up
  const auto v = static_cast<std::uint32_t>(m_pixel);
  BYTE* p = address<Bytes>(x1, y1);
  int x = x1;
  int y = y1;
  auto walk = [&](int n, auto&& step, auto&& dash_on) {
    if (n <= 0) return;
    if (exchanged) step();
    for (int i = 1; i < n; ++i) {
      if (dash_on()) put<Bytes>(p, v);
      step();
    }
    if (dash_on()) put<Bytes>(p, v);
  };
  if (ady < dx) {
    int err = -dx;
    walk(
        dx,
        [&] {
          ++x;
          p += Bytes;
          err += 2 * ady;
          if (err >= 0) {
            p += row_step;
            err -= 2 * dx;
          }
        },
        [&] { return m_dash[(x + 1) & 15] != 0; });
    return;
  }
  // y major: the pattern follows the rows; when y falls as x grows it is
  // mirrored between the two end rows.
  const int mirror = y1 + y2 + 1;
  int err = -ady;
  walk(
      ady,
      [&] {
        y += sy;
        p += row_step;
        err += 2 * dx;
        if (err >= 0) {
          p += Bytes;
          err -= 2 * ady;
        }
      },
      [&] { return m_dash[(sy > 0 ? y + 1 : mirror - y) & 15] != 0; });
}

void Gk_Qdc::Line8(int x1, int y1, int x2, int y2) {
  line_impl<1>(x1, y1, x2, y2);
}
void Gk_Qdc::Line16(int x1, int y1, int x2, int y2) {
  line_impl<2>(x1, y1, x2, y2);
}
void Gk_Qdc::Line24(int x1, int y1, int x2, int y2) {
  line_impl<3>(x1, y1, x2, y2);
}
void Gk_Qdc::Line32(int x1, int y1, int x2, int y2) {
  line_impl<4>(x1, y1, x2, y2);
}
void Gk_Qdc::HLine8(int y, int x1, int x2) {
  hline_impl<1>(y, x1, x2);
}
void Gk_Qdc::HLine16(int y, int x1, int x2) {
  hline_impl<2>(y, x1, x2);
}
void Gk_Qdc::HLine24(int y, int x1, int x2) {
  hline_impl<3>(y, x1, x2);
}
void Gk_Qdc::HLine32(int y, int x1, int x2) {
  hline_impl<4>(y, x1, x2);
}
void Gk_Qdc::VLine8(int x, int y1, int y2) {
  vline_impl<1>(x, y1, y2);
}
void Gk_Qdc::VLine16(int x, int y1, int y2) {
  vline_impl<2>(x, y1, y2);
}
void Gk_Qdc::VLine24(int x, int y1, int y2) {
  vline_impl<3>(x, y1, y2);
}
void Gk_Qdc::VLine32(int x, int y1, int y2) {
  vline_impl<4>(x, y1, y2);
}
void Gk_Qdc::SetPixel8(int x, int y) {
  set_pixel_impl<1>(x, y);
}
void Gk_Qdc::SetPixel16(int x, int y) {
  set_pixel_impl<2>(x, y);
}
void Gk_Qdc::SetPixel24(int x, int y) {
  set_pixel_impl<3>(x, y);
}
void Gk_Qdc::SetPixel32(int x, int y) {
  set_pixel_impl<4>(x, y);
}

bool Gk_Qdc::select_depth(int depth) {
  switch (depth) {
    case 8:
      m_line = &Gk_Qdc::Line8, m_hline = &Gk_Qdc::HLine8, m_vline = &Gk_Qdc::VLine8;
      m_set_pixel = &Gk_Qdc::SetPixel8;
      return true;
    case 16:
      m_line = &Gk_Qdc::Line16, m_hline = &Gk_Qdc::HLine16, m_vline = &Gk_Qdc::VLine16;
      m_set_pixel = &Gk_Qdc::SetPixel16;
      return true;
    case 24:
      m_line = &Gk_Qdc::Line24, m_hline = &Gk_Qdc::HLine24, m_vline = &Gk_Qdc::VLine24;
      m_set_pixel = &Gk_Qdc::SetPixel24;
      return true;
    case 32:
      m_line = &Gk_Qdc::Line32, m_hline = &Gk_Qdc::HLine32, m_vline = &Gk_Qdc::VLine32;
      m_set_pixel = &Gk_Qdc::SetPixel32;
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Public drawing, clipped to the draw rectangle.

void Gk_Qdc::Line(int x1, int y1, int x2, int y2) {
  if (has_bits()) (this->*m_line)(x1, y1, x2, y2);
}

void Gk_Qdc::HLine(int y, int x1, int x2) {
  if (!has_bits() || y < m_rect.top || y >= m_rect.bottom) return;
  if (x1 > x2) std::swap(x1, x2);
  if (x2 < m_rect.left || x1 >= m_rect.right) return;
  x1 = std::max<int>(x1, m_rect.left);
  x2 = std::min<int>(x2, m_rect.right - 1);
  (this->*m_hline)(y, x1, x2);
}

void Gk_Qdc::VLine(int x, int y1, int y2) {
  if (!has_bits() || x < m_rect.left || x >= m_rect.right) return;
  if (y1 > y2) std::swap(y1, y2);
  if (y2 < m_rect.top || y1 >= m_rect.bottom) return;
  y1 = std::max<int>(y1, m_rect.top);
  y2 = std::min<int>(y2, m_rect.bottom - 1);
  (this->*m_vline)(x, y1, y2);
}

void Gk_Qdc::SetPixel(int x, int y) {
  if (has_bits()) (this->*m_set_pixel)(x, y);
}

void Gk_Qdc::Polyline(const POINT* p, int n) {
  if (p == nullptr) return;
  for (int i = n - 2; i >= 0; --i) Line(p[i + 1].x, p[i + 1].y, p[i].x, p[i].y);
}

void Gk_Qdc::Ellipse(int x1, int y1, int x2, int y2) {
  if (!has_bits()) return;
  // Wide integers: a²b² outgrows 64 bits long before a view is that large.
  using Wide = __int128;
  const long long cx = (static_cast<long long>(x1) + x2) / 2;
  const long long cy = (static_cast<long long>(y1) + y2) / 2;
  const long long a = std::llabs(static_cast<long long>(x1) - x2) / 2;
  const long long b = std::llabs(static_cast<long long>(y1) - y2) / 2;
  // Clipped here in wide integers; the pixel routine clips again.
  const PixelFn set_pixel = m_set_pixel;
  auto plot = [&](long long x, long long y) {
    if (x < m_rect.left || x >= m_rect.right || y < m_rect.top || y >= m_rect.bottom) return;
    (this->*set_pixel)(static_cast<int>(x), static_cast<int>(y));
  };
  auto plot4 = [&](long long x, long long y) {
    plot(cx + x, cy + y);
    plot(cx - x, cy + y);
    plot(cx + x, cy - y);
    plot(cx - x, cy - y);
  };
  plot(cx, cy + b);
  plot(cx, cy - b);

  const Wide a2 = Wide(a) * a;
  const Wide b2 = Wide(b) * b;
  long long x = 0;
  long long y = b;
  Wide px = 0;
  Wide py = 2 * a2 * b;
  Wide p = static_cast<Wide>(double(b2) - double(a2) * double(b) + double(a2) / 4.0 + 0.5);
  while (px < py) {
    ++x;
    px += 2 * b2;
    if (p >= 0) {
      --y;
      py -= 2 * a2;
      p += b2 + px - py;
    } else {
      p += b2 + px;
    }
    plot4(x, y);
  }
  p = static_cast<Wide>(double(b2) * (x + 0.5) * (x + 0.5) +
                        double(a2) * double(y - 1) * double(y - 1) - double(a2) * double(b2) + 0.5);
  while (y > 0) {
    --y;
    py -= 2 * a2;
    if (p <= 0) {
      ++x;
      px += 2 * b2;
      p += a2 + px - py;
    } else {
      p += a2 - py;
    }
    plot4(x, y);
  }
}

void Gk_Qdc::NormalizeRect(RECT& r) const {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  r.left = std::max(r.left, m_rect.left);
  r.top = std::max(r.top, m_rect.top);
  r.right = std::min(r.right, m_rect.right);
  r.bottom = std::min(r.bottom, m_rect.bottom);
}

void Gk_Qdc::FillRect(const RECT* r) {
  if (!has_bits() || r == nullptr) return;
  RECT rc = *r;
  NormalizeRect(rc);
  if (rc.left >= rc.right) return;
  for (int y = rc.top; y < rc.bottom; ++y) (this->*m_hline)(y, rc.left, rc.right);
}

// ---------------------------------------------------------------------------
// Colour and line style.

int Gk_Qdc::pixel_for(COLORREF c) const {
  const std::uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  const std::uint32_t rgb = (r << 16) | (g << 8) | b;  // 0x00RRGGBB
  auto entry = [&](int i) {
    const RGBQUAD& q = m_header->bmiColors[i];
    return (std::uint32_t(q.rgbReserved) << 24) | (std::uint32_t(q.rgbRed) << 16) |
           (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
  };
  if (m_depth == 16 && m_header != nullptr) {
    const int rs = std::countr_zero(entry(0));
    const int gs = std::countr_zero(entry(1));
    const int bs = std::countr_zero(entry(2));
    return static_cast<int>((((r * 31) / 255) << rs) | (((g * 63) / 255) << gs) |
                            (((b * 31) / 255) << bs));
  }
  if (m_depth == 8 && m_header != nullptr) {
    for (int i = 0; i < 256; ++i) {
      if (entry(i) == rgb) return i;
    }
    return 256;  // stored as its low byte: entry 0, white
  }
  return static_cast<int>(rgb);
}

void Gk_Qdc::SetColor(COLORREF c, bool contrast) {
  if (contrast && c == static_cast<COLORREF>(m_black_color)) c = ~c & 0xFFFFFF;
  if (c == m_color) return;
  m_color = c;
  m_pixel = pixel_for(c);
}

void Gk_Qdc::SetLineStyleDashed(int on) {
  for (int i = 0; i < 16; ++i) m_dash[i] = (on == 0 || i % 5 <= 2) ? 1 : 0;
}

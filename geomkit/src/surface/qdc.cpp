// Life cycle of the memory surface: the DIB header, creating and releasing
// the DIB and its memory DC, fitting to a window and copying to a target.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "geomkit/surface/qdc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/window/window.h"
#include "qdc_palette.h"

bool g_is_show_cross = false;
long g_cross_color = 0x0FF0000F;
void (*g_draw_callback)(HDC dc, void* data) = nullptr;
void* g_callback_vobj = nullptr;

namespace {

RGBQUAD quad(std::uint32_t v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
          static_cast<BYTE>(v >> 24)};
}

std::int64_t stride_for(int depth, int width) {
  return ((std::int64_t{depth} * width + 31) / 32) * 4;
}

}  // namespace

Gk_Qdc::Gk_Qdc() {
  SetLineStyleDashed(0);
}

Gk_Qdc::~Gk_Qdc() {
  DeleteDC();
}

bool Gk_Qdc::build_header(int depth, int w, int h) {
  m_header.reset(new (std::nothrow) Gk_Qdc_Header{});
  if (m_header == nullptr) return false;
  BITMAPINFOHEADER& bi = m_header->bmiHeader;
  bi.biSize = sizeof(BITMAPINFOHEADER);
  bi.biWidth = w;
  bi.biHeight = h;  // positive: bottom-up rows
  bi.biPlanes = 1;
  bi.biBitCount = static_cast<WORD>(depth);
  bi.biCompression = depth == 16 ? BI_BITFIELDS : BI_RGB;
  bi.biSizeImage = static_cast<DWORD>(stride_for(depth, w) * h);
  bi.biClrUsed = depth == 8 ? 256 : 0;
  RGBQUAD* table = m_header->bmiColors;
  switch (depth) {
    case 32:
      table[0] = quad(0x00FF0000), table[1] = quad(0x0000FF00), table[2] = quad(0x000000FF);
      break;
    case 16:
      table[0] = quad(0xF800), table[1] = quad(0x07E0), table[2] = quad(0x001F);
      break;
    case 8:
      for (int i = 0; i < 256; ++i) table[i] = quad(gk_detail::kQdcPalette8[i]);
      break;
    case 24:
      table[0] = quad(0x00FFFFFF);
      break;
    default:
      break;
  }
  return true;
}

HDC Gk_Qdc::CreateCompatibleDC(HDC dc, int w, int h, int depth) {
  make_window_surface();  // a surface a resize asked for exists, as if made then
  if (m_hdc != nullptr) return nullptr;
  if (m_bitmap != nullptr) {
    ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_bits = nullptr;
  }
  m_header.reset();

  if (depth == 0) depth = ::GetDeviceCaps(dc, BITSPIXEL);
  if (depth <= 8) depth = 8;
  if (!select_depth(depth)) return nullptr;  // no routines for this depth
  m_depth = depth;

  size_for(w, h);
  if (m_width <= 0 || m_height <= 0) return nullptr;
  // The pixel memory is addressed with int sizes; refuse what they cannot hold.
  const std::int64_t stride = stride_for(depth, m_width);
  if (stride * m_height > std::numeric_limits<int>::max()) return nullptr;
  m_stride = static_cast<int>(stride);
  m_image_size = m_stride * m_height;

  if (!build_header(depth, m_width, m_height)) return nullptr;
  // The current colour's pixel value belongs to the old depth (or is the
  // construction 0, which is white at 8 bits): derive it for this DIB.
  m_pixel = pixel_for(m_color);
  void* bits = nullptr;
  m_bitmap = ::CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(m_header.get()),
                                DIB_RGB_COLORS, &bits, nullptr, 0);
  if (m_bitmap == nullptr || bits == nullptr) return nullptr;
  m_bits = static_cast<BYTE*>(bits);
  std::memset(m_bits, 0xFF, static_cast<size_t>(m_image_size));  // white at every depth

  m_hdc = ::CreateCompatibleDC(dc);
  if (m_hdc == nullptr) return nullptr;
  m_old_bitmap = ::SelectObject(m_hdc, m_bitmap);
  return m_hdc;
}

// The DIB's size for a drawing area of w × h with the margins, and its draw
// rectangle: all of it less the margins on the left and at the top.
void Gk_Qdc::size_for(int w, int h) {
  m_width = w + static_cast<int>(m_rect_dist[3]);
  m_height = h + static_cast<int>(m_rect_dist[0]);
  m_rect = {static_cast<LONG>(m_rect_dist[3]), static_cast<LONG>(m_rect_dist[0]), m_width,
            m_height};
  clamp_rect();
}

int Gk_Qdc::DeleteDC() {
  m_window_surface_due = false;
  if (m_hdc != nullptr) {
    ::SelectObject(m_hdc, m_old_bitmap);
    ::DeleteDC(m_hdc);
    m_hdc = nullptr;
    m_old_bitmap = nullptr;
  }
  if (m_bitmap != nullptr) {
    ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
  }
  m_header.reset();
  m_bits = nullptr;
  return 1;
}

void Gk_Qdc::clamp_rect() {
  const LONG w = std::max(m_width, 0);
  const LONG h = std::max(m_height, 0);
  m_rect.left = std::clamp<LONG>(m_rect.left, 0, w);
  m_rect.right = std::clamp<LONG>(m_rect.right, 0, w);
  m_rect.top = std::clamp<LONG>(m_rect.top, 0, h);
  m_rect.bottom = std::clamp<LONG>(m_rect.bottom, 0, h);
}

void Gk_Qdc::SetDrawRect(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  m_rect = r;
  clamp_rect();  // no routine may write outside the pixel memory
}

void Gk_Qdc::set_rect_dist(long top, long right, long bottom, long left) {
  m_rect_dist[0] = top;
  m_rect_dist[1] = right;
  m_rect_dist[2] = bottom;
  m_rect_dist[3] = left;
}

void Gk_Qdc::rebuild_draw_rect(const Gk_Tran& t) {
  const Gk_Pt a = Gk_Pt(m_rect.left, m_rect.top, 0.0) * t;
  const Gk_Pt b = Gk_Pt(m_rect.right, m_rect.bottom, 0.0) * t;
  m_draw_rect.set_rect(Gk_Pt(std::min(a.x(), b.x()), std::max(a.y(), b.y()), 0.0),
                       Gk_Pt(std::max(a.x(), b.x()), std::min(a.y(), b.y()), 0.0));
}

// A new DIB of w × h on the window's DC (all white), made when first used:
// the old one goes now, and the size and draw rectangle are the new DIB's.
void Gk_Qdc::recreate_for_window(int w, int h) {
  // The depth is the window's now, even if it is gone when the DIB is made.
  HDC window_dc = ::GetDC(m_wnd);
  m_due_depth = ::GetDeviceCaps(window_dc, BITSPIXEL);
  ::ReleaseDC(m_wnd, window_dc);
  DeleteDC();
  m_window_surface_due = true;
  m_due_width = w;
  m_due_height = h;
  size_for(w, h);
}

void Gk_Qdc::make_window_surface() const {
  if (!m_window_surface_due) return;
  // Every surface is a member or a local of something that changes it;
  // none is defined const, so the cast only lifts the accessors' promise.
  auto* self = const_cast<Gk_Qdc*>(this);
  self->m_window_surface_due = false;
  HDC window_dc = ::GetDC(m_wnd);
  self->CreateCompatibleDC(window_dc, m_due_width, m_due_height, m_due_depth);
  ::ReleaseDC(m_wnd, window_dc);
}

HDC Gk_Qdc::GetDC() const {
  make_window_surface();
  return m_hdc;
}

HBITMAP Gk_Qdc::GetBitmap() const {
  make_window_surface();
  return m_bitmap;
}

void Gk_Qdc::resize() {
  if (m_wnd == nullptr) return;
  RECT client{};
  ::GetClientRect(m_wnd, &client);
  m_rect = {static_cast<LONG>(client.left + m_rect_dist[3]),
            static_cast<LONG>(client.top + m_rect_dist[0]),
            static_cast<LONG>(client.right - m_rect_dist[1]),
            static_cast<LONG>(client.bottom - m_rect_dist[2])};
  if (m_rect.bottom - m_rect.top <= 0 || m_rect.right - m_rect.left <= 0) {
    clamp_rect();  // the old DIB stays
    return;
  }
  recreate_for_window(m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
}

void Gk_Qdc::resize(int w, int h) {
  if (m_wnd == nullptr) return;
  RECT client{};
  ::GetClientRect(m_wnd, &client);
  m_rect = {static_cast<LONG>(client.left + m_rect_dist[3]),
            static_cast<LONG>(client.top + m_rect_dist[0]),
            static_cast<LONG>(client.right - m_rect_dist[1]),
            static_cast<LONG>(client.bottom - m_rect_dist[2])};
  if (client.bottom - client.top <= 0 || client.right - client.left <= 0) {
    clamp_rect();
    return;
  }
  recreate_for_window(w, h);
}

void Gk_Qdc::bitblt(HDC target) {
  make_window_surface();
  if (g_is_show_cross && m_hdc != nullptr) {
    platform::ScopedPen pen(m_hdc, PS_SOLID, 1, static_cast<COLORREF>(g_cross_color));
    const int x = (m_rect.right - m_rect.left) / 2;
    const int y = (m_rect.bottom - m_rect.top) / 2;
    ::MoveToEx(m_hdc, x, m_rect.top, nullptr);
    ::LineTo(m_hdc, x, m_rect.bottom);
    ::MoveToEx(m_hdc, m_rect.left, y, nullptr);
    ::LineTo(m_hdc, m_rect.right, y);
  }
  if (g_draw_callback != nullptr) g_draw_callback(m_hdc, g_callback_vobj);
  ::BitBlt(target, 0, 0, m_width, m_height, m_hdc, 0, 0, SRCCOPY);
}

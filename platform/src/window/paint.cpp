// Painting: BeginPaint / EndPaint and the client pixels a backend shows.
#include <bit>
#include <cstring>

#include "platform/window/window.h"
#include "window_object.h"

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!IsWindow(window) || paint == nullptr) return nullptr;
  paint->fErase = FALSE;
  if (!GetUpdateRect(window, &paint->rcPaint, FALSE)) GetClientRect(window, &paint->rcPaint);
  paint->hdc = GetDC(window);
  return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  ReleaseDC(window, paint->hdc);
  ValidateRect(window, nullptr);
  return TRUE;
}

namespace platform {

std::vector<std::uint32_t> ClientPixels(HWND window, int* width, int* height) {
  detail::Surface* s = detail::WindowSurface(window);
  if (width) *width = s ? s->width() : 0;
  if (height) *height = s ? s->height() : 0;
  if (s == nullptr) return {};
  std::vector<std::uint32_t> out(static_cast<std::size_t>(s->width()) * s->height());
  for (int y = 0; y < s->height(); ++y) {
    std::uint32_t* to = out.data() + static_cast<std::size_t>(y) * s->width();
    if (s->depth() == 32 && std::endian::native == std::endian::little) {
      // A window's own surface: its words are the colour already, a row at
      // a time, with the top byte (not colour) made opaque.
      std::memcpy(to, s->PixelAddress(0, y), static_cast<std::size_t>(s->width()) * 4);
      for (int x = 0; x < s->width(); ++x) to[x] |= 0xFF000000u;
    } else if (s->depth() == 32) {
      const std::uint8_t* row = s->PixelAddress(0, y);
      for (int x = 0; x < s->width(); ++x, row += 4)
        to[x] = 0xFF000000u | row[0] | (std::uint32_t{row[1]} << 8) | (std::uint32_t{row[2]} << 16);
    } else {
      for (int x = 0; x < s->width(); ++x) to[x] = 0xFF000000u | (s->Read(x, y) & 0xFFFFFF);
    }
  }
  return out;
}

}  // namespace platform

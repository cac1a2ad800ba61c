/*
 * Writes the pixels of a device context's target surface, a bitmap or a window to a PNG file as
 * 8-bit RGB, using libpng's simplified write API. It can also render an area of a device context
 * as text rows, one character per pixel, chosen from a colour legend. An unknown handle or a
 * missing surface gives false, or no rows.
 */
#include "platform/gdi/surface_dump.h"

#include <png.h>

#include <algorithm>

#include "device_context.h"
#include "gdi_objects.h"
#include "raster.h"
#include "window_object.h"

namespace platform {
namespace {

bool WriteSurface(const std::filesystem::path& file, const detail::Surface* surface) {
  if (surface == nullptr) return false;
  const int w = surface->width(), h = surface->height();
  // The buffer is packed with three bytes per pixel and rows top first, so its stride is w * 3.
  std::vector<png_byte> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each pixel is read back as a COLORREF, so the file holds the colour the surface reports,
      // with no alpha.
      const COLORREF c = surface->ColorFromPixel(surface->Read(x, y));
      png_byte* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = GetRValue(c);
      p[1] = GetGValue(c);
      p[2] = GetBValue(c);
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_file(&image, file.c_str(), 0, rgb.data(), w * 3, nullptr) != 0;
  // This releases whatever libpng still holds for the image, whether or not the write succeeded.
  png_image_free(&image);
  return ok;
}

}  // namespace

bool WritePng(const std::filesystem::path& file, HDC dc) {
  const HDC__* d = detail::FindDC(dc);
  return d != nullptr && WriteSurface(file, detail::TargetSurface(*d));
}

bool WritePng(const std::filesystem::path& file, HBITMAP bitmap) {
  const detail::BitmapObject* b = detail::FindBitmap(bitmap);
  return b != nullptr && WriteSurface(file, b->surface.get());
}

bool WritePng(const std::filesystem::path& file, HWND window) {
  return WriteSurface(file, detail::WindowSurface(window));
}

std::vector<std::string> PixelRows(HDC dc, const RECT& area, const std::map<COLORREF, char>& legend,
                                   char other) {
  std::vector<std::string> rows;
  const HDC__* d = detail::FindDC(dc);
  const detail::Surface* s = d ? detail::TargetSurface(*d) : nullptr;
  RECT r;
  // Only the part of `area` inside the surface is read; for example, area (-2, -2, 3, 3) on a
  // surface at the origin gives three rows of three characters.
  if (s == nullptr || !detail::IntersectRect(area, s->bounds(), &r)) return rows;
  for (int y = r.top; y < r.bottom; ++y) {
    std::string row;
    for (int x = r.left; x < r.right; ++x) {
      // Colours that are not in the legend are written as `other`.
      auto it = legend.find(s->ColorFromPixel(s->Read(x, y)));
      row.push_back(it == legend.end() ? other : it->second);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace platform

/*
 * Owns a memory DC with a 32-bit DIB section selected into it, so tests draw through dc() and read
 * pixels back with At or Count; the destructor releases the GDI objects in reverse order.
 */
#pragma once
// A 32-bit top-down bitmap in a memory DC for the preview's pixel tests.
#include <cstdint>

#include "platform/gdi/gdi.h"

namespace lightguide_test {

class PreviewSurface {
 public:
  PreviewSurface(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so y = 0 is the top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    // The DC's previous bitmap is kept so the destructor can restore it.
    old_ = SelectObject(dc_, bitmap_);
  }
  ~PreviewSurface() {
    // The bitmap is deselected first, because GDI cannot delete a bitmap that is still selected
    // into a DC.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // Copies would release the same DC and bitmap twice.
  PreviewSurface(const PreviewSurface&) = delete;
  PreviewSurface& operator=(const PreviewSurface&) = delete;

  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  // Pixels of `color` in [x0, x1) x [y0, y1).
  int Count(COLORREF color, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) == color ? 1 : 0;
    return n;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);

}  // namespace lightguide_test

#pragma once
// A pen or brush made and selected into a DC for one scope; the previous
// object is selected back and the new one deleted when the scope ends. And
// pixels of one's own to draw on for one scope: a memory DC with a surface.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi.h"

namespace platform {

class ScopedPen {
 public:
  ScopedPen(HDC dc, int style, int width, COLORREF colour)
      : dc_(dc), pen_(CreatePen(style, width, colour)), old_(SelectObject(dc_, pen_)) {}
  ~ScopedPen() {
    SelectObject(dc_, old_);
    DeleteObject(pen_);
  }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HGDIOBJ old_;
};

class ScopedBrush {
 public:
  ScopedBrush(HDC dc, COLORREF colour) : ScopedBrush(dc, CreateSolidBrush(colour), kAdopt) {}
  // Selects a brush the caller made (solid or hatched) and deletes it later.
  struct Adopt {};
  static constexpr Adopt kAdopt{};
  ScopedBrush(HDC dc, HBRUSH owned, Adopt)
      : dc_(dc), brush_(owned), old_(SelectObject(dc_, brush_)) {}
  ~ScopedBrush() {
    SelectObject(dc_, old_);
    DeleteObject(brush_);
  }
  ScopedBrush(const ScopedBrush&) = delete;
  ScopedBrush& operator=(const ScopedBrush&) = delete;

 private:
  HDC dc_;
  HBRUSH brush_;
  HGDIOBJ old_;
};

// A top-down 32-bit surface `width` x `height` selected into a memory DC of
// its own, freed with the object; its pixels start as the DIB section's
// (black). ok() says whether it could be made.
class ScopedSurface {
 public:
  ScopedSurface(long width, long height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ != nullptr) bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_ != nullptr) old_ = SelectObject(dc_, bitmap_);
  }
  ~ScopedSurface() {
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  ScopedSurface(const ScopedSurface&) = delete;
  ScopedSurface& operator=(const ScopedSurface&) = delete;

  bool ok() const { return old_ != nullptr && bits_ != nullptr; }
  HDC dc() const { return dc_; }
  long width() const { return width_; }
  long height() const { return height_; }
  std::uint32_t* row(long y) const {
    return static_cast<std::uint32_t*>(bits_) +
           static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  // Every pixel set to `pixel`.
  void Fill(std::uint32_t pixel) {
    std::uint32_t* first = row(0);
    std::fill(first, first + static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
              pixel);
  }

 private:
  long width_;
  long height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace platform

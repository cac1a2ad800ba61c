#pragma once
// A DIB section in a memory DC for pixel tests, and golden-image helpers.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/gdi/surface_dump.h"

namespace platform::testing {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

// 8-bit surfaces get this table: white, black, red, green, blue, greys, and
// black again last, so that inverting the index of white gives black.
inline std::vector<COLORREF> TestPalette() {
  std::vector<COLORREF> table = {kWhite, kBlack, kRed, kGreen, kBlue};
  for (int i = 5; i < 255; ++i) table.push_back(RGB(i, i, i));
  table.push_back(kBlack);
  return table;
}

class DibSurface {
 public:
  DibSurface(int width, int height, int depth, bool top_down = false) {
    std::vector<std::uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = top_down ? -height : height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(depth);
    h.biCompression = depth == 16 ? BI_BITFIELDS : BI_RGB;
    auto* table = block.data() + sizeof(BITMAPINFOHEADER);
    auto put = [&](int i, std::uint32_t v) {
      for (int b = 0; b < 4; ++b) table[4 * i + b] = static_cast<std::uint8_t>(v >> (8 * b));
    };
    if (depth == 16) {
      put(0, 0xF800), put(1, 0x07E0), put(2, 0x001F);
    } else if (depth == 8) {
      h.biClrUsed = 256;
      const auto palette = TestPalette();
      for (int i = 0; i < 256; ++i)
        put(i,
            (GetRValue(palette[i]) << 16) | (GetGValue(palette[i]) << 8) | GetBValue(palette[i]));
    }
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateDIBSection(dc_, info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
    stride_ = ((width * depth + 31) / 32) * 4;
    height_ = height;
    width_ = width;
    Clear(kWhite);
  }
  ~DibSurface() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  DibSurface(const DibSurface&) = delete;
  DibSurface& operator=(const DibSurface&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  std::uint8_t* bits() const { return static_cast<std::uint8_t*>(bits_); }
  int stride() const { return stride_; }
  std::size_t size() const { return static_cast<std::size_t>(stride_) * height_; }
  std::vector<std::uint8_t> Bytes() const { return {bits(), bits() + size()}; }

  void Clear(COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  // Rows of the whole surface: '.' white, '#' black, 'r', 'g', 'b', else '?'.
  std::vector<std::string> Rows() const {
    return PixelRows(dc_, RECT{0, 0, width_, height_},
                     {{kWhite, '.'}, {kBlack, '#'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}});
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
  int stride_ = 0, width_ = 0, height_ = 0;
};

using platform::ScopedBrush;
using platform::ScopedPen;

// A drawing done over a whole width x height surface and again band by
// band, each band a surface of `band_rows` rows whose origin is moved down
// to the band's first row: `draw(dc, dy)` draws with everything moved down
// by dy. The whole surface's rows, and how many of the bands' pixels
// differ from them.
struct Banded {
  std::vector<std::string> whole;
  int differ = 0;
};
template <class Draw>
Banded DrawnInBands(int width, int height, int band_rows, Draw&& draw) {
  Banded out;
  DibSurface whole(width, height, 32);
  draw(whole.dc(), 0);
  out.whole = whole.Rows();
  for (int top = 0; top < height; top += band_rows) {
    DibSurface band(width, band_rows, 32);
    draw(band.dc(), -top);
    const std::vector<std::string> rows = band.Rows();
    for (int y = 0; y < band_rows && top + y < height; ++y)
      for (int x = 0; x < width; ++x) out.differ += rows[y][x] != out.whole[top + y][x];
  }
  return out;
}

// A drawing done over a whole width x height surface, then on a surface of
// the size of `window` whose origin is moved to the window's corner, as a
// view scrolled there draws it, and again over the whole surface clipped
// to the window: `draw(dc, dx, dy)` draws with everything moved by dx, dy.
// How many of the moved surface's pixels differ from the whole one's, and
// how many of the clipped one's differ inside the window or are drawn
// outside it.
struct Windowed {
  int moved = 0;
  int clipped = 0;
};
template <class Draw>
Windowed DrawnThroughWindow(int width, int height, const RECT& window, Draw&& draw) {
  Windowed out;
  DibSurface whole(width, height, 32);
  draw(whole.dc(), 0, 0);
  const std::vector<std::string> want = whole.Rows();

  DibSurface moved(window.right - window.left, window.bottom - window.top, 32);
  draw(moved.dc(), -window.left, -window.top);
  const std::vector<std::string> part = moved.Rows();
  for (std::size_t y = 0; y < part.size(); ++y)
    for (std::size_t x = 0; x < part[y].size(); ++x)
      out.moved += part[y][x] != want[window.top + y][window.left + x];

  DibSurface clipped(width, height, 32);
  const POINT corners[] = {{window.left, window.top},
                           {window.right, window.top},
                           {window.right, window.bottom},
                           {window.left, window.bottom}};
  const INT count = 4;
  HRGN region = CreatePolyPolygonRgn(corners, &count, 1, ALTERNATE);
  SelectClipRgn(clipped.dc(), region);
  DeleteObject(region);
  draw(clipped.dc(), 0, 0);
  const std::vector<std::string> got = clipped.Rows();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool inside =
          x >= window.left && x < window.right && y >= window.top && y < window.bottom;
      out.clipped += got[y][x] != (inside ? want[y][x] : '.');
    }
  return out;
}

}  // namespace platform::testing

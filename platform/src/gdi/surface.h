#pragma once
// Pixel memory in the Windows DIB layout and the conversions between
// COLORREF values and the pixel values of each depth.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/base/win_types.h"

namespace platform::detail {

struct PixelFormat {
  int depth = 32;  // 8, 16, 24 or 32
  // 16 and 32 bits: where each channel lives in the pixel value.
  std::uint32_t red_mask = 0x00FF0000;
  std::uint32_t green_mask = 0x0000FF00;
  std::uint32_t blue_mask = 0x000000FF;
  // 8 bits: the colour table as 0x00RRGGBB values.
  std::array<std::uint32_t, 256> palette{};
  int palette_size = 0;

  bool operator==(const PixelFormat&) const = default;
  static PixelFormat Rgb32() { return PixelFormat{}; }
};

// Applies a binary raster operation (R2_*) to pen and destination bits.
constexpr std::uint32_t Rop2(int rop, std::uint32_t pen, std::uint32_t dst) {
  // R2 codes minus one are truth tables indexed by (pen bit << 1) | dst bit.
  const unsigned table = static_cast<unsigned>(rop - 1);
  std::uint32_t r = 0;
  if (table & 1u) r |= ~pen & ~dst;
  if (table & 2u) r |= ~pen & dst;
  if (table & 4u) r |= pen & ~dst;
  if (table & 8u) r |= pen & dst;
  return r;
}

class Surface {
 public:
  // Answers null for an unsupported format or a size that is empty or too big.
  static std::unique_ptr<Surface> Create(int width, int height, bool top_down,
                                         const PixelFormat& format);

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  int depth() const { return format_.depth; }
  bool top_down() const { return top_down_; }
  const PixelFormat& format() const { return format_; }
  std::uint8_t* bits() { return memory_.get(); }
  const std::uint8_t* bits() const { return memory_.get(); }
  std::size_t size_bytes() const { return static_cast<std::size_t>(stride_) * height_; }
  RECT bounds() const { return RECT{0, 0, width_, height_}; }

  std::uint32_t PixelFromColor(COLORREF color) const;
  COLORREF ColorFromPixel(std::uint32_t pixel) const;
  // The bits of a pixel value that hold colour; raster operations touch only these.
  std::uint32_t color_bits() const { return color_bits_; }

  // No bounds checks: callers clip first.
  std::uint8_t* PixelAddress(int x, int y) { return Address(x, y); }
  const std::uint8_t* PixelAddress(int x, int y) const { return Address(x, y); }
  std::uint32_t Read(int x, int y) const;
  void Write(int x, int y, std::uint32_t pixel);
  void Apply(int x, int y, std::uint32_t pixel, int rop) {
    if (rop == R2_COPYPEN_CODE) {
      Write(x, y, (pixel & color_bits_) | (Read(x, y) & ~color_bits_));
      return;
    }
    const std::uint32_t dst = Read(x, y);
    Write(x, y, (Rop2(rop, pixel, dst) & color_bits_) | (dst & ~color_bits_));
  }
  // Pixels [x0, x1) of row y as Apply(x, y, pixel, R2_COPYPEN) leaves them,
  // a row at a time: fills of wide areas go through here.
  void CopyPenRun(int y, int x0, int x1, std::uint32_t pixel);
  void Fill(std::uint8_t byte);

 private:
  static constexpr int R2_COPYPEN_CODE = 13;
  Surface() = default;
  std::uint8_t* Address(int x, int y) const;

  // Zeroed pixel memory of that many bytes, and its release.
  static std::uint8_t* TakeMemory(std::size_t bytes);
  struct FreeMemory {
    void operator()(std::uint8_t* p) const;
  };
  std::unique_ptr<std::uint8_t[], FreeMemory> memory_;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  bool top_down_ = false;
  PixelFormat format_;
  std::uint32_t color_bits_ = 0;
};

// Per pixel, so inline: every line and span of a drawing call goes through them.
inline std::uint8_t* Surface::Address(int x, int y) const {
  const int row = top_down_ ? y : height_ - 1 - y;
  return memory_.get() + static_cast<std::size_t>(row) * stride_ +
         static_cast<std::size_t>(x) * (format_.depth / 8);
}

inline std::uint32_t Surface::Read(int x, int y) const {
  const std::uint8_t* p = Address(x, y);
  switch (format_.depth) {
    case 8:
      return p[0];
    case 16:
      return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
    case 24:
      return static_cast<std::uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    default:
      return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
             (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
}

inline void Surface::Write(int x, int y, std::uint32_t pixel) {
  std::uint8_t* p = Address(x, y);
  const int bytes = format_.depth / 8;
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(pixel >> (8 * i));
}

// A window's client surface (made on first use), null for a dead window or
// an empty client area. The window layer defines it; window DCs draw into it.
Surface* WindowSurface(HWND window);

}  // namespace platform::detail

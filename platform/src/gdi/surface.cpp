/*
 * Allocates pixel memory in the DIB layout after checking the size and the pixel format, and
 * converts COLORREF values to and from pixel values for 8-bit palettes, 24-bit pixels and 16- or
 * 32-bit bitfields. Create sets the stride, the row order and color_bits_, which CopyPenRun, Apply
 * and the conversions all rely on. Memory comes zeroed from TakeMemory and goes back through
 * FreeMemory when the Surface is destroyed. CopyPenRun merges whole 32-bit words on little-endian
 * hosts and otherwise falls back to per-pixel Apply.
 */
#include "surface.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace platform::detail {
namespace {

// Refuse surfaces beyond this many bytes rather than fail somewhere deeper.
constexpr std::size_t kMaxSurfaceBytes = std::size_t{1} << 30;

// Scales an 8-bit channel to the mask's width and places it at the mask's lowest set bit. For
// 0xF800 (5 bits, shift 11), 200 >> 3 = 25, and 25 << 11 = 0xC800. Masks wider than 8 bits shift
// left instead and leave their low bits zero.
std::uint32_t ChannelToMask(int value8, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  std::uint32_t v = bits >= 8 ? static_cast<std::uint32_t>(value8) << (bits - 8)
                              : static_cast<std::uint32_t>(value8) >> (8 - bits);
  return (v << shift) & mask;
}

// Rounds the channel to the 0..255 range: a 5-bit value of 25 gives (25 * 255 + 15) / 31 = 206.
// The 64-bit max keeps a 32-bit-wide mask from overflowing the shift.
int MaskToChannel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
  const std::uint64_t v = (pixel & mask) >> shift;
  return static_cast<int>((v * 255 + max / 2) / max);
}

// Once shifted down to bit 0, a single run of ones carries out entirely when one is added. So 0xF0
// gives 0xF & 0x10 = 0 and is accepted, while 0x50 gives 0x5 & 0x6 = 4 and is rejected.
bool ContiguousMask(std::uint32_t mask) {
  if (mask == 0) return false;
  const std::uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

}  // namespace

std::unique_ptr<Surface> Surface::Create(int width, int height, bool top_down,
                                         const PixelFormat& format) {
  if (width <= 0 || height <= 0) return nullptr;
  const int depth = format.depth;
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return nullptr;
  // Each bitfield mask must be non-empty, one run, within the pixel width and apart from the
  // others, as the conversions assume.
  if (depth == 16 || depth == 32) {
    const std::uint32_t limit = depth == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    for (std::uint32_t m : {format.red_mask, format.green_mask, format.blue_mask})
      if (!ContiguousMask(m) || (m & ~limit) != 0) return nullptr;
    if ((format.red_mask & format.green_mask) || (format.red_mask & format.blue_mask) ||
        (format.green_mask & format.blue_mask))
      return nullptr;
  }
  // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12.
  // The 64-bit arithmetic cannot overflow before the size check.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * depth + 31) / 32) * 4;
  const std::uint64_t bytes = stride * static_cast<std::uint64_t>(height);
  if (bytes > kMaxSurfaceBytes) return nullptr;

  std::unique_ptr<Surface> s(new Surface());
  s->memory_.reset(TakeMemory(static_cast<std::size_t>(bytes)));
  // On a failed allocation the half-built Surface is deleted along with s.
  if (s->memory_ == nullptr) return nullptr;
  s->width_ = width;
  s->height_ = height;
  // This fits in an int because height is at least 1, so the size check bounds stride by 1 << 30.
  s->stride_ = static_cast<int>(stride);
  s->top_down_ = top_down;
  s->format_ = format;
  // At 8 and 24 bits every bit holds colour. Bitfield formats count only their masks, so raster
  // operations leave the other bits, such as the top byte of the default 32-bit format, untouched.
  switch (depth) {
    case 8:
      s->color_bits_ = 0xFF;
      break;
    case 24:
      s->color_bits_ = 0xFFFFFF;
      break;
    default:
      s->color_bits_ = format.red_mask | format.green_mask | format.blue_mask;
      break;
  }
  return s;
}

std::uint8_t* Surface::TakeMemory(std::size_t bytes) {
  // Zeroed by the system as pages are first touched: a window-sized canvas
  // is not written twice, and one that is dropped before use (the view's
  // canvases at the frame's first size) costs next to nothing. No huge-page
  // hint: with direct compaction a single fault of a hinted block can stall
  // for tens of milliseconds, far more than the small-page faults it saves.
  return static_cast<std::uint8_t*>(std::calloc(bytes, 1));
}

// Releases with free, matching the calloc in TakeMemory.
void Surface::FreeMemory::operator()(std::uint8_t* p) const {
  std::free(p);
}

std::uint32_t Surface::PixelFromColor(COLORREF color) const {
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  switch (format_.depth) {
    case 24:
      // Write stores the lowest byte first, so blue lands first in memory, as the DIB layout
      // wants.
      return static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
    case 8: {
      // Exact entry first, else the nearest one (lowest index on ties).
      const std::uint32_t want = static_cast<std::uint32_t>((r << 16) | (g << 8) | b);
      int best = 0;
      long best_distance = std::numeric_limits<long>::max();
      for (int i = 0; i < format_.palette_size; ++i) {
        const std::uint32_t e = format_.palette[i];
        if (e == want) return static_cast<std::uint32_t>(i);
        const long dr = static_cast<long>((e >> 16) & 0xFF) - r;
        const long dg = static_cast<long>((e >> 8) & 0xFF) - g;
        const long db = static_cast<long>(e & 0xFF) - b;
        const long d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {
          best_distance = d;
          best = i;
        }
      }
      // With an empty palette the loop does nothing and index 0 is returned.
      return static_cast<std::uint32_t>(best);
    }
    default:
      return ChannelToMask(r, format_.red_mask) | ChannelToMask(g, format_.green_mask) |
             ChannelToMask(b, format_.blue_mask);
  }
}

COLORREF Surface::ColorFromPixel(std::uint32_t pixel) const {
  switch (format_.depth) {
    case 24:
      return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    case 8: {
      const std::uint32_t index = pixel & 0xFF;
      if (static_cast<int>(index) >= format_.palette_size) return RGB(0, 0, 0);
      const std::uint32_t e = format_.palette[index];
      return RGB((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF);
    }
    default:
      return RGB(MaskToChannel(pixel, format_.red_mask), MaskToChannel(pixel, format_.green_mask),
                 MaskToChannel(pixel, format_.blue_mask));
  }
}

void Surface::CopyPenRun(int y, int x0, int x1, std::uint32_t pixel) {
  if constexpr (std::endian::native == std::endian::little) {
    if (format_.depth == 32) {
      // Whole words: the pixel's colour bits set, the others kept.
      const std::uint32_t set = pixel & color_bits_, keep = ~color_bits_;
      // Address resolves bottom-up rows once; pixels of one row lie 4 bytes apart, so p just steps
      // along.
      std::uint8_t* p = Address(x0, y);
      for (int x = x0; x < x1; ++x, p += 4) {
        std::uint32_t word;
        // On little-endian hosts this word equals the value Read builds from the four bytes.
        // memcpy makes no assumption about alignment.
        std::memcpy(&word, p, 4);
        word = set | (word & keep);
        std::memcpy(p, &word, 4);
      }
      return;
    }
  }
  for (int x = x0; x < x1; ++x) Apply(x, y, pixel, R2_COPYPEN_CODE);
}

// Sets every byte, row padding and non-colour bits included.
void Surface::Fill(std::uint8_t byte) {
  std::memset(memory_.get(), byte, size_bytes());
}

}  // namespace platform::detail

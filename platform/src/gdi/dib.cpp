// DIB sections and the copies between DCs.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "clip_region.h"
#include "device_context.h"
#include "gdi_objects.h"
#include "raster.h"

using namespace platform::detail;

namespace {

// Builds the value from four bytes with the first as the low byte, so the result does not depend
// on the host's byte order or on the table being aligned; bytes 1F 00 00 00 give 0x1F.
std::uint32_t ReadDword(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads the pixel format from the header and the table that follows it.
bool FormatFromInfo(const BITMAPINFO& info, PixelFormat* format) {
  const BITMAPINFOHEADER& h = info.bmiHeader;
  // The colour table or bitfield masks start right after the header, biSize bytes from its start,
  // so a header longer than BITMAPINFOHEADER still finds its table.
  const auto* table = reinterpret_cast<const std::uint8_t*>(&info) + h.biSize;
  format->depth = h.biBitCount;
  switch (h.biBitCount) {
    case 8: {
      if (h.biCompression != BI_RGB || h.biClrUsed > 256) return false;
      // A biClrUsed of 0 means a full 256-entry table; 16 reads 16 entries, 64 bytes.
      format->palette_size = h.biClrUsed == 0 ? 256 : static_cast<int>(h.biClrUsed);
      // Read as a little-endian dword, blue lands in the low byte and red in bits 16 to 23; the
      // mask drops the fourth, reserved byte.
      for (int i = 0; i < format->palette_size; ++i)
        format->palette[i] = ReadDword(table + 4 * i) & 0x00FFFFFF;  // RGBQUAD: blue, green, red
      return true;
    }
    case 24:
      return h.biCompression == BI_RGB;
    case 16:
    case 32:
      // With BI_BITFIELDS the first three dwords after the header are the red, green and blue
      // masks, in that order.
      if (h.biCompression == BI_BITFIELDS) {
        format->red_mask = ReadDword(table);
        format->green_mask = ReadDword(table + 4);
        format->blue_mask = ReadDword(table + 8);
        return true;
      }
      if (h.biCompression != BI_RGB) return false;
      // A 32-bit BI_RGB format sets no masks here and keeps whatever PixelFormat starts with.
      if (h.biBitCount == 16) {  // 5-5-5
        format->red_mask = 0x7C00;
        format->green_mask = 0x03E0;
        format->blue_mask = 0x001F;
      }
      return true;
    // Any other depth fails, and so does CreateDIBSection.
    default:
      return false;
  }
}

// Copies one pixel between surfaces, converting when the formats differ.
class PixelCopier {
 public:
  // same_ is decided once per copier: raw values are written unchanged when the formats match, and
  // are converted through a COLORREF otherwise.
  PixelCopier(const Surface& src, Surface& dst)
      : src_(src), dst_(dst), same_(src.format() == dst.format()) {}
  void Copy(int sx, int sy, int dx, int dy) {
    const std::uint32_t value = src_.Read(sx, sy);
    if (same_) {
      dst_.Write(dx, dy, value);
      return;
    }
    // The last conversion is reused while the source value repeats, so a flat run converts once.
    // cached_ guards the first call, where last_src_ could already equal a real pixel value of 0.
    if (!cached_ || value != last_src_) {
      last_src_ = value;
      last_dst_ = dst_.PixelFromColor(src_.ColorFromPixel(value));
      cached_ = true;
    }
    dst_.Write(dx, dy, last_dst_);
  }
  // BitBlt uses this to copy whole runs as bytes instead of pixel by pixel.
  bool same_format() const { return same_; }

 private:
  const Surface& src_;
  Surface& dst_;
  bool same_;
  bool cached_ = false;
  std::uint32_t last_src_ = 0, last_dst_ = 0;
};

}  // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD /*offset*/) {
  // Cleared first, so every failure leaves the caller's pointer null.
  if (bits != nullptr) *bits = nullptr;
  // A null dc is accepted, but a non-null one must be live.
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) return nullptr;
  if (dc != nullptr && FindDC(dc) == nullptr) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // A negative height means top-down rows. INT32_MIN is refused because negating it overflows. A
  // biHeight of -100 gives 100 rows, top-down.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
      h.biHeight == INT32_MIN)
    return nullptr;
  PixelFormat format;
  if (!FormatFromInfo(*info, &format)) return nullptr;
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->surface =
      Surface::Create(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, h.biHeight < 0, format);
  // No object is registered when the surface cannot be made.
  if (!bitmap->surface) return nullptr;
  if (bits != nullptr) *bits = bitmap->surface->bits();
  // The pointer is taken before ownership moves into the object table; the handle is the object's
  // address.
  BitmapObject* raw = bitmap.get();
  AddObject(std::move(bitmap));
  return raw;
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
            DWORD rop) {
  HDC__* d = FindDC(dst);
  HDC__* s = FindDC(src);
  // Any raster operation but SRCCOPY fails without being logged.
  if (d == nullptr || s == nullptr || rop != SRCCOPY) return FALSE;
  Record(*d, "BitBlt", {x, y, width, height, src_x, src_y});
  Surface* to = TargetSurface(*d);
  const Surface* from = TargetSurface(*s);
  // Drawing nowhere, or an empty rectangle, still succeeds.
  if (to == nullptr || from == nullptr || width <= 0 || height <= 0) return TRUE;
  // Clip the destination rectangle so both it and its source stay inside.
  const std::int64_t shift_x = std::int64_t{src_x} - x, shift_y = std::int64_t{src_y} - y;
  // The 64-bit sums keep x + width and the shifts from overflowing. For x = -5, src_x = 0, width
  // 20, a source 12 wide: shift_x = 5, x0 = 0, x1 = min(15, dest width, 7) = 7, so columns 0 to 6
  // take source columns 5 to 11.
  std::int64_t x0 = std::max<std::int64_t>({x, 0, -shift_x}),
               y0 = std::max<std::int64_t>({y, 0, -shift_y});
  std::int64_t x1 =
      std::min<std::int64_t>({std::int64_t{x} + width, to->width(), from->width() - shift_x});
  std::int64_t y1 =
      std::min<std::int64_t>({std::int64_t{y} + height, to->height(), from->height() - shift_y});
  if (x0 >= x1 || y0 >= y1) return TRUE;
  PixelCopier copier(*from, *to);
  const ClipMask* clip = ClipOf(*d, *to);
  // When a surface copies onto itself with the source above the destination, top-down rows would
  // overwrite source rows not yet read, so rows go bottom-up. Overlap within a row is left to
  // memmove.
  const bool downwards = !(from == to && shift_y < 0);  // overlapping copy within one surface
  for (std::int64_t k = 0; k < y1 - y0; ++k) {
    const int row = static_cast<int>(downwards ? y0 + k : y1 - 1 - k);
    const int src_row = static_cast<int>(row + shift_y);
    auto copy_run = [&](int a, int b) {
      if (copier.same_format()) {
        // Matching formats share a byte layout, so a run is one move: 10 pixels at 24 bits are 30
        // bytes.
        const std::size_t bytes = static_cast<std::size_t>(b - a) * (to->depth() / 8);
        std::memmove(to->PixelAddress(a, row),
                     from->PixelAddress(static_cast<int>(a + shift_x), src_row), bytes);
        return;
      }
      for (int cx = a; cx < b; ++cx) copier.Copy(static_cast<int>(cx + shift_x), src_row, cx, row);
    };
    // Spans calls copy_run once for each part of [x0, x1) on this row that the clip lets through.
    if (clip == nullptr)
      copy_run(static_cast<int>(x0), static_cast<int>(x1));
    else
      clip->Spans(row, static_cast<int>(x0), static_cast<int>(x1), copy_run);
  }
  return TRUE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                int src_width, int src_height, DWORD rop) {
  // Equal positive sizes need no scaling and take BitBlt's row copy; negative sizes mirror and
  // stay here.
  if (width == src_width && height == src_height && width > 0 && height > 0)
    return BitBlt(dst, x, y, width, height, src, src_x, src_y, rop);
  HDC__* d = FindDC(dst);
  HDC__* s = FindDC(src);
  if (d == nullptr || s == nullptr || rop != SRCCOPY) return FALSE;
  Record(*d, "StretchBlt", {x, y, width, height, src_x, src_y, src_width, src_height});
  Surface* to = TargetSurface(*d);
  const Surface* from = TargetSurface(*s);
  if (to == nullptr || from == nullptr || width == 0 || height == 0 || src_width == 0 ||
      src_height == 0)
    return TRUE;
  if (from == to) return FALSE;  // a stretched copy onto its own source is not supported
  // w and h count pixels; the sign of width and height only decides which way the destination
  // runs.
  const std::int64_t w = std::llabs(width), h = std::llabs(height);
  // Source coordinate of destination pixel i: its centre mapped back, rounded down.
  auto source = [](std::int64_t origin, std::int64_t extent, std::int64_t i, std::int64_t size) {
    // Extent 10 onto 5 pixels: pixel 2 gives num 50, den 10, source origin + 5. Negative
    // numerators round down, so extent -10 maps pixel 0 to origin - 1, mirroring.
    const std::int64_t num = (2 * i + 1) * extent;
    const std::int64_t den = 2 * size;
    return origin + (num >= 0 ? num / den : -((-num + den - 1) / den));
  };
  // Only the destination pixels that land on the surface are visited.
  auto visible = [](std::int64_t origin, std::int64_t extent, std::int64_t size, std::int64_t limit,
                    std::int64_t* first, std::int64_t* last) {
    // Pixel i lies at origin + i when extent is positive and at origin - 1 - i when it is
    // negative; the range keeps it in [0, limit). x = -3, width 10 gives i from 3 to 9.
    if (extent > 0) {
      *first = std::max<std::int64_t>(0, -origin);
      *last = std::min<std::int64_t>(size, limit - origin);
    } else {  // pixel i at origin - 1 - i
      *first = std::max<std::int64_t>(0, origin - limit);
      *last = std::min<std::int64_t>(size, origin);
    }
  };
  std::int64_t i0, i1, j0, j1;
  visible(x, width, w, to->width(), &i0, &i1);
  visible(y, height, h, to->height(), &j0, &j1);
  PixelCopier copier(*from, *to);
  const ClipMask* clip = ClipOf(*d, *to);
  for (std::int64_t j = j0; j < j1; ++j) {
    const std::int64_t dy = height > 0 ? y + j : std::int64_t{y} - 1 - j;
    const std::int64_t sy = source(src_y, src_height, j, h);
    // Destination rows whose source row lies off the source keep their pixels.
    if (sy < 0 || sy >= from->height()) continue;
    for (std::int64_t i = i0; i < i1; ++i) {
      const std::int64_t dx = width > 0 ? x + i : std::int64_t{x} - 1 - i;
      const std::int64_t sx = source(src_x, src_width, i, w);
      if (sx < 0 || sx >= from->width()) continue;
      // Unlike BitBlt, the clip is tested pixel by pixel.
      if (!ClipAllows(clip, static_cast<int>(dx), static_cast<int>(dy))) continue;
      copier.Copy(static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(dx),
                  static_cast<int>(dy));
    }
  }
  return TRUE;
}

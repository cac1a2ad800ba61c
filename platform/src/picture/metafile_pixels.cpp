#include "platform/picture/metafile_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi.h"

namespace {

// The sides are checked before their product, which cannot overflow then.
bool WithinLimits(long long columns, long long rows) {
  const Picture_Limits& limits = picture_limits();
  return columns >= 1 && rows >= 1 && columns <= limits.max_side && rows <= limits.max_side &&
         columns * rows <= limits.max_pixels;
}

// A top-down 32-bit surface in a memory DC, white, freed with the object.
class Band {
 public:
  Band(long columns, long rows) : columns_(columns), rows_(rows) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = columns;
    info.bmiHeader.biHeight = -rows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_ != nullptr) bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_ != nullptr) old_ = SelectObject(dc_, bitmap_);
  }
  ~Band() {
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  bool ok() const { return old_ != nullptr && bits_ != nullptr; }
  HDC dc() const { return dc_; }
  void Clear() {
    std::memset(bits_, 0xFF,
                static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_) * 4);
  }
  // Whether the pixel is white; the top byte is not part of the colour.
  bool White(long x, long y) const {
    const std::size_t pixel = static_cast<std::size_t>(y) * static_cast<std::size_t>(columns_) +
                              static_cast<std::size_t>(x);
    std::uint32_t v = 0;
    std::memcpy(&v, static_cast<const std::uint8_t*>(bits_) + pixel * 4, 4);
    return (v & 0x00FFFFFFu) == 0x00FFFFFFu;
  }

 private:
  long columns_;
  long rows_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace

bool MetafilePixelSize(double width, double height, double pitch, long long& columns,
                       long long& rows) {
  columns = rows = 0;
  if (!(pitch > 0.0) || !std::isfinite(pitch)) return false;
  // Past this a count means nothing but "too large"; it keeps the conversion defined.
  constexpr double kCountCeiling = 1e15;
  auto count = [&](double side) {
    if (!std::isfinite(side)) return -1LL;
    const double n = std::min(std::round(std::fabs(side) / pitch), kCountCeiling);
    return std::max(1LL, static_cast<long long>(n));
  };
  columns = count(width);
  rows = count(height);
  if (columns < 0 || rows < 0 || width == 0.0 || height == 0.0) return false;
  return WithinLimits(columns, rows);
}

bool DrawMetafilePixels(const Metafile& picture, long columns, long rows, CxImage& out,
                        long band_pixels) {
  if (!picture.IsValid() || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) return false;
  if (!WithinLimits(columns, rows)) return false;
  CxImage made(kPictureBmp);
  if (made.Create(static_cast<DWORD>(columns), static_cast<DWORD>(rows), 1, kPictureBmp) == nullptr)
    return false;
  // Hatches repeat every 8 device rows from the DC's row 0: bands of whole
  // repeats draw them as one surface would.
  constexpr long kHatchRows = 8;
  const long band_rows =
      std::min(std::max(band_pixels / columns / kHatchRows, 1L) * kHatchRows, rows);
  Band band(columns, band_rows);
  if (!band.ok()) return false;
  // The bands together may do what one play over the whole picture may.
  Metafile_Work work;
  work.budget = metafile_play_budget(columns, rows);
  for (long top = 0; top < rows; top += band_rows) {
    band.Clear();
    // The whole picture placed so that row `top` is the band's first.
    if (!picture.Render(band.dc(), 0, rows - top, columns, -rows, 0, 0, picture.GetWidth(),
                        picture.GetHeight(), &work) ||
        work.cut_short)
      return false;
    const long n = std::min(band_rows, rows - top);
    for (long y = 0; y < n; ++y) {
      // The picture class counts rows from the bottom.
      const long row = rows - 1 - (top + y);
      for (long x = 0; x < columns; ++x)
        if (!band.White(x, y)) made.SetPixelIndex(x, row, 0);
    }
  }
  out = std::move(made);
  return true;
}

bool MetafilePlaysWhole(const Metafile& picture, long columns, long rows) {
  if (!picture.IsValid() || !WithinLimits(columns, rows)) return false;
  Band surface(columns, rows);
  if (!surface.ok()) return false;
  Metafile_Work work;
  return picture.Render(surface.dc(), 0, rows, columns, -rows, 0, 0, picture.GetWidth(),
                        picture.GetHeight(), &work) &&
         !work.cut_short;
}

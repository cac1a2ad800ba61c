#include "platform/picture/metafile_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "picture/metafile_program.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scoped_gdi.h"

namespace {

// What a file may make its drawing into pixels do beyond what one play at
// that size may: a fixed allowance, the one a play gets, and for every band
// so many units a byte of the file. Each band plays every record again: its
// call, its points and its letters, a letter costing about that much to lay
// out again for each byte it takes in a file. What the records do not take
// of it draws over a band of 4 megapixels about once for every 2 kilobytes.
// An ordinary picture of a few kilobytes so draws whole at any size, while
// a few hundred fills over the whole frame, 14 bytes each, can no longer
// make a tiny file cost what hundreds of surfaces of pixels cost.
constexpr std::uint64_t kFileAllowance = std::uint64_t{1} << 30;
constexpr std::uint64_t kBandWorkPerFileByte = 2048;
// Past this a file's bytes ask for more than any surface allows.
constexpr std::uint64_t kMostFileBytes = std::uint64_t{1} << 32;
// And whatever the size and the file: about a second of drawing, so that
// with clearing and packing the bands no picture takes more than about two
// to draw into pixels, and one that would is refused once counted.
constexpr std::uint64_t kMostPixelsWork = std::uint64_t{1} << 31;

// The sides are checked before their product, which cannot overflow then.
bool WithinLimits(long long columns, long long rows) {
  const Picture_Limits& limits = picture_limits();
  return columns >= 1 && rows >= 1 && columns <= limits.max_side && rows <= limits.max_side &&
         columns * rows <= limits.max_pixels;
}

// A top-down 32-bit surface in a memory DC, cleared to white for each band.
class Band : public platform::ScopedSurface {
 public:
  using ScopedSurface::ScopedSurface;
  void Clear() { Fill(0xFFFFFFFFu); }
  // Row `y` as 1-bit pixels, eight to a byte from the top bit: a bit is set
  // (white, index 1) where the pixel is white, clear where anything was
  // drawn; the bits past the last pixel stay clear.
  void PackRow(long y, BYTE* out) const {
    const auto* pixel = reinterpret_cast<const std::uint8_t*>(row(y));
    const long columns = width();
    // The top byte is not part of the colour.
    auto white = [&pixel](long x) {
      std::uint32_t v = 0;
      std::memcpy(&v, pixel + static_cast<std::size_t>(x) * 4, 4);
      return static_cast<unsigned>((v & 0x00FFFFFFu) == 0x00FFFFFFu);
    };
    long x = 0;
    for (; x + 8 <= columns; x += 8) {
      unsigned byte = 0;
      for (long k = 0; k < 8; ++k) byte = (byte << 1) | white(x + k);
      out[x / 8] = static_cast<BYTE>(byte);
    }
    if (x < columns) {
      unsigned byte = 0;
      for (long k = 0; k < 8; ++k) byte = (byte << 1) | (x + k < columns ? white(x + k) : 0u);
      out[x / 8] = static_cast<BYTE>(byte);
    }
  }
};

// The work the bands of a drawing into pixels may do together.
std::uint64_t PixelsBudget(std::size_t file_bytes, long columns, long rows, long band_rows) {
  const auto bands = static_cast<std::uint64_t>((rows + band_rows - 1) / band_rows);
  const std::uint64_t file_share =
      std::min<std::uint64_t>(file_bytes, kMostFileBytes) * kBandWorkPerFileByte * bands;
  return std::min(
      {metafile_play_budget(columns, rows), kFileAllowance + file_share, kMostPixelsWork});
}

// Rows of a band: whole repeats of a hatch, at most `band_pixels` pixels
// but one repeat at least, no more than the picture.
long BandRows(long columns, long rows, long band_pixels) {
  // Hatches repeat every 8 device rows from the DC's row 0: bands of whole
  // repeats draw them as one surface would.
  constexpr long kHatchRows = 8;
  return std::min(std::max(band_pixels / columns / kHatchRows, 1L) * kHatchRows, rows);
}

// The whole picture placed so that row `top` is the band's first.
Metafile_Placement BandPlacement(const Metafile_Program& program, const Metafile& picture,
                                 long columns, long rows, long top) {
  Metafile_Placement at = metafile_placement(program, 0, rows, columns, -rows, 0, 0,
                                             picture.GetWidth(), picture.GetHeight());
  at.first_row = top;
  return at;
}

// Whether the bands' plays stay within their budget, counted band by band
// as they would be drawn, with nothing drawn: a picture that would stop at
// its budget is refused at the cost of counting it, however long drawing
// it would have taken.
bool BandsFit(const Metafile_Program& program, const Metafile& picture, long columns, long rows,
              long band_rows) {
  Band probe(1, 1);  // holds what the steps select, and measures text
  if (!probe.ok()) return false;
  Metafile_Work work;
  work.budget = PixelsBudget(program.file_bytes, columns, rows, band_rows);
  Metafile_Text_Work::Loaded loaded;
  for (long top = 0; top < rows && !work.cut_short; top += band_rows)
    count_metafile(program, probe.dc(), static_cast<int>(columns), static_cast<int>(band_rows),
                   BandPlacement(program, picture, columns, rows, top), work, &loaded);
  return !work.cut_short;
}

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

bool MetafileDrawsIntoPixels(const Metafile& picture, long columns, long rows, long band_pixels) {
  const Metafile_Program* program = Metafile_Access::program(picture);
  if (program == nullptr || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) return false;
  if (!WithinLimits(columns, rows)) return false;
  return BandsFit(*program, picture, columns, rows, BandRows(columns, rows, band_pixels));
}

bool DrawMetafilePixels(const Metafile& picture, long columns, long rows, CxImage& out,
                        long band_pixels) {
  // Counted first: what would pass the budget is refused before a pixel is drawn.
  if (!MetafileDrawsIntoPixels(picture, columns, rows, band_pixels)) return false;
  const Metafile_Program& program = *Metafile_Access::program(picture);
  CxImage made(kPictureBmp);
  if (made.Create(static_cast<DWORD>(columns), static_cast<DWORD>(rows), 1, kPictureBmp) == nullptr)
    return false;
  const long band_rows = BandRows(columns, rows, band_pixels);
  Band band(columns, band_rows);
  if (!band.ok()) return false;
  // The bands together do what the count found; the faces and glyphs the
  // first band looks up and loads, the others find kept.
  Metafile_Work work;
  work.budget = PixelsBudget(program.file_bytes, columns, rows, band_rows);
  Metafile_Text_Work::Loaded loaded;
  for (long top = 0; top < rows; top += band_rows) {
    band.Clear();
    play_metafile(program, band.dc(), BandPlacement(program, picture, columns, rows, top), work,
                  &loaded);
    if (work.cut_short) return false;
    const long n = std::min(band_rows, rows - top);
    // The picture class counts rows from the bottom.
    for (long y = 0; y < n; ++y)
      band.PackRow(y, made.GetBits(static_cast<DWORD>(rows - 1 - (top + y))));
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

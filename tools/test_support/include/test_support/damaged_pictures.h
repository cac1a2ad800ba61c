#pragma once
// Picture files damaged the ways files arrive damaged, made from sound ones
// by changing their bytes: a JPEG whose frame claims another size, or whose
// scan is cut short, holds a marker, stray bytes or a code no table has;
// uncompressed TIFF files laid out as scanners and image tools write them,
// whose height field may claim more rows than their strips hold; and a JPEG
// stream, whole or cut, in a TIFF of the old-style JPEG code.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

using PictureBytes = std::vector<std::uint8_t>;

namespace damaged_pictures_detail {

inline std::size_t SegmentLength(const PictureBytes& b, std::size_t at) {
  return at + 3 < b.size() ? static_cast<std::size_t>(b[at + 2] << 8 | b[at + 3]) : 0;
}

// Where the coded data of the first scan begins: just past its header.
// Every marker before it has a length; 0 when the file has no scan.
inline std::size_t ScanData(const PictureBytes& jpeg) {
  std::size_t at = 2;
  while (at + 3 < jpeg.size() && jpeg[at] == 0xFF) {
    const std::uint8_t marker = jpeg[at + 1];
    at += 2 + SegmentLength(jpeg, at);
    if (marker == 0xDA) return at;
  }
  return 0;
}

// A place in the scan's data about `fraction` of the way through it that
// does not split a stuffed 0xFF 0x00.
inline std::size_t InsideScan(const PictureBytes& jpeg, double fraction) {
  const std::size_t start = ScanData(jpeg);
  const std::size_t end = jpeg.size() - 2;  // the end marker
  auto at = start + static_cast<std::size_t>(static_cast<double>(end - start) * fraction);
  while (at > start && jpeg[at - 1] == 0xFF) --at;
  return at;
}

// A little-endian TIFF as it is written: its header, then what is appended.
struct TiffBytes {
  PictureBytes b{'I', 'I', 42, 0, 8, 0, 0, 0};  // the first directory right after

  void u16(unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void entry(unsigned tag, unsigned type, std::uint32_t count, std::uint32_t value) {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  }
};

}  // namespace damaged_pictures_detail

// A sample of a photograph-like picture: smooth shading with grain, the
// component `k` of pixel (x, y). At 320 x 240 in colour, coded as most
// writers code it (quality 90), it makes a JPEG of some 62 KB.
inline std::uint8_t PhotoSample(unsigned x, unsigned y, int k) {
  std::uint32_t grain = x * 73856093u ^ y * 19349663u ^ static_cast<std::uint32_t>(k) * 83492791u;
  grain ^= grain >> 13;
  grain *= 0x5bd1e995u;
  return static_cast<std::uint8_t>((x + 2 * y + 60u * static_cast<unsigned>(k)) / 3 +
                                   (grain >> 25));
}

// The JPEG with its frame header claiming `width` x `height` pixels.
inline PictureBytes JpegClaimingSize(PictureBytes jpeg, std::uint16_t width, std::uint16_t height) {
  std::size_t at = 2;
  while (at + 8 < jpeg.size() && jpeg[at] == 0xFF) {
    const std::uint8_t marker = jpeg[at + 1];
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      jpeg[at + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[at + 6] = static_cast<std::uint8_t>(height & 0xFF);
      jpeg[at + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[at + 8] = static_cast<std::uint8_t>(width & 0xFF);
      break;
    }
    at += 2 + damaged_pictures_detail::SegmentLength(jpeg, at);
  }
  return jpeg;
}

enum class JpegDamage {
  kCutWithEnd,    // the first half of the file, and the end marker put back
  kMarkerInScan,  // a restart marker halfway through a scan that has none
  kStrayMidScan,  // bytes no encoder wrote, halfway through the scan
  kStrayAtEnd,    // bytes no encoder wrote, between the scan and the end marker
  kBadCode,       // the scan begins with ones only: a code no table holds
};

// A sound single-scan JPEG (ending in its end marker) damaged so.
inline PictureBytes DamagedJpeg(const PictureBytes& jpeg, JpegDamage damage) {
  using namespace damaged_pictures_detail;
  PictureBytes b = jpeg;
  const PictureBytes stray = {0x13, 0x57, 0x9B, 0xDF, 0x24, 0x68, 0xAC, 0xE0};
  switch (damage) {
    case JpegDamage::kCutWithEnd:
      b.resize(std::max(jpeg.size() / 2, ScanData(jpeg) + 1));
      b.insert(b.end(), {0xFF, 0xD9});
      break;
    case JpegDamage::kMarkerInScan:
      b.insert(b.begin() + static_cast<long>(InsideScan(jpeg, 0.5)), {0xFF, 0xD0});
      break;
    case JpegDamage::kStrayMidScan:
      b.insert(b.begin() + static_cast<long>(InsideScan(jpeg, 0.5)), stray.begin(), stray.end());
      break;
    case JpegDamage::kStrayAtEnd:
      b.insert(b.end() - 2, stray.begin(), stray.end());
      break;
    case JpegDamage::kBadCode: {
      const std::size_t at = ScanData(jpeg);
      for (std::size_t i = 0; i < 8 && at + i + 2 < b.size(); i += 2) {
        b[at + i] = 0xFF;
        b[at + i + 1] = 0x00;
      }
      break;
    }
  }
  return b;
}

// An uncompressed little-endian TIFF of one page, its directory before its
// pixels. The file holds `rows` rows in strips of `rows_per_strip`; its
// height field says `height`.
struct TiffLayout {
  std::uint32_t width = 300;
  std::uint32_t rows = 200;
  std::uint32_t height = 200;
  std::uint16_t samples = 3;  // 1 grey, 2 grey and alpha, 3 RGB, 4 RGB and alpha
  std::uint16_t bits = 8;     // 8 or 16 a sample
  std::uint32_t rows_per_strip = 200;
};

// The sample `s` of pixel (x, y) in 8 bits (a 16-bit file repeats it in
// both bytes): alpha opaque, colours a pattern of their own.
inline std::uint8_t TiffSample(std::uint32_t x, std::uint32_t y, std::uint16_t s,
                               std::uint16_t samples) {
  const bool alpha = (samples == 2 || samples == 4) && s == samples - 1;
  return alpha ? 0xFF : static_cast<std::uint8_t>((x * 7 + y * 13 + s * 50u) % 251);
}

inline PictureBytes UncompressedTiff(const TiffLayout& t) {
  damaged_pictures_detail::TiffBytes tiff;
  const bool alpha = t.samples == 2 || t.samples == 4;
  const std::uint32_t strips = (t.rows + t.rows_per_strip - 1) / t.rows_per_strip;
  const std::uint32_t row_bytes = t.width * t.samples * (t.bits / 8);
  const std::uint32_t entries = alpha ? 10 : 9;
  // After the directory: bits per sample (when they do not fit in their
  // entry), strip offsets and byte counts (when there are several), pixels.
  const std::uint32_t bits_at = 8 + 2 + 12 * entries + 4;
  const std::uint32_t offsets_at = bits_at + (t.samples > 2 ? 2u * t.samples : 0u);
  const std::uint32_t counts_at = offsets_at + (strips > 1 ? 4 * strips : 0);
  const std::uint32_t pixels_at = counts_at + (strips > 1 ? 4 * strips : 0);
  auto strip_rows = [&](std::uint32_t s) {
    return std::min(t.rows_per_strip, t.rows - s * t.rows_per_strip);
  };
  tiff.u16(entries);
  tiff.entry(256, 4, 1, t.width);
  tiff.entry(257, 4, 1, t.height);
  tiff.entry(258, 3, t.samples,
             t.samples > 2 ? bits_at : (t.samples == 2 ? t.bits * 0x10001u : t.bits));
  tiff.entry(259, 3, 1, 1);                      // no compression
  tiff.entry(262, 3, 1, t.samples > 2 ? 2 : 1);  // RGB, or black is zero
  tiff.entry(273, 4, strips, strips > 1 ? offsets_at : pixels_at);
  tiff.entry(277, 3, 1, t.samples);
  tiff.entry(278, 4, 1, t.rows_per_strip);
  tiff.entry(279, 4, strips, strips > 1 ? counts_at : strip_rows(0) * row_bytes);
  if (alpha) tiff.entry(338, 3, 1, 2);  // unassociated alpha
  tiff.u32(0);
  if (t.samples > 2)
    for (std::uint16_t s = 0; s < t.samples; ++s) tiff.u16(t.bits);
  if (strips > 1) {
    for (std::uint32_t s = 0; s < strips; ++s)
      tiff.u32(pixels_at + s * t.rows_per_strip * row_bytes);
    for (std::uint32_t s = 0; s < strips; ++s) tiff.u32(strip_rows(s) * row_bytes);
  }
  for (std::uint32_t y = 0; y < t.rows; ++y)
    for (std::uint32_t x = 0; x < t.width; ++x)
      for (std::uint16_t s = 0; s < t.samples; ++s)
        for (int k = 0; k < t.bits / 8; ++k) tiff.b.push_back(TiffSample(x, y, s, t.samples));
  return tiff.b;
}

// Where an old-style JPEG TIFF's one strip lies: over the whole JPEG stream,
// or over the coded data of its scan alone; writers of that code did both.
enum class OldJpegStrip { kWholeStream, kScanOnly };

// A one-page grey TIFF in the old-style JPEG code (compression 6), which
// libtiff reads but cannot write: the JPEG file `jpeg` (one grey scan of
// `width` x `height`, as libjpeg writes it) follows the directory, which
// names it by its place and length (JPEGInterchangeFormat and its length),
// and the page's one strip lies over it as `strip` says. A stream cut short
// makes a file whose tags all agree with what it holds.
inline PictureBytes OldStyleJpegTiff(const PictureBytes& jpeg, std::uint32_t width,
                                     std::uint32_t height, OldJpegStrip strip) {
  damaged_pictures_detail::TiffBytes tiff;
  const std::uint32_t entries = 11;
  const std::uint32_t stream_at = 8 + 2 + 12 * entries + 4;
  const auto length = static_cast<std::uint32_t>(jpeg.size());
  const std::uint32_t scan = strip == OldJpegStrip::kScanOnly
                                 ? static_cast<std::uint32_t>(std::min<std::size_t>(
                                       damaged_pictures_detail::ScanData(jpeg), jpeg.size()))
                                 : 0;
  tiff.u16(entries);
  tiff.entry(256, 4, 1, width);
  tiff.entry(257, 4, 1, height);
  tiff.entry(258, 3, 1, 8);
  tiff.entry(259, 3, 1, 6);  // old-style JPEG
  tiff.entry(262, 3, 1, 1);  // black is zero
  tiff.entry(273, 4, 1, stream_at + scan);
  tiff.entry(277, 3, 1, 1);
  tiff.entry(278, 4, 1, height);
  tiff.entry(279, 4, 1, length - scan);
  tiff.entry(513, 4, 1, stream_at);  // JPEGInterchangeFormat
  tiff.entry(514, 4, 1, length);     // and its length
  tiff.u32(0);
  tiff.b.insert(tiff.b.end(), jpeg.begin(), jpeg.end());
  return tiff.b;
}

}  // namespace test_support

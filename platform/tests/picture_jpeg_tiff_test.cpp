// TIFF pages whose strips or tiles are JPEG streams, written with libtiff as
// image tools write them and then damaged in their directory: a strip's byte
// count cut short, or the page (or tile) widened beyond what its streams
// code; and a page in the old-style JPEG code, which libtiff only reads,
// made by hand from a JPEG file whole and cut short. libtiff warns of each
// and fills the rest with blank or stale pixels; such a page is refused,
// while the sound files decode.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "picture_test_util.h"
#include "test_support/damaged_pictures.h"
#include "test_support/file_bytes.h"
#include "test_support/scratch_folder.h"

namespace {

using platform::testing::Decoded;
using test_support::OldJpegStrip;
using test_support::OldStyleJpegTiff;

enum class Layout {
  kOneStrip,  // the whole page in one strip
  kStrips16,  // strips of 16 rows
  kTiles,     // tiles of 64 x 64
  kPlanes,    // one plane per colour (planar configuration 2), strips of 16 rows
};

constexpr std::uint32_t kWidth = 300;
constexpr std::uint32_t kHeight = 200;

// A smooth picture with some edges, as a scan of a drawing might be.
BYTE Sample(std::uint32_t x, std::uint32_t y, int k) {
  const std::uint32_t edge = ((x / 25 + y / 20) % 3 == 0) ? 60 : 0;
  return static_cast<BYTE>((x * 200 / kWidth + y / 4 + 40u * static_cast<unsigned>(k) + edge) &
                           0xFF);
}

bool WritePixels(TIFF* t, Layout layout) {
  if (layout == Layout::kTiles) {
    std::vector<BYTE> tile(64 * 64 * 3);
    for (std::uint32_t ty = 0; ty < kHeight; ty += 64)
      for (std::uint32_t tx = 0; tx < kWidth; tx += 64) {
        for (std::uint32_t y = 0; y < 64; ++y)
          for (std::uint32_t x = 0; x < 64; ++x)
            for (int k = 0; k < 3; ++k) tile[(y * 64 + x) * 3 + k] = Sample(tx + x, ty + y, k);
        if (TIFFWriteTile(t, tile.data(), tx, ty, 0, 0) < 0) return false;
      }
    return true;
  }
  std::vector<BYTE> line(kWidth * 3);
  if (layout == Layout::kPlanes) {
    for (int k = 0; k < 3; ++k)
      for (std::uint32_t y = 0; y < kHeight; ++y) {
        for (std::uint32_t x = 0; x < kWidth; ++x) line[x] = Sample(x, y, k);
        if (TIFFWriteScanline(t, line.data(), y, static_cast<std::uint16_t>(k)) != 1) return false;
      }
    return true;
  }
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x)
      for (int k = 0; k < 3; ++k) line[x * 3 + k] = Sample(x, y, k);
    if (TIFFWriteScanline(t, line.data(), y, 0) != 1) return false;
  }
  return true;
}

// A 300 x 200 RGB page of JPEG-compressed strips or tiles, written by libtiff.
std::vector<BYTE> JpegTiff(Layout layout) {
  test_support::ScratchFolder folder("jpeg-tiff");
  const std::string path = (folder / "page.tif").string();
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (t == nullptr) return {};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG,
               layout == Layout::kPlanes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
  TIFFSetField(t, TIFFTAG_JPEGQUALITY, 90);
  if (layout == Layout::kTiles) {
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 64);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 64);
  } else {
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, layout == Layout::kOneStrip ? kHeight : 16);
  }
  const bool written = WritePixels(t, layout);
  TIFFClose(t);
  return written ? test_support::ReadFileBytes(path) : std::vector<BYTE>{};
}

// Where the value `index` of a tag of the first directory of a
// little-endian TIFF lies, and its size (2 or 4 bytes); size 0 when the tag
// or the value is not there.
struct TagPlace {
  std::size_t at = 0;
  std::size_t size = 0;
};

TagPlace FindTagValue(const std::vector<BYTE>& b, unsigned tag, std::uint32_t index) {
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); };
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16);
  };
  const std::size_t directory = u32(4);
  for (unsigned i = 0; i < u16(directory); ++i) {
    const std::size_t entry = directory + 2 + 12 * std::size_t{i};
    if (u16(entry) != tag) continue;
    const std::size_t size = u16(entry + 2) == 3 ? 2 : 4;
    const std::uint32_t count = u32(entry + 4);
    if (index >= count) return {};
    const std::size_t values = count * size <= 4 ? entry + 8 : u32(entry + 8);
    return {values + index * size, size};
  }
  return {};
}

std::uint32_t TagValue(const std::vector<BYTE>& b, unsigned tag, std::uint32_t index) {
  const TagPlace place = FindTagValue(b, tag, index);
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < place.size; ++k) value |= std::uint32_t{b[place.at + k]} << (8 * k);
  return value;
}

bool SetTagValue(std::vector<BYTE>& b, unsigned tag, std::uint32_t index, std::uint32_t value) {
  const TagPlace place = FindTagValue(b, tag, index);
  for (std::size_t k = 0; k < place.size; ++k)
    b[place.at + k] = static_cast<BYTE>(value >> (8 * k));
  return place.size != 0;
}

const char* Name(Layout layout) {
  switch (layout) {
    case Layout::kOneStrip:
      return "one strip";
    case Layout::kStrips16:
      return "16-row strips";
    case Layout::kTiles:
      return "tiles";
    case Layout::kPlanes:
      return "a plane per colour";
  }
  return "";
}

constexpr Layout kLayouts[] = {Layout::kOneStrip, Layout::kStrips16, Layout::kTiles,
                               Layout::kPlanes};

TEST(PictureJpegTiff, SoundJpegStripsAndTilesDecode) {
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(Name(layout));
    const std::vector<BYTE> bytes = JpegTiff(layout);
    ASSERT_FALSE(bytes.empty());
    CxImage p = Decoded(bytes, kPictureTif);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError();
    EXPECT_EQ(p.GetWidth(), kWidth);
    EXPECT_EQ(p.GetHeight(), kHeight);
    // The last pixel of the top row, within what JPEG keeps of it.
    const RGBQUAD c = p.GetPixelColor(kWidth - 1, kHeight - 1, false);
    EXPECT_NEAR(c.rgbRed, Sample(kWidth - 1, 0, 0), 12);
    EXPECT_NEAR(c.rgbBlue, Sample(kWidth - 1, 0, 2), 12);
  }
}

TEST(PictureJpegTiff, ACutStripOrTileIsRefused) {
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(Name(layout));
    std::vector<BYTE> bytes = JpegTiff(layout);
    const unsigned counts =
        layout == Layout::kTiles ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS;
    const std::uint32_t whole = TagValue(bytes, counts, 0);
    ASSERT_GT(whole, 400u);
    // A tenth of the stream: its headers and the first part of its scan.
    ASSERT_TRUE(SetTagValue(bytes, counts, 0, whole / 10));
    CxImage p = Decoded(bytes, kPictureTif);
    EXPECT_FALSE(p.IsValid());
    EXPECT_EQ(p.GetLastError(), "corrupt TIFF data");
    EXPECT_EQ(p.GetWidth(), 0u);
  }
}

// The streams code 300 pixels a row (64 a tile row); the directory says
// more, so most of every row would be blank.
TEST(PictureJpegTiff, APageWiderThanItsStreamsIsRefused) {
  for (Layout layout : kLayouts) {
    SCOPED_TRACE(Name(layout));
    std::vector<BYTE> bytes = JpegTiff(layout);
    if (layout == Layout::kTiles) {
      // Wider tiles, as many of them as the tile tables hold.
      ASSERT_TRUE(SetTagValue(bytes, TIFFTAG_TILEWIDTH, 0, 4096));
      ASSERT_TRUE(SetTagValue(bytes, TIFFTAG_IMAGEWIDTH, 0, 5 * 4096));
    } else {
      ASSERT_TRUE(SetTagValue(bytes, TIFFTAG_IMAGEWIDTH, 0, 16384));
    }
    CxImage p = Decoded(bytes, kPictureTif);
    EXPECT_FALSE(p.IsValid());
    EXPECT_EQ(p.GetLastError(), "corrupt TIFF data");
  }
}

// A grey page of 256 x 128 in the old-style JPEG code, its strip over the
// whole JPEG stream or over its scan, and the stream damaged as the JPEG
// reader refuses it. Cut to a third, libjpeg meets the end of the data
// before the page is filled and warns, under the old-style codec's own
// module name; the 80 rows it did not reach came in one grey.
TEST(PictureJpegTiff, ADamagedOldStyleJpegPageIsRefused) {
  using test_support::DamagedJpeg;
  using test_support::JpegDamage;
  constexpr std::uint32_t kOldWidth = 256;
  constexpr std::uint32_t kOldHeight = 128;
  const std::vector<BYTE> jpeg =
      platform::testing::WriteJpeg(kOldWidth, kOldHeight, 1, platform::testing::Coding::kDefault,
                                   [](unsigned x, unsigned y, int) { return Sample(x, y, 0); });
  const struct {
    const char* what;
    std::vector<BYTE> stream;
  } damaged[] = {
      {"cut to a third", {jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 3)}},
      {"cut in half, its end marker put back", DamagedJpeg(jpeg, JpegDamage::kCutWithEnd)},
      {"a marker in the scan", DamagedJpeg(jpeg, JpegDamage::kMarkerInScan)},
      {"a code no table has", DamagedJpeg(jpeg, JpegDamage::kBadCode)},
      // libtiff leaves the stream after the last row, so libjpeg never
      // reaches the end marker, where the bytes the scan did not need are
      // found: the rows after stray bytes in the scan came as noise.
      {"stray bytes in the scan", DamagedJpeg(jpeg, JpegDamage::kStrayMidScan)},
      {"stray bytes before the end marker", DamagedJpeg(jpeg, JpegDamage::kStrayAtEnd)},
  };
  for (const OldJpegStrip strip : {OldJpegStrip::kWholeStream, OldJpegStrip::kScanOnly}) {
    SCOPED_TRACE(strip == OldJpegStrip::kWholeStream ? "strip over the stream"
                                                     : "strip over the scan");
    CxImage sound = Decoded(OldStyleJpegTiff(jpeg, kOldWidth, kOldHeight, strip), kPictureTif);
    ASSERT_TRUE(sound.IsValid()) << sound.GetLastError();
    EXPECT_EQ(sound.GetWidth(), kOldWidth);
    EXPECT_EQ(sound.GetHeight(), kOldHeight);
    // The first and the last row (rows counted from the bottom), within
    // what JPEG keeps of them.
    for (const std::uint32_t y : {0u, kOldHeight - 1}) {
      for (const std::uint32_t x : {10u, 130u, 250u})
        EXPECT_NEAR(sound.GetPixelColor(x, kOldHeight - 1 - y, false).rgbRed, Sample(x, y, 0), 12)
            << x << ", " << y;
    }
    for (const auto& d : damaged) {
      SCOPED_TRACE(d.what);
      CxImage p = Decoded(OldStyleJpegTiff(d.stream, kOldWidth, kOldHeight, strip), kPictureTif);
      EXPECT_FALSE(p.IsValid());
      EXPECT_EQ(p.GetLastError(), "corrupt TIFF data");
      EXPECT_EQ(p.GetWidth(), 0u);
    }
  }
}

}  // namespace

// Black-and-white TIFF pages, written with libtiff as scanners and fax
// writers write them: a blank page coded in a few hundred bytes imports at
// its full size, small pages of every usual layout decode to the colours
// libtiff's RGBA interface gives their pixels, and fax-coded pages whose
// strip is cut or scrambled are refused.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "picture_test_util.h"
#include "test_support/file_bytes.h"
#include "test_support/scratch_folder.h"

namespace {

using platform::testing::ColourAt;
using platform::testing::Decoded;

struct Bilevel_Layout {
  const char* name;
  std::uint16_t compression = COMPRESSION_CCITTFAX4;
  std::uint32_t t4_options = 0;  // for COMPRESSION_CCITTFAX3
  std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  std::uint16_t fill_order = FILLORDER_MSB2LSB;
  std::uint32_t rows_per_strip = 0;  // 0: the whole page in one strip
  bool tiled = false;                // tiles of 16 × 16
};

// Pixel (x, y from the top) of the drawn test page: black where 1.
bool Ink(std::uint32_t x, std::uint32_t y) {
  return (x + 2 * y) % 7 == 0 || x == y || (x > 20 && y > 10 && y < 14);
}

// A page of 1-bit pixels written by libtiff, blank or drawn with Ink.
std::vector<BYTE> BilevelTiff(const Bilevel_Layout& layout, std::uint32_t width,
                              std::uint32_t height, bool blank) {
  test_support::ScratchFolder folder("bilevel-tiff");
  const std::string path = (folder / "page.tif").string();
  TIFF* t = TIFFOpen(path.c_str(), "w");
  if (t == nullptr) return {};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, layout.photometric);
  TIFFSetField(t, TIFFTAG_COMPRESSION, layout.compression);
  if (layout.compression == COMPRESSION_CCITTFAX3)
    TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, layout.t4_options);
  TIFFSetField(t, TIFFTAG_ORIENTATION, layout.orientation);
  TIFFSetField(t, TIFFTAG_FILLORDER, layout.fill_order);
  TIFFSetField(t, TIFFTAG_XRESOLUTION, 600.0f);
  TIFFSetField(t, TIFFTAG_YRESOLUTION, 600.0f);
  TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  bool written = true;
  const BYTE ink = layout.photometric == PHOTOMETRIC_MINISWHITE ? 1 : 0;
  auto pixel = [&](std::uint32_t x, std::uint32_t y) {
    return static_cast<BYTE>(!blank && x < width && y < height && Ink(x, y) ? ink : 1 - ink);
  };
  if (layout.tiled) {
    TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
    std::vector<BYTE> tile(2 * 16);
    for (std::uint32_t ty = 0; ty < height && written; ty += 16)
      for (std::uint32_t tx = 0; tx < width && written; tx += 16) {
        std::fill(tile.begin(), tile.end(), 0);
        for (std::uint32_t i = 0; i < 16 * 16; ++i)
          if (pixel(tx + i % 16, ty + i / 16) != 0) tile[i / 8] |= 0x80 >> (i % 8);
        written = TIFFWriteTile(t, tile.data(), tx, ty, 0, 0) >= 0;
      }
  } else {
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP,
                 layout.rows_per_strip == 0 ? height : layout.rows_per_strip);
    std::vector<BYTE> line((width + 7) / 8);
    for (std::uint32_t y = 0; y < height && written; ++y) {
      std::fill(line.begin(), line.end(), 0);
      for (std::uint32_t x = 0; x < width; ++x)
        if (pixel(x, y) != 0) line[x / 8] |= 0x80 >> (x % 8);
      written = TIFFWriteScanline(t, line.data(), y, 0) == 1;
    }
  }
  TIFFClose(t);
  return written ? test_support::ReadFileBytes(path) : std::vector<BYTE>{};
}

// A blank A4 page at 600 dpi, fax coded: under a kilobyte of Group 4 strip
// (some 19 KB in Group 3, which libtiff writes with a 1-D row now and then
// and ends every row) for 34 million pixels, more than a file of that size
// may ask for unless the page is held at one bit a pixel.
TEST(PictureBilevelTiff, BlankFaxCodedA4PagesImport) {
  constexpr std::uint32_t kWidth = 4960, kHeight = 7016;
  const Bilevel_Layout layouts[] = {
      {"Group 4"},
      {"Group 3, 2-D", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING},
      {"Group 4, white as one", COMPRESSION_CCITTFAX4, 0, PHOTOMETRIC_MINISBLACK},
  };
  for (const Bilevel_Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::vector<BYTE> bytes = BilevelTiff(layout, kWidth, kHeight, true);
    ASSERT_FALSE(bytes.empty());
    EXPECT_LT(bytes.size(), 32768u);
    CxImage p = Decoded(bytes, kPictureTif);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError() << ", " << bytes.size() << " bytes";
    ASSERT_EQ(p.GetWidth(), kWidth);
    ASSERT_EQ(p.GetHeight(), kHeight);
    EXPECT_EQ(p.GetXDPI(), 600);
    // The top row is white throughout and every row has its bytes.
    for (std::uint32_t x = 0; x < kWidth; ++x)
      ASSERT_EQ(ColourAt(p, x, kHeight - 1), RGB(255, 255, 255)) << "x " << x;
    const auto* bits = static_cast<const BYTE*>(p.GetBits());
    const std::size_t stride = p.GetEffWidth();
    const std::vector<BYTE> top(bits + (kHeight - 1) * stride, bits + kHeight * stride);
    for (std::uint32_t y = 0; y < kHeight; ++y)
      ASSERT_TRUE(std::equal(top.begin(), top.end(), bits + y * stride)) << "row " << y;
  }
}

// The colours libtiff's RGBA interface gives the pixels of the file, with
// row 0 at the bottom.
std::vector<std::uint32_t> RgbaPixels(const std::vector<BYTE>& bytes, std::uint32_t width,
                                      std::uint32_t height) {
  test_support::ScratchFolder folder("bilevel-rgba");
  const std::string path = (folder / "page.tif").string();
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::vector<std::uint32_t> raster(std::size_t{width} * height, 0x12345678);
  if (TIFF* t = TIFFOpen(path.c_str(), "r")) {
    if (TIFFReadRGBAImageOriented(t, width, height, raster.data(), ORIENTATION_BOTLEFT, 1) != 1)
      raster.clear();
    TIFFClose(t);
  }
  return raster;
}

// Small drawn pages of the layouts writers use, widths not a multiple of 8.
TEST(PictureBilevelTiff, DrawnPagesDecodeToTheColoursLibtiffGivesThem) {
  constexpr std::uint32_t kWidth = 45, kHeight = 23;
  const Bilevel_Layout layouts[] = {
      {"Group 4"},
      {"Group 4, white as one", COMPRESSION_CCITTFAX4, 0, PHOTOMETRIC_MINISBLACK},
      {"Group 4, strips of 5 rows", COMPRESSION_CCITTFAX4, 0, PHOTOMETRIC_MINISWHITE,
       ORIENTATION_TOPLEFT, FILLORDER_MSB2LSB, 5},
      {"Group 4, low bit first", COMPRESSION_CCITTFAX4, 0, PHOTOMETRIC_MINISWHITE,
       ORIENTATION_TOPLEFT, FILLORDER_LSB2MSB},
      {"Group 4, rows from the bottom", COMPRESSION_CCITTFAX4, 0, PHOTOMETRIC_MINISWHITE,
       ORIENTATION_BOTLEFT},
      {"Group 4, mirrored", COMPRESSION_CCITTFAX4, 0, PHOTOMETRIC_MINISWHITE, ORIENTATION_TOPRIGHT},
      {"Group 4, tiles", COMPRESSION_CCITTFAX4, 0, PHOTOMETRIC_MINISWHITE, ORIENTATION_TOPLEFT,
       FILLORDER_MSB2LSB, 0, true},
      {"Group 3, 1-D", COMPRESSION_CCITTFAX3},
      {"Group 3, 2-D", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING},
      {"Modified Huffman", COMPRESSION_CCITTRLE},
      {"uncompressed", COMPRESSION_NONE, 0, PHOTOMETRIC_MINISBLACK},
      {"uncompressed, low bit first", COMPRESSION_NONE, 0, PHOTOMETRIC_MINISWHITE,
       ORIENTATION_TOPLEFT, FILLORDER_LSB2MSB, 7},
      {"PackBits", COMPRESSION_PACKBITS, 0, PHOTOMETRIC_MINISWHITE, ORIENTATION_TOPLEFT,
       FILLORDER_MSB2LSB, 4},
      {"LZW", COMPRESSION_LZW, 0, PHOTOMETRIC_MINISBLACK},
      {"Deflate", COMPRESSION_ADOBE_DEFLATE, 0, PHOTOMETRIC_MINISWHITE, ORIENTATION_BOTLEFT},
  };
  for (const Bilevel_Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::vector<BYTE> bytes = BilevelTiff(layout, kWidth, kHeight, false);
    ASSERT_FALSE(bytes.empty());
    const std::vector<std::uint32_t> expected = RgbaPixels(bytes, kWidth, kHeight);
    ASSERT_EQ(expected.size(), std::size_t{kWidth} * kHeight);
    CxImage p = Decoded(bytes, kPictureTif);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError();
    ASSERT_EQ(p.GetWidth(), kWidth);
    ASSERT_EQ(p.GetHeight(), kHeight);
    int black = 0;
    for (std::uint32_t y = 0; y < kHeight; ++y)
      for (std::uint32_t x = 0; x < kWidth; ++x) {
        const std::uint32_t v = expected[std::size_t{y} * kWidth + x];
        black += TIFFGetR(v) == 0 ? 1 : 0;
        ASSERT_EQ(ColourAt(p, x, y), RGB(TIFFGetR(v), TIFFGetG(v), TIFFGetB(v)))
            << "x " << x << ", y " << y << " from the bottom";
      }
    EXPECT_GT(black, 100);
  }
}

// Where the one value of a tag of the first directory of a little-endian
// TIFF lies, and its size (2 or 4 bytes); size 0 when it is not there.
std::pair<std::size_t, std::size_t> OneValuePlace(const std::vector<BYTE>& b, unsigned tag) {
  auto u16 = [&](std::size_t at) { return std::size_t{b[at]} | std::size_t{b[at + 1]} << 8; };
  const std::size_t directory = u16(4) | u16(6) << 16;
  for (std::size_t i = 0; i < u16(directory); ++i) {
    const std::size_t entry = directory + 2 + 12 * i;
    if (u16(entry) == tag && u16(entry + 4) == 1 && u16(entry + 6) == 0)
      return {entry + 8, u16(entry + 2) == 3 ? 2 : 4};
  }
  return {0, 0};
}

std::uint32_t OneValue(const std::vector<BYTE>& b, unsigned tag) {
  const auto [at, size] = OneValuePlace(b, tag);
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < size; ++k) value |= std::uint32_t{b[at + k]} << (8 * k);
  return value;
}

// A drawn page in one fax-coded strip, damaged as a broken transfer or disk
// leaves it: the strip cut to a third of its bytes (its byte count says so),
// or every third of its bytes scrambled. libtiff's fax decoders warn of such rows
// and pad them; the page is refused, read a row at a time or, mirrored,
// through the RGBA interface. The sound pages decode.
TEST(PictureBilevelTiff, CutOrScrambledFaxStripsAreRefused) {
  constexpr std::uint32_t kWidth = 45, kHeight = 23;
  const Bilevel_Layout layouts[] = {
      {"Group 4"},
      {"Group 4, mirrored", COMPRESSION_CCITTFAX4, 0, PHOTOMETRIC_MINISWHITE, ORIENTATION_TOPRIGHT},
      {"Group 3, 1-D", COMPRESSION_CCITTFAX3},
      {"Group 3, 2-D", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING},
      {"Group 3, 2-D, mirrored", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING,
       PHOTOMETRIC_MINISWHITE, ORIENTATION_TOPRIGHT},
      {"Modified Huffman", COMPRESSION_CCITTRLE},
      {"Modified Huffman, mirrored", COMPRESSION_CCITTRLE, 0, PHOTOMETRIC_MINISWHITE,
       ORIENTATION_TOPRIGHT},
  };
  for (const Bilevel_Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::vector<BYTE> sound = BilevelTiff(layout, kWidth, kHeight, false);
    ASSERT_GT(sound.size(), 8u);
    const std::uint32_t offset = OneValue(sound, TIFFTAG_STRIPOFFSETS);
    const std::uint32_t strip_bytes = OneValue(sound, TIFFTAG_STRIPBYTECOUNTS);
    ASSERT_GT(strip_bytes, 120u);
    ASSERT_LE(std::size_t{offset} + strip_bytes, sound.size());
    ASSERT_TRUE(Decoded(sound, kPictureTif).IsValid());

    // A third of the strip: its first rows and part of the one after them.
    std::vector<BYTE> cut = sound;
    const auto [count_at, count_size] = OneValuePlace(cut, TIFFTAG_STRIPBYTECOUNTS);
    for (std::size_t k = 0; k < count_size; ++k)
      cut[count_at + k] = static_cast<BYTE>((strip_bytes / 3) >> (8 * k));
    std::vector<BYTE> scrambled = sound;
    std::uint32_t noise = 12345;
    for (std::size_t at = offset + 2; at + 2 < std::size_t{offset} + strip_bytes; at += 3) {
      noise = noise * 1103515245u + 12345u;
      scrambled[at] ^= static_cast<BYTE>(noise >> 16 | 1);
    }
    for (const auto& [name, bytes] : {std::pair{"cut", &cut}, std::pair{"scrambled", &scrambled}}) {
      SCOPED_TRACE(name);
      CxImage p = Decoded(*bytes, kPictureTif);
      EXPECT_FALSE(p.IsValid());
      EXPECT_EQ(p.GetWidth(), 0u);
    }
  }
}

}  // namespace

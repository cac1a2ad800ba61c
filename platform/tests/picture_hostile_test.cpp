// Files made to break the decoders: bitfield masks that name no channel,
// compressed bitmaps whose columns run past any 32-bit range, tiny files
// that declare huge pictures, alone or padded with bytes that code nothing,
// and unusual files that are still valid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "picture_test_util.h"
#include "test_support/child_run.h"

namespace {

using platform::testing::ColourAt;
using platform::testing::Decoded;

// Little- and big-endian writing of a file's bytes.
struct File_Bytes {
  std::vector<BYTE> b;
  File_Bytes& u8(unsigned v) {
    b.push_back(static_cast<BYTE>(v));
    return *this;
  }
  File_Bytes& u16(unsigned v) { return u8(v & 0xFF).u8(v >> 8); }
  File_Bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  File_Bytes& u16be(unsigned v) { return u8(v >> 8).u8(v & 0xFF); }
  File_Bytes& u32be(std::uint32_t v) { return u16be(v >> 16).u16be(v & 0xFFFF); }
  File_Bytes& text(const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  File_Bytes& zeros(std::size_t n) {
    b.resize(b.size() + n, 0);
    return *this;
  }
};

// A 40-byte bitmap header.
void DibHeader(File_Bytes& f, std::int32_t w, std::int32_t h, unsigned bpp, unsigned compression,
               unsigned colours = 0) {
  f.u32(40).u32(static_cast<std::uint32_t>(w)).u32(static_cast<std::uint32_t>(h)).u16(1).u16(bpp);
  f.u32(compression).u32(0).u32(0).u32(0).u32(colours).u32(0);
}

// One 32-bit pixel with bitfield masks: 70 bytes as a file, or an icon.
std::vector<BYTE> BitfieldPicture(std::array<std::uint32_t, 3> masks, std::uint32_t pixel,
                                  bool icon) {
  File_Bytes f;
  if (icon) {
    f.u16(0).u16(1).u16(1);                                             // directory of one image
    f.u8(1).u8(1).u8(0).u8(0).u16(1).u16(32).u32(40 + 12 + 4).u32(22);  // its entry
  } else {
    f.text("BM").u32(70).u32(0).u32(66);
  }
  DibHeader(f, 1, icon ? 2 : 1, 32, 3);
  for (std::uint32_t m : masks) f.u32(m);
  f.u32(pixel);
  return f.b;
}

TEST(PictureHostileInput, BitfieldMasksAreCheckedBeforeUse) {
  struct Case {
    std::array<std::uint32_t, 3> masks;
    std::uint32_t pixel;
    bool valid;
    COLORREF colour;
  };
  const Case cases[] = {
      {{0x00FF0000, 0x0000FF00, 0x000000FF}, 0x00123456, true, RGB(0x12, 0x34, 0x56)},
      // A mask of all 32 bits is one channel as wide as the pixel.
      {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 0xFFFFFFFF, true, RGB(255, 255, 255)},
      {{0xFFFFFFFF, 0x0000FF00, 0x000000FF}, 0x80000000, true, RGB(128, 0, 0)},
      {{0x00000000, 0x0000FF00, 0x000000FF}, 0x00123456, false, 0},
      {{0x00FF0000, 0x0F0F0000, 0x000000FF}, 0x00123456, false, 0},
      {{0x00FF0000, 0x0000FF00, 0x80000001}, 0x00123456, false, 0},
  };
  for (const Case& c : cases) {
    for (bool icon : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << c.masks[0] << " " << c.masks[1] << " "
                                      << c.masks[2] << (icon ? " icon" : " bitmap"));
      CxImage p =
          Decoded(BitfieldPicture(c.masks, c.pixel, icon), icon ? kPictureIco : kPictureBmp);
      ASSERT_EQ(p.IsValid(), c.valid) << p.GetLastError();
      if (c.valid)
        EXPECT_EQ(ColourAt(p, 0, 0), c.colour);
      else
        EXPECT_EQ(p.GetLastError(), "bad bitfield mask");
    }
  }
}

// A 16 × 2 run-length bitmap whose bottom row is colour 1 throughout. The
// top row moves its column on by deltas to 2^32 - 8 and then codes a run of
// eight pixels of colour 7: in 32 bits the column would wrap to -8 and the
// run land on the bottom row.
std::vector<BYTE> WrappingRleBitmap(bool four) {
  File_Bytes f;
  f.text("BM").u32(0).u32(0).u32(14 + 40 + 8 * 4);
  DibHeader(f, 16, 2, four ? 4 : 8, four ? 2 : 1, 8);
  for (unsigned i = 0; i < 8; ++i) f.u8(i * 30).u8(i * 20).u8(i * 10).u8(0);
  BYTE const one = four ? 0x11 : 1;
  BYTE const seven = four ? 0x77 : 7;
  f.u8(16).u8(one).u8(0).u8(0);  // bottom row, end of line
  constexpr std::uint64_t kTarget = (std::uint64_t{1} << 32) - 8;
  constexpr std::size_t kFullSteps = kTarget / 255;
  std::size_t const at = f.b.size();
  f.b.reserve(at + 4 * kFullSteps + 16);
  f.b.resize(at + 4 * kFullSteps);
  for (std::size_t i = at; i < f.b.size(); i += 4) {  // delta 255 columns, 0 rows
    f.b[i + 1] = 2;
    f.b[i + 2] = 255;
  }
  f.u8(0).u8(2).u8(kTarget % 255).u8(0);
  f.u8(8).u8(seven).u8(0).u8(0).u8(0).u8(1);  // the run, end of line, end of bitmap
  return std::move(f.b);
}

TEST(PictureHostileInput, RleColumnsPastTheRowNeverWrapOntoOtherPixels) {
  for (bool four : {false, true}) {
    SCOPED_TRACE(four ? "RLE4" : "RLE8");
    CxImage p = Decoded(WrappingRleBitmap(four), kPictureBmp);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError();
    ASSERT_EQ(p.GetWidth(), 16u);
    for (long x = 0; x < 16; ++x) {
      EXPECT_EQ(p.GetPixelIndex(x, 0), 1) << "bottom row, x " << x;
      EXPECT_EQ(p.GetPixelIndex(x, 1), 0) << "top row, x " << x;
    }
    for (BYTE i = 0; i < 8; ++i) EXPECT_EQ(p.GetPaletteColor(i).rgbBlue, i * 30);
  }
}

// ---- tiny files that declare large pictures ----------------------------------------

constexpr std::uint32_t kSide = 16384;  // 16384² pixels: as large as the limits allow

std::vector<BYTE> HugeBmp(unsigned bpp, unsigned compression, std::int32_t side = kSide) {
  File_Bytes f;
  unsigned const colours = bpp <= 8 ? 2 : 0;
  f.text("BM").u32(0).u32(0).u32(14 + 40 + colours * 4);
  DibHeader(f, side, side, bpp, compression, colours);
  f.zeros(colours * 4);
  if (compression != 0) f.u8(0).u8(1);  // end of bitmap at once: every pixel colour 0
  return f.b;
}

std::vector<BYTE> HugeIco() {
  File_Bytes f;
  f.u16(0).u16(1).u16(1);
  f.u8(0).u8(0).u8(0).u8(0).u16(1).u16(24).u32(40).u32(22);
  DibHeader(f, kSide, 2 * kSide, 24, 0);
  return f.b;
}

std::vector<BYTE> HugeTga(unsigned image_type) {
  File_Bytes f;
  f.u8(0).u8(0).u8(image_type).zeros(5).zeros(4).u16(kSide).u16(kSide).u8(24).u8(0x20);
  f.u8(0x81).u8(0).u8(0).u8(0);  // one run packet, or three raw bytes
  return f.b;
}

std::vector<BYTE> HugePcx(unsigned encoding) {
  File_Bytes f;
  f.u8(0x0A).u8(5).u8(encoding).u8(8).u16(0).u16(0).u16(kSide - 1).u16(kSide - 1).u16(72).u16(72);
  f.zeros(48).u8(0).u8(3).u16(kSide).u16(1);
  f.zeros(128 - f.b.size());
  f.u8(0xFF).u8(0);
  return f.b;
}

std::vector<BYTE> HugeRas(unsigned type) {
  File_Bytes f;
  f.u32be(0x59A66A95).u32be(kSide).u32be(kSide).u32be(24).u32be(0).u32be(type).u32be(0).u32be(0);
  f.u8(0x80).u8(0xFF).u8(1);
  return f.b;
}

std::uint32_t Crc32(const BYTE* data, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

void PngChunk(File_Bytes& f, const char* type, const std::vector<BYTE>& data) {
  f.u32be(static_cast<std::uint32_t>(data.size()));
  std::size_t const start = f.b.size();
  f.text(type);
  f.b.insert(f.b.end(), data.begin(), data.end());
  f.u32be(Crc32(f.b.data() + start, f.b.size() - start));
}

std::vector<BYTE> HugePng() {
  File_Bytes f;
  f.text("\x89PNG\r\n\x1a\n");
  File_Bytes header;
  header.u32be(kSide).u32be(kSide).u8(8).u8(2).u8(0).u8(0).u8(0);
  PngChunk(f, "IHDR", header.b);
  PngChunk(f, "IDAT", {0x78, 0x9C, 0x62});
  return f.b;
}

// One 1 × 1 image with its two colours (an index 0 in LZW codes of 3 bits).
void GifImage(File_Bytes& f, bool local_colours) {
  f.u8(0x2C).u16(0).u16(0).u16(1).u16(1).u8(local_colours ? 0x80 : 0);
  if (local_colours) f.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255);
  f.u8(2).u8(2).u8(0x44).u8(0x01).u8(0);
}

// A valid file: a screen of `side`² and `frames` images of one pixel.
std::vector<BYTE> GifOnLargeScreen(unsigned side, int frames) {
  File_Bytes f;
  f.text("GIF89a").u16(side).u16(side).u8(0x80).u8(0).u8(0);
  f.u8(0).u8(0).u8(0).u8(255).u8(255).u8(255);
  for (int i = 0; i < frames; ++i) GifImage(f, i == 0);
  f.u8(0x3B);
  return f.b;
}

// 132 bytes: one strip of 16384² pixels of which ten bytes are there, grey
// and uncompressed, or black and white and fax coded (compression 3 or 4;
// at one bit a pixel such a page is within what any file may ask for, but
// ten bytes code no more than 80 of its rows).
std::vector<BYTE> HugeTiff(unsigned compression = 1) {
  const bool fax = compression != 1;
  File_Bytes f;
  f.text("II").u16(42).u32(8);
  f.u16(9);
  auto entry = [&](unsigned tag, unsigned type, std::uint32_t value) {
    f.u16(tag).u16(type).u32(1).u32(value);
  };
  entry(256, 4, kSide);
  entry(257, 4, kSide);
  entry(258, 3, fax ? 1 : 8);
  entry(259, 3, compression);
  entry(262, 3, fax ? 0 : 1);
  entry(273, 4, 122);
  entry(277, 3, 1);
  entry(278, 4, kSide);
  entry(279, 4, fax ? 10 : kSide * kSide);
  f.u32(0).zeros(10);
  return f.b;
}

// A small JPEG made to declare 16384² pixels, cut after its scan header.
std::vector<BYTE> HugeJpeg() {
  CxImage small;
  small.Create(8, 8, 24);
  std::vector<BYTE> b;
  EXPECT_TRUE(small.Encode(kPictureJpg, b));
  std::size_t at = 2;
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    BYTE const marker = b[at + 1];
    std::size_t const length = static_cast<std::size_t>(b[at + 2] << 8 | b[at + 3]);
    if (marker == 0xC0) {
      for (std::size_t k : {at + 5, at + 7}) {
        b[k] = static_cast<BYTE>(kSide >> 8);
        b[k + 1] = static_cast<BYTE>(kSide & 0xFF);
      }
    }
    at += 2 + length;
    if (marker == 0xDA) break;
  }
  b.resize(at);
  return b;
}

std::vector<BYTE> Text(const std::string& s) {
  return std::vector<BYTE>(s.begin(), s.end());
}

std::vector<BYTE> HugeWbmp() {
  return {0, 0, 0x81, 0x80, 0x00, 0x81, 0x80, 0x00, 0xFF};
}

TEST(PictureHostileInput, TinyFilesDeclaringHugePicturesCommitLittleMemory) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    DWORD type;
    bool all_frames;
  };
  const std::vector<Case> cases = {
      {"24-bit bitmap", HugeBmp(24, 0), kPictureBmp, false},
      {"RLE8 bitmap", HugeBmp(8, 1), kPictureBmp, false},
      {"RLE4 bitmap", HugeBmp(4, 2), kPictureBmp, false},
      {"icon", HugeIco(), kPictureIco, false},
      {"binary pixmap", Text("P6\n16384 16384\n255\n\1\2\3"), kPicturePnm, false},
      {"binary greymap", Text("P5\n16384 16384\n255\n\1"), kPicturePnm, false},
      {"binary bitmap", Text("P4\n16384 16384\n\1"), kPicturePnm, false},
      {"plain bitmap", Text("P1\n16384 16384\n0 1"), kPicturePnm, false},
      {"plain pixmap", Text("P3\n16384 16384\n255\n1 2 3"), kPicturePnm, false},
      {"Targa", HugeTga(2), kPictureTga, false},
      {"Targa runs", HugeTga(10), kPictureTga, false},
      {"PCX", HugePcx(0), kPicturePcx, false},
      {"PCX runs", HugePcx(1), kPicturePcx, false},
      {"wireless bitmap", HugeWbmp(), kPictureWbmp, false},
      {"PGX", Text("PG ML +8 16384 16384\n\1\2"), kPicturePgx, false},
      {"Sun raster", HugeRas(1), kPictureRas, false},
      {"Sun raster runs", HugeRas(2), kPictureRas, false},
      {"PNG", HugePng(), kPicturePng, false},
      {"GIF screen", GifOnLargeScreen(kSide, 1), kPictureGif, false},
      {"GIF frames", GifOnLargeScreen(4096, 40), kPictureGif, true},
      {"TIFF", HugeTiff(), kPictureTif, false},
      {"Group 3 TIFF", HugeTiff(3), kPictureTif, false},
      {"Group 4 TIFF", HugeTiff(4), kPictureTif, false},
      {"JPEG", HugeJpeg(), kPictureJpg, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.bytes.size(), 640u);
    const test_support::ChildRun run = test_support::RunInChild([&] {
      CxImage p;
      p.SetRetrieveAllFrames(c.all_frames);
      return p.Decode(c.bytes.data(), c.bytes.size(), c.type);
    });
    ASSERT_TRUE(run.finished) << "the child did not report";
    EXPECT_LT(run.peak_growth_kib, 16 * 1024) << "KiB";
    EXPECT_FALSE(run.answer);
  }
}

// Files of the same kinds whose pictures are small decode as before; the
// large ones are refused with a reason.
TEST(PictureHostileInput, PicturesWithinWhatTheirFileMayAskForStillDecode) {
  CxImage gif = Decoded(GifOnLargeScreen(64, 3), kPictureGif);
  ASSERT_TRUE(gif.IsValid()) << gif.GetLastError();
  EXPECT_EQ(gif.GetWidth(), 64u);
  EXPECT_EQ(gif.GetNumFrames(), 3);
  CxImage rle = Decoded(HugeBmp(8, 1, 64), kPictureBmp);
  ASSERT_TRUE(rle.IsValid()) << rle.GetLastError();
  EXPECT_EQ(rle.GetPixelIndex(63, 63), 0);
  for (const auto& bytes : {HugeBmp(8, 1), GifOnLargeScreen(kSide, 1)}) {
    CxImage p = Decoded(bytes, CxImage::DetectType(bytes.data(), bytes.size()));
    EXPECT_FALSE(p.IsValid());
    EXPECT_EQ(p.GetLastError(), "picture too large for its file");
  }
}

// ---- bytes that code no pixel ------------------------------------------------------

// As much allowance as 1.6 GB of pixels, if it counted.
constexpr std::size_t kUncodedBytes = 100'000;

// A chunk of `count` zeros of a private kind, that libpng passes over.
std::vector<BYTE> PngNote(std::size_t count) {
  File_Bytes f;
  PngChunk(f, "noTe", std::vector<BYTE>(count, 0));
  return f.b;
}

// A comment extension of `count` zeros, in sub-blocks of 255.
std::vector<BYTE> GifComment(std::size_t count) {
  File_Bytes f;
  f.u8(0x21).u8(0xFE);
  for (std::size_t left = count; left > 0; left -= std::min<std::size_t>(left, 255))
    f.u8(static_cast<unsigned>(std::min<std::size_t>(left, 255)))
        .zeros(std::min<std::size_t>(left, 255));
  f.u8(0);
  return f.b;
}

// `insert` put into `bytes` at `at`, and `zeros` zero bytes after them all.
std::vector<BYTE> WithBytes(std::vector<BYTE> bytes, std::size_t at,
                            const std::vector<BYTE>& insert, std::size_t zeros = 0) {
  bytes.insert(bytes.begin() + static_cast<long>(at), insert.begin(), insert.end());
  bytes.resize(bytes.size() + zeros, 0);
  return bytes;
}

// A grey page of 16384² pixels of which a few coded bytes are there, ended.
std::vector<BYTE> HugeGreyPng() {
  File_Bytes f;
  f.text("\x89PNG\r\n\x1a\n");
  File_Bytes header;
  header.u32be(kSide).u32be(kSide).u8(8).u8(0).u8(0).u8(0).u8(0);
  PngChunk(f, "IHDR", header.b);
  PngChunk(f, "IDAT", {0x78, 0x9C, 0x62});
  PngChunk(f, "IEND", {});
  return f.b;
}

// A bitmap file with `count` zeros between its colour table and its pixels,
// its pixel offset moved past them.
std::vector<BYTE> BmpWithGap(std::vector<BYTE> bmp, std::size_t count) {
  const std::uint32_t at = bmp[10] | bmp[11] << 8 | bmp[12] << 16 | bmp[13] << 24;
  const std::uint32_t moved = at + static_cast<std::uint32_t>(count);
  for (int i = 0; i < 4; ++i) bmp[10 + i] = static_cast<BYTE>(moved >> (8 * i));
  return WithBytes(std::move(bmp), at, std::vector<BYTE>(count, 0));
}

// One grey strip of `side`² pixels in PackBits, of which two bytes (a run
// of 128 zeros) are there.
std::vector<BYTE> PackedTiff(std::uint32_t side) {
  File_Bytes f;
  f.text("II").u16(42).u32(8);
  f.u16(9);
  auto entry = [&](unsigned tag, unsigned type, std::uint32_t value) {
    f.u16(tag).u16(type).u32(1).u32(value);
  };
  entry(256, 4, side);
  entry(257, 4, side);
  entry(258, 3, 8);
  entry(259, 3, 32773);
  entry(262, 3, 1);
  entry(273, 4, 122);
  entry(277, 3, 1);
  entry(278, 4, side);
  entry(279, 4, 2);
  f.u32(0).u8(0x81).u8(0);
  return f.b;
}

constexpr std::size_t kPngHeaderEnd = 8 + 25;  // signature and IHDR chunk
constexpr std::size_t kGifHeaderEnd = 13 + 6;  // screen and its two colours

// What a file may ask for counts the bytes that code its picture: padding
// after its end marker, notes or comments among its chunks or blocks, and
// a gap before a bitmap's compressed pixels buy nothing. Pictures coded in
// a few bytes beside such padding are refused for their size at the cost of
// their headers.
TEST(PictureHostileInput, PaddingAndNotesBuyNoAllowance) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    DWORD type;
  };
  const std::vector<BYTE> png = HugeGreyPng();
  const std::vector<BYTE> gif = GifOnLargeScreen(8192, 1);
  const std::vector<Case> cases = {
      {"PNG, zeros after IEND", WithBytes(png, png.size(), {}, kUncodedBytes), kPicturePng},
      {"PNG, a note before IDAT", WithBytes(png, kPngHeaderEnd, PngNote(kUncodedBytes)),
       kPicturePng},
      {"PNG, a note after IDAT", WithBytes(png, png.size() - 12, PngNote(kUncodedBytes)),
       kPicturePng},
      {"GIF, zeros after the trailer", WithBytes(gif, gif.size(), {}, kUncodedBytes), kPictureGif},
      {"GIF, a comment before the image", WithBytes(gif, kGifHeaderEnd, GifComment(kUncodedBytes)),
       kPictureGif},
      {"RLE8 bitmap, zeros after its end", WithBytes(HugeBmp(8, 1), 64, {}, kUncodedBytes),
       kPictureBmp},
      {"RLE4 bitmap, zeros after its end", WithBytes(HugeBmp(4, 2), 64, {}, kUncodedBytes),
       kPictureBmp},
      {"RLE8 bitmap, a gap before its pixels", BmpWithGap(HugeBmp(8, 1), kUncodedBytes),
       kPictureBmp},
      {"PackBits TIFF, zeros after its strip", WithBytes(PackedTiff(11000), 124, {}, kUncodedBytes),
       kPictureTif},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::ChildRun run = test_support::RunInChild(
        [&] {
          CxImage p = Decoded(c.bytes, c.type);
          return !p.IsValid() && p.GetLastError() == "picture too large for its file";
        },
        {60.0, 1024});
    ASSERT_TRUE(run.finished) << "the child did not report";
    EXPECT_TRUE(run.answer) << "refused for its size";
    EXPECT_LT(run.peak_growth_kib, 16 * 1024) << "KiB";
  }
}

// Sound files with padding after their end, and notes among their chunks
// or a gap before their pixels, decode as without them, and so do blank
// pages coded as tightly as their writers code them.
TEST(PictureHostileInput, SoundFilesWithPaddingAndNotesDecode) {
  using platform::testing::PictureFixture;
  using platform::testing::ReadBytes;
  struct Case {
    const char* file;
    DWORD type;
  };
  const Case cases[] = {
      {"base.png", kPicturePng}, {"pal.png", kPicturePng},   {"interlaced.png", kPicturePng},
      {"base.gif", kPictureGif}, {"anim3.gif", kPictureGif}, {"rle8.bmp", kPictureBmp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<BYTE> sound = ReadBytes(PictureFixture(c.file));
    ASSERT_GT(sound.size(), 13u);
    CxImage plain = Decoded(sound, c.type);
    ASSERT_TRUE(plain.IsValid()) << plain.GetLastError();
    const unsigned gif_table = (sound[10] & 0x80) != 0 ? 3u << ((sound[10] & 7) + 1) : 0;
    const std::vector<BYTE> note =
        c.type == kPicturePng   ? WithBytes(sound, kPngHeaderEnd, PngNote(kUncodedBytes))
        : c.type == kPictureGif ? WithBytes(sound, 13 + gif_table, GifComment(kUncodedBytes))
                                : BmpWithGap(sound, kUncodedBytes);
    for (const std::vector<BYTE>& bytes :
         {WithBytes(sound, sound.size(), {}, kUncodedBytes), note}) {
      CxImage p = Decoded(bytes, c.type);
      ASSERT_TRUE(p.IsValid()) << p.GetLastError();
      ASSERT_EQ(p.GetSize(), plain.GetSize());
      EXPECT_EQ(std::memcmp(p.GetDIB(), plain.GetDIB(), plain.GetSize()), 0);
      EXPECT_EQ(p.GetNumFrames(), plain.GetNumFrames());
    }
  }
  for (const char* file : {"base.tif", "pages2.tif"}) {
    SCOPED_TRACE(file);
    const std::vector<BYTE> sound = ReadBytes(PictureFixture(file));
    CxImage plain = Decoded(sound, kPictureTif);
    ASSERT_TRUE(plain.IsValid()) << plain.GetLastError();
    CxImage p = Decoded(WithBytes(sound, sound.size(), {}, kUncodedBytes), kPictureTif);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError();
    ASSERT_EQ(p.GetSize(), plain.GetSize());
    EXPECT_EQ(std::memcmp(p.GetDIB(), plain.GetDIB(), plain.GetSize()), 0);
  }
  // A4 at 600 dpi in PNG, at 300 dpi in GIF and TIFF (whose frames and
  // pages cost more).
  for (auto [type, width, height] :
       {std::tuple{kPicturePng, 4960u, 7016u}, std::tuple{kPictureGif, 2480u, 3508u},
        std::tuple{kPictureTif, 2480u, 3508u}}) {
    CxImage blank;
    ASSERT_NE(blank.Create(width, height, 1), nullptr);
    std::vector<BYTE> page;
    ASSERT_TRUE(blank.Encode(type, page));
    CxImage p = Decoded(WithBytes(page, page.size(), {}, kUncodedBytes), type);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError() << ", " << page.size() << " bytes";
    EXPECT_EQ(p.GetHeight(), height);
    EXPECT_EQ(ColourAt(p, width - 1, 0), ColourAt(p, 0, height - 1));
  }
}

// ---- valid files that writers emit ---------------------------------------------------

// A 3 × 2 PCX of 8 bits: three bytes a line, as writers make odd widths.
std::vector<BYTE> OddWidthPcx(bool rgb) {
  File_Bytes f;
  f.u8(0x0A).u8(5).u8(1).u8(8).u16(0).u16(0).u16(2).u16(1).u16(96).u16(96);
  f.zeros(48).u8(0).u8(rgb ? 3 : 1).u16(3).u16(1);
  f.zeros(128 - f.b.size());
  // Top row 5 6 7, bottom row a run of three 9s (each plane alike for RGB).
  for (int plane = 0; plane < (rgb ? 3 : 1); ++plane) f.u8(5).u8(6).u8(7);
  for (int plane = 0; plane < (rgb ? 3 : 1); ++plane) f.u8(0xC3).u8(9);
  if (!rgb) {
    f.u8(12);
    for (int i = 0; i < 256; ++i) f.u8(i).u8(255 - i).u8(i / 2);
  }
  return f.b;
}

TEST(PictureHostileInput, OddPcxLinesAndUnseparatedPlainBitmapsDecode) {
  for (bool rgb : {false, true}) {
    SCOPED_TRACE(rgb ? "RGB" : "indexed");
    CxImage p = Decoded(OddWidthPcx(rgb), kPicturePcx);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError();
    ASSERT_EQ(p.GetWidth(), 3u);
    auto colour = [&](int v) { return rgb ? RGB(v, v, v) : RGB(v, 255 - v, v / 2); };
    for (long x = 0; x < 3; ++x) {
      EXPECT_EQ(ColourAt(p, x, 1), colour(5 + static_cast<int>(x)));
      EXPECT_EQ(ColourAt(p, x, 0), colour(9));
    }
  }
  for (const char* text : {"P1\n4 2\n0110\n1001\n", "P1 4 2 0 1 1 0 1 0 0 1",
                           "P1\n# two rows\n4 2\n01# a comment\n10\n1001", "P1\n4 2\n01101001"}) {
    SCOPED_TRACE(text);
    CxImage p = Decoded(Text(text), kPicturePnm);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError();
    const int top[4] = {0, 1, 1, 0}, bottom[4] = {1, 0, 0, 1};
    for (long x = 0; x < 4; ++x) {
      EXPECT_EQ(ColourAt(p, x, 1), top[x] ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x;
      EXPECT_EQ(ColourAt(p, x, 0), bottom[x] ? RGB(0, 0, 0) : RGB(255, 255, 255)) << x;
    }
  }
}

}  // namespace

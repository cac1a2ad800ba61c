// Decoding every format the picture class reads, writing those it writes,
// and refusing damaged or oversized input without a crash.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <cstdio>
#include <cstdlib>

#include "picture_test_util.h"

namespace {

using platform::testing::BaseColour;
using platform::testing::ColourAt;
using platform::testing::PictureFixture;
using platform::testing::ReadBytes;

// Names one fixture file and the format constant that is passed to the loader with it.
struct Fixture_Case {
  const char* file;
  DWORD type;  // what the caller names; the bytes decide where they can
};

// Lossless copies of "base" in every format that keeps its colours.
const Fixture_Case kExact[] = {
    {"base.png", kPicturePng},  {"pal.png", kPicturePng},        {"base24.bmp", kPictureBmp},
    {"base8.bmp", kPictureBmp}, {"rle8.bmp", kPictureBmp},       {"base.gif", kPictureGif},
    {"base.tif", kPictureTif},  {"base.tga", kPictureTga},       {"rle.tga", kPictureTga},
    {"base.pcx", kPicturePcx},  {"base.ppm", kPicturePnm},       {"ascii.ppm", kPicturePnm},
    {"base.ras", kPictureRas},  {"interlaced.png", kPicturePng}, {"base.ico", kPictureIco},
};

// Each lossless fixture must give the base picture's colours for the top 3 rows and 4 columns.
// Since y counts up from the bottom row, top row t is read at y = rows - 1 - t.
TEST(PictureCodec, EveryLosslessFormatGivesTheSamePixels) {
  for (const Fixture_Case& c : kExact) {
    SCOPED_TRACE(c.file);
    CxImage p(PictureFixture(c.file).c_str(), c.type);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError();
    EXPECT_EQ(p.GetNumFrames(), 1);
    // The icon is 16 rows high and the other fixtures are 3 rows high. So top row 0 is read at y
    // 15 in the icon and at y 2 in the rest.
    int const rows = std::string(c.file) == "base.ico" ? 16 : 3;
    ASSERT_EQ(p.GetHeight(), static_cast<DWORD>(rows));
    for (int top = 0; top < 3; ++top)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(ColourAt(p, x, rows - 1 - top), BaseColour(x, top))
            << "x " << x << " row " << top;
  }
}

// The lossless grey and one-bit formats are compared exactly. The grey JPEG, being lossy, is only
// bounded: dark red below 60 and light red above 200.
TEST(PictureCodec, GreyAndMonochromeFormats) {
  CxImage grey(PictureFixture("grey.pgm").c_str(), kPicturePnm);
  ASSERT_TRUE(grey.IsValid());
  EXPECT_TRUE(grey.IsGrayScale());
  EXPECT_EQ(ColourAt(grey, 0, 2), RGB(0, 0, 0));
  EXPECT_EQ(ColourAt(grey, 1, 1), RGB(255, 255, 255));

  // Wireless bitmaps carry no signature: the caller's format decides.
  CxImage mono(PictureFixture("base.wbmp").c_str(), kPictureWbmp);
  // The WBMP decodes to 1 bit a pixel at the fixture's 4-pixel width.
  ASSERT_TRUE(mono.IsValid()) << mono.GetLastError();
  EXPECT_EQ(mono.GetWidth(), 4u);
  EXPECT_EQ(mono.GetBpp(), 1);
  EXPECT_EQ(ColourAt(mono, 0, 2), RGB(0, 0, 0));
  EXPECT_EQ(ColourAt(mono, 1, 1), RGB(255, 255, 255));

  CxImage jpeg(PictureFixture("grey.jpg").c_str(), kPictureJpg);
  ASSERT_TRUE(jpeg.IsValid());
  EXPECT_EQ(jpeg.GetBpp(), 8);
  EXPECT_LT(jpeg.GetPixelColor(0, 2).rgbRed, 60);
  EXPECT_GT(jpeg.GetPixelColor(1, 1).rgbRed, 200);
}

// The resolution of a PNG that stores one is read for both axes, and a PNG without one reports 0
// rather than some default.
TEST(PictureCodec, ResolutionIsReadAndZeroWhenTheFileHasNone) {
  CxImage dense(PictureFixture("dpi300.png").c_str(), kPicturePng);
  ASSERT_TRUE(dense.IsValid());
  EXPECT_EQ(dense.GetWidth(), 300u);
  EXPECT_EQ(dense.GetHeight(), 150u);
  EXPECT_EQ(dense.GetXDPI(), 300);
  EXPECT_EQ(dense.GetYDPI(), 300);
  CxImage plain(PictureFixture("dpi0.png").c_str(), kPicturePng);
  ASSERT_TRUE(plain.IsValid());
  EXPECT_EQ(plain.GetXDPI(), 0);
  EXPECT_EQ(plain.GetYDPI(), 0);
}

TEST(PictureCodec, FramesOfAnimationsAndPages) {
  std::string const anim = PictureFixture("anim3.gif");
  COLORREF const colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  // SetFrame picks the frame before Load. Each single-frame load still reports all 3 frames, and
  // frame i has its own colour at (2, 10).
  for (long i = 0; i < 3; ++i) {
    CxImage f(kPictureUnknown);
    f.SetFrame(i);
    ASSERT_TRUE(f.Load(anim.c_str(), kPictureGif)) << f.GetLastError();
    EXPECT_EQ(f.GetNumFrames(), 3);
    EXPECT_EQ(f.GetHeight(), 20u);
    EXPECT_EQ(ColourAt(f, 2, 10), colours[i]);
  }
  // Frame index 3 is one past the last of 3 frames, so Load fails and the picture stays invalid.
  CxImage past;
  past.SetFrame(3);
  EXPECT_FALSE(past.Load(anim.c_str(), kPictureGif));
  EXPECT_FALSE(past.IsValid());

  // With SetRetrieveAllFrames set before Load, each frame stays reachable through GetFrame. Index
  // 3, past the end, gives null.
  CxImage all;
  all.SetRetrieveAllFrames(true);
  ASSERT_TRUE(all.Load(anim.c_str(), kPictureGif));
  ASSERT_NE(all.GetFrame(2L), nullptr);
  EXPECT_EQ(ColourAt(*all.GetFrame(2L), 0, 0), colours[2]);
  EXPECT_EQ(all.GetFrame(3L), nullptr);

  // An optimised animation stores a 2 × 2 patch; the frame is the screen.
  CxImage patch;
  patch.SetFrame(1);
  ASSERT_TRUE(patch.Load(PictureFixture("optimized.gif").c_str(), kPictureGif));
  ASSERT_EQ(patch.GetWidth(), 4u);
  EXPECT_EQ(ColourAt(patch, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(ColourAt(patch, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(ColourAt(patch, 2, 2), RGB(0, 0, 0));

  // A TIFF page is chosen the same way as a GIF frame, through SetFrame before Load.
  CxImage page;
  page.SetFrame(1);
  ASSERT_TRUE(page.Load(PictureFixture("pages2.tif").c_str(), kPictureTif));
  EXPECT_EQ(page.GetNumFrames(), 2);
  EXPECT_EQ(ColourAt(page, 4, 3), RGB(0, 0, 0));

  // Rows of an interlaced file arrive in four passes (0, 8, ...; 4, ...; 2, 6, ...; 1, 3, ...).
  CxImage interlaced(PictureFixture("interlaced.gif").c_str(), kPictureGif);
  // levels[t] is the red value expected at top row t. Because the passes store rows out of order,
  // placing them in file order would put these values on the wrong rows.
  ASSERT_TRUE(interlaced.IsValid());
  BYTE const levels[] = {0xFF, 0xE3, 0xC6, 0xAA, 0x8E, 0x71, 0x55, 0x39, 0x1C, 0x00};
  for (int top = 0; top < 10; ++top)
    EXPECT_EQ(interlaced.GetPixelColor(0, 9 - top).rgbRed, levels[top]) << "row " << top;
}

// Each format written and read back, through this class and, for PNG and
// JPEG, through the codec library itself.
TEST(PictureCodec, WrittenPicturesReadBack) {
  // The two axes get different resolutions, so a writer that swaps or drops either one fails the
  // check.
  CxImage src(PictureFixture("base.png").c_str(), kPicturePng);
  ASSERT_TRUE(src.IsValid());
  src.SetXDPI(200);
  src.SetYDPI(100);
  for (DWORD type : {kPictureBmp, kPicturePng, kPictureTif, kPictureGif}) {
    SCOPED_TRACE(type);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(src.Encode(type, bytes));
    CxImage back(bytes.data(), static_cast<DWORD>(bytes.size()), type);
    ASSERT_TRUE(back.IsValid()) << back.GetLastError();
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(ColourAt(back, x, y), ColourAt(src, x, y));
    // GIF is checked for pixels only, not for resolution.
    if (type != kPictureGif) {
      EXPECT_EQ(back.GetXDPI(), 200);
      EXPECT_EQ(back.GetYDPI(), 100);
    }
  }
  // PCX is read but cannot be written, and a picture that was never created has nothing to encode.
  // Both Encode calls return false.
  std::vector<BYTE> none;
  EXPECT_FALSE(src.Encode(kPicturePcx, none));
  EXPECT_FALSE(CxImage().Encode(kPicturePng, none));
}

// A flat colour survives lossy JPEG coding to within 4 per channel. The 96 dpi set on the picture
// must show up as libjpeg's X_density.
TEST(PictureCodec, JpegOfAFlatPictureReadsBackWithLibjpeg) {
  CxImage flat;
  ASSERT_NE(flat.Create(16, 8, 24, kPictureJpg), nullptr);
  for (long y = 0; y < 8; ++y)
    for (long x = 0; x < 16; ++x) flat.SetPixelColor(x, y, RGB(200, 40, 40));
  flat.SetXDPI(96);
  flat.SetYDPI(96);
  std::vector<BYTE> bytes;
  ASSERT_TRUE(flat.Encode(kPictureJpg, bytes));
  // The error manager is installed before jpeg_create_decompress, as libjpeg requires. Its default
  // handler exits the process on a fatal error.
  jpeg_decompress_struct d{};
  jpeg_error_mgr e{};
  d.err = jpeg_std_error(&e);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, bytes.data(), bytes.size());
  ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
  EXPECT_EQ(d.image_width, 16u);
  EXPECT_EQ(d.image_height, 8u);
  EXPECT_EQ(d.X_density, 96);
  jpeg_start_decompress(&d);
  std::vector<BYTE> row(16 * 3);
  JSAMPROW rp = row.data();
  // Only the first scanline is read. A three-component JPEG decodes to RGB by default, so row[0],
  // row[1] and row[2] are the red, green and blue of pixel 0.
  jpeg_read_scanlines(&d, &rp, 1);
  EXPECT_NEAR(row[0], 200, 4);
  EXPECT_NEAR(row[1], 40, 4);
  EXPECT_NEAR(row[2], 40, 4);
  // Decompression is aborted rather than finished, because jpeg_finish_decompress expects every
  // scanline to have been read.
  jpeg_abort_decompress(&d);
  jpeg_destroy_decompress(&d);
}

// Truncated copies of every fixture fail; corrupted copies either fail or
// decode to a picture of sane size. Run under AddressSanitizer in CI.
TEST(PictureCodec, DamagedFilesFailCleanly) {
  const char* files[] = {"base.png", "pal.png",   "base24.bmp", "base8.bmp",  "rle8.bmp",
                         "base.gif", "anim3.gif", "base.tif",   "pages2.tif", "base.tga",
                         "rle.tga",  "base.pcx",  "base.ppm",   "ascii.ppm",  "base.ras",
                         "base.jpg", "grey.pgm",  "base.ico",   "base.wbmp",  "interlaced.png"};
  // The fixed seed repeats the same corruptions on every run, so a failing round can be
  // reproduced.
  std::srand(7);
  for (const char* name : files) {
    SCOPED_TRACE(name);
    std::vector<BYTE> const whole = ReadBytes(PictureFixture(name));
    ASSERT_FALSE(whole.empty());
    // The type is detected from the bytes. A WBMP has no signature, so an unknown result falls
    // back to kPictureWbmp.
    DWORD const type = CxImage::DetectType(whole.data(), whole.size()) != kPictureUnknown
                           ? CxImage::DetectType(whole.data(), whole.size())
                           : kPictureWbmp;
    // Cuts at 0, 1, a quarter and a half of the file must all fail, and a failed picture must hold
    // no bitmap. For a 400-byte file the cuts are 0, 1, 100 and 200.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, whole.size() / 4, whole.size() / 2}) {
      // The first of two pages ends before the middle of the file.
      if (std::string(name) == "pages2.tif" && cut == whole.size() / 2) continue;
      std::vector<BYTE> part(whole.begin(), whole.begin() + static_cast<long>(cut));
      CxImage p(part.data(), static_cast<DWORD>(part.size()), type);
      EXPECT_FALSE(p.IsValid()) << "cut at " << cut;
      EXPECT_EQ(p.GetDIB(), nullptr);
    }
    // Losing only an end marker may leave every pixel there: no crash is all.
    for (std::size_t cut = whole.size() / 2; cut < whole.size(); ++cut)
      CxImage(whole.data(), static_cast<DWORD>(cut), type);
    // Each of 200 rounds XORs 3 randomly chosen bytes with a value from 1 to 255. The value is
    // never 0, so a byte hit once always changes.
    for (int round = 0; round < 200; ++round) {
      std::vector<BYTE> bad = whole;
      for (int k = 0; k < 3; ++k)
        bad[static_cast<std::size_t>(std::rand()) % bad.size()] ^=
            static_cast<BYTE>(1 + std::rand() % 255);
      CxImage p(bad.data(), static_cast<DWORD>(bad.size()), type);
      // Corruption may leave a file that still decodes. It must then have a nonzero width and no
      // more pixels than the max_pixels ceiling.
      if (p.IsValid()) {
        EXPECT_GT(p.GetWidth(), 0u);
        // Widening to long long keeps width × height from overflowing. For example, 100000 ×
        // 100000 is 10^10, well past 32 bits.
        EXPECT_LE(static_cast<long long>(p.GetWidth()) * p.GetHeight(),
                  picture_limits().max_pixels);
      }
    }
  }
}

TEST(PictureCodec, SizesAreCheckedBeforeAnythingIsAllocated) {
  platform::testing::ScopedPictureLimits restore;
  // A packed bitmap header that claims 100000 × 100000 pixels in 40 bytes.
  std::vector<BYTE> header(40, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      header[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
  };
  // Little-endian bitmap info header fields: size 40 at offset 0, width at 4, height at 8, planes
  // at 12 and bits per pixel at 14. At 24 bits the claimed size is about 30 GB of pixels, yet no
  // pixel bytes follow, so the size must be refused before anything is allocated.
  put32(0, 40);
  put32(4, 100000);
  put32(8, 100000);
  header[12] = 1;
  header[14] = 24;
  CxImage huge(header.data(), static_cast<DWORD>(header.size()), kPictureBmp);
  EXPECT_FALSE(huge.IsValid());
  EXPECT_EQ(huge.GetLastError(), "bitmap size out of range");

  // With a 100-pixel ceiling, the 300 × 150 PNG (45000 pixels) is refused.
  picture_limits().max_pixels = 100;
  CxImage png(PictureFixture("dpi300.png").c_str(), kPicturePng);
  EXPECT_FALSE(png.IsValid());
  // Assigning a default Picture_Limits resets every ceiling, so each case lowers exactly one of
  // them.
  picture_limits() = Picture_Limits{};
  picture_limits().max_frames = 2;
  CxImage anim(PictureFixture("anim3.gif").c_str(), kPictureGif);
  EXPECT_FALSE(anim.IsValid());
  EXPECT_EQ(anim.GetLastError(), "too many GIF frames");
  // Frames kept together count against their own ceiling; one frame alone does not.
  picture_limits() = Picture_Limits{};
  // The 200-pixel total is exceeded when all three frames are kept together. The first frame
  // alone, loaded without SetRetrieveAllFrames, stays within it and still reports 3 frames.
  picture_limits().max_total_pixels = 2 * 5 * 20;
  CxImage all;
  all.SetRetrieveAllFrames(true);
  EXPECT_FALSE(all.Load(PictureFixture("anim3.gif").c_str(), kPictureGif));
  EXPECT_EQ(all.GetLastError(), "GIF frames too large together");
  CxImage first(PictureFixture("anim3.gif").c_str(), kPictureGif);
  EXPECT_TRUE(first.IsValid());
  EXPECT_EQ(first.GetNumFrames(), 3);
}

// A missing path fails with width 0, junk under an unknown or unsupported format fails with its
// own message, and a null buffer of size 0 fails as well.
TEST(PictureCodec, MissingFilesAndUnknownFormatsFail) {
  CxImage missing("/nonexistent/picture.png", kPicturePng);
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.GetWidth(), 0u);
  BYTE junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (DWORD type : {kPictureUnknown, kPictureWmf, kPictureJp2, kPictureJpc, kPictureMng}) {
    CxImage p(junk, sizeof junk, type);
    EXPECT_FALSE(p.IsValid());
    EXPECT_EQ(p.GetLastError(), "format not supported");
  }
  EXPECT_FALSE(CxImage(nullptr, 0, kPicturePng).IsValid());
}

}  // namespace

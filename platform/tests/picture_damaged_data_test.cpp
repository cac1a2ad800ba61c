// Pictures whose data does not hold what their headers promise: a JPEG
// claiming more pixels than its bytes can code (padding after its end
// marker included), a JPEG whose scan is cut, holds a marker, stray bytes
// or a code no table has, a progressive JPEG without its DC scans, and a
// TIFF whose height outruns its strips. Each is refused with a reason
// instead of decoding to a picture padded with grey or with bytes from
// elsewhere in the file; sound files of the same kinds, the most
// compressible among them, still decode.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "picture_test_util.h"
#include "test_support/child_run.h"
#include "test_support/damaged_pictures.h"

namespace {

using platform::testing::Coding;
using platform::testing::ColourAt;
using platform::testing::Decoded;
using platform::testing::WriteJpeg;
using test_support::DamagedJpeg;
using test_support::JpegClaimingSize;
using test_support::JpegDamage;
using test_support::TiffLayout;
using test_support::UncompressedTiff;

// A photograph-like colour picture of 62 KB or so, and the same in grey.
std::vector<BYTE> Photo() {
  return WriteJpeg(320, 240, 3, Coding::kDefault, test_support::PhotoSample);
}

std::vector<BYTE> GreyPhoto() {
  return WriteJpeg(320, 240, 1, Coding::kDefault, test_support::PhotoSample);
}

TEST(PictureDamagedData, AJpegClaimingMorePixelsThanItsBytesCodeIsRefusedBeforeItsPixels) {
  const std::vector<BYTE> photo = Photo();
  ASSERT_GT(photo.size(), 55'000u);
  ASSERT_LT(photo.size(), 70'000u);
  const std::vector<BYTE> grey = GreyPhoto();
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  const Case cases[] = {
      {"photo as 16384 x 16384", JpegClaimingSize(photo, 16384, 16384)},
      {"photo as 16384 x 8192", JpegClaimingSize(photo, 16384, 8192)},
      {"grey as 16384 x 16384", JpegClaimingSize(grey, 16384, 16384)},
      {"grey as 8192 x 8192", JpegClaimingSize(grey, 8192, 8192)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // An address-space cap keeps a decode that spends the memory from
    // taking the machine with it.
    const test_support::ChildRun run = test_support::RunInChild(
        [&] {
          CxImage p = Decoded(c.bytes, kPictureJpg);
          return !p.IsValid() && p.GetLastError() == "picture too large for its file";
        },
        {60.0, 1024});
    ASSERT_TRUE(run.finished) << "the child did not report";
    EXPECT_TRUE(run.answer) << "refused for its size";
    EXPECT_LT(run.peak_growth_kib, 8 * 1024) << "KiB";
  }
}

// A page of white scanned at 600 dpi (A4), coded as tightly as libjpeg can
// code it, decodes whole.
TEST(PictureDamagedData, TheMostCompressibleRealJpegsStillDecode) {
  struct Case {
    const char* name;
    int components;
    Coding coding;
  };
  const Case cases[] = {
      {"grey, optimized tables", 1, Coding::kOptimized},
      {"grey, one DC scan", 1, Coding::kDcOnly},
      {"colour, optimized tables", 3, Coding::kOptimized},
      {"colour, one DC scan", 3, Coding::kDcOnly},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> page = WriteJpeg(4960, 7016, c.components, c.coding, nullptr);
    CxImage p = Decoded(page, kPictureJpg);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError() << ", " << page.size() << " bytes";
    EXPECT_EQ(p.GetWidth(), 4960u);
    EXPECT_EQ(p.GetHeight(), 7016u);
    EXPECT_EQ(ColourAt(p, 4959, 0), RGB(255, 255, 255));
  }
  // An arithmetic-coded page is far smaller still; a grey one fits what any
  // file may ask for.
  CxImage arithmetic = Decoded(WriteJpeg(4960, 7016, 1, Coding::kArithmetic, nullptr), kPictureJpg);
  EXPECT_TRUE(arithmetic.IsValid()) << arithmetic.GetLastError();
}

// The photographs the damaged files are made from decode, and so do they
// with stray bytes between two headers before the scan: libjpeg skips
// those, and they touch no pixel.
TEST(PictureDamagedData, SoundJpegsAndStrayBytesAmongTheirHeadersDecode) {
  for (const std::vector<BYTE>& sound : {Photo(), GreyPhoto()}) {
    std::vector<BYTE> stray = sound;
    ASSERT_EQ(stray[20], 0xFF) << "the JFIF header ends there";
    stray.insert(stray.begin() + 20, {0x00, 0x17, 0x00});
    for (const std::vector<BYTE>& bytes : {sound, stray}) {
      CxImage p = Decoded(bytes, kPictureJpg);
      ASSERT_TRUE(p.IsValid()) << p.GetLastError();
      EXPECT_EQ(p.GetWidth(), 320u);
    }
  }
}

TEST(PictureDamagedData, AJpegWithCorruptDataIsRefusedNotPadded) {
  for (const std::vector<BYTE>& sound :
       {Photo(), GreyPhoto(), WriteJpeg(240, 180, 3, Coding::kDcOnly, test_support::PhotoSample)}) {
    struct Case {
      const char* name;
      JpegDamage damage;
    };
    const Case cases[] = {
        {"cut at half, end marker put back", JpegDamage::kCutWithEnd},
        {"a marker in the scan", JpegDamage::kMarkerInScan},
        {"stray bytes in the scan", JpegDamage::kStrayMidScan},
        {"stray bytes before the end marker", JpegDamage::kStrayAtEnd},
        {"a code no table holds", JpegDamage::kBadCode},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      CxImage p = Decoded(DamagedJpeg(sound, c.damage), kPictureJpg);
      EXPECT_FALSE(p.IsValid());
      EXPECT_EQ(p.GetLastError(), "corrupt JPEG data");
      EXPECT_EQ(p.GetWidth(), 0u);
    }
  }
}

// The JPEG without its DC scans (those that begin at coefficient 0), as
// libjpeg writes a file: every scan's coded data runs to the next marker
// that is not a restart marker or a stuffed zero.
std::vector<BYTE> WithoutDcScans(const std::vector<BYTE>& jpeg, int& removed) {
  removed = 0;
  std::vector<BYTE> out(jpeg.begin(), jpeg.begin() + 2);
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xD9) {
    std::size_t end = at + 2 + static_cast<std::size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
    bool dc = false;
    if (jpeg[at + 1] == 0xDA) {
      dc = jpeg[at + 5 + 2 * std::size_t{jpeg[at + 4]}] == 0;  // Ss, after the components
      auto marker = [&](std::size_t i) {
        return jpeg[i] == 0xFF && jpeg[i + 1] != 0 && (jpeg[i + 1] < 0xD0 || jpeg[i + 1] > 0xD7);
      };
      while (end + 1 < jpeg.size() && !marker(end)) ++end;
    }
    if (dc)
      ++removed;
    else
      out.insert(out.end(), jpeg.begin() + static_cast<long>(at),
                 jpeg.begin() + static_cast<long>(end));
    at = end;
  }
  out.insert(out.end(), jpeg.begin() + static_cast<long>(at), jpeg.end());
  return out;
}

// Its AC scans alone would decode to blocks without their means: a picture
// of edges on grey.
TEST(PictureDamagedData, AProgressiveJpegWithoutItsDcScansIsRefused) {
  for (int components : {3, 1}) {
    SCOPED_TRACE(components == 3 ? "colour" : "grey");
    const std::vector<BYTE> sound =
        WriteJpeg(96, 64, components, Coding::kProgressive, test_support::PhotoSample);
    CxImage whole = Decoded(sound, kPictureJpg);
    ASSERT_TRUE(whole.IsValid()) << whole.GetLastError();
    EXPECT_EQ(whole.GetWidth(), 96u);
    int removed = 0;
    const std::vector<BYTE> without = WithoutDcScans(sound, removed);
    ASSERT_EQ(removed, 2) << "the first DC scan and its refinement";
    CxImage p = Decoded(without, kPictureJpg);
    EXPECT_FALSE(p.IsValid());
    EXPECT_EQ(p.GetLastError(), "corrupt JPEG data");
    EXPECT_EQ(p.GetWidth(), 0u);
  }
}

// A blank page of `side` x `side` (every coefficient zero: mid-grey) in
// arithmetic coding, progressive (libjpeg's standard progression) or
// sequential, as a few hundred bytes. libjpeg is handed one row of blocks for
// every row of the page, so that making it takes neither the memory nor the
// work of its pixels.
std::vector<BYTE> BlankArithmeticJpeg(unsigned side, int components, bool progressive) {
  static std::vector<JBLOCK> blocks;
  static JBLOCKROW rows[8];
  blocks = std::vector<JBLOCK>(side / 8 + 16);
  for (JBLOCKROW& row : rows) row = blocks.data();
  platform::testing::JpegToMemory writer(side, side, components);
  jpeg_compress_struct& c = writer.c;
  c.arith_code = TRUE;
  if (progressive) jpeg_simple_progression(&c);
  c.mem->access_virt_barray = [](j_common_ptr, jvirt_barray_ptr, JDIMENSION, JDIMENSION,
                                 boolean) -> JBLOCKARRAY { return rows; };
  static char handles[MAX_COMPONENTS];
  jvirt_barray_ptr arrays[MAX_COMPONENTS];
  for (int i = 0; i < MAX_COMPONENTS; ++i)
    arrays[i] = reinterpret_cast<jvirt_barray_ptr>(&handles[i]);
  jpeg_write_coefficients(&c, arrays);
  return writer.Finish();
}

std::vector<BYTE> WithZeros(std::vector<BYTE> bytes, std::size_t count) {
  bytes.resize(bytes.size() + count, 0);
  return bytes;
}

constexpr std::size_t kPadding = 100'000;

// Bytes after the end marker code no pixel: what a file may ask for counts
// the bytes up to it. Pictures coded in a few hundred bytes and padded with
// zeros are refused for their size at the cost of their headers, whatever
// the padding; so is a page whose end marker the padding replaces.
TEST(PictureDamagedData, PaddingAfterTheEndMarkerBuysNoAllowance) {
  const std::vector<BYTE> progressive = BlankArithmeticJpeg(16384, 1, true);
  ASSERT_LT(progressive.size(), 1000u);
  std::vector<BYTE> unended = progressive;
  ASSERT_EQ(unended.back(), 0xD9);
  unended.resize(unended.size() - 2);
  const std::vector<BYTE> small = WriteJpeg(64, 64, 1, Coding::kOptimized, nullptr);
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    const char* error;
  };
  const Case cases[] = {
      {"arithmetic, progressive, grey 16384 x 16384", WithZeros(progressive, kPadding),
       "picture too large for its file"},
      {"arithmetic, sequential, colour 16384 x 16384",
       WithZeros(BlankArithmeticJpeg(16384, 3, false), kPadding), "picture too large for its file"},
      // More blocks than its Huffman-coded bytes before the marker can code.
      {"Huffman, grey 64 x 64 as 8192 x 8192",
       WithZeros(JpegClaimingSize(small, 8192, 8192), kPadding), "picture too large for its file"},
      {"no end marker", WithZeros(unended, kPadding), "corrupt JPEG data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::ChildRun run = test_support::RunInChild(
        [&] {
          CxImage p = Decoded(c.bytes, kPictureJpg);
          return !p.IsValid() && p.GetLastError() == c.error;
        },
        {60.0, 1024});
    ASSERT_TRUE(run.finished) << "the child did not report";
    EXPECT_TRUE(run.answer) << "refused as " << c.error;
    EXPECT_LT(run.peak_growth_kib, 16 * 1024) << "KiB";
  }
}

// The JPEG with a comment after its start marker that holds another JPEG,
// end marker and all, as a thumbnail inside a header is kept.
std::vector<BYTE> WithJpegInAComment(const std::vector<BYTE>& jpeg) {
  const std::vector<BYTE> inner = WriteJpeg(16, 16, 1, Coding::kDefault, test_support::PhotoSample);
  const std::size_t length = inner.size() + 2;
  std::vector<BYTE> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), {0xFF, 0xFE, static_cast<BYTE>(length >> 8), static_cast<BYTE>(length)});
  out.insert(out.end(), inner.begin(), inner.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// Sound files followed by padding decode as without it, the tightly coded
// page among them; an end marker inside a header is not the file's.
TEST(PictureDamagedData, SoundJpegsFollowedByPaddingDecode) {
  const std::vector<BYTE> photo = Photo();
  CxImage plain = Decoded(photo, kPictureJpg);
  ASSERT_TRUE(plain.IsValid()) << plain.GetLastError();
  for (const std::vector<BYTE>& bytes :
       {WithZeros(photo, kPadding), WithZeros(WithJpegInAComment(photo), kPadding)}) {
    CxImage padded = Decoded(bytes, kPictureJpg);
    ASSERT_TRUE(padded.IsValid()) << padded.GetLastError();
    ASSERT_EQ(padded.GetSize(), plain.GetSize());
    EXPECT_EQ(std::memcmp(padded.GetDIB(), plain.GetDIB(), plain.GetSize()), 0);
  }
  const std::vector<BYTE> page = WriteJpeg(4960, 7016, 1, Coding::kArithmetic, nullptr);
  CxImage p = Decoded(WithZeros(page, kPadding), kPictureJpg);
  ASSERT_TRUE(p.IsValid()) << p.GetLastError();
  EXPECT_EQ(p.GetHeight(), 7016u);
  EXPECT_EQ(ColourAt(p, 4959, 0), RGB(255, 255, 255));
}

TEST(PictureDamagedData, ATiffWhoseRowsOutrunItsStripsIsRefused) {
  struct Case {
    const char* name;
    TiffLayout layout;
  };
  const Case cases[] = {
      {"RGB", {300, 200, 16384, 3, 8, 200}},
      {"RGB, 16 bits", {300, 200, 16384, 3, 16, 200}},
      {"grey", {300, 200, 16384, 1, 8, 200}},
      {"RGB and alpha", {300, 200, 16384, 4, 8, 200}},
      {"grey and alpha", {300, 200, 16384, 2, 8, 200}},
      {"one-row strips", {300, 200, 16384, 3, 8, 1}},
      {"height 65535", {300, 200, 65535, 3, 8, 200}},
      {"one row short", {300, 200, 201, 3, 8, 10}},
      // One strip for the whole page, its byte count that of 200 rows.
      {"one strip", {300, 200, 16384, 3, 8, 16384}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> bytes = UncompressedTiff(c.layout);
    CxImage p = Decoded(bytes, kPictureTif);
    EXPECT_FALSE(p.IsValid());
    EXPECT_EQ(p.GetLastError(), "TIFF strips do not hold the page's rows");
  }
}

TEST(PictureDamagedData, TiffsWhoseStripsHoldTheirRowsDecode) {
  const TiffLayout layouts[] = {
      {300, 200, 200, 3, 8, 200}, {300, 200, 200, 3, 16, 7}, {300, 200, 200, 1, 8, 1},
      {64, 64, 64, 2, 8, 8},      {33, 17, 17, 4, 8, 5},
  };
  for (const TiffLayout& t : layouts) {
    SCOPED_TRACE(testing::Message() << t.samples << " samples of " << t.bits << " bits, "
                                    << t.rows_per_strip << " rows a strip");
    CxImage p = Decoded(UncompressedTiff(t), kPictureTif);
    ASSERT_TRUE(p.IsValid()) << p.GetLastError();
    ASSERT_EQ(p.GetWidth(), t.width);
    ASSERT_EQ(p.GetHeight(), t.height);
    // The last pixel of the last row (the bottom row of the picture).
    const BYTE v = test_support::TiffSample(t.width - 1, t.rows - 1, 0, t.samples);
    EXPECT_EQ(p.GetPixelColor(static_cast<long>(t.width) - 1, 0, false).rgbRed, v);
  }
}

}  // namespace

// The job file container and the thumbnail.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "job_fixture.h"
#include "jobstream/jobfile/job_file.h"
#include "jobstream/preparation/job_preparation.h"
#include "platform/files/files.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface_dump.h"
#include "test_support/scratch_folder.h"

namespace {

// Reads a 4-byte value from any offset through memcpy, which avoids an unaligned or type-punned
// read; the bytes are taken in host order, and the caller must keep at + 4 within the vector.
std::int32_t Word(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The 2-byte counterpart of Word, with the same host-order reading and the same bounds
// precondition on at + 2.
std::int16_t Half(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int16_t v = 0;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

// A stream of exactly n bytes: head, dwells, end.
void FillStream(JobStream& s, std::size_t n) {
  s.Clear();
  // After the head, the dwell loop adds three bytes at a time while a dwell plus the end still
  // fit; the laser steps then fill up to n − 1, so the end brings the size to n.
  s.WriteJobHead();
  while (s.size() + 3 + 1 <= n) s.WriteDwell(1);
  while (s.size() + 1 < n) s.WriteLaser(1, false);
  s.WriteEnd();
}

TEST(JobFile, ContainerOfAThousandByteJob) {
  jobtest::JobFixture f;
  f.ctx.settings.resolution = 0;
  FillStream(f.ctx.stream, 1000);
  f.ctx.info->estimatedSeconds = 1234;
  const std::vector<std::uint8_t> file = MakeJobFile(f.ctx);
  // The sizes chain: the words at 6 and 2 give 26 + 260 = 286, where the thumbnail block starts
  // (word at 14); that block is 6 + 184 × 156 / 8 = 3594 bytes (word at 10), so the stream starts
  // at 3880 (word at 22), and its 1000 bytes (word at 18) end the file at 4880.
  ASSERT_EQ(file.size(), 4880u);
  EXPECT_EQ(file[0], 0x28);
  EXPECT_EQ(file[1], 0x10);
  EXPECT_EQ(Word(file, 2), 260);
  EXPECT_EQ(Word(file, 6), 26);
  EXPECT_EQ(Word(file, 10), 3594);
  EXPECT_EQ(Word(file, 14), 286);
  EXPECT_EQ(Word(file, 18), 1000);
  EXPECT_EQ(Word(file, 22), 3880);
  EXPECT_EQ(Word(file, 26 + 40), 1234);  // the record, whole
  // The thumbnail block opens with three 16-bit values: 0, then the 184 × 156 size that resolution
  // 0 gives.
  EXPECT_EQ(Half(file, 286), 0);
  EXPECT_EQ(Half(file, 288), 184);
  EXPECT_EQ(Half(file, 290), 156);
  EXPECT_EQ(file[3880], 16);
  EXPECT_EQ(Word(file, 3882), 1000);  // the stream's own length word
  // MakeJobFile writes the length into the context's own stream as well, not only into the copy
  // inside the file.
  EXPECT_EQ(Word(std::vector<std::uint8_t>(f.ctx.stream.bytes()), 2), 1000);  // set in the stream too
}

TEST(JobFile, ThumbnailSizes) {
  struct Case {
    int resolution, w, h;
    std::int32_t stream_at;
  };
  // Each stream start is 286 + 6 + w × h / 8: 352 × 300 gives 286 + 13206, and 288 × 216 gives 286
  // + 7782 = 8068; resolutions 1, 3 and 7 all give 288 × 216.
  for (const Case& c : {Case{0, 184, 156, 286 + 3594}, Case{2, 352, 300, 286 + 13206},
                        Case{3, 288, 216, 8068}, Case{7, 288, 216, 8068}, Case{1, 288, 216, 8068}}) {
    jobtest::JobFixture f;
    f.ctx.settings.resolution = c.resolution;
    FillStream(f.ctx.stream, 7);
    const std::vector<std::uint8_t> file = MakeJobFile(f.ctx);
    EXPECT_EQ(Word(file, 22), c.stream_at) << c.resolution;
    EXPECT_EQ(f.ctx.thumbnail.width, c.w);
    EXPECT_EQ(f.ctx.thumbnail.height, c.h);
    // One bit per pixel with no row padding, the packing SetPixels reads.
    EXPECT_EQ(f.ctx.thumbnail.bits.size(), static_cast<std::size_t>(c.w * c.h / 8));
  }
}

TEST(JobFile, NothingIsMadeOfAnEmptyStreamOrWithoutABuffer) {
  jobtest::JobFixture f;
  // A fresh fixture's stream is empty, so no file is made; a null buffer gets −1 before anything
  // is drawn.
  EXPECT_TRUE(MakeJobFile(f.ctx).empty());
  EXPECT_EQ(MakeJobThumbnail(f.ctx, nullptr, 288, 216, 0), -1);
}

TEST(JobFile, WritingEmptiesTheStream) {
  test_support::ScratchFolder scratch("jobfile");
  jobtest::JobFixture f;
  FillStream(f.ctx.stream, 7);
  // A result of 1 means the file was written, and the stream is emptied after it.
  ASSERT_EQ(WriteJobFile(f.ctx, scratch / "a.job"), 1);
  EXPECT_TRUE(f.ctx.stream.empty());
  std::ifstream in(scratch / "a.job", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  // 286 + 3594 + 7: the header and record, the 184 × 156 thumbnail block, then the 7-byte stream.
  EXPECT_EQ(bytes.size(), 286u + 3594u + 7u);
  // A file that cannot be created: message 32895, nothing written, the
  // stream emptied all the same.
  FillStream(f.ctx.stream, 7);
  EXPECT_EQ(WriteJobFile(f.ctx, scratch / "no such folder" / "b.job"), 0);
  EXPECT_EQ(f.ctx.messages.at(0).text_id, job_text::kFileCreateError);
  EXPECT_TRUE(f.ctx.stream.empty());
}

// The set pixels of a packed thumbnail, as a bounding box.
struct Box {
  // The start values let the first set pixel set all four edges; a picture with no pixel set keeps
  // them and a count of 0.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// Bits run row after row with no padding, most significant bit first: pixel n = r × w + i is bit 7
// − n % 8 of byte n / 8, so at w = 288 the pixel at column 3, row 1 is n = 291, byte 36, bit 4.
Box SetPixels(const std::vector<std::uint8_t>& bits, int w, int h) {
  Box b;
  for (int r = 0; r < h; ++r)
    for (int i = 0; i < w; ++i) {
      const int n = r * w + i;
      if ((bits[static_cast<std::size_t>(n / 8)] >> (7 - n % 8) & 1) == 0) continue;
      b.left = std::min(b.left, i);
      b.right = std::max(b.right, i);
      b.top = std::min(b.top, r);
      b.bottom = std::max(b.bottom, r);
      ++b.count;
    }
  return b;
}

TEST(JobThumbnail, AllWhiteIsAllZero) {
  jobtest::JobFixture f;
  ASSERT_EQ(PrepareJob(f.ctx), 1);
  // With 0xAA in every byte, a count of 0 shows the call cleared the buffer rather than finding
  // zeros already there.
  std::vector<std::uint8_t> bits(288 * 216 / 8, 0xAA);
  ASSERT_EQ(MakeJobThumbnail(f.ctx, bits.data(), 288, 216, 0), 1);
  EXPECT_EQ(SetPixels(bits, 288, 216).count, 0);
}

TEST(JobThumbnail, ARectangleFillsThePictureAtItsScale) {
  jobtest::JobFixture f;
  f.ctx.settings.resolution = 3;
  f.Polyline(jobtest::Rectangle(200, 300, 100, 50), 1);
  ASSERT_EQ(PrepareJob(f.ctx), 1);
  std::vector<std::uint8_t> bits(288 * 216 / 8);
  ASSERT_EQ(MakeJobThumbnail(f.ctx, bits.data(), 288, 216, 0), 1);
  // s = min(284 / 100, 212 / 50) = 2.84: 284 × 142 pixels centred from (2, 37).
  const Box b = SetPixels(bits, 288, 216);
  EXPECT_EQ(b.left, 2);
  // Centring leaves (288 − 284) / 2 = 2 columns on the left and (216 − 142) / 2 = 37 rows at the
  // top.
  EXPECT_EQ(b.top, 37);
  EXPECT_NEAR(b.right - b.left, 284, 1);
  EXPECT_NEAR(b.bottom - b.top, 142, 1);
  // An outline only: the inside stays white.
  const int n = 108 * 288 + 144;
  EXPECT_EQ(bits[n / 8] >> (7 - n % 8) & 1, 0);

  // The same picture for a person to look at.
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // A positive height makes this a bottom-up 24-bit DIB of the same 288 × 216 size; the header's
  // first field is its own size, 40.
  info.bmiHeader = {40, 288, 216, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* pixels = nullptr;
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  // The DC's previous bitmap is kept so it can be selected back before the DIB is deleted, since
  // GDI must not delete a bitmap still selected into a DC.
  HGDIOBJ old = SelectObject(dc, dib);
  DrawJobThumbnail(f.ctx, dc, 288, 216, 0);
  const std::filesystem::path shots = platform::ProgramFolder() / "screenshots";
  std::filesystem::create_directories(shots);
  // The PNG goes to a screenshots folder beside the program; nothing here checks its pixels.
  EXPECT_TRUE(platform::WritePng(shots / "job_thumbnail.png", dc));
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

// A frame of no height still draws, at the smallest scale; frame origins
// left of the table's zero are read as the negative values they are.
TEST(JobThumbnail, DegenerateFrames) {
  jobtest::JobFixture f;
  f.Polyline({{0, 0, 0}, {100, 0, 0}}, 1);
  ASSERT_EQ(PrepareJob(f.ctx), 1);
  std::vector<std::uint8_t> bits(288 * 216 / 8);
  ASSERT_EQ(MakeJobThumbnail(f.ctx, bits.data(), 288, 216, 0), 1);
  const Box flat = SetPixels(bits, 288, 216);
  // Row 108 and column 144 are the middle of 288 × 216, and a width of at most 1 shows the 100 mm
  // line drawn there as a dot or two.
  EXPECT_EQ(flat.top, 108);
  EXPECT_EQ(flat.left, 144);
  EXPECT_LE(flat.right - flat.left, 1);

  jobtest::JobFixture g;
  g.Polyline(jobtest::Rectangle(-0.005, 0, 100, 50), 1);
  ASSERT_EQ(PrepareJob(g.ctx), 1);
  // −0.005 mm is −5 µm, and the frame origin keeps that sign.
  ASSERT_EQ(g.ctx.info->frameOriginXUm, -5);
  ASSERT_EQ(MakeJobThumbnail(g.ctx, bits.data(), 288, 216, 0), 1);
  const Box b = SetPixels(bits, 288, 216);
  // Even starting at −5 µm the outline is placed and scaled like a 100 × 50 frame: left edge near
  // 2, width near 284.
  EXPECT_NEAR(b.left, 2, 1);
  EXPECT_NEAR(b.right - b.left, 284, 1);
}

TEST(JobThumbnail, EveryCopyOfTheArray) {
  jobtest::JobFixture f;
  f.ctx.settings.array_cols = 2;
  f.ctx.settings.array_col_spacing = 10;
  f.ctx.preview_corner = 3;  // corner 0: copies to the right
  f.Polyline(jobtest::Rectangle(0, 0, 40, 40), 1);
  ASSERT_EQ(PrepareJob(f.ctx), 1);
  std::vector<std::uint8_t> bits(288 * 216 / 8);
  ASSERT_EQ(MakeJobThumbnail(f.ctx, bits.data(), 288, 216, 0), 1);
  // Frame 90 × 40: s = 284 / 90; the copy's right edge reaches the right.
  const Box b = SetPixels(bits, 288, 216);
  // The frame spans 40 + 10 + 40 = 90 mm across; 284 / 90 ≈ 3.16 pixels per mm puts the 40 mm
  // height at about 126 of 212 rows, so the width sets the scale.
  EXPECT_EQ(b.left, 2);
  EXPECT_NEAR(b.right, 286, 1);
}

}  // namespace

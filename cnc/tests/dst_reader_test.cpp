// The DST decoder and import: the record bits, runs between jumps and colour
// changes, the layers by colour changes, and damaged files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "dst/dst_reader.h"
#include "dst_encoder.h"
#include "geomkit/values/axis_flags.h"
#include "reader_support.h"
#include "test_support/scratch_folder.h"

namespace {

using ::testing::ElementsAre;

// Type bits 0x03 mark a stitch and 0x83 a jump. A colour change (0xC3) and the end record (0xF3)
// carry no move.
std::string Stitch(int dx, int dy) {
  return DstRecordBytes(dx, dy, 0x03);
}
std::string Jump(int dx, int dy) {
  return DstRecordBytes(dx, dy, 0x83);
}
const std::string kColourChange = DstRecordBytes(0, 0, 0xC3);
const std::string kEnd = DstRecordBytes(0, 0, 0xF3);

// Read puts the standard 512-byte header in front of the records, so tests pass only the 3-byte
// records.
class DstReaderTest : public ReaderTest {
 protected:
  long Read(const std::string& records, bool preview = false) {
    return module.ReadDstData(DstHeader() + records, abort_, preview);
  }
  bool abort_ = false;
};

TEST(DstDecodeTest, RecordBitsGiveMovesAndTypes) {
  struct Case {
    unsigned char b0, b1, b2;
    int dx, dy, type;
  };
  // Example: 0x05, 0x05, 0x07 sets the x plus bits of weights 1 and 9 in byte 0, 3 and 27 in byte
  // 1, and 81 in byte 2, giving 121. Setting every bit, as in 0xFF, 0xFF, 0x3F, cancels each plus
  // against its minus to give 0, 0.
  const Case cases[] = {
      {0x01, 0x00, 0x03, 1, 0, kDstStitch},        {0x80, 0x00, 0x03, 0, 1, kDstStitch},
      {0x00, 0x00, 0x83, 0, 0, kDstJump},          {0x00, 0x00, 0xC3, 0, 0, kDstColourChange},
      {0x00, 0x00, 0xF3, 0, 0, kDstEnd},           {0x02, 0x00, 0x03, -1, 0, kDstStitch},
      {0x05, 0x05, 0x07, 121, 0, kDstStitch},      {0x0A, 0x0A, 0x0B, -121, 0, kDstStitch},
      {0xA0, 0xA0, 0x23, 0, 121, kDstStitch},      {0x50, 0x50, 0x13, 0, -121, kDstStitch},
      {0xFF, 0xFF, 0x3F, 0, 0, kDstStitch},
  };
  for (const Case& c : cases) {
    const DstMove m = DecodeDstRecord(c.b0, c.b1, c.b2);
    EXPECT_EQ(m.dx, c.dx) << int(c.b0) << " " << int(c.b1) << " " << int(c.b2);
    EXPECT_EQ(m.dy, c.dy) << int(c.b0) << " " << int(c.b1) << " " << int(c.b2);
    EXPECT_EQ(m.type, c.type) << int(c.b2);
  }
}

TEST(DstDecodeTest, SeededRandomStitchesComeBackAtTheirPositions) {
  // Each record is expected at the running sum of its steps times 0.1 mm. Zero steps still count
  // as records, so the record count equals the number of stitches.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> step(-121, 121);
  std::string file = DstHeader();
  long x = 0, y = 0;
  std::vector<std::pair<long, long>> expected;
  for (int i = 0; i < 5000; ++i) {
    const int dx = step(rng);
    const int dy = step(rng);
    file += Stitch(dx, dy);
    x += dx;
    y += dy;
    expected.emplace_back(x, y);
  }
  DstReader reader;
  const bool abort = false;
  ASSERT_EQ(reader.Read(file, abort), DstReader::Result::kRead);
  ASSERT_EQ(reader.count(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(reader.records()[i].x, 0.1 * expected[i].first) << i;
    EXPECT_DOUBLE_EQ(reader.records()[i].y, 0.1 * expected[i].second) << i;
  }
}

TEST(DstDecodeTest, TheHeaderKeysAreReadInsideTheHeader) {
  DstReader reader;
  const bool abort = false;
  ASSERT_EQ(reader.Read(DstHeader("rose", 1234) + Stitch(1, 1), abort), DstReader::Result::kRead);
  EXPECT_EQ(reader.label, "rose");
  EXPECT_EQ(reader.stitches, 1234);
  EXPECT_EQ(reader.plus_x, 10);
  // A header without carriage returns: the first value runs to the header's
  // end and nothing after it is taken for a key.
  std::string bare = "LA:" + std::string(600, 'x');
  // "ST:999" sits inside the label's value, so it is not taken as a key. The same reader reads
  // again, and stitches is back to 0 rather than the earlier 1234.
  bare.replace(300, 6, "ST:999");
  ASSERT_EQ(reader.Read(bare, abort), DstReader::Result::kRead);
  EXPECT_EQ(reader.label.size(), 509u) << "the label stops at the header's end";
  EXPECT_EQ(reader.stitches, 0);
  EXPECT_EQ(reader.count(), (600 + 3 - 512) / 3);
}

TEST_F(DstReaderTest, StitchesBetweenJumpsAreRunsInMillimetres) {
  // Ten units make 1 mm. The jump moves to (7,1) without drawing, so the second run starts at the
  // next stitch, (8,1).
  ASSERT_EQ(Read(Stitch(10, 0) + Stitch(10, 0) + Stitch(0, 10) + Jump(50, 0) + Stitch(10, 0) +
                 Stitch(0, 0) + Stitch(10, 0) + kEnd),
            1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(Points(lines[0]),
              ElementsAre(IsPoint(1, 0, 1e-12), IsPoint(2, 0, 1e-12), IsPoint(2, 1, 1e-12)));
  EXPECT_THAT(Points(lines[1]), ElementsAre(IsPoint(8, 1, 1e-12), IsPoint(9, 1, 1e-12)))
      << "the stitch in place counts once";
  EXPECT_TRUE(lines[1]->is_selected());
}

TEST_F(DstReaderTest, RunsGoOnTheLayerOfTheirColourChangesUpToTwentyNine) {
  std::string records = Stitch(1, 0) + Stitch(1, 0);  // the first run: layer 0
  // Thirty-one changes give 32 runs. Each run's layer is the number of changes before it, capped
  // at 29, so runs 29 to 31 all share layer 29.
  for (int change = 1; change <= 31; ++change) {
    records += kColourChange + Stitch(1, 0) + Stitch(1, 0);
  }
  ASSERT_EQ(Read(records), 1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[0]->GetColor(), 0);
  EXPECT_EQ(lines[3]->GetColor(), 3);
  EXPECT_EQ(lines[3]->general().display_color(), module.GetColor_Index(3));
  EXPECT_EQ(lines[29]->GetColor(), 29);
  EXPECT_EQ(lines[31]->GetColor(), 29);
}

TEST_F(DstReaderTest, ALeadingColourChangeStillPutsTheFirstRunOnLayerZero) {
  DstReader reader;
  const bool no = false;
  ASSERT_EQ(reader.Read(DstHeader() + kColourChange + Stitch(1, 0), no), DstReader::Result::kRead);
  EXPECT_EQ(reader.records()[0].colour, 0) << "the first record's count is 0 whatever it is";
  // In the import, the leading change still leaves the first run on layer 0, and the change after
  // it moves the second run to layer 1.
  ASSERT_EQ(Read(kColourChange + Stitch(1, 0) + Stitch(1, 0) + kColourChange + Stitch(1, 0) +
                 Stitch(1, 0)),
            1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->GetColor(), 0);
  EXPECT_EQ(lines[1]->GetColor(), 1);
}

TEST_F(DstReaderTest, ARunBackNearItsStartIsClosedAndTheEndRecordDoesNotStop) {
  // The run goes to (10,0), (10,10), then (0.1,0), 0.1 mm from its start. It gains a closing
  // point, which gives 5. The jump after the end record starts a second run.
  ASSERT_EQ(Read(Stitch(0, 0) + Stitch(100, 0) + Stitch(0, 100) + Stitch(-99, -100) + kEnd +
                 Jump(0, 50) + Stitch(10, 0) + Stitch(10, 0)),
            1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 2u) << "records after the end record are read as well";
  EXPECT_EQ(lines[0]->count(), 5);
  EXPECT_THAT(Points(lines[0]).back(), IsPoint(0, 0, 1e-12)) << "0.1 mm from its start: closed";
}

TEST_F(DstReaderTest, AFileShorterThanItsHeaderIsDamagedAndMakesNothing) {
  // Sizes 0, 100 and 511 are all shorter than the 512-byte header. Each read returns 1, reports
  // damage and adds nothing.
  for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{511}}) {
    EXPECT_EQ(module.ReadDstData(DstHeader().substr(0, size), abort_, false), 1);
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged) << size;
  }
  EXPECT_TRUE(Entities().empty());
  ASSERT_EQ(module.ReadDstData(DstHeader() + Stitch(1, 0) + Stitch(1, 0) + "\x01", abort_, false),
            1)
      << "a record cut short at the end is dropped";
  EXPECT_TRUE(module.m_report.ok());
  EXPECT_EQ(Polylines().size(), 1u);
}

TEST_F(DstReaderTest, MirrorsByTheAxisFlagsAndAlwaysInYForAPreview) {
  // With g_x_dir false, x is mirrored: (10,20) becomes (-1,2). The preview read mirrors only y,
  // giving (1,-2), and adds the second polyline.
  platform::ScopedValue<bool> x(g_x_dir, false);
  ASSERT_EQ(Read(Stitch(10, 20) + Stitch(10, 0)), 1);
  EXPECT_THAT(Points(Polylines()[0])[0], IsPoint(-1, 2, 1e-12));
  ASSERT_EQ(Read(Stitch(10, 20) + Stitch(10, 0), true), 1);
  EXPECT_THAT(Points(Polylines()[1])[0], IsPoint(1, -2, 1e-12));
  EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(DstReaderTest, AnAbortedReadOrAMissingFileMakesNothing) {
  abort_ = true;
  EXPECT_EQ(Read(Stitch(1, 0) + Stitch(1, 0)), 1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kAborted);
  abort_ = false;
  test_support::ScratchFolder dir("cnc_dst");
  // Unlike ReadCUT, a missing DST file returns 1, with kCannotOpen and a fixed message. Only the
  // cleared operation makes the read return 0.
  EXPECT_EQ(module.ReadDST(dir / "missing.dst", abort_, false), 1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
  EXPECT_EQ(module.m_report.message, "打开dst文件错误！");
  EXPECT_TRUE(Entities().empty());
  module.m_pOperation = nullptr;
  EXPECT_EQ(Read(Stitch(1, 0)), 0);
}

}  // namespace

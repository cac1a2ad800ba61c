// The cutter text reader and the run-to-entity rule it shares with HPGL.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "cnc/base/array_layout.h"
#include "geomkit/values/axis_flags.h"
#include "reader_support.h"
#include "test_support/scratch_folder.h"

namespace {

using ::testing::ElementsAre;

// Expected millimetres are cutter units times this value: X100 gives 25.4 and Y200 gives 50.8.
constexpr double kMm = 0.254;  // one cutter unit

// Each test reads into the fixture's module. The abort flag is a member so a test can set it
// before calling Read.
class CutterReaderTest : public ReaderTest {
 protected:
  // Returns what ReadCutData returns. The tests expect 1 for a read that ran, even an aborted one,
  // and 0 when there is no operation or drawing to read into.
  long Read(std::string_view bytes, bool preview = false) {
    return module.ReadCutData(bytes, abort_, preview);
  }
  bool abort_ = false;
};

// The run ends at M15. It lands on layer 0, with its display colour taken from the module's colour
// table at index 0, and it stays selected after the import.
TEST_F(CutterReaderTest, PointRecordsMakeAPolylineOnLayerZeroInMillimetres) {
  ASSERT_EQ(Read("X100Y200*X300Y200*M15*"), 1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(Points(lines[0]), ElementsAre(IsPoint(25.4, 50.8, 1e-9), IsPoint(76.2, 50.8, 1e-9)));
  EXPECT_EQ(lines[0]->GetColor(), 0);
  EXPECT_EQ(lines[0]->general().display_color(), module.GetColor_Index(0));
  EXPECT_TRUE(lines[0]->is_selected());
  EXPECT_TRUE(module.m_report.ok());
}

TEST_F(CutterReaderTest, RunsEndAtPenUpD2AAndTheEndOfData) {
  // Three runs; the line break after a "*" starts the next record, which is
  // then ignored ("\nX..." is no point record).
  ASSERT_EQ(Read("X0Y0*X100Y0*D2*X0Y100*X100Y100*A*X0Y200*X100Y200*M0*X0Y300*X100Y300*M15*"), 1);
  const auto lines = Polylines();
  // There are four runs before the last M15, but the count stays at three.
  ASSERT_EQ(lines.size(), 3u) << "nothing after M0 is read";
  // The third run is the one after "A", at Y200, so 200 × 0.254 = 50.8 mm.
  EXPECT_NEAR(lines[2]->points()[0].y(), 200 * kMm, 1e-9);
  // This second read adds to the same drawing. The total of 4 is the earlier three plus the one
  // run this call contributes.
  Read("X0Y500*X100Y500*M15*\nX0Y600*X100Y600*M15*");
  EXPECT_EQ(Polylines().size(), 4u) << "a record that starts with a line break is ignored";
}

TEST_F(CutterReaderTest, NearlyClosedRunsCloseAndRepeatedPointsCountOnce) {
  // The first run ends at X1Y0, 0.254 mm from its start, which is inside 0.3, so it closes. The
  // second run ends 2 units (0.508 mm) from its start, outside the tolerance.
  module.m_dCloseTol = 0.3;  // one unit is 0.254 mm
  ASSERT_EQ(Read("X0Y0*X0Y0*X1000Y0*X1000Y1000*X1Y0*M15*"
                 "X0Y2000*X1000Y2000*X1000Y3000*X2Y2000*M15*"),
            1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 2u);
  // The first run has four distinct points: (0,0) once, then (1000,0), (1000,1000) and (1,0). A
  // fifth point equal to the start closes it.
  EXPECT_EQ(lines[0]->count(), 5) << "the repeated first point counts once, the first closes";
  EXPECT_THAT(Points(lines[0]).back(), IsPoint(0, 0, 1e-12));
  EXPECT_EQ(lines[1]->count(), 4) << "0.508 mm apart: left open";
}

TEST_F(CutterReaderTest, LonePointsBecomePointEntities) {
  // The leading M15 has no points and makes nothing. A run of one point, or of one point repeated,
  // becomes a point entity of size 2.0 rather than a polyline.
  ASSERT_EQ(Read("M15*X10Y10*M15*X20Y20*X20Y20*X20Y20*M15*"), 1);
  const auto all = Entities();
  ASSERT_EQ(all.size(), 2u);
  for (Dw_Object* o : all) {
    ASSERT_EQ(o->object_id(), Dw_Object::kPoint);
    EXPECT_DOUBLE_EQ(static_cast<Dw_Point*>(o)->size(), 2.0);
  }
  EXPECT_THAT(static_cast<Dw_Point*>(all[0])->point(), IsPoint(10 * kMm, 10 * kMm, 1e-6));
  EXPECT_THAT(static_cast<Dw_Point*>(all[1])->point(), IsPoint(20 * kMm, 20 * kMm, 1e-6));
}

TEST_F(CutterReaderTest, TheLastRecordWithoutAStarIsStillRead) {
  // The final record ends at the end of the data instead of at "*", and it still adds the third
  // point.
  ASSERT_EQ(Read("X0Y0*X100Y0*X100Y100"), 1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->count(), 3);
}

TEST_F(CutterReaderTest, NumbersBeyondTheIntegerRangeAreLimited) {
  // X is clamped to INT_MAX and Y to INT_MIN before scaling. The 1.0 mm tolerance allows for the
  // size of the resulting values.
  ASSERT_EQ(Read("X99999999999999999999Y-99999999999999999999*X0Y0*M15*"), 1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(Points(lines[0])[0], IsPoint(INT_MAX * kMm, INT_MIN * kMm, 1.0));
}

TEST_F(CutterReaderTest, HpglReadAfterACutterReadKeepsItsOwnUnit) {
  ASSERT_EQ(Read("X100Y200*X300Y200*M15*"), 1);
  // After a cutter read, the HPGL unit is 40 per millimetre, so PD400 lands at 10 mm and PD800 at
  // 20 mm.
  EXPECT_DOUBLE_EQ(module.m_dPltUnit, 40.0);
  bool abort = false;
  ASSERT_EQ(module.ReadPltData("PU400,0;PD800,0;PU;", abort, false), 1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(Points(lines[1]), ElementsAre(IsPoint(10, 0, 1e-12), IsPoint(20, 0, 1e-12)));
}

TEST_F(CutterReaderTest, RecordsAreCutOutWithoutAFixedBuffer) {
  const std::string big = "X" + std::string(100000, '1') + "Y2*rest";
  std::string_view record;
  long position = 0;
  // The buffer size starts far below the record length. ReadOneRowCUtData raises m_lRowBufSize to
  // the record's 100003 characters ("X", 100000 ones, "Y2"), and the record comes back as a view.
  module.m_lRowBufSize = 37;
  ASSERT_EQ(module.ReadOneRowCUtData(big, record, position), 1);
  EXPECT_EQ(record.size(), 100003u);
  EXPECT_EQ(module.m_lRowBufSize, 100003);
  // The trailing "rest" has no "*" but is still returned, and position ends at the data's size.
  // The next call, at the end, returns 0.
  ASSERT_EQ(module.ReadOneRowCUtData(big, record, position), 1);
  EXPECT_EQ(record, "rest");
  EXPECT_EQ(position, static_cast<long>(big.size()));
  EXPECT_EQ(module.ReadOneRowCUtData(big, record, position), 0);
}

TEST_F(CutterReaderTest, PreviewMirrorsYAndLeavesNothingSelected) {
  // ScopedValue holds g_x_dir at false for this test only. The preview then negates y alone: Y200
  // becomes -50.8 while x stays 25.4.
  platform::ScopedValue<bool> x(g_x_dir, false);
  ASSERT_EQ(Read("X100Y200*X300Y200*M15*", true), 1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(Points(lines[0])[0], IsPoint(25.4, -50.8, 1e-9));
  EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(CutterReaderTest, AnAbortedReadAddsNothingMoreAndSaysSo) {
  // The flag is set before the read starts. The call still returns 1, but it adds no entity and
  // reports kAborted.
  abort_ = true;
  EXPECT_EQ(Read("X100Y200*X300Y200*M15*"), 1);
  EXPECT_TRUE(Entities().empty());
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kAborted);
}

TEST_F(CutterReaderTest, NoContextNoDrawingOrNoFileReadsNothing) {
  // Three cases return 0: a missing file (which also reports kCannotOpen), an operation with no
  // drawing, and no operation at all.
  test_support::ScratchFolder dir("cnc_cutter");
  bool abort = false;
  EXPECT_EQ(module.ReadCUT(dir / "missing.cut", abort, false), 0);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
  Dw_Operation empty;
  module.m_pOperation = &empty;
  EXPECT_EQ(module.ReadCutData("X1Y1*X2Y2*", abort, false), 0);
  module.m_pOperation = nullptr;
  EXPECT_EQ(module.ReadCutData("X1Y1*X2Y2*", abort, false), 0);
}

TEST_F(CutterReaderTest, RunsCarryTheArrayObjectOfTheHpglJobCommands) {
  // These fields are set as HPGL job commands would set them. Each run copies them into its array
  // group, row and column user slots.
  module.m_iObjNo = 4;
  module.m_iObjRow = 1;
  module.m_iObjCol = 2;
  ASSERT_EQ(Read("X0Y0*X100Y0*M15*"), 1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->user_value(kUserSlotArrayGroup), 4);
  EXPECT_EQ(lines[0]->user_value(kUserSlotArrayRow), 1);
  EXPECT_EQ(lines[0]->user_value(kUserSlotArrayCol), 2);
}

}  // namespace

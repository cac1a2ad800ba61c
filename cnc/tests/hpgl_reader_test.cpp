// The HPGL reader: its command scanner, pens, pen moves with the separator
// switch, the job commands, and a file written by another program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "cadcore/undo/undo_redo.h"
#include "cnc/base/array_layout.h"
#include "reader_support.h"
#include "test_support/scratch_folder.h"

namespace {

using ::testing::ElementsAre;

// Each test reads HPGL text into the fixture's module, whose drawing persists across the reads
// within a test.
class HpglReaderTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    // 1016 plotter units per inch makes m_dPltUnit 40, so 40 reads as 1 and 100 as 2.5 in every
    // expectation below.
    module.SetPltUnit(1016);
  }
  // abort_ is passed by reference, so a test sets it before a read to make that read abort.
  long Read(std::string_view bytes, bool preview = false) {
    return module.ReadPltData(bytes, abort_, preview);
  }
  bool abort_ = false;
};

TEST_F(HpglReaderTest, ASquareOnPenTwoIsOneClosedPolylineOnLayerOne) {
  // SP2 gives layer 1 (pen n goes to layer n-1). The PD list returns to 100,100, so the run closes
  // on five points: 100/40 = 2.5 and 200/40 = 5.
  ASSERT_EQ(Read("IN; SP2; PU100,100; PD200,100,200,200,100,200,100,100; PU;"), 1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(Points(lines[0]),
              ElementsAre(IsPoint(2.5, 2.5, 1e-12), IsPoint(5, 2.5, 1e-12), IsPoint(5, 5, 1e-12),
                          IsPoint(2.5, 5, 1e-12), IsPoint(2.5, 2.5, 1e-12)));
  EXPECT_EQ(lines[0]->GetColor(), 1);
  // The display colour is the module's colour for the layer, not one stored in the file.
  EXPECT_EQ(lines[0]->general().display_color(), module.GetColor_Index(1));
  EXPECT_TRUE(lines[0]->is_selected());
}

TEST_F(HpglReaderTest, PensSelectLayersFromZeroToTwentyNine) {
  struct Case {
    const char* pen;
    int layer;
  };
  // Pens 0, 1, none and negative all give layer 0, and pens above 30 give 29; a 14-digit pen
  // number is also held to 29.
  for (const Case& c :
       {Case{"SP0;", 0}, Case{"SP1;", 0}, Case{"SP;", 0}, Case{"SP7;", 6}, Case{"SP30;", 29},
        Case{"SP45;", 29}, Case{"SP-5;", 0}, Case{"SP99999999999999;", 29}}) {
    // The drawing keeps every earlier case's run, so each case counts from what was there before
    // it.
    const std::size_t before = Polylines().size();
    ASSERT_EQ(Read(std::string(c.pen) + "PU0,0;PD40,0;PU;"), 1);
    const auto lines = Polylines();
    ASSERT_EQ(lines.size(), before + 1) << c.pen;
    EXPECT_EQ(lines.back()->GetColor(), c.layer) << c.pen;
  }
}

TEST_F(HpglReaderTest, APenChangeWhileDrawingEndsTheRunAndKeepsThePenDown) {
  // Pen 1 draws 0 to 40 on layer 0, and SP3 moves to layer 2. The stretch from 40 to 80 is drawn
  // by neither run: the second one holds only 80/40 = 2 and 120/40 = 3.
  ASSERT_EQ(Read("SP1;PU0,0;PD40,0;SP3;PD80,0,120,0;PU;"), 1);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->GetColor(), 0);
  EXPECT_EQ(lines[1]->GetColor(), 2);
  EXPECT_THAT(Points(lines[1]), ElementsAre(IsPoint(2, 0, 1e-12), IsPoint(3, 0, 1e-12)))
      << "the new run starts at the pen's next point";
}

TEST_F(HpglReaderTest, APenLoweredAndRaisedInPlaceIsAPoint) {
  // Lowering and raising the pen with no move makes a Dw_Point, not a polyline.
  ASSERT_EQ(Read("PU0,0;PD;PU;"), 1);
  const auto all = Entities();
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(all[0]->object_id(), Dw_Object::kPoint);
  EXPECT_THAT(static_cast<Dw_Point*>(all[0])->point(), IsPoint(0, 0, 1e-12));
}

TEST_F(HpglReaderTest, PenDownListsAreReadInPairsAtTheCurrentSeparator) {
  // Spaces separate until a pair is written with a comma.
  ASSERT_EQ(Read("PD40 80 120 160 200;PU;"), 1);
  auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(Points(lines[0]), ElementsAre(IsPoint(1, 2, 1e-12), IsPoint(3, 4, 1e-12)))
      << "the fifth number has no partner";
  // After "PU0,0" the separator is a comma: the same list is one number.
  ASSERT_EQ(Read("PU0,0;PD40 80 120 160;PU;PU40,40;PD80,80,120,120;PU;"), 1);
  const auto all = Entities();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1]->object_id(), Dw_Object::kPoint) << "only the pen-up point is left";
  lines = Polylines();
  EXPECT_THAT(Points(lines.back()),
              ElementsAre(IsPoint(1, 1, 1e-12), IsPoint(2, 2, 1e-12), IsPoint(3, 3, 1e-12)));
}

TEST_F(HpglReaderTest, PaListsDrawEveryPairWithThePenDownAndEndWhereThePenStops) {
  // Plotting programs write a whole polyline as one absolute list.
  ASSERT_EQ(Read("PA0,0;PD;PA40,0,80,0,120,0;PU;"), 1);
  auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_THAT(Points(lines[0]), ElementsAre(IsPoint(0, 0, 1e-12), IsPoint(1, 0, 1e-12),
                                            IsPoint(2, 0, 1e-12), IsPoint(3, 0, 1e-12)));
  // With the pen up the list only moves it: the run starts at its last pair,
  // and an unpaired number is dropped.
  ASSERT_EQ(Read("PU;PA400,400,0,40,7;PD;PA40,40;PU;"), 1);
  lines = Polylines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(Points(lines[1]), ElementsAre(IsPoint(0, 1, 1e-12), IsPoint(1, 1, 1e-12)));
  // Written with spaces, the list keeps the comma separator of later lists.
  ASSERT_EQ(Read("PU0,0;PD;PA40 0 40 40;PU;"), 1);
  lines = Polylines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2]->count(), 3);
}

TEST_F(HpglReaderTest, LowerCaseAndOtherCommandsHaveNoEffect) {
  // Only upper-case mnemonics are acted on, and IP, SC, LT and PR make nothing, yet the read still
  // returns 1.
  ASSERT_EQ(Read("in;sp2;pu0,0;pd40,0;pu;IP0,0,4000,4000;SC0,100,0,100;LT2;PR40,0;"), 1);
  EXPECT_TRUE(Entities().empty());
}

TEST_F(HpglReaderTest, CommandsRunTogetherOrCutByTheEndOfTheFileAreRead) {
  // With no semicolons, the scanner cuts before each mnemonic, giving (0,0), (1,0) and (1,1) in
  // one run.
  ASSERT_EQ(Read("PU0,0PD40,0PD40,40PU"), 1);
  ASSERT_EQ(Polylines().size(), 1u);
  EXPECT_EQ(Polylines()[0]->count(), 3);
  ASSERT_EQ(Read("PU0,0;PD40,0;PD40,40"), 1) << "the last command has no terminator";
  ASSERT_EQ(Polylines().size(), 2u);
  EXPECT_EQ(Polylines()[1]->count(), 3);
}

TEST_F(HpglReaderTest, TheScannerCutsAtTerminatorsAndAtTheNextMnemonic) {
  // The loop relies on every call moving `position` forward, whether or not it returns a command.
  const std::string_view text = "SP1;PU0,0PD10,10\nIN;;A";
  std::vector<std::string> commands;
  long position = 0;
  std::string_view command;
  while (position < static_cast<long>(text.size())) {
    // A nonzero return means `command` holds one: the newline ends PD10,10, the empty command
    // between the two semicolons yields none, and the lone trailing A is not returned.
    if (module.ReadOneRowPltData_new(text, command, position) != 0) commands.emplace_back(command);
  }
  EXPECT_THAT(commands, ElementsAre("SP1", "PU0,0", "PD10,10", "IN"));
}

TEST_F(HpglReaderTest, FindStrAnswersZeroForNoMatch) {
  // "," sits at index 4 of "PU10,20". Starting at 5 is past it. "20" spans 5 to 7, so an end of 6
  // cuts it off. -5 and 99 are held to 0 and 7.
  EXPECT_EQ(CFileModule::find_str("PU10,20", ",", 0, 7), 4);
  EXPECT_EQ(CFileModule::find_str("PU10,20", " ", 0, 7), 0);
  EXPECT_EQ(CFileModule::find_str("PU10,20", ",", 5, 7), 0);
  EXPECT_EQ(CFileModule::find_str("PU10,20", "20", 0, 6), 0) << "the match must end by `end`";
  EXPECT_EQ(CFileModule::find_str("PU10,20", "20", -5, 99), 5) << "bounds kept in the buffer";
}

TEST_F(HpglReaderTest, JobCommandsSetTheArrayLayoutAndTheObjectOfTheRuns) {
  // NR and NC set the grid's rows and columns, ND the start corner, NH the cell width and NW its
  // height. ON, OR and OC are stamped into user-value slots of each run read after them.
  ASSERT_EQ(Read("NR3;NC4;ND2;NH12.5;NW7.25;ON5;OR1;OC2;PU0,0;PD40,0;PU;"), 1);
  EXPECT_EQ(module.m_iArrayRows, 3);
  EXPECT_EQ(module.m_iArrayCols, 4);
  EXPECT_EQ(module.m_ArrayLayout.iStartCorner, 2);
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dCellWidth, 12.5);
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dCellHeight, 7.25);
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->user_value(kUserSlotArrayGroup), 5);
  EXPECT_EQ(lines[0]->user_value(kUserSlotArrayRow), 1);
  EXPECT_EQ(lines[0]->user_value(kUserSlotArrayCol), 2);
}

TEST_F(HpglReaderTest, TheUnitComesFromPlotterUnitsPerInchAndZeroKeepsIt) {
  // 1000 units per inch is 1000 / 25.4 ≈ 39.37 per mm; 0 leaves the previous unit in place; 1016 /
  // 25.4 is exactly 40.
  module.SetPltUnit(1000);
  EXPECT_NEAR(module.m_dPltUnit, 39.370078740157, 1e-9);
  module.SetPltUnit(0);
  EXPECT_NEAR(module.m_dPltUnit, 39.370078740157, 1e-9);
  module.SetPltUnit(1016);
  EXPECT_DOUBLE_EQ(module.m_dPltUnit, 40.0);
}

TEST_F(HpglReaderTest, AnImportIsOneUndoStepThatAnAbortedReadLeavesEmpty) {
  // Wrapping the read in one recorded command lets a single undo take out both runs.
  op->rec_cmd_begin("import");
  ASSERT_EQ(Read("PU0,0;PD40,0;PU;PU0,40;PD40,40;PU;"), 1);
  op->rec_cmd_end();
  ASSERT_EQ(Entities().size(), 2u);
  // Imported runs arrive selected, so the selection is cleared before undoing.
  op->clear_selectlist(false);
  Gk_Void_List changed;
  op->undo(changed);
  EXPECT_TRUE(Entities().empty()) << "undo takes the imported runs out again";
  op->redo(changed);
  EXPECT_EQ(Entities().size(), 2u);

  // An abort set before the read still returns 1, but it reports kAborted and adds nothing to the
  // two runs already there.
  abort_ = true;
  EXPECT_EQ(Read("PU0,0;PD40,0;PU;"), 1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kAborted);
  EXPECT_EQ(Entities().size(), 2u);
}

TEST_F(HpglReaderTest, PreviewMirrorsYAndClearsTheSelection) {
  // A preview flips y, so 0,40 lands at (0,-1), and leaves nothing selected.
  ASSERT_EQ(Read("PU0,40;PD40,40;PU;", true), 1);
  ASSERT_EQ(Polylines().size(), 1u);
  EXPECT_THAT(Points(Polylines()[0])[0], IsPoint(0, -1, 1e-12));
  EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(HpglReaderTest, AFileFromPlotutilsImportsEachPolylineWhole) {
  // graph -T hpgl draws every polyline as "PA x,y;PD;PA x1,y1,x2,y2,...;PU;".
  const std::string file = Fixture("graph_zigzag.plt");
  ASSERT_EQ(Read(file), 1);
  const auto lines = Polylines();
  ASSERT_FALSE(lines.empty());
  std::size_t longest = 0;
  for (Dw_Lines* l : lines) longest = std::max<std::size_t>(longest, l->count());
  EXPECT_GT(longest, 4u) << "the glyphs of the labels are polylines of many points";
  // The zigzag itself (0,0 1,1 2,0 3,2 on graph's page): four points whose
  // middle ones lie above and at the height of the first.
  const auto zigzag = std::find_if(lines.begin(), lines.end(), [](Dw_Lines* l) {
    if (l->count() != 4) return false;
    const auto p = Points(l);
    return p[1].y() > p[0].y() && std::abs(p[2].y() - p[0].y()) < 1e-9 && p[3].y() > p[1].y();
  });
  EXPECT_NE(zigzag, lines.end());
  std::size_t pen_downs = 0;
  // Each occurrence of "PD;" in the file starts one pen-down run.
  for (std::size_t at = file.find("PD;"); at != std::string::npos; at = file.find("PD;", at + 1))
    ++pen_downs;
  EXPECT_EQ(Entities().size(), pen_downs) << "one entity per pen-down run";
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kRead);
}

TEST_F(HpglReaderTest, NoContextNoDrawingOrNoFileReadsNothing) {
  test_support::ScratchFolder dir("cnc_hpgl");
  // A missing file returns 0 and reports kCannotOpen.
  EXPECT_EQ(module.ReadPlt(dir / "missing.plt", abort_, false), 0);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
  Dw_Operation empty;
  // A default-constructed operation has no drawing created, and reading into it returns 0.
  module.m_pOperation = &empty;
  EXPECT_EQ(Read("PU0,0;PD40,0;PU;"), 0);
}

}  // namespace

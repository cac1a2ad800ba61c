// Damaged, hostile and unusual DXF input: what the reader refuses (with the
// line where the file breaks), what it skips or mends, and the ceilings on
// what a file can make it hold or expand. The suite runs under the address
// and undefined-behaviour sanitizers too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cadcore/curves/bspline.h"
#include "cnc/base/import_budget.h"
#include "dxf/dxf_insert_ref.h"
#include "dxf/dxf_limits.h"
#include "dxf/dxf_reader.h"
#include "dxf_support.h"
#include "test_support/child_run.h"
#include "test_support/scratch_folder.h"

namespace {

// counts is in the form CountsText produces and is compared only when the read succeeds; for
// refused files it stays empty.
struct ReadCase {
  const char* name;
  std::string dxf;
  ReadOutcome outcome;
  std::string counts;  // "LINE=1 POINT=2" when read
};

// Joins the reader's counts as TYPE=n items separated by single spaces, in the order counts()
// yields them; the expected strings depend on that order. It gives an empty string when nothing
// was counted.
std::string CountsText(const DxfReader& r) {
  std::string out;
  for (const auto& [type, n] : r.counts()) out += (out.empty() ? "" : " ") + type + "=" + std::to_string(n);
  return out;
}

TEST(DxfMalformedTest, WhatTheReaderRefusesSkipsAndReads) {
  // One complete LINE record, the single valid entity that most cases wrap in their damage.
  const std::string line = "0 LINE|10 1|20 2|11 3|21 4";
  // 5000 characters, far longer than any ordinary group value, to show the reader keeps code and
  // value lines paired after a very long line.
  const std::string long_value(5000, 'x');
  const std::vector<ReadCase> cases = {
      {"a comment first and between pairs",
       DxfPairs("999 made by hand|0 SECTION|999 x|2 ENTITIES|" + line + "|999 y|0 ENDSEC|0 EOF"),
       ReadOutcome::kRead, "LINE=1"},
      {"a section of another name is skipped to its end",
       DxfPairs("0 SECTION|2 ACDSDATA|0 ACDSSCHEMA|90 0|10 9|0 ENDSEC|") + DxfFile(line),
       ReadOutcome::kRead, "LINE=1"},
      {"header variables after the header's end", 
       DxfPairs("0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|9 $EXTMIN|10 0|20 0|0 ENDSEC|") +
           DxfFile(line),
       ReadOutcome::kRead, "LINE=1"},
      {"a record outside a section", DxfPairs("0 LINE|10 1|0 EOF"), ReadOutcome::kDamaged, ""},
      {"a group outside a section", DxfPairs("5 1F|0 EOF"), ReadOutcome::kDamaged, ""},
      {"a section without its name", DxfPairs("0 SECTION|5 2|0 ENDSEC"), ReadOutcome::kDamaged, ""},
      {"a line longer than any buffer stays in step",
       DxfFile("0 LINE|8 " + long_value + "|10 1|20 2|11 3|21 4"), ReadOutcome::kRead, "LINE=1"},
      {"line ends of CR LF", [&] {
         std::string s = DxfFile(line);
         std::string crlf;
         // Every LF becomes CR LF, so the same one-line file is read with Windows line ends.
         for (char c : s) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return crlf;
       }(),
       ReadOutcome::kRead, "LINE=1"},
      {"a negative knot count", DxfFile("0 SPLINE|72 -1|73 4"), ReadOutcome::kDamaged, ""},
      {"a billion knots", DxfFile("0 SPLINE|71 3|72 1000000000|73 4"), ReadOutcome::kDamaged, ""},
      {"a negative control point count", DxfFile("0 SPLINE|73 -4"), ReadOutcome::kDamaged, ""},
      {"more fit points than the file can hold", DxfFile("0 SPLINE|74 900000"),
       ReadOutcome::kDamaged, ""},
      {"a count beyond 32 bits reads as 0", DxfFile("0 SPLINE|73 99999999999|10 1|20 1"),
       ReadOutcome::kRead, ""},
      {"25-digit numbers", DxfFile("0 LINE|10 1234567890123456789012345|20 1e400|62 1234567890123456789012345"),
       ReadOutcome::kRead, "LINE=1"},
      {"an INSERT and a BLOCK without names, an ENDBLK without BLOCK",
       DxfFile("0 INSERT|10 1|0 POINT", "", "0 ENDBLK|0 BLOCK|10 0|0 ENDBLK"), ReadOutcome::kRead,
       "POINT=1"},
      {"vertices without their POLYLINE make one",
       DxfFile("0 VERTEX|10 1|20 1|0 VERTEX|10 2|20 2|0 SEQEND"), ReadOutcome::kRead,
       "POLYLINE=1"},
      {"an XLINE makes nothing", DxfFile("0 XLINE|10 0|20 0|11 1|21 0"), ReadOutcome::kRead, ""},
  };
  // A read reports success exactly when the outcome is kRead. Damaged input must carry a message
  // starting with "File data error" (rfind at position 0 is a prefix test) and a line number above
  // 0.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    DxfReader reader;
    bool abort = false;
    const bool ok = reader.ReadBytes(c.dxf, abort, false);
    EXPECT_EQ(reader.report().outcome, c.outcome) << reader.report().message;
    EXPECT_EQ(ok, c.outcome == ReadOutcome::kRead);
    if (c.outcome == ReadOutcome::kDamaged) {
      EXPECT_EQ(reader.report().message.rfind("File data error", 0), 0u);
      EXPECT_GT(reader.report().line, 0);
    }
    if (ok) {
      EXPECT_EQ(CountsText(reader), c.counts);
    }
  }
}

// A file that ends before its end mark (EOF), a copy or a download cut
// short, is read up to its last whole record and reported damaged; the
// record it ends in is left out, as it may lack what places it.
TEST(DxfMalformedTest, AFileCutShortIsReadAsFarAsItGoesAndReportedDamaged) {
  const std::string line = "0 LINE|10 1|20 2|11 3|21 4";
  // Each cut file is a prefix of a valid one. Counts hold only the records that ended before the
  // cut: a LINE cut after its 10 and 20 groups is not counted.
  const std::vector<ReadCase> cases = {
      {"an empty file", "", ReadOutcome::kDamaged, ""},
      {"cut after its entities", DxfPairs("0 SECTION|2 ENTITIES|" + line + "|0 ENDSEC"),
       ReadOutcome::kDamaged, "LINE=1"},
      {"cut before its entities",
       DxfPairs("0 SECTION|2 HEADER|9 $ACADVER|1 AC1015|0 ENDSEC|0 SECTION|2 ENTITIES"),
       ReadOutcome::kDamaged, ""},
      {"cut inside a record", DxfPairs("0 SECTION|2 ENTITIES|" + line + "|0 LINE|10 5|20 6"),
       ReadOutcome::kDamaged, "LINE=1"},
      {"cut between a code line and its value",
       DxfPairs("0 SECTION|2 ENTITIES|" + line + "|" + line) + "0\n", ReadOutcome::kDamaged,
       "LINE=1"},
      {"cut among a polyline's vertices",
       DxfPairs("0 SECTION|2 ENTITIES|" + line + "|0 POLYLINE|0 VERTEX|10 1|0 VERTEX|10 2"),
       ReadOutcome::kDamaged, "LINE=1"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    DxfReader reader;
    bool abort = false;
    // Unlike refused input, a file cut short still returns true from ReadBytes; cut_short and the
    // kDamaged outcome carry the damage instead.
    EXPECT_TRUE(reader.ReadBytes(c.dxf, abort, false));
    EXPECT_TRUE(reader.cut_short());
    EXPECT_EQ(reader.report().outcome, c.outcome);
    EXPECT_EQ(reader.report().message.rfind("File data error", 0), 0u);
    EXPECT_EQ(reader.report().text_id, kDxfTextDamaged);
    EXPECT_EQ(reader.report().detail_id, kDxfTextCutShort);
    EXPECT_EQ(CountsText(reader), c.counts);
  }
  // The same LINE with its EOF mark is the control: not cut short and reported ok.
  DxfReader whole;
  bool abort = false;
  EXPECT_TRUE(whole.ReadBytes(DxfFile(line), abort, false));
  EXPECT_FALSE(whole.cut_short());
  EXPECT_TRUE(whole.report().ok());
}

TEST(DxfMalformedTest, TheLineOfTheBreakIsReported) {
  DxfReader reader;
  bool abort = false;
  // Pairs 1-2 SECTION, 3-4 ENTITIES, 5-6 ENDSEC, 7-8 the stray group.
  EXPECT_FALSE(reader.ReadBytes(DxfPairs("0 SECTION|2 ENTITIES|0 ENDSEC|8 0|0 EOF"), abort, false));
  EXPECT_EQ(reader.report().line, 7);
}

TEST(DxfMalformedTest, RecordsPastTheCeilingAreRefused) {
  std::string entities;
  // Twelve POINT records: above a ceiling of 10 but exactly at a ceiling of 12, which shows the
  // ceiling itself is allowed.
  for (int i = 0; i < 12; ++i) entities += "0 POINT|";
  bool abort = false;
  {
    // ScopedValue puts the old ceiling back when this block ends, before the next ScopedValue sets
    // 12.
    platform::ScopedValue<std::size_t> ceiling(dxf_limits().objects, 10);
    DxfReader reader;
    EXPECT_FALSE(reader.ReadBytes(DxfFile(entities), abort, false));
    EXPECT_EQ(reader.report().outcome, ReadOutcome::kLimitExceeded);
  }
  platform::ScopedValue<std::size_t> ceiling(dxf_limits().objects, 12);
  DxfReader enough;
  EXPECT_TRUE(enough.ReadBytes(DxfFile(entities), abort, false));
}

TEST(DxfMalformedTest, AnAbortBeforeTheFirstPairStopsTheRead) {
  DxfReader reader;
  // The abort flag is already set, so the read stops before its first pair and builds no top-level
  // object.
  bool abort = true;
  EXPECT_FALSE(reader.ReadBytes(DxfFile("0 LINE"), abort, false));
  EXPECT_EQ(reader.report().outcome, ReadOutcome::kAborted);
  EXPECT_TRUE(reader.top_level().empty());
}

// Spline groups out of their order or count: what is kept.
TEST(DxfMalformedTest, SplineGroupsOutOfOrder) {
  // control is the expected control point count, weights the kept weights, and built whether the
  // curve was built from its knots.
  struct Case {
    const char* name;
    std::string spline;
    int control;
    std::vector<double> weights;  // empty: none kept
    bool built;                   // by its knots
  };
  // Four control points, (0,0) (10,0) (10,10) (0,10), shared by every case.
  const std::string square = "10 0|20 0|10 10|20 0|10 10|20 10|10 0|20 10";
  // Built needs knots = control points + degree + 1: 4 + 3 + 1 = 8 builds, while 7 does not. With
  // degree 4 and 4 control points, 9 knots match the sum, but the degree is not below the control
  // count, so nothing is built. Of the weights 2 3 4 5 6 past a count of 4, each one beyond the
  // fourth overwrites the last slot, leaving 2 3 4 6.
  const std::vector<Case> cases = {
      {"a weight before the count", "0 SPLINE|71 3|41 5|73 4|" + square, 4, {1, 1, 1, 1}, false},
      {"weights with a count of 0", "0 SPLINE|71 3|73 0|41 5|73 4|" + square, 4, {1, 1, 1, 1}, false},
      {"weights beyond the count stay on the last",
       "0 SPLINE|71 3|73 4|41 2|41 3|41 4|41 5|41 6|" + square, 4, {2, 3, 4, 6}, false},
      {"y before any control point", "0 SPLINE|71 3|73 4|20 99|" + square, 4, {1, 1, 1, 1}, false},
      {"y after the count starts the points over", "0 SPLINE|71 3|73 4|10 5|73 4|20 99|" + square, 4,
       {1, 1, 1, 1}, false},
      {"knots of the right number", "0 SPLINE|71 3|72 8|40 0|40 0|40 0|40 0|40 1|40 1|40 1|40 1|73 4|" + square,
       4, {1, 1, 1, 1}, true},
      {"one knot short", "0 SPLINE|71 3|72 7|40 0|40 0|40 0|40 0|40 1|40 1|40 1|73 4|" + square, 4,
       {1, 1, 1, 1}, false},
      {"a degree of the control count", "0 SPLINE|71 4|72 9|40 0|40 0|40 0|40 0|40 0|40 1|40 1|40 1|40 1|73 4|" + square,
       4, {1, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfReader reader;
    bool abort = false;
    ASSERT_TRUE(reader.ReadBytes(DxfFile(c.spline), abort, false)) << reader.report().message;
    ASSERT_EQ(reader.top_level().size(), 1u);
    auto* s = dynamic_cast<Dw_Bspline*>(reader.top_level()[0].get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ctlpts().count(), c.control);
    // The first control point keeps y 0, so a stray 20 99 never lands on it.
    EXPECT_EQ(s->ctlpts()[0].y(), 0.0);
    EXPECT_EQ(s->weights(), c.weights);
    EXPECT_EQ(s->built() != 0, c.built);
  }
}

using DxfMalformedImportTest = DxfTest;

TEST_F(DxfMalformedImportTest, ColoursOutsideThePaletteAreWhite) {
  const std::string tables = "0 TABLE|2 LAYER|0 LAYER|2 OFF|62 -3|0 LAYER|2 HIGH|62 300|0 ENDTAB";
  struct Case {
    const char* entity;
    long colour;
  };
  // Layer colour -3 marks the layer OFF as switched off but keeps index 3, green. Indices outside
  // the palette, such as 300 and 999, a negative index on an entity, and a layer that is not in
  // the table all give white.
  const Case cases[] = {
      {"0 LINE|8 OFF|11 1", 0x00FF00},      // a switched-off layer keeps its colour
      {"0 LINE|8 HIGH|11 1", 0xFFFFFF},     // a layer colour outside the palette
      {"0 LINE|8 NOWHERE|11 1", 0xFFFFFF},  // by layer of an unknown layer
      {"0 LINE|62 -3|11 1", 0xFFFFFF},      // only layers are switched off
      {"0 LINE|62 999|11 1", 0xFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entity);
    // DxfFile's second argument fills the tables section, so every entity sees both layers.
    const auto made = Import(DxfFile(c.entity, tables));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->general().color(), c.colour);
  }
}

TEST_F(DxfMalformedImportTest, BlocksThatContainThemselvesExpandOnce) {
  // A contains itself and B; B contains A again.
  const std::string blocks =
      "0 BLOCK|2 A|10 0|20 0|0 LINE|11 1|0 INSERT|2 A|10 5|20 0|0 INSERT|2 B|10 0|20 5|0 ENDBLK|"
      "0 BLOCK|2 B|10 0|20 0|0 CIRCLE|40 1|0 INSERT|2 A|10 9|20 9|0 ENDBLK";
  const auto made = Import(DxfFile("0 INSERT|2 A|10 100|20 0", "", blocks));
  EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
  ASSERT_EQ(made.size(), 2u) << "A's line, B's circle; each way back to A makes nothing";
  // A is placed at (100,0) and its line runs from (0,0) to (1,0), so the line ends at (101,0).
  EXPECT_LT(Distance(Points(made[0]).back(), Gk_Pt(101, 0, 0)), 1e-12);
}

TEST_F(DxfMalformedImportTest, ReferencesNestedTooDeepRefuseTheImport) {
  // Builds blocks B0..B(depth-1), where each Bi places B(i-1) one unit along x and B0 holds a line
  // from the origin. The top INSERT of the last block gives depth nested references in all.
  auto chain = [](int depth) {
    std::string blocks = "0 BLOCK|2 B0|0 LINE|11 1|0 ENDBLK|";
    for (int i = 1; i < depth; ++i)
      blocks += "0 BLOCK|2 B" + std::to_string(i) + "|0 INSERT|2 B" + std::to_string(i - 1) +
                "|10 1|0 ENDBLK|";
    return DxfFile("0 INSERT|2 B" + std::to_string(depth - 1) + "|0 POINT", "", blocks);
  };
  auto made = Import(chain(64));
  EXPECT_TRUE(module.m_report.ok());
  ASSERT_EQ(made.size(), 2u);
  // 63 nested one-unit offsets put the line's start at x 63. 64 levels import; 65 levels refuse
  // the whole file.
  EXPECT_LT(Distance(Points(made[0]).front(), Gk_Pt(63, 0, 0)), 1e-9);
  ClearDrawing();
  // ClearDrawing empties the drawing first, so made holds only what this import adds.
  made = Import(chain(65));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kLimitExceeded);
  EXPECT_TRUE(made.empty()) << "nothing is added, not even the point";
}

TEST_F(DxfMalformedImportTest, AChainOfAHundredThousandBlocksIsRefusedWithoutRunningOutOfStack) {
  // The chain is written as raw code and value lines. The top reference sits 100000 levels deep,
  // far past the depth ceiling.
  std::string blocks = "0\nBLOCK\n2\nB0\n0\nLINE\n11\n1\n0\nENDBLK\n";
  constexpr int kBlocks = 100'000;
  for (int i = 1; i < kBlocks; ++i)
    blocks += "0\nBLOCK\n2\nB" + std::to_string(i) + "\n0\nINSERT\n2\nB" +
              std::to_string(i - 1) + "\n0\nENDBLK\n";
  const std::string file = "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n" +
                           DxfPairs("0 SECTION|2 ENTITIES|0 INSERT|2 B" +
                                    std::to_string(kBlocks - 1) + "|0 ENDSEC|0 EOF");
  // In a child: a count that follows the chain down dies of it. No
  // deadline: the child's outcome decides, not how long a busy machine took.
  const test_support::ChildRun run = test_support::RunInChild(
      [&] {
        // The child answers true only if the import is refused for its limit and the drawing stays
        // empty.
        Import(file);
        return module.m_report.outcome == ReadOutcome::kLimitExceeded &&
               op->drawing()->object_list().count() == 0;
      },
      {1e9, 0});
  ASSERT_TRUE(run.finished) << "the import took the process down";
  EXPECT_TRUE(run.answer);
}

TEST_F(DxfMalformedImportTest, TheCountWhilePlacingStopsWhatThePlanCannotSee) {
  // A and B contain each other: B counted inside A stops at A, but placed
  // from the top it reaches A's lines too. Ten lines each; the plan counts
  // 30 polylines, the references make 40. Blocks that reach each other
  // cannot know their last cell ahead, so every cell copies the blocks'
  // own 20 runs, which are held beside the copies and count with them.
  const std::string lines = [] {
    std::string out;
    // Line i ends at (1,i), so the ten lines of each block are distinct.
    for (int i = 0; i < 10; ++i) out += "0 LINE|11 1|21 " + std::to_string(i) + "|";
    return out;
  }();
  const std::string file = DxfFile("0 INSERT|2 A|0 INSERT|2 B", "",
                                   "0 BLOCK|2 A|" + lines + "0 INSERT|2 B|0 ENDBLK|0 BLOCK|2 B|" +
                                       lines + "0 INSERT|2 A|0 ENDBLK");
  // 40 placed lines plus the blocks' own 20 runs held beside them make 60, so 59 is one short.
  platform::ScopedValue<std::size_t> ceiling(dxf_limits().made.entities, 59);
  auto made = Import(file);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kLimitExceeded);
  EXPECT_EQ(module.m_report.text_id, kTextTooManyEntities);
  EXPECT_EQ(module.m_report.limit, 59);
  EXPECT_TRUE(made.empty());
  // Set directly while ceiling still holds the saved value, which is restored when the test ends.
  dxf_limits().made.entities = 60;
  made = Import(file);
  EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
  EXPECT_EQ(made.size(), 40u);
}

TEST_F(DxfMalformedImportTest, ExpansionsPastTheCeilingRefuseTheImport) {
  // Ten references of ten references of ... : 10^7 lines from a few bytes.
  std::string blocks = "0 BLOCK|2 L0|0 LINE|11 1|0 ENDBLK|";
  // Each level Li places L(i-1) in 10 columns two units apart: 10^7 lines after seven levels.
  for (int i = 1; i <= 7; ++i) {
    blocks += "0 BLOCK|2 L" + std::to_string(i) + "|0 INSERT|2 L" + std::to_string(i - 1) +
              "|70 10|44 2|0 ENDBLK|";
  }
  auto made = Import(DxfFile("0 INSERT|2 L7|0 POINT", "", blocks));
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kLimitExceeded);
  EXPECT_TRUE(made.empty());
  // A grid of 30000 × 30000 cells.
  made = Import(DxfFile("0 INSERT|2 L0|70 30000|71 30000|44 1|45 1", "", blocks));
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kLimitExceeded);
  EXPECT_TRUE(made.empty());
}

TEST_F(DxfMalformedImportTest, ATextInABlockCountsForItsGlyphPolylines) {
  const std::string file = DxfFile("0 INSERT|2 A", "", "0 BLOCK|2 A|0 TEXT|40 5|1 HH|0 ENDBLK");
  // The two glyphs of "HH" at height 5 make more than 3 polylines, so a ceiling of 3 refuses the
  // import and a ceiling of 100 accepts it.
  platform::ScopedValue<std::size_t> ceiling(dxf_limits().made.entities, 3);
  auto made = Import(file, true, true);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kLimitExceeded);
  EXPECT_TRUE(made.empty());
  dxf_limits().made.entities = 100;
  made = Import(file, true, true);
  EXPECT_TRUE(module.m_report.ok());
  EXPECT_GT(made.size(), 3u);
}

TEST_F(DxfMalformedImportTest, GridsScalesAndPlacementsOfReferences) {
  // L holds a line from the origin to (1,0). N places L at (2,0), turned 90 degrees.
  const std::string blocks = "0 BLOCK|2 L|10 0|20 0|0 LINE|11 1|0 ENDBLK|"
                             "0 BLOCK|2 N|10 0|20 0|0 INSERT|2 L|10 2|20 0|50 90|0 ENDBLK";
  struct Case {
    const char* name;
    std::string insert;
    std::vector<Gk_Pt> starts;
  };
  // Starts are listed column by column within each row, rows in turn. With a 90-degree turn, the
  // 10-unit column spacing runs along y and ignores the scale of 3. For the nested case, L's start
  // at (2,0) inside N is doubled to (4,0), then moved by 100: (104,0).
  const std::vector<Case> cases = {
      {"a grid of 2 columns and 3 rows", "0 INSERT|2 L|70 2|71 3|44 10|45 20",
       {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {10, 20, 0}, {0, 40, 0}, {10, 40, 0}}},
      {"a grid turns with its reference, unscaled", "0 INSERT|2 L|50 90|41 3|42 3|70 2|44 10",
       {{0, 0, 0}, {0, 10, 0}}},
      {"rows without spacing are one row", "0 INSERT|2 L|71 5", {{0, 0, 0}}},
      {"an x scale of 0 makes nothing", "0 INSERT|2 L|41 0", {}},
      {"a y scale of 0 makes nothing", "0 INSERT|2 L|42 0", {}},
      // N's reference to L is turned and moved inside N; N is doubled
      // and moved: the enclosing placement comes last.
      {"a nested reference takes the enclosing placement last", "0 INSERT|2 N|10 100|41 2|42 2",
       {{104, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto made = Import(DxfFile(c.insert, "", blocks));
    // A zero scale makes no objects, so its start list is empty and the point loop does not run.
    ASSERT_EQ(made.size(), c.starts.size());
    for (std::size_t i = 0; i < made.size(); ++i)
      EXPECT_LT(Distance(Points(made[i]).front(), c.starts[i]), 1e-9) << i;
    ClearDrawing();
  }
}

TEST_F(DxfMalformedImportTest, UnopenableFilesAreReportedWithNothingAdded) {
  test_support::ScratchFolder scratch("dxf-open");
  std::filesystem::path deep = scratch.path();
  // Twelve folders of 60 characters each push the path beyond 700 characters.
  for (int i = 0; i < 12; ++i) deep /= std::string(60, static_cast<char>('a' + i));
  std::filesystem::create_directories(deep);
  const std::filesystem::path long_path = deep / "drawing.dxf";
  ASSERT_GT(long_path.string().size(), 700u);
  std::ofstream(long_path) << DxfFile("0 LINE|11 1");
  bool abort = false;
  // The long path opens and adds its one line.
  EXPECT_EQ(module.ReadDxf(long_path, abort, true, false), 1);
  EXPECT_TRUE(module.m_report.ok()) << "a path of any length";
  EXPECT_EQ(op->drawing()->object_list().count(), 1);
  // A missing file and a folder both report kCannotOpen and leave the drawing at its one line.
  for (const std::filesystem::path& p : {scratch / "missing.dxf", scratch.path()}) {
    EXPECT_EQ(module.ReadDxf(p, abort, true, false), 1);
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
    EXPECT_EQ(op->drawing()->object_list().count(), 1);
  }
  // With no operation installed, ReadDxf returns 0 instead of the 1 it returned above.
  module.m_pOperation = nullptr;
  EXPECT_EQ(module.ReadDxf(long_path, abort, true, false), 0);
}

// What a file cut short held is imported and selected, block references
// placed, and the import says the file is damaged; unless it would make
// more than its budget, which refuses it as it refuses a whole file.
TEST_F(DxfMalformedImportTest, AFileCutShortKeepsWhatItReadAndSaysItIsDamaged) {
  const std::string whole =
      DxfFile("0 LINE|11 1|0 INSERT|2 B|10 5|0 LINE|10 2|11 3|0 LINE|10 7|20 7|11 9|21 9", "",
              "0 BLOCK|2 B|0 CIRCLE|40 1|0 ENDBLK");
  // The cut falls inside the last LINE, after its 20 7 group, so that line is left out and the
  // three records before it remain.
  const std::string cut = whole.substr(0, whole.find("7\n11\n9"));
  const auto made = Import(cut);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kDamaged);
  EXPECT_EQ(module.m_report.text_id, kDxfTextDamaged);
  EXPECT_EQ(module.m_report.detail_id, kDxfTextCutShort);
  // The circle the reference places, then the two lines read whole.
  ASSERT_EQ(made.size(), 3u);
  EXPECT_GT(Points(made[0]).size(), 2u);
  // made[2] is the line read from x 2; made[1] is the first line, from the origin.
  EXPECT_EQ(Points(made[2])[0].x(), 2.0);
  EXPECT_EQ(op->selection().count(), 3);

  // Three objects against a ceiling of 2: a cut file is refused like a whole file.
  platform::ScopedValue<std::size_t> ceiling(dxf_limits().made.entities, 2);
  ClearDrawing();
  EXPECT_TRUE(Import(cut).empty());
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kLimitExceeded);
}

TEST_F(DxfMalformedImportTest, AnAbortedReadAddsNothing) {
  bool abort = true;
  // An abort set before the read still returns 1, but reports kAborted and leaves the drawing
  // empty.
  EXPECT_EQ(module.ReadDxfBytes(DxfFile("0 LINE|11 1"), abort, true, false), 1);
  EXPECT_EQ(module.m_report.outcome, ReadOutcome::kAborted);
  EXPECT_EQ(op->drawing()->object_list().count(), 0);
}

}  // namespace

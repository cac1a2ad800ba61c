// Small files that ask for unbounded work: grids of block references,
// nested grids, texts repeated by a grid, blocks of points that make
// nothing placed in large grids, records of a few bytes that each make
// hundreds of points or glyphs, compressed Illustrator content of one path
// repeated, a path of endless curves. Each is refused before it
// costs more than a little memory and processor time, measured in a forked
// child; a refusal names the limit, leaves the drawing as it was and gives
// back what the reader made.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cnc/aicontainer/container_limits.h"
#include "cnc/base/import_budget.h"
#include "dxf/dxf_insert_expansion.h"
#include "dxf/dxf_insert_ref.h"
#include "dxf/dxf_limits.h"
#include "dxf/dxf_reader.h"
#include "dxf_support.h"
#include "heap_peak.h"
#include "pdf_fixture.h"
#include "platform/base/scoped_value.h"
#include "test_support/child_run.h"

namespace {

// What refusing such a file may cost at most: no more than the densest
// drawing a workshop sends in a file of its size would (a megabyte of
// circles of the most points holds about 400 MB). The work is counted in
// what the read allocates, given back or not: the faults these files
// caught made far more than their size allows and dropped it as they went
// (minutes of work), and a count holds however busy the machine is, where
// a clock does not; the benchmarks hold the times.
constexpr long kMostGrowthKiB = (test_support::kSanitized ? 1200 : 400) * 1024L;
constexpr std::size_t kMostAllocated = std::size_t{1} << 30;
// A regression that starts to make what these files ask for runs out of
// address space instead of taking the machine's memory. The child has no
// deadline: what decides is what it counted.
constexpr test_support::ChildLimits kChild{1e9, 3072};

// An Illustrator body: its header, then what follows it.
const std::string kAiHead = "%!PS-Adobe-3.0\r\n%%Creator: import budget test\r\n%%EndSetup\r\n";
// One short path, and a curve that flattens into 200 points.
const std::string kShortPath = "0 0 m\r\n100 0 L\r\nS\r\n";
const std::string kLongCurve = "0 0 0 0 900 900 c\r\n";

std::string Grid(const std::string& block, int columns, int rows) {
  return DxfFile("0 INSERT|2 B|70 " + std::to_string(columns) + "|71 " + std::to_string(rows) +
                     "|44 10|45 10",
                 "", "0 BLOCK|2 B|" + block + "|0 ENDBLK");
}

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

enum class Reader { kDxf, kDxfWithTexts, kAi };

struct Hostile {
  const char* what;
  Reader reader;
  std::string bytes;
  int text;  // the refusal's language text
};

class ImportBudgetTest : public DxfTest {
 protected:
  // A line of the drawing's own, selected before every read.
  Dw_Lines* Own() {
    Dw_Lines* line = DrawingLine();
    op->add_entity_to_selection_quickly(line, false);
    return line;
  }
  void Read(Reader reader, const std::string& bytes) {
    bool abort = false;
    if (reader == Reader::kAi)
      module.ReadAIData(bytes, abort, false);
    else
      module.ReadDxfBytes(bytes, abort, true, reader == Reader::kDxfWithTexts);
  }
  // The read was refused with `text`, and the drawing holds only `own`,
  // still selected.
  bool RefusedLeavingOnly(Dw_Lines* own, int text) {
    const ReadReport& r = module.m_report;
    return r.outcome == ReadOutcome::kLimitExceeded && r.text_id == text && r.limit > 0 &&
           op->drawing()->object_list().count() == 1 &&
           op->drawing()->object_list().get_head() == own && op->selection().count() == 1 &&
           op->selection().first() == own;
  }
};

TEST_F(ImportBudgetTest, TinyFilesAskingForHugeDrawingsAreRefusedCheaply) {
  const std::string text_block = "0 TEXT|40 5|1 " + std::string(100, 'W');
  std::string sentence;
  while (sentence.size() < 240) sentence += "THE QUICK BROWN FOX JUMPS OVER A LAZY DOG ";
  sentence.resize(240);
  const std::vector<Hostile> cases = {
      // Each cell walks 20,000 points that make nothing.
      {"20000 points placed 707 x 707 times", Reader::kDxf,
       Grid(Repeated("0 POINT|10 1.5|20 2.5|", 20'000), 707, 707), kDxfTextTooMuchPlacing},
      {"50000 references of their own block scaled to 0 or NaN, placed 65535 x 5 times",
       Reader::kDxf,
       DxfFile("0 INSERT|2 S|70 65535|71 5|44 1|45 1", "",
               "0 BLOCK|2 S|" + Repeated("0 INSERT|2 S|41 0|0 INSERT|2 S|42 nan|", 25'000) +
                   "0 ENDBLK"),
       kDxfTextTooMuchPlacing},
      // Records of a few bytes that each make hundreds of polylines or points.
      {"3956 texts of 240 characters", Reader::kDxfWithTexts,
       DxfFile(Repeated("0 TEXT|40 5|1 " + sentence + "|", 3956)), kTextTooManyEntities},
      {"58250 circles of radius 1e300", Reader::kDxf,
       DxfFile(Repeated("0 CIRCLE|40 1e300|", 58'250)), kTextTooManyPoints},
      {"a grid of 2000 x 1999 circles", Reader::kDxf, Grid("0 CIRCLE|40 3", 2000, 1999),
       kTextTooManyEntities},
      {"a grid of 400 x 400 circles", Reader::kDxf, Grid("0 CIRCLE|40 3", 400, 400),
       kTextTooManyPoints},
      {"a grid of 2000 x 2000 lines", Reader::kDxf, Grid("0 LINE|11 1", 2000, 2000),
       kTextTooManyEntities},
      {"a grid of 100 x 100 texts", Reader::kDxfWithTexts, Grid(text_block, 100, 100),
       kTextTooManyEntities},
      {"a grid of grids of circles", Reader::kDxf,
       DxfFile("0 INSERT|2 G|70 100|71 100|44 1000|45 1000", "",
               "0 BLOCK|2 C|0 CIRCLE|40 3|0 ENDBLK|"
               "0 BLOCK|2 G|0 INSERT|2 C|70 100|71 100|44 10|45 10|0 ENDBLK"),
       kTextTooManyEntities},
      {"16 MB of compressed content, one short path repeated", Reader::kAi,
       FlatePdf(kAiHead, kShortPath, std::size_t{16} << 20), kTextTooManyEntities},
      {"250 MB of compressed content", Reader::kAi,
       FlatePdf(kAiHead, kShortPath, std::size_t{250} << 20), kTextContentTooLarge},
      {"a path of 40000 long curves", Reader::kAi,
       kAiHead + "0 0 m\r\n" + Repeated(kLongCurve, 40'000) + "S\r\n", kTextTooManyPoints},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LT(c.bytes.size(), std::size_t{1} << 20);
    Dw_Lines* own = Own();
    const test_support::ChildRun run = test_support::RunInChild(
        [&] {
          heap_peak::Start();
          Read(c.reader, c.bytes);
          const std::size_t allocated = heap_peak::Allocated();
          if (allocated >= kMostAllocated)
            std::fprintf(stderr, "%s: %zu MB allocated\n", c.what, allocated >> 20);
          return RefusedLeavingOnly(own, c.text) && allocated < kMostAllocated;
        },
        kChild);
    ASSERT_TRUE(run.finished) << "the child did not report";
    EXPECT_TRUE(run.answer);
    EXPECT_LT(run.peak_growth_kib, kMostGrowthKiB);
    ClearDrawing();
  }
}

// Placing a block visits each of its entities in every cell, whether it
// makes anything or not, and works out the transform of the cell and of
// every reference it places, each of which costs kDxfCellVisits; a
// reference that leads nowhere costs its visit too. The plan counts the
// visits before anything is made, and placing counts them again, which
// stops what the plan cannot see (two blocks that place each other). One
// visit past the ceiling refuses the drawing.
TEST_F(ImportBudgetTest, PlacingCountsEveryEntityVisitedInEveryCell) {
  struct Case {
    const char* what;
    std::string file;
    std::size_t planned, visits;
    int made;
  };
  constexpr std::size_t cell = kDxfCellVisits;
  const std::string points = Repeated("0 POINT|", 49);
  const Case cases[] = {
      {"200 points placed 10 x 10 times", Grid(Repeated("0 POINT|", 200), 10, 10),
       100 * (cell + 200), 100 * (cell + 200), 0},
      {"100 references of their own block scaled to 0 or NaN, placed 20 x 5 times",
       DxfFile("0 INSERT|2 S|70 20|71 5|44 1|45 1", "",
               "0 BLOCK|2 S|" + Repeated("0 INSERT|2 S|41 0|0 INSERT|2 S|42 nan|", 50) + "0 ENDBLK"),
       100 * (cell + 100), 100 * (cell + 100), 0},
      {"3 cells of a block placing a line and 49 points 4 x 5 times",
       DxfFile("0 INSERT|2 G|70 3|44 100", "",
               "0 BLOCK|2 P|0 LINE|11 1|" + points + "0 ENDBLK|"
               "0 BLOCK|2 G|0 INSERT|2 P|70 4|71 5|44 2|45 2|0 ENDBLK"),
       3 * (2 * cell + 20 * (cell + 50)), 3 * (2 * cell + 20 * (cell + 50)), 60},
      // Counted from A, B's way back to A counts no more than the
      // reference, and B keeps that count; placed, each reaches the other
      // once: four cells of 10 points and a reference.
      {"two blocks of 10 points that place each other",
       DxfFile("0 INSERT|2 A|0 INSERT|2 B", "",
               "0 BLOCK|2 A|" + Repeated("0 POINT|", 10) + "0 INSERT|2 B|0 ENDBLK|"
               "0 BLOCK|2 B|" + Repeated("0 POINT|", 10) + "0 INSERT|2 A|0 ENDBLK"),
       3 * (2 * cell + 10), 4 * (2 * cell + 10), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DxfReader reader;
    bool abort = false;
    ASSERT_TRUE(reader.ReadBytes(c.file, abort, false));
    const std::vector<Dw_Insert*> references(reader.top_level_inserts().begin(),
                                             reader.top_level_inserts().end());
    DxfInsertExpansion expansion(abort, false, dxf_limits().made, dxf_limits().placements);
    ASSERT_TRUE(expansion.Plan(references));
    std::vector<std::unique_ptr<Dw_Drawable>> made;
    for (Dw_Insert* r : references) expansion.Expand(*r, Gk_Tran(), made);
    EXPECT_EQ(expansion.planned_visits(), c.planned);
    EXPECT_EQ(expansion.visits(), c.visits);
    EXPECT_EQ(made.size(), static_cast<std::size_t>(c.made));

    Dw_Lines* own = Own();
    {
      platform::ScopedValue<std::size_t> ceiling(dxf_limits().placements, c.visits - 1);
      Read(Reader::kDxf, c.file);
      EXPECT_TRUE(RefusedLeavingOnly(own, kDxfTextTooMuchPlacing)) << module.m_report.message;
      EXPECT_EQ(module.m_report.limit, static_cast<std::int64_t>(c.visits - 1));
    }
    platform::ScopedValue<std::size_t> ceiling(dxf_limits().placements, c.visits);
    Read(Reader::kDxf, c.file);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(op->drawing()->object_list().count(), 1 + c.made);
    ClearDrawing();
  }
}

// What a file may make grows with its size: what a short file is refused
// for, the same entities behind comments that make the file longer are
// read whole. Texts and splines are built as they are read, and the reader
// counts what they hold.
TEST_F(ImportBudgetTest, WhatAFileMayMakeGrowsWithItsSize) {
  // One entity and 30 points per 100 bytes (a line's two and its object's
  // kEntityPoints fit 30), a file of less than 1000 bytes counted as one of
  // 1000: 10 entities and 300 points.
  platform::ScopedValue<std::size_t> least(dxf_limits().least_bytes, 1000);
  platform::ScopedValue<ImportBudget> per_mb(dxf_limits().made_per_mb,
                                             ImportBudget{10'000, 300'000});
  const std::string padding = DxfPairs(Repeated("999 " + std::string(1000, '.') + "|", 100));
  struct Case {
    const char* what;
    Reader reader;
    std::string file;
    int text;
    int made;    // 0: a glyph polyline or more
    bool built;  // what the reader builds refuses the read itself
  };
  const Case cases[] = {
      {"30 lines", Reader::kDxf, DxfFile(Repeated("0 LINE|11 1|", 30)), kTextTooManyEntities, 30,
       false},
      {"a block of 3 lines placed 5 x 2 times", Reader::kDxf,
       Grid(Repeated("0 LINE|11 1|", 3), 5, 2), kTextTooManyEntities, 30, false},
      {"3 circles of radius 1e300, 800 points each", Reader::kDxf,
       DxfFile(Repeated("0 CIRCLE|40 1e300|", 3)), kTextTooManyPoints, 3, false},
      {"3 texts of 10 characters", Reader::kDxfWithTexts,
       DxfFile(Repeated("0 TEXT|40 5|1 HHHHHHHHHH|", 3)), kTextTooManyEntities, 0, true},
      {"a spline through 4 fit points far apart", Reader::kDxf,
       DxfFile("0 SPLINE|74 4|11 0|21 0|11 1e6|21 1e6|11 2e6|21 -1e6|11 3e6|21 0"),
       kTextTooManyPoints, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& file = c.file;
    ASSERT_LT(file.size(), 1000u);
    const std::size_t limit = c.text == kTextTooManyPoints ? 300 : 10;
    DxfReader reader;
    bool abort = false;
    EXPECT_NE(reader.ReadBytes(file, abort, c.reader == Reader::kDxfWithTexts), c.built);
    if (c.built) {
      EXPECT_EQ(reader.report().text_id, c.text);
    }
    Dw_Lines* own = Own();
    Read(c.reader, file);
    EXPECT_TRUE(RefusedLeavingOnly(own, c.text)) << module.m_report.message;
    EXPECT_EQ(module.m_report.limit, static_cast<std::int64_t>(limit));
    Read(c.reader, padding + file);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    if (c.made > 0)
      EXPECT_EQ(op->drawing()->object_list().count(), 1 + c.made);
    else
      EXPECT_GT(op->drawing()->object_list().count(), 1 + 3);
    ClearDrawing();
  }
}

// The budget counts everything a read makes, to the entity and the point:
// what fits is read whole, one more refuses the read, and what was made
// before the refusal is given back.
TEST_F(ImportBudgetTest, WhatFitsIsReadWholeAndOneMoreIsRefused) {
  // A DXF entity's object counts as kEntityPoints beside its points: 40
  // lines hold 720.
  platform::ScopedValue<ImportBudget> dxf(dxf_limits().made, ImportBudget{40, 1000});
  platform::ScopedValue<ImportBudget> ai(illustrator_limits().made, ImportBudget{40, 100});
  auto dxf_lines = [](int n) { return DxfFile(Repeated("0 LINE|11 1|", n)); };
  // A closed polyline of n vertices holds n + 1 points.
  const int dxf_vertices = static_cast<int>(1000 - 1 - kEntityPoints);
  auto dxf_polyline = [](int n) {
    std::string vertices;
    for (int i = 0; i < n; ++i) vertices += "|10 " + std::to_string(i) + "|20 " + std::to_string(i % 2);
    return DxfFile("0 LWPOLYLINE|90 " + std::to_string(n) + "|70 1" + vertices);
  };
  auto ai_paths = [](int n) { return kAiHead + Repeated(kShortPath, n); };
  auto ai_path = [](int n) {
    std::string path = kAiHead + "0 0 m\r\n";
    for (int i = 1; i < n; ++i) path += std::to_string(i) + " " + std::to_string(i % 2) + " L\r\n";
    return path + "S\r\n";
  };
  struct Case {
    const char* what;
    Reader reader;
    std::string fits, passes;
    int text;
    int made;  // entities of what fits
  };
  const Case cases[] = {
      {"DXF lines", Reader::kDxf, dxf_lines(40), dxf_lines(41), kTextTooManyEntities, 40},
      {"DXF points", Reader::kDxf, dxf_polyline(dxf_vertices), dxf_polyline(dxf_vertices + 1),
       kTextTooManyPoints, 1},
      {"Illustrator paths", Reader::kAi, ai_paths(40), ai_paths(41), kTextTooManyEntities, 40},
      {"Illustrator points", Reader::kAi, ai_path(100), ai_path(101), kTextTooManyPoints, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dw_Lines* own = Own();
    heap_peak::Start();
    Read(c.reader, c.passes);
    EXPECT_TRUE(RefusedLeavingOnly(own, c.text)) << module.m_report.message;
    EXPECT_LT(heap_peak::Held(), std::size_t{16} << 10) << "bytes kept after the refusal";
    Read(c.reader, c.fits);
    EXPECT_TRUE(module.m_report.ok()) << module.m_report.message;
    EXPECT_EQ(op->drawing()->object_list().count(), 1 + c.made);
    ClearDrawing();
  }
}

}  // namespace

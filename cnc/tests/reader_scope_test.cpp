// The scope every reader and writer opens: its checks, the kernel globals it
// sets and puts back, and the axis transform.
#include <gtest/gtest.h>

#include "cadcore/undo/undo_redo.h"
#include "cnc/module/reader_scope.h"
#include "geomkit/values/axis_flags.h"
#include "module_support.h"

namespace {

using ReaderScopeTest = ModuleTest;

TEST_F(ReaderScopeTest, SetsTheContextsAndPutsThemBack) {
  Dw_Operation other;
  // A second context is made active first, so the scope's switch to the module's operation and its
  // restore on exit can both be seen.
  g_active_operation = &other;
  Dw_Operation* undo_before = g_Undo_Redo_operation;
  // The report starts out aborted, so an ok report inside the scope shows that opening it resets
  // the report.
  module.m_report = ReadReport::Aborted();
  {
    ReaderScope scope(module, ReaderScope::kDrawing | ReaderScope::kUndoContext);
    ASSERT_TRUE(scope.ok());
    EXPECT_TRUE(module.m_report.ok()) << "a fresh report";
    EXPECT_EQ(g_active_operation, op.get());
    EXPECT_EQ(g_Undo_Redo_operation, op.get());
    EXPECT_EQ(scope.drawing(), op->drawing());
  }
  EXPECT_EQ(g_active_operation, &other);
  EXPECT_EQ(g_Undo_Redo_operation, undo_before);
  {
    ReaderScope scope(module, ReaderScope::kContext);
    EXPECT_EQ(g_Undo_Redo_operation, undo_before) << "only readers that record set it";
  }
  // `other` is a local that ends with this test, so the global is pointed back at the fixture's
  // operation.
  g_active_operation = op.get();
}

TEST_F(ReaderScopeTest, WithoutAContextOrDrawingNothingIsSet) {
  Dw_Operation* active = g_active_operation;
  // Without an operation, even a context-only scope fails, reports kCannotOpen and leaves the
  // active operation as it was.
  module.m_pOperation = nullptr;
  {
    ReaderScope scope(module, ReaderScope::kContext);
    EXPECT_FALSE(scope.ok());
    EXPECT_EQ(module.m_report.outcome, ReadOutcome::kCannotOpen);
    EXPECT_EQ(g_active_operation, active);
  }
  Dw_Operation empty;  // no drawing
  module.m_pOperation = &empty;
  {
    // Both scopes live at once: the one needing a drawing fails on `empty`, while the context-only
    // one still succeeds.
    ReaderScope needs_drawing(module, ReaderScope::kDrawing);
    EXPECT_FALSE(needs_drawing.ok());
    ReaderScope context_only(module, ReaderScope::kContext);
    EXPECT_TRUE(context_only.ok()) << "the DST and Illustrator readers need no drawing";
  }
  g_active_operation = op.get();
}

TEST(ReaderAxisTransformTest, MirrorsByTheAxisFlagsOrForAPreview) {
  struct Case {
    bool x_dir, y_dir, preview;
    Gk_Pt expected;
  };
  // A false flag negates that axis; with a preview the flags make no difference and y is always
  // negated, giving (2, -3).
  const Case cases[] = {
      {true, true, false, {2, 3, 0}},   {false, true, false, {-2, 3, 0}},
      {true, false, false, {2, -3, 0}}, {false, false, false, {-2, -3, 0}},
      {false, true, true, {2, -3, 0}},  {true, true, true, {2, -3, 0}},
  };
  for (const Case& c : cases) {
    platform::ScopedValue<bool> x(g_x_dir, c.x_dir);
    platform::ScopedValue<bool> y(g_y_dir, c.y_dir);
    const Gk_Pt p = Gk_Pt(2, 3, 0) * ReaderAxisTransform(c.preview);
    EXPECT_NEAR(p.x(), c.expected.x(), 1e-12) << c.x_dir << c.y_dir << c.preview;
    EXPECT_NEAR(p.y(), c.expected.y(), 1e-12) << c.x_dir << c.y_dir << c.preview;
  }
}

TEST(ReadReportTest, OutcomesCarryWhereAndWhat) {
  EXPECT_TRUE(ReadReport::Read().ok());
  // A line-based report leaves its offset at -1, while an offset-based one leaves its line at 0,
  // as checked below.
  const ReadReport line = ReadReport::DamagedAtLine(12, "bad group code");
  EXPECT_EQ(line.outcome, ReadOutcome::kDamaged);
  EXPECT_EQ(line.line, 12);
  EXPECT_EQ(line.offset, -1);
  const ReadReport offset = ReadReport::DamagedAtOffset(4096, "short record");
  EXPECT_EQ(offset.offset, 4096);
  EXPECT_EQ(offset.line, 0);
  EXPECT_FALSE(ReadReport::LimitExceeded("nesting deeper than 64").ok());
  EXPECT_EQ(ReadReport::Aborted().outcome, ReadOutcome::kAborted);
  EXPECT_EQ(ReadReport::CannotOpen("x").message, "x");
}

}  // namespace

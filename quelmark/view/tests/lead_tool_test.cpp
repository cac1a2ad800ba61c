// The manual lead tool: where a click puts the lead on a polyline, the one
// undo step it makes, the clicks that do nothing, and its start by command
// 32902 and end by a right click.
#include <gtest/gtest.h>

#include <string>

#include "cadcore/undo/undo_redo.h"
#include "pathprep/leads/lead_settings.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "view/leads/lead_commands.h"
#include "view/tools/lead_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

TEST(LeadTouch, WhereAClickPutsTheLead) {
  const Gk_Pt square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  struct Case {
    const char* what;
    Gk_Pt click;
    int segment;
    Gk_Pt touch;
  } const cases[] = {
      {"middle of a segment", {5, 0, 0}, 0, {5, 0, 0}},
      {"beside a segment", {5, 0.15, 0}, 0, {5, 0, 0}},
      {"0.01 from a vertex", {10, 0.01, 0}, 0, {10, 0, 0}},
      {"0.05 from a vertex along the segment", {9.95, 0, 0}, 0, {9.95, 0, 0}},
      {"0.05 from a vertex along the next segment", {10, 0.05, 0}, 1, {10, 0.05, 0}},
      {"farther than 0.2", {5, 0.25, 0}, -1, {}},
      {"far inside", {5, 5, 0}, -1, {}},
  };
  for (const Case& c : cases) {
    // No expected touch lies at (-1, -1), so a touch that was never written fails the checks.
    Gk_Pt touch(-1, -1, 0);
    EXPECT_EQ(FindLeadTouch(square, 5, c.click, touch), c.segment) << c.what;
    // A miss leaves the touch point unchecked, which is why those cases give it as {}.
    if (c.segment < 0) continue;
    EXPECT_NEAR(touch.x(), c.touch.x(), 1e-12) << c.what;
    EXPECT_NEAR(touch.y(), c.touch.y(), 1e-12) << c.what;
  }
}

// Each test starts on a fresh view holding only a 100 by 100 square, with the lead tool already
// active through its command.
class LeadToolTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
    AddRect(0, 0, 100, 100);
    view_->RebuildUsedLayers(0);
    Paint();
    ASSERT_TRUE(Frame().Actions().Execute(kLeadToolCommand));
    ASSERT_EQ(Op().get_active_tool_id(), kLeadToolTag);
  }
  // The square added in SetUp is the drawing's first object.
  Dw_Lines* Square() { return static_cast<Dw_Lines*>(Drawing().object_list().get_head()); }
  // Gives the name of the current undo command, or an empty string when there is none.
  std::string LastUndo() {
    return Op().undo_redo()->cmd_list().cur() != nullptr
               ? Op().undo_redo()->cmd_list().cur()->name()
               : "";
  }
  platform::ScopedValue<LeadSettings> settings_{g_leadSettings, LeadSettings{}};
};

TEST_F(LeadToolTest, AClickOnASegmentPutsTheLeadThereAsOneUndoStep) {
  EXPECT_EQ(Frame().Actions().Update(kLeadToolCommand).checked, 1);
  Event(WM_MOUSEMOVE, {50, 0, 0});
  Event(WM_LBUTTONDOWN, {50, 0, 0});
  // GetLineInfo is 1 once a lead is placed and 0 again after the undo.
  ASSERT_EQ(Square()->GetLineInfo(), 1);
  Gk_Pt_Set const& in = Square()->start_edge();
  EXPECT_NEAR(in[in.count() - 1].x(), 50, 1e-9);
  EXPECT_NEAR(in[in.count() - 1].y(), 0, 1e-9);
  // The square's bottom edge lies at y = 0, so a first point below it is outside the square.
  EXPECT_LT(in[0].y(), 0) << "outside the square";
  EXPECT_EQ(LastUndo(), "Lead");
  Gk_Void_List changed;
  // A single undo brings back the plain five-point outline, so the lead took exactly one step.
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(Square()->GetLineInfo(), 0);
  EXPECT_EQ(Square()->edge_New().count(), 5);
}

TEST_F(LeadToolTest, ClicksThatPlaceNothing) {
  // Too far from every segment.
  Event(WM_MOUSEMOVE, {50, 30, 0});
  Event(WM_LBUTTONDOWN, {50, 30, 0});
  EXPECT_EQ(Square()->GetLineInfo(), 0);
  EXPECT_FALSE(Op().is_can_undo());
  // While a simulation runs.
  view_->m_bSimulating = true;
  Event(WM_MOUSEMOVE, {50, 0, 0});
  Event(WM_LBUTTONDOWN, {50, 0, 0});
  // Cleared at once so the checks below and the teardown see a view that is not simulating.
  view_->m_bSimulating = false;
  EXPECT_EQ(Square()->GetLineInfo(), 0);
  EXPECT_FALSE(Op().is_can_undo());
}

TEST_F(LeadToolTest, ARightClickEndsTheToolAndTheSelectToolFollows) {
  Event(WM_RBUTTONDOWN, {50, 50, 0});
  // The right click leaves no active tool, and the select tool (-300) is taken only on the next
  // move.
  EXPECT_EQ(Op().get_active_tool(), nullptr);
  MoveTo({5, 5, 0});
  EXPECT_EQ(Op().get_active_tool_id(), -300);
}

TEST_F(LeadToolTest, TheTwoHeadModeRefusesTheTool) {
  // Ending the lead tool first means its absence after the command proves the command refused it.
  Event(WM_RBUTTONDOWN, {50, 50, 0});
  platform::ScopedValue<int> heads{state_.m_iMulEnable, 1};
  platform::ScopedValue<int> style{state_.m_iWorkStyle, 1};
  platform::ScriptedMessageBoxes boxes;
  // The command still reports success while it shows exactly one message instead of starting the
  // tool.
  ASSERT_TRUE(Frame().Actions().Execute(kLeadToolCommand));
  EXPECT_NE(Op().get_active_tool_id(), kLeadToolTag);
  EXPECT_EQ(boxes.Texts().size(), 1u);
}

}  // namespace

// The start-point tool the order pane works with, driven directly: in
// start-point mode a double click restarts a closed contour (a contour with
// a lead keeps its start, and nothing is recorded), in vertex mode it edits
// the vertices in the step "add_point"; clicks select, and a click on a
// handle of the selection picks nothing.
#include <gtest/gtest.h>

#include <vector>

#include "cadcore/curves/circle.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "view/tools/measure_tool.h"
#include "view/tools/select_tool.h"
#include "view/tools/selection_handles.h"
#include "view/tools/start_point_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

class StartPointToolTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView();
  }
  CStartPointTool& Start(int mode) {
    Paint();
    EXPECT_TRUE(view_->StartTool(kStartPointToolTag, "起点"));
    auto* tool = dynamic_cast<CStartPointTool*>(Op().get_active_tool());
    EXPECT_NE(tool, nullptr);
    EXPECT_EQ(tool->Mode(), 1) << "made in start-point mode";
    tool->SetMode(mode);
    return *tool;
  }
  void DoubleClick(const Gk_Pt& p) {
    Event(WM_MOUSEMOVE, p);
    Event(WM_LBUTTONDOWN, p);
    Event(WM_LBUTTONUP, p);
    Event(WM_LBUTTONDBLCLK, p);
    Event(WM_LBUTTONUP, p);
  }
  static std::vector<Gk_Pt> Points(Dw_Lines& l) {
    return std::vector<Gk_Pt>(l.points(), l.points() + l.count());
  }
  static bool Same(const std::vector<Gk_Pt>& a, const std::vector<Gk_Pt>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if ((a[i] - b[i]).len() > 1e-9) return false;
    return true;
  }
  std::string ClassCursor() {
    const LONG_PTR c = GetClassLongPtr(Window(), GCLP_HCURSOR);
    const platform::NamedCursor* named = platform::FindNamedCursor(static_cast<int>(c));
    return named != nullptr ? named->name : "";
  }
};

TEST_F(StartPointToolTest, StartPointModeRestartsAClosedContourWithoutRecordingIt) {
  Dw_Lines* square = AddRect(0, 0, 40, 40);
  Dw_Lines* led = AddRect(100, 0, 140, 40);
  Gk_Pt_List lead_in, lead_out;
  lead_in.add(Gk_Pt(90, -10, 0));
  lead_in.add(Gk_Pt(100, 0, 0));
  ASSERT_TRUE(led->SetStartAndEndEdge(lead_in, lead_out));
  led->build_draw();
  const std::vector<Gk_Pt> led_before = Points(*led);
  auto* circle = new Dw_Circle(Gk_Pt(200, 0, 0), 10);
  circle->build_draw();
  Drawing().add_object(circle);
  Start(1);
  EXPECT_EQ(ClassCursor(), "IDC_DRAWARC1");
  DoubleClick(Gk_Pt(40, 40, 0));
  EXPECT_TRUE(Same(Points(*square),
                   {{40, 40, 0}, {0, 40, 0}, {0, 0, 0}, {40, 0, 0}, {40, 40, 0}}));
  EXPECT_TRUE(square->is_selected()) << "the click selects it";
  DoubleClick(Gk_Pt(140, 40, 0));
  EXPECT_TRUE(Same(Points(*led), led_before)) << "a contour with a lead keeps its start";
  // Only a polyline has vertices to restart at; a circle stays as it is.
  Paint();
  DoubleClick(Gk_Pt(210, 0, 0));
  EXPECT_TRUE(circle->is_selected());
  EXPECT_DOUBLE_EQ(circle->radius(), 10.0);
  EXPECT_FALSE(Op().is_can_undo());
}

TEST_F(StartPointToolTest, VertexModeEditsVerticesInOneStepEach) {
  Dw_Lines* square = AddRect(0, 0, 40, 40);
  Start(0);
  EXPECT_EQ(ClassCursor(), "IDC_ADDPOINT");
  DoubleClick(Gk_Pt(0, 0, 0));
  EXPECT_TRUE(Same(Points(*square), {{40, 0, 0}, {40, 40, 0}, {0, 40, 0}, {40, 0, 0}}));
  EXPECT_TRUE(square->closed());
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "add_point");
  DoubleClick(Gk_Pt(40, 0, 0));
  EXPECT_TRUE(Same(Points(*square), {{40, 40, 0}, {0, 40, 0}})) << "a triangle opens";
  EXPECT_FALSE(square->closed());
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_TRUE(Same(Points(*square), {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}, {0, 0, 0}}));
}

TEST_F(StartPointToolTest, VertexModeSelectsOnlyPolylinesAndMarksTheSelectedOne) {
  Dw_Lines* square = AddRect(0, 0, 40, 40);
  Start(0);
  Event(WM_MOUSEMOVE, Gk_Pt(20, 0, 0));
  Event(WM_LBUTTONDOWN, Gk_Pt(20, 0, 0));
  EXPECT_TRUE(square->is_selected());
  EXPECT_EQ(Posted(WM_USER + 2), 1);
  Event(WM_LBUTTONDOWN, Gk_Pt(20, 0, 0));
  EXPECT_TRUE(square->is_selected());
  EXPECT_EQ(Posted(WM_USER + 2), 0) << "a second click only marks the point";
  EXPECT_EQ(Op().get_active_tool()->rubber().old_list().count(), 1) << "the marker shows";
}

TEST_F(StartPointToolTest, AClickOnASelectionHandlePicksNothing) {
  Dw_Lines* a = AddRect(0, 0, 40, 40);
  Dw_Lines* b = AddRect(100, 0, 140, 40);
  Start(1);
  Event(WM_MOUSEMOVE, Gk_Pt(20, 0, 0));
  Event(WM_LBUTTONDOWN, Gk_Pt(20, 0, 0));
  ASSERT_TRUE(a->is_selected());
  // The box's corner handle sits 4 pixels out from the corner.
  const double d = 4.0 * PixelLength(Op());
  const Gk_Pt handle(40 + d, 40 + d, 0);
  Event(WM_MOUSEMOVE, handle);
  EXPECT_EQ(Op().get_active_tool()->get_snap_entity(), nullptr);
  Event(WM_LBUTTONDOWN, handle);
  DoubleClick(handle);
  EXPECT_TRUE(a->is_selected());
  EXPECT_FALSE(b->is_selected());
  EXPECT_TRUE(Same(Points(*a), {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}, {0, 0, 0}}));
  // A right click leaves it active; Esc ends it.
  Mouse(WM_RBUTTONDOWN, Pixel(Gk_Pt(300, 300, 0)));
  EXPECT_EQ(Op().get_active_tool_id(), kStartPointToolTag);
  Key(VK_ESCAPE);
  EXPECT_EQ(Op().get_active_tool_id(), -300);
}

// The order pane switches the tool through the view: made once, its mode
// changed in place, ended only when it is the active tool.
TEST_F(StartPointToolTest, ThePaneSwitchesTheToolThroughTheView) {
  Paint();
  ASSERT_TRUE(view_->StartTool(kMeasureToolTag, "测量"));
  Dw_Mouse_Tool* measure = Op().get_active_tool();
  view_->SetStartPointTool(false, 0);
  EXPECT_EQ(Op().get_active_tool(), measure)
      << "ending a start-point tool that is not active leaves the active one";
  view_->SetStartPointTool(true, 1);
  auto* tool = dynamic_cast<CStartPointTool*>(Op().get_active_tool());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Mode(), 1);
  view_->SetStartPointTool(true, 0);
  EXPECT_EQ(Op().get_active_tool(), tool) << "the same tool, switched";
  EXPECT_EQ(tool->Mode(), 0);
  view_->SetStartPointTool(false, 0);
  ASSERT_NE(Op().get_active_tool(), nullptr);
  EXPECT_EQ(static_cast<std::int32_t>(Op().get_active_tool()->tag()), kSelectToolTag);
}

}  // namespace

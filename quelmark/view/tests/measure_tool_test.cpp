// The measuring tool: the lengths it shows between clicked points and beside
// the cursor, and its start by the view's command and end by a right click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadcore/tools/rubber.h"
#include "platform/frame/actions.h"
#include "view/tools/measure_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

std::vector<std::string> Texts(Dw_Mouse_Tool& tool) {
  std::vector<std::string> out;
  for (Gk_Void_Node* n = tool.rubber().new_list().head(); n != nullptr; n = n->next())
    if (auto* t = dynamic_cast<Dw_Rubber_Text*>(static_cast<Dw_Rubber_Node*>(n->entity())))
      out.emplace_back(t->text());
  return out;
}

TEST_F(ViewTest, TheMeasureToolShowsSegmentLengthsAndTheCursorsDistances) {
  MakeView(true);
  ASSERT_TRUE(Frame().Actions().Execute(32908));
  ASSERT_EQ(Op().get_active_tool_id(), kMeasureToolTag);
  EXPECT_EQ(Frame().Actions().Update(32908).checked, 1);
  Dw_Mouse_Tool& tool = *Op().get_active_tool();
  tool.is_snap(false);
  Event(WM_MOUSEMOVE, {10, 10, 0});
  Event(WM_LBUTTONDOWN, {10, 10, 0});
  Event(WM_MOUSEMOVE, {40, 10, 0});
  Event(WM_LBUTTONDOWN, {40, 10, 0});
  EXPECT_EQ(Texts(tool), std::vector<std::string>{"30.000mm"});
  Event(WM_MOUSEMOVE, {40, 50, 0});
  EXPECT_EQ(Texts(tool),
            (std::vector<std::string>{"30.000mm", "X:40.00,Y:50.00", "50.000mm", "40.000mm"}));
  Event(WM_RBUTTONDOWN, {40, 50, 0});
  EXPECT_EQ(Op().get_active_tool(), nullptr);
  MoveTo({5, 5, 0});
  EXPECT_EQ(Op().get_active_tool_id(), -300);
}

// The measurement is painted with the drawing; taking another tool in the
// middle of it has the view painted again without it.
TEST_F(ViewTest, AnotherToolTakenDuringAMeasurementPaintsItAway) {
  MakeView(true);
  ASSERT_TRUE(Frame().Actions().Execute(32908));
  Op().get_active_tool()->is_snap(false);
  Event(WM_MOUSEMOVE, {10, 10, 0});
  Event(WM_LBUTTONDOWN, {10, 10, 0});
  Event(WM_MOUSEMOVE, {40, 50, 0});
  ASSERT_FALSE(Texts(*Op().get_active_tool()).empty()) << "the measurement shows";
  Paint();
  RECT dirty{};
  ASSERT_FALSE(GetUpdateRect(Window(), &dirty, FALSE));
  ASSERT_TRUE(Frame().Actions().Execute(32795));  // the rectangle tool
  EXPECT_EQ(Op().get_active_tool_id(), kCreateRectTag);
  EXPECT_TRUE(GetUpdateRect(Window(), &dirty, FALSE)) << "painted again without it";
}

}  // namespace

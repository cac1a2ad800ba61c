// The view's paint, pixel for pixel against a reviewed picture: the table
// with rulers and grid, entities, the selection's handles, the travel path,
// the order numbers and the second head's boundary.
#include <gtest/gtest.h>

#include "golden_support.h"
#include "view/tools/select_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

TEST_F(ViewTest, ThePaintShowsTheTableAndTheOverlays) {
  state_.m_iPos = 0;
  state_.m_iVirual = 0;
  state_.m_dWidth = 200;
  state_.m_dHeight = 150;
  state_.m_iNet = 1;
  state_.m_iNetJiange = 50;
  state_.m_iMulEnable = 1;
  state_.m_iWorkStyle = 1;
  state_.m_dMinDis = 60;
  MakeView();
  platform::SetClientSize(Window(), 400, 300);
  SendMessage(Window(), WM_USER + 3, 0, 0);

  Dw_Lines* a = AddRect(20, 20, 80, 60, 1);
  Dw_Lines* b = AddRect(100, 40, 170, 120, 2);
  a->general().display_color(0xFF0000);
  b->general().display_color(0x0000FF);
  state_.m_orderedEntities = {a, b};
  view_->m_bShowOrder = true;
  view_->m_bShowTravel = true;
  for (const Gk_Pt& p : {Gk_Pt(0, 0, 0), Gk_Pt(20, 20, 0), Gk_Pt(100, 40, 0)})
    view_->m_travelPoints.add_tail(p);
  auto* tool = new CSelectTool(kSelectToolTag, Dw_String("选择"), &Op(), document_.get());
  Op().add_entity_to_selection(b, false);
  tool->RefreshHandles();
  Paint();
  Paint();
  EXPECT_TRUE(matches_golden(Window(), "view_paint.png"));
  state_.m_orderedEntities.clear();
}

// The very next paint shows the grid as the settings have it: switched on,
// given another spacing, switched off.
TEST_F(ViewTest, ThePaintFollowsTheGridSettingsAtOnce) {
  state_.m_iPos = 0;
  state_.m_iVirual = 0;
  state_.m_dWidth = 200;
  state_.m_dHeight = 150;
  state_.m_iNet = 0;
  state_.m_iNetJiange = 50;
  MakeView();
  platform::SetClientSize(Window(), 400, 300);
  SendMessage(Window(), WM_USER + 3, 0, 0);
  Paint();
  Paint();
  // Grid lines are grey; one is looked for within a pixel of the point.
  auto grid_at = [this](const Gk_Pt& p) {
    const POINT at = Pixel(p);
    HDC dc = GetDC(Window());
    bool grey = false;
    for (int dx = -1; dx <= 1; ++dx) grey = grey || GetPixel(dc, at.x + dx, at.y) == 0xAAAAAA;
    ReleaseDC(Window(), dc);
    return grey;
  };
  const Gk_Pt on_50(50, 25, 0), on_40(40, 25, 0);
  EXPECT_FALSE(grid_at(on_50));
  state_.m_iNet = 1;
  Paint();
  EXPECT_TRUE(grid_at(on_50)) << "switched on";
  EXPECT_FALSE(grid_at(on_40));
  state_.m_iNetJiange = 20;
  Paint();
  EXPECT_TRUE(grid_at(on_40)) << "another spacing";
  EXPECT_FALSE(grid_at(on_50));
  state_.m_iNet = 0;
  Paint();
  EXPECT_FALSE(grid_at(on_40)) << "switched off";
}

}  // namespace

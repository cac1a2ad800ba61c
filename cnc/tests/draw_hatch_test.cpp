// Hatches from loop texts: one loop per run, the pattern record, the layer
// and colour of the pen name, and the drawing it joins.
#include <gtest/gtest.h>

#include "cadcore/annotation/hatch.h"
#include "geomkit/planar/loop.h"
#include "module_support.h"

namespace {

using DrawHatchTest = ModuleTest;

TEST_F(DrawHatchTest, OneHatchOfTheLoopsOnThePensLayer) {
  // The last argument caps the points read. At 50 it is above the seven given, so the first loop
  // keeps all four points and the second loop is complete. Pen "SP3" puts the hatch on layer 2.
  module.DrawHatch("PU0,0,0,PD10,0,0,PD10,10,0,PD0,10,0,U2,2,0,PD4,2,0,PD4,4,0,", "ANSI31",
                   45.0, 2.0, "SP3", 50);
  ASSERT_EQ(op->drawing()->object_list().count(), 1);
  auto* hatch = static_cast<Dw_Hatch*>(op->drawing()->object_list().get_head());
  ASSERT_EQ(hatch->object_id(), Dw_Object::kHatch);
  EXPECT_EQ(hatch->loop_list().count(), 2);
  EXPECT_EQ(static_cast<Gk_Loop*>(hatch->loop_list().first())->count(), 4);
  EXPECT_STREQ(hatch->get_hatchtype()->name().ascii(), "ANSI31");
  EXPECT_EQ(hatch->GetHtAngle(), 45.0);
  EXPECT_EQ(hatch->GetHtScale(), 2.0);
  EXPECT_EQ(hatch->GetColor(), 2);
  EXPECT_EQ(hatch->general().display_color(), 0x0000FF);
  EXPECT_EQ(g_temp_list.last(), hatch) << "added by the drawing's add rule";
}

TEST_F(DrawHatchTest, PointsBeyondTheLimitAndUnknownPensAreHandled) {
  // With a cap of 3, only three of the loop's four points are kept. "PEN9" matches no known pen,
  // so the hatch gets the unknown-pen layer and colour.
  module.DrawHatch("PU0,0,0,PD10,0,0,PD10,10,0,PD0,10,0,", "SOLID", 0.0, 1.0, "PEN9", 3);
  auto* hatch = static_cast<Dw_Hatch*>(op->drawing()->object_list().get_head());
  ASSERT_NE(hatch, nullptr);
  EXPECT_EQ(static_cast<Gk_Loop*>(hatch->loop_list().first())->count(), 3);
  EXPECT_EQ(hatch->GetColor(), kUnknownPenLayer);
  EXPECT_EQ(hatch->general().display_color(), kUnknownPenColour);
}

TEST_F(DrawHatchTest, WithoutADrawingNothingIsMade) {
  Dw_Operation* active = g_active_operation;
  // The global is restored before the check so later tests still see the fixture's operation. The
  // hatch call finds no drawing and adds nothing.
  g_active_operation = nullptr;
  module.DrawHatch("PU0,0,0,PD1,0,0,PD1,1,0,", "SOLID", 0.0, 1.0, "SP1", 10);
  g_active_operation = active;
  EXPECT_TRUE(op->drawing()->object_list().is_empty());
}

}  // namespace

/*
 * Tests the view history of a renderer: record sets a zoom transform and records it, next_view
 * then applies the older recorded transform and previous_view the newer one, each returning false
 * at the end. Recording after stepping back drops the newer entries, and only twelve are kept.
 */
#include "cadcore/display/view_undo_redo.h"

#include <gtest/gtest.h>

#include "cadcore/display/draw_render.h"

namespace {

Gk_Tran zoom(double s) {
  return scale_transf(s);
}

// The history of a renderer whose zoom transform is set to scale s, recorded.
void record(Dw_Draw_Render& r, double s) {
  r.zoom_transf(zoom(s));
  r.view_undo_redo()->add_trans();
}

}  // namespace

TEST(DwViewHistory, StepsBothWays) {
  Dw_Draw_Render r;
  Dw_View_Undo_Redo& h = *r.view_undo_redo();
  EXPECT_EQ(h.render(), &r);
  EXPECT_FALSE(h.previous_view());
  EXPECT_FALSE(h.next_view());
  Gk_Tran head;
  EXPECT_EQ(h.get_head(head), 0) << "nothing recorded: no answer, no crash";

  // A single entry gives nothing to step to in either direction.
  record(r, 1.0);
  EXPECT_FALSE(h.is_can_previous());
  EXPECT_FALSE(h.is_can_next());
  record(r, 2.0);
  EXPECT_TRUE(h.is_can_next());
  // next_view moves to the older entry, scale 1.
  EXPECT_TRUE(h.next_view());
  EXPECT_DOUBLE_EQ(r.zoom_transf().scaling(), 1.0);
  EXPECT_FALSE(h.next_view());
  EXPECT_TRUE(h.previous_view());
  EXPECT_DOUBLE_EQ(r.zoom_transf().scaling(), 2.0);
  // Once entries exist get_head returns 1 and fills head with the newest, scale 2.
  EXPECT_EQ(h.get_head(head), 1);
  EXPECT_DOUBLE_EQ(head.scaling(), 2.0);
}

TEST(DwViewHistory, RecordingAfterSteppingBackDropsTheNewerViews) {
  Dw_Draw_Render r;
  Dw_View_Undo_Redo& h = *r.view_undo_redo();
  record(r, 1.0);
  record(r, 2.0);
  record(r, 3.0);
  ASSERT_TRUE(h.next_view());  // showing 2
  // The entries become 1, 2, 4 with 4 the newest, so nothing lies ahead.
  record(r, 4.0);
  EXPECT_EQ(h.count(), 3);
  EXPECT_FALSE(h.is_can_previous());
  ASSERT_TRUE(h.next_view());
  EXPECT_DOUBLE_EQ(r.zoom_transf().scaling(), 2.0) << "the view shown stays, 3 is gone";
  ASSERT_TRUE(h.next_view());
  EXPECT_DOUBLE_EQ(r.zoom_transf().scaling(), 1.0);
}

TEST(DwViewHistory, KeepsTwelveViews) {
  Dw_Draw_Render r;
  Dw_View_Undo_Redo& h = *r.view_undo_redo();
  // The thirteenth record pushes out the oldest entry, scale 1.
  for (int i = 1; i <= 13; ++i) record(r, i);
  EXPECT_EQ(h.count(), 12);
  while (h.next_view()) {
  }
  EXPECT_DOUBLE_EQ(r.zoom_transf().scaling(), 2.0) << "the oldest view went";
  // init empties the history.
  h.init(&r);
  EXPECT_EQ(h.count(), 0);
  EXPECT_FALSE(h.is_can_next());
}

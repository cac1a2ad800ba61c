// The select tool and the pan and zoom tool, driven as a person drives them:
// clicks, Ctrl clicks and window selections, the handle cursors, handle and
// vertex drags with their one undo step, the template cells that stay
// selected, and the pan threshold and zoom rectangle.
#include <gmock/gmock.h>

#include "cadcore/curves/circle.h"
#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/resources/resources.h"
#include "view/tools/select_tool.h"
#include "view/tools/selection_handles.h"
#include "view/tools/view_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

// The select tool is made anew for each test. Tests that set a selection directly call
// RefreshHandles on it before dragging.
class SelectToolTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView();
    tool_ = new CSelectTool(kSelectToolTag, Dw_String("选择"), &Op(), document_.get());
  }
  // The first move sets the hover point at the start of the drag. The press then finds whatever
  // handle or entity lies there.
  void DragExact(const Gk_Pt& from, const Gk_Pt& to) {
    Event(WM_MOUSEMOVE, from);
    Event(WM_LBUTTONDOWN, from);
    Event(WM_MOUSEMOVE, to);
    Event(WM_LBUTTONUP, to);
  }
  // Where the kernel puts a corner handle: the box widened by 4 pixels.
  Gk_Pt HandleAt(double x, double y, double sx, double sy) {
    const double d = 4.0 * PixelLength(Op());
    return Gk_Pt(x + sx * d, y + sy * d, 0);
  }
  Gk_Rect Box(Dw_Lines* l) {
    // Rebuilt first, so the box reflects the current points rather than a cached extent.
    l->build_draw();
    return l->rect();
  }
  std::string ClassCursor() {
    // The window class cursor is mapped back to its resource name. It gives an empty string when
    // the cursor is not one of the named ones.
    const LONG_PTR c = GetClassLongPtr(Window(), GCLP_HCURSOR);
    const platform::NamedCursor* named = platform::FindNamedCursor(static_cast<int>(c));
    return named != nullptr ? named->name : "";
  }

  CSelectTool* tool_ = nullptr;
};

TEST_F(SelectToolTest, ClicksBuildTheSelectionAndCtrlClickTakesOneOut) {
  Dw_Lines* a = AddRect(0, 0, 20, 20);
  Dw_Lines* b = AddRect(100, 0, 120, 20);
  Dw_Lines* c = AddRect(200, 0, 220, 20);
  Paint();
  // Plain clicks on a vertex of each rectangle add to the selection, so three clicks select three
  // rectangles.
  for (Dw_Lines* l : {a, b, c}) Click(l->points()[1]);
  EXPECT_EQ(Op().selection().count(), 3);
  {
    // Ctrl is held only inside this block, and the click with it removes b alone.
    platform::ScopedKeys ctrl({VK_CONTROL});
    Click(b->points()[1]);
  }
  EXPECT_FALSE(b->is_selected());
  EXPECT_EQ(Op().selection().count(), 2);
  // A click on empty space, far from every rectangle, clears the selection.
  Click(Gk_Pt(500, 500, 0));  // empty space
  EXPECT_TRUE(Op().selection().is_empty());
}

TEST_F(SelectToolTest, AWindowWithShiftAddsToTheSelection) {
  Dw_Lines* a = AddRect(0, 0, 20, 20);
  Dw_Lines* b = AddRect(100, 100, 120, 120);
  Paint();
  Click(a->points()[1]);
  ASSERT_TRUE(a->is_selected());
  {
    platform::ScopedKeys shift({VK_SHIFT});
    // With Shift, the window keeps a and adds b. The same window without Shift replaces the
    // selection with b.
    Drag(Gk_Pt(90, 90, 0), Gk_Pt(130, 130, 0));
  }
  EXPECT_TRUE(a->is_selected()) << "kept";
  EXPECT_TRUE(b->is_selected()) << "added by the window";
  Drag(Gk_Pt(90, 90, 0), Gk_Pt(130, 130, 0));
  EXPECT_FALSE(a->is_selected()) << "without Shift the window replaces the selection";
  EXPECT_TRUE(b->is_selected());
}

TEST_F(SelectToolTest, HandleCursorsFollowTheAxesAndTheirExchange) {
  struct Case {
    bool x_dir, y_dir, swapped;
    const char *edge24, *edge26, *corner28, *corner29;
  };
  // Swapping the axes exchanges the two edge cursors. The corner pair 28 gets XIE2 when x_dir
  // equals y_dir, and the swap flips that. Opposite handles always share one cursor.
  const Case cases[] = {
      {true, true, false, "IDC_OBJMED1", "IDC_OBJMED2", "IDC_OBJXIE2", "IDC_OBJXIE1"},
      {true, false, false, "IDC_OBJMED1", "IDC_OBJMED2", "IDC_OBJXIE1", "IDC_OBJXIE2"},
      {false, true, false, "IDC_OBJMED1", "IDC_OBJMED2", "IDC_OBJXIE1", "IDC_OBJXIE2"},
      {false, false, false, "IDC_OBJMED1", "IDC_OBJMED2", "IDC_OBJXIE2", "IDC_OBJXIE1"},
      {true, true, true, "IDC_OBJMED2", "IDC_OBJMED1", "IDC_OBJXIE1", "IDC_OBJXIE2"},
      {true, false, true, "IDC_OBJMED2", "IDC_OBJMED1", "IDC_OBJXIE2", "IDC_OBJXIE1"},
      {false, true, true, "IDC_OBJMED2", "IDC_OBJMED1", "IDC_OBJXIE2", "IDC_OBJXIE1"},
      {false, false, true, "IDC_OBJMED2", "IDC_OBJMED1", "IDC_OBJXIE1", "IDC_OBJXIE2"},
  };
  for (const Case& c : cases) {
    platform::ScopedValue<bool> x(g_x_dir, c.x_dir), y(g_y_dir, c.y_dir),
        s(g_x_y_jiaohuan, c.swapped);
    EXPECT_STREQ(HandleCursor(kHandleYmaxEdge), c.edge24);
    EXPECT_STREQ(HandleCursor(kHandleYminEdge), c.edge24);
    EXPECT_STREQ(HandleCursor(kHandleXminEdge), c.edge26);
    EXPECT_STREQ(HandleCursor(kHandleXmaxEdge), c.edge26);
    EXPECT_STREQ(HandleCursor(kHandleXminYmax), c.corner28);
    EXPECT_STREQ(HandleCursor(kHandleXmaxYmin), c.corner28);
    EXPECT_STREQ(HandleCursor(kHandleXminYmin), c.corner29);
    EXPECT_STREQ(HandleCursor(kHandleXmaxYmax), c.corner29);
  }
  EXPECT_STREQ(HandleCursor(kHandleCentre), "IDC_OBJMOVE");
  EXPECT_STREQ(HandleCursor(kNoHandle), "IDC_OBJSELECT");
  // Hovering a handle of the selection shows its cursor over the view.
  Dw_Lines* r = AddRect(0, 0, 10, 20);
  Op().add_entity_to_selection(r, false);
  // Hovering the top-right corner handle of the 10 by 20 box sets the class cursor. Moving to
  // empty space sets it back to the select cursor.
  Event(WM_MOUSEMOVE, HandleAt(10, 20, 1, 1));
  EXPECT_EQ(ClassCursor(), HandleCursor(kHandleXmaxYmax));
  Event(WM_MOUSEMOVE, Gk_Pt(300, 300, 0));
  EXPECT_EQ(ClassCursor(), "IDC_OBJSELECT");
}

TEST_F(SelectToolTest, TheScaleOfAHandleDrag) {
  const Gk_Rect box(Gk_Pt(0, 0, 0), Gk_Pt(10, 20, 0));
  struct Case {
    int handle;
    Gk_Pt cursor;
    double sx, sy;
    Gk_Pt anchor;
  };
  // Scales are measured from the anchor and taken as absolute values. For XmaxYmax, 15/10 and
  // 30/20 give 1.5 and 1.5. For YmaxEdge, a cursor at y=-10 gives 10/20 = 0.5, with no mirror.
  const Case cases[] = {
      {kHandleXmaxYmax, {15, 30, 0}, 1.5, 1.5, {0, 0, 0}},   // the corner follows the cursor
      {kHandleXminYmin, {-5, -10, 0}, 1.5, 1.5, {10, 20, 0}},
      {kHandleYmaxEdge, {3, -10, 0}, 1.0, 0.5, {5, 0, 0}},    // across the opposite edge: no mirror
      {kHandleXmaxEdge, {-20, 7, 0}, 2.0, 1.0, {0, 10, 0}},
  };
  for (const Case& c : cases) {
    const HandleScale s = ScaleForHandle(c.handle, box, c.cursor);
    EXPECT_DOUBLE_EQ(s.sx, c.sx) << c.handle;
    EXPECT_DOUBLE_EQ(s.sy, c.sy) << c.handle;
    EXPECT_EQ((s.anchor - c.anchor).len(), 0.0) << c.handle;
  }
  // A flat box counts as 0.001 high; the width only below 0.0001.
  const Gk_Rect flat(Gk_Pt(0, 5, 0), Gk_Pt(10, 5, 0));
  // A height of 0 counts as 0.001, so a cursor 0.002 above gives a scale of 2. A width of 0.0005
  // is used as it is, so 0.001 gives 2.
  EXPECT_NEAR(ScaleForHandle(kHandleYmaxEdge, flat, Gk_Pt(0, 5.002, 0)).sy, 2.0, 1e-9);
  const Gk_Rect thin(Gk_Pt(0, 0, 0), Gk_Pt(0.0005, 10, 0));
  EXPECT_NEAR(ScaleForHandle(kHandleXmaxEdge, thin, Gk_Pt(0.001, 0, 0)).sx, 2.0, 1e-9);
}

TEST_F(SelectToolTest, ACornerDragScalesTheSelectionInOneUndoStep) {
  Dw_Lines* r = AddRect(0, 0, 10, 20);
  Paint();
  Op().add_entity_to_selection(r, false);
  tool_->RefreshHandles();
  // The corner handle is dragged to (15,30), and the anchor at (0,0) stays put. The box therefore
  // becomes 15 by 30.
  DragExact(HandleAt(10, 20, 1, 1), Gk_Pt(15, 30, 0));
  Gk_Rect after = Box(r);
  EXPECT_NEAR(after.lt().x(), 0, 1e-9);
  EXPECT_NEAR(after.rb().y(), 0, 1e-9);
  EXPECT_NEAR(after.rb().x(), 15, 1e-9);
  EXPECT_NEAR(after.lt().y(), 30, 1e-9);
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "托动");
  Gk_Void_List changed;
  // A single undo brings back the 10 by 20 box, so the drag was recorded as one step.
  ASSERT_TRUE(Op().undo(changed));
  after = Box(r);
  EXPECT_NEAR(after.rb().x(), 10, 1e-9);
  EXPECT_NEAR(after.lt().y(), 20, 1e-9);
}

TEST_F(SelectToolTest, AHandleDraggedToItsAnchorIsNotApplied) {
  Dw_Lines* r = AddRect(0, 0, 10, 20);
  Paint();
  Op().add_entity_to_selection(r, false);
  tool_->RefreshHandles();
  // Dropping at x=0 gives sx = 0. A scale of zero would flatten the box, so it is not applied.
  DragExact(HandleAt(10, 20, 1, 1), Gk_Pt(0, 30, 0));  // no width left
  EXPECT_NEAR(Box(r).rb().x(), 10, 1e-9) << "a flattening scale is skipped";
  EXPECT_NEAR(Box(r).lt().y(), 20, 1e-9);
}

TEST_F(SelectToolTest, VerticesMoveOnlyInEditMode) {
  Dw_Lines* r = AddRect(0, 0, 40, 40);
  Paint();
  Op().add_entity_to_selection(r, false);
  tool_->RefreshHandles();
  // The first drag starts on the corner vertex with edit mode off. The whole rectangle moves by
  // (10,5), so vertex 0 goes from x 0 to x 10.
  DragExact(Gk_Pt(40, 40, 0), Gk_Pt(50, 45, 0));
  EXPECT_NEAR(r->points()[0].x(), 10, 1e-9) << "edit mode off: the whole selection moves";
  EXPECT_NEAR(r->points()[2].x(), 50, 1e-9);
  Op().edit_mode(true);
  Paint();
  // In edit mode, the same corner, now at (50,45), moves alone to (60,60).
  DragExact(Gk_Pt(50, 45, 0), Gk_Pt(60, 60, 0));
  EXPECT_NEAR(r->points()[2].x(), 60, 1e-9);
  EXPECT_NEAR(r->points()[2].y(), 60, 1e-9);
  EXPECT_NEAR(r->points()[0].x(), 10, 1e-9) << "only that vertex";
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_NEAR(r->points()[2].x(), 50, 1e-9) << "one step restores it";
}

TEST_F(SelectToolTest, EveryCircleTakesTheRadiusToTheCursor) {
  auto* a = new Dw_Circle(Gk_Pt(0, 0, 0), 10);
  auto* b = new Dw_Circle(Gk_Pt(100, 0, 0), 5);
  for (Dw_Circle* c : {a, b}) {
    c->build_draw();
    Drawing().add_object(c);
    Op().add_entity_to_selection(c, false);
  }
  Paint();
  // Every selected circle takes its radius from its own centre to the cursor. For a, that is 20
  // from the origin; for b, 80 from (100,0).
  DragExact(Gk_Pt(10, 0, 0), Gk_Pt(20, 0, 0));
  EXPECT_NEAR(a->radius(), 20, 1e-9);
  EXPECT_NEAR(b->radius(), 80, 1e-9) << "its own centre to the cursor";
}

TEST_F(SelectToolTest, AReleaseInPlaceChangesNothingAndTellsNoOne) {
  Dw_Lines* r = AddRect(0, 0, 40, 40);
  Paint();
  Click(r->points()[1]);
  ASSERT_TRUE(r->is_selected());
  // The queue is emptied, so any posted message counted below comes from the second click only.
  platform::ClearMessageQueue();
  const bool could_undo = Op().is_can_undo();
  Click(r->points()[1]);
  EXPECT_EQ(Posted(WM_USER + 2), 0);
  EXPECT_EQ(Op().is_can_undo(), could_undo);
  // A handle released in place records a zero move.
  tool_ = static_cast<CSelectTool*>(Op().get_active_tool());
  DragExact(HandleAt(40, 40, 1, 1), HandleAt(40, 40, 1, 1));
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "托动");
  EXPECT_NEAR(r->points()[1].x(), 40, 1e-9);
}

TEST_F(SelectToolTest, WithTheTemplateFlagOnlyTemplateCellsStaySelected) {
  document_->m_templateGroup = 1;
  auto cell = [&](double x, int row) {
    Dw_Lines* l = AddRect(x, 0, x + 10, 10);
    // The two cells differ only in slot 7: 0 for tmpl and 1 for other. The window below keeps tmpl
    // and the loose rectangle and drops other.
    l->user_data()[6] = 3;
    l->user_data()[7] = row;
    l->user_data()[8] = 0;
    return l;
  };
  Dw_Lines* tmpl = cell(0, 0);
  Dw_Lines* other = cell(20, 1);
  Dw_Lines* loose = AddRect(40, 0, 50, 10);
  Paint();
  Drag(Gk_Pt(-5, -5, 0), Gk_Pt(60, 15, 0));
  EXPECT_TRUE(tmpl->is_selected());
  EXPECT_FALSE(other->is_selected());
  EXPECT_TRUE(loose->is_selected());
  // Moving the template moves its whole array group.
  Op().clear_selectlist(false);
  Op().add_entity_to_selection(tmpl, false);
  tool_->RefreshHandles();
  // Dragging tmpl up by 30 moves other by the same 30. Afterwards the selection shrinks back to
  // tmpl alone.
  DragExact(Gk_Pt(5, 0, 0), Gk_Pt(5, 30, 0));
  EXPECT_NEAR(other->points()[0].y(), 30, 1e-9);
  EXPECT_FALSE(other->is_selected()) << "reduced again after the release";
}

TEST_F(SelectToolTest, DoubleClickAddsAndRemovesPolylineVertices) {
  Dw_Lines* r = AddRect(0, 0, 40, 40);
  Paint();
  Event(WM_MOUSEMOVE, Gk_Pt(20, 0, 0));
  // A double click on the middle of the bottom edge inserts a vertex there, taking the count from
  // 5 to 6. A double click on that new vertex removes it again.
  Event(WM_LBUTTONDBLCLK, Gk_Pt(20, 0, 0));
  EXPECT_EQ(r->count(), 6);
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "add_point");
  Event(WM_MOUSEMOVE, Gk_Pt(20, 0, 0));
  Event(WM_LBUTTONDBLCLK, Gk_Pt(20, 0, 0));
  EXPECT_EQ(r->count(), 5);
}

TEST_F(SelectToolTest, ARightClickLeavesEditMode) {
  Dw_Lines* r = AddRect(0, 0, 40, 40);
  Op().edit_mode(true);
  r->show_key_points(1);
  // A right click far from the rectangle ends edit mode and hides the key points, but keeps the
  // select tool active.
  Event(WM_RBUTTONDOWN, Gk_Pt(100, 100, 0));
  EXPECT_FALSE(Op().edit_mode());
  EXPECT_EQ(r->show_key_points(), 0);
  EXPECT_EQ(Op().get_active_tool(), tool_) << "the tool stays";
}

TEST_F(SelectToolTest, PanningWaitsForAFifthOfAMillimetreAndZoomIgnoresTheDirection) {
  new CViewTool(kPanViewTag, Dw_String("Pan view"), &Op());
  const Gk_Tran before = Op().drawing_to_screen();
  Event(WM_LBUTTONDOWN, Gk_Pt(100, 100, 0));
  // A move of 0.1 leaves the view unpanned. Once the move reaches 10, the view pans by more than 5
  // units.
  Event(WM_MOUSEMOVE, Gk_Pt(100.1, 100, 0));
  EXPECT_EQ((Gk_Pt(0, 0, 0) * Op().drawing_to_screen() - Gk_Pt(0, 0, 0) * before).len(), 0.0);
  Event(WM_MOUSEMOVE, Gk_Pt(110, 100, 0));
  EXPECT_GT((Gk_Pt(0, 0, 0) * Op().drawing_to_screen() - Gk_Pt(0, 0, 0) * before).len(), 5.0);
  Event(WM_LBUTTONUP, Gk_Pt(110, 100, 0));

  // Each zoom makes a new zoom tool. The window is taken from the first press and a second press
  // at the opposite corner.
  auto zoom = [&](const Gk_Pt& first, const Gk_Pt& second) {
    new CViewTool(kZoomWindowTag, Dw_String("Zoom window"), &Op());
    Event(WM_LBUTTONDOWN, first);
    Event(WM_MOUSEMOVE, second);
    Event(WM_LBUTTONDOWN, second);
    return Op().drawing_to_screen();
  };
  const Gk_Tran left_to_right = zoom(Gk_Pt(100, 100, 0), Gk_Pt(300, 250, 0));
  const Gk_Tran right_to_left = zoom(Gk_Pt(300, 250, 0), Gk_Pt(100, 100, 0));
  // Both corners must land at the same screen places whichever corner came first.
  for (const Gk_Pt& p : {Gk_Pt(100, 100, 0), Gk_Pt(300, 250, 0)})
    EXPECT_NEAR(((p * left_to_right) - (p * right_to_left)).len(), 0.0, 1e-6);
  // A right click ends the tool; the next move brings the select tool back.
  Mouse(WM_RBUTTONDOWN, POINT{10, 10});
  EXPECT_EQ(Op().get_active_tool(), nullptr);
  Mouse(WM_MOUSEMOVE, POINT{20, 20});
  EXPECT_EQ(Op().get_active_tool_id(), kSelectToolTag);
}

TEST_F(SelectToolTest, TheDragPreviewShowsWhereTheSelectionGoes) {
  Dw_Lines* r = AddRect(0, 0, 40, 40);
  Paint();
  Op().add_entity_to_selection(r, false);
  tool_->RefreshHandles();
  platform::ClearMessageQueue();
  // The press is on the right edge, away from every handle, so the drag moves the selection
  // instead of scaling it.
  Event(WM_MOUSEMOVE, Gk_Pt(40, 10, 0));  // on the edge, away from its handle
  Event(WM_LBUTTONDOWN, Gk_Pt(40, 10, 0));
  Event(WM_MOUSEMOVE, Gk_Pt(50, 15, 0));
  EXPECT_GE(Posted(WM_USER + 2), 1) << "the read-outs follow the drag";
  // During the drag, the selection box already shows the 10 move while the points stay. Only the
  // release changes them.
  EXPECT_NEAR(state_.m_selectionBox.lt().x(), 10, 1e-9);
  EXPECT_NEAR(r->points()[0].x(), 0, 1e-9) << "nothing changes before the release";
  Event(WM_LBUTTONUP, Gk_Pt(50, 15, 0));
  EXPECT_NEAR(r->points()[0].x(), 10, 1e-9);
}

TEST_F(SelectToolTest, WithStartPointsAClickOnAVertexRestartsTheContour) {
  document_->m_showStartPoints = true;
  Dw_Lines* r = AddRect(0, 0, 40, 40);
  Paint();
  Op().add_entity_to_selection(r, false);
  // With start points shown, a click on the corner (40,40) makes that vertex the first point of
  // the contour.
  Event(WM_MOUSEMOVE, Gk_Pt(40, 40, 0));
  Event(WM_LBUTTONDOWN, Gk_Pt(40, 40, 0));
  Event(WM_LBUTTONUP, Gk_Pt(40, 40, 0));
  EXPECT_NEAR(r->points()[0].x(), 40, 1e-9);
  EXPECT_NEAR(r->points()[0].y(), 40, 1e-9) << "the vertex is the first point now";
}

}  // namespace

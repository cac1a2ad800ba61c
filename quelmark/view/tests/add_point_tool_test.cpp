// The add-point tool as a person uses it through the frame's command:
// double clicks that insert and remove vertices (the start vertex of a
// closed contour included), vertex drags from a picked polyline in one undo
// step, a drag from the middle of a segment that changes nothing, and the
// right click that ends the tool and hides the vertices again.
#include <gtest/gtest.h>

#include <vector>

#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/frame/actions.h"
#include "platform/loop/message_loop.h"
#include "view/tools/add_point_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

class AddPointToolTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
  }
  Dw_Lines* AddPolyline(const std::vector<Gk_Pt>& points) {
    auto* l = new Dw_Lines(static_cast<int>(points.size()));
    l->init(static_cast<int>(points.size()), points.data());
    l->build_draw();
    Drawing().add_object(l);
    return l;
  }
  void Start() {
    Paint();
    ASSERT_TRUE(Frame().Actions().Execute(32937));
    ASSERT_EQ(Op().get_active_tool_id(), kAddPointToolTag);
  }
  // What Windows sends for a double click.
  void DoubleClick(const Gk_Pt& p) {
    Event(WM_MOUSEMOVE, p);
    Event(WM_LBUTTONDOWN, p);
    Event(WM_LBUTTONUP, p);
    Event(WM_LBUTTONDBLCLK, p);
    Event(WM_LBUTTONUP, p);
  }
  void DragExact(const Gk_Pt& from, const Gk_Pt& to) {
    Event(WM_MOUSEMOVE, from);
    Event(WM_LBUTTONDOWN, from);
    Event(WM_MOUSEMOVE, to);
    Event(WM_LBUTTONUP, to);
  }
  static std::vector<Gk_Pt> Points(Dw_Lines& l) {
    return std::vector<Gk_Pt>(l.points(), l.points() + l.count());
  }
  static void ExpectPoints(Dw_Lines& l, const std::vector<Gk_Pt>& expected, const char* what) {
    const std::vector<Gk_Pt> got = Points(l);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_LT((got[i] - expected[i]).len(), 1e-9) << what << " vertex " << i;
  }
  int UndoSteps() {
    int n = 0;
    Gk_Void_List changed;
    while (Op().is_can_undo() && Op().undo(changed)) ++n;
    return n;
  }
};

TEST_F(AddPointToolTest, DoubleClicksEditTheVerticesOfPolylines) {
  const Gk_Pt a(0, 0, 0), b(40, 0, 0), c(40, 40, 0), d(0, 40, 0);
  struct Case {
    const char* what;
    std::vector<Gk_Pt> before;
    Gk_Pt click;
    std::vector<Gk_Pt> after;
    bool closed;
  };
  const Case cases[] = {
      {"the start of a closed square", {a, b, c, d, a}, a, {b, c, d, b}, true},
      {"the start of a closed triangle", {a, b, c, a}, a, {b, c}, false},
      {"a middle vertex of an open polyline", {a, b, c, d}, b, {a, c, d}, false},
      {"a vertex of a two-point polyline", {a, b}, b, {a, b}, false},
      {"the middle of a segment", {a, b, c}, Gk_Pt(40, 25, 0), {a, b, Gk_Pt(40, 25, 0), c}, false},
      {"a corner of a closed square", {a, b, c, d, a}, c, {a, b, d, a}, true},
  };
  // Each case on a place of its own, so that no click reaches another's.
  Gk_Vec offset(0, 0, 0);
  auto moved = [&offset](std::vector<Gk_Pt> points) {
    for (Gk_Pt& p : points) p = p + offset;
    return points;
  };
  for (const Case& k : cases) {
    offset = offset + Gk_Vec(60, 0, 0);
    Dw_Lines* l = AddPolyline(moved(k.before));
    Start();
    DoubleClick(k.click + offset);
    ExpectPoints(*l, moved(k.after), k.what);
    EXPECT_EQ(l->closed(), k.closed) << k.what;
    // Every edit that changed something is one step "add_point".
    if (k.before.size() != k.after.size()) {
      EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "add_point") << k.what;
      Gk_Void_List changed;
      ASSERT_TRUE(Op().undo(changed)) << k.what;
      ExpectPoints(*l, moved(k.before), k.what);
    }
  }
}

TEST_F(AddPointToolTest, APressOnAPolylineVertexPicksItAndTheDragMovesTheVertexInOneStep) {
  Dw_Lines* l = AddPolyline({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}});
  Start();
  EXPECT_TRUE(Op().selection().is_empty()) << "the command starts with no selection";
  for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
    EXPECT_EQ(o->show_key_points(), 1) << "every vertex shows";
  Posted(WM_USER + 2);
  DragExact(Gk_Pt(40, 0, 0), Gk_Pt(50, 10, 0));
  EXPECT_TRUE(l->is_selected());
  ExpectPoints(*l, {{0, 0, 0}, {50, 10, 0}, {40, 40, 0}}, "dragged");
  EXPECT_GE(Posted(WM_USER + 2), 2) << "the pick and the drag report the box";
  EXPECT_EQ(UndoSteps(), 1);
  ExpectPoints(*l, {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}}, "undone");
}

// The tool edits vertices only: the entity it picks shows its vertices and
// no selection handles, also once the view has caught up with the new
// selection.
TEST_F(AddPointToolTest, APickedEntityShowsNoSelectionHandles) {
  AddPolyline({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}});
  Start();
  Event(WM_MOUSEMOVE, Gk_Pt(40, 0, 0));
  Event(WM_LBUTTONDOWN, Gk_Pt(40, 0, 0));
  Event(WM_LBUTTONUP, Gk_Pt(40, 0, 0));
  ASSERT_EQ(Op().selection().count(), 1);
  platform::RunIdleHooks();
  EXPECT_EQ(g_draw_callback, nullptr) << "no handles while the tool is active";
  EXPECT_EQ(view_->m_nSelectedCount, 1) << "the count still follows the selection";
}

// A closed contour stores its start twice; dragging that corner by either
// copy moves both, so the contour stays closed, and one undo puts it back.
TEST_F(AddPointToolTest, DraggingTheStartOfAClosedContourKeepsItClosed) {
  const Gk_Pt a(0, 0, 0), b(40, 0, 0), c(40, 40, 0), d(0, 40, 0), moved(-10, -5, 0);
  Dw_Lines* l = AddPolyline({a, b, c, d, a});
  l->closed(true);
  Start();
  DragExact(a, moved);
  ExpectPoints(*l, {moved, b, c, d, moved}, "the corner moved as one");
  EXPECT_TRUE(l->closed());
  EXPECT_EQ(UndoSteps(), 1);
  ExpectPoints(*l, {a, b, c, d, a}, "undone");

  // An open run moves only the vertex taken.
  const Gk_Vec aside(100, 0, 0);
  Dw_Lines* open = AddPolyline({a + aside, b + aside, c + aside});
  Paint();
  DragExact(a + aside, moved + aside);
  ExpectPoints(*open, {moved + aside, b + aside, c + aside}, "only the start of an open run");
}

TEST_F(AddPointToolTest, TheDragIsNamedAsEveryVertexDrag) {
  Dw_Lines* l = AddPolyline({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}});
  Start();
  DragExact(Gk_Pt(40, 40, 0), Gk_Pt(30, 50, 0));
  EXPECT_LT((l->points()[2] - Gk_Pt(30, 50, 0)).len(), 1e-9);
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "托动");
}

TEST_F(AddPointToolTest, ADragFromTheMiddleOfASegmentChangesNothing) {
  Dw_Lines* l = AddPolyline({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}});
  Start();
  DragExact(Gk_Pt(20, 0, 0), Gk_Pt(20, 15, 0));
  ExpectPoints(*l, {{0, 0, 0}, {40, 0, 0}, {40, 40, 0}}, "untouched");
  EXPECT_FALSE(Op().is_can_undo());
  EXPECT_TRUE(l->is_selected()) << "the press still picks it";
}

TEST_F(AddPointToolTest, ARightClickEndsTheToolAndHidesTheVerticesAgain) {
  Dw_Lines* l = AddPolyline({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}});
  Start();
  EXPECT_EQ(Frame().Actions().Update(32937).checked, 1);
  Event(WM_MOUSEMOVE, Gk_Pt(40, 0, 0));
  Event(WM_LBUTTONDOWN, Gk_Pt(40, 0, 0));
  Event(WM_LBUTTONUP, Gk_Pt(40, 0, 0));
  ASSERT_TRUE(l->is_selected());
  // Through the window, as a person clicks: the tool ends inside its own
  // handler and is freed after it.
  Mouse(WM_RBUTTONDOWN, Pixel(Gk_Pt(100, 100, 0)));
  EXPECT_EQ(Op().get_active_tool(), nullptr);
  EXPECT_EQ(l->show_key_points(), 0);
  EXPECT_TRUE(Op().selection().is_empty());
  MoveTo(Gk_Pt(5, 5, 0));
  EXPECT_EQ(Op().get_active_tool_id(), -300);
}

TEST_F(AddPointToolTest, EditModeKeepsTheVerticesAndTheSelectionAfterTheTool) {
  Dw_Lines* l = AddPolyline({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}});
  Op().edit_mode(true);
  Start();
  Event(WM_MOUSEMOVE, Gk_Pt(40, 0, 0));
  Event(WM_LBUTTONDOWN, Gk_Pt(40, 0, 0));
  Mouse(WM_RBUTTONDOWN, Pixel(Gk_Pt(100, 100, 0)));
  EXPECT_EQ(Op().get_active_tool(), nullptr);
  EXPECT_EQ(l->show_key_points(), 1);
  EXPECT_TRUE(l->is_selected());
}

}  // namespace

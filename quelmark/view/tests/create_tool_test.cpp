// The drawing tool driven click by click for each shape: the polylines it
// leaves, its undo steps, the right-click rules, orthogonal mode, the
// ellipse's axis, the arc's direction by the origin corner, the layer a
// new shape goes on, and the tool bar commands that start it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cadcore/operation/operation.h"
#include "cadcore/tools/rubber.h"
#include "cadcore/undo/undo_redo.h"
#include "cnc/base/layer_info.h"
#include "platform/frame/actions.h"
#include "view/tools/create_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

class CreateToolTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView();
  }
  // Creates the drawing tool for the given tag with snapping off, so each click lands exactly on
  // the point the test gives. The tests ignore the returned pointer and reach the tool through
  // Op().
  CCreateTool* Start(long tag) {
    auto* tool = new CCreateTool(tag, Dw_String("create"), &Op(), document_.get());
    tool->is_snap(false);  // exact points: nothing to snap to matters here
    return tool;
  }
  // A move, a press and a release at one point: the tool sees the cursor there before the click,
  // as it would from a real mouse.
  void At(const Gk_Pt& p) {
    Event(WM_MOUSEMOVE, p);
    Event(WM_LBUTTONDOWN, p);
    Event(WM_LBUTTONUP, p);
  }
  // Only a press is sent; the right-click rules act on the press alone.
  void RightAt(const Gk_Pt& p) { Event(WM_RBUTTONDOWN, p); }
  // Walks the drawing's object list from head to tail and keeps only polylines, in list order; the
  // tests take back() as the shape just made.
  std::vector<Dw_Lines*> Shapes() {
    std::vector<Dw_Lines*> out;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      if (o->object_id() == Dw_Object::kLines) out.push_back(static_cast<Dw_Lines*>(o));
    return out;
  }
  // The name of the undo list's current command, or an empty string when the list has no current
  // command.
  std::string LastUndo() {
    return Op().undo_redo()->cmd_list().cur() != nullptr
               ? Op().undo_redo()->cmd_list().cur()->name()
               : "";
  }
  static double Radius(const Gk_Pt& p, const Gk_Pt& c) { return (p - c).len(); }
  // Sets the origin corner to 0 when the fixture is built; the arc test sets g_appState.m_iPos
  // itself for each corner.
  platform::ScopedValue<int> corner_{g_appState.m_iPos, 0};
};

// Each coordinate must be within 1e-6; what labels the failure.
void ExpectPoint(const Gk_Pt& got, double x, double y, const char* what) {
  EXPECT_NEAR(got.x(), x, 1e-6) << what;
  EXPECT_NEAR(got.y(), y, 1e-6) << what;
}

// The rectangle starts at the first click and runs along x first: (10,20), (40,20), (40,60),
// (10,60), then back to (10,20), five points. The selection box's lt() is (10,60), the smallest x
// with the largest y.
TEST_F(CreateToolTest, TwoClicksMakeAClosedRectangleInClickOrderAndTheToolStays) {
  Start(kCreateRectTag);
  At({10, 20, 0});
  EXPECT_TRUE(Shapes().empty());
  At({40, 60, 0});
  ASSERT_EQ(Shapes().size(), 1u);
  Dw_Lines* rect = Shapes()[0];
  ASSERT_EQ(rect->count(), 5);
  const double expected[5][2] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}, {10, 20}};
  for (int i = 0; i < 5; ++i) ExpectPoint(rect->points()[i], expected[i][0], expected[i][1], "");
  EXPECT_TRUE(rect->closed());
  EXPECT_EQ(LastUndo(), "创建矩形");
  EXPECT_EQ(Op().get_active_tool_id(), kCreateRectTag);
  EXPECT_TRUE(Op().get_active_tool()->pos_list().is_empty());
  EXPECT_GE(Posted(WM_USER + 2), 1);
  ExpectPoint(state_.m_selectionBox.lt(), 10, 60, "the box's corner");

  // Undo takes one shape back.
  At({100, 100, 0});
  // A second rectangle, so the undo below can show it takes back only the newest: two shapes
  // become one.
  At({120, 110, 0});
  EXPECT_EQ(Shapes().size(), 2u);
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(Shapes().size(), 1u);
}

// A drawing tool starts with nothing selected; the view shows that at once
// instead of the old selection.
TEST_F(CreateToolTest, StartingAShapeShowsTheSelectionGone) {
  Dw_Lines* r = AddRect(0, 0, 20, 10);
  Op().add_entity_to_selection(r, false);
  Paint();
  RECT dirty{};
  // Right after Paint() no region is pending, so the update region checked below can only come
  // from starting the tool.
  ASSERT_FALSE(GetUpdateRect(Window(), &dirty, FALSE));
  ASSERT_TRUE(view_->StartTool(kCreateCircleTag, "Create Circle"));
  EXPECT_FALSE(r->is_selected());
  EXPECT_TRUE(GetUpdateRect(Window(), &dirty, FALSE)) << "painted again";
}

// Two clicks on the same point give a radius of 0, which adds no shape and no undo step and
// empties the pending points. Centre (50,50) with (60,50) gives radius 10, and every vertex must
// lie that far from the centre.
TEST_F(CreateToolTest, CirclesBecomeClosedPolylinesAndAZeroRadiusMakesNothing) {
  Start(kCreateCircleTag);
  At({50, 50, 0});
  At({50, 50, 0});
  EXPECT_TRUE(Shapes().empty());
  EXPECT_FALSE(Op().is_can_undo());
  EXPECT_TRUE(Op().get_active_tool()->pos_list().is_empty()) << "ready for a new centre";
  At({50, 50, 0});
  At({60, 50, 0});
  ASSERT_EQ(Shapes().size(), 1u);
  Dw_Lines* circle = Shapes()[0];
  EXPECT_GT(circle->count(), 8);
  EXPECT_TRUE(circle->closed());
  for (int i = 0; i < circle->count(); ++i)
    EXPECT_NEAR(Radius(circle->points()[i], {50, 50, 0}), 10.0, 1e-6);
  EXPECT_EQ(LastUndo(), "create circle");
}

// With one pending point, a right click keeps that point and makes nothing. With two, it finishes
// an open two-point polyline and the tool stays. With nothing pending, it ends the tool, and the
// next mouse move brings back the tool with id -300.
TEST_F(CreateToolTest, PolylinesFollowTheRightClickRules) {
  Start(kCreateLinesTag);
  At({0, 0, 0});
  RightAt({0, 0, 0});
  EXPECT_TRUE(Shapes().empty()) << "one point makes nothing";
  EXPECT_EQ(Op().get_active_tool()->pos_list().count(), 1);
  At({30, 10, 0});
  RightAt({30, 10, 0});
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(Shapes()[0]->count(), 2);
  EXPECT_FALSE(Shapes()[0]->closed());
  EXPECT_EQ(LastUndo(), "create lines");
  EXPECT_EQ(Op().get_active_tool_id(), kCreateLinesTag) << "the tool stays";
  RightAt({0, 0, 0});
  EXPECT_EQ(Op().get_active_tool(), nullptr) << "a right click with nothing pending ends it";
  MoveTo({5, 5, 0});
  EXPECT_EQ(Op().get_active_tool_id(), -300) << "the select tool comes back";
}

TEST_F(CreateToolTest, ARightClickWithPendingPointsEndsTheOtherShapesWithoutMakingAny) {
  // Each pass starts a fresh tool, because the previous pass's right click ended its own.
  for (long tag : {kCreateRectTag, kCreateCircleTag, kCreateArcCseTag, kCreateArc3ptTag,
                   kCreateEllipseTag}) {
    Start(tag);
    At({0, 0, 0});
    RightAt({5, 5, 0});
    EXPECT_EQ(Op().get_active_tool(), nullptr) << tag;
    EXPECT_TRUE(Shapes().empty()) << tag;
  }
}

// Each new point snaps to the previous, already snapped point. (11,5) from (1,2): dx 10 > dy 3, so
// it is horizontal and becomes (11,2). (13,25) from (11,2): dy 23 > dx 2, so it becomes (11,25).
// (21,35) from (11,25): dx = dy = 10, so it counts as vertical and becomes (11,35).
TEST_F(CreateToolTest, F8MakesEverySegmentAxisParallelButNeverMovesTheFirstPoint) {
  Start(kCreateLinesTag);
  Key(VK_F8);
  At({1, 2, 0});
  At({11, 5, 0});   // mostly horizontal
  At({13, 25, 0});  // mostly vertical
  At({21, 35, 0});  // a tie counts as vertical
  RightAt({0, 0, 0});
  ASSERT_EQ(Shapes().size(), 1u);
  Dw_Lines* l = Shapes()[0];
  ASSERT_EQ(l->count(), 4);
  ExpectPoint(l->points()[0], 1, 2, "first point as clicked");
  ExpectPoint(l->points()[1], 11, 2, "horizontal");
  ExpectPoint(l->points()[2], 11, 25, "vertical");
  ExpectPoint(l->points()[3], 11, 35, "tie");
  // A second F8 turns orthogonal mode off again.
  Key(VK_F8);
  EXPECT_FALSE(static_cast<CCreateTool*>(Op().get_active_tool())->orthogonal());
}

TEST_F(CreateToolTest, TheEllipsesFirstAxisRunsAlongPlusX) {
  Start(kCreateEllipseTag);
  At({50, 50, 0});
  // Only the distance 8 from the centre counts: the axis end is placed at (58,50), along +x.
  At({50, 58, 0});  // only its distance counts
  ExpectPoint(Op().get_active_tool()->pos_list().tail()->point(), 58, 50, "axis end");
  // (50,54) is 4 from the centre, so the second half-axis is 4. The box runs from x 42 to 58 and
  // is 8 high.
  At({50, 54, 0});
  ASSERT_EQ(Shapes().size(), 1u);
  const Gk_Rect box = Shapes()[0]->rect();
  EXPECT_NEAR(box.lt().x(), 42, 1e-3);
  EXPECT_NEAR(box.rb().x(), 58, 1e-3);
  EXPECT_NEAR(box.heigh(), 8, 1e-3);
  EXPECT_TRUE(Shapes()[0]->closed());
  EXPECT_EQ(LastUndo(), "create ellipse");
}

// Centre (50,50), then (60,50), then (50,60). With corner 0 the polyline starts at the third click
// and ends at the second; with corner 1 it runs from the second to the third.
TEST_F(CreateToolTest, TheCentreStartEndArcRunsByTheOriginCorner) {
  struct Case {
    int corner;
    Gk_Pt first, last;
  };
  const Gk_Pt second{60, 50, 0}, third{50, 60, 0};
  for (const Case& c : {Case{0, third, second}, Case{1, second, third}}) {
    g_appState.m_iPos = c.corner;
    // Shapes from the earlier pass stay in the drawing, so each pass counts only the one new arc.
    const size_t before = Shapes().size();
    Start(kCreateArcCseTag);
    At({50, 50, 0});
    At(second);
    At(third);
    ASSERT_EQ(Shapes().size(), before + 1) << c.corner;
    Dw_Lines* arc = Shapes().back();
    EXPECT_FALSE(arc->closed());
    ExpectPoint(arc->points()[0], c.first.x(), c.first.y(), "start");
    ExpectPoint(arc->points()[arc->count() - 1], c.last.x(), c.last.y(), "end");
    EXPECT_EQ(LastUndo(), "create arc");
  }
}

// Three points on one line have no circle through them, so no shape is made. (-10,0), (10,0) and
// (0,10) all lie 10 from the origin, so every vertex of the arc must too.
TEST_F(CreateToolTest, AThreePointArcPassesThroughItsPointsAndCollinearOnesMakeNothing) {
  Start(kCreateArc3ptTag);
  At({0, 0, 0});
  At({10, 0, 0});
  At({20, 0, 0});
  EXPECT_TRUE(Shapes().empty());
  At({-10, 0, 0});
  At({10, 0, 0});
  At({0, 10, 0});
  ASSERT_EQ(Shapes().size(), 1u);
  Dw_Lines* arc = Shapes()[0];
  for (int i = 0; i < arc->count(); ++i)
    EXPECT_NEAR(Radius(arc->points()[i], {0, 0, 0}), 10.0, 1e-6);
  EXPECT_EQ(LastUndo(), "create arc");
}

TEST_F(CreateToolTest, SplinesRunThroughTheirPointsAndTheClosedOneCloses) {
  for (long tag : {kCreateSplineTag, kCreateClosedSplineTag}) {
    const size_t before = Shapes().size();
    Start(tag);
    const Gk_Pt pts[] = {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 10, 0}};
    for (const Gk_Pt& p : pts) At(p);
    RightAt({0, 0, 0});
    ASSERT_EQ(Shapes().size(), before + 1) << tag;
    Dw_Lines* s = Shapes().back();
    EXPECT_GT(s->count(), 4);
    // Each clicked point must have some vertex of the spline within 0.05 of it.
    for (const Gk_Pt& p : pts) {
      double nearest = 1e9;
      for (int i = 0; i < s->count(); ++i) nearest = std::min(nearest, (s->points()[i] - p).len());
      EXPECT_LT(nearest, 0.05) << tag;
    }
    const bool closed = tag == kCreateClosedSplineTag;
    EXPECT_EQ(s->closed(), closed);
    EXPECT_EQ((s->points()[0] - s->points()[s->count() - 1]).len() < 1e-9, closed);
    EXPECT_EQ(LastUndo(), "create spline");
    // A second right click, now with nothing pending, so the next tag starts its tool fresh.
    RightAt({0, 0, 0});
  }
}

// A closed spline runs round smoothly: where it closes, at the first click,
// it turns no more than it does anywhere else.
TEST_F(CreateToolTest, AClosedSplineHasNoCornerWhereItCloses) {
  Start(kCreateClosedSplineTag);
  const Gk_Pt pts[] = {{0, 0, 0}, {40, -10, 0}, {50, 30, 0}, {10, 40, 0}};
  for (const Gk_Pt& p : pts) At(p);
  RightAt(pts[0]);
  ASSERT_EQ(Shapes().size(), 1u);
  Dw_Lines& s = *Shapes().back();
  ASSERT_LT((s.points()[0] - s.points()[s.count() - 1]).len(), 1e-9);
  // The vertices without repeats; the last one is the first again.
  std::vector<Gk_Pt> v;
  // Repeated vertices within 1e-6 are dropped; otherwise a zero-length segment would have no
  // direction to measure a turn from.
  for (int i = 0; i < s.count(); ++i)
    if (v.empty() || (s.points()[i] - v.back()).len() > 1e-6) v.push_back(s.points()[i]);
  const std::size_t n = v.size();
  ASSERT_GT(n, 8u);
  // The turn at vertex i (the closing vertex joins the last segment to the first).
  auto turn = [&v, n](std::size_t i) {
    const Gk_Vec a = v[i] - v[i == 0 ? n - 2 : i - 1];
    const Gk_Vec b = v[i + 1] - v[i];
    return std::fabs(std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y()));
  };
  double widest = 0.0;
  // Only the inner vertices 1..n-2 set the widest turn; the closure at vertex 0 may turn up to 1.5
  // times that.
  for (std::size_t i = 1; i + 1 < n; ++i) widest = std::max(widest, turn(i));
  EXPECT_LE(turn(0), widest * 1.5) << "the closure turns " << turn(0) << " rad, elsewhere at most "
                                    << widest;
  RightAt(pts[0]);
}

// The preview runs through the clicked points and the cursor where the view
// shows them, at any zoom: its points are pixels of the view.
TEST_F(CreateToolTest, TheSplinePreviewRunsThroughTheClicksOnScreen) {
  for (long tag : {kCreateSplineTag, kCreateClosedSplineTag}) {
    Start(tag);
    const Gk_Pt pts[] = {{40, 60, 0}, {90, 30, 0}, {140, 80, 0}};
    for (const Gk_Pt& p : pts) At(p);
    const Gk_Pt cursor(200, 50, 0);
    Event(WM_MOUSEMOVE, cursor);
    const Dw_Rubber_Spline* preview = nullptr;
    Dw_Rubber& rubber = Op().get_active_tool()->rubber();
    // Both rubber lists are searched, and the last spline node found is the one checked.
    for (Gk_Void_List* list : {&rubber.old_list(), &rubber.new_list()})
      for (Gk_Void_Node* n = list->head(); n != nullptr; n = n->next())
        if (auto* s = dynamic_cast<Dw_Rubber_Spline*>(static_cast<Dw_Rubber_Node*>(n->entity())))
          preview = s;
    ASSERT_NE(preview, nullptr) << tag;
    const std::vector<POINT>& shown = preview->device_points();
    ASSERT_GT(shown.size(), 4u) << tag;
    auto nearest = [&shown](const POINT& want) {
      double d = 1e9;
      for (const POINT& q : shown) d = std::min(d, std::hypot(q.x - want.x, q.y - want.y));
      return d;
    };
    // Every click must be within 2 pixels of some preview point, and the preview's first point
    // within 1.5 pixels of the first click.
    for (const Gk_Pt& p : pts) EXPECT_LE(nearest(Pixel(p)), 2.0) << tag;
    EXPECT_LE(std::hypot(shown.front().x - Pixel(pts[0]).x, shown.front().y - Pixel(pts[0]).y), 1.5)
        << tag;
    EXPECT_LE(nearest(Pixel(cursor)), 2.0) << tag;
    // The first right click finishes the spline; the second, with nothing pending, ends the tool.
    RightAt(cursor);
    RightAt(cursor);
  }
}

TEST_F(CreateToolTest, ANewShapeGoesOnAUsedCutLayerOrTakesAFreeOne) {
  document_->m_currentLayer = 20;  // beyond the tool bar's layers: the tool's own choice stays
  CFileModule& files = document_->m_fileModule;
  ASSERT_GT(files.m_vLayInfo.size(), 5u);
  // All layers are set to dot mode except layer 3, which is cut. With the used list emptied, the
  // first rectangle has to take layer 3 and record it as used.
  for (LayerInfo& l : files.m_vLayInfo) l.mode = kLayerModeDot;
  files.m_vLayInfo[3].mode = kLayerModeCut;
  files.m_vUsedLay.clear();
  Start(kCreateRectTag);
  At({0, 0, 0});
  At({10, 10, 0});
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(Shapes().back()->GetColor(), 3) << "a free cut layer taken";
  EXPECT_FALSE(files.m_vUsedLay.empty());

  // Layer 1, now cut and first in the used list, is taken next instead.
  files.m_vLayInfo[1].mode = kLayerModeCut;
  files.m_vUsedLay.insert(files.m_vUsedLay.begin(), UsedLayer(1, 1, true));
  At({20, 0, 0});
  At({30, 10, 0});
  ASSERT_EQ(Shapes().size(), 2u);
  EXPECT_EQ(Shapes().back()->GetColor(), 1) << "the used cut layer";

  // Once the document's current layer is within range, 4 is taken even though that layer is in dot
  // mode.
  document_->m_currentLayer = 4;
  At({40, 0, 0});
  At({50, 10, 0});
  ASSERT_EQ(Shapes().size(), 3u);
  EXPECT_EQ(Shapes().back()->GetColor(), 4) << "the document's current layer wins";
}

TEST_F(CreateToolTest, TheToolBarCommandsStartTheirShapesAndCheckTheirButtons) {
  view_.reset();
  MakeView(true);
  // Each command id must make its own tag the active tool and report its button as checked (1).
  platform::ActionRegistry& actions = Frame().Actions();
  const std::pair<UINT, long> commands[] = {
      {32795, kCreateRectTag},   {32782, kCreateLinesTag},  {32789, kCreateCircleTag},
      {32791, kCreateArcCseTag}, {32792, kCreateArc3ptTag}, {32793, kCreateSplineTag},
      {32796, kCreateClosedSplineTag}, {32794, kCreateEllipseTag}};
  for (auto [command, tag] : commands) {
    actions.Execute(command);
    EXPECT_EQ(Op().get_active_tool_id(), tag) << command;
    EXPECT_EQ(actions.Update(command).checked, 1) << command;
  }
  // Drawn through the window, as a person does.
  actions.Execute(32795);
  // Click() goes through the window instead of Event(), and the two corners still make one
  // rectangle.
  Click({10, 10, 0});
  Click({60, 40, 0});
  EXPECT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(LastUndo(), "创建矩形");
}

}  // namespace

// The rotate and break tools, driven through the frame's commands: a turn
// by three clicks with its preview angle and one undo step, pictures that
// keep their turn as an angle, the break of a polyline segment in the cases
// a person meets, and the right click that ends either tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadcore/curves/circle.h"
#include "cadcore/entities/image.h"
#include "cadcore/operation/operation.h"
#include "cadcore/tools/rubber.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/frame/actions.h"
#include "view/tools/break_tool.h"
#include "view/tools/rotate_tool.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

class EditToolsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
  }
  Dw_Lines* AddPolyline(const std::vector<Gk_Pt>& points, int layer = 0) {
    auto* l = new Dw_Lines(static_cast<int>(points.size()));
    l->init(static_cast<int>(points.size()), points.data());
    l->SetColor(layer, false);
    l->build_draw();
    Drawing().add_object(l);
    return l;
  }
  void ClickExact(const Gk_Pt& p) {
    Event(WM_MOUSEMOVE, p);
    Event(WM_LBUTTONDOWN, p);
    Event(WM_LBUTTONUP, p);
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    Dw_Rubber& rubber = Op().get_active_tool()->rubber();
    for (Gk_Void_Node* n = rubber.new_list().head(); n != nullptr; n = n->next())
      if (auto* t = dynamic_cast<Dw_Rubber_Text*>(static_cast<Dw_Rubber_Node*>(n->entity())))
        out.emplace_back(t->text());
    return out;
  }
  // The polylines of the drawing that start at x0 or right of it, each as
  // its vertices moved by -x0.
  std::vector<std::vector<Gk_Pt>> Polylines(double x0 = -1e9) {
    std::vector<std::vector<Gk_Pt>> out;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next()) {
      auto* l = dynamic_cast<Dw_Lines*>(o);
      if (l == nullptr || l->count() == 0 || l->points()[0].x() < x0 - 1) continue;
      std::vector<Gk_Pt> points;
      for (int i = 0; i < l->count(); ++i) points.push_back(l->points()[i] - Gk_Vec(x0 > -1e9 ? x0 : 0, 0, 0));
      out.push_back(points);
    }
    return out;
  }
  // A polyline selected and the rotate tool past its centre and reference
  // clicks, its preview showing for a quarter turn.
  Dw_Lines* TurnHalfDone() {
    Dw_Lines* r = AddPolyline({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}});
    Paint();
    Op().add_entity_to_selection(r, false);
    EXPECT_TRUE(Frame().Actions().Execute(32865));
    ClickExact({0, 0, 0});
    ClickExact({10, 0, 0});
    Event(WM_MOUSEMOVE, {0, 10, 0});
    EXPECT_FALSE(Texts().empty()) << "the preview shows";
    return r;
  }
  static bool Same(const std::vector<std::vector<Gk_Pt>>& a,
                   const std::vector<std::vector<Gk_Pt>>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i].size() != b[i].size()) return false;
      for (std::size_t k = 0; k < a[i].size(); ++k)
        if ((a[i][k] - b[i][k]).len() > 1e-9) return false;
    }
    return true;
  }
};

TEST_F(EditToolsTest, ThreeClicksTurnTheSelectionAboutTheFirstInOneUndoStep) {
  Dw_Lines* r = AddPolyline({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  Paint();
  Op().add_entity_to_selection(r, false);
  ASSERT_TRUE(Frame().Actions().Execute(32865));
  ASSERT_EQ(Op().get_active_tool_id(), kRotateToolTag);
  EXPECT_EQ(Frame().Actions().Update(32865).checked, 1);
  ClickExact({0, 0, 0});
  ClickExact({10, 0, 0});
  Event(WM_MOUSEMOVE, {0, 10, 0});
  EXPECT_EQ(Texts(), std::vector<std::string>{"270.000"}) << "what is left to a full turn";
  EXPECT_LT((r->points()[1] - Gk_Pt(20, 0, 0)).len(), 1e-9) << "the preview changes nothing";
  ClickExact({0, 10, 0});
  // A quarter turn counter-clockwise about the origin.
  EXPECT_LT((r->points()[1] - Gk_Pt(0, 20, 0)).len(), 1e-9);
  EXPECT_LT((r->points()[2] - Gk_Pt(-10, 20, 0)).len(), 1e-9);
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "rotate");
  EXPECT_EQ(Op().get_active_tool()->pos_list().count(), 0) << "ready for the next turn";
  const Gk_Rect& box = Op().select_box();
  EXPECT_NEAR(box.lt().x(), -10, 1e-9) << "the selection box follows";
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_LT((r->points()[1] - Gk_Pt(20, 0, 0)).len(), 1e-9);
}

TEST_F(EditToolsTest, ATurnedPictureKeepsItsTurnAsAnAngleAndLosesItsScale) {
  auto* picture = new Dw_Image();
  picture->center(Gk_Pt(10, 0, 0));
  picture->width(4);
  picture->height(2);
  picture->scale_factors(2.0, 3.0);
  picture->build_draw();
  Drawing().add_object(picture);
  Paint();
  Op().add_entity_to_selection(picture, false);
  // The command refuses pictures; the tool itself turns them.
  ASSERT_TRUE(view_->StartTool(kRotateToolTag, "旋转"));
  for (const Gk_Pt& p : {Gk_Pt(0, 0, 0), Gk_Pt(10, 0, 0), Gk_Pt(0, 10, 0)}) ClickExact(p);
  auto* turned = static_cast<Dw_Image*>(Op().selection().head()->entity());
  EXPECT_DOUBLE_EQ(turned->scale_x(), 1.0);
  EXPECT_DOUBLE_EQ(turned->scale_y(), 1.0);
  EXPECT_NEAR(turned->angle(), 90.0, 1e-9);
  EXPECT_NEAR(turned->center().x(), 0.0, 1e-9);
  EXPECT_NEAR(turned->center().y(), 10.0, 1e-9);
}

TEST_F(EditToolsTest, TheRotateCommandWantsASelectionWithoutPictures) {
  ASSERT_TRUE(Frame().Actions().Execute(32865));
  EXPECT_NE(Op().get_active_tool_id(), kRotateToolTag) << "nothing selected";
}

TEST_F(EditToolsTest, ARightClickEndsTheRotateTool) {
  Dw_Lines* r = AddPolyline({{0, 0, 0}, {20, 0, 0}});
  Paint();
  Op().add_entity_to_selection(r, false);
  ASSERT_TRUE(Frame().Actions().Execute(32865));
  ClickExact({0, 0, 0});
  Mouse(WM_RBUTTONDOWN, Pixel(Gk_Pt(50, 50, 0)));
  EXPECT_EQ(Op().get_active_tool(), nullptr);
  MoveTo(Gk_Pt(5, 5, 0));
  EXPECT_EQ(Op().get_active_tool_id(), -300);
  EXPECT_LT((r->points()[1] - Gk_Pt(20, 0, 0)).len(), 1e-9);
}

// The turn's preview is painted with the drawing; a right click in the
// middle of a turn has the view painted again without it.
TEST_F(EditToolsTest, ARightClickDuringATurnErasesItsPreview) {
  Dw_Lines* r = nullptr;
  ASSERT_NO_FATAL_FAILURE(r = TurnHalfDone());
  Paint();
  RECT dirty{};
  ASSERT_FALSE(GetUpdateRect(Window(), &dirty, FALSE));
  Mouse(WM_RBUTTONDOWN, Pixel(Gk_Pt(0, 10, 0)));
  EXPECT_EQ(Op().get_active_tool(), nullptr);
  EXPECT_TRUE(GetUpdateRect(Window(), &dirty, FALSE)) << "painted again without the preview";
  EXPECT_LT((r->points()[1] - Gk_Pt(20, 0, 0)).len(), 1e-9) << "nothing turned";
}

// Deleting the selection in the middle of a turn takes the preview of the
// deleted entities away at the next mouse move; the tool stays.
TEST_F(EditToolsTest, DeletingTheSelectionDuringATurnErasesItsPreview) {
  ASSERT_NO_FATAL_FAILURE(TurnHalfDone());
  Key(VK_DELETE);
  ASSERT_TRUE(Op().selection().is_empty());
  Paint();
  Event(WM_MOUSEMOVE, {5, 10, 0});
  EXPECT_EQ(Op().get_active_tool_id(), kRotateToolTag);
  EXPECT_TRUE(Op().get_active_tool()->rubber().new_list().is_empty()) << "no preview left";
  RECT dirty{};
  EXPECT_TRUE(GetUpdateRect(Window(), &dirty, FALSE)) << "painted again without it";
}

TEST_F(EditToolsTest, ABreakTakesOutTheSegmentUnderTheClick) {
  const Gk_Pt p0(0, 0, 0), p1(30, 0, 0), p2(30, 30, 0), p3(60, 30, 0);
  struct Case {
    const char* what;
    std::vector<Gk_Pt> polyline;
    Gk_Pt click;
    std::vector<std::vector<Gk_Pt>> after;
  };
  const Case cases[] = {
      {"the second of three segments", {p0, p1, p2, p3}, Gk_Pt(30, 15, 0), {{p0, p1}, {p2, p3}}},
      {"the only segment", {p0, p1}, Gk_Pt(15, 0, 0), {}},
      {"near a vertex: the segment ending there", {p0, p1, p2, p3}, Gk_Pt(30, 29.9, 0),
       {{p0, p1}, {p2, p3}}},
      {"a closed square opens", {p0, p1, Gk_Pt(30, 30, 0), Gk_Pt(0, 30, 0), p0},
       Gk_Pt(15, 30, 0), {{p0, p1, Gk_Pt(30, 30, 0)}, {Gk_Pt(0, 30, 0), p0}}},
      {"the first segment", {p0, p1, p2}, Gk_Pt(10, 0, 0), {{p1, p2}}},
  };
  // Each case on a place of its own, right of the one before.
  double x0 = -80;
  for (const Case& k : cases) {
    x0 += 80;
    std::vector<Gk_Pt> placed = k.polyline;
    for (Gk_Pt& p : placed) p = p + Gk_Vec(x0, 0, 0);
    AddPolyline(placed, 3);
    Paint();
    ASSERT_TRUE(Frame().Actions().Execute(32860));
    ASSERT_EQ(Op().get_active_tool_id(), kBreakToolTag);
    ClickExact(k.click + Gk_Vec(x0, 0, 0));
    EXPECT_TRUE(Same(Polylines(x0), k.after)) << k.what;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      EXPECT_EQ(o->GetColor(), 3) << k.what << ": the pieces stay on the layer";
    EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "break") << k.what;
    Gk_Void_List changed;
    ASSERT_TRUE(Op().undo(changed)) << k.what;
    EXPECT_TRUE(Same(Polylines(x0), {k.polyline})) << k.what << ": undone";
  }
}

TEST_F(EditToolsTest, ABreakThatFindsNoSegmentOrNoPolylineChangesAndRecordsNothing) {
  // A click on the lead-in picks the polyline, but no segment of its
  // contour lies within reach.
  Dw_Lines* l = AddPolyline({{0, 0, 0}, {30, 0, 0}, {30, 30, 0}, {0, 30, 0}, {0, 0, 0}});
  Gk_Pt_List lead_in, lead_out;
  lead_in.add(Gk_Pt(-20, -20, 0));
  lead_in.add(Gk_Pt(0, 0, 0));
  ASSERT_TRUE(l->SetStartAndEndEdge(lead_in, lead_out));
  l->build_draw();
  auto* circle = new Dw_Circle();
  circle->center(Gk_Pt(100, 100, 0));
  circle->radius(10);
  circle->build_draw();
  Drawing().add_object(circle);
  Paint();
  ASSERT_TRUE(Frame().Actions().Execute(32860));
  const auto before = Polylines();
  for (const Gk_Pt& p : {Gk_Pt(-10, -10, 0), Gk_Pt(110, 100, 0)}) {
    Event(WM_MOUSEMOVE, p);
    ASSERT_NE(Op().get_active_tool()->get_snap_entity(), nullptr) << "something is picked";
    Event(WM_LBUTTONDOWN, p);
    Event(WM_LBUTTONUP, p);
  }
  EXPECT_TRUE(Same(Polylines(), before));
  EXPECT_TRUE(circle->is_held_by(&Drawing().object_list()));
  EXPECT_FALSE(Op().is_can_undo());
}

TEST_F(EditToolsTest, TheBreakCommandInvalidatesTheOrderAndARightClickEndsTheTool) {
  state_.m_bOrderValid = true;
  ASSERT_TRUE(Frame().Actions().Execute(32860));
  EXPECT_FALSE(state_.m_bOrderValid);
  EXPECT_EQ(Frame().Actions().Update(32860).checked, 1);
  Mouse(WM_RBUTTONDOWN, Pixel(Gk_Pt(50, 50, 0)));
  EXPECT_EQ(Op().get_active_tool(), nullptr);
  MoveTo(Gk_Pt(5, 5, 0));
  EXPECT_EQ(Op().get_active_tool_id(), -300);
}

}  // namespace

// The centre-circle dialog through the frame's command 32947: the radius
// range it takes, circles at the centres of closed polylines on their own
// layer or on a new cutting layer, the used-layer table and the machine
// panel told of that layer, the cutting order made again with the circles,
// and a drawing whose layers are all in use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cadcore/operation/operation.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/window/window_backend.h"
#include "view/commands/centre_circle_dialog.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

// Control ids as the script drives them: the radius edit, the new-layer check box, which opens
// checked, and the button that limits the circles to the selected figures.
constexpr int kRadius = 1638;
constexpr int kNewLayer = 1097;
constexpr int kSelectedFigures = 1154;

class CentreCircleTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
    // A headless window stands in for the machine panel, so the test can count the WM_USER + 1
    // messages the command posts to it.
    panel_ = platform::CreateHeadlessWindow(10, 10);
    state_.m_hMachinePanel = panel_;
    // Read once before any command runs, so the later checks of this message see only what the
    // command posts.
    Posted(WM_USER + 1);
  }
  void TearDown() override {
    // The handle is cleared before the window is destroyed, so the state never holds a window that
    // is gone.
    state_.m_hMachinePanel = nullptr;
    DestroyWindow(panel_);
    ViewTest::TearDown();
  }
  // Runs the command with the dialog answered by `script`; false when the
  // dialog was still open after the script's OK (it is cancelled then).
  bool Run(const std::string& radius, bool new_layer, bool selected = false) {
    bool closed = false;
    ui_.Dialog([&](platform::DialogDriver& d) {
      EXPECT_DOUBLE_EQ(std::stod(d.Text(kRadius)), 1.0) << "opens with 1 mm";
      EXPECT_EQ(d.CheckState(kNewLayer), BST_CHECKED) << "and a new layer";
      d.Type(kRadius, radius);
      if (!new_layer) d.Click(kNewLayer);
      if (selected) d.Click(kSelectedFigures);
      d.Click(IDOK);
      // A dialog still open after OK has refused the radius; cancelling it ends the dialog so the
      // command returns.
      closed = !d.IsOpen();
      if (!closed) d.Click(IDCANCEL);
    });
    // The command is handled even when the dialog is cancelled, so this holds for refused radii as
    // well.
    EXPECT_TRUE(Frame().Actions().Execute(32947));
    return closed;
  }
  std::vector<Dw_Lines*> Polylines() {
    std::vector<Dw_Lines*> out;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
      if (auto* l = dynamic_cast<Dw_Lines*>(o)) out.push_back(l);
    return out;
  }
  static Gk_Pt Centre(Dw_Lines* l) {
    // The extents are rebuilt first so the box is current; for the rectangle 0,0 to 10,20 the
    // centre comes out at (5, 10).
    l->build_draw();
    const Gk_Rect& r = l->rect();
    return Gk_Pt((r.lt().x() + r.rb().x()) / 2, (r.lt().y() + r.rb().y()) / 2, 0);
  }
  static double Radius(Dw_Lines* l) {
    l->build_draw();
    // Half the box width, because the circle is a polyline; its outline need not give the radius
    // exactly, hence the 5% tolerance below.
    return (l->rect().rb().x() - l->rect().lt().x()) / 2;
  }
  CFileModule& Module() { return document_->m_fileModule; }

  platform::ScriptedUi ui_;
  platform::ScriptedMessageBoxes boxes_;
  HWND panel_ = nullptr;
};

TEST_F(CentreCircleTest, TheRadiusIsTakenFromAHundredthUnderATenthUpToFive) {
  AddRect(0, 0, 10, 20, 4);
  struct Case {
    const char* radius;
    bool taken;
  };
  for (const Case& c : {Case{"0.099", true}, Case{"5", true}, Case{"0.098", false},
                        Case{"5.01", false}}) {
    boxes_.Clear();
    // Every polyline so far is closed, the circles made before too.
    const std::size_t before = Polylines().size();
    EXPECT_EQ(Run(c.radius, false), c.taken) << c.radius;
    // Every closed polyline gets one circle, and the circles are closed too, so the count goes 1
    // to 2, then 2 to 4, and stays at 4 for both refused radii.
    EXPECT_EQ(Polylines().size(), before * (c.taken ? 2 : 1)) << c.radius;
    EXPECT_EQ(boxes_.Texts(), c.taken ? std::vector<std::string>{}
                                      : std::vector<std::string>{"输入错误，范围。。。"})
        << c.radius;
    if (c.taken) {
      Dw_Lines* circle = Polylines().back();
      EXPECT_NEAR(Radius(circle), std::stod(c.radius), std::stod(c.radius) * 0.05) << c.radius;
      // The colour is the layer number, so 4 is the rectangle's own layer.
      EXPECT_EQ(circle->GetColor(), 4) << "on the polyline's own layer";
    }
  }
}

TEST_F(CentreCircleTest, ACircleGoesToTheCentreOfEachClosedPolylineInOneStep) {
  Dw_Lines* rect = AddRect(0, 0, 10, 20);
  Dw_Lines* other = AddRect(100, 100, 140, 120);
  const Gk_Pt open_points[] = {{200, 0, 0}, {240, 0, 0}, {240, 40, 0}};
  auto* open = new Dw_Lines(3);
  open->init(3, open_points);
  // An open three-point path marked closed gets no circle and loses the flag, so 3 polylines
  // become 5, not 6.
  open->closed(true);  // wrongly marked: it is corrected
  open->build_draw();
  Drawing().add_object(open);
  // An order made before the circles: a job would cut it without them.
  state_.m_orderedEntities = {rect, other};
  state_.m_bOrderValid = true;
  ASSERT_TRUE(Run("2", false));
  // The stored order was made before the circles, so it is marked invalid and the next job orders
  // it again.
  EXPECT_FALSE(state_.m_bOrderValid) << "the circles are part of the next order";
  const std::vector<Dw_Lines*> all = Polylines();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_LT((Centre(all[3]) - Gk_Pt(5, 10, 0)).len(), 0.01);
  EXPECT_LT((Centre(all[4]) - Gk_Pt(120, 110, 0)).len(), 0.01);
  EXPECT_FALSE(open->closed());
  EXPECT_TRUE(rect->closed() && other->closed());
  // All the circles are one undo step, so a single undo removes both.
  EXPECT_STREQ(Op().undo_redo()->cmd_list().cur()->name(), "addccircle");
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(Polylines().size(), 3u) << "undo takes every circle away";
}

TEST_F(CentreCircleTest, ANewLayerIsTheLowestOneNotInUseAndBecomesACuttingLayer) {
  Dw_Lines* rect = AddRect(0, 0, 10, 20, 1);
  // Layers 0, 1 and 3 are in use, so 2 is the lowest free layer; it was an engraving layer and is
  // turned into a cutting layer.
  Module().m_vUsedLay = {{0, 2, true}, {1, 2, true}, {3, 1, true}};
  Module().m_vLayInfo[2].mode = kLayerModeEngrave;
  ASSERT_TRUE(Run("1", true));
  const std::vector<Dw_Lines*> all = Polylines();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->GetColor(), 2);
  EXPECT_EQ(rect->GetColor(), 1) << "the polyline stays where it was";
  ASSERT_EQ(Module().m_vUsedLay.size(), 4u);
  const UsedLayer& added = Module().m_vUsedLay.back();
  EXPECT_EQ(added.layer, 2);
  EXPECT_EQ(added.mode, 2);
  EXPECT_TRUE(added.used);
  EXPECT_EQ(Module().m_vLayInfo[2].mode, kLayerModeCut);
  EXPECT_EQ(Posted(WM_USER + 1), 1) << "the machine panel refreshes its layers";
}

TEST_F(CentreCircleTest, WithEveryLayerInUseItSaysSoAndMakesNothing) {
  AddRect(0, 0, 10, 20);
  Module().m_vUsedLay.clear();
  // Every one of the kLayerCount layers is taken, so no new layer can be found.
  for (int layer = 0; layer < kLayerCount; ++layer) Module().m_vUsedLay.emplace_back(layer, 2, true);
  EXPECT_FALSE(Run("1", true));
  EXPECT_EQ(boxes_.Texts(), std::vector<std::string>{"层已经用完了，请重新设置层信息！"});
  EXPECT_EQ(Polylines().size(), 1u);
  EXPECT_EQ(Module().m_vUsedLay.size(), static_cast<std::size_t>(kLayerCount));
  // Nothing was made, so no undo step was recorded.
  EXPECT_FALSE(Op().is_can_undo());
}

TEST_F(CentreCircleTest, SelectedFiguresWithoutASelectionMakeNothing) {
  Dw_Lines* rect = AddRect(0, 0, 10, 20);
  Module().m_vUsedLay = {{0, 2, true}};
  state_.m_orderedEntities = {rect};
  state_.m_bOrderValid = true;
  // The dialog closes with OK, but an empty selection gives no polyline to work on.
  EXPECT_TRUE(Run("1", true, true));
  EXPECT_EQ(Polylines().size(), 1u);
  EXPECT_TRUE(state_.m_bOrderValid) << "nothing changed: the order stands";
  EXPECT_EQ(Module().m_vUsedLay.size(), 1u) << "no layer is taken for nothing";
  EXPECT_EQ(Posted(WM_USER + 1), 0);
}

}  // namespace

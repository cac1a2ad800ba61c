// The used-layer table and the layer assignment: the processing order of
// the rebuild, the modes it gives the layer records, the fill groups it
// wraps on fill layers and breaks on cut layers, the refusal of pictures
// mixed with vector entities, and undo around the wraps.
#include <gmock/gmock.h>

#include <map>

#include "cadcore/entities/image.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/window/window.h"
#include "shell/language/language.h"
#include "view/layers/layer_group.h"
#include "view_test_support.h"

namespace {

using view_test::ViewTest;

class UsedLayersTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView();
    document_->m_fileModule.m_vUsedLay.clear();
    for (LayerInfo& r : Module().m_vLayInfo) r.mode = kLayerModeCut;
  }
  CFileModule& Module() { return document_->m_fileModule; }
  std::vector<int> Layers() {
    std::vector<int> out;
    for (const UsedLayer& u : Module().m_vUsedLay) out.push_back(u.layer);
    return out;
  }
  Dw_Image* AddPicture(int layer) {
    auto* p = new Dw_Image;
    p->SetColor(layer, false);
    Drawing().add_object(p);
    return p;
  }
  // Every entity reachable from the drawing's list, with how often it is met.
  std::map<Dw_Object*, int> Reachable() {
    std::map<Dw_Object*, int> seen;
    for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next()) {
      ++seen[o];
      if (o->object_id() == Dw_Object::kGroup)
        for (Gk_Void_Node* n = static_cast<Dw_Group*>(o)->object_list().head(); n != nullptr;
             n = n->next())
          ++seen[static_cast<Dw_Object*>(n->entity())];
    }
    return seen;
  }
  void ExpectOwnedOnce() {
    for (const auto& [object, count] : Reachable()) EXPECT_EQ(count, 1) << object;
  }
};

TEST_F(UsedLayersTest, NewLayersComeInLayerOrderAfterTheOnesAlreadyListed) {
  AddRect(0, 0, 1, 1, 5);
  AddRect(0, 0, 1, 1, 2);
  AddRect(0, 0, 1, 1, 9);
  view_->RebuildUsedLayers(0);
  EXPECT_THAT(Layers(), ::testing::ElementsAre(2, 5, 9));
  Module().m_vUsedLay = {{9, 2, true}, {2, 2, true}, {5, 2, true}};
  AddRect(0, 0, 1, 1, 1);
  view_->RebuildUsedLayers(0);
  EXPECT_THAT(Layers(), ::testing::ElementsAre(9, 2, 5, 1));
  // The last entity of layer 2 goes: its entry goes, the others keep their order.
  for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
    if (o->GetColor() == 2) {
      Op().add_entity_to_selection(static_cast<Dw_Drawable*>(o), false);
      break;
    }
  Op().delete_selection();
  view_->RebuildUsedLayers(0);
  EXPECT_THAT(Layers(), ::testing::ElementsAre(9, 5, 1));
}

TEST_F(UsedLayersTest, AnEmptyDrawingLeavesLayerZeroInCutMode) {
  Module().m_vLayInfo[0].pause = 1;
  Module().m_vBmpLayInfo[0].pause = 1;
  view_->RebuildUsedLayers(0);
  ASSERT_EQ(Module().m_vUsedLay.size(), 1u);
  EXPECT_EQ(Module().m_vUsedLay[0].layer, 0);
  EXPECT_EQ(Module().m_vUsedLay[0].mode, kLayerModeCut);
  EXPECT_EQ(Module().m_vLayInfo[0].pause, 0);
  EXPECT_EQ(Module().m_vBmpLayInfo[0].pause, 0);
}

TEST_F(UsedLayersTest, EachRebuildTellsTheMachinePanelOnce) {
  HWND panel = platform::CreateHeadlessWindow(10, 10);
  state_.m_hMachinePanel = panel;
  platform::ClearMessageQueue();
  view_->RebuildUsedLayers(0);
  view_->RebuildUsedLayers(0);
  EXPECT_EQ(Posted(WM_USER + 1), 2);
  state_.m_hMachinePanel = nullptr;
  DestroyWindow(panel);
}

TEST_F(UsedLayersTest, TheRebuildGivesRecordsTheModeOfTheirEntities) {
  Module().m_vLayInfo[4].mode = kLayerModeDot;
  Module().m_vLayInfo[6].mode = kLayerModeEngrave;
  Module().m_vBmpLayInfo[3].mode = kLayerModeCut;
  AddRect(0, 0, 1, 1, 4);  // a dot layer not yet listed: its mode follows the curve
  AddRect(0, 0, 1, 1, 6);  // the first entity of a fill layer is a plain curve: cut
  AddPicture(3);
  view_->RebuildUsedLayers(0);
  EXPECT_EQ(Module().m_vLayInfo[4].mode, kLayerModeCut);
  EXPECT_EQ(Module().m_vLayInfo[6].mode, kLayerModeCut);
  EXPECT_EQ(Module().m_vBmpLayInfo[3].mode, kLayerModeBitmap);
  EXPECT_EQ(Module().m_vUsedLay[0].mode, kLayerModeBitmap) << "the picture's entry";
}

TEST_F(UsedLayersTest, ACurveJoiningAFillLayerIsWrappedIntoItsOwnFillGroup) {
  Module().m_vLayInfo[5].mode = kLayerModeCutAfterEngrave;
  Dw_Lines* first = AddRect(0, 0, 1, 1, 5);
  Op().add_entity_to_selection(first, false);
  view_->AssignSelectionToLayer(5, true);
  ASSERT_EQ(Drawing().object_list().get_head()->object_id(), Dw_Object::kGroup);
  Dw_Lines* joining = AddRect(5, 5, 6, 6, 5);
  view_->RebuildUsedLayers(0);
  ASSERT_EQ(Drawing().object_list().count(), 2);
  auto* wrapper = static_cast<Dw_Group*>(Drawing().object_list().get_tail());
  ASSERT_EQ(wrapper->object_id(), Dw_Object::kGroup);
  EXPECT_EQ(wrapper->object_list().first(), joining);
  EXPECT_TRUE(CutsOutline(*wrapper)) << "mode 3 cuts the outline too";
  EXPECT_EQ(wrapper->GetColor(), 5);
  ExpectOwnedOnce();
}

TEST_F(UsedLayersTest, FillLayersWrapTheirEntitiesAndCutLayersBreakTheGroupsUp) {
  Module().m_vLayInfo[5].mode = kLayerModeEngrave;
  Dw_Lines* a = AddRect(0, 0, 1, 1, 2);
  Dw_Lines* b = AddRect(5, 5, 6, 6, 5);
  Op().add_entity_to_selection(a, false);
  view_->AssignSelectionToLayer(5, true);
  ASSERT_EQ(Drawing().object_list().count(), 2);
  for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next()) {
    ASSERT_EQ(o->object_id(), Dw_Object::kGroup);
    EXPECT_FALSE(CutsOutline(*static_cast<Dw_Group*>(o))) << "mode 1 fills only";
  }
  EXPECT_EQ(a->GetColor(), 5);
  // Back onto the cut layer 2: the groups of layer 2 go, their members stay.
  Op().clear_selectlist(false);
  Dw_Object* group_of_a = Drawing().object_list().get_head();
  Op().add_entity_to_selection(static_cast<Dw_Drawable*>(group_of_a), false);
  view_->AssignSelectionToLayer(2, true);
  std::vector<Dw_Object*> kinds;
  for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
    kinds.push_back(o);
  EXPECT_THAT(kinds, ::testing::Contains(a));
  EXPECT_EQ(a->GetColor(), 2);
  ExpectOwnedOnce();
  // One undo takes the assignment back whole: a in its fill group again.
  Gk_Void_List changed;
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(Drawing().object_list().count(), 2);
  EXPECT_EQ(a->GetColor(), 5);
  ExpectOwnedOnce();
  ASSERT_TRUE(Op().undo(changed));
  EXPECT_EQ(a->GetColor(), 2);
  EXPECT_THAT(Reachable(), ::testing::Contains(::testing::Pair(a, 1)));
  EXPECT_THAT(Reachable(), ::testing::Contains(::testing::Pair(b, 1)));
  (void)b;
}

TEST_F(UsedLayersTest, NewFillGroupsShowFilledExactlyWhenTheSolidFillSettingIsOn) {
  Module().m_vLayInfo[5].mode = kLayerModeEngrave;
  // The layer holds a fill group: curves joining it are wrapped.
  Op().add_entity_to_selection(AddRect(0, 0, 1, 1, 5), false);
  view_->AssignSelectionToLayer(5, true);
  Op().clear_selectlist(false);
  for (const int solid : {0, 1}) {
    SCOPED_TRACE(solid);
    state_.m_iHatchSolid = solid;
    Dw_Lines* joining = AddRect(5, 5, 6, 6, 5);
    view_->RebuildUsedLayers(0);
    auto* wrapper = static_cast<Dw_Group*>(Drawing().object_list().get_tail());
    ASSERT_EQ(wrapper->object_id(), Dw_Object::kGroup);
    ASSERT_EQ(wrapper->object_list().first(), joining);
    EXPECT_EQ(wrapper->GetFill(), solid != 0) << "the flag the display reads";
  }
}

TEST_F(UsedLayersTest, PicturesAndVectorEntitiesNeverShareALayer) {
  Dw_Lines* curve = AddRect(0, 0, 1, 1, 2);
  Dw_Image* picture = AddPicture(3);
  AddRect(0, 0, 1, 1, 4);
  const int steps_before = Op().is_can_undo();
  platform::ScriptedMessageBoxes boxes;
  // A selection mixing pictures and curves.
  Op().add_entity_to_selection(curve, false);
  Op().add_entity_to_selection(picture, false);
  view_->AssignSelectionToLayer(7, true);
  // A picture onto a layer with curves.
  Op().clear_selectlist(false);
  Op().add_entity_to_selection(picture, false);
  view_->AssignSelectionToLayer(4, true);
  // A curve onto a layer with a picture.
  Op().clear_selectlist(false);
  Op().add_entity_to_selection(curve, false);
  view_->AssignSelectionToLayer(3, true);
  EXPECT_EQ(curve->GetColor(), 2);
  EXPECT_EQ(picture->GetColor(), 3);
  EXPECT_EQ(Op().is_can_undo(), steps_before) << "refused: no undo step";
  // Each refusal says why.
  EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{GetLangString(34977), GetLangString(34978),
                                                     GetLangString(34979)}));
  // Two pictures together are no mix.
  Dw_Image* second = AddPicture(3);
  Op().clear_selectlist(false);
  Op().add_entity_to_selection(picture, false);
  Op().add_entity_to_selection(second, false);
  view_->AssignSelectionToLayer(9, true);
  EXPECT_EQ(picture->GetColor(), 9);
  EXPECT_EQ(Module().m_vBmpLayInfo[9].mode, kLayerModeBitmap);
  EXPECT_EQ(boxes.Texts().size(), 3u) << "taken without a word";
}

// What the creation tool does: a shape made in one undo step and put on the
// current drawing layer, here a fill layer, then undone, redone and deleted.
TEST_F(UsedLayersTest, UndoAndRedoAroundAWrapKeepEveryEntityOwnedOnce) {
  Module().m_vLayInfo[5].mode = kLayerModeEngrave;
  Dw_Lines* earlier = AddRect(20, 20, 30, 30, 2);
  Op().add_entity_to_selection(earlier, false);
  view_->AssignSelectionToLayer(5, false);  // no history yet: the wrap is the drawing's state
  Op().clear_selectlist(false);

  Op().rec_cmd_begin("create lines");
  Dw_Lines* drawn = AddRect(0, 0, 10, 10, 0);
  Op().add_entity_to_selection(drawn, false);
  document_->PutSelectionOnLayer(5);
  Op().rec_cmd_end();
  view_->RebuildUsedLayers(0);
  ASSERT_EQ(Drawing().object_list().count(), 2);
  ExpectOwnedOnce();

  document_->OnEditUndo();
  EXPECT_EQ(Drawing().object_list().count(), 1) << "the drawn shape goes with its group";
  EXPECT_EQ(Reachable().count(drawn), 0u);
  ExpectOwnedOnce();
  document_->OnEditRedo();
  EXPECT_EQ(Drawing().object_list().count(), 2);
  EXPECT_EQ(Reachable()[drawn], 1);

  // A plain curve appended on the fill layer outside any command: the
  // rebuild wraps it with the last command, and undo takes both back.
  Op().rec_cmd_begin("paste");
  Dw_Lines* pasted = AddRect(40, 40, 50, 50, 5);
  Op().rec_cmd_end();
  view_->RebuildUsedLayers(0);
  EXPECT_EQ(Reachable()[pasted], 1);
  EXPECT_NE(Drawing().object_list().get_tail(), pasted) << "wrapped";
  document_->OnEditUndo();
  EXPECT_EQ(Reachable().count(pasted), 0u);
  document_->OnEditRedo();
  EXPECT_EQ(Reachable()[pasted], 1);

  // Delete everything, undo, redo: the history and the drawing hold each
  // entity once (the sanitizer build frees them all at the end).
  Op().clear_selectlist(false);
  for (Dw_Object* o = Drawing().object_list().get_head(); o != nullptr; o = o->next())
    Op().add_entity_to_selection(static_cast<Dw_Drawable*>(o), false);
  Key(VK_DELETE);
  EXPECT_TRUE(Drawing().object_list().is_empty());
  document_->OnEditUndo();
  ExpectOwnedOnce();
  EXPECT_EQ(Reachable()[drawn], 1);
  document_->OnEditRedo();
  EXPECT_TRUE(Drawing().object_list().is_empty());
  document_->OnEditUndo();
  document_->OnEditUndo();
  ExpectOwnedOnce();
}

// The layer button's menu opens where the pointer is, on the button, not
// where the mouse last crossed the view; its item sets the current layer.
class LayerMenuTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    MakeView(true);
  }
};

TEST_F(LayerMenuTest, TheMenuOpensAtThePointerAndItsItemSetsTheCurrentLayer) {
  MoveTo(Gk_Pt(100, 100, 0));
  ASSERT_TRUE(SetCursorPos(12, 345));
  platform::ScriptedUi ui;
  POINT where{-1, -1};
  std::string text;
  ui.Menu([&](platform::MenuDriver& d) {
    where = d.Where();
    text = d.ItemText(32876);
    d.Choose(32876);
  });
  ASSERT_TRUE(Frame().Actions().Execute(32873));
  EXPECT_EQ(where.x, 12);
  EXPECT_EQ(where.y, 345);
  EXPECT_EQ(text, GetLangString(33002));
  EXPECT_EQ(document_->m_currentLayer, 2);
}

}  // namespace

// The document's editing commands on a bare view: undo and redo with what
// follows them, the refusal of a step that cannot be taken back whole, edit
// mode, and putting the selection on a layer.
#include <gmock/gmock.h>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "bare_view.h"
#include "shell_test_support.h"

namespace {

using ::testing::ElementsAre;

class DocumentEditsTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    config_home_ =
        std::make_unique<shell_test::ScopedEnv>("XDG_CONFIG_HOME", (dir_ / "home").c_str());
    app_ = std::make_unique<CQuelmarkApp>(state_);
    app_->m_viewFactory = [this](CQuelmarkDoc&, CAppState& state) {
      auto v = std::make_unique<shell_test::BareView>(state);
      view_ = v.get();
      return v;
    };
    ASSERT_TRUE(app_->InitInstance({}, "quelmark-edits-" + std::to_string(getpid())));
    view_->calls.clear();
  }
  void TearDown() override {
    app_.reset();
    platform::ClearMessageQueue();
    config_home_.reset();
    ProgramFolderTest::TearDown();
  }
  Dw_Operation& Op() { return view_->m_operation; }
  Dw_Lines* AddLine() {
    auto* l = new Dw_Lines(2);
    Op().drawing()->add_object(l);
    return l;
  }
  void Command(UINT id) { app_->MainFrame()->GetFrame()->Actions().Execute(id); }
  bool Enabled(UINT id) { return app_->MainFrame()->GetFrame()->Actions().Update(id).enabled; }

  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  std::unique_ptr<shell_test::ScopedEnv> config_home_;
  CAppState state_;
  std::unique_ptr<CQuelmarkApp> app_;
  shell_test::BareView* view_ = nullptr;
};

TEST_F(DocumentEditsTest, UndoAndRedoTakeOneStepAndRebuildTheUsedLayers) {
  EXPECT_FALSE(Enabled(32780));
  EXPECT_FALSE(Enabled(32781));
  Op().rec_cmd_begin("create lines");
  Dw_Lines* line = AddLine();
  Op().rec_cmd_end();
  Op().add_entity_to_selection(line, false);
  state_.m_bOrderValid = true;
  ASSERT_TRUE(Enabled(32780));
  Command(32780);
  EXPECT_TRUE(Op().drawing()->object_list().is_empty());
  EXPECT_TRUE(Op().selection().is_empty());
  EXPECT_FALSE(state_.m_bOrderValid);
  EXPECT_TRUE(Op().changed());
  EXPECT_THAT(view_->calls, ElementsAre("used layers"));
  EXPECT_TRUE(Enabled(32781));
  Command(32781);
  EXPECT_EQ(Op().drawing()->object_list().get_head(), line);
  EXPECT_FALSE(Enabled(32781));
}

TEST_F(DocumentEditsTest, AStepThatCannotBeTakenBackChangesNothingAndSaysSo) {
  Dw_Lines* line = AddLine();
  Op().rec_cmd_begin("delete");
  line->lose(Op().drawing()->object_list());
  Op().rec_cmd_end();
  Command(32780);
  ASSERT_EQ(Op().drawing()->object_list().get_head(), line);
  // Something outside the history took the line into a list of its own.
  Dw_Object_List elsewhere;
  Op().drawing()->object_list().remove(line);
  elsewhere.add_tail(line);
  platform::ScriptedMessageBoxes boxes;
  Command(32781);
  EXPECT_THAT(boxes.Texts(), ElementsAre(GetLangString(33191)));
  EXPECT_TRUE(Op().is_can_redo());
  elsewhere.remove(line);
  Op().drawing()->object_list().add_tail(line);
  Command(32781);
  EXPECT_TRUE(Op().drawing()->object_list().is_empty());
}

TEST_F(DocumentEditsTest, EditModeShowsEveryVertexWhileItIsOn) {
  Dw_Lines* a = AddLine();
  Dw_Lines* b = AddLine();
  Command(32783);
  EXPECT_TRUE(Op().edit_mode());
  EXPECT_EQ(a->show_key_points(), 1);
  EXPECT_EQ(b->show_key_points(), 1);
  EXPECT_EQ(app_->MainFrame()->GetFrame()->Actions().Update(32783).checked, 1);
  Command(32783);
  EXPECT_FALSE(Op().edit_mode());
  EXPECT_EQ(a->show_key_points(), 0);
}

TEST_F(DocumentEditsTest, PutSelectionOnLayerTakesLayers0To15) {
  CQuelmarkDoc& doc = *app_->Document();
  doc.PutSelectionOnLayer(16);
  doc.PutSelectionOnLayer(-1);
  doc.PutSelectionOnLayer(3);
  EXPECT_THAT(view_->calls, ElementsAre("layer 3"));
  // Two heads in smart mode: the work array goes back to one cell first.
  state_.m_iMulEnable = 1;
  state_.m_iWorkStyle = 1;
  state_.m_workArray.rows = 4;
  Op().cur_draw_render()->array_cols = 3;
  doc.PutSelectionOnLayer(16);
  EXPECT_EQ(state_.m_workArray.rows, 1);
  EXPECT_EQ(Op().cur_draw_render()->array_cols, 1);

  Dw_Lines* line = AddLine();
  doc.SetEntityLayer(2, line);
  EXPECT_EQ(line->GetColor(), 2);
  EXPECT_EQ(line->general().display_color(), 0x0000FF);
}

TEST_F(DocumentEditsTest, ToolCommandsAskTheViewForTheirTool) {
  Command(32773);
  Command(32771);
  Command(32777);
  EXPECT_THAT(view_->calls, ElementsAre("tool -300", "tool -100", "tool -101"));
}

}  // namespace

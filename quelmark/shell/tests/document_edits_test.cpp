// The document's editing commands on a bare view: undo and redo with what
// follows them, the refusal of a step that cannot be taken back whole, edit
// mode, and putting the selection on a layer.
#include <gmock/gmock.h>

#include <cstring>

#include "cadcore/annotation/text.h"
#include "cadcore/curves/lines.h"
#include "cadcore/text/text_style.h"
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

// SetUp clears the view's call record after start-up, so tests see only the calls made by their
// own steps.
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
  // The line is added with no points set and no draw data built.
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
  // The recorded step is the only one in the history, so undo and redo start disabled and undo
  // becomes enabled only after it.
  Op().rec_cmd_begin("create lines");
  Dw_Lines* line = AddLine();
  Op().rec_cmd_end();
  Op().add_entity_to_selection(line, false);
  state_.m_bOrderValid = true;
  ASSERT_TRUE(Enabled(32780));
  // Undo empties the drawing and the selection, marks the order invalid and the drawing changed,
  // and asks the view only to rebuild the used layers. Redo brings the line back and then has
  // nothing left to redo.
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
  // The step records the line leaving the drawing's list, and undo puts it back.
  line->lose(Op().drawing()->object_list());
  Op().rec_cmd_end();
  Command(32780);
  ASSERT_EQ(Op().drawing()->object_list().get_head(), line);
  // Something outside the history took the line into a list of its own.
  Dw_Object_List elsewhere;
  Op().drawing()->object_list().remove(line);
  elsewhere.add_tail(line);
  platform::ScriptedMessageBoxes boxes;
  // Redo is refused with text 33191 while the line is held by another list, and it stays
  // available. Once the line is back in the drawing, redo goes through.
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
  // Edit mode turns on key points for every entity in the drawing and checks the command; running
  // it again turns them off.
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
  // Layers 16 and -1 are ignored, and 3 reaches the view without recording.
  doc.PutSelectionOnLayer(16);
  doc.PutSelectionOnLayer(-1);
  doc.PutSelectionOnLayer(3);
  EXPECT_THAT(view_->calls, ElementsAre("layer 3"));
  // Two heads in smart mode: the work array goes back to one cell first.
  state_.m_iMulEnable = 1;
  state_.m_iWorkStyle = 1;
  state_.m_workArray.rows = 4;
  Op().cur_draw_render()->array_cols = 3;
  // In this mode the work array and the render's columns go back to one cell even when the layer
  // given is refused.
  doc.PutSelectionOnLayer(16);
  EXPECT_EQ(state_.m_workArray.rows, 1);
  EXPECT_EQ(Op().cur_draw_render()->array_cols, 1);

  Dw_Lines* line = AddLine();
  // Putting an entity on layer 2 sets its colour index to 2, and its display colour becomes
  // 0x0000FF.
  doc.SetEntityLayer(2, line);
  EXPECT_EQ(line->GetColor(), 2);
  EXPECT_EQ(line->general().display_color(), 0x0000FF);
}

TEST_F(DocumentEditsTest, ToolCommandsAskTheViewForTheirTool) {
  // Each tool command asks the view to start the tool with its tag: -300, -100 and -101 in turn.
  Command(32773);
  Command(32771);
  Command(32777);
  EXPECT_THAT(view_->calls, ElementsAre("tool -300", "tool -100", "tool -101"));
}

// A text of one "O" in a TrueType face: two closed contours.
class TextPolylinesTest : public DocumentEditsTest {
 protected:
  void SetUp() override {
    DocumentEditsTest::SetUp();
    // The global default face is saved whole, using the buffer's full size, and restored in
    // TearDown, so other tests see it unchanged.
    std::memcpy(saved_fname_, g_default_fname, sizeof saved_fname_);
    std::strcpy(g_default_fname, "Liberation Sans");
    style_ = std::make_unique<Dw_Text_Style>("test", "ARIAL.TTF", "gbcbig.shx", 10.0, 1.0, 0.0,
                                             0.0, 0, 0, 1.0, 0.0);
  }
  void TearDown() override {
    std::memcpy(g_default_fname, saved_fname_, sizeof saved_fname_);
    DocumentEditsTest::TearDown();
  }
  // Built texts get the style and their draw data. A text without them is refused, as the test on
  // a never-built text shows.
  std::unique_ptr<Dw_Text> Text(char const* s) {
    auto t = std::make_unique<Dw_Text>(Gk_Pt(), s);
    t->init_text_style(style_.get());
    t->build_draw();
    return t;
  }
  CQuelmarkDoc& Doc() { return *app_->Document(); }

  char saved_fname_[Dw_Text_Style::kFontNameSize] = {};
  std::unique_ptr<Dw_Text_Style> style_;
};

TEST_F(TextPolylinesTest, OutlinesBecomeSelectedPolylinesOnTheCurrentLayer) {
  Doc().m_currentLayer = 3;
  Op().edit_mode(true);
  auto text = Text("O");
  Gk_Void_List out;
  // Edit mode and layer 3 carry over to each outline. Each one gets user flag 1, colour 3, layer
  // 3's display colour and shown key points, and is added to the drawing and to the selection.
  ASSERT_TRUE(Doc().TextToPolylines(text.get(), 0, Op().drawing(), out, 0));
  ASSERT_EQ(out.count(), 2);
  for (Gk_Void_Node* n = out.head(); n != nullptr; n = n->next()) {
    auto* l = static_cast<Dw_Lines*>(n->entity());
    EXPECT_EQ(l->user_flag(), 1);
    EXPECT_EQ(l->GetColor(), 3);
    EXPECT_EQ(l->general().display_color(), Doc().m_fileModule.GetColor_Index(3));
    EXPECT_EQ(l->show_key_points(), 1);
    EXPECT_TRUE(Op().drawing()->object_list().contains(l));
    EXPECT_TRUE(Op().selection().contains(l));
  }
  EXPECT_EQ(Op().selection().count(), 2);
  EXPECT_EQ(text->draw_node() != nullptr, true);  // the text itself is left alone
}

TEST_F(TextPolylinesTest, NothingIsMadeForAMissingOrEmptyText) {
  Gk_Void_List out;
  // A null text or one never built returns false.
  EXPECT_FALSE(Doc().TextToPolylines(nullptr, 0, Op().drawing(), out, 0));
  Dw_Text never_built(Gk_Pt(), "O");
  EXPECT_FALSE(Doc().TextToPolylines(&never_built, 0, Op().drawing(), out, 0));
  auto blank = Text(" ");
  view_->calls.clear();
  // A blank text returns true but makes no polylines and asks nothing of the view.
  EXPECT_TRUE(Doc().TextToPolylines(blank.get(), 0, Op().drawing(), out, 0));
  EXPECT_TRUE(out.is_empty());
  EXPECT_TRUE(Op().drawing()->object_list().is_empty());
  EXPECT_TRUE(view_->calls.empty());  // no layer asked for, none claimed
}

}  // namespace

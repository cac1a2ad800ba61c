// The drawing's modified state and the question before a modified drawing
// goes, on a bare view: the state follows the undo history back and forth
// from the last save, and Exit, New, Open and a hand-over ask Save / Don't
// Save / Cancel, where Cancel and a save that did not happen keep the
// drawing and the window.
#include <gmock/gmock.h>

#include "cadcore/curves/lines.h"
#include "document_fixture.h"
#include "platform/controls/image_list.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window_backend.h"
#include "shell/language/text_format.h"
#include "shell/report/save_question_dialog.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSquareDxf[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n0\n"
    "0\nLINE\n8\n0\n10\n10\n20\n0\n11\n10\n21\n10\n"
    "0\nENDSEC\n0\nEOF\n";

class SaveQuestionTest : public shell_test::DocumentTest {
 protected:
  // A line drawn as a tool draws it: one recorded step.
  void DrawLine(double x) {
    const Gk_Pt points[] = {{x, 0, 0}, {x + 10, 0, 0}};
    auto* l = new Dw_Lines(2);
    l->init(2, points);
    Op().rec_cmd_begin("line");
    Op().drawing()->add_object(l);
    l->create_cmd(nullptr);
    Op().rec_cmd_end();
  }
  bool Modified() { return Doc().IsModified() != FALSE; }
  HWND Window() { return app_->MainFrame()->GetSafeHwnd(); }
};

TEST_F(SaveQuestionTest, TheDrawingIsModifiedUntilTheHistoryIsBackAtTheSavedState) {
  EXPECT_FALSE(Modified()) << "a new drawing";
  DrawLine(0);
  EXPECT_TRUE(Modified());
  Doc().OnEditUndo();
  EXPECT_FALSE(Modified()) << "undone back to the new drawing";
  Doc().OnEditRedo();
  EXPECT_TRUE(Modified());

  ASSERT_TRUE(Doc().OnSaveDocument((dir_ / "one.qmk").c_str()));
  EXPECT_FALSE(Modified()) << "saved";
  Doc().OnEditUndo();
  EXPECT_TRUE(Modified()) << "the saved line undone";
  Doc().OnEditRedo();
  EXPECT_FALSE(Modified()) << "and brought back";

  // Another step after an undo leaves the saved state behind for good.
  Doc().OnEditUndo();
  DrawLine(20);
  Doc().OnEditUndo();
  EXPECT_TRUE(Modified()) << "the history never returns to the saved line";

  // A change no step can take back stays until the next save.
  ASSERT_TRUE(Doc().OnSaveDocument((dir_ / "one.qmk").c_str()));
  Doc().SetModifiedFlag(TRUE);
  DrawLine(40);
  Doc().OnEditUndo();
  EXPECT_TRUE(Modified());
  ASSERT_TRUE(Doc().OnSaveDocument((dir_ / "one.qmk").c_str()));
  EXPECT_FALSE(Modified());
}

TEST_F(SaveQuestionTest, EveryRoadThatReplacesTheDrawingAsksAndCancelKeepsIt) {
  const std::string square = Write("square.dxf", kSquareDxf);
  struct Road {
    const char* name;
    std::function<void()> run;
  };
  const Road roads[] = {
      {"exit", [this] { SendMessage(Window(), WM_CLOSE, 0, 0); }},
      {"new", [this] { Actions().Execute(57600); }},
      {"open", [this, &square] { app_->OpenDocumentFile(square); }},
      {"hand-over",
       [this] {
         app_->MainFrame()->m_hostDrawing = kSquareDxf;
         SendMessage(Window(), kHostDxfMessage, 0, 0);
       }},
  };
  // The answers, and whether the drawing with its one line goes: Save as a
  // job file goes on once written; Save whose file dialog is cancelled, or
  // whose file cannot be written, keeps it.
  struct Answer {
    int button;
    const char* save_as;  // the name the file dialog takes; null: cancelled
    bool goes;
  };
  const Answer answers[] = {{IDCANCEL, nullptr, false},
                            {IDNO, nullptr, true},
                            {IDYES, nullptr, false},
                            {IDYES, "missing/kept.qmk", false},
                            {IDYES, "kept.qmk", true}};
  for (const Road& road : roads) {
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(road.name) + " " + std::to_string(a.button) + " " +
                   (a.save_as != nullptr ? a.save_as : "-"));
      StartApp();
      fs::remove(dir_ / "kept.qmk");
      DrawLine(0);
      platform::ScriptedMessageBoxes boxes;
      platform::ScriptedUi ui;
      std::string question;
      ui.Dialog([&](platform::DialogDriver& d) {
        question = d.Text(CSaveQuestionDlg::kQuestion);
        d.Click(a.button);
      });
      if (a.button == IDYES) {
        ui.FileDialog([&](platform::FileDialogDriver& d) {
          if (a.save_as == nullptr) return d.Cancel();
          d.ChangeFolder(dir_);
          d.SelectFile(a.save_as);
          d.Accept();
        });
      }
      const HWND window = Window();
      road.run();
      EXPECT_EQ(ui.Unused(), 0);
      EXPECT_THAT(question, ::testing::HasSubstr("无标题")) << "it names the drawing";
      const bool window_kept = IsWindow(window) != FALSE;
      const bool drawing_kept = window_kept && Entities() == 1;
      EXPECT_EQ(!drawing_kept, a.goes);
      EXPECT_TRUE(window_kept || std::string(road.name) == "exit");
      EXPECT_EQ(fs::exists(dir_ / "kept.qmk"), a.save_as != nullptr && a.goes);
      EXPECT_TRUE(!drawing_kept || Modified()) << "a kept drawing stays unsaved";
    }
  }
}

// A file written without part of the drawing does not hold the drawing: it
// stays unsaved, and Save in the question keeps it, with the report shown.
TEST_F(SaveQuestionTest, ASaveThatLeavesPartOfTheDrawingOutLeavesItUnsaved) {
  DrawLine(0);
  // The test view rebuilds no used layers: a curve on a layer outside the
  // table stands for anything the job file has no record for.
  Doc().m_fileModule.SetColor_one(
      40, static_cast<Dw_Drawable*>(Op().drawing()->object_list().get_tail()));
  {
    platform::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(Doc().OnSaveDocument((dir_ / "part.qmk").c_str()));
    EXPECT_EQ(boxes.Texts().size(), 1u) << "the report";
  }
  EXPECT_TRUE(Modified());

  const HWND window = Window();
  {
    platform::ScriptedMessageBoxes boxes;
    platform::ScriptedUi ui;
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDYES); });
    ui.FileDialog([this](platform::FileDialogDriver& d) {
      d.ChangeFolder(dir_);
      d.SelectFile("again.qmk");
      d.Accept();
    });
    SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(ui.Unused(), 0);
    EXPECT_TRUE(fs::exists(dir_ / "again.qmk"));
    EXPECT_EQ(boxes.Texts().size(), 1u) << "the report";
  }
  // The status bar does not say it was saved.
  const platform::StatusPane* status = app_->MainFrame()->GetFrame()->FindPane(0);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text, "已写入 again.qmk（" + FileSizeText(dir_ / "again.qmk") +
                              "），但图形中有 1 个对象没有写入：图形仍未保存。");
  ASSERT_TRUE(IsWindow(window)) << "the drawing was not saved whole";
  EXPECT_EQ(Entities(), 1);
  EXPECT_TRUE(Modified());

  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDNO); });
  SendMessage(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window)) << "Don't Save lets it go";
}

TEST_F(SaveQuestionTest, TheQuestionStandsBesideTheQuestionMark) {
  platform::ScriptedUi ui;
  UINT sign = 0;
  ui.Dialog([&sign](platform::DialogDriver& d) {
    sign = platform::IconSign(reinterpret_cast<HICON>(
        SendMessage(d.Control(CSaveQuestionDlg::kSign), STM_GETICON, 0, 0)));
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(AskToSaveChanges("part.qmk"), IDCANCEL);
  EXPECT_EQ(sign, MB_ICONQUESTION);
}

TEST_F(SaveQuestionTest, AnUnmodifiedDrawingGoesWithoutAQuestion) {
  const std::string square = Write("square.dxf", kSquareDxf);
  ASSERT_TRUE(app_->OpenDocumentFile(square));
  ASSERT_EQ(Entities(), 2);
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  ASSERT_TRUE(app_->OpenDocumentFile(square)) << "a drawing just opened";
  DrawLine(0);
  Doc().OnEditUndo();
  Actions().Execute(57600);
  EXPECT_EQ(Entities(), 0) << "a change undone";
  const HWND window = Window();
  SendMessage(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_THAT(ui.Log(), ::testing::IsEmpty());
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(SaveQuestionTest, LayerParametersChangedSinceTheSaveCountAsAChange) {
  // A layer's speed, power or output goes into the job file and no undo step
  // records it: leaving without a question would lose it.
  const std::string square = Write("square.dxf", kSquareDxf);
  ASSERT_TRUE(app_->OpenDocumentFile(square));
  ASSERT_FALSE(Modified());
  std::vector<LayerInfo>& layers = Doc().m_fileModule.m_vLayInfo;
  const double speed = layers[1].WORKSPEED;
  layers[1].WORKSPEED = speed + 10;
  EXPECT_TRUE(Modified()) << "a vector layer's speed";
  layers[1].WORKSPEED = speed;
  EXPECT_FALSE(Modified()) << "set back as it was";
  Doc().m_fileModule.m_vBmpLayInfo[3].output ^= 1;
  EXPECT_TRUE(Modified()) << "a bitmap layer's output";

  const fs::path saved = dir_ / "layers.qmk";
  ASSERT_TRUE(Doc().OnSaveDocument(saved.c_str()));
  EXPECT_FALSE(Modified()) << "saved with it";
  const int output = Doc().m_fileModule.m_vBmpLayInfo[3].output;
  ASSERT_TRUE(app_->OpenDocumentFile(saved.string()));
  EXPECT_EQ(Doc().m_fileModule.m_vBmpLayInfo[3].output, output) << "the job file kept it";
  EXPECT_FALSE(Modified()) << "as opened";

  // An empty drawing has no job to lose; its layers live on in the settings.
  Actions().Execute(57600);
  ASSERT_EQ(Entities(), 0);
  layers[2].LASERENERGY += 5;
  EXPECT_FALSE(Modified());
}

}  // namespace

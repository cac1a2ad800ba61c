// The program put together as main() does, on the headless backend and on
// Qt's offscreen platform: a drawn rectangle is not lost on the way out.
// Exit from the menu, a close sent to the window and Qt's own close ask
// Save / Don't Save / Cancel in the user's language; Cancel keeps the window
// and the drawing, Save writes the job file through Save As and closes, and a
// drawing undone back to where it was saved closes without a question. The
// question is left as a screenshot in both languages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <filesystem>
#include <functional>

#include "cadcore/kernel/drawing.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/save_question_dialog.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

class UnsavedDrawing : public app_test::ProgramOnQt, public ::testing::WithParamInterface<bool> {
 protected:
  UnsavedDrawing() : ProgramOnQt("quelmark_unsaved", GetParam()) {}
  static int Entities() { return g_pActiveView->m_operation.drawing()->object_list().count(); }
  // The question's script: what it asked, its three buttons, then `answer`.
  void Answer(platform::ScriptedUi& ui, int answer, const std::string& shot = {}) {
    ui.Dialog([this, answer, shot](platform::DialogDriver& d) {
      question_ = d.Text(CSaveQuestionDlg::kQuestion);
      buttons_ = {d.Text(IDYES), d.Text(IDNO), d.Text(IDCANCEL)};
      if (!shot.empty()) Shot(d.Dialog(), shot);
      d.Click(answer);
    });
  }

  std::string question_;
  std::vector<std::string> buttons_;
};

TEST_P(UnsavedDrawing, ExitAsksAndOnlySavingOrLettingGoClosesTheWindow) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  const HWND window = app.MainFrame()->GetSafeHwnd();
  DrawRectangle(frame, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  ASSERT_EQ(Entities(), 1);
  platform::ScriptedMessageBoxes boxes;

  struct Close {
    const char* how;
    std::function<void()> run;
  };
  std::vector<Close> closes = {
      {"the file menu's Exit", [&] { frame.ChooseMenuCommand(57665); }},
      {"a close sent to the window", [&] { SendMessage(window, WM_CLOSE, 0, 0); }},
  };
  if (on_qt_) {
    closes.push_back({"the window system's close", [] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                          if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible())
                            main->close();
                      }});
  }
  for (const Close& close : closes) {
    SCOPED_TRACE(close.how);
    platform::ScriptedUi ui;
    Answer(ui, IDCANCEL, close.how == closes.front().how ? "save_question_chinese" : "");
    close.run();
    Settle();
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 34910"});
    EXPECT_EQ(question_, "是否保存对“无标题”的修改？");
    EXPECT_EQ(buttons_, (std::vector<std::string>{"保存", "不保存", "取消"}));
    EXPECT_TRUE(IsWindow(window)) << "Cancel keeps the program";
    EXPECT_EQ(Entities(), 1) << "and the drawing";
  }

  // In English the question and its buttons are English.
  SelectLanguage(1033);
  SendMessage(window, WM_USER + 4, 0, 0);
  {
    platform::ScriptedUi ui;
    Answer(ui, IDCANCEL, "save_question_english");
    frame.ChooseMenuCommand(57665);
    Settle();
    EXPECT_EQ(question_, "Save changes to Untitled?");
    EXPECT_EQ(buttons_, (std::vector<std::string>{"Save", "Don't Save", "Cancel"}));
    EXPECT_TRUE(IsWindow(window));
  }

  // Save: the job file is written through Save As, then the program ends.
  fs::create_directories(dir_ / "drawings");
  platform::ScriptedUi ui;
  Answer(ui, IDYES);
  ChooseFile(ui, dir_ / "drawings", "rect.qmk");
  frame.ChooseMenuCommand(57665);
  Settle();
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
  ASSERT_TRUE(fs::exists(dir_ / "drawings" / "rect.qmk"));

  // What was saved is the drawn rectangle.
  CAppState again_state;
  CQuelmarkApp again(again_state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(again, {(dir_ / "drawings" / "rect.qmk").string()}));
  EXPECT_EQ(Entities(), 1);
  EndProgram(again);
}

TEST_P(UnsavedDrawing, ADrawingBackAtItsSavedStateClosesWithoutAQuestion) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  const HWND window = app.MainFrame()->GetSafeHwnd();
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  DrawRectangle(frame, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  ASSERT_EQ(Entities(), 1);
  frame.ChooseMenuCommand(57643);  // Undo
  Settle();
  ASSERT_EQ(Entities(), 0);
  frame.ChooseMenuCommand(57600);  // New: nothing to save
  DrawRectangle(frame, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  ChooseFile(ui, dir_, "kept.qmk");
  frame.ChooseMenuCommand(57604);  // Save As
  Settle();
  ASSERT_TRUE(fs::exists(dir_ / "kept.qmk"));
  frame.ChooseMenuCommand(57665);
  Settle();
  EXPECT_FALSE(IsWindow(window)) << "closed at once";
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"file dialog"}) << "never asked";
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, UnsavedDrawing, ::testing::Bool(), app_test::BackendName);

}  // namespace

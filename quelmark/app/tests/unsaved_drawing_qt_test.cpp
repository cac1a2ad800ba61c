// The program put together as main() does, on the headless backend and on
// Qt's offscreen platform: a drawn rectangle is not lost on the way out.
// Exit from the menu, a close sent to the window and Qt's own close ask
// Save / Don't Save / Cancel in the user's language; Cancel keeps the window
// and the drawing, Save writes the job file through Save As and closes, and a
// drawing undone back to where it was saved closes without a question. The
// question is left as a screenshot in both languages. On Qt, a question
// after one answered with the mouse shows in front with the focus.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>

#include "cadcore/kernel/drawing.h"
#include "modal_question_checks.h"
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

using modal_question::ClickWithTheMouse;

class QuestionsOnQt : public app_test::ProgramOnQt {
 protected:
  QuestionsOnQt() : ProgramOnQt("quelmark_questions_qt") {}
  static int Entities() { return g_pActiveView->m_operation.drawing()->object_list().count(); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    events_.emplace();  // once Qt is up
  }
  void TearDown() override {
    events_.reset();
    ProgramOnQt::TearDown();
  }
  // Arms `answer` for the next question that runs: once it shows, what a
  // person sees of it is checked (shown once and never withdrawn since, a
  // modal dialog kept over the main window, in front with the focus, under
  // the program's title) and `answer` answers it.
  void WhenAsked(std::function<void(QWidget& question)> answer) {
    QTimer::singleShot(0, [this, answer] {
      QApplication::processEvents();  // what the window system said of it
      QWidget* question = QApplication::activeModalWidget();
      ++asked_;
      if (question == nullptr) {
        ADD_FAILURE() << "no question shows";
        return;
      }
      modal_question::ExpectShownInFront(question, MainWindow(), *events_);
      EXPECT_EQ(question->windowTitle().toStdString(), ProgramTitle());
      answer(*question);
      events_->seen.erase(question);  // its widget's address may come again
    });
  }
  static void TypeEscape(QWidget& question) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(question.focusWidget() ? question.focusWidget() : &question, &escape);
  }

  std::optional<modal_question::ShowsAndHides> events_;
  int asked_ = 0;
};

// A hand-over's save question answered with the mouse, then the window
// closed: the exit question shows in front with the focus, in Chinese and
// in English, whether Esc or the mouse answers it.
TEST_F(QuestionsOnQt, TheExitQuestionAfterAHandOversAnsweredWithTheMouseShowsInFront) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  CMainFrame& main = *app.MainFrame();
  const HWND window = main.GetSafeHwnd();
  DrawRectangle(*main.GetFrame(), Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  ASSERT_EQ(Entities(), 1);

  // A circle handed over; the drawing is kept.
  main.m_hostDrawing =
      "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n50\n20\n50\n40\n25\n0\nENDSEC\n0\nEOF\n";
  main.m_hostDrawingName = "disc.dxf";
  WhenAsked([](QWidget& question) { ClickWithTheMouse(question, "取消"); });
  PostMessage(window, kHostDxfMessage, 0, 0);
  Settle();
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(Entities(), 1) << "Cancel keeps the drawing";

  struct Close {
    int language;
    std::function<void(QWidget&)> answer;
    bool ends;
  };
  const Close closes[] = {
      {2052, TypeEscape, false},
      {1033, [](QWidget& q) { ClickWithTheMouse(q, "Cancel"); }, false},
      {1033, [](QWidget& q) { ClickWithTheMouse(q, "Don't Save"); }, true},
  };
  for (const Close& close : closes) {
    SCOPED_TRACE(close.language);
    SelectLanguage(close.language);
    SendMessage(window, WM_USER + 4, 0, 0);
    Settle();
    const int before = asked_;
    WhenAsked(close.answer);
    MainWindow()->close();  // the window system's close (Alt+F4)
    Settle();
    EXPECT_EQ(asked_, before + 1);
    EXPECT_EQ(IsWindow(window) == FALSE, close.ends);
  }
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, UnsavedDrawing, ::testing::Bool(), app_test::BackendName);

}  // namespace

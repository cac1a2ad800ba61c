// The selection and preparation dialogs in the running program on Qt's
// offscreen platform, each opened by its command from the frame's bars and
// menus with a rectangle selected, left as a screenshot for a person to
// look at; the size dialog's OK halves the rectangle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

// Opens five dialogs through Shoot, each by its command id with a rectangle selected, and checks
// that exactly the expected dialog id appeared. The size dialog is then driven by hand, and its
// result is read from the rectangle's width. Copy, paste and grouping follow on the same frame and
// view. Shoot and the later steps share the running app, the view's selection and the rectangle.
class SelectionDialogsOnQt : public app_test::ProgramOnQt {
 protected:
  SelectionDialogsOnQt() : ProgramOnQt("quelmark_selection_dialogs_qt") {}
  // Runs `command`; its dialog `id` is left as a screenshot and closed by
  // `close`.
  void Shoot(CQuelmarkApp& app, UINT command, int id, const char* name, int close) {
    // The dialog handler is registered before the command runs, so it is waiting when the dialog
    // opens modally.
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      QApplication::processEvents();
      EXPECT_TRUE(platform::qt::SaveScreenshot(d.Dialog(), shots_ / name)) << name;
      if (close == IDCANCEL)
        d.PressEscape();
      else
        d.Click(close);
    });
    platform::Frame* frame = app.MainFrame()->GetFrame();
    frame->UpdateCommandUi();
    // Commands with a control on a bar are pressed as that control; the others run through the
    // frame's actions.
    if (frame->FindControl(command) != nullptr)
      frame->PressButton(command);
    else
      frame->Actions().Execute(command);
    Settle();
    // Unused() of 0 means the handler ran, and the log shows the one dialog that opened.
    EXPECT_EQ(ui.Unused(), 0) << name;
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog " + std::to_string(id)}) << name;
  }
};

TEST_F(SelectionDialogsOnQt, EachDialogOpensFromItsCommandOnTheRunningFrame) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  // The process id makes the instance name unique to each test process.
  ASSERT_TRUE(app.InitInstance({}, "quelmark-dialogs-qt-" + std::to_string(getpid())));
  Settle();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);
  // The fifth point repeats the first, giving a 200 × 100 outline from (100, 100) to (300, 200).
  const Gk_Pt pts[] = {{100, 100, 0}, {300, 100, 0}, {300, 200, 0}, {100, 200, 0}, {100, 100, 0}};
  auto* rect = new Dw_Lines(5);
  rect->init(5, pts);
  rect->closed(true);
  rect->build_draw();
  view->m_operation.drawing()->add_object(rect);
  view->m_operation.add_entity_to_selection(rect, false);
  Settle();

  Shoot(app, 32797, 174, "reference_point_dialog.png", 2);
  Shoot(app, 32809, 126, "offset_dialog.png", 2);
  Shoot(app, 32853, 206, "filter_dialog.png", 1353);
  Shoot(app, 32900, 254, "close_dialog.png", 1470);
  {
    // Any message box raised while this scope is open is answered with OK.
    platform::ScriptedMessageBoxes boxes({IDOK});
    Shoot(app, 32905, 257, "rect_array_dialog.png", IDCANCEL);
  }
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    d.Click(1154);
    d.Type(1012, "50");
    QApplication::processEvents();
    EXPECT_TRUE(platform::qt::SaveScreenshot(d.Dialog(), shots_ / "size_dialog.png"));
    d.Click(1);
  });
  app.MainFrame()->GetFrame()->UpdateCommandUi();
  app.MainFrame()->GetFrame()->PressButton(32814);
  Settle();
  // The rectangle was 200 wide before the dialog's OK, so it should be 100 after.
  EXPECT_NEAR(rect->rect().width(), 100.0, 1e-9);
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "size_dialog_result.png"));

  // Copy and paste from the menus, then the two grouped from the modify bar.
  platform::Frame* frame = app.MainFrame()->GetFrame();
  state.m_dCopyStepMin = 20.0;
  view->m_operation.clear_selectlist(false);
  view->m_operation.add_entity_to_selection(rect, false);
  frame->Actions().Execute(57634);
  frame->Actions().Execute(57637);
  Settle();
  // After the paste, the selection holds only the new copy, not the rectangle.
  ASSERT_EQ(view->m_operation.selection().count(), 1);
  auto* pasted = static_cast<Dw_Drawable*>(view->m_operation.selection().head()->entity());
  EXPECT_NE(pasted, rect);
  // The original is selected again beside the copy, so the next command acts on both.
  view->m_operation.add_entity_to_selection(rect, false);
  frame->UpdateCommandUi();
  frame->PressButton(32925);
  Settle();
  // After grouping, the drawing holds a single object: the new block.
  Dw_Object* only = view->m_operation.drawing()->object_list().get_head();
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->object_id(), Dw_Object::kBlockNew);
  EXPECT_EQ(only->next(), nullptr);
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "pasted_and_grouped.png"));
  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

// The array copy dialog and the material size dialog in the running
// program on Qt's offscreen platform, opened from the frame's array button
// with a part selected, in Chinese and in English: the preview of the grid
// in the view, auto fill through the material size dialog, and OK leaving
// the copies in the drawing. Each step leaves a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/arrays/array_copy_dialog.h"
#include "view/arrays/array_work_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

// The frame's array command and the IDs of the array and material size dialogs' controls; the
// material size dialog's edits and confirm button are reached through the scripted dialog driver,
// not through a window handle.
constexpr UINT kArrayCommand = 32808;
constexpr int kAutoFillButton = 3;
constexpr int kSheetWidthEdit = 1424;
constexpr int kSheetHeightEdit = 1425;
constexpr int kSheetConfirm = 1288;

class ArrayDialogsOnQt : public app_test::ProgramOnQt {
 protected:
  ArrayDialogsOnQt() : ProgramOnQt("quelmark_array_dialogs_qt") {}
  // Auto fill with the sheet given in the material size dialog, which is
  // left as a screenshot.
  void AutoFill(CArrayCopyDlg* dialog, const std::string& shot) {
    // The script is queued before the auto fill click so that it is waiting when the material size
    // dialog opens. It types a 600 × 400 sheet, lets the typed texts paint, takes the screenshot
    // and then confirms.
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Type(kSheetWidthEdit, "600");
      d.Type(kSheetHeightEdit, "400");
      QApplication::processEvents();
      EXPECT_TRUE(platform::qt::SaveScreenshot(d.Dialog(), shots_ / (shot + ".png"))) << shot;
      d.Click(kSheetConfirm);
    });
    platform::MakeHeadlessDriver(dialog->m_hWnd)->Click(kAutoFillButton);
    Settle();
    // Zero unused scripts shows that auto fill really did open the material size dialog.
    EXPECT_EQ(ui.Unused(), 0) << shot;
  }
};

// Counts by walking the drawing's object list from its head, so preview copies count alongside the
// part: a 3 × 2 preview gives 6, and after Cancel only the part's 1 remains.
int EntityCount(Dw_Drawing& d) {
  int n = 0;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) ++n;
  return n;
}

TEST_F(ArrayDialogsOnQt, ATriangleIsArrayedInChineseAndEnglish) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-arrays-qt-" + std::to_string(getpid())));
  Settle();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);
  Dw_Drawing& drawing = *view->m_operation.drawing();
  // The last point repeats the first, so the closed triangle takes four points, matching
  // Dw_Lines(4) and init(4, pts).
  const Gk_Pt pts[] = {{100, 100, 0}, {180, 100, 0}, {100, 150, 0}, {100, 100, 0}};
  auto* part = new Dw_Lines(4);
  part->init(4, pts);
  part->closed(true);
  part->SetColor(1, false);
  part->build_draw();
  drawing.add_object(part);
  view->RebuildUsedLayers(0);
  // The array button is pressed with this part selected.
  view->m_operation.add_entity_to_selection(part, false);
  Settle();

  platform::Frame* frame = app.MainFrame()->GetFrame();
  frame->UpdateCommandUi();
  frame->PressButton(kArrayCommand);
  Settle();
  auto* dialog = static_cast<CArrayCopyDlg*>(view->m_pArrayCopyDlg);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(dialog->GetDlgItemText(kAutoFillButton), "自动布满");
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  // Typing 3 and 2 into the first two fields gives the six-entity preview checked below.
  d->Type(1140, "3");
  d->Type(1142, "2");
  d->Type(1150, "4");
  Settle();
  EXPECT_EQ(EntityCount(drawing), 6) << "the preview of the grid";
  Shot(dialog->m_hWnd, "array_copy_dialog_chinese");
  AutoFill(dialog, "material_size_dialog_chinese");
  // A 600 × 400 sheet holds more copies than the typed 3 × 2, and the preview grows to exactly
  // rows × columns entities.
  EXPECT_GT(dialog->rows * dialog->columns, 6) << "a sheet of 600 × 400 takes more";
  EXPECT_EQ(EntityCount(drawing), dialog->rows * dialog->columns);
  view->Invalidate();
  Shot(app.MainFrame()->GetSafeHwnd(), "array_copy_auto_fill_preview");
  d->Click(IDCANCEL);
  Settle();
  EXPECT_EQ(EntityCount(drawing), 1);

  // Language 1033 is chosen and the frame is then sent WM_USER + 4, the same pair the bars test's
  // SwitchTo uses, so the reopened dialog shows English texts.
  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  // The pointer taken before Cancel still names the dialog that is shown again, and the same
  // headless driver keeps working.
  frame->PressButton(kArrayCommand);
  Settle();
  ASSERT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(dialog->GetDlgItemText(kAutoFillButton), "Auto fill");
  AutoFill(dialog, "material_size_dialog_english");
  Shot(dialog->m_hWnd, "array_copy_dialog_english");
  // rows × columns is read before OK; after OK the drawing keeps exactly that many entities.
  const int cells = dialog->rows * dialog->columns;
  d->Click(IDOK);
  Settle();
  EXPECT_FALSE(dialog->IsWindowVisible());
  EXPECT_EQ(EntityCount(drawing), cells);
  EXPECT_GT(part->obj_tag(), 0);
  Shot(app.MainFrame()->GetSafeHwnd(), "array_copy_done");

  // Closing the window and running the loop must return 0 before ExitInstance is called, and
  // ExitInstance must return 0 too.
  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(ArrayDialogsOnQt, TheMachiningGridIsShownInChineseAndEnglish) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-array-work-qt-" + std::to_string(getpid())));
  Settle();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);
  // m_iMulEnable and m_iLianXu are zeroed before the command, so the dialog opens under these
  // values whatever the settings file held.
  state.m_iMulEnable = 0;
  state.m_iLianXu = 0;
  Dw_Drawing& drawing = *view->m_operation.drawing();
  // A closed 60 × 40 rectangle of five points with the first repeated; unlike the first test,
  // nothing is selected before the command.
  const Gk_Pt pts[] = {{100, 100, 0}, {160, 100, 0}, {160, 140, 0}, {100, 140, 0}, {100, 100, 0}};
  auto* part = new Dw_Lines(5);
  part->init(5, pts);
  part->closed(true);
  part->SetColor(1, false);
  part->build_draw();
  drawing.add_object(part);
  view->RebuildUsedLayers(0);
  Settle();

  platform::Frame* frame = app.MainFrame()->GetFrame();
  frame->UpdateCommandUi();
  frame->PressButton(32815);
  Settle();
  auto* dialog = static_cast<CArrayWorkDlg*>(view->m_pArrayWorkDlg);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(dialog->GetDlgItemText(205), "满幅排列");
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(1140, "4");
  d->Type(1142, "3");
  d->Type(1144, "10");
  d->Type(1147, "10");
  Settle();
  // The render's array_cols takes the typed 4 before OK, which is the grid the preview screenshot
  // shows.
  EXPECT_EQ(view->m_operation.cur_draw_render()->array_cols, 4);
  Shot(dialog->m_hWnd, "array_work_dialog_chinese");
  view->Invalidate();
  Shot(app.MainFrame()->GetSafeHwnd(), "array_work_grid_preview");
  d->Click(IDCANCEL);
  Settle();

  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  frame->PressButton(32815);
  Settle();
  ASSERT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(dialog->GetDlgItemText(205), "Fill sheet");
  d->Type(1140, "2");
  Shot(dialog->m_hWnd, "array_work_dialog_english");
  // Only the first field is changed, to 2; after OK it reaches state.m_workArray.cols, so OK
  // writes the grid into the shared state.
  d->Click(IDOK);
  Settle();
  EXPECT_EQ(state.m_workArray.cols, 2);

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

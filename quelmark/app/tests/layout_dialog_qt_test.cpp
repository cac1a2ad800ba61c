// The two-head layout dialog in the running program on Qt's offscreen
// platform, opened from the frame's layout button in two-head smart mode
// with a part selected, in Chinese and in English: the grid in the view
// with its tags and record, Cancel bringing the drawing back in a step
// that undoes and redoes cleanly, and clearing the template. Each step
// leaves a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/arrays/layout_dialog.h"
#include "view/view/quelmark_view.h"

namespace layout_dialog_qt_test {

namespace fs = std::filesystem;

constexpr UINT kLayoutCommand = 32856;
constexpr int kColumns = 1335;
constexpr int kRows = 1336;
constexpr int kRowSpacing = 1338;
constexpr int kColSpacing = 1337;
constexpr int kTotalWidth = 1433;
constexpr int kTotalHeight = 1432;
constexpr int kFillSheet = 1421;
constexpr int kCancel = 1339;
constexpr int kClearTemplate = 1574;

class LayoutDialogOnQt : public app_test::ProgramOnQt {
 protected:
  LayoutDialogOnQt() : ProgramOnQt("quelmark_layout_dialog_qt") {}
};

std::vector<Dw_Object*> Entities(Dw_Drawing& d) {
  std::vector<Dw_Object*> all;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) all.push_back(o);
  return all;
}

int Slot(Dw_Object* o, int slot) {
  return o->user_data() != nullptr ? o->user_data()[slot] : -1;
}

TEST_F(LayoutDialogOnQt, APartIsLaidOutRestoredAndClearedInChineseAndEnglish) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-layout-qt-" + std::to_string(getpid())));
  Settle();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);
  state.m_iMulEnable = 1;
  state.m_iWorkStyle = 1;
  CQuelmarkDoc& doc = *view->GetDocument();
  doc.m_tableWidth = 600;
  doc.m_tableHeight = 400;
  CFileModule& module = doc.m_fileModule;
  Dw_Operation& op = view->m_operation;
  Dw_Drawing& drawing = *op.drawing();
  // A 40 × 30 triangle: mirrored copies are told apart from plain ones.
  const Gk_Pt pts[] = {{100, 100, 0}, {140, 100, 0}, {100, 130, 0}, {100, 100, 0}};
  auto* part = new Dw_Lines(4);
  part->init(4, pts);
  part->closed(true);
  part->SetColor(1, false);
  part->build_draw();
  drawing.add_object(part);
  view->RebuildUsedLayers(0);
  op.add_entity_to_selection(part, false);
  Settle();

  platform::Frame* frame = app.MainFrame()->GetFrame();
  frame->UpdateCommandUi();
  frame->PressButton(kLayoutCommand);
  Settle();
  auto* dialog = static_cast<CLayoutDlg*>(view->m_pLayoutDlg);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(dialog->GetDlgItemText(kFillSheet), "自动布满幅面");
  // The first build replaces the selected part by the tagged cell (0, 0).
  std::vector<Dw_Object*> grid = Entities(drawing);
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_NE(grid[0], part);
  EXPECT_EQ(Slot(grid[0], 6), 1);

  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(kColumns, "3");
  d->Type(kRows, "2");
  d->Type(kRowSpacing, "5");
  d->Type(kColSpacing, "4");
  Settle();
  grid = Entities(drawing);
  ASSERT_EQ(grid.size(), 6u);
  int cells[2][3] = {};
  for (Dw_Object* o : grid) {
    ASSERT_EQ(Slot(o, 6), 1);
    const int j = Slot(o, 7), k = Slot(o, 8);
    ASSERT_TRUE(j >= 0 && j < 2 && k >= 0 && k < 3) << j << ", " << k;
    ++cells[j][k];
  }
  for (auto& row : cells)
    for (int n : row) EXPECT_EQ(n, 1) << "every cell once";
  EXPECT_EQ(module.m_iArrayRows, 2);
  EXPECT_EQ(module.m_iArrayCols, 3);
  ASSERT_EQ(module.m_ArrayLayout.vTemplateObj.size(), 1u);
  EXPECT_EQ(Slot(module.m_ArrayLayout.vTemplateObj[0], 7), 0);
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dCellWidth, 40);
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dRowGap, 5);
  EXPECT_EQ(dialog->GetDlgItemText(kTotalWidth), "124.00");  // 3 × 40, the odd gap only: the even one is 0
  EXPECT_EQ(dialog->GetDlgItemText(kTotalHeight), "65.00");  // 2 × 30 + 5
  // From the bottom right corner the grid ends on a side of the table.
  Gk_Rect box, all;
  std::vector<Dw_Drawable*> drawn;
  for (Dw_Object* o : grid) drawn.push_back(static_cast<Dw_Drawable*>(o));
  ASSERT_TRUE(api_dw_get_entity_list_rect(drawn, box, all));
  EXPECT_TRUE(std::abs(all.rb().x() - 600) < 1e-6 || std::abs(all.lt().x()) < 1e-6);
  Shot(dialog->m_hWnd, "layout_dialog_chinese");
  view->Invalidate();
  Shot(app.MainFrame()->GetSafeHwnd(), "layout_grid_in_view");

  // Cancel: the drawing and the record as at load, in one recorded step.
  d->Click(kCancel);
  Settle();
  EXPECT_FALSE(dialog->IsWindowVisible());
  std::vector<Dw_Object*> restored = Entities(drawing);
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(Slot(restored[0], 6), -1);
  EXPECT_LT(module.m_iArrayRows, 1);
  Gk_Void_List changed;
  ASSERT_TRUE(op.undo(changed));
  EXPECT_EQ(Entities(drawing).size(), 6u) << "undoing the cancel brings the grid back";
  while (op.undo(changed)) {
  }
  std::vector<Dw_Object*> first = Entities(drawing);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0], part) << "undoing every build brings the selected part back";
  while (op.redo(changed)) {
  }
  std::vector<Dw_Object*> again = Entities(drawing);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], restored[0]);

  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  op.clear_selectlist(false);
  op.add_entity_to_selection(static_cast<Dw_Drawable*>(again[0]), false);
  frame->UpdateCommandUi();
  {
  platform::ScriptedMessageBoxes boxes;
  frame->PressButton(kLayoutCommand);
  Settle();
  }
  ASSERT_TRUE(dialog->IsWindowVisible());
  EXPECT_EQ(dialog->GetDlgItemText(kFillSheet), "Fill sheet");
  d->Type(kColumns, "2");
  Settle();
  EXPECT_EQ(Entities(drawing).size(), 2u);
  // A linked even row spacing follows the odd one, and a step on it moves
  // the odd one.
  d->Click(1633);
  d->Type(kRowSpacing, "7");
  Settle();
  EXPECT_EQ(dialog->GetDlgItemText(1345), "7");
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dEvenRowGap, 7);
  d->Click(1442);
  d->Click(1434);
  Settle();
  EXPECT_DOUBLE_EQ(dialog->rowSpacing, 8);
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dRowGap, 8);
  EXPECT_DOUBLE_EQ(module.m_ArrayLayout.dEvenRowGap, 8);
  Shot(dialog->m_hWnd, "layout_dialog_english");
  d->Click(kClearTemplate);
  Settle();
  EXPECT_FALSE(dialog->IsWindowVisible());
  std::vector<Dw_Object*> cleared = Entities(drawing);
  ASSERT_EQ(cleared.size(), 1u);
  EXPECT_EQ(Slot(cleared[0], 6), -1);
  EXPECT_EQ(module.m_iArrayRows, 0);
  EXPECT_TRUE(module.m_ArrayLayout.vTemplateObj.empty());
  ASSERT_TRUE(op.undo(changed));
  EXPECT_EQ(Entities(drawing).size(), 2u) << "undoing the clear brings the grid back";
  Shot(app.MainFrame()->GetSafeHwnd(), "layout_cleared_and_undone");

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace layout_dialog_qt_test

// The program, put together as main() does, on Qt's offscreen platform: a
// person opens the manual order on a drawing of nested parts, drags a row of
// the order list to the end with the mouse, and the pane is left as a
// screenshot in Chinese and in English.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <filesystem>
#include <string>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "platform/files/files.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/panes/panes.h"
#include "shell/state/app_state.h"
#include "view/tools/start_point_tool.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

// Fixture for the manual order pane tests, under its own scratch folder name; Square adds closed
// test outlines straight to the drawing.
class OrderPaneOnQt : public app_test::ProgramOnQt {
 protected:
  OrderPaneOnQt() : ProgramOnQt("order_pane_qt") {}
  // Adds a square outline to `d` as five points, the last repeating the first so the outline
  // closes. It is coloured by `layer`, built for drawing, handed to the drawing and returned so
  // tests can compare entity pointers. Square(d, 150, 150, 50, 1) spans x 150..200, the span the
  // selection checks below expect.
  static Dw_Lines* Square(Dw_Drawing& d, double x, double y, double side, int layer) {
    const Gk_Pt pts[] = {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0},
                         {x, y, 0}};
    // The point count given to the constructor and to init matches the five entries of `pts`.
    auto* l = new Dw_Lines(5);
    l->init(5, pts);
    l->SetColor(layer, false);
    l->build_draw();
    d.add_object(l);
    return l;
  }
};

// Adds a nested pair of squares plus a separate square and opens the manual order pane. It checks
// the starting order, the start-point button, a mouse drag of row 0 to the end, the selection that
// follows, and the pane's texts after a language change.
TEST_F(OrderPaneOnQt, ARowDraggedToTheEndInChineseAndEnglish) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  // The process id keeps the single-instance name apart from other test processes running at the
  // same time.
  ASSERT_TRUE(app.InitInstance({}, "quelmark-order-qt-" + std::to_string(getpid())));
  Settle();
  // InitInstance leaves the active view in this global; every later step works on it.
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);

  Dw_Drawing& d = *view->m_operation.drawing();
  // The outer square spans 100..300, so the 50-wide hole at 150..200 lies inside it; `other` at
  // 400..500 stands alone.
  Dw_Lines* outer = Square(d, 100, 100, 200, 1);
  Dw_Lines* hole = Square(d, 150, 150, 50, 1);
  Dw_Lines* other = Square(d, 400, 100, 100, 1);
  view->RebuildUsedLayers(0);
  Settle();

  platform::Frame* frame = app.MainFrame()->GetFrame();
  // Chosen as the menu would be, this command opens the manual order pane; the checks below
  // require its window and three listed entities.
  frame->ChooseMenuCommand(32858);
  Settle();
  COrderListPane& pane = app.MainFrame()->m_orderList;
  ASSERT_NE(pane.m_hWnd, nullptr);
  ASSERT_EQ(state.m_orderedEntities.size(), 3u);
  EXPECT_EQ(state.m_orderedEntities[0], hole) << "the hole before the part around it";
  EXPECT_EQ(pane.m_list.GetCount(), 3);
  // The cast gives null when the active tool is not the start-point tool.
  auto* start = dynamic_cast<CStartPointTool*>(view->m_operation.get_active_tool());
  ASSERT_NE(start, nullptr) << "the manual order works with the start-point tool";
  EXPECT_EQ(start->Mode(), 1);
  // Acts as a click on the start-point button: WM_COMMAND with BN_CLICKED, and the button's handle
  // in lParam as a real button sends it. A second click switches the mode back to 1.
  SendMessage(pane.m_hWnd, WM_COMMAND, MAKEWPARAM(COrderListPane::kStartPoint, BN_CLICKED),
              reinterpret_cast<LPARAM>(pane.GetDlgItem(COrderListPane::kStartPoint)));
  // The click changes only the mode of the tool already active; no new tool replaces it.
  EXPECT_EQ(view->m_operation.get_active_tool(), start);
  EXPECT_EQ(start->Mode(), 0) << "button 1380 switches it to vertices";
  SendMessage(pane.m_hWnd, WM_COMMAND, MAKEWPARAM(COrderListPane::kStartPoint, BN_CLICKED),
              reinterpret_cast<LPARAM>(pane.GetDlgItem(COrderListPane::kStartPoint)));
  EXPECT_EQ(start->Mode(), 1);

  // Row 0 dragged below the last row, passing the rows on the way.
  HWND list = pane.m_list.m_hWnd;
  RECT first{};
  RECT last{};
  pane.m_list.GetItemRect(0, &first);
  pane.m_list.GetItemRect(2, &last);
  // One x, the middle of row 0, is used for every move, so the pointer stays inside the list
  // column.
  const int x = (first.left + first.right) / 2;
  // Each mouse message is sent synchronously and then settled, so that anything it posts runs
  // before the next step.
  auto mouse = [&](UINT message, int y, WPARAM keys) {
    SendMessage(list, message, keys, MAKELPARAM(x, y));
    Settle();
  };
  // Press on row 0, move a little to begin the drag, pass row 2, then go half a row below the last
  // row's bottom. With 16-pixel rows, where row 2 spans 32..48, the moves go to 40 and then 56.
  mouse(WM_LBUTTONDOWN, (first.top + first.bottom) / 2, MK_LBUTTON);
  mouse(WM_MOUSEMOVE, (first.top + first.bottom) / 2 + 2, MK_LBUTTON);
  mouse(WM_MOUSEMOVE, (last.top + last.bottom) / 2, MK_LBUTTON);
  mouse(WM_MOUSEMOVE, last.bottom + (last.bottom - last.top) / 2, MK_LBUTTON);
  // The release carries no keys, as the button is up.
  mouse(WM_LBUTTONUP, last.bottom + (last.bottom - last.top) / 2, 0);
  ASSERT_EQ(state.m_orderedEntities.size(), 3u);
  EXPECT_EQ(state.m_orderedEntities[2], hole);
  // The relative order of `outer` and `other` is not fixed, so either may now be first.
  EXPECT_NE(state.m_orderedEntities[0], hole);
  EXPECT_TRUE(state.m_orderedEntities[0] == outer || state.m_orderedEntities[0] == other);
  // The last row is rewritten with its new position number.
  EXPECT_EQ(pane.m_list.GetText(2), "  3:ID=1");
  EXPECT_EQ(pane.m_list.GetCurSel(), 2);
  // The moved row's entity is the selection, and its handles sit around it.
  ASSERT_EQ(view->m_operation.selection().count(), 1);
  EXPECT_EQ(view->m_operation.selection().first(), hole);
  // The selection extents are in drawing units and match the hole's x span of 150..200.
  const Gk_Rect& box = view->m_operation.select_extents();
  EXPECT_NEAR(box.lt().x(), 150, 1e-6);
  EXPECT_NEAR(box.rb().x(), 200, 1e-6);
  const Gk_Rect& frame_box = view->m_operation.frame_rect();  // a few pixels outside
  EXPECT_LT(frame_box.lt().x(), 150);
  EXPECT_GT(frame_box.rb().x(), 200);
  // The pane still shows its starting Chinese texts.
  EXPECT_TRUE(platform::qt::SaveScreenshot(pane.m_hWnd, shots_ / "order_pane_chinese.png"));

  SelectLanguage(1033);
  // The frame is sent this message after the language is switched, and the pane's texts are then
  // read back in English.
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  EXPECT_EQ(pane.GetDlgItemText(COrderListPane::kReverseOrder), "Invert order");
  EXPECT_TRUE(platform::qt::SaveScreenshot(pane.m_hWnd, shots_ / "order_pane_english.png"));

  // The main window goes first, pumping lets its destruction messages run, and only then does
  // ExitInstance run.
  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

// The same moves made with the mouse on the list's widget, as a person makes
// them: the rows must reach the pane's list window, not only Qt's list.
TEST_F(OrderPaneOnQt, RowsMovedWithTheMouseOnTheShownList) {
  // Repeats the drag, then a click and a double click, sent as Qt mouse events to the visible list
  // widget. The changes must reach the pane's own list and the program's order.
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  CQuelmarkView* view = view_;
  // Four 100-wide rectangles side by side, giving four rows in the order list.
  for (double x : {100.0, 300.0, 500.0, 700.0}) AddRectangle(x, 100, x + 100, 200);
  view->RebuildUsedLayers(0);
  Settle();
  app.MainFrame()->GetFrame()->ChooseMenuCommand(32858);
  Settle();
  COrderListPane& pane = app.MainFrame()->m_orderList;
  ASSERT_EQ(pane.m_list.GetCount(), 4);
  // A copy of the starting order, so each move can be checked as a rearrangement of it.
  const std::vector<Dw_Drawable*> before = state.m_orderedEntities;

  // Only a visible list with four rows counts; when several match, the last one found is used.
  QListWidget* shown = nullptr;
  for (QListWidget* l : MainWindow()->findChildren<QListWidget*>())
    if (l->isVisible() && l->count() == 4) shown = l;
  ASSERT_NE(shown, nullptr);
  // Mouse events go to the viewport, as Qt's item views take their mouse input there.
  QWidget* rows = shown->viewport();
  auto centre = [&](int row) { return shown->visualItemRect(shown->item(row)).center(); };
  // `button` is the button that changes with the event and `held` is the state after it. A move
  // carries NoButton with LeftButton held; a release carries LeftButton with nothing held.
  auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(rows->mapToGlobal(at)), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(rows, &e);
    Settle();
  };

  // Row 0 dragged past the last row lands at the end.
  const QPoint first = centre(0);
  // One row height below the centre of the last row, which is below every row.
  const QPoint below = centre(3) + QPoint(0, shown->visualItemRect(shown->item(3)).height());
  mouse(QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, first + QPoint(0, 3), Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, centre(2), Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, below, Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, below, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(state.m_orderedEntities.size(), 4u);
  // Row 0 went to the end, so order 0,1,2,3 becomes 1,2,3,0.
  EXPECT_EQ(state.m_orderedEntities,
            (std::vector<Dw_Drawable*>{before[1], before[2], before[3], before[0]}));
  EXPECT_EQ(pane.m_list.GetText(3), "  4:ID=1");
  // Qt's row shows the same text as the pane's list once leading spaces are trimmed.
  EXPECT_EQ(shown->item(3)->text().trimmed(), "4:ID=1");
  EXPECT_EQ(pane.m_list.GetCurSel(), 3);

  // A click picks the row and its entity; a double click moves it to the top.
  const QPoint third = centre(2);
  // After the drag, row 2 holds before[3], so this click must select that entity.
  mouse(QEvent::MouseButtonPress, third, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, third, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(pane.m_list.GetCurSel(), 2);
  Gk_Void_List& selected = view->m_operation.selection();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.first(), before[3]);
  // A double click on row 2 brings before[3] to the top while the others keep their order:
  // 3,1,2,0.
  mouse(QEvent::MouseButtonDblClick, third, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, third, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(state.m_orderedEntities,
            (std::vector<Dw_Drawable*>{before[3], before[1], before[2], before[0]}));
  EXPECT_EQ(pane.m_list.GetText(0), "  1:ID=4");
  EndProgram(app);
}

}  // namespace

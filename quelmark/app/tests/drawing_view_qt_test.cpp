// The program, put together as main() does, on Qt's offscreen platform with
// a small drawing: a person
// selects a rectangle, drags a handle to scale it, turns the wheel and
// takes the drag back with Ctrl+Z, all through the widgets of the real
// frame; a screenshot of the result is left for people to look at. With the
// drawing tool bar's commands a person draws shapes with the mouse.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWheelEvent>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/undo/undo_redo.h"
#include "platform/files/files.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/tools/create_tool.h"
#include "view/tools/measure_tool.h"
#include "view/tools/selection_handles.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

class DrawingViewOnQt : public app_test::ProgramOnQt {
 protected:
  DrawingViewOnQt() : ProgramOnQt("quelmark_view_qt") {}
  Gk_Rect Box(Dw_Lines* l) {
    l->build_draw();
    return l->rect();
  }
};

TEST_F(DrawingViewOnQt, SelectDragWheelAndUndoThroughTheRealFrame) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));

  // A small drawing: two rectangles and a triangle on three layers.
  auto add = [&](const std::vector<Gk_Pt>& pts, int layer, long colour) {
    Dw_Lines* l = AddPolyline(pts, layer, false);
    l->general().display_color(colour);
    l->build_draw();
    return l;
  };
  Dw_Lines* rect = add({{100, 100, 0}, {300, 100, 0}, {300, 250, 0}, {100, 250, 0}, {100, 100, 0}}, 1,
                       0xFF0000);
  add({{400, 150, 0}, {600, 150, 0}, {600, 400, 0}, {400, 400, 0}, {400, 150, 0}}, 2, 0x0000FF);
  add({{150, 450, 0}, {350, 450, 0}, {250, 650, 0}, {150, 450, 0}}, 3, 0x00FF00);
  view_->RebuildUsedLayers(0);
  view_->Invalidate();
  Settle();

  // Select the rectangle by a click on its edge.
  Click(Gk_Pt(200, 100, 0));
  ASSERT_TRUE(rect->is_selected());
  EXPECT_EQ(view_->m_nSelectedCount, 1);

  // Drag its corner handle (the box widened by four pixels) outwards.
  const double pixel = PixelLength(view_->m_operation);
  const Gk_Pt handle(300 + 4 * pixel, 250 + 4 * pixel, 0);
  Drag(handle, Gk_Pt(400, 325, 0));
  const Gk_Rect scaled = Box(rect);
  EXPECT_NEAR(scaled.width(), 300, 3 * pixel);
  EXPECT_NEAR(scaled.heigh(), 225, 3 * pixel);
  EXPECT_NEAR(scaled.lt().x(), 100, 1e-6) << "scaled about the opposite corner";

  // One wheel notch zooms in about the cursor.
  const double before = view_->m_operation.drawing_to_screen().scaling();
  const Gk_Pt over = Gk_Pt(200, 200, 0) * view_->m_operation.drawing_to_screen();
  const QPointF local(over.x(), over.y());
  QWheelEvent wheel(local, widget_->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget_, &wheel);
  Settle();
  EXPECT_NEAR(view_->m_operation.drawing_to_screen().scaling(), before * 1.2, 1e-9);

  // Ctrl+Z takes the drag back.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
  QApplication::sendEvent(widget_, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier);
  QApplication::sendEvent(widget_, &release);
  Settle();
  EXPECT_NEAR(Box(rect).width(), 200, 1e-6);
  EXPECT_NEAR(Box(rect).heigh(), 150, 1e-6);

  // The rectangle again, with its handles, for the screenshot.
  Click(Gk_Pt(200, 100, 0));
  Settle();
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_drawing_view.png"));

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(DrawingViewOnQt, TheLaserFileCommandIsOnTheMenuAndItsJobIsWritten) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));

  AddRectangle(100, 100, 300, 250);
  view_->RebuildUsedLayers(0);
  view_->Invalidate();
  Settle();

  // The command is on the menu and enabled; the file is written the way the
  // command writes it once its file dialog has answered (the dialog's own
  // road runs in the view's suite through the headless frame).
  QAction* save = FindMenuAction("保存为加工文件");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->isEnabled());
  const fs::path file = dir_ / "square.cut";
  ASSERT_TRUE(view_->SaveLaserFile(file));
  Settle();
  ASSERT_TRUE(fs::exists(file));
  // Header, record, the thumbnail's size words and a stream of more than
  // its head and end.
  EXPECT_GT(fs::file_size(file), 26u + 260u + 6u + 7u);
  EXPECT_GT(state.m_workInfo.estimatedSeconds, 0);
  EXPECT_TRUE(view_->m_jobStream.bytes().empty());
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_laser_file_saved.png"));

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(DrawingViewOnQt, ShapesAreDrawnWithTheToolBarCommandsAndTheMouse) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  platform::ActionRegistry& actions = app.MainFrame()->GetFrame()->Actions();

  ASSERT_TRUE(actions.Execute(32795));
  EXPECT_EQ(view_->m_operation.get_active_tool_id(), kCreateRectTag);
  Click({100, 100, 0});
  Click({300, 250, 0});
  EXPECT_EQ(Polylines().size(), 1u);

  ASSERT_TRUE(actions.Execute(32789));
  Click({450, 200, 0});
  Click({520, 200, 0});
  EXPECT_EQ(Polylines().size(), 2u);

  ASSERT_TRUE(actions.Execute(32782));
  Click({150, 450, 0});
  Click({350, 450, 0});
  Click({250, 600, 0});
  Click({250, 600, 0}, Qt::RightButton);
  EXPECT_EQ(Polylines().size(), 3u);
  Click({250, 600, 0}, Qt::RightButton);
  EXPECT_EQ(view_->m_operation.get_active_tool(), nullptr) << "ended by the right click";
  Mouse(QEvent::MouseMove, Gk_Pt(600, 600, 0), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(view_->m_operation.get_active_tool_id(), -300);

  // The measuring tool between the rectangle's corners.
  ASSERT_TRUE(actions.Execute(32908));
  EXPECT_EQ(view_->m_operation.get_active_tool_id(), kMeasureToolTag);
  Click({300, 100, 0});
  Click({300, 250, 0});
  Mouse(QEvent::MouseMove, Gk_Pt(450, 300, 0), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(view_->m_operation.get_active_tool()->pos_list().count(), 2);

  view_->Invalidate();
  Settle();
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_drawing_tools.png"));
  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

// On a machine with two heads on one beam "Save as Laser File" writes a
// two-head job: the record carries the head mode and distance, and the
// drawing the job cut at the head line is the user's own again afterwards.
TEST_F(DrawingViewOnQt, ATwoHeadMachineSavesATwoHeadJobAndKeepsTheDrawing) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  state.m_iVirual = 1;
  state.m_dWidthReal = 1000.0;
  state.m_dHeightReal = 800.0;
  state.m_iMulEnable = 1;
  state.m_iWorkStyle = 1;
  state.m_dMinDis = 200.0;

  Dw_Drawing& d = *view_->m_operation.drawing();
  AddRectangle(100, 100, 300, 250);  // head 1
  AddRectangle(850, 100, 950, 250);  // only head 2 reaches it
  AddRectangle(100, 400, 950, 420);  // neither alone: cut at the head line for the job
  view_->RebuildUsedLayers(0);
  view_->Invalidate();
  Settle();
  std::vector<Dw_Object*> before;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) before.push_back(o);

  const fs::path file = dir_ / "heads.cut";
  ASSERT_TRUE(view_->SaveLaserFile(file));
  Settle();
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(state.m_workInfo.headMode, 1);
  EXPECT_EQ(state.m_workInfo.headDistanceUm, 200000);
  EXPECT_GT(state.m_workInfo.estimatedSeconds, 0);
  std::vector<Dw_Object*> after;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) after.push_back(o);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(view_->m_job.two_heads.fragments.empty());
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_two_head_laser_file.png"));

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

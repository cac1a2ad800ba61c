// The program, put together as main() does, on Qt's offscreen platform: a
// person draws a rectangle with the drawing tool bar, turns it with the
// rotate tool, breaks a polyline with the break tool, moves a vertex with
// the add-point tool and adds centre circles with their dialog, all through
// the real frame's commands and the view's widget; screenshots are left for
// people to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "platform/files/files.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "view/tools/add_point_tool.h"
#include "view/tools/break_tool.h"
#include "view/tools/rotate_tool.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

class EditToolsOnQt : public app_test::ProgramOnQt {
 protected:
  EditToolsOnQt() : ProgramOnQt("quelmark_edit_tools_qt") {}
  void Mouse(QEvent::Type type, const Gk_Pt& at, Qt::MouseButton button, Qt::MouseButtons held) {
    const Gk_Pt p = at * view_->m_operation.drawing_to_screen();
    const QPointF local(std::round(p.x()), std::round(p.y()));
    QMouseEvent e(type, local, local, widget_->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget_, &e);
    Settle();
  }
  void Click(const Gk_Pt& at, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, at, button, button);
    Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  void Drag(const Gk_Pt& from, const Gk_Pt& to) {
    Mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  std::vector<Dw_Lines*> Polylines() {
    std::vector<Dw_Lines*> out;
    for (Dw_Object* o = view_->m_operation.drawing()->object_list().get_head(); o != nullptr;
         o = o->next())
      if (auto* l = dynamic_cast<Dw_Lines*>(o)) out.push_back(l);
    return out;
  }
  static Gk_Rect Box(Dw_Lines* l) {
    l->build_draw();
    return l->rect();
  }

  CQuelmarkView* view_ = nullptr;
  QWidget* widget_ = nullptr;
};

TEST_F(EditToolsOnQt, RotateBreakAddPointAndCentreCirclesThroughTheRealFrame) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-edit-tools-qt-" + std::to_string(getpid())));
  Settle();
  view_ = g_pActiveView;
  ASSERT_NE(view_, nullptr);
  QMainWindow* window = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) window = w;
  ASSERT_NE(window, nullptr);
  widget_ = window->centralWidget();
  ASSERT_NE(widget_, nullptr);
  platform::ActionRegistry& actions = app.MainFrame()->GetFrame()->Actions();
  Dw_Operation& op = view_->m_operation;

  // A rectangle, picked with the select tool and turned a quarter about its
  // lower left corner.
  ASSERT_TRUE(actions.Execute(32795));
  Click({100, 100, 0});
  Click({300, 200, 0});
  ASSERT_EQ(Polylines().size(), 1u);
  Dw_Lines* rect = Polylines().front();
  Click({300, 200, 0}, Qt::RightButton);
  Click({200, 100, 0});  // the select tool picks it by its edge
  ASSERT_TRUE(rect->is_selected());
  ASSERT_TRUE(actions.Execute(32865));
  ASSERT_EQ(op.get_active_tool_id(), kRotateToolTag);
  Click({100, 100, 0});
  Click({200, 100, 0});
  Mouse(QEvent::MouseMove, Gk_Pt(100, 200, 0), Qt::NoButton, Qt::NoButton);
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_rotate_preview.png"));
  Click({100, 200, 0});
  Gk_Rect box = Box(rect);
  EXPECT_NEAR(box.rb().x() - box.lt().x(), 100, 1.0) << "now upright";
  EXPECT_NEAR(box.lt().y() - box.rb().y(), 200, 1.0);
  Click({100, 200, 0}, Qt::RightButton);
  EXPECT_EQ(op.get_active_tool(), nullptr);

  // The break tool takes the segment under the click out of the rectangle.
  ASSERT_TRUE(actions.Execute(32860));
  ASSERT_EQ(op.get_active_tool_id(), kBreakToolTag);
  const Gk_Pt a = rect->points()[1];
  const Gk_Pt b = rect->points()[2];
  Click({(a.x() + b.x()) / 2, (a.y() + b.y()) / 2, 0});
  ASSERT_EQ(Polylines().size(), 2u) << "the closed rectangle opened into two pieces";
  Click({400, 400, 0}, Qt::RightButton);

  // The add-point tool moves a vertex of one of the pieces (one the other
  // piece does not share).
  ASSERT_TRUE(actions.Execute(32937));
  ASSERT_EQ(op.get_active_tool_id(), kAddPointToolTag);
  Dw_Lines* piece = Polylines().front();
  const Gk_Pt corner = piece->points()[1];
  Drag(corner, corner + Gk_Vec(-30, -20, 0));
  EXPECT_LT((piece->points()[1] - (corner + Gk_Vec(-30, -20, 0))).len(), 1.0);
  Click({400, 400, 0}, Qt::RightButton);

  // A closed square and its centre circle on a layer of its own.
  ASSERT_TRUE(actions.Execute(32795));
  Click({500, 100, 0});
  Click({600, 200, 0});
  Click({600, 200, 0}, Qt::RightButton);
  const std::size_t before = Polylines().size();
  const Gk_Rect square = Box(Polylines().back());
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    d.Type(1638, "5");
    QApplication::processEvents();
    EXPECT_TRUE(platform::qt::SaveScreenshot(d.Dialog(), shots_ / "centre_circle_dialog.png"));
    d.Click(1);
  });
  ASSERT_TRUE(actions.Execute(32947));
  Settle();
  ASSERT_EQ(Polylines().size(), before + 1);
  box = Box(Polylines().back());
  EXPECT_NEAR((box.lt().x() + box.rb().x()) / 2, (square.lt().x() + square.rb().x()) / 2, 0.05);
  EXPECT_NEAR((box.lt().y() + box.rb().y()) / 2, (square.lt().y() + square.rb().y()) / 2, 0.05);

  view_->Invalidate();
  Settle();
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_edit_tools.png"));
  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

// The text tool in the running program on Qt's offscreen platform: the
// toolbar's text command opens the font dialog (left as a screenshot), the
// typed text is placed by two clicks in the view as cutting polylines, and
// the drawing is left as a screenshot too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <filesystem>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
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

// Fixture that drives the text tool through real Qt mouse events on the main window's central
// widget, and counts the cutting polylines in the drawing.
class TextToolOnQt : public app_test::ProgramOnQt {
 protected:
  TextToolOnQt() : ProgramOnQt("quelmark_text_qt") {}
  void Mouse(QEvent::Type type, const Gk_Pt& at, Qt::MouseButton button, Qt::MouseButtons held) {
    // Maps a drawing point to widget pixels through the view's current drawing-to-screen
    // transform, then rounds it, because the event carries whole-pixel positions.
    const Gk_Pt p = at * view_->m_operation.drawing_to_screen();
    const QPointF local(std::round(p.x()), std::round(p.y()));
    QMouseEvent e(type, local, local, widget_->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget_, &e);
    // Each event is settled before the next, so the view has handled it when the next one arrives.
    Settle();
  }
  void Click(const Gk_Pt& at) {
    // The move comes first, so the view's cursor position matches the point the press and release
    // use.
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  // Walks only the top-level object list, so polylines nested inside other objects are not
  // counted.
  int Polylines() {
    int n = 0;
    for (Dw_Object* o = view_->m_operation.drawing()->object_list().get_head(); o != nullptr;
         o = o->next())
      n += dynamic_cast<Dw_Lines*>(o) != nullptr;
    return n;
  }

  CQuelmarkView* view_ = nullptr;
  QWidget* widget_ = nullptr;
};

TEST_F(TextToolOnQt, TheTextCommandPlacesTypedTextWhereTheViewIsClicked) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  // The process id makes the instance name differ between concurrent runs.
  ASSERT_TRUE(app.InitInstance({}, "quelmark-text-qt-" + std::to_string(getpid())));
  Settle();
  view_ = g_pActiveView;
  ASSERT_NE(view_, nullptr);
  QMainWindow* window = nullptr;
  // If several main windows are visible, the last one found is used.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) window = w;
  ASSERT_NE(window, nullptr);
  widget_ = window->centralWidget();
  ASSERT_NE(widget_, nullptr);

  platform::ScriptedUi ui;
  // Runs when the font dialog opens. It checks that a list has entries, types the text and a size,
  // and shoots the dialog before clicking control 1.
  ui.Dialog([&](platform::DialogDriver& d) {
    EXPECT_FALSE(d.Items(137).empty());
    d.Type(203, "Quelmark");
    d.Type(1251, "40");
    // Lets the typed values paint before the screenshot.
    QApplication::processEvents();
    EXPECT_TRUE(platform::qt::SaveScreenshot(d.Dialog(), shots_ / "text_font_dialog.png"));
    d.Click(1);
  });
  app.MainFrame()->GetFrame()->Actions().Execute(32784);
  Settle();
  ASSERT_EQ(view_->m_operation.get_active_tool_id(), kTextToolTag);
  Click(Gk_Pt(100, 300, 0));
  // A second placement of the same text must add as many polylines as the first, e.g. 7 then 14.
  const int one = Polylines();
  EXPECT_GT(one, 0);
  Click(Gk_Pt(100, 150, 0));
  EXPECT_EQ(Polylines(), 2 * one);
  EXPECT_TRUE(view_->m_operation.selection().is_empty());
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "text_tool_placed.png"));
  // The window is closed and the loop run to its end, and both steps must return 0.
  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

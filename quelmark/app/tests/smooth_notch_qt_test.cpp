// The program on Qt's offscreen platform: a person smooths a jagged outline
// through the smoothing command of the real frame (its preview dialog left
// as a screenshot), and opens the size-notch dialog from the menu command,
// picks a rectangle with it and sees the teeth.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>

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
#include "view/notches/notch_pick_tool.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

// Fixture that drives the running program through real Qt mouse events on the main window's
// central widget, with points given in drawing coordinates; Start must succeed first, as Mouse,
// Click and Add dereference view_ and widget_.
class SmoothAndNotchOnQt : public app_test::ProgramOnQt {
 protected:
  SmoothAndNotchOnQt() : ProgramOnQt("quelmark_smooth_qt") {}
  // Maps the drawing point through the view's current drawing_to_screen transform and rounds it to
  // whole pixels, so a zoom or pan made earlier changes which pixel is hit; Settle lets the
  // program finish with each event before the next is sent.
  void Mouse(QEvent::Type type, const Gk_Pt& at, Qt::MouseButton button, Qt::MouseButtons held) {
    const Gk_Pt p = at * view_->m_operation.drawing_to_screen();
    const QPointF local(std::round(p.x()), std::round(p.y()));
    QMouseEvent e(type, local, local, widget_->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget_, &e);
    Settle();
  }
  // The move comes first so the pointer is over the point before the press; the release reports no
  // buttons held.
  void Click(const Gk_Pt& at, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, at, button, button);
    Mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  // Starts the program as main() does; false when it did not come up.
  bool Start(CQuelmarkApp& app, const char* name) {
    SetUpApplication(app);
    // The process id in the instance name keeps test processes running at once from sharing one
    // name.
    if (!app.InitInstance({}, std::string(name) + std::to_string(getpid()))) return false;
    Settle();
    // The active view is read from the global only after the first Settle; the loop keeps the last
    // visible QMainWindow it meets.
    view_ = g_pActiveView;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) window_ = w;
    widget_ = window_ != nullptr ? window_->centralWidget() : nullptr;
    return view_ != nullptr && widget_ != nullptr;
  }
  // Builds a closed polyline in the given layer's colour, builds its display data and hands it to
  // the view's drawing; the returned pointer is kept only to select or inspect it.
  Dw_Lines* Add(const std::vector<Gk_Pt>& pts, int layer) {
    auto* l = new Dw_Lines(static_cast<int>(pts.size()));
    l->init(static_cast<int>(pts.size()), pts.data());
    l->closed(true);
    l->SetColor(layer, false);
    l->build_draw();
    view_->m_operation.drawing()->add_object(l);
    return l;
  }

  CQuelmarkView* view_ = nullptr;
  QMainWindow* window_ = nullptr;
  QWidget* widget_ = nullptr;
};

TEST_F(SmoothAndNotchOnQt, AJaggedOutlineIsSmoothedThroughThePreview) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_TRUE(Start(app, "quelmark-smooth-qt-"));
  // The fixed seed makes the noise, and so the outline and its screenshot, the same on every run.
  std::mt19937 random(9);
  std::uniform_real_distribution<double> noise(-1.5, 1.5);
  std::vector<Gk_Pt> pts;
  // A five-lobed ring of 400 points around (300, 300) with radius 120 ± 25, each coordinate shaken
  // by up to 1.5: i = 0 gives t = 0, r = 120, so x = 420 and y = 300 before noise.
  for (int i = 0; i < 400; ++i) {
    const double t = 2 * std::numbers::pi * i / 400;
    const double r = 120 + 25 * std::sin(5 * t);
    pts.emplace_back(300 + r * std::cos(t) + noise(random), 300 + r * std::sin(t) + noise(random),
                     0);
  }
  // Repeating the first point gives 401 points that end where they began.
  pts.push_back(pts.front());
  Dw_Lines* jagged = Add(pts, 1);
  view_->RebuildUsedLayers(0);
  // The outline is selected before the command runs, and the command is required to be enabled
  // with it selected.
  view_->m_operation.add_entity_to_selection(jagged, true);
  Settle();

  platform::ScriptedUi ui;
  // Events are pumped after the click on 1474 so the screenshot shows the dialog after that click;
  // 1472 then ends the dialog.
  ui.Dialog([&](platform::DialogDriver& d) {
    d.MoveSlider(1479, 6);
    d.Click(1474);
    QApplication::processEvents();
    EXPECT_TRUE(
        platform::qt::SaveScreenshot(d.Dialog(), shots_ / "quelmark_smoothing_preview.png"));
    d.Click(1472);
  });
  platform::ActionRegistry& actions = app.MainFrame()->GetFrame()->Actions();
  ASSERT_TRUE(actions.Update(32852).enabled);
  ASSERT_TRUE(actions.Execute(32852));
  Settle();
  // The command opened exactly one dialog, with id 255.
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 255"});
  // Only one object is left in the drawing and it is not the jagged outline: the result took its
  // place instead of being added beside it.
  Dw_Object* made = view_->m_operation.drawing()->object_list().get_head();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, jagged);
  EXPECT_EQ(made->next(), nullptr);
  EXPECT_EQ(made->object_id(), Dw_Object::kLines);

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(SmoothAndNotchOnQt, SizeTeethAreCutWithTheDialogOfTheMenuCommand) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_TRUE(Start(app, "quelmark-notch-qt-"));
  // A 300 × 150 rectangle from (100, 100) to (400, 250), its corner repeated to close it.
  Dw_Lines* rect =
      Add({{100, 100, 0}, {400, 100, 0}, {400, 250, 0}, {100, 250, 0}, {100, 100, 0}}, 1);
  view_->RebuildUsedLayers(0);
  view_->Invalidate();
  Settle();

  platform::ActionRegistry& actions = app.MainFrame()->GetFrame()->Actions();
  ASSERT_TRUE(actions.Execute(32948));
  Settle();
  CDialog* dialog = view_->m_pSizeNotchDlg;
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->IsWindowVisible());
  auto d = platform::MakeHeadlessDriver(dialog->m_hWnd);
  d->Type(1645, "10");
  d->Type(1647, "10");
  d->Type(1649, "8");
  // After the three values are typed, clicking 1643 has to leave the notch pick tool active.
  d->Click(1643);
  Settle();
  ASSERT_EQ(view_->m_operation.get_active_tool_id(), kNotchPickToolTag);
  // (250, 100) is midway along the edge from (100, 100) to (400, 100).
  Click({250, 100, 0});
  EXPECT_GT(rect->count(), 5) << "teeth cut into the bottom edge";
  view_->Invalidate();
  Settle();
  EXPECT_TRUE(
      platform::qt::SaveScreenshot(dialog->m_hWnd, shots_ / "quelmark_size_notch_dialog.png"));
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_size_notches.png"));
  // A right click at the same spot ends the tool, leaving none active.
  Click({250, 100, 0}, Qt::RightButton);
  EXPECT_EQ(view_->m_operation.get_active_tool(), nullptr);

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

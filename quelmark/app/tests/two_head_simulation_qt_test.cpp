// The simulation of a two-head job on Qt's offscreen platform, started from
// the path-sort pane of the real frame's menu: head 1 burns red where it
// cuts, head 2 magenta on its own entity beyond head 1's reach, and the
// drawing is left as it was. A screenshot with both heads' burns is left in
// bin/screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/values/transform.h"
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
#include "view/pathsort/path_sort_command.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

class TwoHeadSimulationOnQt : public app_test::ProgramOnQt {
 protected:
  TwoHeadSimulationOnQt() : ProgramOnQt("two_head_simulation_qt") {}
};

TEST_F(TwoHeadSimulationOnQt, BothHeadsAreDrawnWithTheirOwnPens) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  CQuelmarkView* view = view_;
  state.m_iVirual = 1;
  state.m_dWidthReal = 1000.0;
  state.m_dHeightReal = 800.0;
  state.m_iMulEnable = 1;
  state.m_iWorkStyle = 1;
  state.m_dMinDis = 200.0;

  Dw_Drawing& d = *view->m_operation.drawing();
  for (const double x0 : {100.0, 820.0})  // head 1's plate, then one only head 2 reaches
    AddRectangle(x0, 100, x0 + 150, 250);
  view->RebuildUsedLayers(0);
  // The window takes its laid-out size before the animation starts: a resize
  // on a loaded machine would repaint the view and wipe the trail read below.
  RECT last{};
  for (int i = 0; i < 20; ++i) {
    Settle();
    RECT now{};
    GetClientRect(view->m_hWnd, &now);
    if (i > 0 && now.right == last.right && now.bottom == last.bottom) break;
    last = now;
    usleep(10000);
  }
  std::vector<Dw_Object*> before;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) before.push_back(o);

  // Pixels of one colour over the plate from x0 (the rulers are red too).
  const auto pixels = [&](const fs::path& file, double x0,
                          const std::function<bool(const QColor&)>& colour) {
    const Gk_Tran to_screen = view->m_operation.drawing_to_screen();
    const Gk_Pt a = Gk_Pt(x0, 100, 0) * to_screen;
    const Gk_Pt b = Gk_Pt(x0 + 150, 250, 0) * to_screen;
    QImage image(QString::fromStdString(file.string()));
    int n = 0;
    for (int y = static_cast<int>(std::min(a.y(), b.y())) - 4; y <= std::max(a.y(), b.y()) + 4; ++y)
      for (int x = static_cast<int>(std::min(a.x(), b.x())) - 4; x <= std::max(a.x(), b.x()) + 4; ++x)
        if (image.valid(x, y) && colour(image.pixelColor(x, y))) ++n;
    return n;
  };
  const auto red = [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
  const auto magenta = [](const QColor& c) {
    return c.red() > 200 && c.green() < 60 && c.blue() > 200;
  };

  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& p) {
    // The animation's 30 ms timer ticks once for each step the clock is
    // moved, however long the machine takes to draw and shoot it.
    platform::SteppedClock clock(GetTickCount());
    ASSERT_TRUE(p.Enabled(1380));
    view->m_simulationStep = 40;
    p.Click(1380);
    ASSERT_TRUE(view->IsSimulating()) << "a two-head job is animated";
    EXPECT_TRUE(p.Enabled(195));
    // Walk until head 2 burns its own plate; head 1 has burnt its own by then.
    const fs::path shot = shots_ / "two_head_simulation_view.png";
    int head2_burns = 0;
    for (int tick = 0; tick < 200 && view->IsSimulating() && head2_burns == 0; ++tick) {
      clock.Advance(30);
      Settle();
      if (tick % 3 != 0) continue;
      ASSERT_TRUE(platform::qt::SaveScreenshot(view->m_hWnd, shot));
      head2_burns = pixels(shot, 820, magenta);
    }
    ASSERT_TRUE(view->IsSimulating()) << "the animation ended before head 2 burnt";
    EXPECT_GT(head2_burns, 10);
    EXPECT_GT(pixels(shot, 100, red), 100) << "head 1's plate is burnt red";
    EXPECT_EQ(pixels(shot, 100, magenta), 0) << "head 2 does not cut over head 1's plate";
    EXPECT_EQ(pixels(shot, 820, red), 0) << "head 1 does not cut head 2's plate";

    p.Click(195);
    Settle();
    EXPECT_FALSE(view->IsSimulating());
    EXPECT_TRUE(p.Enabled(1380));
    const fs::path after = shots_ / "two_head_simulation_stopped.png";
    ASSERT_TRUE(platform::qt::SaveScreenshot(view->m_hWnd, after));
    EXPECT_EQ(pixels(after, 820, magenta), 0) << "a stopped animation leaves the drawing as it was";
    p.Close();
  });
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  frame.ChooseMenuCommand(kPathOptimizeCommand);
  Settle();
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 208"});
  EXPECT_FALSE(view->IsSimulating());
  std::vector<Dw_Object*> after;
  for (Dw_Object* o = d.object_list().get_head(); o != nullptr; o = o->next()) after.push_back(o);
  EXPECT_EQ(after, before);

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

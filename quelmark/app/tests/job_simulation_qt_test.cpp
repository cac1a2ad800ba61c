// The job simulation on Qt's offscreen platform, started from the path-sort
// pane of the real frame's menu over a drawing with two plates: the pen
// walks the job in the view on its timer while Qt keeps painting, the pane's
// buttons follow, stop and a second start end it. A screenshot of the view
// in mid-animation is left in bin/screenshots.
#include <gtest/gtest.h>
#include <optional>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <QMainWindow>
#include <filesystem>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/values/axis_flags.h"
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

class JobSimulationOnQt : public app_test::ProgramOnQt {
 protected:
  JobSimulationOnQt() : ProgramOnQt("job_simulation_qt") {}
};

TEST_F(JobSimulationOnQt, TheStartButtonAnimatesTheJobInTheView) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  CQuelmarkView* view = view_;
  for (const double x0 : {100.0, 300.0})
    AddRectangle(x0, 100, x0 + 100, 150);
  view->RebuildUsedLayers(0);
  Settle();
  // The animation's 30 ms timer ticks `n` times on the clock the dialog
  // holds, however long the machine takes to draw each step.
  std::optional<platform::SteppedClock> clock;
  const auto ticks = [&clock](int n) {
    for (int i = 0; i < n; ++i) {
      clock->Advance(30);
      Settle();
    }
  };
  // Red pixels over the first plate (the rulers are red too).
  const auto red_pixels = [&](const fs::path& file) {
    const Gk_Tran to_screen = view->m_operation.drawing_to_screen();
    const Gk_Pt a = Gk_Pt(100, 100, 0) * to_screen;
    const Gk_Pt b = Gk_Pt(200, 150, 0) * to_screen;
    QImage image(QString::fromStdString(file.string()));
    int red = 0;
    for (int y = static_cast<int>(std::min(a.y(), b.y())) - 4; y <= std::max(a.y(), b.y()) + 4; ++y)
      for (int x = static_cast<int>(std::min(a.x(), b.x())) - 4; x <= std::max(a.x(), b.x()) + 4; ++x) {
        if (!image.valid(x, y)) continue;
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++red;
      }
    return red;
  };

  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& p) {
    clock.emplace(GetTickCount());
    EXPECT_TRUE(p.Enabled(1380));
    EXPECT_FALSE(p.Enabled(195));
    const fs::path idle = shots_ / "job_simulation_idle.png";
    ASSERT_TRUE(platform::qt::SaveScreenshot(view->m_hWnd, idle));
    EXPECT_EQ(red_pixels(idle), 0);
    p.Click(1380);
    ticks(12);
    ASSERT_TRUE(view->IsSimulating()) << "a short job is still being drawn";
    EXPECT_FALSE(p.Enabled(1380));
    EXPECT_TRUE(p.Enabled(195));
    EXPECT_TRUE(p.Enabled(1381));
    const fs::path shot = shots_ / "job_simulation_view.png";
    ASSERT_TRUE(platform::qt::SaveScreenshot(view->m_hWnd, shot));
    EXPECT_GT(red_pixels(shot), 20) << "the burns drawn so far show red";

    p.Click(195);
    Settle();
    EXPECT_FALSE(view->IsSimulating());
    EXPECT_TRUE(p.Enabled(1380));
    EXPECT_FALSE(p.Enabled(195));
    const fs::path after = shots_ / "job_simulation_stopped.png";
    ASSERT_TRUE(platform::qt::SaveScreenshot(view->m_hWnd, after));
    EXPECT_EQ(red_pixels(after), 0) << "a stopped animation leaves the drawing as it was";

    // A second start stops a running animation.
    p.Click(1380);
    ticks(2);
    ASSERT_TRUE(view->IsSimulating());
    EXPECT_EQ(view->StartSimulation(), 1);
    EXPECT_FALSE(view->IsSimulating());
    EXPECT_TRUE(p.Enabled(1380));
    clock.reset();
    p.Close();
  });
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  frame.ChooseMenuCommand(kPathOptimizeCommand);
  Settle();
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 208"});
  EXPECT_FALSE(view->IsSimulating());

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

// The path-sort options pane on Qt's offscreen platform, run by the
// path-optimise item of the real frame's menu over a drawing with two plates:
// its trial build fills the read-outs, an option applied reaches the
// program's options, and the pane follows a change of language. Screenshots
// in Chinese and in English are left in bin/screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <filesystem>
#include <vector>

#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawing.h"
#include "geomkit/values/axis_flags.h"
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
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/pathsort/path_sort_command.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

class PathSortPaneOnQt : public app_test::ProgramOnQt {
 protected:
  PathSortPaneOnQt() : ProgramOnQt("path_sort_pane_qt") {}
};

TEST_F(PathSortPaneOnQt, ThePaneOfThePathOptimiseCommandInChineseAndEnglish) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  CQuelmarkView* view = view_;
  for (const double x0 : {100.0, 300.0})
    AddRectangle(x0, 100, x0 + 100, 150);
  view->RebuildUsedLayers(0);
  Settle();

  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& p) {
    EXPECT_EQ(p.Text(1382), "优化");
    p.Select(1371, 2);
    p.Click(1382);
    Settle();
    EXPECT_EQ(p.Text(1462), "600.00") << "both plates cut once";
    EXPECT_FALSE(p.Text(1460).empty());
    EXPECT_TRUE(platform::qt::SaveScreenshot(p.Dialog(), shots_ / "path_sort_pane_chinese.png"));

    SelectLanguage(1033);
    SendMessage(p.Dialog(), WM_USER + 4, 0, 0);
    Settle();
    EXPECT_EQ(p.Text(1382), "Optimize");
    EXPECT_EQ(p.Text(1601), "Die Path");
    EXPECT_EQ(p.Items(1378), (std::vector<std::string>{"Quality First", "Speed First"}));
    EXPECT_EQ(p.Selected(1371), 2) << "the choice survives the new texts";
    EXPECT_TRUE(platform::qt::SaveScreenshot(p.Dialog(), shots_ / "path_sort_pane_english.png"));
    p.Close();
  });
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  ASSERT_TRUE(frame.Actions().Update(kPathOptimizeCommand).enabled);
  frame.ChooseMenuCommand(kPathOptimizeCommand);
  Settle();
  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 208"});
  EXPECT_EQ(state.m_pathSort.Dir, g_x_dir ? 2 : 3) << "columns from the left, in machine terms";

  EXPECT_EQ(CloseWindowAndRun(app), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

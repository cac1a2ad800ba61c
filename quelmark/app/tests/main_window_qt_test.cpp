// The program's main window on Qt (offscreen): what a person sees in Chinese
// and after switching to English, with a screenshot of each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <cstdlib>
#include <filesystem>

#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/dialog_template.h"
#include "platform/resources/resources.h"
#include "platform_qt/qt_backend.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {

namespace fs = std::filesystem;

class MainWindowOnQt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::qt::InstallOffscreen());
    shots_ = platform::ProgramFolder() / "screenshots";
    fs::create_directories(shots_);
    dir_ = fs::temp_directory_path() / ("quelmark_qt_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "lng");
    for (const auto& e : fs::directory_iterator(fs::path(QUELMARK_RESOURCES) / "lng"))
      fs::copy_file(e.path(), dir_ / "lng" / e.path().filename());
    platform::SetProgramFolderOverride(dir_);
    platform::SetResourceFolderOverride(QUELMARK_RESOURCES);
    setenv("XDG_CONFIG_HOME", (dir_ / "home").c_str(), 1);
    setenv("LC_ALL", "C", 1);
    std::string error;
    ASSERT_TRUE(LoadProgramResources(&error)) << error;
  }
  void TearDown() override {
    platform::ClearMessageQueue();
    platform::SetProgramFolderOverride({});
    platform::SetResourceFolderOverride({});
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("LC_ALL");
    language::ForgetLanguageFiles();
    g_language_file.clear();
    fs::remove_all(dir_);
    platform::qt::Uninstall();
  }
  static QMainWindow* Window() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) return w;
    return nullptr;
  }
  static QString TopMenu(QMainWindow* w, int i) { return w->menuBar()->actions().value(i)->text(); }

  fs::path shots_;
  fs::path dir_;
};

TEST_F(MainWindowOnQt, ChineseByDefaultThenEnglishFromTheLanguageFile) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-qt-test-" + std::to_string(getpid())));
  platform::PumpMessages();
  QApplication::processEvents();
  QMainWindow* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "无标题 - 激光脱机切割雕刻控制软件");
  EXPECT_EQ(TopMenu(window, 0), "文件(&F)");
  EXPECT_EQ(window->findChild<QDockWidget*>("pane1277")->windowTitle(), "工作");
  EXPECT_EQ(window->findChild<QToolBar*>("bar130")->windowTitle(), "修改");
  EXPECT_EQ(window->findChildren<QToolBar*>().size(), 5);
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_chinese.png"));

  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  platform::PumpMessages();
  QApplication::processEvents();  // the bars take the widths of their new texts
  EXPECT_EQ(window->windowTitle(), "无标题 - Laser Offline Cutting and Engraving Control");
  EXPECT_EQ(TopMenu(window, 0), "&File");
  EXPECT_EQ(TopMenu(window, 6), "&Help");
  EXPECT_EQ(window->findChild<QDockWidget*>("pane1277")->windowTitle(), "Work");
  EXPECT_EQ(window->findChild<QToolBar*>("bar130")->windowTitle(), "Modify");
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_english.png"));

  window->close();  // a person closes the window: the program's loop ends
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

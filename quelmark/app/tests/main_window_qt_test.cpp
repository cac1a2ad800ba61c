// The program's main window on Qt (offscreen): what a person sees in Chinese
// and after switching to English, with a screenshot of each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>

#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/dialog_template.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"

namespace {

namespace fs = std::filesystem;

class MainWindowOnQt : public app_test::ProgramOnQt {
 protected:
  MainWindowOnQt() : ProgramOnQt("quelmark_qt") {}
  static QMainWindow* Window() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) return w;
    return nullptr;
  }
  static QString TopMenu(QMainWindow* w, int i) { return w->menuBar()->actions().value(i)->text(); }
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
  // The toolkit's own texts (the file dialog's labels, standard buttons) go
  // with the program's.
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "查找范围：");

  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  platform::PumpMessages();
  QApplication::processEvents();  // the bars take the widths of their new texts
  // The untitled drawing is named in the language shown.
  EXPECT_EQ(window->windowTitle(), "Untitled - Laser Offline Cutting and Engraving Control");
  EXPECT_EQ(TopMenu(window, 0), "&File");
  EXPECT_EQ(TopMenu(window, 6), "&Help");
  EXPECT_EQ(window->findChild<QDockWidget*>("pane1277")->windowTitle(), "Work");
  EXPECT_EQ(window->findChild<QToolBar*>("bar130")->windowTitle(), "Modify");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:").toStdString(), "Look in:");
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_english.png"));

  window->close();  // a person closes the window: the program's loop ends
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

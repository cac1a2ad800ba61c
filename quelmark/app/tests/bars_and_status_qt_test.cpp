// The program put together as main() does, on Qt's offscreen platform: every
// tool-bar command shows an icon with its text as the tool tip, in Chinese
// and after a switch to English; the status panes and the position edits are
// wide enough for their texts in both; and saving, exporting, saving a laser
// file and adding leads say in the status bar what they did. A screenshot of
// every bar and of the status bar in each language is left for people to
// look at.
#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <string>

#include "cadcore/entities/image.h"
#include "cadcore/kernel/drawing.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "platform/window/window_tree.h"
#include "program_on_qt.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "view/leads/lead_commands.h"
#include "view/leads/lead_dialog.h"
#include "view/pathsort/path_sort_pane.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr UINT kSaveAs = 57604;
constexpr UINT kSave = 57603;
constexpr UINT kExport = 32787;
constexpr UINT kSaveAsLaserFile = 32846;
constexpr UINT kOptimizePath = 32857;

bool AllAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

class BarsAndStatusOnQt : public app_test::ProgramOnQt {
 protected:
  BarsAndStatusOnQt() : ProgramOnQt("quelmark_bars_status") {}

  static QMainWindow* Window() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = qobject_cast<QMainWindow*>(top); w && w->isVisible()) return w;
    return nullptr;
  }
  // The status bar's message pane as a person reads it.
  static std::string ShownStatus() {
    const QList<QLabel*> labels = Window()->statusBar()->findChildren<QLabel*>();
    return labels.isEmpty() ? std::string() : labels.front()->text().toStdString();
  }
  void SwitchTo(int language, HWND window) {
    SelectLanguage(language);
    SendMessage(window, WM_USER + 4, 0, 0);
    Settle();
  }

  // Every button of every bar: an icon, a tool tip of the language shown
  // (`english` or not); each bar and the status bar saved as screenshots.
  void CheckBars(bool english, const std::string& suffix) {
    QMainWindow* window = Window();
    const QList<QToolBar*> bars = window->findChildren<QToolBar*>();
    ASSERT_EQ(bars.size(), 5);
    for (QToolBar* bar : bars) {
      int buttons = 0;
      for (QAction* action : bar->actions()) {
        if (action->isSeparator() ||
            qobject_cast<QToolButton*>(bar->widgetForAction(action)) == nullptr)
          continue;
        ++buttons;
        const std::string where =
            bar->objectName().toStdString() + " " + action->toolTip().toStdString();
        EXPECT_FALSE(action->icon().isNull()) << where;
        EXPECT_FALSE(action->toolTip().isEmpty()) << where;
        EXPECT_EQ(AllAscii(action->toolTip()), english) << where;
      }
      EXPECT_GT(buttons, 0) << bar->objectName().toStdString();
      EXPECT_TRUE(bar->grab().save(QString::fromStdString(
          (shots_ / (bar->objectName().toStdString() + suffix + ".png")).string())));
    }
    EXPECT_TRUE(window->statusBar()->grab().save(
        QString::fromStdString((shots_ / ("status_bar" + suffix + ".png")).string())));
  }

  // The fixed panes show their whole texts; the position edits a position
  // to the micrometre, the angle edit an angle with a fraction.
  static void CheckWidths() {
    QMainWindow* window = Window();
    for (QWidget* pane : window->statusBar()->findChildren<QWidget*>()) {
      if (pane->minimumWidth() != pane->maximumWidth()) continue;  // stretches
      QString text;
      if (auto* l = qobject_cast<QLabel*>(pane)) text = l->text();
      if (auto* b = qobject_cast<QPushButton*>(pane)) text = b->text();
      if (text.isEmpty()) continue;
      EXPECT_GE(pane->contentsRect().width(), pane->fontMetrics().horizontalAdvance(text))
          << text.toStdString();
    }
    const QList<QLineEdit*> edits =
        window->findChild<QToolBar*>("bar130")->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 5);  // X, Y, W, H and the angle
    for (int i = 0; i < edits.size(); ++i) {
      const QString text = i < 4 ? "-12345.678" : "-123.45";
      // A line edit keeps a frame and a margin of two pixels on each side.
      EXPECT_GE(edits[i]->width(), edits[i]->fontMetrics().horizontalAdvance(text) + 8) << i;
    }
  }
};

TEST_F(BarsAndStatusOnQt, EveryBarButtonHasAnIconAndEveryTextFitsInBothLanguages) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  const HWND window = app.MainFrame()->GetSafeHwnd();
  platform::Frame& frame = *app.MainFrame()->GetFrame();

  EXPECT_EQ(ShownStatus(), "就绪");
  EXPECT_THAT(frame.FindPane(kStatusConnection)->text, HasSubstr("设备未连接"));
  CheckBars(false, "_chinese");
  CheckWidths();

  // The switch takes effect at once: the prompt and the connection pane too.
  frame.SetPaneText(0, "旧的消息");
  SwitchTo(1033, window);
  EXPECT_EQ(ShownStatus(), "Ready");
  EXPECT_THAT(frame.FindPane(kStatusConnection)->text, HasSubstr("Device not connected"));
  CheckBars(true, "_english");
  CheckWidths();

  SwitchTo(2052, window);
  EXPECT_EQ(ShownStatus(), "就绪");
  EndProgram(app);
}

TEST_F(BarsAndStatusOnQt, SavingExportingAndLeadsSayWhatTheyDidInTheStatusBar) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  const HWND window = app.MainFrame()->GetSafeHwnd();
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  platform::ScriptedUi ui;
  platform::ScriptedMessageBoxes boxes;
  const fs::path folder = dir_ / "drawings";
  fs::create_directories(folder);
  // A window of a common size: the message pane gets what the fixed panes
  // leave.
  Window()->resize(1280, 800);
  Settle();
  const auto size_of = [&folder](const char* name) {
    return FileSizeText(fs::file_size(folder / name));
  };

  DrawRectangle(frame, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  DrawRectangle(frame, Gk_Pt(80, 10, 0), Gk_Pt(120, 40, 0));

  ChooseFile(ui, folder, "part.qmk");
  frame.ChooseMenuCommand(kSaveAs);
  Settle();
  EXPECT_EQ(ShownStatus(), "已保存 part.qmk（" + size_of("part.qmk") + "）");

  ChooseFile(ui, folder, "part.dxf");
  frame.ChooseMenuCommand(kExport);
  Settle();
  EXPECT_EQ(ShownStatus(), "已导出 part.dxf（" + size_of("part.dxf") + "）");

  frame.PressButton(kLeadSettingsCommand);
  Settle();
  auto* dialog = static_cast<CLeadDlg*>(app.Document()->m_leadDialog);
  ASSERT_NE(dialog, nullptr);
  platform::user::Click(GetDlgItem(dialog->m_hWnd, 196));  // Add Lead, to every contour
  Settle();
  EXPECT_EQ(ShownStatus(), "已添加引线：2 个轮廓带有引线");
  platform::user::Click(GetDlgItem(dialog->m_hWnd, 2));
  Settle();

  ChooseFile(ui, folder, "job1.CUT");
  frame.ChooseMenuCommand(kSaveAsLaserFile);
  Settle();
  ASSERT_TRUE(fs::exists(folder / "job1.CUT"));
  ASSERT_GT(state.m_workInfo.estimatedSeconds, 0);
  EXPECT_EQ(ShownStatus(), "已保存激光文件 job1.CUT（" + size_of("job1.CUT") + "），预计加工时间 " +
                               CPathSortPane::FormatWorkTime(state.m_workInfo.estimatedSeconds));
  Shot(window, "status_after_laser_file");

  // The same in English; a picture in the drawing keeps the path as it is
  // and says why.
  SwitchTo(1033, window);
  frame.ChooseMenuCommand(kSave);
  Settle();
  EXPECT_EQ(ShownStatus(), "Saved part.qmk (" + size_of("part.qmk") + ")");
  const QLabel* message = Window()->statusBar()->findChildren<QLabel*>().front();
  EXPECT_GE(message->contentsRect().width(),
            message->fontMetrics().horizontalAdvance(message->text()));
  // The cursor read-outs last written in Chinese take the English captions.
  EXPECT_THAT(frame.FindPane(32829)->text, ::testing::StartsWith("Cursor X:"));
  EXPECT_THAT(frame.FindPane(32831)->text, ::testing::StartsWith("Cursor Y:"));
  EXPECT_THAT(size_of("part.qmk"), ::testing::AnyOf(HasSubstr("bytes"), HasSubstr("KB")));
  g_pActiveView->m_operation.drawing()->add_object(new Dw_Image());
  ASSERT_TRUE(frame.Actions().Execute(kOptimizePath));
  Settle();
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_THAT(boxes.Texts().front(),
              HasSubstr("path cannot be optimized while the drawing holds pictures"));
  EXPECT_EQ(ui.Unused(), 0);
  Shot(window, "status_english");
  EndProgram(app);
}

}  // namespace

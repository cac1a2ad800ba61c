// The program put together as main() does, on the headless backend and on
// Qt's offscreen platform: the window's caption names the drawing after New,
// Save As and Open ("name - program title", a new drawing by the untitled
// name of the language in use), and the File menu shows the four recent
// files, newest first, each opening its drawing through the open road (which
// asks about a modified drawing first); a recent file that is gone says so
// and leaves the list. The File menu with its recent files is left as a
// screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cadcore/kernel/drawing.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

constexpr char kChineseTitle[] = " - 激光脱机切割雕刻控制软件";
constexpr char kEnglishTitle[] = " - Laser Offline Cutting and Engraving Control";

// A drawing of `lines` separate lines.
std::string Lines(int lines) {
  std::string dxf = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < lines; ++i) {
    const std::string y = std::to_string(10 * i);
    dxf += "0\nLINE\n8\n0\n10\n0\n20\n" + y + "\n11\n50\n21\n" + y + "\n";
  }
  return dxf + "0\nENDSEC\n0\nEOF\n";
}

class DocumentTitle : public app_test::ProgramOnQt, public ::testing::WithParamInterface<bool> {
 protected:
  DocumentTitle() : ProgramOnQt("quelmark_title", GetParam()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    fs::create_directories(dir_ / "drawings");
  }
  static int Entities() { return g_pActiveView->m_operation.drawing()->object_list().count(); }
  // The recent-file items of the shown File menu: those between the two
  // separators above Exit.
  std::vector<std::string> RecentItems(platform::Frame& frame) {
    const std::vector<std::string> items = ShownMenu(frame, 0);
    std::vector<std::string> out;
    for (const std::string& item : items)
      if (item.rfind("&", 0) == 0 && item.size() > 2 && item[1] >= '1' && item[1] <= '4')
        out.push_back(item);
    return out;
  }
  // The File menu as Qt pops it up, saved as bin/screenshots/<name>.png.
  void ShootFileMenu(const std::string& name) {
    if (!on_qt_) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* main = qobject_cast<QMainWindow*>(w);
      if (main == nullptr || !main->isVisible()) continue;
      QMenu* file = main->menuBar()->actions().front()->menu();
      file->popup(main->mapToGlobal(QPoint(0, 0)));
      Settle();
      EXPECT_TRUE(file->grab().save(QString::fromStdString((shots_ / (name + ".png")).string())));
      file->hide();
    }
  }
};

TEST_P(DocumentTitle, TheCaptionNamesTheDrawingAfterNewSaveAsAndOpen) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  const HWND window = app.MainFrame()->GetSafeHwnd();
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  EXPECT_EQ(ShownTitle(window), std::string("无标题") + kChineseTitle);

  DrawRectangle(frame, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  ChooseFile(ui, dir_ / "drawings", "part.qmk");
  frame.ChooseMenuCommand(57604);  // Save As
  Settle();
  ASSERT_TRUE(fs::exists(dir_ / "drawings" / "part.qmk"));
  EXPECT_EQ(ShownTitle(window), std::string("part.qmk") + kChineseTitle);
  Shot(window, "title_after_save_as");

  frame.ChooseMenuCommand(57600);  // New: saved, so no question
  Settle();
  EXPECT_EQ(ShownTitle(window), std::string("无标题") + kChineseTitle);

  ChooseFile(ui, dir_ / "drawings", "part.qmk");
  frame.ChooseMenuCommand(57601);  // Open
  Settle();
  EXPECT_EQ(Entities(), 1);
  EXPECT_EQ(ShownTitle(window), std::string("part.qmk") + kChineseTitle);

  // The language's own title and untitled name.
  SelectLanguage(1033);
  SendMessage(window, WM_USER + 4, 0, 0);
  Settle();
  EXPECT_EQ(ShownTitle(window), std::string("part.qmk") + kEnglishTitle);
  frame.ChooseMenuCommand(57600);
  Settle();
  EXPECT_EQ(ShownTitle(window), std::string("Untitled") + kEnglishTitle);
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_TRUE(boxes.Texts().empty());
  EndProgram(app);
}

TEST_P(DocumentTitle, TheFourRecentFilesAreInTheFileMenuAndOpenTheirDrawings) {
  std::vector<fs::path> files;
  for (int i = 1; i <= 5; ++i) {
    files.push_back(dir_ / "drawings" / ("d" + std::to_string(i) + ".dxf"));
    std::ofstream(files.back(), std::ios::binary) << Lines(i);
  }
  const auto item = [&files](int place, int file) {
    return "&" + std::to_string(place) + " " + files[static_cast<std::size_t>(file - 1)].string();
  };
  {
    CAppState state;
    CQuelmarkApp app(state);
    ASSERT_NO_FATAL_FAILURE(StartProgram(app));
    platform::Frame& frame = *app.MainFrame()->GetFrame();
    platform::ScriptedUi ui;
    for (const fs::path& f : files) {
      ChooseFile(ui, f.parent_path(), f.filename().string());
      frame.ChooseMenuCommand(57601);
      Settle();
    }
    ASSERT_EQ(Entities(), 5);
    EXPECT_EQ(RecentItems(frame), (std::vector<std::string>{item(1, 5), item(2, 4), item(3, 3),
                                                           item(4, 2)}));
    EndProgram(app);
  }
  // After a restart the list is there again, and its items open.
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app));
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  const HWND window = app.MainFrame()->GetSafeHwnd();
  EXPECT_EQ(RecentItems(frame), (std::vector<std::string>{item(1, 5), item(2, 4), item(3, 3),
                                                         item(4, 2)}));
  ShootFileMenu("file_menu_recent_files");
  ASSERT_TRUE(ChooseShownMenuItem(frame, 0, item(3, 3)));
  Settle();
  EXPECT_EQ(Entities(), 3);
  EXPECT_EQ(ShownTitle(window), std::string("d3.dxf") + kChineseTitle);
  EXPECT_EQ(RecentItems(frame), (std::vector<std::string>{item(1, 3), item(2, 5), item(3, 4),
                                                         item(4, 2)}));

  // A modified drawing is asked about first: Cancel keeps it.
  DrawRectangle(frame, Gk_Pt(10, 100, 0), Gk_Pt(60, 140, 0));
  {
    platform::ScriptedUi ui;
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDCANCEL); });
    ASSERT_TRUE(ChooseShownMenuItem(frame, 0, item(2, 5)));
    Settle();
    EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog 34910"});
  }
  EXPECT_EQ(Entities(), 4);
  EXPECT_EQ(ShownTitle(window), std::string("d3.dxf") + kChineseTitle);

  // A file that is gone says so and leaves the list; the rest keep order.
  fs::remove(files[3]);
  platform::ScriptedMessageBoxes boxes;
  {
    platform::ScriptedUi ui;
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDNO); });
    ASSERT_TRUE(ChooseShownMenuItem(frame, 0, item(3, 4)));
    Settle();
    EXPECT_TRUE(ui.Log().empty()) << "nothing is closed for a file that is gone";
  }
  ASSERT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(boxes.Texts().front(),
            "文件“" + files[3].string() + "”已不存在，已从最近文件列表中移除。");
  EXPECT_EQ(RecentItems(frame), (std::vector<std::string>{item(1, 3), item(2, 5), item(3, 2)}));
  EXPECT_EQ(Entities(), 4);
  EndProgram(app);
}

INSTANTIATE_TEST_SUITE_P(Backends, DocumentTitle, ::testing::Bool(), app_test::BackendName);

}  // namespace

// The program, put together as main() does, on Qt's offscreen platform: a
// person imports a drawing through the file menu (closed into contours,
// taken back by Undo), saves it as a job file, starts a new drawing and
// opens the job file again, and the program opens drawings dropped on its
// window, named on its command line or handed over by a later start. Screenshots
// are left for people to look at.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "test_support/child_wait.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object.h"
#include "cnc/cleanup/cleanup_budget.h"
#include "modal_question_checks.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/frame/recent_files.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A 200 × 100 frame drawn as four separate sides, and a small square inside.
constexpr char kPlate[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n200\n21\n0\n"
    "0\nLINE\n8\n0\n10\n200\n20\n0\n11\n200\n21\n100\n"
    "0\nLINE\n8\n0\n10\n200\n20\n100\n11\n0\n21\n100\n"
    "0\nLINE\n8\n0\n10\n0\n20\n100\n11\n0\n21\n0\n"
    "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n80\n20\n30\n10\n120\n20\n30\n10\n120\n20\n70\n"
    "10\n80\n20\n70\n"
    "0\nENDSEC\n0\nEOF\n";

class FileRoadOnQt : public app_test::ProgramOnQt {
 protected:
  FileRoadOnQt() : ProgramOnQt("quelmark_road_qt") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    fs::create_directories(dir_ / "drawings");
    std::ofstream(dir_ / "drawings" / "plate.dxf", std::ios::binary) << kPlate;
  }
  std::string Name() const { return "quelmark-road-qt-" + std::to_string(getpid()); }
  static int Entities() {
    return g_pActiveView->m_operation.drawing()->object_list().count();
  }
  static Gk_Rect Extents() {
    Gk_Rect rect;
    Gk_Rect all;
    api_dw_get_entity_list_rect(g_pActiveView->m_operation.drawing()->object_list(), rect, all);
    return rect;
  }
  static void Choose(platform::ScriptedUi& ui, const fs::path& folder, const std::string& name) {
    ui.FileDialog([folder, name](platform::FileDialogDriver& d) {
      d.ChangeFolder(folder);
      d.SelectFile(name);
      EXPECT_TRUE(d.Accept()) << d.Session().CurrentPath();
    });
  }
};

TEST_F(FileRoadOnQt, ImportSaveNewAndOpenThroughTheFileMenu) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, Name()));
  Settle();
  ASSERT_NE(g_pActiveView, nullptr);
  state.m_iClose = 1;
  state.m_bDstGuanghua = false;
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  platform::ScriptedMessageBoxes boxes({IDOK});

  platform::ScriptedUi ui;
  Choose(ui, dir_ / "drawings", "plate.dxf");
  frame.ChooseMenuCommand(32786);
  Settle();
  EXPECT_EQ(Entities(), 2) << "the four sides became one contour";
  EXPECT_EQ(g_pActiveView->m_operation.selection().count(), 2);
  const Gk_Rect imported = Extents();
  EXPECT_NEAR(imported.width(), 200.0, 1e-9);
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_imported_dxf.png"));
  frame.ChooseMenuCommand(57643);
  Settle();
  EXPECT_EQ(Entities(), 0) << "Undo takes the import back";
  frame.ChooseMenuCommand(57644);
  Settle();
  ASSERT_EQ(Entities(), 2);

  Choose(ui, dir_ / "drawings", "plate.qmk");
  frame.ChooseMenuCommand(57604);
  ASSERT_TRUE(fs::exists(dir_ / "drawings" / "plate.qmk"));
  frame.ChooseMenuCommand(57600);
  Settle();
  EXPECT_EQ(Entities(), 0);
  Choose(ui, dir_ / "drawings", "plate.qmk");
  frame.ChooseMenuCommand(57601);
  Settle();
  EXPECT_EQ(Entities(), 2);
  EXPECT_NEAR(Extents().width(), imported.width(), 1e-9);
  EXPECT_NEAR(Extents().heigh(), imported.heigh(), 1e-9);
  EXPECT_EQ(app.Document()->GetTitle(), "plate.qmk");

  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_reopened_job_file.png"));
  EXPECT_EQ(app.ExitInstance(), 0);
}

// The import option that filters repeated lines, through the file menu: a
// drawing of ten lines from one origin, each drawn twice, comes in as ten.
// With an allowance too small for the filter's index (a file of a few
// hundred bytes gets a megabyte's allowance, so it is lowered here) the
// lines come in as the file holds them and the person is told why.
TEST_F(FileRoadOnQt, TheFilterOfRepeatedLinesThroughTheFileMenu) {
  std::string lines = "0\nSECTION\n2\nENTITIES\n";
  for (int i = 0; i < 20; ++i)
    lines += "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n" + std::to_string(10 + i / 2) + "\n21\n" +
             std::to_string(5 * (i / 2)) + "\n";
  std::ofstream(dir_ / "drawings" / "lines.dxf", std::ios::binary)
      << lines << "0\nENDSEC\n0\nEOF\n";
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, Name()));
  Settle();
  ASSERT_NE(g_pActiveView, nullptr);
  // Closing would chain the lines at their common origin.
  state.m_bFilterLine = true;
  state.m_iClose = 0;
  state.m_bDstGuanghua = false;
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  platform::ScriptedMessageBoxes boxes({IDOK});
  platform::ScriptedUi ui;

  Choose(ui, dir_ / "drawings", "lines.dxf");
  frame.ChooseMenuCommand(32786);
  Settle();
  EXPECT_EQ(Entities(), 10) << "each line drawn twice comes in once";
  EXPECT_TRUE(boxes.Texts().empty());
  frame.ChooseMenuCommand(57643);
  Settle();
  ASSERT_EQ(Entities(), 0);

  {
    // Room for the 20 lines read (18 points each, as the budget counts a
    // polyline's object and its points) and a few more points.
    platform::ScopedValue<std::size_t> lowered(cleanup::cleanup_limits().points_per_mb, 400);
    Choose(ui, dir_ / "drawings", "lines.dxf");
    frame.ChooseMenuCommand(32786);
    Settle();
  }
  EXPECT_EQ(Entities(), 20) << "the lines as the file holds them";
  const std::string said = FormatText(GetLangString(35520), {"lines.dxf"});
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{said});
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_lines_filtered_in_part.png"));
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

// A plotter drawing of a plate with a dashed line across it (dashes of
// 0.15 mm, 0.15 mm apart) imported through the file menu with closing at
// 0.2 mm: the dashes are noise by that setting and left out, and a box over
// the main window says how many, how large and which setting decides it.
// They went without a word. With closing off every dash comes in, untold.
TEST_F(FileRoadOnQt, TheDashesClosingLeavesOutAreToldAfterTheImport) {
  std::string plot = "IN;SP1;PU0,0;PD4000,0,4000,2000,0,2000,0,0;";
  for (int i = 0; i < 40; ++i)
    plot +=
        "PU" + std::to_string(400 + 12 * i) + ",1000;PD" + std::to_string(406 + 12 * i) + ",1000;";
  std::ofstream(dir_ / "drawings" / "dashes.plt", std::ios::binary) << plot;
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, Name()));
  Settle();
  ASSERT_NE(g_pActiveView, nullptr);
  state.m_iClose = 1;
  state.m_dCloseLen = 0.2;
  state.m_bDstGuanghua = true;
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  platform::ScriptedUi ui;

  // The program's own boxes on Qt, each seen and answered once it shows
  // (the file dialog's loop runs before it).
  platform::qt::UseQtMessageBoxes();
  const platform::MessageBoxHandler qt_box = platform::SetMessageBoxHandler({});
  modal_question::SeenBox seen;
  int shown = 0;
  platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& request) {
    ++shown;
    modal_question::AnswerTheBoxAboutToShow(seen, [this](QMessageBox& box) {
      box.grab().save(
          QString::fromStdString((shots_ / "quelmark_dashes_left_out_box.png").string()));
    });
    return qt_box(request);
  });
  Choose(ui, dir_ / "drawings", "dashes.plt");
  frame.ChooseMenuCommand(32786);
  Settle();
  EXPECT_EQ(Entities(), 1) << "the plate alone";
  EXPECT_EQ(shown, 1);
  const std::string said = FormatText(GetLangString(35630), {"dashes.plt", "40", "0.2", "0.15"});
  EXPECT_EQ(seen.text.toStdString(), said);
  EXPECT_EQ(seen.over, MainWindow()) << "the box is the main window's";
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_dashes_left_out.png"));

  platform::SetMessageBoxHandler({});
  platform::ScriptedMessageBoxes boxes;
  state.m_iClose = 0;
  Choose(ui, dir_ / "drawings", "dashes.plt");
  frame.ChooseMenuCommand(32786);
  Settle();
  EXPECT_EQ(Entities(), 1 + 41) << "with closing off every dash comes in";
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(FileRoadOnQt, TheCommandLineOpensItsDrawing) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({(dir_ / "drawings" / "plate.dxf").string()}, Name()));
  Settle();
  EXPECT_EQ(Entities(), 5);
  EXPECT_EQ(app.Document()->GetTitle(), "plate.dxf");
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_command_line_drawing.png"));
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(FileRoadOnQt, ADrawingDroppedOnTheWindowOpens) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, Name()));
  Settle();
  QMainWindow* window = nullptr;
  // The program's window (an earlier test's may still wait for deletion).
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w); main != nullptr && main->isVisible())
      window = main;
  ASSERT_NE(window, nullptr);
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString((dir_ / "drawings" / "plate.dxf").string()))});
  const QPointF centre(window->width() / 2.0, window->height() / 2.0);
  QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(centre, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  Settle();
  EXPECT_EQ(Entities(), 5);
  EXPECT_EQ(app.Document()->GetTitle(), "plate.dxf");
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_dropped_drawing.png"));
  EXPECT_EQ(app.ExitInstance(), 0);
}

// A job file saved away from the table's centre is cut where it was laid
// out however it is opened, with the import option "CENTER" on: through the
// framework's open (command line, drop, a later start, its open dialog) and
// the recent-file list as through the document's open command. A DXF file
// opened the same way is centred.
TEST_F(FileRoadOnQt, AJobFileKeepsItsPlaceOnEveryOpenWhileADrawingIsCentred) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, Name()));
  Settle();
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  platform::Frame& frame = *app.MainFrame()->GetFrame();
  CQuelmarkDoc& doc = *app.Document();
  state.m_iCenter = 0;
  ASSERT_TRUE(app.OpenDocumentFile((dir_ / "drawings" / "plate.dxf").string()));
  const Gk_Rect laid_out = Extents();
  const fs::path job = dir_ / "drawings" / "plate.qmk";
  Choose(ui, job.parent_path(), job.filename().string());
  frame.ChooseMenuCommand(57604);
  ASSERT_TRUE(fs::exists(job));

  state.m_iCenter = 1;
  auto expect_laid_out = [&](const char* road) {
    SCOPED_TRACE(road);
    EXPECT_EQ(Entities(), 5);
    EXPECT_NEAR(Extents().lt().x(), laid_out.lt().x(), 1e-9);
    EXPECT_NEAR(Extents().lt().y(), laid_out.lt().y(), 1e-9);
    EXPECT_NEAR(Extents().rb().x(), laid_out.rb().x(), 1e-9);
    EXPECT_NEAR(Extents().rb().y(), laid_out.rb().y(), 1e-9);
  };
  ASSERT_TRUE(app.OpenDocumentFile(job.string()));
  expect_laid_out("framework's open");
  frame.ChooseMenuCommand(57600);
  ASSERT_EQ(app.MainFrame()->RecentFiles().Path(0), job.string());
  frame.ChooseMenuCommand(kFirstRecentFile);
  Settle();
  expect_laid_out("recent file");
  Choose(ui, job.parent_path(), job.filename().string());
  frame.ChooseMenuCommand(57601);
  Settle();
  expect_laid_out("the framework's open dialog");
  Choose(ui, job.parent_path(), job.filename().string());
  frame.Actions().Execute(32785);
  Settle();
  expect_laid_out("menu's open");

  ASSERT_TRUE(app.OpenDocumentFile((dir_ / "drawings" / "plate.dxf").string()));
  const Gk_Rect centred = Extents();
  EXPECT_NEAR((centred.lt().x() + centred.rb().x()) / 2, doc.m_tableWidth / 2, 1e-6);
  EXPECT_NEAR((centred.lt().y() + centred.rb().y()) / 2, doc.m_tableHeight / 2, 1e-6);
  EXPECT_GT(std::abs(centred.lt().x() - laid_out.lt().x()), 1.0) << "the DXF was not centred";
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_EQ(app.ExitInstance(), 0);
}

// Run as the later start by the test below (no window of its own).
TEST(FileRoadSecondStart, HandsItsDrawingOver) {
  const char* name = std::getenv("QUELMARK_ROAD_NAME");
  const char* drawing = std::getenv("QUELMARK_ROAD_DRAWING");
  const char* folder = std::getenv("QUELMARK_ROAD_FOLDER");
  if (name == nullptr || drawing == nullptr || folder == nullptr)
    GTEST_SKIP() << "only as the later start below";
  // The running program's folder: the start chooses its language there, and
  // writes nothing beside the test program.
  platform::SetProgramFolderOverride(folder);
  CAppState state;
  CQuelmarkApp app(state);
  EXPECT_FALSE(app.InitInstance({drawing}, name));
  platform::SetProgramFolderOverride({});
}

TEST_F(FileRoadOnQt, ALaterStartHandsItsDrawingToTheRunningWindow) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, Name()));
  Settle();
  std::string variables[] = {"QUELMARK_ROAD_NAME=" + Name(),
                             "QUELMARK_ROAD_DRAWING=" + (dir_ / "drawings" / "plate.dxf").string(),
                             "QUELMARK_ROAD_FOLDER=" + dir_.string()};
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=FileRoadSecondStart.*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  // The later start waits until the running program tells it the drawing
  // was taken up.
  EXPECT_EQ(test_support::WaitPumping(child, [] { Settle(); }), 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Entities() == 0 && std::chrono::steady_clock::now() < until) {
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Entities(), 5);
  EXPECT_EQ(app.Document()->GetTitle(), "plate.dxf");
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_handed_over_drawing.png"));
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

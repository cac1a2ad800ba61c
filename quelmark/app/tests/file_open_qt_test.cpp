// The program, put together as main() does, on Qt's offscreen platform: a
// person opens a small DXF drawing through the file menu's open command and
// the view shows it; a screenshot is left for people to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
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
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

namespace fs = std::filesystem;

// A 200 × 100 rectangle and its diagonal.
constexpr char kDrawing[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n200\n21\n0\n"
    "0\nLINE\n8\n0\n10\n200\n20\n0\n11\n200\n21\n100\n"
    "0\nLINE\n8\n0\n10\n200\n20\n100\n11\n0\n21\n100\n"
    "0\nLINE\n8\n0\n10\n0\n20\n100\n11\n0\n21\n0\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n200\n21\n100\n"
    "0\nENDSEC\n0\nEOF\n";

class FileOpenOnQt : public app_test::ProgramOnQt {
 protected:
  FileOpenOnQt() : ProgramOnQt("quelmark_open_qt") {}
};

TEST_F(FileOpenOnQt, TheOpenCommandShowsADxfDrawingInTheView) {
  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  ASSERT_TRUE(app.InitInstance({}, "quelmark-open-qt-" + std::to_string(getpid())));
  Settle();
  CQuelmarkView* view = g_pActiveView;
  ASSERT_NE(view, nullptr);
  fs::create_directories(dir_ / "drawings");
  std::ofstream(dir_ / "drawings" / "plate.DXF", std::ios::binary) << kDrawing;

  platform::ScriptedUi ui;
  platform::ScriptedMessageBoxes boxes;
  const fs::path folder = dir_ / "drawings";
  ui.FileDialog([folder](platform::FileDialogDriver& d) {
    d.ChangeFolder(folder);
    d.SelectFile("plate.DXF");
    EXPECT_TRUE(d.Accept());
  });
  app.MainFrame()->GetFrame()->Actions().Execute(32785);
  Settle();

  EXPECT_EQ(ui.Log(), std::vector<std::string>{"file dialog"});
  EXPECT_TRUE(boxes.Texts().empty());
  int entities = 0;
  for (Dw_Object* o = view->m_operation.drawing()->object_list().get_head(); o != nullptr;
       o = o->next())
    ++entities;
  EXPECT_GT(entities, 0);
  EXPECT_EQ(app.Document()->GetTitle(), "plate.DXF");
  EXPECT_EQ(state.m_lastFilePath, (folder / "plate.DXF").string());
  EXPECT_TRUE(platform::qt::SaveScreenshot(app.MainFrame()->GetSafeHwnd(),
                                           shots_ / "quelmark_opened_dxf.png"));
  EXPECT_EQ(app.ExitInstance(), 0);
}

// A drawing named on the command line opens before the window has its size:
// once shown, the window shows that drawing filling the view, as an open
// from the menu does, not the whole table with the drawing small inside.
TEST_F(FileOpenOnQt, ADrawingNamedOnTheCommandLineFillsTheShownView) {
  std::ofstream(dir_ / "plate.dxf", std::ios::binary) << kDrawing;
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app, {(dir_ / "plate.dxf").string()}));
  EXPECT_EQ(app.Document()->GetTitle(), "plate.dxf");
  Dw_Draw_Render* render = view_->m_operation.cur_draw_render();
  ASSERT_NE(render, nullptr);
  Gk_Rect drawn;
  ASSERT_TRUE(render->shown_extents(drawn));
  const Gk_Pt a = drawn.lt() * render->drawing_to_screen();
  const Gk_Pt b = drawn.rb() * render->drawing_to_screen();
  RECT client{};
  GetClientRect(view_->m_hWnd, &client);
  ASSERT_GT(client.right, 0);
  // 200 mm of a table five times as wide: fitted, it spans most of the view.
  EXPECT_GT(std::abs(b.x() - a.x()), 0.6 * client.right);
  EndProgram(app);
}

}  // namespace

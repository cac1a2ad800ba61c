// The program put together as main() does, started on Qt's offscreen
// platform with a drawing named on its command line that asks a question as
// it opens (a BMP file asks the size of its picture): the question shows
// over the whole window, in the language the person chose, with every page
// of the machine panel in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QMainWindow>
#include <QMenuBar>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/panel/machine_panel.h"
#include "platform/window/window_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/pictures/image_size_dialog.h"
#include "shell/state/app_state.h"

// A namespace of its own: the test programs are built in unity batches.
namespace start_drawing {

namespace fs = std::filesystem;

// A BMP file of 4 × 2 grey pixels, 24 bits each.
std::string SmallBmp() {
  constexpr std::uint32_t kWidth = 4;
  constexpr std::uint32_t kHeight = 2;
  constexpr std::uint32_t kStride = kWidth * 3;
  std::string b(54 + kStride * kHeight, '\x80');
  auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<char>(v >> (8 * i) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<std::uint32_t>(b.size()), 4);
  put(6, 0, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, kWidth, 4);
  put(22, kHeight, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(30, 0, 4);
  put(34, kStride * kHeight, 4);
  put(38, 2835, 4);  // pixels per metre
  put(42, 2835, 4);
  put(46, 0, 8);
  return b;
}

class StartDrawingOnQt : public app_test::ProgramOnQt {
 protected:
  StartDrawingOnQt() : ProgramOnQt("quelmark_start_drawing") {}
};

TEST_F(StartDrawingOnQt, ADrawingNamedAtStartAsksOverTheWholeWindowInEnglish) {
  std::ofstream(dir_ / "lng" / "lngChooseSave.ini") << "[Main]\nLanguage=1033\n";
  const fs::path picture = dir_ / "photo.bmp";
  std::ofstream(picture, std::ios::binary) << SmallBmp();

  CAppState state;
  CQuelmarkApp app(state);
  SetUpApplication(app);
  app.m_linkSource = nullptr;
  // What shows behind the question while it is up.
  bool window_shown = false;
  std::vector<std::string> menu_titles;
  LRESULT panel_tabs = -1;
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    if (QMainWindow* window = MainWindow()) {
      window_shown = true;
      for (QAction* top : window->menuBar()->actions())
        menu_titles.push_back(top->text().toStdString());
    }
    if (auto* panel = dynamic_cast<CMachinePanel*>(&app.MainFrame()->m_machinePanel))
      panel_tabs = SendMessage(panel->GetDlgItem(CMachinePanel::kTab)->m_hWnd, TCM_GETITEMCOUNT,
                               0, 0);
    Shot(app.MainFrame()->GetSafeHwnd(), "start_question_behind");
    d.Click(IDCANCEL);
  });
  const std::string name = "quelmark-start-drawing-" + std::to_string(getpid());
  ASSERT_TRUE(app.InitInstance({picture.string()}, name));
  const ProgramParts parts(app, state);
  Settle();

  EXPECT_EQ(ui.Log(), std::vector<std::string>{"dialog " + std::to_string(CImageSizeDlg::IDD)});
  EXPECT_TRUE(window_shown);
  EXPECT_EQ(menu_titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Settings", "&Draw",
                                                   "&Process", "&Help"}));
  EXPECT_EQ(panel_tabs, 3) << "the layer, path and file pages";
  EndProgram(app);
}

}  // namespace start_drawing

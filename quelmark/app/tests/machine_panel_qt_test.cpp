// The machine panel of the running program on Qt's offscreen platform: the
// frame makes it through the registered factory, the layer list and the
// path options sit in its tab, Load shows the download dialog, and the two
// small dialogs open from it; in Chinese and in English, left as
// screenshots in bin/screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <filesystem>
#include <string>

#include "controller_sim/udp_controller.h"
#include "layers/pane/layer_list_pane.h"
#include "layers/pane/layer_pane_install.h"
#include "machine/connect/device_connect_dialog.h"
#include "machine/download/download_dialog.h"
#include "machine/files/file_list_pane.h"
#include "machine/panel/machine_panel.h"
#include "motionlink/motion_mgr.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/window/control_messages.h"
#include "platform/window/window_backend.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "simulated_link.h"
#include "view/pathsort/path_sort_pane.h"

namespace {

namespace fs = std::filesystem;

class MachinePanelOnQt : public app_test::ProgramOnQt {
 protected:
  MachinePanelOnQt() : ProgramOnQt("machine_panel_qt") {}
  void TearDown() override {
    SetMachinePanelFactory(nullptr);
    ProgramOnQt::TearDown();
  }
  // The panel on each of its pages, the download dialog half way, and the
  // coordinate and feed dialogs it opens.
  void ShootAll(CMachinePanel& panel, const std::string& language) {
    HWND tab = panel.GetDlgItem(CMachinePanel::kTab)->m_hWnd;
    for (int page = 0; page < static_cast<int>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)); ++page) {
      platform::user::SelectIndex(tab, page);
      EXPECT_EQ(panel.VisiblePage(), page);
      Shot(panel.m_hWnd, "machine_panel_page" + std::to_string(page) + "_" + language);
    }
    platform::user::SelectIndex(tab, 0);
    panel.OnLoad();
    CDownloadDlg& download = *panel.DownloadDialog();
    EXPECT_TRUE(download.IsWindowVisible());
    download.SendDlgItemMessage(CDownloadDlg::kProgress, PBM_SETPOS, 50);
    Shot(download.m_hWnd, "download_dialog_" + language);
    download.SendDlgItemMessage(CDownloadDlg::kProgress, PBM_SETPOS, 0);
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      Shot(d.Dialog(), "coordinate_dialog_" + language);
      d.Click(1333);
    });
    download.OnStartPosition();
    download.SendDlgItemMessage(CDownloadDlg::kFeedMode, CB_SETCURSEL, 1);
    ui.Dialog([&](platform::DialogDriver& d) {
      Shot(d.Dialog(), "feed_dialog_" + language);
      d.Click(2);
    });
    download.OnFeedSettings();
    EXPECT_EQ(ui.Unused(), 0);
    download.ShowWindow(SW_HIDE);
    // The frame's device connection command opens its dialog (no link here:
    // the list stays empty and says so).
    ui.Dialog([&](platform::DialogDriver& d) {
      Shot(d.Dialog(), "device_connect_" + language);
      d.Click(IDCANCEL);
    });
    SendMessage(frame_window_, WM_COMMAND, 32818, 0);
    EXPECT_EQ(ui.Unused(), 0);
  }

  // The program put together as main() does, its window shown but not yet
  // painted. The test's own simulated controller is the link: the program's
  // start-up search for one would replace it whenever its answer arrived.
  static void Start(CQuelmarkApp& app, const std::string& name) {
    SetUpApplication(app);
    app.m_linkSource = nullptr;
    ASSERT_TRUE(app.InitInstance({}, name + std::to_string(getpid())));
  }

  HWND frame_window_ = nullptr;
};

TEST_F(MachinePanelOnQt, ThePanelItsPagesAndItsDialogsInChineseAndEnglish) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app, "quelmark-machine-qt-"));
  std::unique_ptr<CLayerListPane> layers = InstallLayerListPane(*app.MainFrame(), state);
  ASSERT_NE(layers, nullptr);
  auto* panel = dynamic_cast<CMachinePanel*>(&app.MainFrame()->m_machinePanel);
  ASSERT_NE(panel, nullptr) << "the frame made the registered panel";
  EXPECT_EQ(state.m_hMachinePanel, panel->m_hWnd);
  HWND tab = panel->GetDlgItem(CMachinePanel::kTab)->m_hWnd;
  EXPECT_GE(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 2);
  Settle();
  EXPECT_TRUE(layers->IsWindowVisible());
  EXPECT_FALSE(panel->PathSortPage()->IsWindowVisible());
  platform::ScriptedMessageBoxes boxes;
  InstallDeviceConnectCommands(*app.MainFrame(), state);
  frame_window_ = app.MainFrame()->GetSafeHwnd();
  CMotionMgr* link = state.m_pMotion;
  state.m_pMotion = nullptr;
  ShootAll(*panel, "chinese");
  Shot(app.MainFrame()->GetSafeHwnd(), "machine_panel_in_frame_chinese");

  SelectLanguage(1033);
  SendMessage(app.MainFrame()->GetSafeHwnd(), WM_USER + 4, 0, 0);
  Settle();
  EXPECT_EQ(panel->GetDlgItemText(CMachinePanel::kLoad), "Load");
  ShootAll(*panel, "english");
  state.m_pMotion = link;

  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  layers.reset();
  EXPECT_EQ(app.ExitInstance(), 0);
}

// The program's window is first painted with every tab of the panel but
// without the download dialog and the pages not shown; they are built right
// after that paint, hidden.
TEST_F(MachinePanelOnQt, TheFirstPaintShowsEveryTabAndTheHiddenPartsFollowIt) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app, "quelmark-machine-first-qt-"));
  // The pages handed in before the loop runs, as main() does.
  std::unique_ptr<CLayerListPane> layers = InstallLayerListPane(*app.MainFrame(), state);
  std::unique_ptr<CFileListPane> files = InstallFileListPane(*app.MainFrame(), state);
  ASSERT_NE(layers, nullptr);
  ASSERT_NE(files, nullptr);
  auto* panel = dynamic_cast<CMachinePanel*>(&app.MainFrame()->m_machinePanel);
  ASSERT_NE(panel, nullptr);
  HWND tab = panel->GetDlgItem(CMachinePanel::kTab)->m_hWnd;

  class FirstPaint final : public QObject {
   public:
    FirstPaint(CMachinePanel& panel, HWND tab) : panel_(panel), tab_(tab) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint && !painted) {
        painted = true;
        built = panel_.HiddenPartsBuilt();
        tabs = static_cast<int>(SendMessage(tab_, TCM_GETITEMCOUNT, 0, 0));
      }
      return false;
    }
    bool painted = false;
    bool built = true;
    int tabs = 0;

   private:
    CMachinePanel& panel_;
    HWND tab_;
  } first(*panel, tab);
  QMainWindow* window = MainWindow();
  ASSERT_NE(window, nullptr);
  window->installEventFilter(&first);
  Settle();
  window->removeEventFilter(&first);
  ASSERT_TRUE(first.painted);
  EXPECT_FALSE(first.built);
  EXPECT_EQ(first.tabs, 3);
  EXPECT_TRUE(panel->HiddenPartsBuilt());
  EXPECT_EQ(panel->VisiblePage(), 0);
  EXPECT_TRUE(layers->IsWindowVisible());
  ASSERT_NE(files->m_hWnd, nullptr);
  EXPECT_FALSE(files->IsWindowVisible());
  ASSERT_NE(panel->PathSortPage()->m_hWnd, nullptr);
  EXPECT_FALSE(panel->PathSortPage()->IsWindowVisible());
  ASSERT_NE(panel->DownloadDialog()->m_hWnd, nullptr);
  EXPECT_FALSE(panel->DownloadDialog()->IsWindowVisible());

  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  files.reset();
  layers.reset();
  EXPECT_EQ(app.ExitInstance(), 0);
}

// A continuous jog on Qt: the arrow held down runs the simulated controller's
// X axis, letting it go stops it with one stop; the panel mid-jog is left as
// a screenshot.
TEST_F(MachinePanelOnQt, AHeldArrowJogsTheSimulatedControllerUntilItIsLetGo) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app, "quelmark-machine-jog-qt-"));
  auto* panel = dynamic_cast<CMachinePanel*>(&app.MainFrame()->m_machinePanel);
  ASSERT_NE(panel, nullptr);
  Settle();
  app_test::SimulatedLink simulated;
  ASSERT_NO_FATAL_FAILURE(simulated.Connect());
  sim::UdpController& controller = *simulated.controller;
  CMotionMgr& link = simulated.link;
  link.m_jogX1 = true;
  CMotionMgr* program_link = state.m_pMotion;
  state.m_pMotion = &link;
  platform::ScriptedMessageBoxes boxes;

  panel->SetDlgItemText(CMachinePanel::kJogStep, "");
  HWND right = panel->GetDlgItem(CMachinePanel::kJogRight)->m_hWnd;
  SendMessage(right, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_TRUE(panel->ContinuousJogRunning());
  EXPECT_TRUE(controller.Core().Jog().running);
  Shot(panel->m_hWnd, "machine_panel_jogging");
  SendMessage(right, WM_LBUTTONUP, 0, 0);
  controller.Settle();
  const sim::JogState jog = controller.Core().Jog();
  EXPECT_FALSE(panel->ContinuousJogRunning());
  EXPECT_FALSE(jog.running);
  EXPECT_EQ(jog.axis, 0) << "x1 drives axis 0";
  EXPECT_EQ(jog.starts, 1u);
  EXPECT_EQ(jog.stops, 1u);
  EXPECT_TRUE(boxes.Texts().empty());

  state.m_pMotion = program_link;
  controller.Stop();
  DestroyWindow(app.MainFrame()->GetSafeHwnd());
  platform::PumpMessages();
  EXPECT_EQ(app.ExitInstance(), 0);
}

}  // namespace

// The program tried without a machine, started as scripts/run.sh --simulator
// starts it: the bundled simulator program on a loopback address, then the
// program with the switch that adds that address to its controller search.
// The start finds the simulator, a drawing goes down as a job, the file page
// lists it and the jog pad moves the simulated head; the steps are left as
// screenshots.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "layers/pane/layer_list_pane.h"
#include "layers/pane/layer_pane_install.h"
#include "link_test_options.h"
#include "machine/connect/device_connect_dialog.h"
#include "machine/download/download_dialog.h"
#include "machine/files/file_list_pane.h"
#include "machine/panel/machine_panel.h"
#include "motionlink/motion_mgr.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/frame.h"
#include "platform/window/control_messages.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "usbport_testing/fake_usb.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Loopback(int last) { return app_test::OwnLoopbackAddress(last); }

// The simulator program as the run script starts it: its first line says it
// answers.
class SimulatorProcess {
 public:
  bool Start(const std::string& address) {
    int out[2];
    if (::pipe(out) != 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::execl(QUELMARK_CONTROLLER_SIM, QUELMARK_CONTROLLER_SIM, address.c_str(), "34952", "300",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    if (pid_ < 0) {
      ::close(out[0]);
      return false;
    }
    FILE* lines = ::fdopen(out[0], "r");
    char line[256] = {};
    const bool answered = lines != nullptr && std::fgets(line, sizeof line, lines) != nullptr;
    if (lines != nullptr) std::fclose(lines);
    return answered;
  }
  ~SimulatorProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

class SimulatorStart : public app_test::ProgramOnQt {
 protected:
  SimulatorStart() : ProgramOnQt("quelmark_simulator") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    // The network search stays off the machine's interfaces and finds
    // nothing by itself; only the switch can lead it to the simulator.
    motionlink::LinkTestOptions options;
    options.local_addresses = {Loopback(1)};
    options.broadcast_targets = {Loopback(250)};
    link_options_ = std::make_unique<motionlink::ScopedLinkTestOptions>(options);
    usb_ = std::make_unique<usbport::fake::ScopedFakeUsb>();
    ASSERT_TRUE(simulator_.Start(Loopback(2)));
  }
  void TearDown() override {
    motionlink::ForgetLoopbackSearches();
    usb_.reset();
    link_options_.reset();
    ProgramOnQt::TearDown();
  }
  bool PaneShows(platform::Frame& frame, const std::string& text) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (frame.FindPane(kStatusConnection)->text != text && Clock::now() < until) {
      Settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return frame.FindPane(kStatusConnection)->text == text;
  }

  std::unique_ptr<motionlink::ScopedLinkTestOptions> link_options_;
  std::unique_ptr<usbport::fake::ScopedFakeUsb> usb_;
  SimulatorProcess simulator_;
};

TEST_F(SimulatorStart, TheSwitchFindsTheSimulatorWhichTakesAJobListsItAndJogs) {
  std::string problem;
  EXPECT_FALSE(ApplyLinkSwitches({"--loopback-controller=192.168.1.20"}, problem));
  EXPECT_NE(problem.find("192.168.1.20"), std::string::npos);
  const std::vector<std::string> args{kLoopbackControllerSwitch + Loopback(2)};
  ASSERT_TRUE(ApplyLinkSwitches(args, problem)) << problem;

  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(StartProgram(app, args, true));
  CMainFrame& main = *app.MainFrame();
  InstallDeviceConnectCommands(main, state);
  const std::unique_ptr<CLayerListPane> layers = InstallLayerListPane(main, state);
  const std::unique_ptr<CFileListPane> files = InstallFileListPane(main, state);
  ASSERT_NE(files, nullptr);
  platform::Frame& frame = *main.GetFrame();
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(PaneShows(frame, "NET:" + Loopback(2)));
  ASSERT_NE(state.m_pMotion, nullptr);
  Shot(main.GetSafeHwnd(), "simulator_connected");

  // A rectangle goes down as the job "trial".
  DrawRectangle(frame, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  auto* panel = dynamic_cast<CMachinePanel*>(&main.m_machinePanel);
  ASSERT_NE(panel, nullptr);
  platform::user::Click(panel->GetDlgItem(CMachinePanel::kLoad)->m_hWnd);
  Settle();
  CDownloadDlg& download = *panel->DownloadDialog();
  download.SetDlgItemText(CDownloadDlg::kName, "trial");
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1284), GetLangString(32898)) << "the success box";
    Shot(download.m_hWnd, "simulator_download_finished");
    d.Click(IDOK);
  });
  platform::user::Click(download.GetDlgItem(CDownloadDlg::kDownload)->m_hWnd);
  Settle();
  EXPECT_EQ(ui.Unused(), 0);
  download.ShowWindow(SW_HIDE);

  // The file page (the third tab) asks the controller for its jobs.
  platform::user::SelectIndex(panel->GetDlgItem(CMachinePanel::kTab)->m_hWnd, 2);
  Settle();
  ASSERT_EQ(panel->VisiblePage(), 2);
  ASSERT_EQ(files->m_list.GetItemCount(), 1);
  EXPECT_EQ(files->m_list.GetItemText(0, 0), "trial");
  Shot(main.GetSafeHwnd(), "simulator_file_list");

  // A 5 mm step to the right moves the simulated X axis by 5000 µm.
  const bool x_only[3] = {true, false, false};
  long before[3] = {};
  ASSERT_EQ(state.m_pMotion->GetMuchAxisPos(x_only, before), 0);
  panel->SetDlgItemText(CMachinePanel::kJogStep, "5");
  // The pad moves on the press of the mouse button.
  HWND right = panel->GetDlgItem(CMachinePanel::kJogRight)->m_hWnd;
  SendMessage(right, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessage(right, WM_LBUTTONUP, 0, 0);
  Settle();
  long after[3] = {};
  ASSERT_EQ(state.m_pMotion->GetMuchAxisPos(x_only, after), 0);
  EXPECT_EQ(std::abs(after[0] - before[0]), 5000);
  Shot(main.GetSafeHwnd(), "simulator_jogged");
  EXPECT_TRUE(boxes.Texts().empty());

  EndProgram(app);
}

}  // namespace

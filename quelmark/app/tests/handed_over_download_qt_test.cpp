// A drawing handed over with `quelmark-send --download` to the program put
// together as main() does on Qt's offscreen platform, linked to the
// simulated controller: the drawing shows, the job goes under the transfer's
// box while the window answers, and the sender hears how it ended. The link
// is paced by the window: after every datagram the transfer sends it waits
// (a bounded count of looks) until the window, told something, has had a
// turn, so that what the window does while a job goes is decided by what it
// handled, never by how fast the machine is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "cadcore/kernel/drawing.h"
#include "controller_sim/udp_controller.h"
#include "handover_on_qt.h"
#include "link_test_options.h"
#include "machine/link/transfer_box.h"
#include "machine/panel/machine_panel.h"
#include "modal_question_checks.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "platform/window/window.h"
#include "platform_qt/qt_backend.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "simulated_link.h"
#include "test_support/scratch_folder.h"
#include "view/view/quelmark_view.h"

extern char** environ;

namespace handed_over_download_qt {

namespace fs = std::filesystem;

// Rows of squares: a drawing whose job takes a good many blocks.
std::string Squares() {
  std::string dxf = "0\nSECTION\n2\nENTITIES\n";
  for (int row = 0; row < 12; ++row) {
    for (int col = 0; col < 16; ++col) {
      const double x = 10 + col * 12;
      const double y = 10 + row * 12;
      dxf += "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n";
      for (const auto& [dx, dy] : {std::pair{0, 0}, {8, 0}, {8, 8}, {0, 8}})
        dxf += "10\n" + std::to_string(x + dx) + "\n20\n" + std::to_string(y + dy) + "\n";
    }
  }
  return dxf + "0\nENDSEC\n0\nEOF\n";
}
constexpr int kSquares = 12 * 16;

// A message the test posts to the main window while the job goes.
constexpr UINT kProbe = WM_APP + 77;

using handover_qt::Settle;

// The program of the hand-over tests with a drawing of squares beside it,
// on a table the simulated machine's travel holds.
class HandedOverDownload : public handover_qt::HandoverOnQt {
 protected:
  void SetUp() override {
    HandoverOnQt::SetUp();
    std::ofstream(dir_ / "squares.dxf", std::ios::binary) << Squares();
  }
  void Start() {
    HandoverOnQt::Start();
    // The machine's own table: the drawing lies within its travel.
    state_.m_dWidth = app_->Document()->m_tableWidth = 600;
    state_.m_dHeight = app_->Document()->m_tableHeight = 400;
  }
  // `quelmark-send` with `args`, its stderr and stdout in files of the test's.
  pid_t StartSend(const std::vector<std::string>& args) {
    return HandoverOnQt::StartSend(args, dir_ / "said.txt", dir_ / "told.txt");
  }
  std::string Read(const std::string& name) const { return Said(dir_ / name); }
};

// The transfer's box while it shows (null when none does).
HWND ShownTransferBox() {
  const std::vector<HWND> modal = platform::ModalDialogs();
  if (modal.empty() || platform::DialogTemplateId(modal.back()) != CTransferBox::IDD)
    return nullptr;
  return modal.back();
}

// What the window saw while the job went, on its own thread.
struct Seen {
  std::vector<int> positions;  // the box's bar at each turn it showed
  std::string text;            // what the box said
  int paints_at_first_block = 0;  // the drawing view's paints when the transfer began
  bool probe_handled_under_box = false;
  bool second_download = true;  // a download asked for meanwhile was started
  bool window_while_going = false;
};

// A handed-over drawing downloaded as "CAD" over the simulated controller,
// as a person sees it: whole; stopped with Stop part way (the sender hears
// so, the controller keeps nothing); and with a close asked for meanwhile,
// which waits until the job has gone. In every case the drawing is shown
// before the transfer starts, the box names the job and its bar advances
// turn by turn, a message posted to the window is handled while the box
// still shows, and a second download asked for then is not started.
TEST_F(HandedOverDownload, TheJobGoesInSightWhileTheWindowAnswers) {
  ASSERT_NO_FATAL_FAILURE(Start());
  app_test::SimulatedLink simulated;
  ASSERT_NO_FATAL_FAILURE(simulated.Connect());
  state_.m_pMotion = &simulated.link;
  sim::ControllerCore& core = simulated.controller->Core();
  const std::string stopped = FormatText(GetLangString(35671), {"CAD"});
  struct Case {
    const char* what;
    bool stop;   // Stop pressed once the bar passed a third
    bool close;  // the window asked to close while the job goes
    int status;
    std::string said;  // after the drawing's path
  };
  const Case cases[] = {
      {"whole", false, false, 0, " is open in the program and was downloaded as job CAD"},
      {"stopped", true, false, 4, " is open in the program but was not downloaded: " + stopped},
      {"closed meanwhile", false, true, 0, " is open in the program and was downloaded as job CAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(simulated.link.MyDeleteFile("*.*"), 0);
    HWND frame = app_->MainFrame()->GetSafeHwnd();
    HWND view = g_pActiveView->m_hWnd;
    Seen seen;
    std::atomic<int> turns{0};
    std::atomic<bool> probe_handled{false};
    std::atomic<int> sends{0};
    // Looks the link may take in all while it waits for the window: far
    // more than the job needs, and a window that never turns ends them.
    std::atomic<int> looks_left{20000};
    const std::thread::id window_thread = std::this_thread::get_id();
    // Every turn of the window: what the box shows, and what a person
    // does while it shows.
    std::atomic<int> paints{0};
    platform::WindowHandler view_handler;
    view_handler = platform::SubclassWindow(view, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
      if (m == WM_PAINT) ++paints;
      return view_handler(h, m, w, l);
    });
    platform::WindowHandler frame_handler;
    frame_handler = platform::SubclassWindow(frame, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
      if (m != kProbe) return frame_handler(h, m, w, l);
      seen.probe_handled_under_box = ShownTransferBox() != nullptr;
      probe_handled = true;
      return LRESULT{0};
    });
    bool asked = false;
    const int hook = platform::AddIdleHook([&] {
      HWND box = ShownTransferBox();
      if (box != nullptr) {
        if (seen.positions.empty())
          seen.text = platform::WindowText(GetDlgItem(box, CTransferBox::kText));
        const int position =
            static_cast<int>(SendDlgItemMessage(box, CTransferBox::kProgress, PBM_GETPOS, 0, 0));
        if (seen.positions.empty() || seen.positions.back() != position)
          seen.positions.push_back(position);
        if (!asked && position > 33) {
          asked = true;
          if (!c.stop && !c.close) {
            EXPECT_TRUE(platform::qt::SaveScreenshot(frame, shots_ / "handed_over_download.png"));
            EXPECT_TRUE(platform::qt::SaveScreenshot(box, shots_ / "handed_over_download_box.png"));
          }
          seen.second_download = DownloadDrawingAsJob(state_, "SECOND", false);
          if (c.close) PostMessage(frame, WM_CLOSE, 0, 0);
          if (c.stop) {
            QWidget* shown = QApplication::activeModalWidget();
            const std::string stop = platform::WindowText(GetDlgItem(box, CTransferBox::kStop));
            if (shown != nullptr)
              modal_question::ClickWithTheMouse(*shown, QString::fromStdString(stop));
          }
        }
        seen.window_while_going = IsWindow(frame);
      }
      ++turns;
    });
    // The link waits after each datagram the transfer sends until the
    // window has had a turn; the third block also brings the probe.
    motionlink::LinkTestOptions options = motionlink::CurrentLinkTestOptions();
    options.after_network_send = [&] {
      if (std::this_thread::get_id() == window_thread) return;  // the window waits for nothing
      const int block = ++sends;
      if (block == 1) seen.paints_at_first_block = paints.load();
      const int before = turns.load();
      // A word to the window, so that it takes a turn even when the
      // transfer has nothing to tell it.
      PostMessage(frame, block == 3 ? kProbe : WM_NULL, 0, 0);
      while (looks_left > 0 && (turns.load() == before || (block == 3 && !probe_handled))) {
        --looks_left;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    const motionlink::ScopedLinkTestOptions paced(options);
    std::vector<std::string> boxes;
    platform::MessageBoxHandler previous =
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
          boxes.push_back(r.text);
          return IDOK;
        });

    const std::string drawing = (dir_ / "squares.dxf").string();
    const int status = Sent(StartSend({"--dxf", "--download", drawing}));
    Settle();
    platform::SetMessageBoxHandler(previous);
    platform::RemoveIdleHook(hook);
    if (IsWindow(frame)) platform::SubclassWindow(frame, frame_handler);
    if (IsWindow(view)) platform::SubclassWindow(view, view_handler);

    EXPECT_EQ(status, c.status);
    EXPECT_EQ(Read(c.status == 0 ? "told.txt" : "said.txt"),
              "quelmark-send: " + drawing + c.said + "\n");
    EXPECT_EQ(boxes, c.stop ? std::vector<std::string>{stopped} : std::vector<std::string>{});
    // Shown first, then sent under a box that names it, turn by turn.
    EXPECT_GT(seen.paints_at_first_block, 0);
    EXPECT_EQ(seen.text, FormatText(GetLangString(35670), {"CAD"}));
    EXPECT_GE(seen.positions.size(), 4u) << "the bar seen at too few turns";
    for (std::size_t i = 1; i < seen.positions.size(); ++i)
      EXPECT_GT(seen.positions[i], seen.positions[i - 1]) << "at " << i;
    EXPECT_TRUE(probe_handled);
    EXPECT_TRUE(seen.probe_handled_under_box);
    EXPECT_FALSE(seen.second_download);
    EXPECT_TRUE(seen.window_while_going);
    // What reached the controller: the whole job once, nothing of the
    // second download, nothing of a stopped one.
    ASSERT_TRUE(simulated.controller->Settle());
    for (const std::vector<std::uint8_t>& request : core.Requests())
      EXPECT_EQ(std::string(request.begin() + 3, request.begin() + 9).find("SECOND"),
                std::string::npos);
    const std::vector<sim::StoredFile> stored = core.Files();
    if (c.stop) {
      EXPECT_TRUE(stored.empty());
      EXPECT_TRUE(seen.positions.empty() || seen.positions.back() < 100);
    } else {
      ASSERT_EQ(stored.size(), 1u);
      EXPECT_EQ(stored[0].name, "CAD");
      std::int32_t announced = 0;
      for (const std::vector<std::uint8_t>& request : core.Requests())
        if (request[0] == 0x10)
          announced = static_cast<std::int32_t>(request[19] | request[20] << 8 |
                                                request[21] << 16 | request[22] << 24);
      EXPECT_EQ(stored[0].data.size(), static_cast<std::size_t>(announced));
      EXPECT_GT(stored[0].data.size(), 5u * 1020u);
    }
    if (c.close) {
      EXPECT_FALSE(IsWindow(frame)) << "the close asked for went once the job had gone";
      break;  // the program is over
    }
    EXPECT_EQ(g_pActiveView->m_operation.drawing()->object_list().count(), kSquares);
  }
  state_.m_pMotion = nullptr;
  simulated.controller->Stop();
  app_->ExitInstance();
}

}  // namespace handed_over_download_qt

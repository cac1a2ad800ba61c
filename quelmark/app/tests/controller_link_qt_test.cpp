// The program put together as main() does, started against the project's
// simulated controller on loopback, on the headless backend and on Qt's
// offscreen platform: the connection pane shows the controller the start
// found as soon as it is attached, and again after a disconnect and a
// connect in the device dialog and after the link is lost; a download fills
// the download dialog's progress bar block by block and leaves it full under
// the success box, and the dialog goes however that box is left; a drawing
// with nothing to cut is refused before the controller is asked; the file
// page follows a reconnection to the controller started afresh; an array job
// reaches the controller from the corner the array dialog shows, and one
// whose copies leave the controller's travel is refused over the download
// dialog, Load bringing that dialog to the front again should the main
// window come over it. The pane, the
// finished download and the refused array are left as screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/operation/operation.h"
#include "controller_sim/udp_controller.h"
#include "layers/grid/grid_list_ctrl.h"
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
#include "platform/loop/message_loop.h"
#include "platform/window/control_messages.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "usbport_testing/fake_usb.h"
#include "view/arrays/array_work_dialog.h"
#include "view/view/quelmark_view.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Loopback(int last) { return app_test::OwnLoopbackAddress(last); }

class ControllerLink : public app_test::ProgramOnQt, public ::testing::WithParamInterface<bool> {
 protected:
  ControllerLink() : ProgramOnQt("quelmark_link", GetParam()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    // The start looks for controllers on loopback only, and finds no USB one.
    motionlink::LinkTestOptions options;
    options.port = kControllerPort;
    options.local_addresses = {Loopback(1)};
    options.broadcast_targets = {Loopback(2)};
    options.time_scale = 0.5;
    link_options_ = std::make_unique<motionlink::ScopedLinkTestOptions>(options);
    usb_ = std::make_unique<usbport::fake::ScopedFakeUsb>();
    ASSERT_NO_FATAL_FAILURE(StartController());
  }
  // The simulated controller on its address, holding no job.
  void StartController() {
    sim::UdpControllerOptions controller;
    controller.address = Loopback(2);
    controller.port = kControllerPort;
    sim_ = std::make_unique<sim::UdpController>(controller);
    ASSERT_TRUE(sim_->Start());
    sim_->Core().SetSysRecord(sim::DefaultSysRecord());
  }
  void TearDown() override {
    sim_->Stop();
    usb_.reset();
    link_options_.reset();
    ProgramOnQt::TearDown();
  }
  // The program as main() starts it, looking for its controller meanwhile.
  void Start(CQuelmarkApp& app) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(app, {}, true));
    InstallDeviceConnectCommands(*app.MainFrame(), app.State());
    frame_ = app.MainFrame()->GetFrame();
  }
  const platform::StatusPane& Pane() const { return *frame_->FindPane(kStatusConnection); }
  bool PaneShows(const std::string& text) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Pane().text != text && Clock::now() < until) {
      Settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Pane().text == text;
  }
  void ExpectConnected() {
    EXPECT_TRUE(PaneShows("NET:" + Loopback(2)));
    EXPECT_EQ(Pane().background, RGB(0xDC, 0xDC, 0xDC));
    EXPECT_EQ(Pane().text_color, RGB(0, 0, 0xFF));
  }
  void ExpectNotConnected() {
    EXPECT_TRUE(PaneShows(GetLangString(32979)));
    EXPECT_EQ(Pane().background, RGB(255, 255, 0));
    EXPECT_EQ(Pane().text_color, RGB(255, 0, 0));
  }
  // The device dialog from the frame's command: the controller's row, then
  // `button`.
  void InDeviceDialog(int button) {
    platform::ScriptedUi ui;
    ui.Dialog([button](platform::DialogDriver& d) {
      ASSERT_EQ(d.RowCount(CDeviceConnectDlg::kList), 1);
      d.ClickCell(CDeviceConnectDlg::kList, 0, 1);
      d.Click(button);
      d.Click(IDCANCEL);
    });
    SendMessage(frame_->Window(), WM_COMMAND, 32818, 0);
    Settle();
    EXPECT_EQ(ui.Unused(), 0);
  }

  // The machine panel's download dialog, shown by its Load button.
  CDownloadDlg& ShowDownload(CQuelmarkApp& app) {
    auto* panel = dynamic_cast<CMachinePanel*>(&app.MainFrame()->m_machinePanel);
    EXPECT_NE(panel, nullptr);
    platform::user::Click(panel->GetDlgItem(CMachinePanel::kLoad)->m_hWnd);
    Settle();
    return *panel->DownloadDialog();
  }
  static bool DownloadEnabled(CDownloadDlg& download) {
    return download.GetDlgItem(CDownloadDlg::kDownload)->IsWindowEnabled() != 0;
  }
  static int Bar(CDownloadDlg& download) {
    return static_cast<int>(download.SendDlgItemMessage(CDownloadDlg::kProgress, PBM_GETPOS));
  }
  // The array machining dialog from the frame's command: 2 x 2 copies
  // `column_gap` across and `row_gap` up, growing from the corner of radio
  // `corner`, and OK (a screenshot `shot` just before, when named). What
  // the copies the view draws cover, and the dialog.
  Gk_Rect ArrayOfFour(const char* column_gap, const char* row_gap, int corner,
                      CArrayWorkDlg*& dialog, const std::string& shot = {}) {
    SendMessage(frame_->Window(), WM_COMMAND, 32815, 0);
    Settle();
    dialog = static_cast<CArrayWorkDlg*>(view_->m_pArrayWorkDlg);
    EXPECT_NE(dialog, nullptr);
    if (dialog == nullptr) return Gk_Rect();
    auto a = platform::MakeHeadlessDriver(dialog->m_hWnd);
    a->Type(1140, "2");
    a->Type(1142, "2");
    a->Type(1144, column_gap);
    a->Type(1147, row_gap);
    a->Click(corner);
    if (!shot.empty()) Shot(dialog->m_hWnd, shot);
    a->Click(IDOK);
    Settle();
    Dw_Draw_Render& render = *view_->m_operation.cur_draw_render();
    double cp = 0.0, rp = 0.0;
    EXPECT_TRUE(render.array_pitches(cp, rp));
    Gk_Rect drawn;
    Gk_Rect overall;
    EXPECT_TRUE(
        api_dw_get_entity_list_rect(view_->m_operation.drawing()->object_list(), drawn, overall));
    Gk_Rect copies = overall;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j) {
        const Gk_Vec shift = render.array_copy_shift(i, j, cp, rp);
        copies.union_rect(Gk_Rect(overall.lb() + shift, overall.rt() + shift));
      }
    return copies;
  }
  // The machine panel's Load, the job named `name` and the download button;
  // `stored`: the success box is expected, and left by OK.
  void DownloadAs(CQuelmarkApp& app, const std::string& name, bool stored) {
    CDownloadDlg& download = ShowDownload(app);
    download.SetDlgItemText(CDownloadDlg::kName, name);
    platform::ScriptedUi ui;
    if (stored) {
      ui.Dialog([&](platform::DialogDriver& d) {
        EXPECT_EQ(d.Text(1284), GetLangString(32898)) << "the success box";
        d.Click(IDOK);
      });
    }
    platform::user::Click(download.GetDlgItem(CDownloadDlg::kDownload)->m_hWnd);
    Settle();
    EXPECT_EQ(ui.Unused(), 0);
    EXPECT_EQ(download.IsWindowVisible() != 0, !stored);
  }
  std::vector<std::string> StoredNames() {
    sim_->Settle();
    std::vector<std::string> names;
    for (const sim::StoredFile& f : sim_->Core().Files()) names.push_back(f.name);
    return names;
  }

  std::unique_ptr<motionlink::ScopedLinkTestOptions> link_options_;
  std::unique_ptr<usbport::fake::ScopedFakeUsb> usb_;
  std::unique_ptr<sim::UdpController> sim_;
  platform::Frame* frame_ = nullptr;
};

TEST_P(ControllerLink, ThePaneShowsTheLinkFromTheStartAndAfterEveryChange) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app));
  platform::ScriptedMessageBoxes boxes;
  // Nothing but the start's search attaches the link here.
  ExpectConnected();
  ASSERT_NE(state.m_pMotion, nullptr);
  EXPECT_TRUE(state.m_pMotion->m_isOpen);
  Shot(app.MainFrame()->GetSafeHwnd(), "connection_pane_after_start");

  InDeviceDialog(CDeviceConnectDlg::kDisconnect);
  ExpectNotConnected();
  InDeviceDialog(CDeviceConnectDlg::kConnect);
  ExpectConnected();

  // The controller goes away: the next command finds the link lost.
  sim_->Stop();
  auto* panel = dynamic_cast<CMachinePanel*>(&app.MainFrame()->m_machinePanel);
  ASSERT_NE(panel, nullptr);
  platform::user::Click(panel->GetDlgItem(CMachinePanel::kHome)->m_hWnd);
  Settle();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{GetLangString(32829)});
  ExpectNotConnected();
  Shot(app.MainFrame()->GetSafeHwnd(), "connection_pane_link_lost");

  EndProgram(app);
}

TEST_P(ControllerLink, TheProgressBarFollowsTheBlocksAndIsFullUnderTheSuccessBox) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app));
  ExpectConnected();
  platform::ScriptedMessageBoxes boxes;
  DrawRectangle(*frame_, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  auto* panel = dynamic_cast<CMachinePanel*>(&app.MainFrame()->m_machinePanel);
  ASSERT_NE(panel, nullptr);
  platform::user::Click(panel->GetDlgItem(CMachinePanel::kLoad)->m_hWnd);
  Settle();
  CDownloadDlg& download = *panel->DownloadDialog();
  ASSERT_TRUE(download.IsWindowVisible());
  HWND bar = download.GetDlgItem(CDownloadDlg::kProgress)->m_hWnd;
  // Every position the bar is given, as it is given.
  std::vector<int> positions;
  platform::WindowHandler previous;
  previous = platform::SubclassWindow(bar, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == PBM_SETPOS) positions.push_back(static_cast<int>(w));
    return previous(h, m, w, l);
  });

  download.SetDlgItemText(CDownloadDlg::kName, "rect1");
  int under_box = -1;
  int shown_under_box = -1;
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1284), GetLangString(32898)) << "the success box";
    under_box = static_cast<int>(SendMessage(bar, PBM_GETPOS, 0, 0));
    // What the dialog's own bar shows on this backend.
    shown_under_box = on_qt_ ? platform::qt::MakeDriver(download.m_hWnd)->Progress(CDownloadDlg::kProgress)
                             : under_box;
    Shot(download.m_hWnd, "download_finished");
    d.Click(IDOK);
  });
  platform::user::Click(download.GetDlgItem(CDownloadDlg::kDownload)->m_hWnd);
  Settle();
  platform::SubclassWindow(bar, previous);

  EXPECT_EQ(ui.Unused(), 0);
  EXPECT_TRUE(boxes.Texts().empty());
  sim_->Settle();
  ASSERT_EQ(sim_->Core().Files().size(), 1u);
  EXPECT_EQ(sim_->Core().Files().front().name, "rect1");
  EXPECT_EQ(under_box, 100);
  EXPECT_EQ(shown_under_box, 100);
  // From empty, never back, through the blocks in between, to full.
  ASSERT_GE(positions.size(), 4u);
  EXPECT_EQ(positions.front(), 0);
  EXPECT_EQ(positions.back(), 100);
  for (std::size_t i = 1; i < positions.size(); ++i)
    EXPECT_GE(positions[i], positions[i - 1]) << "at " << i;
  EXPECT_GT(std::count_if(positions.begin(), positions.end(), [](int p) { return p > 0 && p < 100; }),
            2);

  // Shown again for the next job, the bar starts empty.
  platform::user::Click(panel->GetDlgItem(CMachinePanel::kLoad)->m_hWnd);
  Settle();
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 0);

  EndProgram(app);
}

// However the success box is left, the download dialog goes as after OK, and
// Load brings it back empty and ready for the next job.
TEST_P(ControllerLink, TheDownloadDialogGoesHoweverTheSuccessBoxIsLeft) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app));
  ExpectConnected();
  platform::ScriptedMessageBoxes boxes;
  DrawRectangle(*frame_, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  using Leave = std::function<void(platform::DialogDriver&)>;
  const std::pair<const char*, Leave> ways[] = {
      {"esc", [](platform::DialogDriver& d) { d.PressEscape(); }},
      {"close", [](platform::DialogDriver& d) { d.Close(); }},
      {"count",
       [](platform::DialogDriver& d) {
         platform::SteppedClock clock(GetTickCount());
         for (int tick = 0; tick < 40 && d.IsOpen(); ++tick) {
           clock.Advance(100);
           platform::PumpMessages();
         }
       }},
  };
  std::vector<std::string> names;
  for (const auto& [how, leave] : ways) {
    SCOPED_TRACE(how);
    CDownloadDlg& download = ShowDownload(app);
    ASSERT_TRUE(download.IsWindowVisible());
    EXPECT_TRUE(DownloadEnabled(download));
    EXPECT_EQ(Bar(download), 0);
    download.SetDlgItemText(CDownloadDlg::kName, how);
    names.push_back(how);
    bool closed = false;
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      EXPECT_EQ(d.Text(1284), GetLangString(32898)) << "the success box";
      leave(d);
      closed = !d.IsOpen();
    });
    platform::user::Click(download.GetDlgItem(CDownloadDlg::kDownload)->m_hWnd);
    Settle();
    EXPECT_EQ(ui.Unused(), 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(download.IsWindowVisible()) << "gone as after OK";
    EXPECT_EQ(StoredNames(), names);
  }
  EXPECT_TRUE(boxes.Texts().empty());
  EndProgram(app);
}

// The only layer's output switched off in the layer list: Load and the
// download button say there is nothing to cut, before the controller is
// asked about the name, and store nothing; the button stays ready.
TEST_P(ControllerLink, ADownloadWithNothingToCutSaysSoBeforeAskingTheController) {
  constexpr std::uint8_t kFileExistCode = 0x17;
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app));
  const std::unique_ptr<CLayerListPane> layers = InstallLayerListPane(*app.MainFrame(), state);
  ASSERT_NE(layers, nullptr);
  ExpectConnected();
  platform::ScriptedMessageBoxes boxes;
  DrawRectangle(*frame_, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  Settle();
  ASSERT_EQ(layers->m_grid.GetItemCount(), 1);
  ASSERT_EQ(layers->m_grid.GetRowCheck(0), 1);
  layers->m_grid.SendMessage(WM_PAINT);
  const RECT box = layers->m_grid.CheckBoxRect();
  RECT row{};
  layers->m_grid.GetRowRect(0, &row);
  platform::user::ClickListAt(layers->m_grid.m_hWnd, POINT{box.left + 2, row.top + 5},
                              platform::user::Press::kLeft);
  Settle();
  ASSERT_EQ(layers->m_grid.GetRowCheck(0), 0) << "the layer is not output";

  CDownloadDlg& download = ShowDownload(app);
  download.SetDlgItemText(CDownloadDlg::kName, "none");
  sim_->Settle();
  const std::size_t asked = sim_->Core().RequestsWithCode(kFileExistCode);
  platform::user::Click(download.GetDlgItem(CDownloadDlg::kDownload)->m_hWnd);
  Settle();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{GetLangString(32924)});
  sim_->Settle();
  EXPECT_EQ(sim_->Core().RequestsWithCode(kFileExistCode), asked);
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_TRUE(download.IsWindowVisible());
  EXPECT_TRUE(DownloadEnabled(download));
  EXPECT_EQ(Bar(download), 0);
  EndProgram(app);
}

// The file page on screen lists the jobs of the controller: reconnected to
// the controller started afresh without its jobs, it lists none without its
// tab being chosen again, and none once the link is found lost.
TEST_P(ControllerLink, TheFilePageFollowsAReconnectionToTheControllerStartedAfresh) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app));
  const std::unique_ptr<CFileListPane> files = InstallFileListPane(*app.MainFrame(), state);
  ASSERT_NE(files, nullptr);
  ExpectConnected();
  platform::ScriptedMessageBoxes boxes;
  sim_->Core().PutFile({"old1", {1, 2, 3}, {}});
  auto* panel = dynamic_cast<CMachinePanel*>(&app.MainFrame()->m_machinePanel);
  ASSERT_NE(panel, nullptr);
  // The file page is the last tab.
  HWND tab = panel->GetDlgItem(CMachinePanel::kTab)->m_hWnd;
  platform::user::SelectIndex(tab, static_cast<int>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)) - 1);
  Settle();
  ASSERT_TRUE(files->IsWindowVisible());
  ASSERT_EQ(files->m_list.GetItemCount(), 1);
  EXPECT_EQ(files->m_list.GetItemText(0, 0), "old1");

  sim_->Stop();
  ASSERT_NO_FATAL_FAILURE(StartController());
  InDeviceDialog(CDeviceConnectDlg::kConnect);
  ExpectConnected();
  ASSERT_TRUE(files->IsWindowVisible());
  EXPECT_EQ(files->m_list.GetItemCount(), 0) << "the old controller's job is gone";
  Shot(app.MainFrame()->GetSafeHwnd(), "file_page_after_reconnection");
  EXPECT_TRUE(boxes.Texts().empty());

  // A job stored on the new controller is listed; once a command finds the
  // link lost, the page lists nothing of a controller no longer reached.
  sim_->Core().PutFile({"new1", {4, 5, 6}, {}});
  platform::user::SelectIndex(tab, 0);
  Settle();
  platform::user::SelectIndex(tab, static_cast<int>(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0)) - 1);
  Settle();
  ASSERT_EQ(files->m_list.GetItemCount(), 1);
  sim_->Stop();
  platform::user::Click(panel->GetDlgItem(CMachinePanel::kHome)->m_hWnd);
  Settle();
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{GetLangString(32829)});
  ASSERT_TRUE(files->IsWindowVisible());
  EXPECT_EQ(files->m_list.GetItemCount(), 0) << "the lost controller's job is gone";
  EndProgram(app);
}

// With the factory table origin, each start corner of the array machining
// dialog reaches the controller: the stored job starts its 2 x 2 array from
// the corner the view shows the copies growing from, and the array's
// lower-left corner is that of the copies the view draws.
TEST_P(ControllerLink, AnArrayJobIsRepeatedWhereTheViewShowsItsCopies) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app));
  ExpectConnected();
  ASSERT_EQ(state.m_iPos, 0);
  platform::ScriptedMessageBoxes boxes;
  DrawRectangle(*frame_, Gk_Pt(10, 10, 0), Gk_Pt(60, 40, 0));
  const int radios[4] = {1528, 1529, 1159, 1160};  // top left, top right, bottom left, bottom right
  const int want[4] = {3, 1, 2, 0};
  for (int corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(corner);
    CArrayWorkDlg* array = nullptr;
    // Where the view draws the copies.
    const Gk_Rect copies = ArrayOfFour("5", "4", radios[corner], array);
    ASSERT_NE(array, nullptr);
    const double left = copies.lb().x(), bottom = copies.lb().y();

    const std::string name = "arr" + std::to_string(corner);
    DownloadAs(app, name, true);
    EXPECT_TRUE(boxes.Texts().empty());
    sim_->Settle();
    const std::vector<sim::StoredFile> files = sim_->Core().Files();
    const auto file = std::find_if(files.begin(), files.end(),
                                   [&](const sim::StoredFile& f) { return f.name == name; });
    ASSERT_NE(file, files.end());
    const auto word = [&](std::size_t at) {
      std::int32_t v = 0;
      std::memcpy(&v, file->info.data() + at, 4);
      return v;
    };
    EXPECT_EQ(word(176), want[corner]);
    EXPECT_NEAR(word(44) * 0.001, left, 1e-3);
    EXPECT_NEAR(word(48) * 0.001, bottom, 1e-3);
  }
  EndProgram(app);
}

// With the factory settings the drawing table (1000 x 800) is larger than
// the simulated controller's travel (600 x 400), which the array dialog
// shows beside the grid. A 2 x 2 array inside the travel downloads; once a
// larger part makes the copies reach x 670 and y 445, still on the drawing
// table, the download is refused as a job beyond the table and stores
// nothing.
TEST_P(ControllerLink, AnArrayJobPastTheControllersTravelIsRefused) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_NO_FATAL_FAILURE(Start(app));
  ExpectConnected();
  ASSERT_EQ(state.m_iVirual, 0);
  ASSERT_EQ(state.m_dWidth, 1000.0);
  ASSERT_EQ(state.m_dHeight, 800.0);
  ASSERT_EQ(state.m_iPos, 0);
  platform::ScriptedMessageBoxes boxes;
  // Copies 10 mm apart across and 5 mm up; with the factory origin corner
  // the dialog's bottom-right start puts the part at the table's origin and
  // the copies grow right and up from it.
  CArrayWorkDlg* array = nullptr;
  const auto travel_shown = [&] {
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->GetDlgItemText(1150), "600") << "the travel the controller reports";
    EXPECT_EQ(array->GetDlgItemText(1152), "400");
  };

  DrawRectangle(*frame_, Gk_Pt(100, 100, 0), Gk_Pt(390, 290, 0));
  // A part drawn with the mouse lands within a few millimetres of where it
  // was aimed.
  const Gk_Rect inside = ArrayOfFour("10", "5", 1160, array);
  travel_shown();
  EXPECT_NEAR(inside.lb().x(), 0.0, 1e-6);
  EXPECT_NEAR(inside.lb().y(), 0.0, 1e-6);
  EXPECT_NEAR(inside.rt().x(), 590.0, 3.0);
  EXPECT_NEAR(inside.rt().y(), 385.0, 3.0);
  DownloadAs(app, "inside", true);
  EXPECT_TRUE(boxes.Texts().empty());
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"inside"});

  DrawRectangle(*frame_, Gk_Pt(0, 0, 0), Gk_Pt(330, 220, 0));
  const Gk_Rect beyond = ArrayOfFour("10", "5", 1160, array, "array_past_travel");
  travel_shown();
  EXPECT_NEAR(beyond.rt().x(), 670.0, 3.0);
  EXPECT_NEAR(beyond.rt().y(), 445.0, 3.0);
  DownloadAs(app, "beyond", false);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{GetLangString(33063)});
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"inside"});
  Shot(app.MainFrame()->GetSafeHwnd(), "array_past_travel_refused");
  // Should the main window come over the dialog left open, Load brings the
  // dialog in front of it again.
  SetForegroundWindow(app.MainFrame()->GetSafeHwnd());
  EXPECT_EQ(GetForegroundWindow(), ShowDownload(app).m_hWnd);
  EndProgram(app);
}

INSTANTIATE_TEST_SUITE_P(Backends, ControllerLink, ::testing::Bool(), app_test::BackendName);

}  // namespace

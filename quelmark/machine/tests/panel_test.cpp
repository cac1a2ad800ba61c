// The machine panel in the frame against the simulated controller: the
// buttons send their command once, the jog pad steps or jogs continuously
// by the axis senses and the drive choice, a bad step sends nothing, the
// pages sit in the tab, and Load names the job after an opened drawing once.
#include <gmock/gmock.h>

#include <chrono>
#include <functional>

#include "geomkit/values/axis_flags.h"
#include "machine/files/file_list_pane.h"
#include "machine/jobfile/job_name.h"
#include "machine_test_support.h"
#include "platform/controls/user_input.h"
#include "platform/loop/message_loop.h"
#include "platform/window/control_messages.h"
#include "platform/window/window_tree.h"
#include "shell/language/language.h"
#include "view/pathsort/path_sort_command.h"
#include "view/pathsort/path_sort_pane.h"

namespace {

using ::testing::ElementsAre;

// Request codes the simulated controller counts. Start, pause and stop go out as work control,
// which also carries the stop that ends a continuous jog.
constexpr std::uint8_t kWorkControl = 0x30;
constexpr std::uint8_t kJogCode = 0x20;

// Press and Release send bare mouse down and up messages, so a test can hold a button between
// them. Step types into the jog step edit.
class PanelTest : public machine_test::MachineTest {
 public:
  void Press(int id) { SendMessage(Panel().GetDlgItem(id)->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, 0); }
  void Release(int id) { SendMessage(Panel().GetDlgItem(id)->m_hWnd, WM_LBUTTONUP, 0, 0); }
  void Step(const std::string& text) { Panel().SetDlgItemText(CMachinePanel::kJogStep, text); }
};

// Start, pause/continue and stop move the simulated machine state to 1, 2 and 0. That takes
// exactly three work-control requests and shows no message box.
TEST_F(PanelTest, StartStopAndPauseChangeTheMachineStateOnce) {
  Connect();
  OpenPanel();
  platform::user::Click(Panel().GetDlgItem(CMachinePanel::kStart)->m_hWnd);
  EXPECT_EQ(Core().MachineState(), 1);
  Panel().OnPauseContinue();
  EXPECT_EQ(Core().MachineState(), 2);
  platform::user::Click(Panel().GetDlgItem(CMachinePanel::kStop)->m_hWnd);
  EXPECT_EQ(Core().MachineState(), 0);
  EXPECT_EQ(Sent(kWorkControl), 3u);
  EXPECT_TRUE(boxes_.Texts().empty());
}

// The first work-control reply is dropped. The panel must not resend the start, because the
// controller already acted on it.
TEST_F(PanelTest, AStartWhoseReplyIsLostIsSentOnce) {
  Connect();
  OpenPanel();
  Core().Faults().Add({kWorkControl, 0, 1, sim::Fault::kDrop});
  Panel().OnStart();
  EXPECT_EQ(Core().MachineState(), 1);
  EXPECT_EQ(Sent(kWorkControl), 1u);
  EXPECT_TRUE(boxes_.Texts().empty()) << "the machine state showed the start took";
}

// The step "2.5" mm becomes 2500 µm. Left and Down move negative. With m_jogX1 false, the X
// buttons drive axis 3 instead of axis 0.
TEST_F(PanelTest, AStepJogMovesTheChosenAxisByTheStep) {
  Connect();
  OpenPanel();
  struct Case {
    int button;
    bool x1;
    int axis;
    std::int32_t moved;  // µm, g_x_dir and g_y_dir true
  };
  const Case cases[] = {
      {CMachinePanel::kJogRight, true, 0, 2500},   // direction 0: positive
      {CMachinePanel::kJogLeft, true, 0, -2500},
      {CMachinePanel::kJogRight, false, 3, 2500},  // the second X drive
      {CMachinePanel::kJogDown, true, 1, -2500},
      {CMachinePanel::kJogUp, true, 1, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Positions, axis senses and the drive choice are reset each case, so each move is measured
    // from 0.
    Core().SetAxisPositions({0, 0, 0, 0});
    g_x_dir = true;
    g_y_dir = true;
    link_->m_jogX1 = c.x1;
    Step("2.5");
    const std::size_t before = Sent(kJogCode);
    Press(c.button);
    Release(c.button);
    // One jog request for each press and release.
    EXPECT_EQ(Sent(kJogCode), before + 1);
    EXPECT_EQ(Core().AxisPositions()[static_cast<std::size_t>(c.axis)], c.moved);
    EXPECT_FALSE(Panel().ContinuousJogRunning());
  }
}

// With the reply lost, the jog is still sent once, and the axis moves 2500 µm once, not twice.
TEST_F(PanelTest, AStepJogWhoseReplyIsLostIsNotRepeated) {
  Connect();
  OpenPanel();
  Core().Faults().Add({kJogCode, 0, 1, sim::Fault::kDrop});
  Step("2.5");
  Press(CMachinePanel::kJogRight);
  Release(CMachinePanel::kJogRight);
  EXPECT_EQ(Sent(kJogCode), 1u);
  EXPECT_EQ(Core().AxisPositions()[0], 2500);
}

// A step of 0.0005, empty or 0 turns a press into a continuous jog. Each case ends it a different
// way: button up, capture lost, focus lost or panel hidden. Each way must send exactly one stop,
// and a later release must send nothing.
TEST_F(PanelTest, ATinyOrEmptyStepJogsUntilTheButtonLetsGo) {
  Connect();
  OpenPanel();
  struct Case {
    const char* step;
    std::function<void(PanelTest&)> end;
    const char* how;
  };
  const Case cases[] = {
      {"0.0005", [](PanelTest& t) { t.Release(CMachinePanel::kJogRight); }, "button up"},
      {"", [](PanelTest&) { ReleaseCapture(); }, "capture lost"},
      {"0", [](PanelTest& t) { SendMessage(t.Panel().GetDlgItem(CMachinePanel::kJogRight)->m_hWnd, WM_KILLFOCUS, 0, 0); }, "focus lost"},
      {"0", [](PanelTest& t) { t.Panel().ShowWindow(SW_HIDE); SendMessage(t.Panel().m_hWnd, WM_SHOWWINDOW, 0, 0); }, "panel hidden"},
  };
  g_x_dir = true;
  link_->m_jogX1 = true;
  Core().HoldClock();  // the axis travels only as the test moves the clock
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Step(c.step);
    const std::size_t jogs = Sent(kJogCode);
    const std::size_t stops = Sent(kWorkControl);
    const sim::JogState before = Core().Jog();
    Press(CMachinePanel::kJogRight);
    EXPECT_TRUE(Panel().ContinuousJogRunning());
    EXPECT_EQ(GetCapture(), Panel().GetDlgItem(CMachinePanel::kJogRight)->m_hWnd);
    EXPECT_EQ(Sent(kJogCode), jogs + 1);
    // The controller runs the X axis towards larger positions while the
    // button is held.
    const sim::JogState held = Core().Jog();
    EXPECT_TRUE(held.running);
    EXPECT_EQ(held.axis, 0);
    EXPECT_EQ(held.direction, 0);
    EXPECT_EQ(held.starts, before.starts + 1);
    EXPECT_EQ(Core().MachineState(), 1);
    const std::int32_t pressed_at = Core().AxisPositions()[0];
    // 40 ms at 10 mm/s is 0.4 mm, that is 400 µm.
    Core().AdvanceClock(std::chrono::milliseconds(40));
    EXPECT_EQ(Core().AxisPositions()[0], pressed_at + 400) << "the axis advances at 10 mm/s";
    c.end(*this);
    EXPECT_FALSE(Panel().ContinuousJogRunning());
    EXPECT_EQ(Sent(kWorkControl), stops + 1) << "one stop";
    EXPECT_EQ(GetCapture(), nullptr);
    Release(CMachinePanel::kJogRight);
    // The release after the jog has ended finds nothing to stop.
    EXPECT_EQ(Sent(kWorkControl), stops + 1) << "nothing more once stopped";
    const sim::JogState after = Core().Jog();
    EXPECT_FALSE(after.running);
    EXPECT_EQ(after.starts, before.starts + 1) << "one motion";
    EXPECT_EQ(after.stops, before.stops + 1);
    EXPECT_EQ(Core().MachineState(), 0);
    EXPECT_EQ(Core().AxisPositions()[0], pressed_at + 400) << "stopped where it was";
    // With the motion stopped, moving the clock another 20 ms leaves the position unchanged.
    Core().AdvanceClock(std::chrono::milliseconds(20));
    EXPECT_EQ(Core().AxisPositions()[0], pressed_at + 400) << "the axis stands";
  }
  EXPECT_EQ(Panel().GetDlgItemText(CMachinePanel::kJogStep), "0");
}

// The jog start's reply is dropped, so the panel sends the start again: 2 requests. The controller
// still counts a single start and a single stop, so the repeat does not begin a second motion.
TEST_F(PanelTest, AContinuousJogWhoseStartReplyIsLostIsOneMotion) {
  Connect();
  OpenPanel();
  Core().Faults().Add({kJogCode, 0, 1, sim::Fault::kDrop});
  Step("");
  Press(CMachinePanel::kJogZPlus);
  EXPECT_TRUE(Panel().ContinuousJogRunning());
  EXPECT_EQ(Sent(kJogCode), 2u) << "the start was sent again";
  Release(CMachinePanel::kJogZPlus);
  const sim::JogState jog = Core().Jog();
  EXPECT_EQ(jog.axis, 2);
  EXPECT_EQ(jog.starts, 1u);
  EXPECT_EQ(jog.stops, 1u);
  EXPECT_FALSE(jog.running);
  EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(PanelTest, AStopThatDoesNotGoOutIsTriedAgainAndKeepsTheJogMarked) {
  Connect();
  OpenPanel();
  Step("0");
  Press(CMachinePanel::kJogLeft);
  // The first stop is lost: the second goes out.
  Core().Faults().Add({kWorkControl, 0, 1, sim::Fault::kIgnore});
  Release(CMachinePanel::kJogLeft);
  EXPECT_FALSE(Panel().ContinuousJogRunning());
  EXPECT_EQ(Sent(kWorkControl), 2u);
  // Both lost (each with the link's own three tries): the jog stays marked
  // as running and the lost link is reported.
  Press(CMachinePanel::kJogLeft);
  // Six ignored work-control requests cover two stops of three tries each. That brings the total
  // to 2 + 6 = 8.
  Core().Faults().Add({kWorkControl, 0, 6, sim::Fault::kIgnore});
  Release(CMachinePanel::kJogLeft);
  EXPECT_TRUE(Panel().ContinuousJogRunning());
  EXPECT_EQ(Sent(kWorkControl), 8u);
  // 32829 is the same text shown when a button is used with no controller.
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32829)));
}

TEST_F(PanelTest, ABadStepIsRefusedAndNothingIsSent) {
  Connect();
  OpenPanel();
  // A negative step, exponent notation, letters and an oversized number are each refused with text
  // 32917.
  for (const char* step : {"-1", "1e3", "abc", "3000000"}) {
    SCOPED_TRACE(step);
    // Boxes are cleared each round, so each step must show exactly one refusal.
    boxes_.Clear();
    Step(step);
    Press(CMachinePanel::kJogUp);
    Release(CMachinePanel::kJogUp);
    EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32917)));
    EXPECT_FALSE(Panel().ContinuousJogRunning());
  }
  EXPECT_EQ(Sent(kJogCode), 0u);
}

// Without Connect, Home shows the lost-link text.
TEST_F(PanelTest, ButtonsWithoutAControllerReportTheLostLink) {
  OpenPanel();
  Panel().OnHome();
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(32829)));
}

// The button toggles m_jogX1 and its label from "x1" to "x2".
TEST_F(PanelTest, TheDriveButtonSwitchesTheXJogDrive) {
  Connect();
  OpenPanel();
  EXPECT_EQ(Panel().GetDlgItemText(CMachinePanel::kXDrive), "x1");
  platform::user::Click(Panel().GetDlgItem(CMachinePanel::kXDrive)->m_hWnd);
  EXPECT_FALSE(link_->m_jogX1);
  EXPECT_EQ(Panel().GetDlgItemText(CMachinePanel::kXDrive), "x2");
}

TEST_F(PanelTest, TheConnectionCheckNamesAMissingController) {
  OpenPanel();
  EXPECT_FALSE(view_->m_bConnected);
  // A link that was never connected.
  CMotionMgr link;
  state_.m_pMotion = &link;
  // Frame and view are rebuilt, so MakeView's connection check runs again with this link.
  frame_.reset();
  view_.reset();
  MakeView(true);
  // The check names the missing card "No Connect".
  EXPECT_STREQ(link.m_currentCard.name, "No Connect");
  EXPECT_FALSE(view_->m_bConnected);
  // Cleared before the local link goes out of scope.
  state_.m_pMotion = nullptr;
}

TEST_F(PanelTest, ThePagesSitInTheTabAndFollowIt) {
  Connect();
  OpenPanel();
  CPathSortPane* path = Panel().PathSortPage();
  ASSERT_NE(path, nullptr);
  // Dialog 222 is added as a page at index 0, before the path page.
  CDialog extra(222, nullptr);
  ASSERT_TRUE(extra.Create(222, &Panel()));
  int shown = 0;
  MachinePanelPage page;
  page.index = 0;
  page.label_text = CMachinePanel::kLayersLabel;
  page.page = &extra;
  page.on_shown = [&shown] { ++shown; };
  Panel().AddPage(page);
  HWND tab = Panel().GetDlgItem(CMachinePanel::kTab)->m_hWnd;
  // Two tabs: the added page and the path page.
  EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_TRUE(extra.IsWindowVisible());
  EXPECT_FALSE(path->IsWindowVisible());
  RECT tab_rect{};
  RECT page_rect{};
  GetWindowRect(tab, &tab_rect);
  extra.GetWindowRect(&page_rect);
  // Pages are inset into the tab by 20 at the top and 2 on the other sides.
  EXPECT_EQ(page_rect.top - tab_rect.top, 20);
  EXPECT_EQ(page_rect.left - tab_rect.left, 2);
  EXPECT_EQ(tab_rect.right - page_rect.right, 2);
  EXPECT_EQ(tab_rect.bottom - page_rect.bottom, 2);
  platform::user::SelectIndex(tab, 1);
  EXPECT_TRUE(path->IsWindowVisible());
  EXPECT_FALSE(extra.IsWindowVisible());
  platform::user::SelectIndex(tab, 0);
  EXPECT_TRUE(extra.IsWindowVisible());
  // The on_shown callback ran on the page's first show and again when it was selected anew.
  EXPECT_GE(shown, 2);
  extra.DestroyWindow();
}

// The panel shows its tabs from the start but builds the download dialog and
// the pages not shown when the loop is first idle (on screen: right after
// the window's first paint), or sooner when something reaches for them; the
// job record meanwhile holds the start corner the path options give.
TEST_F(PanelTest, WhatIsNotShownAtFirstIsBuiltWhenFirstReached) {
  struct Case {
    const char* what;
    std::function<void(CMachinePanel&)> reach;
  };
  const Case cases[] = {
      {"the loop's idle time", [](CMachinePanel&) { platform::PumpMessages(); }},
      {"the file tab chosen",
       [](CMachinePanel& p) {
         platform::user::SelectIndex(p.GetDlgItem(CMachinePanel::kTab)->m_hWnd, 1);
       }},
      {"Load pressed", [](CMachinePanel& p) { p.OnLoad(); }},
      {"a download asked for",
       [this](CMachinePanel&) { DownloadDrawingAsJob(state_, "JOB", false); }},
  };
  state_.m_pathSort.iObjStartPos = 5;  // the drawing's centre, whichever way the axes run
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Frame and view are rebuilt each case, so the hidden parts start unbuilt. objStartCorner is
    // zeroed so that opening must set it again.
    frame_.reset();
    view_.reset();
    state_.m_workInfo.objStartCorner = 0;
    CMachinePanel& panel = OpenPanel();
    const std::unique_ptr<CFileListPane> files = InstallFileListPane(*frame_, state_);
    ASSERT_NE(files, nullptr);
    HWND tab = panel.GetDlgItem(CMachinePanel::kTab)->m_hWnd;
    ASSERT_FALSE(panel.HiddenPartsBuilt());
    EXPECT_EQ(files->m_hWnd, nullptr);
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 2) << "both pages have their tabs";
    // Right after opening, before anything hidden is built, the record already holds corner 4 from
    // option 5.
    EXPECT_EQ(state_.m_workInfo.objStartCorner, 4);
    c.reach(panel);
    EXPECT_TRUE(panel.HiddenPartsBuilt());
    ASSERT_NE(panel.DownloadDialog(), nullptr);
    EXPECT_NE(panel.DownloadDialog()->m_hWnd, nullptr);
    const CWnd* pages[] = {panel.PathSortPage(), files.get()};
    for (int i = 0; i < 2; ++i) {
      ASSERT_NE(pages[i]->m_hWnd, nullptr) << i;
      // Exactly the selected page is visible.
      EXPECT_EQ(pages[i]->IsWindowVisible() != FALSE, i == panel.VisiblePage()) << i;
    }
    EXPECT_EQ(state_.m_workInfo.objStartCorner, 4) << "as the page's own start puts it";
  }
}

// The path options page shows all of itself in the tab: the simulation's
// buttons and speed at its foot are not cut off by the tab's edge.
TEST_F(PanelTest, EveryControlOfThePathPageLiesWithinTheTab) {
  OpenPanel();
  CPathSortPane* path = Panel().PathSortPage();
  ASSERT_NE(path, nullptr);
  RECT page{};
  path->GetWindowRect(&page);
  int seen = 0;
  for (HWND control : platform::ChildWindows(path->m_hWnd)) {
    // Only visible controls are measured.
    if ((platform::WindowStyle(control) & WS_VISIBLE) == 0) continue;
    RECT r{};
    GetWindowRect(control, &r);
    EXPECT_TRUE(r.left >= page.left && r.right <= page.right && r.top >= page.top &&
                r.bottom <= page.bottom)
        << "control " << GetDlgCtrlID(control) << " reaches to " << r.right << ", " << r.bottom
        << " of a page to " << page.right << ", " << page.bottom;
    ++seen;
  }
  // More than 20 controls were checked, so the loop did not pass on an empty page.
  EXPECT_GT(seen, 20);
}

TEST_F(PanelTest, LoadNamesTheJobAfterAnOpenedDrawingOnce) {
  Connect();
  OpenPanel();
  // "bracket.v2" loses its dot to give "bracketv2", which is 9 bytes and is cut to "bracketv".
  state_.m_lastFilePath = "/home/u/drawings/bracket.v2.dxf";
  Panel().OnLoad();
  EXPECT_TRUE(Download().IsWindowVisible());
  EXPECT_EQ(Download().GetDlgItemText(CDownloadDlg::kName), "bracketv");
  Download().SetDlgItemText(CDownloadDlg::kName, "mine");
  Download().ShowWindow(SW_HIDE);
  // The second Load keeps the name typed in "mine", because naming after the drawing happens once.
  Panel().OnLoad();
  EXPECT_EQ(Download().GetDlgItemText(CDownloadDlg::kName), "mine");
  EXPECT_TRUE(Download().GetDlgItem(CDownloadDlg::kDownload)->IsWindowEnabled());
}

// The title fills in a name the download takes as it stands: eight bytes of
// the controller's code page at most, a Chinese character whole or not at
// all, nothing the name check refuses.
TEST_F(PanelTest, LoadNamesTheJobAsTheControllerStoresIt) {
  struct Case {
    const char* path;
    const char* name;
  };
  // "mountingplate" is cut at 8 bytes. "零件图纸样板" keeps four characters, 8 bytes. In "a零件图纸", 1 + 8
  // = 9 bytes, so 纸 is dropped. The space in "my plate" is removed. ".dxf" leaves nothing, so the
  // default name is used.
  const Case cases[] = {
      {"/home/u/drawings/bracket.dxf", "bracket"},
      {"/home/u/drawings/mountingplate.dxf", "mounting"},
      {"/home/u/图纸/零件图纸样板.dxf", "零件图纸"},
      {"/home/u/图纸/a零件图纸.plt", "a零件图"},
      {"/home/u/my plate.ai", "myplate"},
      {"/home/u/.dxf", kDefaultJobName},
  };
  Connect();
  OpenPanel();
  for (const Case& c : cases) {
    state_.m_lastFilePath = c.path;
    Panel().OnLoad();
    const std::string name = Download().GetDlgItemText(CDownloadDlg::kName);
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(CheckJobName(name), 0) << c.path;
    // The dialog's stored name must match the text shown.
    EXPECT_EQ(Download().m_name, name) << c.path;
  }
}

// Backends whose edits take typing themselves ask the edit's typing filter
// instead of sending WM_CHAR: the step takes a number and nothing else.
TEST_F(PanelTest, TheStepEditRefusesLettersHoweverTheBackendTypes) {
  Connect();
  OpenPanel();
  HWND edit = Panel().GetDlgItem(CMachinePanel::kJogStep)->m_hWnd;
  SetWindowText(edit, "2.5");
  // The caret sits after "2.5", so each character is judged as typed at the end.
  SendMessage(edit, EM_SETSEL, 3, 3);
  EXPECT_TRUE(platform::RefusesChar(edit, 'a'));
  EXPECT_TRUE(platform::RefusesChar(edit, '.')) << "a second point";
  EXPECT_FALSE(platform::RefusesChar(edit, '7'));
  // WM_CHAR goes through the same filter, so 'x' never reaches the text.
  SendMessage(edit, WM_CHAR, 'x', 0);
  EXPECT_EQ(platform::WindowText(edit), "2.5") << "typed through the model as well";
}

TEST_F(PanelTest, EnterAndEscapeInTheStepEditDoNothing) {
  Connect();
  OpenPanel();
  HWND edit = Panel().GetDlgItem(CMachinePanel::kJogStep)->m_hWnd;
  platform::user::Focus(edit);
  platform::user::PressEnter(Panel().m_hWnd);
  platform::user::PressEscape(Panel().m_hWnd);
  SendMessage(edit, WM_KEYDOWN, VK_RETURN, 0);
  // Enter and Escape must neither close the panel nor send anything.
  EXPECT_TRUE(IsWindow(Panel().m_hWnd));
  EXPECT_EQ(Sent(kWorkControl), 0u);
  EXPECT_EQ(Sent(kJogCode), 0u);
}

// The panel's path page shows the estimate an optimise in the frame's
// floating dialog made, and lets it go with a new drawing.
TEST_F(PanelTest, ThePathPageShowsTheFloatingDialogsEstimateOfTheDrawing) {
  OpenPanel();
  // A 100 × 50 mm rectangle on layer 1.
  AddRect(10, 10, 110, 60, 1);
  view_->RebuildUsedLayers(0);
  CPathSortPane* page = Panel().PathSortPage();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->m_hWnd, nullptr);
  // The scripted floating dialog clicks 1382 and is then closed.
  ui_.Dialog([](platform::DialogDriver& d) {
    d.Click(1382);
    d.Close();
  });
  Command(kPathOptimizeCommand);
  // Zero unused scripts shows the command really opened the dialog.
  ASSERT_EQ(ui_.Unused(), 0);
  platform::PumpMessages();
  // 300.00 equals the rectangle's perimeter, 2 × (100 + 50).
  EXPECT_EQ(page->GetDlgItemText(1462), "300.00");
  EXPECT_FALSE(page->GetDlgItemText(1460).empty());

  // A new drawing must empty the page's three estimate fields after the loop runs.
  ASSERT_TRUE(document_->OnNewDocument());
  platform::PumpMessages();
  EXPECT_EQ(page->GetDlgItemText(1460), "");
  EXPECT_EQ(page->GetDlgItemText(1462), "");
  EXPECT_EQ(page->GetDlgItemText(1464), "");
  EXPECT_TRUE(boxes_.Texts().empty());
}

}  // namespace

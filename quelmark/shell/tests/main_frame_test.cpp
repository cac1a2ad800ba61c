// The main frame, headless: its bars, panes and ids, the language texts it
// applies, the layout it keeps in the user's profile, the order pane and the
// kernel lists it releases.
#include <gmock/gmock.h>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/text/text_style.h"
#include "motionlink/motion_mgr.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/menus/menu.h"
#include "platform/resources/resources.h"
#include "shell/frame/main_frame.h"
#include "shell/state/program_folder.h"
#include "bare_view.h"
#include "shell_test_support.h"

namespace {

using platform::BarControlKind;
using platform::DockSide;
using shell_test::ScopedEnv;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Builds a CMainFrame on its own CAppState inside a fresh program folder. Each test calls
// MakeFrame first, and MakeView only after it, because the view's window is created in the frame's
// client area.
class MainFrameTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Points the user's configuration home at dir_/home for the length of the test, so the layout
    // profile the frame writes on close stays inside the test's folder.
    config_home_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (dir_ / "home").c_str());
    // Drops messages left by earlier tests so they never reach the windows this test creates.
    platform::ClearMessageQueue();
  }
  // Teardown goes from the inside out: the view, then the frame that holds it, then leftover
  // messages, and the environment only once the windows are gone.
  void TearDown() override {
    view_.reset();
    frame_.reset();
    platform::ClearMessageQueue();
    config_home_.reset();
    ProgramFolderTest::TearDown();
  }
  // The frame records itself in state_.m_pMainFrame while it is built, which
  // BarsPanesAndDocksCarryTheirIds checks.
  CMainFrame& MakeFrame() {
    frame_ = std::make_unique<CMainFrame>(state_);
    EXPECT_TRUE(frame_->Create());
    return *frame_;
  }
  // Precondition: MakeFrame has run, since frame_ is dereferenced to find the parent client
  // window.
  shell_test::BareView& MakeView() {
    view_ = std::make_unique<shell_test::BareView>(state_);
    EXPECT_TRUE(view_->Create(frame_->GetFrame()->Client()));
    return *view_;
  }
  platform::Frame& Frame() { return *frame_->GetFrame(); }
  // Returns the bar's command ids in bar order, skipping separators only. Duplicates are kept, so
  // 32798 appears twice in the modify bar.
  std::vector<UINT> ControlIds(UINT bar) {
    std::vector<UINT> ids;
    for (const platform::BarControl& c : Frame().FindBar(bar)->controls)
      if (c.kind != BarControlKind::kSeparator) ids.push_back(c.id);
    return ids;
  }
  // The zeroed buffer makes a missing item or a failed lookup read as "". flags chooses whether
  // item is a position or a command id.
  std::string MenuText(HMENU menu, UINT item, UINT flags) {
    char text[256] = {};
    GetMenuString(menu, item, text, sizeof text, flags);
    return text;
  }

  // Holds m_iUserCount at 13 for each test and puts the old value back when the fixture goes.
  platform::ScopedValue<int> user_count_{m_iUserCount, 13};
  std::unique_ptr<ScopedEnv> config_home_;
  // Declared before frame_, so it is destroyed after the frame that refers to it. The frame's
  // destructor still clears its pointers here.
  CAppState state_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<shell_test::BareView> view_;
};

TEST_F(MainFrameTest, BarsPanesAndDocksCarryTheirIds) {
  CMainFrame& frame = MakeFrame();
  EXPECT_EQ(state_.m_pMainFrame, &frame);
  HWND window = frame.GetSafeHwnd();
  // The main window carries the instance property with the value 1.
  EXPECT_EQ(GetProp(window, kInstanceProperty), reinterpret_cast<HANDLE>(std::intptr_t{1}));
  EXPECT_TRUE(IsZoomed(window));
  ASSERT_NE(Frame().Menu(), nullptr);
  EXPECT_EQ(GetMenuItemCount(Frame().Menu()), 7);

  std::vector<std::pair<UINT, DockSide>> bars;
  for (const platform::ToolBar& b : Frame().Bars()) bars.emplace_back(b.id, b.side);
  // Bars are listed in creation order, each with its dock side. Two share the top, two share the
  // bottom, and the create bar sits on the left.
  EXPECT_THAT(
      bars,
      ElementsAre(std::pair{kBarMain, DockSide::kTop}, std::pair{kBarColor, DockSide::kBottom},
                  std::pair{kBarMove, DockSide::kBottom}, std::pair{kBarModify, DockSide::kTop},
                  std::pair{kBarCreate, DockSide::kLeft}));
  EXPECT_THAT(ControlIds(kBarModify),
              ElementsAreArray({32797u, 32798u, 32799u, 32798u, 32801u, 32802u, 32803u, 32806u,
                                32804u, 32805u, 32807u, 32812u, 32810u, 32811u, 32853u, 32900u,
                                32852u, 32814u, 32808u, 32856u, 32925u, 32924u}));
  // 32812 is a text control in the modify bar and starts as "0". 32799 and 32806 have fixed
  // widths.
  EXPECT_EQ(Frame().FindControl(32812)->text, "0");
  EXPECT_EQ(Frame().FindControl(32799)->width, 48);
  EXPECT_EQ(Frame().FindControl(32806)->width, 24);
  EXPECT_EQ(ControlIds(kBarColor).size(), 16u);
  EXPECT_NE(Frame().FindControl(149)->icon_handle, nullptr) << "the program icon";
  const std::vector<UINT> main_bar = ControlIds(kBarMain);
  for (UINT id : {32816u, 32815u, 32906u, 32903u, 32818u})
    EXPECT_NE(std::find(main_bar.begin(), main_bar.end(), id), main_bar.end()) << id;

  std::vector<UINT> panes;
  for (const platform::StatusPane& p : Frame().Panes()) panes.push_back(p.id);
  // Status panes in order. Pane 0 is the message pane whose text the open tests read.
  EXPECT_THAT(panes, ElementsAre(0u, 217u, 218u, 59142u, 59143u, 61205u, 32834u, 32829u, 32831u));
  EXPECT_EQ(Frame().FindControl(32873, kBarCreate)->icon, 239) << "the layer button";
  const platform::StatusPane* connection = Frame().FindPane(kStatusConnection);
  // Before any link is shown, the connection pane has the not-connected text in red on yellow and
  // acts as a button.
  EXPECT_EQ(connection->text, " 设备未连接 ");
  EXPECT_EQ(connection->background, RGB(255, 255, 0));
  EXPECT_EQ(connection->text_color, RGB(255, 0, 0));
  EXPECT_EQ(connection->tooltip, "Application Logo");
  EXPECT_TRUE(connection->button);

  const platform::DockPane* machine = Frame().FindDock(kPaneMachine);
  const platform::DockPane* order = Frame().FindDock(kPaneOrder);
  EXPECT_EQ(machine->side, DockSide::kRight);
  EXPECT_FALSE(machine->closed);
  EXPECT_EQ(machine->title, "工作");
  EXPECT_EQ(machine->child, frame.m_machinePanel.m_hWnd);
  EXPECT_EQ(state_.m_hMachinePanel, frame.m_machinePanel.m_hWnd) << "the panel published itself";
  EXPECT_EQ(order->side, DockSide::kLeft);
  EXPECT_TRUE(order->closed);
  EXPECT_EQ(order->size.cx, 180);
  EXPECT_TRUE(order->options & platform::kPaneNoClose);
  // A user close on the machine dock is ignored. The order dock, in contrast, starts closed and is
  // flagged with no close button.
  Frame().UserCloseDock(kPaneMachine);
  EXPECT_FALSE(Frame().IsDockClosed(kPaneMachine)) << "fixed";

  ASSERT_NE(state_.m_pEditX, nullptr);
  // Text set through the state's X edit pointer shows up in bar control 32799, so the two are the
  // same edit.
  state_.m_pEditX->SetWindowText("12.500");
  EXPECT_EQ(Frame().EditText(32799), "12.500");
  EXPECT_EQ(state_.m_pEditAngle->GetWindowText(), "0");
}

TEST_F(MainFrameTest, EveryIconTheFrameShowsIsShipped) {
  EXPECT_THAT(platform::MissingResources(MainFrameIcons(), {}), ::testing::IsEmpty());
}

TEST_F(MainFrameTest, TheReferencePointIconFollowsTheSetting) {
  // SelectPos comes from the CUSTOMER section of the configuration file when the frame is created,
  // and picks the icon of control 32797.
  shell_test::WriteFile(Config(), "[CUSTOMER]\nSelectPos=5\n");
  MakeFrame();
  EXPECT_EQ(state_.m_iSelectPos, 5);
  EXPECT_EQ(Frame().FindControl(32797)->icon, 405);
  // The mapping is not one offset: 5 gives 405, 7 gives 400 and 12 gives 412.
  EXPECT_EQ(ReferencePointIcon(7), 400);
  EXPECT_EQ(ReferencePointIcon(12), 412);
}

TEST_F(MainFrameTest, ALanguageFileSetsMenuCaptionsTitlesAndPromptsByIdAndMissingKeysEmpty) {
  CopyShippedLanguages();
  // A sparse French file holds only three keys, so each text it lacks shows what a missing key
  // does.
  shell_test::WriteFile(dir_ / "lng" / "Sparse.lng",
                        "[Language]\r\nLanguage=1036\r\n[String]\r\n61204=Travail\r\n"
                        "[103]\r\n|1=Edition\r\n57643=Annuler\r\n");
  CMainFrame& frame = MakeFrame();
  HMENU menu = Frame().Menu();
  SelectLanguage(1033);
  // WM_USER + 4 makes the frame apply the selected language again. Without it, SelectLanguage
  // alone changes nothing on screen.
  SendMessage(frame.GetSafeHwnd(), WM_USER + 4, 0, 0);
  EXPECT_EQ(MenuText(menu, 0, MF_BYPOSITION), "&File");
  EXPECT_EQ(MenuText(GetSubMenu(menu, 0), 4, MF_BYPOSITION), "Save") << "nested pop-up |0|4";
  EXPECT_EQ(MenuText(menu, 57603, MF_BYCOMMAND), "&Save\tCtrl+S") << "inside the nested pop-up";
  EXPECT_EQ(MenuText(menu, 57664, MF_BYCOMMAND), "&About Quelmark...");
  EXPECT_EQ(Frame().FindDock(kPaneMachine)->title, "Work");
  EXPECT_EQ(Frame().FindDock(kPaneOrder)->title, "Manual Order");
  EXPECT_EQ(Frame().FindBar(kBarModify)->title, "Modify");
  EXPECT_EQ(Frame().FindControl(32810, kBarModify)->tooltip, "Mirror X");
  // Tooltips are taken from menu texts with the mnemonic and the tab-separated shortcut removed.
  EXPECT_EQ(Frame().FindControl(57600, kBarMain)->tooltip, "New") << "mnemonic and shortcut off";
  EXPECT_EQ(Frame().FindControl(32782, kBarCreate)->caption, "Line");
  EXPECT_EQ(platform::WindowText(frame.GetSafeHwnd()),
            "Laser Offline Cutting and Engraving Control");

  SelectLanguage(1036);
  SendMessage(frame.GetSafeHwnd(), WM_USER + 4, 0, 0);
  EXPECT_EQ(MenuText(menu, 1, MF_BYPOSITION), "Edition");
  EXPECT_EQ(MenuText(menu, 57643, MF_BYCOMMAND), "Annuler");
  // Menu items whose key is missing become empty, while bar titles and the window title fall back
  // to the program's own text.
  EXPECT_EQ(MenuText(menu, 0, MF_BYPOSITION), "") << "missing key: empty";
  EXPECT_EQ(MenuText(menu, 57603, MF_BYCOMMAND), "");
  EXPECT_EQ(Frame().FindControl(32810, kBarModify)->tooltip, "");
  EXPECT_EQ(Frame().FindDock(kPaneMachine)->title, "Travail");
  EXPECT_EQ(Frame().FindBar(kBarModify)->title, "修改") << "the program's own text";
  EXPECT_EQ(platform::WindowText(frame.GetSafeHwnd()), "激光脱机切割雕刻控制软件");
  EXPECT_EQ(frame.GetMessageString(61204), "Travail");
}

TEST_F(MainFrameTest, CommandPromptsComeFromTheBarsWhereStringEntriesAreMessages) {
  CopyShippedLanguages();
  SelectLanguage(2052);
  CMainFrame& frame = MakeFrame();
  // 32835 is both the horizontal-centre command and the controller's "wrong
  // mode" message; the status prompt is the command's, the string the message.
  EXPECT_EQ(frame.GetMessageString(32835), "水平居中");
  EXPECT_STREQ(GetLangString(32835), "模式不对,切换至脱机模式!");
  // The read-out panes keep the program's own width texts.
  ASSERT_NE(Frame().FindPane(32829), nullptr);
  EXPECT_NE(Frame().FindPane(32829)->text.find("000.000"), std::string::npos);
}

TEST_F(MainFrameTest, TheBarLayoutSurvivesARestartThroughTheProfile) {
  MakeFrame();
  // Hide one bar and open the order dock, then close the window with WM_CLOSE, which writes the
  // profile before the window is destroyed.
  Frame().SetBarVisible(kBarMove, false);
  Frame().ShowDock(kPaneOrder);
  SendMessage(frame_->GetSafeHwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(frame_->GetSafeHwnd()));
  EXPECT_TRUE(std::filesystem::exists(UserProfilePath()));
  frame_.reset();

  // A second frame on the same state reads that profile back and reattaches the order list as the
  // dock's child.
  MakeFrame();
  EXPECT_FALSE(Frame().FindBar(kBarMove)->visible);
  EXPECT_TRUE(Frame().FindBar(kBarCreate)->visible);
  EXPECT_FALSE(Frame().IsDockClosed(kPaneOrder));
  EXPECT_EQ(Frame().FindDock(kPaneOrder)->child, frame_->m_orderList.m_hWnd);
}

TEST_F(MainFrameTest, ManualOrderOpensTheListAndEditsCloseIt) {
  MakeFrame();
  shell_test::BareView& view = MakeView();
  platform::ScriptedMessageBoxes boxes;
  // Two null entries are enough: the pane only counts them.
  state_.m_orderedEntities = {nullptr, nullptr};
  state_.m_bOrderValid = true;  // kept as it stands: the pane lists it
  // Menu command 32858 opens the order dock and turns on the view's order display.
  Frame().ChooseMenuCommand(32858);
  EXPECT_FALSE(Frame().IsDockClosed(kPaneOrder));
  EXPECT_TRUE(view.show_order);
  EXPECT_EQ(
      SendDlgItemMessage(frame_->m_orderList.m_hWnd, COrderListPane::kList, LB_GETCOUNT, 0, 0), 2);
  state_.m_bOrderValid = true;
  state_.m_bReclassify = false;
  // InvalidateOrder undoes all of it: it closes the dock, clears the view flag, drops the order
  // and asks for reclassification.
  frame_->InvalidateOrder();
  EXPECT_TRUE(Frame().IsDockClosed(kPaneOrder));
  EXPECT_FALSE(view.show_order);
  EXPECT_FALSE(state_.m_bOrderValid);
  EXPECT_TRUE(state_.m_bReclassify);

  // Each refused call shows one message box and leaves the dock closed: first continuous mode
  // (32956), then a group in the drawing (34975).
  state_.m_iLianXu = 1;
  frame_->OnManualOrder();
  state_.m_iLianXu = 0;
  view.m_operation.drawing()->object_list().add_tail(new Dw_Group);
  frame_->OnManualOrder();
  EXPECT_TRUE(Frame().IsDockClosed(kPaneOrder));
  const std::string continuous = GetLangString(32956);
  EXPECT_THAT(boxes.Texts(), ElementsAre(continuous, GetLangString(34975)));
}

TEST_F(MainFrameTest, DestructionReleasesTheKernelsSharedLists) {
  MakeFrame();
  // The same object is added to both shared lists, and destruction must leave both empty and the
  // text style null.
  auto* copy = new Dw_Lines;
  g_copy_list.add(copy);
  g_temp_list.add(copy);
  g_text_style = new Dw_Text_Style;
  frame_.reset();
  EXPECT_EQ(g_copy_list.size(), 0);
  EXPECT_EQ(g_temp_list.size(), 0);
  EXPECT_EQ(g_text_style, nullptr);
  EXPECT_EQ(state_.m_pMainFrame, nullptr);
  EXPECT_EQ(state_.m_pEditX, nullptr);
}

TEST_F(MainFrameTest, TheConnectionPaneFollowsTheLink) {
  MakeFrame();
  CMotionMgr link;
  link.m_linkText = "NET:192.168.1.20";
  // Each case sets whether the link is open, or whether there is a link at all, before
  // ShowConnection repaints the pane.
  struct Case {
    CMotionMgr* link;
    bool open;
    std::string text;
    COLORREF background, colour;
  };
  for (const Case& c : {Case{&link, true, "NET:192.168.1.20", RGB(0xDC, 0xDC, 0xDC), RGB(0, 0, 255)},
                        Case{&link, false, " 设备未连接 ", RGB(255, 255, 0), RGB(255, 0, 0)},
                        Case{nullptr, false, " 设备未连接 ", RGB(255, 255, 0), RGB(255, 0, 0)}}) {
    link.m_isOpen = c.open;
    state_.m_pMotion = c.link;
    frame_->ShowConnection();
    const platform::StatusPane* pane = Frame().FindPane(kStatusConnection);
    EXPECT_EQ(pane->text, c.text);
    EXPECT_EQ(pane->background, c.background) << c.text;
    EXPECT_EQ(pane->text_color, c.colour) << c.text;
  }
  // link is local to this test while state_ lives until the fixture goes, so the pointer is
  // cleared before link is destroyed.
  state_.m_pMotion = nullptr;
}

}  // namespace

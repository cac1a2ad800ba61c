// The device connection dialog against simulated controllers on loopback:
// the rows it lists, a connection made only when the controller answers, a
// rename cut at a character within 16 bytes, and a dropped link that sends
// nothing more.
#include <gmock/gmock.h>

#include <cstring>

#include "link_test_options.h"
#include "machine/connect/device_connect_dialog.h"
#include "machine/files/file_list_pane.h"
#include "machine_test_support.h"
#include "platform/controls/user_input.h"
#include "platform/dialogs/controls.h"
#include "platform/window/control_messages.h"
#include "shell/language/language.h"

namespace {

using ::testing::ElementsAre;

// Code of the system-parameter request. A fault on it makes a controller refuse its record during
// a connect.
constexpr std::uint8_t kSysParaCode = 0x05;

class DeviceConnectTest : public machine_test::MachineTest {
 public:
  void SetUp() override {
    MachineTest::SetUp();
    // The dialog connects on the controllers' own port; the loopback
    // addresses are the test's own.
    port_ = kControllerPort;
    // The link sends from loopback host 1 and broadcasts to hosts 2 and 3, where the simulated
    // controllers listen, with the time scale at 1.0.
    motionlink::LinkTestOptions options;
    options.port = port_;
    options.local_addresses = {machine_test::LoopbackAddress(1)};
    options.broadcast_targets = {machine_test::LoopbackAddress(2), machine_test::LoopbackAddress(3)};
    options.time_scale = 1.0;
    // Held for the whole test and released only in TearDown, after the controllers have stopped.
    scoped_ = std::make_unique<motionlink::ScopedLinkTestOptions>(options);
    for (int host : {2, 3}) {
      sim::UdpControllerOptions o;
      o.address = machine_test::LoopbackAddress(host);
      o.port = port_;
      o.name = host == 2 ? "CTRL-A" : "CTRL-B";
      // Host 2 is CTRL-A and host 3 is CTRL-B. Each must start before any dialog searches, or the
      // setup fails here.
      auto c = std::make_unique<sim::UdpController>(o);
      ASSERT_TRUE(c->Start());
      c->Core().SetSysRecord(sim::DefaultSysRecord(o.name));
      sims_.push_back(std::move(c));
    }
    // A real link manager, placed in the shared state so that the dialog and the panel both use
    // it.
    link_ = std::make_unique<CMotionMgr>();
    state_.m_pMotion = link_.get();
  }
  void TearDown() override {
    MachineTest::TearDown();
    // The controllers stop after the base teardown and before the link options are dropped.
    for (auto& s : sims_) s->Stop();
    scoped_.reset();
  }
  // Runs the dialog with `script` while it is open.
  void Run(const std::function<void(CDeviceConnectDlg&, CListCtrl&)>& script) {
    CDeviceConnectDlg dialog(state_, &Panel());
    ui_.Dialog([&](platform::DialogDriver& d) {
      // The wrapper only borrows the dialog's list control for the script and is detached again
      // before Cancel closes the dialog.
      CListCtrl list;
      list.Attach(d.Control(CDeviceConnectDlg::kList));
      script(dialog, list);
      list.Detach();
      d.Click(IDCANCEL);
    });
    dialog.DoModal();
  }
  static void Pick(CListCtrl& list, int row) {
    // Every row is deselected first, so exactly one row ends up selected.
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
    list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  std::size_t Requests(int host) {
    // Host 2 maps to sims_[0] and host 3 to sims_[1]. Settle lets frames already sent arrive
    // before they are counted.
    sims_[static_cast<std::size_t>(host - 2)]->Settle();
    return sims_[static_cast<std::size_t>(host - 2)]->Core().Requests().size();
  }

  std::uint16_t port_ = 0;
  std::unique_ptr<motionlink::ScopedLinkTestOptions> scoped_;
  std::vector<std::unique_ptr<sim::UdpController>> sims_;
};

TEST_F(DeviceConnectTest, ControllersAreListedAndConnectedOnlyWhenTheyAnswer) {
  OpenPanel();
  Run([&](CDeviceConnectDlg& dialog, CListCtrl& list) {
    // One row per controller: column 0 numbers from 1, column 1 is the link kind, and column 3 is
    // the address, whose row order is not fixed.
    ASSERT_EQ(list.GetItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
      EXPECT_EQ(list.GetItemText(row, 0), std::to_string(row + 1));
      EXPECT_EQ(list.GetItemText(row, 1), "Net");
    }
    EXPECT_THAT((std::vector<std::string>{list.GetItemText(0, 3), list.GetItemText(1, 3)}),
                ::testing::UnorderedElementsAre(machine_test::LoopbackAddress(2),
                                                machine_test::LoopbackAddress(3)));
    // Read before connecting, so the link's address can be checked against the row that was
    // picked.
    const std::string address = list.GetItemText(1, 3);
    Pick(list, 1);
    EXPECT_TRUE(dialog.OnConnect());
    EXPECT_TRUE(link_->m_isOpen);
    EXPECT_TRUE(view_->m_bConnected);
    EXPECT_EQ(link_->m_ipString, address);
    EXPECT_EQ(dialog.GetDlgItemText(CDeviceConnectDlg::kName), link_->m_cardNameText);

    // A controller that will not give its record leaves the program
    // unconnected and says so.
    const int other = address == machine_test::LoopbackAddress(2) ? 3 : 2;
    // other is whichever controller was not picked, and its system-parameter request is made to
    // fail.
    sims_[static_cast<std::size_t>(other - 2)]->Core().Faults().Add(
        {kSysParaCode, 0, 3, sim::Fault::kStatus, 4});
    for (int row = 0; row < list.GetItemCount(); ++row)
      if (list.GetItemText(row, 3) == machine_test::LoopbackAddress(other)) Pick(list, row);
    // The failed connect also leaves the earlier link closed, and exactly one message box reports
    // it.
    EXPECT_FALSE(dialog.OnConnect());
    EXPECT_FALSE(link_->m_isOpen);
    EXPECT_FALSE(view_->m_bConnected);
    EXPECT_EQ(boxes_.Texts().size(), 1u);
  });
}

// The file page on screen lists the jobs of the controller the program is
// connected to: after each connection made, made again or dropped it shows
// that controller's jobs, or none, without being shown anew.
TEST_F(DeviceConnectTest, TheFilePageOnScreenFollowsEveryConnectionChange) {
  OpenPanel();
  // The file page joins the frame. The panel's hidden parts are built and its tab is switched to
  // index 1, so the page is on screen before any connection.
  std::unique_ptr<CFileListPane> page = InstallFileListPane(*frame_, state_);
  ASSERT_NE(page, nullptr);
  Panel().BuildHiddenParts();
  platform::user::SelectIndex(Panel().GetDlgItem(CMachinePanel::kTab)->m_hWnd, 1);
  ASSERT_TRUE(page->IsWindowVisible());
  // Two jobs on host 2 and one on host 3, so the two lists can be told apart.
  sims_[0]->Core().PutFile({"a1", {1}, {}});
  sims_[0]->Core().PutFile({"a2", {2}, {}});
  sims_[1]->Core().PutFile({"b1", {3}, {}});
  auto rows = [&] {
    std::vector<std::string> names;
    for (int i = 0; i < page->m_list.GetItemCount(); ++i) names.push_back(page->m_list.GetItemText(i, 0));
    return names;
  };
  // Rows are found by address because the order of the list is not fixed.
  auto pick = [](CListCtrl& list, int host) {
    for (int row = 0; row < list.GetItemCount(); ++row)
      if (list.GetItemText(row, 3) == machine_test::LoopbackAddress(host)) Pick(list, row);
  };
  Run([&](CDeviceConnectDlg& dialog, CListCtrl& list) {
    pick(list, 2);
    ASSERT_TRUE(dialog.OnConnect());
    EXPECT_THAT(rows(), ElementsAre("a1", "a2"));
    pick(list, 3);
    ASSERT_TRUE(dialog.OnConnect());
    EXPECT_THAT(rows(), ElementsAre("b1"));
    // The same controller again, a job stored there meanwhile.
    sims_[1]->Core().PutFile({"b2", {4}, {}});
    // Connecting again to the controller already connected reads its list afresh and finds b2.
    ASSERT_TRUE(dialog.OnConnect());
    EXPECT_THAT(rows(), ElementsAre("b1", "b2"));
    dialog.OnDisconnect();
    EXPECT_THAT(rows(), ElementsAre());
  });
  // No step of the sequence above showed a message box.
  EXPECT_TRUE(boxes_.Texts().empty());
  page.reset();
}

TEST(ControllerName, IsCutAtACharacterWithinSixteenBytes) {
  struct Case {
    const char* name;
    std::size_t bytes;
  };
  // The byte counts take two bytes per character in the stored text: eight characters fill 16
  // bytes exactly, and "short" keeps its 5.
  const Case cases[] = {
      {"一二三四五六七八九十一二三四五六七八九十", 16},  // twenty characters: the first eight
      {"abcdefghijklmno切", 15},                       // the character would straddle byte 16
      {"short", 5},
  };
  for (const Case& c : cases) {
    char field[16];
    // Prefilled with 'x' so the check shows that every byte after the name is cleared, not left
    // over.
    std::memset(field, 'x', sizeof field);
    StoreControllerName(c.name, field);
    EXPECT_EQ(strnlen(field, 16), c.bytes) << c.name;
    for (std::size_t i = c.bytes; i < 16; ++i) EXPECT_EQ(field[i], 0) << c.name;
  }
}

TEST_F(DeviceConnectTest, ARenameStoresSixteenBytesAndADisconnectSendsNothingMore) {
  OpenPanel();
  Run([&](CDeviceConnectDlg& dialog, CListCtrl& list) {
    Pick(list, 0);
    ASSERT_TRUE(dialog.OnConnect());
    const std::string address = link_->m_ipString;
    const int host = address == machine_test::LoopbackAddress(2) ? 2 : 3;
    // Twenty characters are typed. The stored field must equal what StoreControllerName makes of
    // the first eight.
    dialog.SetDlgItemText(CDeviceConnectDlg::kName, "一二三四五六七八九十一二三四五六七八九十");
    dialog.OnRename();
    // The name sits in bytes 7 to 22 of the controller's system record.
    const auto record = sims_[static_cast<std::size_t>(host - 2)]->Core().SysRecord();
    char stored[16];
    std::memcpy(stored, record.data() + 7, 16);
    char expected[16];
    StoreControllerName("一二三四五六七八", expected);
    EXPECT_EQ(std::memcmp(stored, expected, 16), 0);

    // The connected controller's row is selected before disconnecting.
    for (int row = 0; row < list.GetItemCount(); ++row)
      if (list.GetItemText(row, 3) == address) Pick(list, row);
    dialog.OnDisconnect();
    EXPECT_FALSE(link_->m_isOpen);
    EXPECT_FALSE(view_->m_bConnected);
    // Counted after the disconnect, so any frame that OnStart sent would raise the count.
    const std::size_t before = Requests(host);
    Panel().OnStart();
    EXPECT_EQ(Requests(host), before) << "no frame after the disconnect";
  });
}

}  // namespace

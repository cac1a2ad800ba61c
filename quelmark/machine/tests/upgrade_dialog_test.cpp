// The firmware upgrade dialog through the frame's commands against the
// simulated controller: what it proposes, what it sends and what it refuses.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/firmware/upgrade_dialog.h"
#include "machine_test_support.h"
#include "platform/dialogs/file_dialog.h"
#include "shell/app/firmware_file.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"

namespace {

namespace fs = std::filesystem;

// Each test starts connected to the simulated controller with a system magic of "VR", card type 28
// and sub-type 10; the tests treat a file named VR2810V2.upd as this controller's, proposed
// without a question, and VR4390V2.upd as another controller's, sent only after a warning.
class UpgradeDialogTest : public machine_test::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    MakeView(true);
    InstallUpgradeCommands(*frame_, state_);
    Connect();
    // The flag is set directly after Connect, and the last test clears it to show that the
    // commands then refuse to open the dialog.
    view_->m_bConnected = true;
    state_.m_sysParam.magic[0] = 'V';
    state_.m_sysParam.magic[1] = 'R';
    state_.m_iCardType = 28;
    state_.m_iCardSubType = 10;
    // Files put in this folder are the ones the dialog proposes; with the folder empty the path
    // field stays empty.
    folder_ = scratch_.path() / "updatefile";
    fs::create_directories(folder_);
  }
  fs::path Put(const std::string& name, const std::string& bytes) {
    const fs::path file = folder_ / name;
    // Written in binary so that zero bytes reach the disk unchanged; the temporary stream closes
    // and flushes before Put returns.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  // Opens the dialog by its menu command and runs `script` in it.
  void Run(const std::function<void(platform::DialogDriver&)>& script) {
    platform::ScriptedUi ui;
    ui.Dialog(script);
    Command(kCommandUpgrade);
    // Unused counts scripted dialogs that never opened, so 0 means the command opened the dialog
    // and the script ran.
    EXPECT_EQ(ui.Unused(), 0);
  }
  std::size_t Sent() { return Core().Requests().size(); }

  fs::path folder_;
};

// The end is told, the bar full meanwhile: the controller took the file.
TEST_F(UpgradeDialogTest, TheProposedFileReachesTheControllerWhichIsToldAndTheBarReturnsToZero) {
  std::string firmware(5000, '\0');
  // Since 7 and 256 share no factor, i * 7 cut to a char gives every byte value, zero included, so
  // the final comparison catches a transfer that stops at a zero or changes bytes.
  for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<char>(i * 7);
  const fs::path file = Put("VR2810V2.upd", firmware);
  std::vector<std::pair<std::string, int>> told;  // the text and the bar meanwhile
  Run([&](platform::DialogDriver& d) {
    // The handler notes the progress bar at the moment each message shows; it is restored before
    // the later checks so it catches only the boxes of this click.
    const platform::MessageBoxHandler previous =
        platform::SetMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
          told.emplace_back(r.text, d.Progress(1226));
          return IDOK;
        });
    EXPECT_EQ(d.Text(1216), file.string());
    d.Click(198);
    platform::SetMessageBoxHandler(previous);
    // After the message the bar is back at 0 and the dialog stays open, so the script must close
    // it itself.
    EXPECT_EQ(d.Progress(1226), 0);
    EXPECT_TRUE(d.IsOpen());
    d.Click(IDCANCEL);
  });
  EXPECT_THAT(told, ::testing::ElementsAre(
                        std::pair{std::string(GetLangString(firmware_text::kTaken)), 100}));
  const std::vector<std::uint8_t> sent = Core().Firmware();
  EXPECT_EQ(std::string(sent.begin(), sent.end()), firmware);
}

TEST_F(UpgradeDialogTest, NothingIsProposedOrSentWithoutAUsableFile) {
  Run([&](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1216), "");
    d.Click(198);
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(Sent(), 0u);
  // OnUpgrade is called with no dialog shown: it returns 1 for this short path and sends no
  // request.
  CUpgradeDlg short_path(state_);
  short_path.m_path = "a.up";
  EXPECT_EQ(short_path.OnUpgrade(), 1);
  EXPECT_EQ(Sent(), 0u);

  Put("VR2810V2.upd", "");
  Run([&](platform::DialogDriver& d) {
    platform::ScriptedMessageBoxes boxes;
    d.Click(198);
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(GetLangString(firmware_text::kUnusableFile)));
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(Sent(), 0u) << "an empty file sends no frame";

  {
    // One byte past 16 MiB (a sparse file) is refused the same way.
    std::ofstream big(folder_ / "VR2810V2.upd", std::ios::binary | std::ios::trunc);
    // Seeking to the limit and writing one byte makes the file kFirmwareFileLimit + 1 bytes long
    // without writing the bytes in front.
    big.seekp(static_cast<std::streamoff>(kFirmwareFileLimit));
    big.put('x');
  }
  Run([&](platform::DialogDriver& d) {
    platform::ScriptedMessageBoxes boxes;
    d.Click(198);
    EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(GetLangString(firmware_text::kUnusableFile)));
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(Sent(), 0u) << "an oversized file sends no frame";

  // A file named for another controller is chosen and sent only after OK.
  const fs::path other = Put("VR4390V2.upd", "other firmware");
  // Cancel comes first: if it sent anything, the Sent() > 0 check would fail; OK then sends the
  // file, and the last check reads its bytes.
  for (int answer : {IDCANCEL, IDOK}) {
    platform::ScriptedMessageBoxes boxes({answer});
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      // This click opens the file dialog scripted below, and the file chosen there fills the path
      // field.
      d.Click(194);
      EXPECT_EQ(d.Text(1216), other.string());
      d.Click(198);
      d.Click(IDCANCEL);
    });
    ui.FileDialog([&](platform::FileDialogDriver& f) {
      f.ChangeFolder(folder_);
      f.SelectFile(other.filename().string());
      EXPECT_TRUE(f.Accept());
    });
    Command(kCommandUpgrade);
    std::vector<std::string> told{GetLangString(firmware_text::kOtherController)};
    if (answer == IDOK) told.push_back(GetLangString(firmware_text::kTaken));
    EXPECT_EQ(boxes.Texts(), told);
    EXPECT_EQ(Sent() > 0, answer == IDOK);
  }
  const std::vector<std::uint8_t> sent = Core().Firmware();
  EXPECT_EQ(std::string(sent.begin(), sent.end()), "other firmware");
}

TEST_F(UpgradeDialogTest, ARefusedOrInterruptedUpgradeIsReported) {
  Put("VR2810V2.upd", std::string(4000, 'f'));
  struct Case {
    sim::FaultRule fault;
    int text;
  };
  // The first rule has the controller answer with status 65, reported through the
  // controller-result text; the second has it ignore requests.
  const Case cases[] = {
      {{0x81, 2, 1, sim::Fault::kStatus, 65}, ControllerResultTextId(65)},
      {{0x81, 1, 100, sim::Fault::kIgnore, 0}, 32829},  // the link lost after one block
  };
  for (const Case& c : cases) {
    // Set again for each case, since the first case may change them; the final check shows that a
    // failed upgrade leaves the upgrade pending.
    view_->m_bConnected = true;
    state_.m_bUpgradeAvailable = true;
    Core().Faults().Clear();
    Core().Faults().Add(c.fault);
    platform::ScriptedMessageBoxes boxes;
    // The connection pane offers the dialog while the upgrade waits.
    platform::ScriptedUi ui;
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Click(198);
      EXPECT_EQ(d.Progress(1226), 0);
      d.Click(IDCANCEL);
    });
    // The command state is updated before Execute, so whether the pane's action is allowed follows
    // the flags just set.
    Frame().UpdateCommandUi();
    Frame().Actions().Execute(kConnectionPane);
    EXPECT_EQ(ui.Unused(), 0);
    // ASSERT ends the case here, so back() is never read on an empty list.
    ASSERT_FALSE(boxes.Texts().empty()) << c.text;
    EXPECT_EQ(boxes.Texts().back(), GetLangString(c.text)) << c.text;
    EXPECT_TRUE(Core().Firmware().empty()) << c.text;
    EXPECT_TRUE(state_.m_bUpgradeAvailable);
  }
}

TEST_F(UpgradeDialogTest, TheCommandsOpenTheDialogOnlyWhenTheyShould) {
  Put("VR2810V2.upd", "firmware");
  struct Case {
    bool connected;
    bool pending;
    UINT command;
    bool opens;
  };
  // The upgrade command needs only the connection; the connection pane opens the dialog only when
  // connected with an upgrade pending.
  const Case cases[] = {
      {true, false, kCommandUpgrade, true},  {false, true, kCommandUpgrade, false},
      {true, true, kConnectionPane, true},   {true, false, kConnectionPane, false},
      {false, true, kConnectionPane, false},
  };
  for (const Case& c : cases) {
    view_->m_bConnected = c.connected;
    state_.m_bUpgradeAvailable = c.pending;
    platform::ScriptedUi ui;
    ui.Dialog([](platform::DialogDriver& d) { d.Click(IDCANCEL); });
    Frame().UpdateCommandUi();
    Frame().Actions().Execute(c.command);
    EXPECT_EQ(ui.Unused() == 0, c.opens) << c.command << " " << c.connected << c.pending;
  }
}

}  // namespace

// The checks an upgrade file passes before it is sent or offered.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "geomkit/library/library_utils.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/window_backend.h"
#include "shell/app/firmware_file.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell_test_support.h"

namespace {

namespace fs = std::filesystem;
using shell_test::WriteFile;

// Runs each check with its log written to the test folder, and with a controller whose magic
// letters, card type and subtype are V, R, 28 and 10, the VR2810 prefix of the files these tests
// treat as fine.
class FirmwareFileTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The previous log folder is kept so TearDown can restore it; Log() then reads this test's
    // zbq.log from dir_.
    previous_log_ = set_log_folder_override(dir_);
    state_.m_sysParam.magic[0] = 'V';
    state_.m_sysParam.magic[1] = 'R';
    state_.m_iCardType = 28;
    state_.m_iCardSubType = 10;
  }
  void TearDown() override {
    set_log_folder_override(previous_log_);
    ProgramFolderTest::TearDown();
  }
  std::string Log() { return shell_test::ReadFile(dir_ / "zbq.log"); }

  CAppState state_;
  fs::path previous_log_;
};

// The name is matched without regard to case, and a size of exactly kFirmwareFileLimit passes
// while one byte more fails. A name for another controller, or any other name, gives
// kOtherController. An empty file, a directory or a missing path gives kUnusable.
TEST_F(FirmwareFileTest, OnlyAPlainFileOfSensibleSizeNamedForTheControllerPasses) {
  const fs::path folder = dir_ / "updatefile";
  WriteFile(folder / "VR2810V2.upd", "firmware");
  WriteFile(folder / "vr2810v2.UPD", "firmware");
  WriteFile(folder / "VR4390V2.upd", "firmware");
  WriteFile(folder / "firmware.bin", "firmware");
  WriteFile(folder / "empty" / "VR2810V2.upd", "");
  fs::create_directories(folder / "dir" / "VR2810V2.upd");
  fs::create_directories(folder / "big");
  {
    std::ofstream big(folder / "big" / "VR2810V2.upd", std::ios::binary);
    // Seeking to the limit and putting one byte makes a file of limit + 1 bytes without writing
    // the bytes before it.
    big.seekp(static_cast<std::streamoff>(kFirmwareFileLimit));
    big.put('x');  // one byte past the limit
  }
  WriteFile(folder / "limit" / "VR2810V2.upd", std::string(kFirmwareFileLimit, 'y'));
  struct Case {
    fs::path file;
    FirmwareFileVerdict verdict;
  };
  const Case cases[] = {
      {folder / "VR2810V2.upd", FirmwareFileVerdict::kFine},
      {folder / "vr2810v2.UPD", FirmwareFileVerdict::kFine},
      {folder / "limit" / "VR2810V2.upd", FirmwareFileVerdict::kFine},
      {folder / "VR4390V2.upd", FirmwareFileVerdict::kOtherController},
      {folder / "firmware.bin", FirmwareFileVerdict::kOtherController},
      {folder / "empty" / "VR2810V2.upd", FirmwareFileVerdict::kUnusable},
      {folder / "big" / "VR2810V2.upd", FirmwareFileVerdict::kUnusable},
      {folder / "dir" / "VR2810V2.upd", FirmwareFileVerdict::kUnusable},
      {folder / "missing.upd", FirmwareFileVerdict::kUnusable},
  };
  // The second argument is the file name the controller expects; each case is traced with its
  // path.
  for (const Case& c : cases)
    EXPECT_EQ(CheckFirmwareFile(c.file.string(), "VR2810V2.upd").verdict, c.verdict) << c.file;
  // BLAKE2b-256 of "firmware", as the log gives it.
  const FirmwareFileCheck fine = CheckFirmwareFile((folder / "VR2810V2.upd").string(), "VR2810V2.upd");
  // 8 is the length of "firmware", and 64 is the digest's hex length (32 bytes). An empty expected
  // name still yields a digest, and different content gives a different one.
  EXPECT_EQ(fine.size, 8u);
  EXPECT_EQ(fine.digest.size(), 64u);
  EXPECT_NE(fine.digest, CheckFirmwareFile((folder / "limit" / "VR2810V2.upd").string(), "").digest);
}

// A fine file passes with no box. A file for another controller asks a question, and only OK lets
// it through. An unusable file is refused with one message and no question. Each check is logged
// with its size and digest, and an unusable file's digest is logged as "-".
TEST_F(FirmwareFileTest, TheConfirmationRefusesAsksAndLogs) {
  const fs::path folder = dir_ / "updatefile";
  WriteFile(folder / "VR2810V2.upd", "firmware");
  WriteFile(folder / "VR4390V2.upd", "firmware");
  WriteFile(folder / "empty.upd", "");
  {
    platform::ScriptedMessageBoxes boxes;
    EXPECT_TRUE(ConfirmFirmwareFile(state_, (folder / "VR2810V2.upd").string(), nullptr));
    EXPECT_TRUE(boxes.Texts().empty());
  }
  // Cancel, OK, and Enter, which takes the question's default: Cancel.
  for (const std::vector<int>& answer :
       {std::vector{IDCANCEL}, std::vector{IDOK}, std::vector<int>{}}) {
    platform::ScriptedMessageBoxes boxes(answer);
    EXPECT_EQ(ConfirmFirmwareFile(state_, (folder / "VR4390V2.upd").string(), nullptr),
              answer == std::vector{IDOK});
    EXPECT_THAT(boxes.Texts(),
                ::testing::ElementsAre(GetLangString(firmware_text::kOtherController)));
    EXPECT_EQ(platform::DefaultMessageBoxAnswer(boxes.Requests().at(0).type), IDCANCEL);
  }
  platform::ScriptedMessageBoxes boxes;
  EXPECT_FALSE(ConfirmFirmwareFile(state_, (folder / "empty.upd").string(), nullptr));
  EXPECT_THAT(boxes.Texts(), ::testing::ElementsAre(GetLangString(firmware_text::kUnusableFile)));
  const std::string log = Log();
  EXPECT_NE(log.find("VR2810V2.upd  size 8  BLAKE2b "), std::string::npos) << log;
  EXPECT_NE(log.find("empty.upd  size 0  BLAKE2b -"), std::string::npos) << log;
}

// The controller parameters match, so the upgrade flag is set. The scripted UI records nothing,
// though, so nothing is offered for the empty installed file.
TEST_F(FirmwareFileTest, AnEmptyInstalledFileIsNeverOffered) {
  WriteFile(dir_ / "updatefile" / "VR2810V2.upd", "");
  platform::ScriptedUi ui;
  _SysParamSet r;
  r.size = 208;
  r.magic[0] = 'V';
  r.magic[1] = 'R';
  r.cardType = 28;
  r.hardVersion = 10;
  r.softVersion = 1;
  state_.ApplyControllerParams(r, true);
  EXPECT_TRUE(state_.m_bUpgradeAvailable);
  EXPECT_TRUE(ui.Log().empty());
}

}  // namespace

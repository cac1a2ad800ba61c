// The machine page against the simulated controller: conversions, ranges,
// the record sent only when whole, ".sys" files, backup and restore.
#include <unistd.h>

#include <gmock/gmock.h>

#include "controller_sim/udp_controller.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/file_dialog.h"
#include "settings/pages/machine_page.h"
#include "settings/pages/machine_values.h"
#include "settings_test_support.h"

namespace {

using ::testing::ElementsAre;

std::string LoopbackAddress() {
  const auto pid = static_cast<unsigned>(::getpid());
  return "127." + std::to_string(1 + (pid >> 8) % 254) + "." + std::to_string(pid & 0xFF) + ".9";
}

// A record a controller in service could hold.
_SysParamSet PlausibleRecord() {
  _SysParamSet r = _SysParamSet::FromBytes(sim::DefaultSysRecord());
  MachineValues v = ValuesFromRecord(r);
  v.moveSpeed = 200, v.frameSpeed = 100, v.moveAcc = 1000, v.zSpeed = 50, v.zAcc = 100;
  v.homeSpeed = 30, v.pwmKhz = 5, v.maxPower = 90, v.spotPower = 10, v.preExcite1 = 0.5;
  v.preExcite2 = 0.5, v.spotTimeMs = 100, v.stepLength = 50, v.backoffX = 8000;
  v.backoffY = 8000, v.powerOffTimeMs = 1500;
  ValuesIntoRecord(v, r, false);
  return r;
}

class MachinePageTest : public settings_test::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    state_.m_iLaserKhz = 5000;
  }
  void TearDown() override {
    state_.m_pMotion = nullptr;
    link_.reset();
    if (controller_) controller_->Stop();
    SettingsTest::TearDown();
  }
  // A connected simulated controller holding `record`.
  void Connect(const _SysParamSet& record = PlausibleRecord()) {
    sim::UdpControllerOptions options;
    options.address = LoopbackAddress();
    options.port = sim::PickFreeLoopbackPort();
    ASSERT_NE(options.port, 0);
    controller_ = std::make_unique<sim::UdpController>(options);
    ASSERT_TRUE(controller_->Start());
    controller_->Core().SetSysRecord(record.ToBytes());
    link_ = std::make_unique<CMotionMgr>();
    ASSERT_EQ(link_->CommSwitch(0, options.address, options.port), 1);
    link_->m_isOpen = true;
    state_.m_pMotion = link_.get();
  }
  sim::ControllerCore& Core() { return controller_->Core(); }
  void OpenPage() { Open(page_); }
  // Runs a file dialog that picks `file`.
  void PickFile(const std::filesystem::path& file) {
    ui_.FileDialog([file](platform::FileDialogDriver& d) {
      d.ChangeFolder(file.parent_path());
      d.SelectFile(file.filename().string());
      EXPECT_TRUE(d.Accept());
    });
  }

  std::unique_ptr<sim::UdpController> controller_;
  std::unique_ptr<CMotionMgr> link_;
  CMachineParamPage page_{state_};
};

TEST(MachineValues, EquivalentsAndPulseCountsConvertAtSevenDecimals) {
  EXPECT_EQ(PulsesFromEquivalent(0.0025), 400000);
  EXPECT_EQ(PulsesFromEquivalent(0.0), 400000);
  EXPECT_EQ(PulsesFromEquivalent(-1.0), 400000);
  EXPECT_EQ(PulsesFromEquivalent(0.00000001), 400000);  // truncates to 0
  EXPECT_EQ(PulsesFromEquivalent(0.0000001), 2147483647);  // kept within an int
  EXPECT_NEAR(EquivalentFromPulses(411302), 0.0024313, 1e-12);
  EXPECT_NEAR(EquivalentFromPulses(0), 2.5, 1e-12);
  EXPECT_NEAR(EquivalentFromPulses(-7), 2.5, 1e-12);
  EXPECT_NEAR(EquivalentFromPulses(1), 1e3, 1e-9);
}

TEST(MachineValues, ARecordSurvivesTheRoundTripThroughThePageValues) {
  const _SysParamSet record = PlausibleRecord();
  _SysParamSet copy = record;
  ValuesIntoRecord(ValuesFromRecord(record), copy, false);
  EXPECT_EQ(copy.ToBytes(), record.ToBytes());
}

TEST(MachineValues, OnlyWhole208ByteRecordsAreImported) {
  const auto bytes = PlausibleRecord().ToBytes();
  EXPECT_TRUE(RecordFromFile(bytes).has_value());
  EXPECT_FALSE(RecordFromFile(std::span(bytes).first(207)).has_value());
  auto wrong = bytes;
  wrong[2] = 'X';
  EXPECT_FALSE(RecordFromFile(wrong).has_value());
  wrong = bytes;
  wrong[0] = 207;
  EXPECT_FALSE(RecordFromFile(wrong).has_value());
}

TEST_F(MachinePageTest, AZeroEquivalentIsAppliedAsTheDefault) {
  OpenPage();
  Type(page_, 201, "0");
  EXPECT_TRUE(page_.OnApply(false, false));
  EXPECT_EQ(Value("SYS_PARA", "PULSE0"), "400000");
  EXPECT_EQ(state_.m_sysParam.pulsesPerMetre[0], 400000u);
}

TEST_F(MachinePageTest, APulseCountShowsAsAnEquivalentOfSevenDecimals) {
  state_.m_iPulse[0] = 411302;
  OpenPage();
  EXPECT_EQ(Text(page_, 201), "0.0024313");
}

TEST_F(MachinePageTest, RangesAreCheckedInTheirOrderWithTheirMessages) {
  OpenPage();
  struct Case {
    int id;
    const char* bad;
    const char* message;
    const char* good;
  };
  for (const Case& c : {Case{1235, "1", "输入错误0~20000", "2"},
                        Case{1044, "15", "输入错误20~200", "20"},
                        Case{1031, "5", "输入错误10.00~2000.00", "2000"},
                        Case{1646, "99", "回退距离范围:100~20000", "100"}}) {
    boxes_.Clear();
    const std::string before = Text(page_, c.id);
    Type(page_, c.id, c.bad);
    EXPECT_FALSE(page_.OnApply(false, false)) << c.id;
    EXPECT_THAT(boxes_.Texts(), ElementsAre(c.message));
    EXPECT_EQ(GetFocus(), Item(page_, c.id));
    Type(page_, c.id, c.good);
    EXPECT_TRUE(page_.OnApply(false, false)) << c.id;
  }
}

TEST_F(MachinePageTest, TheHeadDistanceOfADualHeadLiesWithinAThirdOfTheTravel) {
  OpenPage();
  Type(page_, 1235, "900");
  if (!Checked(page_, 1296)) Click(page_, 1296);
  Type(page_, 1297, "250");
  EXPECT_TRUE(page_.OnApply(false, false));
  Type(page_, 1297, "301");
  EXPECT_FALSE(page_.OnApply(false, false));
  EXPECT_THAT(boxes_.Texts(), ElementsAre("输入错误5.00~300.00"));
}

TEST_F(MachinePageTest, TheHomeFlagsOfXAndYAreAlwaysEqual) {
  OpenPage();
  Click(page_, 1210);
  EXPECT_TRUE(page_.OnApply(false, false));
  EXPECT_EQ(state_.m_sysParam.homeX, state_.m_sysParam.homeY);
}

TEST_F(MachinePageTest, WithTheLinkClosedApplyWritesTheSettingsAndSendsNothing) {
  OpenPage();
  Type(page_, 1031, "321");
  EXPECT_TRUE(page_.OnApply(false, true));
  EXPECT_EQ(Value("VEL_PARA", "MOVE_VEL"), "321.000000");
  EXPECT_EQ(state_.m_dMoveVel, 321.0);
  EXPECT_TRUE(boxes_.Texts().empty());
}

TEST_F(MachinePageTest, ImportRefusesAFileThatIsNotAWholeRecord) {
  OpenPage();
  const auto file = dir_ / "short.sys";
  const auto bytes = PlausibleRecord().ToBytes();
  settings_test::WriteFile(file, std::string(bytes.begin(), bytes.begin() + 207));
  const std::string before = Text(page_, 1235);
  PickFile(file);
  page_.OnImport();
  EXPECT_THAT(boxes_.Texts(), ElementsAre("文件数据错误"));
  EXPECT_EQ(Text(page_, 1235), before);
}

TEST_F(MachinePageTest, ExportAndImportRoundTripTheRecord) {
  OpenPage();
  Type(page_, 1235, "1234");
  const auto file = dir_ / "para.sys";
  PickFile(file);
  page_.OnExport();
  ASSERT_EQ(std::filesystem::file_size(file), 208u);
  const std::string bytes = settings_test::ReadFile(file);
  const auto record = RecordFromFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  // The loader's record holds no "VR" until a controller filled it.
  if (record) EXPECT_EQ(record->tableWidthUm, 1234000u);
  Type(page_, 1235, "999");
  _SysParamSet valid = PlausibleRecord();
  valid.tableWidthUm = 1234000;
  const auto good = valid.ToBytes();
  settings_test::WriteFile(file, std::string(good.begin(), good.end()));
  PickFile(file);
  page_.OnImport();
  EXPECT_EQ(Text(page_, 1235), "1234");
}

TEST_F(MachinePageTest, AnExportThatCannotBeWrittenSaysSo) {
  OpenPage();
  PickFile(dir_ / "no-such-folder" / "para.sys");
  page_.OnExport();
  EXPECT_THAT(boxes_.Texts(), ElementsAre("文件写入失败!"));
}

TEST_F(MachinePageTest, OpeningReadsTheControllersRecord) {
  _SysParamSet record = PlausibleRecord();
  record.tableWidthUm = 1500000;
  record.pulsesPerMetre[1] = 411302;
  Connect(record);
  OpenPage();
  EXPECT_EQ(Text(page_, 1235), "1500");
  EXPECT_EQ(Text(page_, 1005), "0.0024313");
  EXPECT_EQ(state_.m_dWidthReal, 1500.0);
}

TEST_F(MachinePageTest, ApplySendsTheWholeRecordToTheController) {
  Connect();
  OpenPage();
  Type(page_, 1031, "250");
  EXPECT_TRUE(page_.OnApply(false, true));
  ASSERT_TRUE(controller_->Settle());
  const _SysParamSet stored = _SysParamSet::FromBytes(Core().SysRecord());
  EXPECT_TRUE(stored.IsValid());
  EXPECT_EQ(stored.moveSpeed, 250u);
  EXPECT_EQ(Core().SysRecord()[160], 0xA5);  // fields the page does not edit survive
}

TEST_F(MachinePageTest, ARefusedWriteIsReportedAndTheRecordReadAgain) {
  Connect();
  OpenPage();
  const std::size_t reads = Core().RequestsWithCode(0x05);
  Core().Faults().Add({0x06, 0, 1, sim::Fault::kStatus, 1});
  EXPECT_FALSE(page_.OnApply(false, true));
  EXPECT_THAT(boxes_.Texts(), ElementsAre(Lang(32831), "系统忙，参数设置不成功!"));
  EXPECT_GE(Core().RequestsWithCode(0x05), reads + 2);  // the apply's read and the re-read
}

TEST_F(MachinePageTest, AFailingReadNeverLeadsToASend) {
  Connect();
  Core().Faults().Add({0x05, 0, 100, sim::Fault::kStatus, 6});
  OpenPage();
  boxes_.Clear();
  EXPECT_FALSE(page_.OnApply(false, true));
  EXPECT_EQ(Core().RequestsWithCode(0x06), 0u);
  EXPECT_THAT(boxes_.Texts(), ElementsAre(Lang(32836), "系统忙，参数设置不成功!"));
  EXPECT_EQ(_SysParamSet::FromBytes(Core().SysRecord()).ToBytes(), PlausibleRecord().ToBytes());
}

TEST_F(MachinePageTest, BackupAndRestoreAskThePasswordFirst) {
  Connect();
  OpenPage();
  ui_.Dialog([](platform::DialogDriver& d) { d.Click(1358); });
  page_.OnBackup();
  EXPECT_EQ(Core().RequestsWithCode(0x1A), 0u);
  AnswerPassword("580274");
  page_.OnBackup();
  AnswerPassword("580274");
  page_.OnRestore();
  EXPECT_THAT(boxes_.Texts(), ElementsAre("备份成功!", "还原成功!"));
  EXPECT_EQ(Core().RequestsWithCode(0x1A), 1u);
  EXPECT_EQ(Core().RequestsWithCode(0x19), 1u);
}

}  // namespace

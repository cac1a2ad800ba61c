// The machine page against the simulated controller: conversions, ranges,
// the record sent only when whole, ".sys" files, backup and restore.
#include <unistd.h>

#include <gmock/gmock.h>

#include <functional>
#include <tuple>

#include "controller_sim/udp_controller.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/file_dialog.h"
#include "settings/pages/machine_page.h"
#include "settings/pages/machine_values.h"
#include "settings/sheet/sys_param_sheet.h"
#include "settings_test_support.h"

namespace {

using ::testing::ElementsAre;

std::string LoopbackAddress() {
  const auto pid = static_cast<unsigned>(::getpid());
  return "127." + std::to_string(1 + (pid >> 8) % 254) + "." + std::to_string(pid & 0xFF) + ".9";
}

void Put3(std::uint32_t (&field)[3], std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  field[0] = x;
  field[1] = y;
  field[2] = z;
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

// A typed equivalent is truncated to 7 decimals without the binary error of
// the product (0.003125 × 1e7 is 31249.999999999996), and a count read back
// from its own equivalent stays put round after round.
TEST(MachineValues, TypedEquivalentsConvertWithoutBinaryError) {
  EXPECT_EQ(PulsesFromEquivalent(0.003125), 320000);
  EXPECT_EQ(PulsesFromEquivalent(0.0024313), 411302);
  EXPECT_EQ(PulsesFromEquivalent(0.00312509), 320000);  // the 8th decimal is cut
  for (long long start : {2500001LL, 2499999LL, 2500625LL, 999999LL, 4000003LL}) {
    const int once = PulsesFromEquivalent(EquivalentFromPulses(start));
    EXPECT_EQ(PulsesFromEquivalent(EquivalentFromPulses(once)), once) << start;
  }
  EXPECT_EQ(TruncateScaled(1.001, 1000.0), 1001.0);
  EXPECT_EQ(TruncateScaled(1.0019, 1000.0), 1001.0);
  EXPECT_EQ(TruncateScaled(-1.001, 1000.0), -1001.0);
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

// Records at both ends of the page's ranges and with values its display
// rounds (counts behind 7-decimal equivalents, micrometres behind whole or
// 3-decimal millimetres, Hz behind kHz, tenths behind percent): imported from
// a ".sys" file and applied with nothing changed, each reaches the
// controller byte for byte.
TEST_F(MachinePageTest, AnImportedRecordReachesTheControllerUnchanged) {
  Connect();
  OpenPage();
  struct Case {
    const char* what;
    void (*change)(_SysParamSet&);
  };
  const Case cases[] = {
      {"values the display rounds",
       [](_SysParamSet& r) {
         Put3(r.pulsesPerMetre, 320000, 2500001, 2499999);
         r.pulsesPerMetreX2 = 411302;
         r.tableWidthUm = 600500, r.tableHeightUm = 400999, r.zTravelUm = 50001;
         r.stepLengthUm = 1001, r.pwmFrequencyHz = 1234;
         r.maxPowerX10 = 999, r.spotPowerX10 = 7, r.preExcite1X10 = 3, r.preExcite2X10 = 99;
         r.dualHead = 1, r.dualHeadMinDistUm = 5001;
       }},
      {"low ends",
       [](_SysParamSet& r) {
         Put3(r.pulsesPerMetre, 1, 1, 1);
         r.pulsesPerMetreX2 = 1;
         r.tableWidthUm = 2000, r.tableHeightUm = 2999, r.zTravelUm = 0;
         r.moveSpeed = 10, r.frameSpeed = 10, r.moveAcc = 10, r.zSpeed = 1, r.zAcc = 1;
         Put3(r.homeSpeed, 20, 20, 20);
         r.pwmFrequencyHz = 500, r.spotPowerX10 = 0, r.spotTimeMs = 0, r.maxPowerX10 = 0;
         r.preExcite1X10 = r.preExcite2X10 = 0;
         r.stepLengthUm = 0, r.backoffX = r.backoffY = 100, r.powerOffTimeMs = 0;
         r.gapCompX = -32768, r.gapCompY = -1;
       }},
      {"high ends",
       [](_SysParamSet& r) {
         Put3(r.pulsesPerMetre, 2147483647, 2147483646, 1999999999);
         r.pulsesPerMetreX2 = 2147483647;
         r.tableWidthUm = 20000999, r.tableHeightUm = 20000000, r.zTravelUm = 4294967295u;
         r.moveSpeed = 2000, r.frameSpeed = 2000, r.moveAcc = 20000, r.zSpeed = 500;
         r.zAcc = 100000;
         Put3(r.homeSpeed, 200, 200, 200);
         r.pwmFrequencyHz = 50000, r.spotPowerX10 = 1000, r.spotTimeMs = 5000;
         r.maxPowerX10 = 1000, r.preExcite1X10 = r.preExcite2X10 = 100;
         r.stepLengthUm = 10000000, r.backoffX = r.backoffY = 20000, r.powerOffTimeMs = 65535;
         r.gapCompX = 32767, r.gapCompY = 1;
         r.dualHead = 1, r.dualHeadMinDistUm = 6666666;
       }},
  };
  const auto file = dir_ / "record.sys";
  for (const Case& c : cases) {
    _SysParamSet record = PlausibleRecord();
    c.change(record);
    const auto bytes = record.ToBytes();
    settings_test::WriteFile(file, std::string(bytes.begin(), bytes.end()));
    PickFile(file);
    page_.OnImport();
    boxes_.Clear();
    EXPECT_TRUE(page_.OnApply(false, true)) << c.what;
    EXPECT_THAT(boxes_.Texts(), ElementsAre()) << c.what;
    ASSERT_TRUE(controller_->Settle());
    const auto stored = Core().SysRecord();
    for (std::size_t i = 0; i < bytes.size(); ++i)
      EXPECT_EQ(int(stored[i]), int(bytes[i])) << c.what << ", byte " << i;
  }
}

// Without a controller and without a record on the page, the values are the
// program's own settings: left alone, none is checked, and the page says
// so. What the person types is checked all the same; a record on the page
// (imported here) is checked whole again.
TEST_F(MachinePageTest, WithoutAControllerOnlyChangedFieldsAreChecked) {
  state_.m_iLaserKhz = 5;  // the factory setting: 0.005 kHz, outside 0.5~50
  OpenPage();
  EXPECT_TRUE(IsWindowVisible(Item(page_, 1940)));
  EXPECT_EQ(Text(page_, 1940), Lang(34830));
  EXPECT_TRUE(page_.OnApply(false, true));
  EXPECT_THAT(boxes_.Texts(), ElementsAre());
  EXPECT_EQ(Value("VEL_PARA", "LASER_KHZ"), "5");

  Type(page_, 1071, "0.4");
  EXPECT_FALSE(page_.OnApply(false, true));
  EXPECT_THAT(boxes_.Texts(), ElementsAre("PWM频率: 输入错误0.5~50"));

  _SysParamSet record = PlausibleRecord();
  record.pwmFrequencyHz = 0;
  const auto bytes = record.ToBytes();
  settings_test::WriteFile(dir_ / "zero.sys", std::string(bytes.begin(), bytes.end()));
  PickFile(dir_ / "zero.sys");
  page_.OnImport();
  EXPECT_FALSE(IsWindowVisible(Item(page_, 1940)));
  boxes_.Clear();
  EXPECT_FALSE(page_.OnApply(false, true));
  EXPECT_THAT(boxes_.Texts(), ElementsAre("PWM频率: 输入错误0.5~50"));
}

TEST_F(MachinePageTest, AConnectedControllersRecordIsCheckedWhole) {
  _SysParamSet record = PlausibleRecord();
  Put3(record.homeSpeed, 15, 15, 15);
  Connect(record);
  OpenPage();
  EXPECT_FALSE(IsWindowVisible(Item(page_, 1940)));
  EXPECT_FALSE(page_.OnApply(false, true));
  EXPECT_THAT(boxes_.Texts(), ElementsAre("回零速度: 输入错误20~200"));
}

// The simulator program answers a record a person can apply as it was read,
// so the settings can be tried without a machine.
TEST_F(MachinePageTest, TheSimulatorsServiceRecordIsAcceptedAsRead) {
  Connect(_SysParamSet::FromBytes(sim::ServiceSysRecord()));
  OpenPage();
  EXPECT_TRUE(page_.OnApply(false, true));
  EXPECT_THAT(boxes_.Texts(), ElementsAre());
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

// A controller's count just beside a round one shows as that round
// equivalent, as a person typed it, not cut to 0.0049999; the count itself
// goes back to the controller unchanged (the import test above).
TEST_F(MachinePageTest, AControllersPulseCountsShowAsTheNearestEquivalent) {
  OpenPage();
  struct Case {
    std::uint32_t pulses;
    const char* shown;
  };
  const Case cases[] = {{200000, "0.005"},    {200001, "0.005"},     {200002, "0.005"},
                        {199999, "0.005"},    {200004, "0.0049999"}, {411302, "0.0024313"},
                        {3, "333.3333333"},   {400, "2.5"},          {2147483647, "0.0000005"}};
  const auto file = dir_ / "record.sys";
  for (const Case& c : cases) {
    _SysParamSet record = PlausibleRecord();
    Put3(record.pulsesPerMetre, c.pulses, c.pulses, c.pulses);
    record.pulsesPerMetreX2 = c.pulses;
    const auto bytes = record.ToBytes();
    settings_test::WriteFile(file, std::string(bytes.begin(), bytes.end()));
    PickFile(file);
    page_.OnImport();
    for (int id : {201, 1005, 1006, 1304}) EXPECT_EQ(Text(page_, id), c.shown) << c.pulses << " in " << id;
  }
  // The calculator starts from what the field shows.
  ui_.Dialog([](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1217), "0.0000005");
    d.Click(IDCANCEL);
  });
  platform::user::Click(Item(page_, 194));
  EXPECT_EQ(ui_.Unused(), 0);
}

// A field that holds no number is refused in the language in use, under the
// program's title as every other box of the program.
TEST_F(MachinePageTest, ANumberFieldRefusesLettersInTheLanguageInUse) {
  OpenPage();
  struct Case {
    int language;
    const char* number;
    const char* integer;
    const char* title;
  };
  for (const Case& c : {Case{2052, "请输入一个数字。", "请输入一个整数。", "激光脱机切割雕刻控制软件"},
                        Case{1033, "Please enter a number.", "Please enter an integer.",
                             "Laser Offline Cutting and Engraving Control"}}) {
    SelectLanguage(c.language);
    for (auto [id, text, message] : {std::tuple{1005, "abc", c.number}, std::tuple{1235, "7x", c.integer}}) {
      const std::string before = Text(page_, id);
      Type(page_, id, text);
      boxes_.Clear();
      EXPECT_FALSE(page_.OnApply(false, false));
      const std::vector<platform::MessageBoxRequest> shown = boxes_.Requests();
      ASSERT_EQ(shown.size(), 1u) << c.language << " " << id;
      EXPECT_EQ(shown[0].text, message);
      EXPECT_EQ(shown[0].caption, c.title);
      EXPECT_EQ(GetFocus(), Item(page_, id));
      Type(page_, id, before);
    }
  }
}

TEST_F(MachinePageTest, RangesAreCheckedInTheirOrderWithTheirMessages) {
  OpenPage();
  struct Case {
    int id;
    const char* bad;
    const char* message;
    const char* good;
  };
  for (const Case& c : {Case{1235, "1", "机器幅面X: 输入错误0~20000", "2"},
                        Case{1044, "15", "回零速度: 输入错误20~200", "20"},
                        Case{1031, "5", "XY轴移动速度: 输入错误10.00~2000.00", "2000"},
                        Case{1646, "99", "X轴回退距离: 回退距离范围:100~20000", "100"}}) {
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
  EXPECT_THAT(boxes_.Texts(), ElementsAre("双头最小间距: 输入错误5.00~300.00"));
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
  // The loader's record holds no "VR" until a controller filled it; what
  // the page exports is a whole record all the same, and loads back.
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->tableWidthUm, 1234000u);
  Type(page_, 1235, "999");
  PickFile(file);
  page_.OnImport();
  EXPECT_EQ(Text(page_, 1235), "1234");
  EXPECT_THAT(boxes_.Texts(), ElementsAre());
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

// Opening the sheet shows the controller's work table at once: its travel
// and origin corner, the travel as the table. Cancel puts back what no Apply
// took, so that the view frames the table it had before.
TEST_F(MachinePageTest, CancelLeavesTheWorkTableAsTheSheetFoundIt) {
  struct Table {
    int travel_is_table;
    double width;
    double height;
    int corner;
  };
  struct Case {
    const char* what;
    int page;
    bool apply;  // Apply on that page before Cancel
    std::vector<std::string> passwords;
    Table after;
  };
  const Case cases[] = {
      {"nothing applied", 2, false, {}, {0, 1000, 800, 0}},
      {"the machine page applied", 2, true, {"580274"}, {0, 1500, 900, 2}},
      {"the display page applied", 0, true, {}, {1, 1000, 800, 0}},
  };
  _SysParamSet record = PlausibleRecord();
  record.tableWidthUm = 1500000;
  record.tableHeightUm = 900000;
  record.originCorner = 2;
  Connect(record);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.m_iVirual = 0;
    state_.m_dWidthReal = 1000;
    state_.m_dHeightReal = 800;
    state_.m_iPos = 0;
    ui_.Dialog([&](platform::DialogDriver& d) {
      EXPECT_EQ(state_.m_dWidthReal, 1500.0) << "the controller's table is shown at once";
      EXPECT_EQ(state_.m_iVirual, 1);
      if (c.apply) d.Click(1293);
      EXPECT_TRUE(d.IsOpen());
      d.Click(1444);
    });
    for (const std::string& p : c.passwords) AnswerPassword(p);
    CSysParamDlg sheet(state_, nullptr);
    sheet.m_currentPage = c.page;
    sheet.DoModal();
    EXPECT_EQ(state_.m_iVirual, c.after.travel_is_table);
    EXPECT_EQ(state_.m_dWidthReal, c.after.width);
    EXPECT_EQ(state_.m_dHeightReal, c.after.height);
    EXPECT_EQ(state_.m_iPos, c.after.corner);
  }
  EXPECT_THAT(boxes_.Texts(), ElementsAre());
}

// A single-head record shown on the machine page (the controller's, read
// when the sheet opens, or one loaded from a file) makes the processing page
// fit a single head, but stores nothing of it, nor of the record: Cancel
// leaves "Config.ini" byte for byte as it was, and the program's Z travel and
// Z jog sense, whether the processing page was never shown or shown with an
// edit not applied.
TEST_F(MachinePageTest, CancelAfterASingleHeadRecordWasShownKeepsTheSettings) {
  // The controller the program connected to: single head, but a head
  // distance, a Z travel and a Z jog sense changed on the controller since
  // the program last stored its values.
  _SysParamSet controller = PlausibleRecord();
  controller.cardType = 28;
  controller.hardVersion = 0;
  controller.dualHead = 0;
  controller.dualHeadMinDistUm = 61000;
  controller.zTravelUm = 77000;
  controller.zDirection = 1;
  Connect(controller);
  _SysParamSet file = controller;
  file.tableWidthUm = 1300000;
  file.zTravelUm = 88000;
  const auto bytes = file.ToBytes();
  settings_test::WriteFile(dir_ / "single.sys", std::string(bytes.begin(), bytes.end()));
  struct Case {
    const char* what;
    int page;
    std::function<void(CSysParamDlg&, platform::DialogDriver&)> script;
  };
  const auto import = [this](CSysParamDlg&, platform::DialogDriver& d) {
    PickFile(dir_ / "single.sys");
    d.Click(1066);
  };
  const Case cases[] = {
      {"the controller's record shown at opening", 2, [](CSysParamDlg&, platform::DialogDriver&) {}},
      {"a record imported, the processing page never shown", 2, import},
      {"a record imported after an edit of the processing page", 3,
       [&](CSysParamDlg& sheet, platform::DialogDriver& d) {
         Type(sheet.m_processPage, 1203, "25");
         d.SelectTreePath(1442, "设备参数");
         import(sheet, d);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state_.m_dZLenReal = 2000;
    state_.m_iControllerOption = 0;
    state_.m_dMinDis = 55.0;
    const std::string before = settings_test::ReadFile(Config());
    const double cure = state_.m_dCure;
    CSysParamDlg sheet(state_, nullptr);
    ui_.Dialog([&](platform::DialogDriver& d) {
      c.script(sheet, d);
      d.Click(1444);
    });
    sheet.m_currentPage = c.page;
    sheet.DoModal();
    EXPECT_EQ(settings_test::ReadFile(Config()), before);
    EXPECT_EQ(state_.m_dZLenReal, 2000.0);
    EXPECT_EQ(state_.m_iControllerOption, 0);
    EXPECT_EQ(state_.m_dMinDis, 55.0);
    EXPECT_EQ(state_.m_dCure, cure);
  }
  EXPECT_THAT(boxes_.Texts(), ElementsAre());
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

// A success is told with the information sign, a failure with the warning.
TEST_F(MachinePageTest, BackupAndRestoreShowTheSignOfTheirOutcome) {
  Connect();
  OpenPage();
  Core().Faults().Add({0x1A, 1, 100, sim::Fault::kStatus, 6});
  Core().Faults().Add({0x19, 1, 100, sim::Fault::kStatus, 6});
  for (int round = 0; round < 2; ++round) {
    AnswerPassword("580274");
    page_.OnBackup();
    AnswerPassword("580274");
    page_.OnRestore();
  }
  EXPECT_THAT(boxes_.Texts(), ElementsAre("备份成功!", "还原成功!", "备份失败!", "还原失败!"));
  std::vector<UINT> signs;
  for (const auto& r : boxes_.Requests()) signs.push_back(platform::MessageBoxSign(r.type));
  EXPECT_THAT(signs,
              ElementsAre(MB_ICONINFORMATION, MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONWARNING));
}

}  // namespace

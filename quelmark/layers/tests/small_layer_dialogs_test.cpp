// The three dialogs the layer parameter dialog opens: the cutting fields of
// a cut-after-engraving layer, the small-circle punching values of a cut
// layer and the program-wide scan settings, each with its checks, its store
// and its keys, and Cancel leaving everything as it was.
#include <gmock/gmock.h>

#include <filesystem>

#include "layer_dialog_fixture.h"
#include "layers/dialog/layer_param_dlg.h"
#include "layers/dialog/scan_param_dlg.h"

namespace {

using layer_dialog_test::LayerDialogTest;
using ::testing::ElementsAre;

// OpenFrom scripts the outer dialog, and `inner` is handed to Open to answer the nested dialog. An
// entry of -1 leaves the work mode as it is.
class SmallLayerDialogsTest : public LayerDialogTest {
 protected:
  // Opens the layer parameter dialog on row 0, picks the work-mode entry
  // and presses `button`; `inner` answers the dialog that comes up.
  void OpenFrom(int entry, int button, platform::DialogScript inner) {
    // entry and button are captured by value, and the outer dialog is closed with kExit after the
    // button's dialog has been answered.
    ui_.Dialog([&, entry, button](platform::DialogDriver& d) {
      if (entry >= 0) d.Select(CLayerParamDlg::kWorkMode, entry);
      d.Click(button);
      d.Click(CLayerParamDlg::kExit);
    });
    Open(0, std::move(inner));
  }
};

// Each case types one value into the advanced dialog of a cut-after-engraving layer on layer 5. A
// refused value shows its message, which ends in the range, keeps the dialog open, and leaves the
// record and the file untouched. An accepted value closes the dialog and is stored and written as
// typed; for example, 45.7 stays fractional.
TEST_F(SmallLayerDialogsTest, CutParamsCheckSpeedAndPowersAndKeepFractionalPowers) {
  struct Case {
    const char* name;
    int field;
    const char* text;
    const char* message;  // empty: stored
    const char* key;      // the key the field is written under
    // A pointer to member chooses which record field this case compares.
    double LayerInfo::*field_of_record;
  };
  const std::vector<Case> cases = {
      {"speed at the vendor's maximum", 1469, "2000", "", "WORKSPEED", &LayerInfo::WORKSPEED},
      {"speed a hundredth above it", 1469, "2000.01", "输入错误0.00~2000.00", "WORKSPEED",
       &LayerInfo::WORKSPEED},
      {"acceleration above the vendor's", 1470, "20001", "输入错误0.00~20000.00", "WORKACC",
       &LayerInfo::WORKACC},
      {"maximum power 45.7", 1611, "45.7", "", "LASERENERGY", &LayerInfo::LASERENERGY},
      {"laser 2 minimum 12.5", 1612, "12.5", "", "MINLASERENERGY1", &LayerInfo::MINLASERENERGY1},
      {"laser 2 minimum above 100", 1612, "101", "输入错误0~100", "MINLASERENERGY1",
       &LayerInfo::MINLASERENERGY1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is reset for every case with speed 100 and power 30. This makes a refused value,
    // such as 2000.01, differ from what is stored, so "nothing stored" can be checked.
    LayerInfo& r = Module().m_vLayInfo[5];
    r = LayerInfo{};
    r.layer = 5;
    r.WORKSPEED = 100;
    r.LASERENERGY = 30;
    Table({{5, kLayerModeCutAfterEngrave}});
    // Removing the config file lets Ini() see only this case's writes.
    std::filesystem::remove(ConfigIniPath());
    boxes_.Clear();
    bool closed = false;
    OpenFrom(-1, CLayerParamDlg::kAdvanced, [&](platform::DialogDriver& d) {
      EXPECT_EQ(d.Text(1469), "100");
      d.Type(c.field, c.text);
      d.Click(IDOK);
      // If OK left the dialog open, the value was refused, and Cancel is pressed so that the outer
      // script can carry on.
      closed = !d.IsOpen();
      if (!closed) d.Click(IDCANCEL);
    });
    const std::vector<std::string> log = ui_.Log();
    ASSERT_GE(log.size(), 2u);
    // The outer dialog (163) is logged before the nested one (299), so the last two entries show
    // which dialog the button opened.
    EXPECT_EQ(log[log.size() - 2], "dialog 163");
    EXPECT_EQ(log.back(), "dialog 299") << "button 1602 of a cut-after-engraving layer";
    EXPECT_EQ(closed, c.message[0] == '\0');
    if (c.message[0] != '\0') {
      EXPECT_THAT(boxes_.Texts(), ElementsAre(c.message));
      EXPECT_NE(r.*c.field_of_record, std::stod(c.text)) << "nothing stored";
      EXPECT_EQ(Ini().count("LAYINF5"), 0u) << "nothing written";
      continue;
    }
    // An accepted case writes 8 keys under LAYINF5, and the value reads back through IniFile
    // exactly as it was stored.
    EXPECT_EQ(Ini().at("LAYINF5").size(), 8u);
    IniFile ini(ConfigIniPath().string().c_str());
    EXPECT_EQ(r.*c.field_of_record, std::stod(c.text));
    EXPECT_EQ(ini.ReadDouble("LAYINF5", c.key, 0), std::stod(c.text)) << "reloads as stored";
  }
}

// Selecting work-mode entry 0 on a cut layer and pressing kAdvanced opens the small-circle dialog,
// where 1609 holds the diameter and 1467 the time.
TEST_F(SmallLayerDialogsTest, DotParamsStoreDiameterAndWholeMillisecondTimes) {
  LayerInfo& r = Module().m_vLayInfo[1];
  r.HOLEDIA = 1;
  r.HOLETIME = 20;
  Table({{1, kLayerModeCut}});
  std::filesystem::remove(ConfigIniPath());
  bool refused_open = false;
  OpenFrom(0, CLayerParamDlg::kAdvanced, [&](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1609), "1");
    d.Type(1609, "2.5");
    d.Type(1467, "1.5");
    d.Click(IDOK);
    // 1.5 ms keeps the dialog open. The diameter typed alongside it is not stored either.
    refused_open = d.IsOpen();
    d.Click(IDCANCEL);
  });
  EXPECT_TRUE(refused_open) << "1.5 ms is not a whole number";
  EXPECT_EQ(r.HOLEDIA, 1.0);
  EXPECT_EQ(r.HOLETIME, 20);
  EXPECT_EQ(Ini().count("LAYINF1"), 0u);

  OpenFrom(0, CLayerParamDlg::kAdvanced, [&](platform::DialogDriver& d) {
    d.Type(1609, "2.5");
    d.Type(1467, "150");
    d.Click(IDOK);
  });
  EXPECT_EQ(r.HOLEDIA, 2.5);
  EXPECT_EQ(r.HOLETIME, 150);
  const auto ini = Ini();
  // The diameter is written with six decimals and the whole-millisecond time without any.
  EXPECT_EQ(ini.at("LAYINF1").at("HOLEDIA"), "2.500000");
  EXPECT_EQ(ini.at("LAYINF1").at("HOLETIME"), "150");
}

// 20000 and 0 are accepted and 20001 is refused. Ticking kVertical decides the SCANMODE that is
// written, and LASERTIME is written with its unchanged 1000.
TEST_F(SmallLayerDialogsTest, ScanSettingsTakeResponseTimesUpTo20000) {
  struct Case {
    const char* name;
    const char* delay;
    bool tick;
    const char* message;  // empty: taken
  };
  const std::vector<Case> cases = {
      {"20000", "20000", true, ""},
      {"20001", "20001", false, "输入错误0~20000"},
      {"0", "0", false, ""},
  };
  Table({{2, kLayerModeEngrave}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These settings are program-wide, so they are reset before each case.
    state_.m_iLaserDelay = 300;
    state_.m_bScanMode = false;
    state_.m_iLaserTime = 1000;
    std::filesystem::remove(ConfigIniPath());
    boxes_.Clear();
    OpenFrom(-1, CLayerParamDlg::kScanSettings, [&](platform::DialogDriver& d) {
      EXPECT_EQ(d.Text(CScanParamDlg::kLaserDelay), "300");
      if (c.tick) d.Click(CScanParamDlg::kVertical);
      d.Select(CScanParamDlg::kBmpMode, 0);
      d.Type(CScanParamDlg::kLaserDelay, c.delay);
      d.Click(IDOK);
      if (d.IsOpen()) d.Click(IDCANCEL);
    });
    if (c.message[0] != '\0') {
      EXPECT_THAT(boxes_.Texts(), ElementsAre(c.message));
      EXPECT_EQ(state_.m_iLaserDelay, 300);
      EXPECT_EQ(Ini().count("SCANPARA"), 0u);
      continue;
    }
    EXPECT_EQ(state_.m_iLaserDelay, std::stoi(c.delay));
    EXPECT_EQ(state_.m_bScanMode, c.tick);
    EXPECT_EQ(state_.m_iBmpMode, 0);
    const auto ini = Ini();
    EXPECT_EQ(ini.at("SCANPARA").at("SCANMODE"), c.tick ? "1" : "0");
    EXPECT_EQ(ini.at("SCANPARA").at("LASERDELAY"), c.delay);
    EXPECT_EQ(ini.at("SCANPARA").at("LASERTIME"), "1000");
  }
}

// Each of the three nested dialogs gets a 7 typed into it and is then cancelled. The third opening
// selects entry 0 first, which reaches the small-circle dialog with its diameter edit 1609.
// Afterwards the record, the shared settings and the config file must all be unchanged.
TEST_F(SmallLayerDialogsTest, CancelLeavesRecordsSettingsAndFileAsTheyWere) {
  LayerInfo& r = Module().m_vLayInfo[5];
  r.WORKSPEED = 100;
  r.HOLEDIA = 1;
  Table({{5, kLayerModeCutAfterEngrave}});
  state_.m_dSkipVel = 80;
  std::filesystem::remove(ConfigIniPath());
  const auto cancel = [](int field) {
    return [field](platform::DialogDriver& d) {
      d.Type(field, "7");
      d.Click(IDCANCEL);
    };
  };
  OpenFrom(-1, CLayerParamDlg::kAdvanced, cancel(1469));
  OpenFrom(-1, CLayerParamDlg::kScanSettings, cancel(CScanParamDlg::kSkipVel));
  OpenFrom(0, CLayerParamDlg::kAdvanced, cancel(1609));
  EXPECT_EQ(r.WORKSPEED, 100.0);
  EXPECT_EQ(r.HOLEDIA, 1.0);
  EXPECT_EQ(state_.m_dSkipVel, 80.0);
  const auto ini = Ini();
  EXPECT_EQ(ini.count("LAYINF5"), 0u);
  EXPECT_EQ(ini.count("SCANPARA"), 0u);
}

}  // namespace

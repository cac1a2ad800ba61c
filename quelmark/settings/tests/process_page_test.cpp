// The processing page: what it enables per head mode, its checks, the
// presets, and what an apply stores.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "settings/pages/process_page.h"
#include "settings_test_support.h"

namespace {

using ::testing::ElementsAre;

// Tests change state_ before Open and expect the page to reflect it, so page_ reads the state when
// it is opened, not when it is constructed.
class ProcessPageTest : public settings_test::SettingsTest {
 protected:
  CProcessParamPage page_{state_};
};

TEST_F(ProcessPageTest, WhatIsEnabledFollowsTheHeadModeAndTheSecondHead) {
  struct Case {
    int dual, style;
    bool radios, work, mirror, continuous_on;
  };
  // Without the second head the radios 1293 are disabled; style 2 enables 1298, style 3 enables
  // 1306 and disables 1289, and 1576 is enabled only when dual is 0.
  for (const Case& c : {Case{0, 0, false, false, false, true}, Case{1, 0, true, false, false, true},
                        Case{1, 1, true, false, false, true}, Case{1, 2, true, true, false, true},
                        Case{1, 3, true, false, true, false}}) {
    state_.m_iMulEnable = c.dual;
    state_.m_iWorkStyle = c.style;
    // LianXu is set to 1 for every case so that style 3 forcing it to 0 can be seen.
    state_.m_iLianXu = 1;
    // Enabling is decided when a page opens, so each case builds, opens and destroys its own page.
    CProcessParamPage page(state_);
    Open(page);
    SCOPED_TRACE(testing::Message() << "dual " << c.dual << " style " << c.style);
    EXPECT_EQ(Enabled(page, 1293), c.radios);
    EXPECT_EQ(Enabled(page, 1298), c.work);
    EXPECT_EQ(Enabled(page, 1306), c.mirror);
    EXPECT_EQ(Enabled(page, 1289), c.continuous_on);
    EXPECT_EQ(Enabled(page, 1576), c.dual == 0);
    if (c.dual == 1 && c.style == 3) { EXPECT_EQ(state_.m_iLianXu, 0); }
    page.DestroyWindow();
  }
}

TEST_F(ProcessPageTest, APresetFillsItsSevenValuesAndLeavesTheOthers) {
  Open(page_);
  // These two fields lie outside the preset and must keep their values.
  const std::string corner = Text(page_, 1037), idle = Text(page_, 1035);
  // Selecting index 3 and clicking 1642 fills exactly the seven fields checked below.
  platform::user::SelectIndex(Item(page_, 1643), 3);
  Click(page_, 1642);
  EXPECT_EQ(Text(page_, 1203), "25.0");
  EXPECT_EQ(Text(page_, 1048), "3500.0");
  EXPECT_EQ(Text(page_, 1036), "8.0");
  EXPECT_EQ(Text(page_, 1050), "15.0");
  EXPECT_EQ(Text(page_, 1136), "0.50");
  EXPECT_EQ(Text(page_, 1051), "70000.0");
  EXPECT_EQ(Text(page_, 1038), "700.0");
  EXPECT_EQ(Text(page_, 1037), corner);
  EXPECT_EQ(Text(page_, 1035), idle);
}

TEST_F(ProcessPageTest, ThePrecisionLiesBetween003And10) {
  Open(page_);
  // Both bounds are inclusive: 0.03 and 1.0 pass, while 0.02 and 1.1 make OnApply return -1.
  for (const char* good : {"0.03", "1.0"}) {
    Type(page_, 1136, good);
    EXPECT_EQ(page_.OnApply(), 0) << good;
  }
  for (const char* bad : {"0.02", "1.1"}) {
    boxes_.Clear();
    Type(page_, 1136, bad);
    EXPECT_EQ(page_.OnApply(), -1) << bad;
    EXPECT_THAT(boxes_.Texts(), ElementsAre("加工精度: 输入错误0.03~1.0"));
  }
}

TEST_F(ProcessPageTest, TheIdleSpeedStartsAtTheCutStartSpeed) {
  Open(page_);
  // The idle speed's lower bound follows the typed cut-start speed, which is why the message reads
  // 20.00.
  Type(page_, 1036, "20");
  Type(page_, 1035, "15");
  EXPECT_EQ(page_.OnApply(), -1);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("空程速度: 输入错误20.00~2000.00"));
}

TEST_F(ProcessPageTest, TheStartAccelerationIsCheckedOnlyWithTheSCurve) {
  state_.m_bBsVel = false;
  Open(page_);
  // While the S-curve is off, 30000 goes unchecked; after clicking 1442 the same value fails and
  // focus moves to 1038.
  page_.SetDlgItemText(1038, "30000");  // hidden while the S-curve is off
  EXPECT_EQ(page_.OnApply(), 0);
  Click(page_, 1442);
  EXPECT_EQ(page_.OnApply(), -1);
  EXPECT_EQ(GetFocus(), Item(page_, 1038));
}

TEST_F(ProcessPageTest, AManualSplitBelowTheHeadDistanceTakesTheHeadDistance) {
  state_.m_iMulEnable = 1;
  state_.m_iWorkStyle = 2;
  state_.m_dMinDis = 120.0;
  Open(page_);
  // 50 is below m_dMinDis of 120, so apply fails and the field is rewritten as "120.00".
  Type(page_, 1298, "50");
  EXPECT_EQ(page_.OnApply(), -1);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("工作间距不能小于两头最小距离!"));
  EXPECT_EQ(Text(page_, 1298), "120.00");
}

TEST_F(ProcessPageTest, ContinuousCutTurnsTheDieCutOrderOff) {
  state_.m_pathSort.bModel = true;
  Open(page_);
  // Turning continuous cutting on makes apply clear bModel and write LianXu=1 under MULHEAD.
  if (!Checked(page_, 1289)) Click(page_, 1289);
  EXPECT_EQ(page_.OnApply(), 0);
  EXPECT_FALSE(state_.m_pathSort.bModel);
  EXPECT_EQ(Value("MULHEAD", "LianXu"), "1");
}

TEST_F(ProcessPageTest, APenTimeOutside0To5000BecomesZero) {
  state_.m_iPen = 1;
  Open(page_);
  // The check fires on typing, without an apply: 6000 shows the message and the field resets to
  // "0".
  Type(page_, 1470, "6000");
  EXPECT_THAT(boxes_.Texts(), ElementsAre("提笔时间: 请输入0~5000之间的整数"));
  EXPECT_EQ(Text(page_, 1470), "0");
}

TEST_F(ProcessPageTest, ThePresetsAndThePenTimeMessageSpeakTheLanguageInUse) {
  SelectLanguage(1033);
  state_.m_iPen = 1;
  Open(page_);
  HWND presets = Item(page_, 1643);
  std::vector<std::string> names;
  // The item count is read back from the combo box itself, and each name is copied into a zeroed
  // 64-byte buffer.
  for (LRESULT i = 0; i < ::SendMessage(presets, CB_GETCOUNT, 0, 0); ++i) {
    char name[64] = {};
    ::SendMessage(presets, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
    names.emplace_back(name);
  }
  EXPECT_THAT(names, ElementsAre("Slow cutting", "Precise cutting", "Normal cutting",
                                 "Fast cutting", "Very fast cutting"));
  Type(page_, 1470, "6000");
  ASSERT_EQ(boxes_.Texts().size(), 1u);
  // EndsWith is used because the box text carries a prefix before this sentence.
  EXPECT_THAT(boxes_.Texts()[0], ::testing::EndsWith("Please enter a whole number from 0 to 5000"));
}

}  // namespace

// The system-parameter sheet: the page it opens on, Apply on one page, OK on
// all of them behind one password, Cancel.
#include <gmock/gmock.h>

#include "settings/sheet/sys_param_sheet.h"
#include "settings_test_support.h"

namespace {

using ::testing::ElementsAre;

class SheetTest : public settings_test::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    state_.m_iLaserKhz = 5000;
  }
  // Runs the sheet on `page` with `script` and answers the page it closed on.
  // The password questions inside it take `passwords` in order.
  int Run(int page, std::function<void(CSysParamDlg&, platform::DialogDriver&)> script,
          std::vector<std::string> passwords = {}) {
    CSysParamDlg* shown = nullptr;
    ui_.Dialog([&](platform::DialogDriver& d) {
      script(*shown, d);
      if (d.IsOpen()) d.Click(1444);
    });
    for (const std::string& p : passwords) AnswerPassword(p);
    CSysParamDlg sheet(state_, nullptr);
    shown = &sheet;
    sheet.m_currentPage = page;
    sheet.DoModal();
    return sheet.m_currentPage;
  }
};

TEST_F(SheetTest, ARememberedIndexOpensItsPageAndAnyOtherTheFirst) {
  Run(2, [](CSysParamDlg& sheet, platform::DialogDriver& d) {
    EXPECT_TRUE(sheet.m_machinePage.IsWindowVisible());
    EXPECT_FALSE(sheet.m_displayPage.IsWindowVisible());
    EXPECT_EQ(d.SelectedTreePath(1442), "设备参数");
  });
  EXPECT_EQ(Run(7, [](CSysParamDlg& sheet, platform::DialogDriver& d) {
              EXPECT_TRUE(sheet.m_displayPage.IsWindowVisible());
              EXPECT_EQ(sheet.m_currentPage, 0);
              EXPECT_EQ(d.SelectedTreePath(1442), "显示参数");
            }),
            0);
}

TEST_F(SheetTest, TheTreeSwitchesPagesAndTheSheetHandsBackTheLastOne) {
  const int closed = Run(0, [](CSysParamDlg& sheet, platform::DialogDriver& d) {
    d.SelectTreePath(1442, "用户参数");
    EXPECT_TRUE(sheet.m_processPage.IsWindowVisible());
    d.SelectTreePath(1442, "工艺参数");
    EXPECT_TRUE(sheet.m_engravePage.IsWindowVisible());
    EXPECT_FALSE(sheet.m_processPage.IsWindowVisible());
  });
  EXPECT_EQ(closed, 1);
}

TEST_F(SheetTest, OkStopsAtTheFirstBadPageWithTheEarlierOnesApplied) {
  Run(0, [this](CSysParamDlg& sheet, platform::DialogDriver& d) {
    Click(sheet.m_displayPage, 1137);
    Type(sheet.m_displayPage, 1161, "33");
    sheet.ShowPage(1);
    Type(sheet.m_engravePage, 1553, "99");
    sheet.ShowPage(2);
    Type(sheet.m_machinePage, 1031, "333");
    d.Click(1445);
    EXPECT_TRUE(d.IsOpen());
    EXPECT_TRUE(sheet.m_engravePage.IsWindowVisible());
    EXPECT_EQ(sheet.m_currentPage, 1);
  }, {"580274"});
  EXPECT_EQ(Value("JIEMIAN", "NETJIANGE"), "33");
  EXPECT_EQ(Value("PoduParameter", "POLEN"), "3.000000");
  EXPECT_EQ(Value("VEL_PARA", "MOVE_VEL"), "200.000000");
  EXPECT_THAT(boxes_.Texts(), ElementsAre("输入错误0.1~60"));
}

TEST_F(SheetTest, ACancelledPasswordWritesNothing) {
  const std::string before = settings_test::ReadFile(Config());
  Run(0, [this](CSysParamDlg& sheet, platform::DialogDriver& d) {
    Click(sheet.m_displayPage, 1137);
    Type(sheet.m_displayPage, 1161, "33");
    d.Click(1445);
    EXPECT_TRUE(d.IsOpen());
  }, {""});
  EXPECT_EQ(settings_test::ReadFile(Config()), before);
}

TEST_F(SheetTest, ApplyOnTheMachinePageAsksThePasswordAndOkAsksOnce) {
  Run(2, [this](CSysParamDlg& sheet, platform::DialogDriver& d) {
    Type(sheet.m_machinePage, 1031, "444");
    d.Click(1293);
    EXPECT_THAT(boxes_.Texts(), ElementsAre());
    EXPECT_EQ(Value("VEL_PARA", "MOVE_VEL"), "444.000000");
    d.Click(1445);
    EXPECT_FALSE(d.IsOpen());
  }, {"580274", "580274"});
  EXPECT_THAT(ui_.Log(), ElementsAre("dialog 214", "dialog 207", "dialog 207"));
}

TEST_F(SheetTest, CancelKeepsWhatAnEarlierApplyWrote) {
  Run(0, [this](CSysParamDlg& sheet, platform::DialogDriver& d) {
    Click(sheet.m_displayPage, 1137);
    Type(sheet.m_displayPage, 1161, "44");
    d.Click(1293);
    Type(sheet.m_displayPage, 1161, "55");
    d.Click(1444);
  });
  EXPECT_EQ(Value("JIEMIAN", "NETJIANGE"), "44");
  EXPECT_FALSE(state_.m_bOrderValid);
}

TEST_F(SheetTest, ALanguageChangeRetranslatesTheSheet) {
  Run(0, [this](CSysParamDlg& sheet, platform::DialogDriver& d) {
    int english = 0;
    for (std::size_t i = 0; i < state_.m_languageList.size(); ++i)
      if (state_.m_languageList[i].id == 1033) english = static_cast<int>(i);
    platform::user::SelectIndex(Item(sheet.m_displayPage, 1182), english);
    d.Click(1293);
    platform::PumpMessages();
    EXPECT_EQ(d.Text(1293), "Apply");
    EXPECT_EQ(sheet.m_itemTexts[2], "Machine");
    EXPECT_EQ(Text(sheet.m_machinePage, 1063), "Export");
  });
}

}  // namespace

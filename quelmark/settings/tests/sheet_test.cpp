// The system-parameter sheet: the page it opens on, Apply on one page, OK on
// all of them behind one password, Cancel.
#include <gmock/gmock.h>

#include <functional>

#include "settings/sheet/sys_param_sheet.h"
#include "settings_test_support.h"

namespace {

using ::testing::ElementsAre;

class SheetTest : public settings_test::SettingsTest {
 protected:
  // Runs the sheet on `page` with `script` and answers the page it closed on.
  // The password questions inside it take `passwords` in order.
  int Run(int page, std::function<void(CSysParamDlg&, platform::DialogDriver&)> script,
          std::vector<std::string> passwords = {}) {
    // The script gets the sheet through `shown`, which is set before DoModal; the lambda captures
    // it by reference, so it sees the sheet once the sheet is up.
    CSysParamDlg* shown = nullptr;
    ui_.Dialog([&](platform::DialogDriver& d) {
      script(*shown, d);
      // A sheet the script left open gets a click on 1444, so that DoModal returns.
      if (d.IsOpen()) d.Click(1444);
    });
    // Queued after the sheet's script, so the password dialogs opened from inside the sheet take
    // these answers in order.
    for (const std::string& p : passwords) AnswerPassword(p);
    CSysParamDlg sheet(state_, nullptr);
    shown = &sheet;
    // Chooses the page the sheet opens on; the value read back after DoModal is the page it closed
    // on.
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
  // An index of 7 opens the first page and sets `m_currentPage` back to 0 while the sheet is still
  // open.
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
  // The engraving page, shown last by the tree, is page 1.
  EXPECT_EQ(closed, 1);
}

// OK checks every page before it applies any: a refused value leaves every
// page as it was, the language too, and a Cancel after it changes nothing.
TEST_F(SheetTest, ARefusedOkAppliesNothingAndCancelChangesNothing) {
  const std::string before = settings_test::ReadFile(Config());
  Run(0, [this](CSysParamDlg& sheet, platform::DialogDriver& d) {
    // The index of language 1033 in the list; it stays 0 when the list has none, and the last
    // match wins.
    int english = 0;
    for (std::size_t i = 0; i < state_.m_languageList.size(); ++i)
      if (state_.m_languageList[i].id == 1033) english = static_cast<int>(i);
    platform::user::SelectIndex(Item(sheet.m_displayPage, 1182), english);
    Click(sheet.m_displayPage, 1137);
    Type(sheet.m_displayPage, 1161, "33");
    sheet.ShowPage(1);
    // 99 is outside the 0.1 to 60 range named in the box below.
    Type(sheet.m_engravePage, 1553, "99");
    sheet.ShowPage(2);
    Type(sheet.m_machinePage, 1031, "333");
    // A single password answer is queued, so OK asks only once before it checks the pages.
    d.Click(1445);
    EXPECT_TRUE(d.IsOpen());
    // The refusal brings the engraving page, the one with the bad value, to the front and makes it
    // the current page.
    EXPECT_TRUE(sheet.m_engravePage.IsWindowVisible());
    EXPECT_EQ(sheet.m_currentPage, 1);
    platform::PumpMessages();
    // The button keeps its Chinese text even after the messages are pumped: the English chosen on
    // the display page was never applied.
    EXPECT_EQ(d.Text(1293), "应 用");
    d.Click(1444);
  }, {"580274"});
  // Exactly one box is shown, the one for the engraving page's value.
  EXPECT_THAT(boxes_.Texts(), ElementsAre("斜坡长度: 输入错误0.1~60"));
  EXPECT_EQ(settings_test::ReadFile(Config()), before);
  EXPECT_EQ(state_.m_language, 2052);
  EXPECT_EQ(state_.m_iNetJiange, 50);
  EXPECT_EQ(state_.m_dMoveVel, 200.0);
  EXPECT_STREQ(GetLangString(32860), "设备参数");
}

// With no controller, OK goes through on the values as the program holds
// them (the factory PWM setting of 5 Hz included) and writes each back as it
// was read, on every page, whatever decimals the edits showed.
TEST_F(SheetTest, OkWithNothingChangedWritesBackWhatItRead) {
  // One key: a setter that changes the state before the sheet opens, and the exact text OK must
  // write for that key.
  struct Case {
    const char* section;
    const char* key;
    std::function<void(CAppState&)> set;
    const char* written;
  };
  // Fractional values are written with six decimals, integers as they are; some values are scaled,
  // as `m_uYuji1` of 3 is written as 0.300000.
  const Case cases[] = {
      {"JIEMIAN", "MoveStepMin", [](CAppState& s) { s.m_dMoveStepMin = 1.005; }, "1.005000"},
      {"JIEMIAN", "CopyStepMin", [](CAppState& s) { s.m_dCopyStepMin = 0.125; }, "0.125000"},
      {"PoduParameter", "POLEN", [](CAppState& s) { s.m_dPoLen = 2.345; }, "2.345000"},
      {"PoduParameter", "ENERG1", [](CAppState& s) { s.m_energy[1] = 12.345; }, "12.345000"},
      {"SYS_PARA", "PULSE0", [](CAppState& s) { s.m_iPulse[0] = 320000; }, "320000"},
      {"SYS_PARA", "PULSE1", [](CAppState& s) { s.m_iPulse[1] = 2500001; }, "2500001"},
      {"SYS_PARA", "PULSE2", [](CAppState& s) { s.m_iPulse[2] = 411302; }, "411302"},
      {"SYS_PARA", "iPulesX2", [](CAppState& s) { s.m_sysParam.pulsesPerMetreX2 = 2499999; },
       "2499999"},
      {"SYS_PARA", "STEPLEN", [](CAppState& s) { s.m_sysParam.stepLengthUm = 1001; },
       "1001.000000"},
      {"VEL_PARA", "LASER_KHZ", [](CAppState& s) { s.m_iLaserKhz = 1234; }, "1234"},
      {"VEL_PARA", "MAX_POWER", [](CAppState& s) { s.m_iMaxPower = 999; }, "999"},
      {"VEL_PARA", "YUJI1", [](CAppState& s) { s.m_uYuji1 = 3; }, "0.300000"},
      {"VEL_PARA", "MOVE_VEL", [](CAppState& s) { s.m_dMoveVel = 200.125; }, "200.125000"},
      {"MULHEAD", "MinDis", [](CAppState& s) { s.m_dMinDis = 12.345; }, "12.345000"},
      {"VEL_PARA", "NONE_VEL", [](CAppState& s) { s.m_dNoneVel = 300.125; }, "300.125000"},
      {"VEL_PARA", "DERRORLEN", [](CAppState& s) { s.m_dErrorLen = 0.1255; }, "0.125500"},
      {"MULHEAD", "ErrRadius", [](CAppState& s) { s.m_dErrRadius = 1.2345; }, "1.234500"},
  };
  for (const Case& c : cases) c.set(state_);
  // No box and no edit on any page: OK writes from the values the pages read, with the single
  // password given.
  Run(2, [](CSysParamDlg&, platform::DialogDriver& d) {
    d.Click(1445);
    EXPECT_FALSE(d.IsOpen());
  }, {"580274"});
  EXPECT_THAT(boxes_.Texts(), ElementsAre());
  for (const Case& c : cases) EXPECT_EQ(Value(c.section, c.key), c.written) << c.key;
  // Read back into the state's system parameters after OK: an `m_dMinDis` of 12.345 gives
  // `dualHeadMinDistUm` 12345.
  EXPECT_EQ(state_.m_sysParam.pulsesPerMetre[0], 320000u);
  EXPECT_EQ(state_.m_sysParam.stepLengthUm, 1001u);
  EXPECT_EQ(state_.m_sysParam.dualHeadMinDistUm, 12345u);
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
    // Apply on the machine page writes MOVE_VEL at once, with six decimals, after the first
    // password.
    d.Click(1293);
    EXPECT_THAT(boxes_.Texts(), ElementsAre());
    EXPECT_EQ(Value("VEL_PARA", "MOVE_VEL"), "444.000000");
    d.Click(1445);
    EXPECT_FALSE(d.IsOpen());
  }, {"580274", "580274"});
  // The sheet's dialog first, then one password dialog for Apply and one for OK.
  EXPECT_THAT(ui_.Log(), ElementsAre("dialog 214", "dialog 207", "dialog 207"));
}

TEST_F(SheetTest, CancelKeepsWhatAnEarlierApplyWrote) {
  Run(0, [this](CSysParamDlg& sheet, platform::DialogDriver& d) {
    Click(sheet.m_displayPage, 1137);
    Type(sheet.m_displayPage, 1161, "44");
    d.Click(1293);
    // Typed after the Apply, so only the applied 44 reaches the file when the sheet closes
    // unconfirmed.
    Type(sheet.m_displayPage, 1161, "55");
    d.Click(1444);
  });
  EXPECT_EQ(Value("JIEMIAN", "NETJIANGE"), "44");
  EXPECT_FALSE(state_.m_bOrderValid);
}

// Enter typed into a table cell of the engraving page ends that cell's edit
// and goes on to the next column; it is not the sheet's OK, which would ask
// the password and apply everything. Esc leaves the cell, not the sheet.
TEST_F(SheetTest, EnterAndEscInATableCellStayInTheTable) {
  Run(1, [](CSysParamDlg& sheet, platform::DialogDriver& d) {
    CEditListCtrl& gaps = sheet.m_engravePage.m_gapList;
    // Opens an editor on row 1, column 0 (the speed).
    CListCellEdit* edit = gaps.EditCell(1, 0);
    ASSERT_NE(edit, nullptr);
    platform::user::TypeText(edit->m_hWnd, "900");
    d.PressEnter();
    ASSERT_TRUE(d.IsOpen());
    ASSERT_NE(gaps.CurrentEdit(), nullptr) << "the compensation of the row is edited next";
    EXPECT_EQ(gaps.CurrentEdit()->SubItem(), 1);
    platform::user::TypeText(gaps.CurrentEdit()->m_hWnd, "0.5");
    d.PressEnter();
    ASSERT_TRUE(d.IsOpen());
    EXPECT_EQ(gaps.CurrentEdit(), nullptr);
    // Row 0 is opened only to check that Escape then closes its editor without closing the sheet.
    ASSERT_NE(gaps.EditCell(0, 0), nullptr);
    d.PressEscape();
    ASSERT_TRUE(d.IsOpen());
    EXPECT_EQ(gaps.CurrentEdit(), nullptr);
    const auto& rows = sheet.m_engravePage.m_gapTable;
    ASSERT_EQ(rows.size(), 4u);
    // The edited row, now with speed 900, has moved to the end of the four rows.
    EXPECT_EQ(rows.back().first, 900.0) << "sorted by speed";
    EXPECT_EQ(rows.back().second, 0.5);
  });
  EXPECT_TRUE(boxes_.Texts().empty()) << "no password asked";
}

TEST_F(SheetTest, ALanguageChangeRetranslatesTheSheet) {
  Run(0, [this](CSysParamDlg& sheet, platform::DialogDriver& d) {
    int english = 0;
    for (std::size_t i = 0; i < state_.m_languageList.size(); ++i)
      if (state_.m_languageList[i].id == 1033) english = static_cast<int>(i);
    platform::user::SelectIndex(Item(sheet.m_displayPage, 1182), english);
    // Apply with the English entry selected changes the language while the sheet is open.
    d.Click(1293);
    platform::PumpMessages();
    EXPECT_EQ(d.Text(1293), "Apply");
    // The tree texts, the sheet's own buttons and a page's controls all take the new language.
    EXPECT_EQ(sheet.m_itemTexts[2], "Machine");
    EXPECT_EQ(Text(sheet.m_machinePage, 1063), "Export");
  });
}

}  // namespace

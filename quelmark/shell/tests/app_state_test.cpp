// The global state: a controller's record applied to the settings, the
// firmware upgrade it may offer, the job records and the other spellings of
// its members.
#include <gmock/gmock.h>

#include "cadcore/curves/lines.h"
#include "cadcore/entities/group.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "motionlink/motion_mgr.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/window/window_backend.h"
#include "shell/app/upgrade_prompt.h"
#include "shell/state/app_state.h"
#include "shell/state/passwords.h"
#include "shell_test_support.h"

namespace {

using shell_test::ReadFile;
using shell_test::WriteFile;
using ::testing::ElementsAre;

// A controller record with size 208 and the two magic letters the upgrade file name starts with,
// built for the given card type, hardware version and software version.
_SysParamSet Record(int card, int sub, int version) {
  _SysParamSet r;
  r.size = 208;
  r.magic[0] = 'V';
  r.magic[1] = 'R';
  r.cardType = static_cast<std::uint8_t>(card);
  r.hardVersion = static_cast<std::uint8_t>(sub);
  r.softVersion = static_cast<std::uint8_t>(version);
  return r;
}

class ControllerParamsTest : public shell_test::ProgramFolderTest {
 protected:
  // Reads the raw UpMark text from the [upgrade] section of Config.ini.
  std::string UpMark() {
    char buffer[16];
    IniFile(Config().c_str()).ReadRaw("upgrade", "UpMark", buffer, sizeof buffer);
    return buffer;
  }
  CAppState state_;
};

// Micrometres become millimetres: 12500 gives 12.5 for the head distance, while table sizes keep
// only whole millimetres, so 1999999 gives 1999 and 999 gives 0.
TEST_F(ControllerParamsTest, TheRecordsValuesBecomeSettings) {
  _SysParamSet r = Record(50, 0, 0);
  r.dualHead = 1;
  r.dualHeadMinDistUm = 12500;
  r.originCorner = 3;
  r.tableWidthUm = 1999999;
  r.tableHeightUm = 800500;
  r.zTravelUm = 999;
  r.zAcc = 321;
  r.zSpeed = 45;
  r.zDirection = 1;
  state_.m_bRedLaser2 = true;
  // With false the values are applied but Config.ini is never written.
  state_.ApplyControllerParams(r, false);
  // A record with two heads turns the second red laser off and m_iMulEnable on.
  EXPECT_FALSE(state_.m_bRedLaser2);
  EXPECT_EQ(state_.m_iMulEnable, 1);
  EXPECT_DOUBLE_EQ(state_.m_dMinDis, 12.5);
  EXPECT_EQ(state_.m_iPos, 3);
  EXPECT_EQ(state_.m_dWidthReal, 1999.0) << "whole millimetres";
  EXPECT_EQ(state_.m_dHeightReal, 800.0);
  EXPECT_EQ(state_.m_dZLenReal, 0.0);
  EXPECT_EQ(state_.m_iZAcc, 321);
  EXPECT_EQ(state_.m_iZSpeed, 45);
  EXPECT_EQ(state_.m_iControllerOption, 1);
  EXPECT_EQ(state_.m_iResolution, 2);
  EXPECT_FALSE(std::filesystem::exists(Config())) << "a download writes nothing";
}

TEST_F(ControllerParamsTest, CardTypesSetTheResolutionAndTheUpgradeOffer) {
  struct Case {
    int card, sub, version;
    int resolution;
    bool upgrade;
  };
  // In these cases card 28 gives resolution 0, 43 gives 1, 50 gives 2 and 70 gives 3, and the
  // unknown card 99 keeps the preset 7. An upgrade is offered only for 28/10 below software 2 and
  // for 43/11 or 43/90 below software 4.
  const Case cases[] = {
      {28, 10, 1, 0, true},  {28, 10, 2, 0, false}, {28, 11, 0, 0, false}, {43, 11, 3, 1, true},
      {43, 90, 3, 1, true},  {43, 90, 4, 1, false}, {43, 12, 0, 1, false}, {50, 10, 0, 2, false},
      {70, 90, 0, 3, false}, {99, 10, 0, 7, false},
  };
  for (const Case& c : cases) {
    // Each case starts from resolution 7 and an offered upgrade, so a card that leaves either
    // untouched shows it.
    state_.m_iResolution = 7;
    state_.m_bUpgradeAvailable = true;
    _SysParamSet r = Record(c.card, c.sub, c.version);
    state_.ApplyControllerParams(r, true);
    EXPECT_EQ(state_.m_iResolution, c.resolution) << c.card << "/" << c.sub << "/" << c.version;
    EXPECT_EQ(state_.m_bUpgradeAvailable, c.upgrade) << c.card << "/" << c.sub << "/" << c.version;
    EXPECT_EQ(state_.m_iCardType, c.card);
  }
  // The unknown card stopped before writing; the known ones wrote their keys.
  IniFile ini(Config().c_str());
  // Card 70 is the last to write; 99 writes nothing, so RESOLUTION is 3.
  EXPECT_EQ(ini.ReadInt("JIEMIAN", "RESOLUTION", -1), 3);
  EXPECT_EQ(ini.ReadInt("MULHEAD", "MulEnable", -1), 0);
}

TEST_F(ControllerParamsTest, TheUpgradeOfferStopsWhenItsBoxIsTickedOnCancel) {
  // The upgrade file is named by the magic, then card and hardware version, then "V2.upd".
  WriteFile(dir_ / "updatefile" / "VR4390V2.upd", "firmware");
  platform::ScriptedUi ui;
  // The person ticks the box and cancels.
  ui.Dialog([](platform::DialogDriver& d) {
    EXPECT_EQ(d.CheckState(CUpgradePromptDlg::kDontAskAgain), BST_UNCHECKED);
    d.Click(CUpgradePromptDlg::kDontAskAgain);
    d.Click(IDCANCEL);
  });
  _SysParamSet r = Record(43, 90, 3);
  state_.ApplyControllerParams(r, true);
  EXPECT_THAT(ui.Log(), ElementsAre("dialog 297"));
  // Ticking on Cancel writes "0", and the second apply shows no dialog.
  EXPECT_EQ(UpMark(), "0");
  state_.ApplyControllerParams(r, true);  // asks no more
  EXPECT_EQ(ui.Log().size(), 1u);
}

TEST_F(ControllerParamsTest, AFailedUpgradeSaysSoAndKeepsOffering) {
  WriteFile(dir_ / "updatefile" / "VR2810V2.upd", "firmware");
  // A link that is not connected makes the upgrade fail after OK.
  CMotionMgr link;  // not connected: the upgrade fails
  state_.m_pMotion = &link;
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) {
    d.Click(CUpgradePromptDlg::kDontAskAgain);
    d.Click(IDOK);
  });
  _SysParamSet r = Record(28, 10, 0);
  state_.ApplyControllerParams(r, true);
  // The failure is reported in a message box.
  EXPECT_THAT(boxes.Texts(), ElementsAre("Update Card error"));
  // After a failed upgrade UpMark stays "1" despite the tick, so the offer comes again.
  EXPECT_EQ(UpMark(), "1");
  // The state outlives the local link, so its pointer is dropped first.
  state_.m_pMotion = nullptr;
}

TEST_F(ControllerParamsTest, TheUpgradeFileIsNamedOnlyByTwoLettersOrDigits) {
  struct Case {
    char a, b;
    bool named;
  };
  // Only ASCII letters and digits pass; dots, either slash, NUL, a space or a byte above 127 give
  // an empty path.
  const Case cases[] = {{'V', 'R', true},  {'0', 'z', true},    {'.', '.', false},
                        {'/', 'x', false}, {'\\', 'x', false},  {'\0', 'R', false},
                        {'V', ' ', false}, {'\xC7', 'R', false}};
  for (const Case& c : cases) {
    _SysParamSet r = Record(43, 90, 3);
    r.magic[0] = c.a;
    r.magic[1] = c.b;
    const std::string path = CAppState::UpgradeFilePath(r);
    if (!c.named) {
      EXPECT_EQ(path, "") << int(c.a) << "," << int(c.b);
      continue;
    }
    EXPECT_EQ(path, (dir_ / "updatefile" / (std::string{c.a, c.b} + "4390V2.upd")).string());
  }
  // A refused name offers nothing, even where a file of that name would be.
  WriteFile(dir_ / "updatefile" / "..4390V2.upd", "x");
  platform::ScriptedUi ui;
  _SysParamSet r = Record(43, 90, 3);
  r.magic[0] = r.magic[1] = '.';
  state_.ApplyControllerParams(r, true);
  EXPECT_TRUE(ui.Log().empty());
}

TEST(AppState, JobRecordsGoButTheirMembersStay) {
  platform::ScopedValue<int> user_count(m_iUserCount, 13);
  CAppState state;
  // Clearing an empty list is allowed.
  state.ClearJobRecords();  // nothing to do
  auto* member = new Dw_Lines;
  state.m_jobRecords.push_back(new Dw_Group(member));
  // An empty group is freed just as a full one is.
  state.m_jobRecords.push_back(new Dw_Group);
  state.ClearJobRecords();
  EXPECT_TRUE(state.m_jobRecords.empty());
  // The member's type can still be read, so it was not deleted; the test frees it itself.
  EXPECT_EQ(member->object_id(), Dw_Object::kLines) << "the member is still alive";
  delete member;
}

// The engraving layer's group is the order's own: it shares the drawing
// group's members, and freeing it (at the next job or at exit) frees none
// of them; the state's builder reads the document's layer tables.
TEST(AppState, JobRecordsOfTheOrderFreeNoMember) {
  platform::ScopedValue<int> user_count(m_iUserCount, 13);
  CFileModule module;
  // Every layer starts from the preset, and only layer 4 engraves and is used.
  module.m_vLayInfo.assign(kLayerCount, PresetLayerInfo());
  for (int i = 0; i < kLayerCount; ++i) module.m_vLayInfo[static_cast<size_t>(i)].layer = i;
  module.m_vLayInfo[4].mode = kLayerModeEngrave;
  module.m_vUsedLay = {UsedLayer(4, kLayerModeEngrave, true)};
  auto member = std::make_unique<Dw_Lines>();
  // Four points with the first repeated, drawn in layer 4's colour.
  const Gk_Pt pts[] = {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}, {1, 1, 0}};
  member->init(4, pts);
  member->SetColor(4, false);
  member->build_draw();
  Dw_Group drawn(member.get());
  drawn.build_draw();
  {
    CAppState state;
    state.m_pFileModule = &module;
    state.m_dWidth = state.m_dHeight = 100;
    // In the second round, ClearJobRecords frees the first round's record while the member
    // survives.
    for (int round = 0; round < 2; ++round) {
      state.ClearJobRecords();
      state.m_pathOrder.m_input.add(&drawn);
      state.m_pathOrder.SetParam(state.m_pathSort);
      ASSERT_EQ(state.m_pathOrder.CollectOutput(), 0);
      ASSERT_EQ(state.m_jobRecords.size(), 1u);
      // The record CollectOutput adds is both the output's last entry and the only job record, and
      // it shares the drawn member.
      EXPECT_EQ(state.m_pathOrder.m_output.last(), state.m_jobRecords[0]);
      EXPECT_EQ(state.m_jobRecords[0]->object_list().first(), member.get());
      // The output lets go of the record, leaving it only in m_jobRecords until the next clear or
      // the state's end.
      state.m_pathOrder.m_output.emptyYourself();
    }
  }  // the state goes with a job record still kept
  EXPECT_EQ(member->segment_set().count(), 4) << "the member is still whole";
  // The drawn group lets go of the member before both go out of scope, so the unique_ptr is left
  // as its only holder.
  drawn.object_list().emptyYourself();
}

TEST(AppState, OtherSpellingsAreTheSameValues) {
  // The g_ names are bound to the members of g_appState: the addresses are equal.
  EXPECT_EQ(&g_bOrderValid, &g_appState.m_bOrderValid);
  EXPECT_EQ(&g_nMulEnable, &g_appState.m_iMulEnable);
  EXPECT_EQ(&g_nWorkStyle, &g_appState.m_iWorkStyle);
  EXPECT_EQ(&g_dFilterLen, &g_appState.m_dFilterLen);
  EXPECT_EQ(&g_nSelectPos, &g_appState.m_iSelectPos);
  EXPECT_EQ(&g_machinePanelWnd, &g_appState.m_hMachinePanel);
  EXPECT_EQ(&g_selectionBox, &g_appState.m_selectionBox);
  EXPECT_EQ(&g_pEditX, &g_appState.m_pEditX);
  CAppState fresh;
  // A fresh state has the record size the constructor sets.
  EXPECT_EQ(fresh.m_sysParam.size, 208);
  EXPECT_EQ(fresh.m_language, 2052);
  EXPECT_EQ(fresh.m_dFilterLen, 0.2);
  EXPECT_EQ(fresh.m_pathOrder.m_options.BlockH, 50.0);
  EXPECT_EQ(fresh.m_pathOrder.m_options.iStartCorner, 2);
  EXPECT_EQ(fresh.m_energy[5], 100.0);
  // The user password is still empty, so it is filled with the hash of its default and then
  // checked.
  EXPECT_TRUE(fresh.AccessPasswordMatches(false, "580274"));
  CMotionMgr closed;
  // The closed link is stored, but the record keeps its zero card type.
  fresh.AttachLink(&closed);  // a closed link reads nothing
  EXPECT_EQ(fresh.m_pMotion, &closed);
  EXPECT_EQ(fresh.m_sysParam.cardType, 0);
}

TEST(Passwords, HashesAreSaltedAndClearTextStillMatches) {
  const std::string a = HashPassword("580274");
  const std::string b = HashPassword("580274");
  EXPECT_TRUE(IsHashedPassword(a));
  // Two hashes of one text differ, and neither holds the text in the clear.
  EXPECT_NE(a, b) << "a fresh salt each time";
  EXPECT_EQ(a.find("580274"), std::string::npos);
  EXPECT_TRUE(PasswordMatches(a, "580274"));
  EXPECT_FALSE(PasswordMatches(a, "580275"));
  EXPECT_FALSE(PasswordMatches(a, ""));
  // A stored text without the argon2id prefix is compared as plain text, case included, so an
  // empty text matches an empty one.
  EXPECT_TRUE(PasswordMatches("", ""));
  EXPECT_TRUE(PasswordMatches("kq2741", "kq2741"));
  EXPECT_FALSE(PasswordMatches("kq2741", "KQ2741"));
  // The prefix alone is not enough: a malformed hash matches nothing.
  EXPECT_FALSE(PasswordMatches("$argon2id$garbage", "x"));
}

}  // namespace

// The access-password question: user and vendor mode, the master password
// behind its switch, changing a password, and what reaches "Config.ini".
#include <sys/stat.h>

#include <gmock/gmock.h>

#include "settings/access/password_dialog.h"
#include "settings_test_support.h"
#include "shell/state/passwords.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The fixture's state_, ui_ and boxes_ come from SettingsTest; every test here drives the password
// dialog through handlers registered with ui_.Dialog before the call that opens it.
class PasswordTest : public settings_test::SettingsTest {
 protected:
  // Runs the password question on the fixture's state_, for vendor mode when vendor is true, and
  // returns whether the mode was opened.
  bool Ask(bool vendor) { return AskAccessPassword(state_, vendor, nullptr); }
  // A change of the mode's password: old, new.
  void AnswerChange(const std::string& old_password, const std::string& fresh) {
    // The lambda runs later, inside Ask, after AnswerChange has returned, so it captures the two
    // strings by value; capturing by reference would leave them dangling.
    ui_.Dialog([=](platform::DialogDriver& d) {
      // Control 1357 starts disabled and only becomes enabled once the old password is typed into
      // 1355 and 1356 is clicked; the handler checks both states.
      EXPECT_FALSE(d.Enabled(1357));
      d.Type(1355, old_password);
      d.Click(1356);
      EXPECT_TRUE(d.Enabled(1357));
      d.Type(1357, fresh);
      d.Click(1288);
      // If the dialog is still open after 1288, for example because the entry was rejected,
      // clicking 1358 closes it so Ask can return.
      if (d.IsOpen()) d.Click(1358);
    });
  }
};

TEST_F(PasswordTest, EachModeOpensWithItsOwnPasswordOnly) {
  struct Case {
    bool vendor;
    const char* typed;
    bool opens;
  };
  // Each mode opens with its own password and rejects the other mode's password; an empty entry is
  // rejected in user mode too.
  for (const Case& c : {Case{false, "580274", true}, Case{false, "kq2741", false},
                        Case{true, "kq2741", true}, Case{true, "580274", false},
                        Case{false, "", false}}) {
    // Cleared for each case so that the message check below sees only this case's boxes.
    boxes_.Clear();
    ui_.Dialog([&](platform::DialogDriver& d) {
      d.Type(1355, c.typed);
      d.Click(1288);
      if (d.IsOpen()) d.Click(1358);
    });
    EXPECT_EQ(Ask(c.vendor), c.opens) << c.typed << " vendor " << c.vendor;
    // A rejected entry shows exactly one message box, with no second box.
    if (!c.opens) { EXPECT_THAT(boxes_.Texts(), ElementsAre("密码错误!")); }
  }
}

// While the master switch is on, as the fixture leaves it, 402913 opens user mode and vendor mode
// alike.
TEST_F(PasswordTest, TheMasterPasswordOpensBothModesOnlyWhileSwitchedOn) {
  for (bool vendor : {false, true}) {
    AnswerPassword("402913");
    EXPECT_TRUE(Ask(vendor));
  }
  // Once the switch is off, the same entry is refused; the second handler closes the dialog that
  // follows the refusal by clicking 1358.
  state_.m_bMasterPassword = false;
  AnswerPassword("402913");
  ui_.Dialog([](platform::DialogDriver& d) { d.Click(1358); });
  EXPECT_FALSE(Ask(false));
}

TEST_F(PasswordTest, TheMasterPasswordServesAsTheOldPasswordOfAChange) {
  // The master password is accepted as the old vendor password; afterwards "vendor-new" opens
  // vendor mode and the previous vendor password "kq2741" no longer does.
  AnswerChange("402913", "vendor-new");
  EXPECT_TRUE(Ask(true));
  AnswerPassword("vendor-new");
  EXPECT_TRUE(Ask(true));
  AnswerPassword("kq2741");
  ui_.Dialog([](platform::DialogDriver& d) { d.Click(1358); });
  EXPECT_FALSE(Ask(true));
}

TEST_F(PasswordTest, ANewPasswordNeedsSixCharacters) {
  // "12345" has five characters, so the change is refused with the length message; "123456" then
  // passes.
  AnswerChange("580274", "12345");
  EXPECT_FALSE(Ask(false));
  EXPECT_THAT(boxes_.Texts(), ElementsAre("密码长度要有6位及以上!"));
  boxes_.Clear();
  AnswerChange("580274", "123456");
  ui_.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });  // the countdown box
  EXPECT_TRUE(Ask(false));
  // A change that was stored ends with dialog 186 in the log; the read-only test below checks that
  // this dialog is absent when storing fails.
  EXPECT_EQ(ui_.Log().back(), "dialog 186");
  EXPECT_TRUE(state_.AccessPasswordMatches(false, "123456"));
}

TEST_F(PasswordTest, AWrongOldPasswordChangesNothing) {
  // The whole file is snapshotted so that a refused change can be shown to leave every byte as it
  // was.
  const std::string before = settings_test::ReadFile(Config());
  AnswerChange("999999", "abcdefg");
  EXPECT_FALSE(Ask(false));
  EXPECT_THAT(boxes_.Texts(), ElementsAre("原密码错误!"));
  EXPECT_EQ(settings_test::ReadFile(Config()), before);
}

TEST_F(PasswordTest, ChangingTheVendorPasswordWritesOnlyItsHashedForm) {
  // The user password is captured first, to prove that a vendor change leaves it untouched.
  const std::string user_before = Value("SYS_PARA", "sPassWord");
  AnswerChange("kq2741", "secret-vendor");
  ui_.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
  EXPECT_TRUE(Ask(true));
  EXPECT_EQ(Value("SYS_PARA", "sPassWord"), user_before);
  const std::string stored = Value("SYS_PARA", "VPassWord");
  // The stored value has the hashed form, yet it still verifies against the typed password.
  EXPECT_TRUE(IsHashedPassword(stored));
  EXPECT_TRUE(PasswordMatches(stored, "secret-vendor"));
  // No typed password ever reaches the file in the clear.
  const std::string file = settings_test::ReadFile(Config());
  // None of the four passwords in play appears anywhere in the file text.
  for (const char* typed : {"secret-vendor", "kq2741", "580274", "402913"})
    EXPECT_THAT(file, Not(HasSubstr(typed)));
}

TEST_F(PasswordTest, AClearTextPasswordInTheFileMatchesAndIsStoredHashed) {
  // The file is given a clear-text value directly; loading it into a fresh CAppState through
  // CQuelmarkDoc must accept that value and leave the file holding it in hashed form.
  IniFile(Config().c_str()).WriteString("SYS_PARA", "sPassWord", "plain-old");
  CAppState fresh;
  CQuelmarkDoc reload(fresh);
  EXPECT_TRUE(fresh.AccessPasswordMatches(false, "plain-old"));
  EXPECT_TRUE(IsHashedPassword(Value("SYS_PARA", "sPassWord")));
}

TEST_F(PasswordTest, AReadOnlyConfigIniReportsThatTheNewPasswordWasNotStored) {
  // Root can write read-only files, so when running as root the program folder is redirected to a
  // nonexistent path instead.
  if (::geteuid() == 0) {
    // Root writes read-only files; a folder that is not there stands in.
    platform::SetProgramFolderOverride(dir_ / "missing" / "folder");
  } else {
    ::chmod(Config().c_str(), 0444);
  }
  AnswerChange("580274", "another1");
  // Even though storing fails, Ask still succeeds, the Lang(33165) message is shown, dialog 186 is
  // never logged, and the new password already holds in memory.
  EXPECT_TRUE(Ask(false));
  EXPECT_THAT(boxes_.Texts(), ElementsAre(Lang(33165)));
  EXPECT_THAT(ui_.Log(), Not(::testing::Contains("dialog 186")));
  EXPECT_TRUE(state_.AccessPasswordMatches(false, "another1"));
  ::chmod(Config().c_str(), 0644);
}

}  // namespace

// The display page: its ranges and keys, the language change that every
// window hears, and the reset to the factory settings.
#include <gmock/gmock.h>

#include "settings/pages/display_page.h"
#include "settings_test_support.h"
#include "shell/state/passwords.h"

namespace {

using ::testing::ElementsAre;

// Opens a display page on the fixture's state before each test.
class DisplayPageTest : public settings_test::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Open(page_);
  }
  CDisplayParamPage page_{state_};
};

// Opening sets m_iVirual to 1 in the state at once, while the file keeps 0 until an apply.
TEST_F(DisplayPageTest, OpeningUsesTheMachineTravelAsTheTableAtOnce) {
  EXPECT_EQ(state_.m_iVirual, 1);
  EXPECT_EQ(Value("JIEMIAN", "VIRUAL"), "0");  // nothing written before an apply
}

// 10001 is refused with -1: a message is shown, focus goes to the field and the stored 50 stays. 0
// is accepted, and that apply also writes VIRUAL as 1.
TEST_F(DisplayPageTest, GridSpacingAbove10000IsRefusedAndZeroAccepted) {
  Click(page_, 1137);  // the spacing is edited while the grid shows
  Type(page_, 1161, "10001");
  EXPECT_EQ(page_.OnApply(), -1);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("网格间隔: 输入错误0~10000"));
  EXPECT_EQ(GetFocus(), Item(page_, 1161));
  EXPECT_EQ(Value("JIEMIAN", "NETJIANGE"), "50");
  Type(page_, 1161, "0");
  EXPECT_EQ(page_.OnApply(), 0);
  EXPECT_EQ(Value("JIEMIAN", "NETJIANGE"), "0");
  EXPECT_EQ(Value("JIEMIAN", "VIRUAL"), "1");
}

// Both fields are out of range, and focus lands on 1135, so 1135 is checked first.
TEST_F(DisplayPageTest, ThePasteStepIsCheckedBeforeTheMoveStep) {
  Type(page_, 1134, "-1");
  Type(page_, 1135, "20000");
  EXPECT_EQ(page_.OnApply(), -1);
  EXPECT_EQ(GetFocus(), Item(page_, 1135));
}

// Letters and a second decimal point are dropped as they are typed, so "1a.5.x" leaves "1.5".
TEST_F(DisplayPageTest, OnlyNumbersCanBeTypedIntoTheSteps) {
  SetWindowText(Item(page_, 1134), "");
  platform::user::TypeChars(Item(page_, 1134), "1a.5.x");
  EXPECT_EQ(Text(page_, 1134), "1.5");
}

// PumpMessages delivers anything posted before the count is read; a resolution change must reach
// no listener.
TEST_F(DisplayPageTest, APanelSizeChangeIsWrittenWithoutALanguageChange) {
  HWND listener = CreateWindowEx(0, WC_DIALOG, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
  int heard = 0;
  platform::SubclassWindow(listener, [&heard](HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 4) ++heard;
    return DefWindowProc(h, m, w, l);
  });
  page_.m_languageListeners = {listener};
  platform::user::SelectIndex(Item(page_, 1542), 3);
  EXPECT_EQ(page_.OnApply(), 0);
  platform::PumpMessages();
  EXPECT_EQ(Value("JIEMIAN", "RESOLUTION"), "3");
  EXPECT_EQ(heard, 0);
  DestroyWindow(listener);
}

TEST_F(DisplayPageTest, ALanguageChangeActivatesTheFileAndTellsEveryWindow) {
  // The English entry is found by its id 1033, not by its position in the list.
  ASSERT_EQ(state_.m_languageList.size(), 2u);
  int english = -1;
  for (int i = 0; i < 2; ++i)
    if (state_.m_languageList[static_cast<std::size_t>(i)].id == 1033) english = i;
  ASSERT_GE(english, 0);
  std::vector<HWND> heard;
  std::vector<HWND> listeners;
  for (int i = 0; i < 5; ++i) {
    HWND w = CreateWindowEx(0, WC_DIALOG, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    platform::SubclassWindow(w, [&heard](HWND h, UINT m, WPARAM wp, LPARAM l) {
      if (m == WM_USER + 4) heard.push_back(h);
      return DefWindowProc(h, m, wp, l);
    });
    listeners.push_back(w);
  }
  page_.m_languageListeners = listeners;
  platform::user::SelectIndex(Item(page_, 1182), english);
  EXPECT_EQ(page_.OnApply(), 0);
  platform::PumpMessages();
  EXPECT_EQ(Value("JIEMIAN", "LANGUAGE"), std::to_string(english));
  EXPECT_EQ(state_.m_language, 1033);
  EXPECT_STREQ(GetLangString(33177), "Resetting the settings failed!");
  // Each of the five listeners hears the change once, in list order.
  EXPECT_EQ(heard, listeners);
  // The page itself takes the new texts when it hears the change.
  page_.SendMessage(WM_USER + 4);
  EXPECT_EQ(Text(page_, 1630), "Reset settings");
  for (HWND w : listeners) DestroyWindow(w);
}

// The reset must keep all four SYS_PARA keys as written, bring NETJIANGE back to the factory 50,
// report success with the information sign and leave exactly two regular files.
TEST_F(DisplayPageTest, TheResetKeepsThePasswordsAndTheMasterSwitch) {
  IniFile config(Config().c_str());
  const std::string user = HashPassword("user-kept");
  const std::string vendor = HashPassword("vendor-kept");
  const std::string master = HashPassword("master-kept");
  config.WriteString("SYS_PARA", "sPassWord", user.c_str());
  config.WriteString("SYS_PARA", "VPassWord", vendor.c_str());
  config.WriteString("SYS_PARA", "MPassWord", master.c_str());
  config.WriteString("SYS_PARA", "MPassWordOn", "0");
  config.WriteString("JIEMIAN", "NETJIANGE", "77");
  Click(page_, 1630);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("初始化参数成功，请重新启动软件！"));
  EXPECT_EQ(platform::MessageBoxSign(boxes_.Requests()[0].type), MB_ICONINFORMATION) << "a success";
  EXPECT_EQ(Value("SYS_PARA", "sPassWord"), user);
  EXPECT_EQ(Value("SYS_PARA", "VPassWord"), vendor);
  EXPECT_EQ(Value("SYS_PARA", "MPassWord"), master);
  EXPECT_EQ(Value("SYS_PARA", "MPassWordOn"), "0");
  EXPECT_EQ(Value("JIEMIAN", "NETJIANGE"), "50");  // the factory value
  EXPECT_TRUE(state_.AccessPasswordMatches(false, "user-kept"));
  // Nothing but "Config.ini" and the factory copy is left in the folder.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

// An empty user password is replaced by a hash of the default password.
TEST_F(DisplayPageTest, AnEmptyUserPasswordBecomesTheDefaultOnReset) {
  IniFile(Config().c_str()).WriteString("SYS_PARA", "sPassWord", "");
  Click(page_, 1630);
  EXPECT_TRUE(PasswordMatches(Value("SYS_PARA", "sPassWord"), "580274"));
}

// Removing Config.bak alone makes the reset fail. It must then warn and leave Config.ini byte for
// byte as it was.
TEST_F(DisplayPageTest, AFailedResetLeavesConfigIniWhole) {
  const std::string before = settings_test::ReadFile(Config());
  std::filesystem::remove(dir_ / "Config.bak");
  Click(page_, 1630);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("初始化参数失败！"));
  EXPECT_EQ(platform::MessageBoxSign(boxes_.Requests()[0].type), MB_ICONWARNING) << "a fault";
  EXPECT_EQ(settings_test::ReadFile(Config()), before);
}

}  // namespace

// The controller result reporter and the countdown box.
#include <gmock/gmock.h>

#include "bare_view.h"
#include "motionlink/motion_mgr.h"
#include "platform/controls/image_list.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "shell/report/controller_result.h"
#include "shell/report/countdown_dialog.h"
#include "shell_test_support.h"

namespace {

using ::testing::ElementsAre;

// Each test gets the shipped language files with language 2052 selected, so the shown texts are
// compared against that language's strings. The reporter reaches the link through
// state_.m_pMotion, which is how it can set or clear link_.m_isOpen.
class ReporterTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    CopyShippedLanguages();
    SelectLanguage(2052);
    state_.m_pMotion = &link_;
  }
  CAppState state_;
  CMotionMgr link_;
  // Because this is a member, its lifetime covers the whole test, and every box the reporter shows
  // is recorded in Texts() and Requests() instead of appearing on screen.
  platform::ScriptedMessageBoxes boxes_;
};

TEST_F(ReporterTest, SuccessCodesShowNothingAndMarkTheLinkConnected) {
  // The flag is cleared before each code so that every code has to set it again on its own. Each
  // of these codes is returned unchanged and shows no box.
  for (long code : {0L, 3L, 74L, 1000L}) {
    link_.m_isOpen = false;
    EXPECT_EQ(ReportControllerResult(state_, code), code);
    EXPECT_TRUE(link_.m_isOpen) << code;
  }
  EXPECT_TRUE(boxes_.Texts().empty());
}

// Codes 5 and 73 show one box each, in call order, and leave m_isOpen false.
TEST_F(ReporterTest, StatusCodesShowTheirTextAndLeaveTheFlags) {
  link_.m_isOpen = false;
  EXPECT_EQ(ReportControllerResult(state_, 5), 5);
  EXPECT_EQ(ReportControllerResult(state_, 73), 73);
  EXPECT_FALSE(link_.m_isOpen);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("模式不对,切换至脱机模式!", "超出工作幅面!"));
}

// ControllerResultTextId maps 65 to 32844 and 67 to 32846 but hands 8 and 66 back unchanged.
// Reporting such a code shows GetLangString of the raw code, which for 8 is the text "0" in the
// selected language.
TEST_F(ReporterTest, CodesWithoutATextShowTheLookupsFallback) {
  EXPECT_EQ(ControllerResultTextId(8), 8);
  EXPECT_EQ(ControllerResultTextId(66), 66);  // the table's gap is one of them
  EXPECT_EQ(ControllerResultTextId(65), 32844);
  EXPECT_EQ(ControllerResultTextId(67), 32846);
  ReportControllerResult(state_, 8);
  ReportControllerResult(state_, 66);
  EXPECT_THAT(boxes_.Texts(), ElementsAre(GetLangString(8), GetLangString(66)));
  EXPECT_EQ(boxes_.Texts()[0], "0");
}

// Code -1 clears both the link's m_isOpen and the view's connected flag through SetConnected. A
// later success code (0) sets the view connected again.
TEST_F(ReporterTest, ALostLinkShowsTheFailureAndClearsBothFlags) {
  shell_test::BareView view(state_);
  view.connected = true;
  state_.m_pView = &view;
  link_.m_isOpen = true;
  EXPECT_EQ(ReportControllerResult(state_, -1), -1);
  EXPECT_FALSE(link_.m_isOpen);
  EXPECT_FALSE(view.connected);
  EXPECT_THAT(boxes_.Texts(), ElementsAre("通讯故障!"));
  EXPECT_EQ(ReportControllerResult(state_, 0), 0);
  EXPECT_TRUE(view.connected);
  state_.m_pView = nullptr;
}

// A controller's answer is shown with the sign of what it says: the
// parameters read are a success, every other text a refusal or a fault.
TEST_F(ReporterTest, EachTextShowsTheSignOfWhatItSays) {
  // Each case pairs a controller code with the icon its box must carry.
  struct Case {
    long code;
    UINT sign;
  };
  const Case cases[] = {
      {2, MB_ICONINFORMATION}, {1, MB_ICONWARNING}, {5, MB_ICONWARNING},
      {65, MB_ICONWARNING},    {8, MB_ICONWARNING}, {-1, MB_ICONWARNING},
  };
  for (const Case& c : cases) {
    // Clearing the boxes first means Requests() holds only the box for this code, so the assert
    // catches a code that shows none or several.
    boxes_.Clear();
    ReportControllerResult(state_, c.code);
    ASSERT_EQ(boxes_.Requests().size(), 1u) << c.code;
    EXPECT_EQ(platform::MessageBoxSign(boxes_.Requests()[0].type), c.sign) << c.code;
  }
  // Code 2, the only case expecting the information sign, is checked against the text its lookup
  // yields.
  EXPECT_STREQ(GetLangString(ControllerResultTextId(2)), "获取参数成功!");
}

// TearDown kills every timer and empties the message queue, so a countdown's timer cannot fire
// into the next test.
class CountdownTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    CopyShippedLanguages();
    SelectLanguage(2052);
  }
  void TearDown() override {
    platform::KillAllTimers();
    platform::ClearMessageQueue();
    ProgramFolderTest::TearDown();
  }
  // ui_ drives the next dialog the shell opens with the callback passed to Dialog.
  platform::ScriptedUi ui_;
};

TEST_F(CountdownTest, TheButtonCountsDownEachSecondAndConfirmsAtZero) {
  platform::SteppedClock clock;
  std::vector<std::pair<int, std::string>> seen;  // ms, caption
  ui_.Dialog([&](platform::DialogDriver& d) {
    // The stepped clock moves 100 ms a pass and the pump lets the due timer messages run. A
    // caption is recorded only when it changes, and the 4000 ms bound ends a countdown that never
    // closes. The expected trace shows 3 at 100 ms, 2 at 1100 and 1 at 2100, then the box closes
    // with IDOK at 3100.
    for (int ms = 100; ms <= 4000 && d.IsOpen(); ms += 100) {
      clock.Advance(100);
      platform::PumpMessages();
      if (!d.IsOpen()) {
        seen.emplace_back(ms, "closed");
        break;
      }
      const std::string caption = d.Text(IDOK);
      if (seen.empty() || seen.back().second != caption) seen.emplace_back(ms, caption);
    }
  });
  EXPECT_EQ(ShowCountdown("密码修改成功!", 3), IDOK);
  EXPECT_THAT(seen, ElementsAre(std::pair{100, std::string("确定(3)")}, std::pair{1100, std::string("确定(2)")},
                                std::pair{2100, std::string("确定(1)")}, std::pair{3100, std::string("closed")}));
}

TEST_F(CountdownTest, ZeroSecondsCloseOnTheFirstTick) {
  platform::SteppedClock clock;
  bool closed_at_first = false;
  ui_.Dialog([&](platform::DialogDriver& d) {
    // Control 1284 carries the message, and a count of 0 closes the box on the first 100 ms tick.
    EXPECT_EQ(d.Text(1284), "done");
    clock.Advance(100);
    platform::PumpMessages();
    closed_at_first = !d.IsOpen();
  });
  EXPECT_EQ(ShowCountdown("done", 0), IDOK);
  EXPECT_TRUE(closed_at_first);
}

// The box tells of a success: it shows the information sign.
TEST_F(CountdownTest, TheBoxShowsTheInformationSign) {
  UINT sign = 0;
  ui_.Dialog([&sign](platform::DialogDriver& d) {
    // The icon is read back from the kSign static with STM_GETICON and mapped to its sign.
    // Clicking OK then ends the box.
    sign = platform::IconSign(
        reinterpret_cast<HICON>(SendMessage(d.Control(CCountdownDlg::kSign), STM_GETICON, 0, 0)));
    d.Click(IDOK);
  });
  EXPECT_EQ(ShowCountdown("文件下传成功", 3), IDOK);
  EXPECT_EQ(sign, MB_ICONINFORMATION);
}

TEST_F(CountdownTest, PressingOkEndsItAtOnceAndBackCancels) {
  // Pressing OK returns IDOK at once without waiting for the countdown, and Cancel returns
  // IDCANCEL.
  ui_.Dialog([](platform::DialogDriver& d) { d.Click(IDOK); });
  EXPECT_EQ(ShowCountdown("x", 3), IDOK);
  ui_.Dialog([](platform::DialogDriver& d) { d.Click(IDCANCEL); });
  EXPECT_EQ(ShowCountdown("x", 3), IDCANCEL);
}

}  // namespace

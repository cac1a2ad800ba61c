// The application's start and exit, headless: the first start in an empty
// folder, the language of the start, the single instance, the registration
// switches, the About dialog and the service page.
#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <future>
#include <thread>
#include "test_support/child_wait.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "geomkit/library/library_globals.h"
#include "motionlink/motion_mgr.h"
#include "platform/base/scoped_value.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/loop/message_loop.h"
#include "platform/system/url_opener.h"
#include "platform/window/window_backend.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "bare_view.h"
#include "shell_test_support.h"

extern char** environ;

namespace {

using shell_test::ReadFile;
using shell_test::ScopedEnv;
using shell_test::WriteFile;
using ::testing::ElementsAre;

class QuelmarkAppTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // Points the user configuration folder into the test folder, so each start reads and writes
    // settings there.
    config_home_ = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (dir_ / "home").c_str());
    // Empties the queue so messages left by an earlier test cannot reach this test's application.
    platform::ClearMessageQueue();
  }
  void TearDown() override {
    // The application goes first, while its environment still stands; then the messages it posted
    // are cleared, and only then is the configuration folder restored.
    app_.reset();
    platform::ClearMessageQueue();
    config_home_.reset();
    ProgramFolderTest::TearDown();
  }
  // expect gives the result InitInstance should return, so a start that must fail can still be
  // checked; the factory replaces the real view with a BareView on the shared state.
  CQuelmarkApp& Start(const std::vector<std::string>& args = {}, bool expect = true) {
    app_ = std::make_unique<CQuelmarkApp>(state_);
    app_->m_viewFactory = [](CQuelmarkDoc&, CAppState& state) {
      return std::make_unique<shell_test::BareView>(state);
    };
    EXPECT_EQ(app_->InitInstance(args, InstanceName()), expect ? TRUE : FALSE);
    return *app_;
  }
  // The pid makes the single-instance name unique per test process, and the spawned child is given
  // this same name to find the parent.
  std::string InstanceName() const { return "quelmark-test-" + std::to_string(getpid()); }

  // Fixes LC_ALL for every test, so the language a start chooses does not depend on the machine's
  // locale.
  ScopedEnv lang_{"LC_ALL", "C"};
  platform::ScopedValue<int> user_count_{m_iUserCount, 0};
  platform::ScopedValue<bool> x_dir_{g_x_dir, true};
  platform::ScopedValue<bool> y_dir_{g_y_dir, true};
  std::unique_ptr<ScopedEnv> config_home_;
  CAppState state_;
  std::unique_ptr<CQuelmarkApp> app_;
};

TEST_F(QuelmarkAppTest, AFirstStartWritesTheFactorySettingsAndShowsTheDrawingInChinese) {
  CopyShippedLanguages();
  const std::filesystem::path factory = shell_test::kResources / "program" / "Config.bak";
  std::filesystem::copy_file(factory, dir_ / "Config.bak");
  CQuelmarkApp& app = Start();
  // The first start sets the count to 13.
  EXPECT_EQ(m_iUserCount, 13);
  // The settings are the factory copy, which holds every key the start reads.
  EXPECT_EQ(ReadFile(Config()), ReadFile(factory));
  // The first start writes 2052 as the chosen language, and that choice sets both the language and
  // the thread locale below.
  EXPECT_EQ(ReadFile(dir_ / "lng" / "lngChooseSave.ini"), "[Main]\r\nLanguage=2052\r\n");
  EXPECT_EQ(app.m_language, 2052);
  EXPECT_EQ(app.m_threadLocale, 2052);
  EXPECT_THAT(state_.m_languageList, ::testing::SizeIs(2));
  HWND window = app.MainFrame()->GetSafeHwnd();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(platform::WindowText(window), "无标题 - 激光脱机切割雕刻控制软件");
  char caption[64] = {};
  GetMenuString(app.MainFrame()->GetFrame()->Menu(), 0, caption, sizeof caption, MF_BYPOSITION);
  EXPECT_STREQ(caption, "文件(&F)");
  EXPECT_EQ(state_.m_pView, app.View());
  EXPECT_EQ(app.View()->Operation().drawing()->object_list().get_head(), nullptr) << "empty";

  // "New" keeps the program running on a fresh empty drawing.
  app.MainFrame()->GetFrame()->ChooseMenuCommand(57600);
  EXPECT_EQ(app.Document()->GetTitle(), "无标题");
  // Exit closes the window, which ends the loop.
  app.MainFrame()->GetFrame()->ChooseMenuCommand(57665);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(app.ExitInstance(), 0);
}

// The open command's file types speak the program's language, Chinese on
// a first start, like the rest of the window.
TEST_F(QuelmarkAppTest, TheOpenDialogNamesItsFileTypesInTheProgramsLanguage) {
  CopyShippedLanguages();
  CQuelmarkApp& app = Start();
  platform::ScriptedUi ui;
  std::vector<std::string> types;
  ui.FileDialog([&types](platform::FileDialogDriver& d) {
    types = d.ShownTypes();
    d.Cancel();
  });
  // Command 57601 opens the file dialog; the script records the listed types and cancels.
  app.MainFrame()->GetFrame()->ChooseMenuCommand(57601);
  EXPECT_THAT(types,
              ElementsAre("图形和图片文件 (*.dxf;*.plt;*.ai;*.dst;*.cut;*.qmk;*.bmp;*.jpg;*.jpeg)",
                          "所有文件 (*.*)"));
}

TEST_F(QuelmarkAppTest, TheStartLanguageSetsTheThreadLocale) {
  struct Case {
    int chosen;
    std::vector<int> files;
    int language, locale;
  };
  // Columns: the language in lngChooseSave.ini, the .lng files present, then the expected language
  // and locale. For example, 1049 is chosen and kept as the language, but the thread locale
  // becomes 1033.
  const Case cases[] = {
      {1028, {1028, 1049}, 1028, 1028},
      {1049, {1028, 1049}, 1049, 1033},
      {5, {1028, 1049}, 1049, 1033},  // below 10: 2052 first, then the last file listed
      {5, {}, 2052, 2052},            // no file at all: the program's own texts
  };
  for (const Case& c : cases) {
    // Clears the language folder each round so files from the previous case do not count.
    std::filesystem::remove_all(dir_ / "lng");
    for (int id : c.files)
      WriteFile(dir_ / "lng" / (std::to_string(id) + ".lng"),
                "[Language]\r\nLanguage=" + std::to_string(id) + "\r\n");
    WriteFile(dir_ / "lng" / "lngChooseSave.ini", "[Main]\r\nLanguage=" + std::to_string(c.chosen));
    // A fresh state and application for each case, separate from the fixture's app_, so every case
    // starts cold.
    CAppState state;
    CQuelmarkApp app(state);
    ASSERT_TRUE(app.InitInstance({}, InstanceName()));
    EXPECT_EQ(app.m_language, c.language) << c.chosen;
    EXPECT_EQ(app.m_threadLocale, c.locale) << c.chosen;
    EXPECT_EQ(state.m_language, c.language) << c.chosen;
  }
}

TEST_F(QuelmarkAppTest, RegistrationSwitchesEndTheStartWithoutAWindow) {
  for (const char* sw : {"/RegServer", "-unregserver"}) {
    // Both a slash form and a dash form in another case are taken; the start must return FALSE and
    // never make a main window.
    CQuelmarkApp& app = Start({"drawing.dxf", sw}, false);
    EXPECT_EQ(app.MainFrame(), nullptr) << sw;
    // Drops this round's application before the next switch is tried.
    app_.reset();
  }
}

// Run as the later start by the test below.
TEST(QuelmarkAppSecondStart, HandsItsRequestOverAndEnds) {
  const char* name = std::getenv("QUELMARK_SECOND_START");
  const char* folder = std::getenv("QUELMARK_SECOND_FOLDER");
  // Runs only when the parent test below spawns this binary with both variables set.
  if (name == nullptr || folder == nullptr) GTEST_SKIP() << "only as the later start below";
  // Makes the child use the parent's program folder, then puts the folder back once the start has
  // been checked.
  platform::SetProgramFolderOverride(folder);
  CAppState state;
  CQuelmarkApp app(state);
  // The instance name already belongs to the parent, so this start hands over its request and
  // returns FALSE without a window.
  EXPECT_FALSE(app.InitInstance({"drawing.dxf"}, name));
  EXPECT_EQ(app.MainFrame(), nullptr);
  platform::SetProgramFolderOverride({});
}

TEST_F(QuelmarkAppTest, ALaterStartBringsTheFirstWindowToTheFrontAndEnds) {
  CQuelmarkApp& app = Start();
  HWND window = app.MainFrame()->GetSafeHwnd();
  ShowWindow(window, SW_MINIMIZE);
  int requests = 0;
  auto handle = app.MainFrame()->m_messageHook;
  app.MainFrame()->m_messageHook = [&](UINT message, WPARAM w, LPARAM l) {
    const bool handled = handle(message, w, l);
    if (message == kInstanceRequestMessage) {
      ++requests;
      PostQuitMessage(0);
    }
    return handled;
  };
  std::string variables[] = {"QUELMARK_SECOND_START=" + InstanceName(),
                             "QUELMARK_SECOND_FOLDER=" + dir_.string()};
  std::vector<char*> env;
  // The child's environment is the parent's plus the two variables, ending with a null pointer as
  // posix_spawn requires.
  for (char** e = environ; *e; ++e) env.push_back(*e);
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=QuelmarkAppSecondStart.*";
  // Runs this same test binary, filtered down to the second-start test.
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  EXPECT_EQ(platform::RunMessageLoop(20000), 0);
  // The later start waits until the running program tells it the request
  // was taken up.
  EXPECT_EQ(test_support::WaitPumping(child, [] { platform::PumpMessages(); }), 0);
  EXPECT_EQ(requests, 1);
  // The request restores the minimized window and brings it to the foreground.
  EXPECT_FALSE(IsIconic(window)) << "restored";
  EXPECT_EQ(GetForegroundWindow(), window);
}

TEST_F(QuelmarkAppTest, AboutShowsTheCompanyLinesNamedByTheLanguageFile) {
  CopyShippedLanguages();
  std::filesystem::copy_file(shell_test::kResources / "program" / "CompanyChn.ini",
                             dir_ / "CompanyChn.ini");
  CQuelmarkApp& app = Start();
  platform::ScriptedUi ui;
  std::vector<std::string> lines;
  ui.Dialog([&](platform::DialogDriver& d) {
    // Controls 1216 to 1220 hold the five company lines taken from CompanyChn.ini.
    for (int id = 1216; id <= 1220; ++id) lines.push_back(d.Text(id));
    d.Click(IDOK);
  });
  app.MainFrame()->GetFrame()->ChooseMenuCommand(57664);
  EXPECT_THAT(ui.Log(), ElementsAre("dialog 100"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Quelmark 激光脱机切割雕刻控制软件");
  EXPECT_EQ(lines[4], "保留所有权利");

  // A language text that is not a plain file name is not followed.
  const std::string chinese = ReadFile(dir_ / "lng" / "Chinese.lng");
  // Replaces the value of key 32968 (the 16 characters of "32968=CompanyChn") with a relative path
  // that climbs out of the program folder.
  WriteFile(dir_ / "lng" / "Chinese.lng",
            chinese.substr(0, chinese.find("32968=CompanyChn")) + "32968=../outside" +
                chinese.substr(chinese.find("32968=CompanyChn") + 16));
  lines.clear();
  ui.Dialog([&](platform::DialogDriver& d) {
    lines.push_back(d.Text(1216));
    d.Click(IDOK);
  });
  app.OnAppAbout();
  // The path is not followed: the first line stays empty and no outside.ini appears beside the
  // program folder.
  EXPECT_THAT(lines, ElementsAre(""));
  EXPECT_FALSE(std::filesystem::exists(dir_.parent_path() / "outside.ini"));
}

TEST_F(QuelmarkAppTest, TheServicePageOpensOnlyWebAddresses) {
  std::vector<std::string> opened;
  platform::UrlOpener previous =
      platform::SetUrlOpener([&](const std::string& url) { return opened.push_back(url), true; });
  CQuelmarkApp& app = Start();
  // Command 32944 opens the default service address, since no ServiceUrl has been written yet.
  app.MainFrame()->GetFrame()->ChooseMenuCommand(32944);
  IniFile ini(Config().c_str());
  // Neither the file: address nor the shell command is opened; only the http address reaches the
  // opener.
  ini.WriteString("CUSTOMER", "ServiceUrl", "file:///etc/passwd");
  app.OnSoftwareUpdate();
  ini.WriteString("CUSTOMER", "ServiceUrl", "sh -c reboot");
  app.OnSoftwareUpdate();
  ini.WriteString("CUSTOMER", "ServiceUrl", "http://service.example/update?x=1");
  app.OnSoftwareUpdate();
  EXPECT_THAT(opened, ElementsAre(kDefaultServiceUrl, "http://service.example/update?x=1"));
  platform::SetUrlOpener(std::move(previous));
}

TEST_F(QuelmarkAppTest, ExitClosesAndDropsTheControllerLink) {
  CQuelmarkApp& app = Start();
  EXPECT_EQ(app.ExitInstance(), 0);  // no link: nothing to do
  CMotionMgr link;
  state_.m_pMotion = &link;
  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_EQ(state_.m_pMotion, nullptr);
}

// A link source that answers only when the test lets it, as a network
// search waits for the controllers' answers.
struct SlowLinkSource {
  std::promise<void> go;
  // A shared future so the source's lambda can wait on it; the lambda blocks until go is set and
  // then returns the member link, so the struct must outlive every call.
  std::shared_future<void> gate{go.get_future().share()};
  CMotionMgr link;
  std::function<CMotionMgr*()> Source() {
    return [this] {
      gate.wait();
      return &link;
    };
  }
};

TEST_F(QuelmarkAppTest, TheWindowShowsBeforeTheControllerLinkAnswers) {
  SlowLinkSource slow;
  app_ = std::make_unique<CQuelmarkApp>(state_);
  app_->m_linkSource = slow.Source();
  ASSERT_EQ(app_->InitInstance({}, InstanceName()), TRUE);
  EXPECT_TRUE(IsWindowVisible(app_->MainFrame()->GetSafeHwnd()));
  // InitInstance returned without waiting for the source, which is still blocked on the gate.
  EXPECT_EQ(state_.m_pMotion, nullptr) << "the search is still waiting";

  slow.go.set_value();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The answer reaches the state through the message queue, so messages are pumped until it
  // arrives or 10 seconds pass.
  while (state_.m_pMotion == nullptr && std::chrono::steady_clock::now() < deadline) {
    platform::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(state_.m_pMotion, &slow.link) << "the answer reached the window";
  // Even with a link present, the connection pane reads as not connected.
  EXPECT_EQ(app_->MainFrame()->GetFrame()->FindPane(kStatusConnection)->text, NotConnectedText());
  state_.m_pMotion = nullptr;  // not the program's link: nothing to release
  EXPECT_EQ(app_->ExitInstance(), 0);
}

TEST_F(QuelmarkAppTest, ExitWaitsForTheSearchAndReleasesWhatItFound) {
  SlowLinkSource slow;
  app_ = std::make_unique<CQuelmarkApp>(state_);
  app_->m_linkSource = slow.Source();
  ASSERT_EQ(app_->InitInstance({}, InstanceName()), TRUE);
  // The gate opens only after 30 ms, while ExitInstance is already waiting on the search.
  std::thread answer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    slow.go.set_value();
  });
  // Exit before the answer was taken: the link it brings is still closed and
  // dropped, and a late answer on the queue changes nothing.
  EXPECT_EQ(app_->ExitInstance(), 0);
  answer.join();
  EXPECT_EQ(state_.m_pMotion, nullptr);
  // Delivers any answer still on the queue; the state must stay empty afterward.
  platform::PumpMessages();
  EXPECT_EQ(state_.m_pMotion, nullptr);
}

}  // namespace

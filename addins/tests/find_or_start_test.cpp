// Find-or-start without a program answering: which programs are started,
// which are refused before anything runs, how long a silent start is waited
// for (by the wait's own clock), and what the launcher's export says about
// the installation record.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "addins/find_or_start.h"
#include "addins/install_record.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/system/single_instance.h"
#include "platform/window/window.h"
#include "test_support/scoped_env.h"
#include "test_support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using addins::FindOrStartResult;

class FindOrStartTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(home_ / "program"); }
  std::string Record() const { return (home_ / "config" / "quelmark" / "install.ini").string(); }
  // A stand-in program that leaves a mark when it runs and never answers.
  fs::path Program(fs::perms perms) {
    const fs::path program = home_ / "program" / "quelmark";
    std::ofstream(program) << "#!/bin/sh\ntouch '" << Mark().string() << "'\nsleep 7\n";
    fs::permissions(program, perms, fs::perm_options::replace);
    return program;
  }
  fs::path Mark() const { return home_ / "started"; }
  bool StartedWithin(std::chrono::milliseconds wait) const {
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
      if (fs::exists(Mark())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return fs::exists(Mark());
  }

  test_support::ScratchFolder runtime_{"fos-run"};
  test_support::ScratchFolder home_{"fos-home"};
  test_support::ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.path().string()};
  test_support::ScopedEnv config_env_{"XDG_CONFIG_HOME", (home_ / "config").string()};
};

TEST_F(FindOrStartTest, OnlyAnAbsoluteExecutableNobodyElseMayWriteIsStarted) {
  using P = fs::perms;
  struct Case {
    const char* what;
    std::string folder;
    fs::perms perms;
  };
  const std::string folder = (home_ / "program").string();
  const Case cases[] = {
      {"relative folder", "program", P::owner_all},
      {"group-writable", folder, P::owner_all | P::group_write | P::group_exec},
      {"others-writable", folder, P::owner_all | P::others_write},
      {"not executable", folder, P::owner_read | P::owner_write},
  };
  for (const Case& c : cases) {
    Program(c.perms);
    ASSERT_TRUE(addins::WriteInstallRecord(Record(), c.folder));
    const addins::FindOrStartOutcome outcome = addins::FindOrStartMainProgram({"x"});
    EXPECT_EQ(outcome.result, FindOrStartResult::kBadProgram) << c.what;
    EXPECT_FALSE(outcome.started) << c.what;
  }
  EXPECT_FALSE(StartedWithin(std::chrono::milliseconds(300)));
  std::string why;
  EXPECT_TRUE(addins::IsSafeProgram(Program(P::owner_all | P::group_read | P::group_exec).string(), &why))
      << why;
}

TEST_F(FindOrStartTest, AProgramThatDoesNotAnswerWithinFiveSecondsIsNotUsed) {
  Program(fs::perms::owner_all);
  ASSERT_TRUE(addins::WriteInstallRecord(Record(), (home_ / "program").string() + "/"));
  // The wait's own clock, which only its pauses move.
  std::int64_t clock = 0;
  std::vector<int> pauses;
  addins::FindOrStartOptions options;
  options.now_ms = [&clock] { return clock; };
  options.pause = [&](int ms) {
    pauses.push_back(ms);
    clock += ms;
  };
  const addins::FindOrStartOutcome outcome = addins::FindOrStartMainProgram({"x"}, options);
  EXPECT_EQ(outcome.result, FindOrStartResult::kNotAnswered);
  EXPECT_TRUE(outcome.started);
  // A look every 100 ms, the first after one pause, for five seconds from
  // that look and at most one pause more.
  EXPECT_EQ(std::count(pauses.begin(), pauses.end(), options.poll_ms),
            static_cast<std::ptrdiff_t>(pauses.size()));
  EXPECT_GT(clock - options.poll_ms, options.start_wait_ms);
  EXPECT_LE(clock - options.poll_ms, options.start_wait_ms + options.poll_ms);
  EXPECT_TRUE(StartedWithin(std::chrono::seconds(20))) << "the program was started";
}

TEST_F(FindOrStartTest, LauncherExportTellsOnlyAnUnreadableRecord) {
  void* launcher = dlopen(QUELMARK_LAUNCHER, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(launcher, nullptr) << dlerror();
  auto run = reinterpret_cast<int (*)()>(dlsym(launcher, "RunQuelmark"));
  ASSERT_NE(run, nullptr);
  platform::ScriptedMessageBoxes boxes;
  // Nothing installed: -1 without a word.
  EXPECT_EQ(run(), -1);
  EXPECT_TRUE(boxes.Texts().empty());
  // A record that cannot be read (a link to itself): the errno is shown.
  fs::create_directories(fs::path(Record()).parent_path());
  fs::create_symlink("install.ini", Record());
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Error Code : 40"});
  // A record without the program folder reads as a missing value.
  fs::remove(Record());
  std::ofstream(Record()) << "[AppPaths]\nOther=1\n";
  boxes.Clear();
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Error Code : 2"});
  dlclose(launcher);
}

// Two sessions of one user, each with the program on its own display: a
// send from a display reaches the program on that display only.
TEST_F(FindOrStartTest, ASendReachesTheProgramOnItsOwnDisplay) {
  Program(fs::perms::owner_all);
  ASSERT_TRUE(addins::WriteInstallRecord(Record(), (home_ / "program").string()));
  test_support::ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  test_support::ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  HWND window = platform::CreateHeadlessWindow(4, 4, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; });
  std::unique_ptr<platform::SingleInstance> programs[2];
  const char* displays[2] = {":5", "remote:11.0"};
  for (int i = 0; i < 2; ++i) {
    test_support::ScopedEnv display("DISPLAY", displays[i]);
    programs[i] = platform::SingleInstance::Claim("quelmark");
    ASSERT_TRUE(programs[i]->IsFirst()) << displays[i];
    programs[i]->Listen(window, WM_USER + 100);
  }
  for (const char* from : {"remote:11", ":5.0", "remote:11.1"}) {
    test_support::ScopedEnv display("DISPLAY", from);
    EXPECT_EQ(addins::FindOrStartMainProgram({std::string("from ") + from}).result,
              FindOrStartResult::kHandedOver);
  }
  EXPECT_EQ(programs[0]->TakeRequests(), std::vector<std::string>{"from :5.0"});
  EXPECT_EQ(programs[1]->TakeRequests(), (std::vector<std::string>{"from remote:11", "from remote:11.1"}));
  EXPECT_FALSE(StartedWithin(std::chrono::milliseconds(0)));
  DestroyWindow(window);
  platform::ClearMessageQueue();
}

}  // namespace

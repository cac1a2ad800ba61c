// Find-or-start without a program answering: which programs are started,
// which are refused before anything runs, how long a silent start is waited
// for (by the wait's own clock), and what the launcher's export says about
// the installation record; then a running program that holds or refuses a
// request, or has stopped answering, and what the sender says of it.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "addins/exchange_folder.h"
#include "addins/find_or_start.h"
#include "addins/handover_request.h"
#include "addins/install_record.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/system/single_instance.h"
#include "platform/window/window.h"
#include "test_support/fake_instance.h"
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

namespace {

// The program running on this display, answering each request later as
// the test says: the requests it received, with the way back to their
// senders.
class AnsweringProgram {
 public:
  AnsweringProgram() {
    instance_ = platform::SingleInstance::Claim("quelmark");
    instance_->Listen(nullptr, 0, true);
  }
  bool Running() const { return instance_->IsFirst(); }
  // The requests received by now, looked at again (a counted number of
  // times) until there are `count`.
  std::vector<platform::SingleInstance::Request> Received(std::size_t count) {
    std::vector<platform::SingleInstance::Request> received;
    for (int look = 0; look < 20000; ++look) {
      for (platform::SingleInstance::Request& r : instance_->TakePending()) received.push_back(std::move(r));
      if (received.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return received;
  }

 private:
  std::unique_ptr<platform::SingleInstance> instance_;
};

class FindOrStartAnswers : public FindOrStartTest {
 protected:
  test_support::ScopedEnv platform_{"QT_QPA_PLATFORM", nullptr};
  test_support::ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
  test_support::ScopedEnv display_{"DISPLAY", ":8"};
};

// A program whose question or dialog holds a request past the verdict's
// wait: the sender returns saying so, and the requests after it are not
// handed over; the launcher returns its own value for it and leaves the
// drawing in the exchange folder. A refusal comes with the program's reason.
TEST_F(FindOrStartAnswers, ARequestHeldOrRefusedByTheProgramIsToldAsSuch) {
  AnsweringProgram program;
  ASSERT_TRUE(program.Running());
  addins::FindOrStartOptions options;
  options.fallback_folder = (home_ / "program").string();  // never started: it runs
  options.verdict_wait_ms = 50;
  addins::FindOrStartOutcome outcome;
  std::thread sender([&] { outcome = addins::FindOrStartMainProgram({"first", "second"}, options); });
  std::vector<platform::SingleInstance::Request> received = program.Received(1);
  sender.join();  // unanswered: the wait ends it
  EXPECT_EQ(outcome.result, FindOrStartResult::kHeld);
  EXPECT_EQ(outcome.handed_over, 0u);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].text, "first");
  // Anything sent after it was received before the sender returned.
  EXPECT_TRUE(program.Received(0).empty()) << "a request after the held one was handed over";
  EXPECT_EQ(addins::SendOutcomeText(outcome, "a.dxf"),
            "a.dxf waits in the program until the question or dialog open there is answered");

  sender = std::thread([&] { outcome = addins::FindOrStartMainProgram({"first"}, options); });
  received = program.Received(1);
  ASSERT_EQ(received.size(), 1u);
  received[0].reply.Give(platform::SingleInstance::Verdict::kRefused, "replaced at once by b.dxf");
  sender.join();
  EXPECT_EQ(outcome.result, FindOrStartResult::kRefused);
  EXPECT_EQ(outcome.reason, "replaced at once by b.dxf");
  EXPECT_EQ(addins::SendOutcomeText(outcome, "a.dxf"), "the program did not open a.dxf: replaced at once by b.dxf");

  // Opened, and its download refused: taken up all the same, with the
  // reason. (Answered within the default wait, which it ends.)
  addins::FindOrStartOptions answered = options;
  answered.verdict_wait_ms = platform::SingleInstance::kVerdictWaitMs;
  sender = std::thread([&] { outcome = addins::FindOrStartMainProgram({"first"}, answered); });
  received = program.Received(1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0].reply.NoteOpened());
  received[0].reply.Give(platform::SingleInstance::Verdict::kNotDownloaded,
                         "The drawing is outside the machine's range!");
  sender.join();
  EXPECT_EQ(outcome.result, FindOrStartResult::kNotDownloaded);
  EXPECT_EQ(outcome.handed_over, 1u);
  EXPECT_EQ(addins::SendOutcomeText(outcome, "a.dxf"),
            "a.dxf is open in the program but was not downloaded: The drawing is outside the "
            "machine's range!");

  // The launcher, with an AI drawing waiting in the exchange folder.
  const addins::ExchangeFolder folder = addins::ExchangeFolder::Open(true);
  std::ofstream(home_ / "drawing.ai") << "%!PS-Adobe-3.0\n";
  std::string why;
  const std::string name = folder.Copy(addins::HandoverKind::kAi, (home_ / "drawing.ai").string(), &why);
  ASSERT_FALSE(name.empty()) << why;
  int run = 0;
  sender = std::thread([&] { run = addins::RunMainProgram(1, options); });
  received = program.Received(1);
  sender.join();
  EXPECT_EQ(run, addins::kRunHeld);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NE(received[0].text.find(name), std::string::npos) << received[0].text;
  EXPECT_EQ(folder.Waiting(addins::HandoverKind::kAi), std::vector<std::string>{name});
}

// A program that holds the connection past the sender's wait, and what
// the sender says of it: one that opened the drawing and was still at its
// download when the verdict's wait ran out is not said to hold the drawing
// behind a question or dialog; one that began its answer and held it ends
// the wait for the rest of it (set short here), and the requests after it
// are not handed over.
TEST_F(FindOrStartAnswers, AProgramHoldingItsAnswerEndsTheSendersWaitSayingHowFarItGot) {
  struct Case {
    const char* what;
    const char* reply;
    int verdict_wait_ms;
    int rest_wait_ms;
    FindOrStartResult result;
    std::size_t handed_over;
    const char* said;
  };
  const Case cases[] = {
      {"opened, its download going on", "oko", 50, platform::SingleInstance::kReplyWaitMs,
       FindOrStartResult::kOpened, 1,
       "a.dxf is open in the program; its download had not ended when the wait for it ran out"},
      {"an answer cut short", "o", platform::SingleInstance::kVerdictWaitMs, 50,
       FindOrStartResult::kPartReply, 0,
       "the program is running but answered only in part (busy or stopped); a.dxf was not "
       "handed over"},
  };
  const std::string path = platform::SingleInstance::Find("quelmark")->SocketPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::FakeInstance program(path, -1, c.reply, {0, 0, true, 60000});
    ASSERT_TRUE(program.Listening());
    addins::FindOrStartOptions options;
    options.fallback_folder = (home_ / "program").string();  // never started: it runs
    options.verdict_wait_ms = c.verdict_wait_ms;
    options.reply_rest_wait_ms = c.rest_wait_ms;
    const addins::FindOrStartOutcome outcome =
        addins::FindOrStartMainProgram({"first", "second"}, options);
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.handed_over, c.handed_over);
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(program.Taken(), 1);
    EXPECT_EQ(addins::SendOutcomeText(outcome, "a.dxf"), c.said);
  }
}

// A program that stopped answering (its socket takes the connection, nothing
// reads it, as with a program stopped by a signal), or that began its answer
// and then held the connection (stalled, or another process of this user at
// the socket): the send tool ends within its wait, with 1, saying that the
// program was found and did not answer, or answered only in part; not that
// it could not be found or started. The one that answers in part holds the
// connection far longer than the tool's wait and then hangs up: a tool that
// read on would say only that it found nothing, and fail rather than hang.
TEST_F(FindOrStartAnswers, TheSendToolSaysAProgramThatStoppedAnsweringWasFound) {
  const std::string path = platform::SingleInstance::Find("quelmark")->SocketPath();
  ASSERT_FALSE(path.empty());
  struct Case {
    const char* what;
    const char* reply;  // nullptr: nothing reads the connection
    const char* said;
  };
  const Case cases[] = {
      {"stopped", nullptr, "running but does not answer"},
      {"answered in part", "o", "running but answered only in part"},
  };
  std::ofstream(home_ / "line2.dxf") << "0\nEOF\n";
  const fs::path errors = home_ / "errors.txt";
  const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "quelmark-send";
  const std::string command = "'" + tool.string() + "' --dxf '" + (home_ / "line2.dxf").string() +
                              "' 2>'" + errors.string() + "'";
  for (const Case& c : cases) {
    std::unique_ptr<test_support::FakeInstance> stalled;
    int stopped = -1;
    if (c.reply != nullptr) {
      stalled = std::make_unique<test_support::FakeInstance>(
          path, -1, c.reply, test_support::FakeInstance::After{0, 0, true, 60000});
      ASSERT_TRUE(stalled->Listening()) << c.what;
    } else {
      stopped = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
      ASSERT_EQ(bind(stopped, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << c.what;
      ASSERT_EQ(listen(stopped, 8), 0) << c.what;
    }
    const int status = std::system(command.c_str());
    if (stopped >= 0) close(stopped);
    stalled.reset();
    unlink(path.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.what << " " << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.what;
    std::ifstream in(errors);
    const std::string said((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find("line2.dxf was not handed over"), std::string::npos) << said;
    EXPECT_EQ(said.find("could not be found"), std::string::npos) << said;
    // Its copy of the drawing is not left behind.
    EXPECT_TRUE(addins::ExchangeFolder::Open(false).Waiting(addins::HandoverKind::kDxf).empty())
        << c.what;
  }
}

}  // namespace

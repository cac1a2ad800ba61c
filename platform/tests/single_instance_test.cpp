#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/loop/message_loop.h"
#include "platform/system/display_key.h"
#include "platform/system/single_instance.h"
#include "test_support/fake_instance.h"
#include "test_support/scoped_env.h"
#include "test_support/scratch_folder.h"

extern char** environ;

namespace {

using ::testing::ElementsAre;

// Run as the second start by the test below (the variable names the instance).
TEST(SingleInstanceSecondStart, HandsOverAndEnds) {
  const char* name = std::getenv("QUELMARK_SECOND_START");
  if (name == nullptr) GTEST_SKIP() << "only as the second start of the test below";
  auto second = platform::SingleInstance::Claim(name);
  ASSERT_FALSE(second->IsFirst());
  ASSERT_TRUE(second->HandOver("open /tmp/图纸.dxf"));
}

TEST(SingleInstance, ASecondStartHandsOverToTheFirstAndExits) {
  const std::string name = "quelmark-test-" + std::to_string(getpid());
  auto first = platform::SingleInstance::Claim(name);
  ASSERT_TRUE(first->IsFirst());
  platform::ClearMessageQueue();
  int arrived = 0;
  HWND w = platform::CreateHeadlessWindow(4, 4, [&](HWND, UINT m, WPARAM, LPARAM) {
    if (m == WM_USER + 100) {
      ++arrived;
      PostQuitMessage(0);
    }
    return LRESULT{0};
  });
  first->Listen(w, WM_USER + 100);

  std::string variable = "QUELMARK_SECOND_START=" + name;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  env.push_back(variable.data());
  env.push_back(nullptr);
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=SingleInstanceSecondStart.*";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
  EXPECT_EQ(platform::RunMessageLoop(20000), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(arrived, 1);
  EXPECT_THAT(first->TakeRequests(), ElementsAre("open /tmp/图纸.dxf"));
  // A third claim while the first lives is a later start too.
  EXPECT_FALSE(platform::SingleInstance::Claim(name)->IsFirst());
  const std::string socket = first->SocketPath();
  first.reset();
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_TRUE(platform::SingleInstance::Claim(name)->IsFirst());  // free again
  DestroyWindow(w);
}

// The display a start is keyed by, from the session's environment.
TEST(DisplayKey, TellsDisplaysApartAsTheWindowSystemDoes) {
  struct Case {
    const char* platform;
    const char* x;
    const char* wayland;
    const char* key;
  };
  const Case cases[] = {
      {nullptr, ":0", nullptr, "x:0"},
      {nullptr, ":0.1", nullptr, "x:0"},  // another screen of the same display
      {nullptr, "unix:0.0", nullptr, "x:0"},
      {nullptr, ":1", nullptr, "x:1"},
      // One X server however this machine is named in front of its number.
      {nullptr, "localhost:10.0", nullptr, "x:10"},
      {nullptr, "LocalHost:0", nullptr, "x:0"},
      {nullptr, "127.0.0.1:0.0", nullptr, "x:0"},
      {nullptr, "tcp/localhost:0", nullptr, "x:0"},
      {nullptr, "[::1]:0", nullptr, "x:0"},
      {nullptr, "::1:0", nullptr, "x:0"},
      {nullptr, "remote:10.0", nullptr, "xremote:10"},  // another machine's
      {nullptr, "127.0.0.1.example:0", nullptr, "x127.0.0.1.example:0"},
      {nullptr, "Host/Unix:3", nullptr, "xunix:3"},
      {"xcb", ":2", "wayland-0", "x:2"},
      {nullptr, ":2", "wayland-0", "x:2"},  // the session's X display beside Wayland
      {"wayland", ":2", "wayland-1", "wl:wayland-1"},
      {"wayland;xcb", ":2", nullptr, "wl:wayland-0"},
      {nullptr, nullptr, "wayland-1", "wl:wayland-1"},
      {nullptr, nullptr, "/run/user/7/wl 0", "wl:_run_user_7_wl_0"},
      {"xcb", nullptr, "wayland-1", "nodisplay"},
      {"offscreen", ":0", "wayland-0", "offscreen"},
      {"vnc:size=800x600", nullptr, nullptr, "vnc"},
      {nullptr, nullptr, nullptr, "nodisplay"},
      {nullptr, "", "", "nodisplay"},
  };
  for (const Case& c : cases) {
    test_support::ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
    test_support::ScopedEnv x("DISPLAY", c.x);
    test_support::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(platform::DisplayKey(), c.key)
        << (c.platform ? c.platform : "-") << " " << (c.x ? c.x : "-") << " " << (c.wayland ? c.wayland : "-");
  }
  // This machine by its own name.
  char own[256] = {};
  ASSERT_EQ(gethostname(own, sizeof own - 1), 0);
  for (const std::string& display : {std::string(own) + ":3", std::string(own) + ":3.1"}) {
    test_support::ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
    test_support::ScopedEnv x("DISPLAY", display);
    EXPECT_EQ(platform::DisplayKey(), "x:3") << display;
  }
  // A key too long for a socket's name is a hash of it, the same each time.
  test_support::ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  test_support::ScopedEnv x("DISPLAY", std::string(200, 'h') + ":1");
  const std::string key = platform::DisplayKey();
  EXPECT_EQ(key.size(), 17u) << key;
  EXPECT_EQ(platform::DisplayKey(), key);
  test_support::ScopedEnv other("DISPLAY", std::string(200, 'h') + ":2");
  EXPECT_NE(platform::DisplayKey(), key);
}

class InstanceStart : public ::testing::Test {
 protected:
  // A start's request taken by `instance`, as its window would take it.
  static std::vector<std::string> Taken(platform::SingleInstance& instance) {
    for (int i = 0; i < 100; ++i) platform::PumpMessages();
    return instance.TakeRequests();
  }
  HWND Window() {
    windows_.push_back(platform::CreateHeadlessWindow(4, 4, [](HWND, UINT, WPARAM, LPARAM) { return LRESULT{0}; }));
    return windows_.back();
  }
  void TearDown() override {
    for (HWND w : windows_) DestroyWindow(w);
    platform::ClearMessageQueue();
  }

  test_support::ScratchFolder runtime_{"instance-run"};
  test_support::ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.path().string()};
  test_support::ScopedEnv platform_{"QT_QPA_PLATFORM", nullptr};
  test_support::ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
  std::vector<HWND> windows_;
};

// A start on a second display (another session, a remote desktop) is the
// first there; a request from a display reaches the program on that display.
TEST_F(InstanceStart, EachDisplayHasAFirstInstanceOfItsOwn) {
  std::unique_ptr<platform::SingleInstance> on_0, on_10;
  {
    test_support::ScopedEnv display("DISPLAY", ":0");
    on_0 = platform::SingleInstance::Claim("quelmark");
    ASSERT_TRUE(on_0->IsFirst());
    on_0->Listen(Window(), WM_USER + 100);
  }
  {
    test_support::ScopedEnv display("DISPLAY", "localhost:10.0");
    on_10 = platform::SingleInstance::Claim("quelmark");
    ASSERT_TRUE(on_10->IsFirst());
    on_10->Listen(Window(), WM_USER + 100);
    EXPECT_TRUE(platform::SingleInstance::Find("quelmark")->HandOver("from ten"));
  }
  {
    test_support::ScopedEnv display("DISPLAY", ":0.0");
    EXPECT_FALSE(platform::SingleInstance::Claim("quelmark")->IsFirst());
    EXPECT_TRUE(platform::SingleInstance::Find("quelmark")->HandOver("from zero"));
  }
  EXPECT_THAT(Taken(*on_0), ElementsAre("from zero"));
  EXPECT_THAT(Taken(*on_10), ElementsAre("from ten"));
  EXPECT_NE(on_0->SocketPath(), on_10->SocketPath());
}

// A start that meets the program on its way out, or a socket that is no
// instance of ours: it becomes the first once the other is gone, and tells
// when it never answers, in a counted number of tries.
TEST_F(InstanceStart, AStartMeetingAnInstanceThatDoesNotTakeItsRequest) {
  test_support::ScopedEnv display("DISPLAY", ":3");
  using Delivery = platform::SingleInstance::Delivery;
  const std::string path = platform::SingleInstance::Find("quelmark")->SocketPath();
  struct Case {
    const char* what;
    int requests;  // that it takes before it goes; -1: it stays
    const char* reply;
    bool first;
    Delivery delivery;
    int taken;
  };
  const Case cases[] = {
      {"exiting: hangs up twice, then gone", 2, "", true, Delivery::kNobody, 2},
      {"exiting: answers nonsense once, then gone", 1, "no", true, Delivery::kNobody, 1},
      {"not ours: always hangs up", -1, "", false, Delivery::kDropped, 5},
      {"not ours: always answers nonsense", -1, "xx", false, Delivery::kDropped, 5},
  };
  for (const Case& c : cases) {
    test_support::FakeInstance fake(path, c.requests, c.reply);
    ASSERT_TRUE(fake.Listening()) << c.what;
    platform::SingleInstance::StartOutcome start =
        platform::SingleInstance::ClaimOrHandOver("quelmark", "open /tmp/a.dxf", 5);
    EXPECT_EQ(start.instance != nullptr && start.instance->IsFirst(), c.first) << c.what;
    if (!c.first) {
      EXPECT_EQ(start.delivery, c.delivery) << c.what;
    }
    EXPECT_EQ(fake.Taken(), c.taken) << c.what;
  }
  // A socket file nobody listens on (a program that died): first at once.
  {
    test_support::FakeInstance dead(path, 0, "");
    ASSERT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_TRUE(platform::SingleInstance::ClaimOrHandOver("quelmark", "x", 1).instance->IsFirst());
}

// The program at its exit stops listening first: a start from then on is the
// first itself, and the exit that follows leaves the new socket alone.
TEST_F(InstanceStart, AnInstanceOnItsWayOutLeavesTheNextStartItsSocket) {
  test_support::ScopedEnv display("DISPLAY", ":4");
  auto old = platform::SingleInstance::Claim("quelmark");
  ASSERT_TRUE(old->IsFirst());
  old->Listen(Window(), WM_USER + 100);
  auto running = platform::SingleInstance::ClaimOrHandOver("quelmark", "open", 3);
  EXPECT_EQ(running.instance, nullptr);
  EXPECT_EQ(running.delivery, platform::SingleInstance::Delivery::kTaken);
  EXPECT_THAT(Taken(*old), ElementsAre("open"));
  old->StopListening();
  auto next = platform::SingleInstance::ClaimOrHandOver("quelmark", "open", 1);
  ASSERT_NE(next.instance, nullptr);
  ASSERT_TRUE(next.instance->IsFirst());
  old.reset();
  EXPECT_TRUE(std::filesystem::exists(next.instance->SocketPath()));
  EXPECT_FALSE(platform::SingleInstance::Claim("quelmark")->IsFirst());
}

}  // namespace

namespace {

// A runtime folder of the test's own and an X display of its own, with
// neither Qt nor Wayland naming another: the instances it makes meet no
// other test's.
struct OwnRuntimeAndDisplay {
  OwnRuntimeAndDisplay(const char* scratch, const char* x)
      : runtime(scratch),
        runtime_env("XDG_RUNTIME_DIR", runtime.path().string()),
        display("DISPLAY", x) {}
  test_support::ScratchFolder runtime;
  test_support::ScopedEnv runtime_env;
  test_support::ScopedEnv display;
  test_support::ScopedEnv platform{"QT_QPA_PLATFORM", nullptr};
  test_support::ScopedEnv wayland{"WAYLAND_DISPLAY", nullptr};
};

// An instance that answers later: its sender hears what became of the
// request once the instance says so; a reply dropped unanswered, or still
// queued when the instance stops listening, tells the sender the program
// closed, and by then the socket is gone, so that a start tries again and
// becomes the first. A refusal carries its reason. A sender waits for the
// verdict a bounded time and then ends (held), and cannot be told after.
TEST(SingleInstanceAnswers, TheSenderHearsWhatBecameOfItsRequest) {
  const OwnRuntimeAndDisplay own("instance-answers", ":7");
  using Delivery = platform::SingleInstance::Delivery;
  using Verdict = platform::SingleInstance::Verdict;
  struct Case {
    const char* what;
    std::function<void(platform::SingleInstance::Request&)> answer;
    Delivery delivery;
    std::string reason = {};  // what the sender heard of a refusal
    // The verdict's wait of the sender, and whether the answer comes only
    // once the sender has ended.
    int wait_ms = platform::SingleInstance::kVerdictWaitMs;
    bool answer_after_sender = false;
  };
  // A sender beside the test, which hands the first its answer meanwhile.
  auto deliver = [](const Case& c, platform::SingleInstance& first) {
    Delivery delivery = Delivery::kNobody;
    std::string reason = "untouched";
    std::atomic<bool> done{false};
    std::thread sender([&delivery, &reason, &c, &done] {
      delivery = platform::SingleInstance::Find("quelmark")->Deliver("open", c.wait_ms, &reason);
      done = true;
    });
    std::vector<platform::SingleInstance::Request> taken;
    while (taken.empty()) {
      taken = first.TakePending();
      std::this_thread::yield();
    }
    EXPECT_EQ(taken[0].text, "open");
    // A sender that would wait on is answered after a generous count of
    // looks, so that it ends (and the case fails) rather than hangs.
    for (int look = 0; c.answer_after_sender && !done && look < 20000; ++look)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    c.answer(taken[0]);
    sender.join();
    const bool with_reason =
        c.delivery == Delivery::kRefused || c.delivery == Delivery::kNotDownloaded;
    EXPECT_EQ(reason, with_reason ? c.reason : "untouched") << c.what;
    return delivery;
  };
  auto first = platform::SingleInstance::Claim("quelmark");
  ASSERT_TRUE(first->IsFirst());
  first->Listen(nullptr, 0, true);
  const std::string long_reason(platform::SingleInstance::kMaxReason + 100, 'r');
  // Three-byte characters after two bytes: the limit falls inside one.
  std::string long_chinese = "xx";
  while (long_chinese.size() < platform::SingleInstance::kMaxReason + 10) long_chinese += "图";
  const Case cases[] = {
      {"taken", [](auto& r) { EXPECT_TRUE(r.reply.Give(Verdict::kTaken)); }, Delivery::kTaken},
      {"refused", [](auto& r) { EXPECT_TRUE(r.reply.Give(Verdict::kRefused)); },
       Delivery::kRefused},
      {"refused with its reason, escapes made harmless",
       [](auto& r) { EXPECT_TRUE(r.reply.Give(Verdict::kRefused, "replaced by \x1b[2Jb.dxf\n")); },
       Delivery::kRefused, "replaced by ?[2Jb.dxf?"},
      {"refused with a reason too long",
       [&](auto& r) { EXPECT_TRUE(r.reply.Give(Verdict::kRefused, long_reason)); },
       Delivery::kRefused, long_reason.substr(0, platform::SingleInstance::kMaxReason)},
      {"refused with a reason too long, cut between two characters",
       [&](auto& r) { EXPECT_TRUE(r.reply.Give(Verdict::kRefused, long_chinese)); },
       Delivery::kRefused, long_chinese.substr(0, platform::SingleInstance::kMaxReason - 2)},
      // C1 controls are escapes to terminals too, raw and coded in UTF-8;
      // a no-break space (U+00A0) and a Chinese character are text.
      {"refused with C1 controls made harmless",
       [](auto& r) {
         EXPECT_TRUE(r.reply.Give(Verdict::kRefused,
                                  "a\x9b"
                                  "2Jb\xc2\x9b"
                                  "c\xc2\x85\xc2\xa0图\x7f"));
       },
       Delivery::kRefused, "a?2Jb?c?\xc2\xa0图?"},
      {"opened, its download not done, and why",
       [](auto& r) {
         EXPECT_TRUE(r.reply.NoteOpened());
         EXPECT_TRUE(r.reply.Give(Verdict::kNotDownloaded, "outside the machine's range"));
       },
       Delivery::kNotDownloaded, "outside the machine's range"},
      {"opened, then taken",
       [](auto& r) {
         EXPECT_TRUE(r.reply.NoteOpened());
         EXPECT_TRUE(r.reply.Give(Verdict::kTaken));
       },
       Delivery::kTaken},
      {"closing", [](auto& r) { EXPECT_TRUE(r.reply.Give(Verdict::kClosing)); },
       Delivery::kClosing},
      {"dropped unanswered",
       [](auto& r) { platform::SingleInstance::Reply gone = std::move(r.reply); },
       Delivery::kClosing},
      // Held past the sender's wait: the sender ends, and the verdict
      // given later finds nobody to hear it.
      {"held past the wait",
       [](auto& r) { EXPECT_FALSE(r.reply.Give(Verdict::kTaken)); },
       Delivery::kHeld,
       {},
       50,
       true},
  };
  for (const Case& c : cases) EXPECT_EQ(deliver(c, *first), c.delivery) << c.what;
  // Opened, and still at its download when the sender's wait ran out: not
  // held by a dialog.
  {
    Delivery opened = Delivery::kNobody;
    std::atomic<bool> done{false};
    std::thread sender([&] {
      opened = platform::SingleInstance::Find("quelmark")->Deliver("open", 50);
      done = true;
    });
    std::vector<platform::SingleInstance::Request> taken;
    while (taken.empty()) taken = first->TakePending();
    EXPECT_TRUE(taken[0].reply.NoteOpened());
    for (int look = 0; !done && look < 20000; ++look)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    taken[0].reply.Give(Verdict::kTaken);
    sender.join();
    EXPECT_EQ(opened, Delivery::kOpened);
  }
  // Still queued when the instance stops listening: the socket is gone by
  // the time the sender hears it.
  int arrived = 0;
  HWND window = platform::CreateHeadlessWindow(4, 4, [&arrived](HWND, UINT m, WPARAM, LPARAM) {
    if (m == WM_USER + 100) ++arrived;
    return LRESULT{0};
  });
  auto second = platform::SingleInstance::Claim("quelmark-second");
  ASSERT_TRUE(second->IsFirst());
  second->Listen(window, WM_USER + 100, true);
  const std::string path = second->SocketPath();
  Delivery delivery = Delivery::kNobody;
  bool socket_left = true;
  std::thread sender([&] {
    delivery = platform::SingleInstance::Find("quelmark-second")->Deliver("open");
    socket_left = std::filesystem::exists(path);
  });
  while (arrived == 0) platform::PumpMessages();
  second->StopListening();
  sender.join();
  EXPECT_EQ(delivery, Delivery::kClosing);
  EXPECT_FALSE(socket_left);
  DestroyWindow(window);
  platform::ClearMessageQueue();
}

// The reason after a refusal as a peer that is not the program may send it:
// no longer than the limit and never cut inside a character, its control
// characters made '?' whether raw or coded in UTF-8; and read within the
// verdict's wait however slowly it comes. The peer trickles a byte at a
// time and counts what it could send before the sender hung up; it runs
// out long after any bound, so that a sender reading on cannot hang the
// test.
TEST(SingleInstanceAnswers, AReasonIsReadWithinTheVerdictsWaitAndMadePrintable) {
  const OwnRuntimeAndDisplay own("instance-reason", ":9");
  using Delivery = platform::SingleInstance::Delivery;
  constexpr std::size_t kMax = platform::SingleInstance::kMaxReason;
  const std::string path = platform::SingleInstance::Find("quelmark")->SocketPath();
  std::string chinese = "xx";  // the limit falls inside the 342nd character
  while (chinese.size() < kMax + 50) chinese += "图";
  struct Case {
    const char* what;
    std::string reply;
    Delivery delivery;
    std::string reason;
  };
  const Case cases[] = {
      {"too long", "okn" + chinese, Delivery::kRefused, chinese.substr(0, kMax - 2)},
      {"C1 controls, raw and in UTF-8, and a character cut short",
       "okna\x9b"
       "2J\xc2\x9b"
       "b\xe5\x9b",
       Delivery::kRefused, "a?2J?b??"},
      {"a download not done", "okd\x1b]0;title\x07", Delivery::kNotDownloaded, "?]0;title?"},
  };
  for (const Case& c : cases) {
    test_support::FakeInstance peer(path, -1, c.reply);
    ASSERT_TRUE(peer.Listening());
    std::string reason;
    EXPECT_EQ(platform::SingleInstance::Find("quelmark")->Deliver("open", 1000, &reason),
              c.delivery)
        << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
  constexpr std::size_t kTrickle = 2000;
  test_support::FakeInstance trickler(path, 1, "okn", {kTrickle, 5, false});
  ASSERT_TRUE(trickler.Listening());
  std::string reason;
  EXPECT_EQ(platform::SingleInstance::Find("quelmark")->Deliver("open", 100, &reason),
            Delivery::kRefused);
  // The sender hung up long before the reason reached its limit.
  EXPECT_LT(reason.size(), kMax) << "the reason was read on past the verdict's wait";
  EXPECT_EQ(reason, std::string(reason.size(), 'r'));
  for (int look = 0; look < 20000 && !trickler.Gone(); ++look)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(trickler.Gone());
  EXPECT_LT(trickler.Trickled(), kTrickle);
}

// A reply cut after its first byte by a peer that then holds the connection
// (a stalled program, another process of this user at the socket): the
// sender ends once its wait for the rest of the "ok" has run out (set short
// here), saying that it was answered in part, and a start does not try
// again, which would wait as long once more for each try. Beside it, the
// roads a whole "ok" or a closed connection takes. The peer holds each
// connection far longer than the wait and then hangs up: a sender that
// read on would hear only that, so the case fails rather than hangs.
TEST(SingleInstanceAnswers, AReplyCutAfterItsFirstByteEndsTheSenderWithinItsWait) {
  const OwnRuntimeAndDisplay own("instance-cut", ":11");
  using Delivery = platform::SingleInstance::Delivery;
  const std::string path = platform::SingleInstance::Find("quelmark")->SocketPath();
  constexpr int kRestMs = 50;
  constexpr int kHeldMs = 10000;
  struct Case {
    const char* what;
    const char* reply;
    bool held;  // else the peer hangs up behind the reply
    Delivery delivery;
  };
  const Case cases[] = {
      {"its first byte, then held", "o", true, Delivery::kAnsweredInPart},
      {"a byte of something else, then held", "x", true, Delivery::kAnsweredInPart},
      {"the whole \"ok\", then held: the verdict's wait", "ok", true, Delivery::kHeld},
      {"its first byte, then the end: going, or not ours", "o", false, Delivery::kDropped},
  };
  for (const Case& c : cases) {
    test_support::FakeInstance peer(path, -1, c.reply, {0, 0, c.held, kHeldMs});
    ASSERT_TRUE(peer.Listening()) << c.what;
    // A peer that hangs up is waited for as long as the sender ever waits.
    const int rest_ms = c.held ? kRestMs : platform::SingleInstance::kReplyWaitMs;
    std::string reason = "untouched";
    EXPECT_EQ(platform::SingleInstance::Find("quelmark")->Deliver("open", 50, &reason, rest_ms),
              c.delivery)
        << c.what;
    EXPECT_EQ(reason, "untouched") << c.what;
    EXPECT_EQ(peer.Taken(), 1) << c.what;
  }
  // A start meeting it ends after its first try, without a window of its
  // own beside the running program's.
  test_support::FakeInstance peer(path, -1, "o", {0, 0, true, kHeldMs});
  ASSERT_TRUE(peer.Listening());
  const platform::SingleInstance::StartOutcome start = platform::SingleInstance::ClaimOrHandOver(
      "quelmark", "open /tmp/a.dxf", 3, platform::SingleInstance::kVerdictWaitMs, kRestMs);
  EXPECT_EQ(start.instance, nullptr);
  EXPECT_EQ(start.delivery, Delivery::kAnsweredInPart);
  EXPECT_EQ(peer.Taken(), 1) << "tried again after an answer cut short";
}

// A program stopped (a signal, a debugger) with earlier senders queued at
// its socket: once the queue of connections is full, a blocking connect
// waits for as long as it stays stopped. A sender, a start and the check
// that the program lives each end within the reply's wait, hearing that the
// program lives and does not answer; the start neither takes the socket
// over nor shows a window of its own. Should one still hang, the socket is
// closed after a counted number of looks, which lets it go: the case fails
// rather than hangs.
TEST(SingleInstanceAnswers, AProgramWhoseQueueOfConnectionsIsFullHoldsNoSender) {
  const OwnRuntimeAndDisplay own("instance-queue-full", ":12");
  using Delivery = platform::SingleInstance::Delivery;
  const std::string path = platform::SingleInstance::Find("quelmark")->SocketPath();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  // A socket that never takes a connection, its queue filled to the brim.
  const int stopped = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(bind(stopped, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(stopped, 0), 0);
  std::vector<int> queued;
  for (int i = 0; i < 64; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(fd);
      break;
    }
    queued.push_back(fd);
  }
  ASSERT_LT(queued.size(), 64u) << "the queue never filled";

  std::atomic<bool> done{false};
  Delivery delivered = Delivery::kTaken;
  platform::SingleInstance::StartOutcome start;
  bool answers = false;
  std::thread senders([&] {
    delivered = platform::SingleInstance::Find("quelmark")->Deliver("open", 50);
    start = platform::SingleInstance::ClaimOrHandOver("quelmark", "open /tmp/a.dxf", 3);
    answers = platform::SingleInstance::Find("quelmark")->Answers();
    done = true;
  });
  // The two deliveries wait 5 s each at most; far more looks than that.
  for (int look = 0; look < 1200 && !done; ++look)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const bool ended_in_time = done.load();
  close(stopped);
  for (const int fd : queued) close(fd);
  senders.join();
  ASSERT_TRUE(ended_in_time) << "a sender waited on a full queue as long as it stayed full";
  EXPECT_EQ(delivered, Delivery::kNoAnswer);
  EXPECT_EQ(start.instance, nullptr) << "a start beside the stopped program took its place";
  EXPECT_EQ(start.delivery, Delivery::kNoAnswer);
  EXPECT_TRUE(answers);
  unlink(path.c_str());
}

// A program stopped (by a signal, a debugger) while a start handed its
// request over: the start gave up waiting for the "ok" and told the person
// that the program does not answer. Once the program goes on it must not
// take the request up after all; the next one it takes as ever.
TEST(SingleInstanceAnswers, ARequestWhoseSenderGaveUpBeforeTheOkIsNotTakenUp) {
  const OwnRuntimeAndDisplay own("instance-gave-up", ":10");
  for (const bool answer_later : {false, true}) {
    auto first = platform::SingleInstance::Claim("quelmark");
    ASSERT_TRUE(first->IsFirst());
    // Not listening yet, as a stopped program: the connection waits in the
    // socket's queue, and its sender has given up and gone by the time the
    // program reads it.
    const int gave_up = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, first->SocketPath().c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(connect(gave_up, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string stale = "open /tmp/stale.dxf";
    ASSERT_EQ(send(gave_up, stale.data(), stale.size(), 0), static_cast<ssize_t>(stale.size()));
    shutdown(gave_up, SHUT_WR);
    close(gave_up);
    first->Listen(nullptr, 0, answer_later);
    // The next sender, answered; it is read after the one queued before it.
    std::thread sender(
        [] { platform::SingleInstance::Find("quelmark")->Deliver("open /tmp/next.dxf", 2000); });
    std::vector<std::string> taken;
    for (int look = 0;
         look < 20000 && std::find(taken.begin(), taken.end(), "open /tmp/next.dxf") == taken.end();
         ++look) {
      for (platform::SingleInstance::Request& r : first->TakePending()) {
        taken.push_back(r.text);
        r.reply.Give(platform::SingleInstance::Verdict::kTaken);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    sender.join();
    EXPECT_THAT(taken, ElementsAre("open /tmp/next.dxf"))
        << (answer_later ? "answering later" : "at once");
  }
}

// Starts that meet a socket left by a program that died each look at it and
// bind their own under a lock on the sockets' folder: without it two starts
// can both find the old socket dead, and the later one's unlink takes the
// earlier one's new socket away, so both run as the first.
class ClaimLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SingleInstance::Find("quelmark");  // the folder exists
    path_ = platform::SingleInstance::Find("quelmark")->SocketPath();
  }
  // A socket file nobody listens on any more.
  void LeaveDeadSocket() {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    unlink(path_.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
  }
  // A forked start: claims once `go` closes, writes '1' (first) or '0' to
  // `said`, and holds its instance until `hold` closes.
  static pid_t ForkStart(const int (&go)[2], const int (&hold)[2], const int (&said)[2]) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (int fd : {go[1], hold[1], said[0]}) close(fd);
    char byte = 0;
    while (read(go[0], &byte, 1) > 0) {
    }
    auto start = platform::SingleInstance::Claim("quelmark");
    start->Listen(nullptr, 0);  // takes the other starts' looks
    const char first = start->IsFirst() ? '1' : '0';
    if (write(said[1], &first, 1) != 1) _exit(2);
    while (read(hold[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  // Whether /proc/locks shows `pid` waiting for a lock.
  static bool WaitsForALock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
      if (line.find("->") != std::string::npos && line.find(" " + std::to_string(pid) + " ") != std::string::npos)
        return true;
    return false;
  }

  test_support::ScratchFolder runtime_{"claim-lock"};
  test_support::ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.path().string()};
  test_support::ScopedEnv display_{"DISPLAY", ":6"};
  test_support::ScopedEnv platform_{"QT_QPA_PLATFORM", nullptr};
  test_support::ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
  std::string path_;
};

// A start meeting a dead socket waits while another start holds the lock,
// and then finds that one's socket alive instead of removing it.
TEST_F(ClaimLockTest, AStartWaitsForTheLockAndThenFindsTheOtherStart) {
  if (!std::filesystem::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see a start wait";
  LeaveDeadSocket();
  int go[2], hold[2], said[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(hold), 0);
  ASSERT_EQ(pipe(said), 0);
  const pid_t child = ForkStart(go, hold, said);
  ASSERT_GT(child, 0);
  // This test is the other start: it holds the lock while it claims (taken
  // after the fork, so that the child shares nothing of it).
  const int folder = open(runtime_.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(flock(folder, LOCK_EX), 0);
  close(go[1]);
  // Until it waits for the lock, or has claimed without it.
  bool waits = false;
  for (int look = 0; look < 20000 && !waits; ++look) {
    pollfd p{said[0], POLLIN, 0};
    if (poll(&p, 1, 0) > 0) break;
    waits = WaitsForALock(child);
  }
  EXPECT_TRUE(waits) << "the start claimed while another start held the lock";
  // The other start binds its socket, then lets go of the lock.
  unlink(path_.c_str());
  const int live = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(bind(live, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(live, 8), 0);
  close(folder);
  char first = 0;
  ASSERT_EQ(read(said[0], &first, 1), 1);
  EXPECT_EQ(first, '0') << "the start removed the live socket of the start that held the lock";
  close(hold[1]);
  int status = 0;
  waitpid(child, &status, 0);
  for (int fd : {go[0], hold[0], said[0], said[1], live}) close(fd);
}

// Twelve starts let go at once on a dead socket: one first, round after round.
TEST_F(ClaimLockTest, OfStartsMeetingADeadSocketAtOnceOneIsFirst) {
  constexpr int kStarts = 12;
  for (int round = 0; round < 40; ++round) {
    LeaveDeadSocket();
    int go[2], hold[2], said[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(hold), 0);
    ASSERT_EQ(pipe(said), 0);
    std::vector<pid_t> starts;
    for (int i = 0; i < kStarts; ++i) starts.push_back(ForkStart(go, hold, said));
    close(go[1]);  // all at once
    int firsts = 0;
    for (int i = 0; i < kStarts; ++i) {
      char first = 0;
      ASSERT_EQ(read(said[0], &first, 1), 1);
      firsts += first == '1' ? 1 : 0;
    }
    close(hold[1]);
    for (pid_t pid : starts) {
      int status = 0;
      waitpid(pid, &status, 0);
    }
    for (int fd : {go[0], hold[0], said[0], said[1]}) close(fd);
    ASSERT_EQ(firsts, 1) << "round " << round;
  }
}

}  // namespace

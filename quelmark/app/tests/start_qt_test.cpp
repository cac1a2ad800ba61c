// The program's start against what it may find on its display's instance
// socket: a program on its way out (it hangs up on the request, then goes),
// a socket left by a program that died, a socket that never takes a request;
// and a program whose window goes stops taking starts at once. Every start
// ends with a window or with a message saying why it has none.
#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <filesystem>
#include <fstream>

#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "shell/document/document.h"
#include "platform/system/single_instance.h"
#include "program_on_qt.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/state/app_state.h"
#include "test_support/fake_instance.h"
#include "test_support/scoped_env.h"
#include "test_support/scratch_folder.h"

namespace start_qt {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class StartOnQt : public app_test::ProgramOnQt {
 protected:
  StartOnQt() : ProgramOnQt("start_qt") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramOnQt::SetUp());
    fs::permissions(runtime_.path(), fs::perms::owner_all, fs::perm_options::replace);
  }
  // The socket the program's start looks at.
  static std::string SocketPath() { return platform::SingleInstance::Find("quelmark")->SocketPath(); }
  // A start of the program as main() makes it, with `attempts` claims,
  // waiting `verdict_wait_ms` for what became of its request (and
  // `rest_wait_ms` for the rest of the word that it arrived, once begun).
  static BOOL Start(CQuelmarkApp& app, int attempts = platform::SingleInstance::kStartAttempts,
                    int verdict_wait_ms = platform::SingleInstance::kVerdictWaitMs,
                    const std::vector<std::string>& args = {},
                    int rest_wait_ms = platform::SingleInstance::kReplyWaitMs) {
    SetUpApplication(app);
    app.m_linkSource = nullptr;
    app.m_startAttempts = attempts;
    app.m_startVerdictWaitMs = verdict_wait_ms;
    app.m_startReplyRestWaitMs = rest_wait_ms;
    return app.InitInstance(args, "quelmark");
  }

  // A later start's claim, made beside this test's loop, which runs until
  // the start has its answer; `meanwhile` runs once the running `app` has
  // taken the request up.
  static platform::SingleInstance::StartOutcome LaterStart(const std::string& request,
                                                           CQuelmarkApp* app = nullptr,
                                                           const std::function<void()>& meanwhile = {}) {
    int taken = 0;
    if (app != nullptr) {
      auto handle = app->MainFrame()->m_messageHook;
      app->MainFrame()->m_messageHook = [&taken, handle](UINT message, WPARAM w, LPARAM l) {
        const bool handled = handle(message, w, l);
        if (message == kInstanceRequestMessage) ++taken;
        return handled;
      };
    }
    platform::SingleInstance::StartOutcome outcome;
    std::atomic<bool> done{false};
    std::thread later([&] {
      outcome = platform::SingleInstance::ClaimOrHandOver("quelmark", request, 3);
      done = true;
    });
    for (bool ran = false; !done;) {
      Settle();
      if (!ran && taken > 0 && meanwhile) {
        ran = true;
        meanwhile();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    later.join();
    return outcome;
  }

  test_support::ScratchFolder runtime_{"start_qt_run"};
  test_support::ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.path().string()};
  test_support::ScopedEnv display_{"QT_QPA_PLATFORM", "offscreen"};
};

// Right after the previous program's exit: the start shows its own window.
TEST_F(StartOnQt, AStartWhileThePreviousProgramExitsGetsItsWindow) {
  struct Case {
    const char* what;
    int requests;  // the fake takes before it goes; 0: a socket nobody listens on
    const char* reply;
  };
  const Case cases[] = {
      {"it hangs up on the request, then goes", 1, ""},
      {"it hangs up twice, then goes", 2, ""},
      {"it answers something else, then goes", 1, "no"},
      {"it died and left its socket", 0, ""},
  };
  for (const Case& c : cases) {
    platform::ScriptedMessageBoxes boxes;
    std::unique_ptr<test_support::FakeInstance> previous;
    if (c.requests > 0) {
      previous = std::make_unique<test_support::FakeInstance>(SocketPath(), c.requests, c.reply);
      ASSERT_TRUE(previous->Listening()) << c.what;
    } else {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::strncpy(addr.sun_path, SocketPath().c_str(), sizeof addr.sun_path - 1);
      ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
      close(fd);  // the file stays, nobody listens
    }
    CAppState state;
    CQuelmarkApp app(state);
    ASSERT_TRUE(Start(app)) << c.what;
    ASSERT_NE(app.MainFrame(), nullptr) << c.what;
    EXPECT_TRUE(IsWindowVisible(app.MainFrame()->GetSafeHwnd())) << c.what;
    EXPECT_TRUE(app.Instance()->IsFirst()) << c.what;
    if (previous) {
      EXPECT_EQ(previous->Taken(), c.requests) << c.what;
    }
    EXPECT_TRUE(boxes.Texts().empty()) << c.what;
    EndProgram(app);
  }
}

// A socket that never takes the request: the start says so, in the language
// in use and under the program's title, after a counted number of tries.
// One that begins its answer and then holds the connection (a stalled
// program, another process of this user) is not tried again: the start
// ends once its wait for the rest of the answer (set short here) has run
// out, saying that it came only in part. That one holds the connection far
// longer than the wait and then hangs up: a start that read on would be
// tried again and say the other text, so the case fails rather than hangs.
TEST_F(StartOnQt, AStartThatIsNeverAnsweredSaysSo) {
  struct Case {
    int language;
    const char* reply;
    bool held;
    int tries;
    const char* text;
    const char* title;
  };
  const Case cases[] = {
      {2052, "xx", false, 3, "程序已在此显示器上运行，但没有应答。请稍后再试。",
       "激光脱机切割雕刻控制软件"},
      {1033, "xx", false, 3,
       "The program is already running on this display but does not answer. Please try again later.",
       "Laser Offline Cutting and Engraving Control"},
      {2052, "o", true, 1, "程序已在此显示器上运行，但只应答了一部分。请稍后再试。",
       "激光脱机切割雕刻控制软件"},
      {1033, "o", true, 1,
       "The program is already running on this display but answered only in part. Please try "
       "again later.",
       "Laser Offline Cutting and Engraving Control"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + " " + c.reply);
    std::ofstream(dir_ / "lng" / "lngChooseSave.ini") << "[Main]\nLanguage=" << c.language << "\n";
    test_support::FakeInstance stranger(SocketPath(), -1, c.reply, {0, 0, c.held, 20000});
    platform::ScriptedMessageBoxes boxes;
    CAppState state;
    CQuelmarkApp app(state);
    // The rest of an answer begun is waited for briefly: the stranger that
    // answers wrongly says its two bytes at once.
    EXPECT_FALSE(Start(app, 3, platform::SingleInstance::kVerdictWaitMs, {}, 50));
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_EQ(stranger.Taken(), c.tries);
    const std::vector<platform::MessageBoxRequest> shown = boxes.Requests();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].caption, c.title);
    EXPECT_EQ(app.ExitInstance(), 1) << "the start handed nothing over";
  }
}

// A start whose request the running program received and then holds (a
// question or dialog is open there) ends quietly, with 0: the drawing
// opens once the dialog is answered, or the person is told if it is not;
// saying that the program does not answer would be untrue. One whose
// drawing the program refused (a drawing handed over after it replaced
// it) ends with 1 and says on stderr which drawing was not opened and why,
// without a box of its own: the program tells the person. A held
// request's start waits a short verdict here, as the stand-in never
// answers. One whose drawing comes among more files than a request may
// hold (a file manager's "open with" on a large selection) hands its
// drawing over all the same, the only file the program opens.
TEST_F(StartOnQt, AStartTakenHeldOrRefusedByTheRunningProgramEndsWithoutABox) {
  struct Case {
    const char* what;
    const char* reply;
    int exit_code;
    std::string said;  // on stderr
    int more_files = 0;  // named after the drawing
  };
  const std::string drawing = (dir_ / "a.dxf").lexically_normal().string();
  const Case cases[] = {
      {"held behind a dialog", "ok", 0, ""},
      {"refused, its drawing replaced", "oknreplaced by b.dxf, handed over after it", 1,
       "quelmark: the running program did not open " + drawing +
           ": replaced by b.dxf, handed over after it\n"},
      {"taken, among more files than a request holds", "okt", 0, "", 2000},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{drawing};
    for (int i = 0; i < c.more_files; ++i)
      args.push_back((dir_ / ("a drawing among many more, number " + std::to_string(i) + ".dxf"))
                         .string());
    test_support::FakeInstance running(SocketPath(), -1, c.reply, {0, 0, true});
    ASSERT_TRUE(running.Listening()) << c.what;
    platform::ScriptedMessageBoxes boxes;
    CAppState state;
    CQuelmarkApp app(state);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Start(app, 3, 100, args)) << c.what;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.MainFrame(), nullptr) << c.what;
    EXPECT_EQ(running.Taken(), 1) << c.what;
    EXPECT_TRUE(boxes.Texts().empty()) << c.what;
    EXPECT_EQ(said, c.said) << c.what;
    EXPECT_EQ(app.ExitInstance(), c.exit_code) << c.what;
  }
}

// The program stops taking starts once its window goes, before the rest of
// its exit: a start from then on is the first itself.
TEST_F(StartOnQt, TheProgramsWindowGoingLetsTheNextStartTakeOver) {
  CAppState state;
  CQuelmarkApp app(state);
  ASSERT_TRUE(Start(app));
  // A later start without arguments hands over and ends: the running
  // window comes to the front. (The later start runs beside this loop: it
  // waits until the running program tells it the request was taken up.)
  HWND window = app.MainFrame()->GetSafeHwnd();
  ShowWindow(window, SW_MINIMIZE);
  app.m_requestSettleMs = 0;
  EXPECT_EQ(LaterStart("\n").delivery, platform::SingleInstance::Delivery::kTaken);
  Settle();
  EXPECT_FALSE(IsIconic(window));
  auto finder = platform::SingleInstance::Find("quelmark");
  EXPECT_TRUE(finder->Answers());
  DestroyWindow(window);
  EXPECT_FALSE(finder->Answers());
  EXPECT_FALSE(fs::exists(SocketPath()));
  auto next = platform::SingleInstance::ClaimOrHandOver("quelmark", "", 1);
  ASSERT_NE(next.instance, nullptr);
  EXPECT_TRUE(next.instance->IsFirst());
  EXPECT_EQ(app.ExitInstance(), 0);
}

// A start made right after the running program was asked to close: the
// close may reach that program's window only after the start's request (on
// a busy machine the window manager's close comes a second or more after the
// click). The program does not confirm the request before it has stayed, so
// the start shows its own window once the program has gone, whichever way
// it was closed; a close the person cancels keeps the program, and the start
// ends once the request has settled there.
TEST_F(StartOnQt, AStartHandedToAProgramThatThenClosesGetsItsOwnWindow) {
  struct Close {
    const char* how;
    std::function<void(CQuelmarkApp&)> run;
  };
  const Close closes[] = {
      {"the file menu's Exit", [](CQuelmarkApp& app) { app.MainFrame()->GetFrame()->ChooseMenuCommand(57665); }},
      {"a close sent to the window", [](CQuelmarkApp& app) { PostMessage(app.MainFrame()->GetSafeHwnd(), WM_CLOSE, 0, 0); }},
      {"the window manager's close", [](CQuelmarkApp&) { MainWindow()->close(); }},
  };
  struct Case {
    bool modified;
    int answer;  // to the exit question
    bool own_window;
  };
  const Case cases[] = {{false, 0, true}, {true, IDNO, true}, {true, IDCANCEL, false}};
  for (const Close& close : closes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(close.how) + (c.modified ? (c.answer == IDNO ? ", Don't Save" : ", Cancel") : ""));
      platform::SteppedClock clock;  // the request settles only when the test says so
      platform::ScriptedMessageBoxes boxes;
      platform::ScriptedUi ui;
      if (c.modified) ui.Dialog([&c](platform::DialogDriver& d) { d.Click(c.answer); });
      CAppState state;
      CQuelmarkApp app(state);
      ASSERT_TRUE(Start(app));
      HWND window = app.MainFrame()->GetSafeHwnd();
      if (c.modified) app.Document()->SetModifiedFlag(TRUE);
      const platform::SingleInstance::StartOutcome later = LaterStart("\n", &app, [&] {
        close.run(app);
        Settle();
        if (IsWindow(window)) clock.Advance(CQuelmarkApp::kRequestSettleMs);
      });
      EXPECT_EQ(later.instance != nullptr && later.instance->IsFirst(), c.own_window);
      EXPECT_EQ(IsWindow(window), !c.own_window);
      if (!c.own_window) {
        EXPECT_EQ(later.delivery, platform::SingleInstance::Delivery::kTaken);
      }
      EXPECT_EQ(ui.Unused(), 0);
      EXPECT_TRUE(boxes.Texts().empty());
      if (IsWindow(window)) {
        EndProgram(app);
      } else {
        EXPECT_EQ(app.ExitInstance(), 0);
      }
      platform::ClearMessageQueue();
    }
  }
}

}  // namespace start_qt

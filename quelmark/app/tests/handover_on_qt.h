#pragma once
// What the tests of drawings handed over to the running program stand on:
// the program put together as main() does on Qt's offscreen platform, in
// this process under its own socket name, with a program folder, runtime
// folder and config home of the test's own; senders in processes of their
// own (`quelmark-send`, or this test program running only
// HandoverSenderChild), each ended after a counted number of looks; and two
// drawings to hand over, plate.dxf and disc.dxf.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "addins/exchange_folder.h"
#include "addins/find_or_start.h"
#include "addins/handover_request.h"
#include "addins/install_record.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object.h"
#include "controller_sim/controller_core.h"
#include "controller_sim/udp_controller.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/resources.h"
#include "platform/system/single_instance.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_tree.h"
#include "platform_qt/qt_backend.h"
#include "program_setup.h"
#include "shell/app/quelmark_app.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/report/save_question_dialog.h"
#include "shell/state/app_state.h"
#include "simulated_link.h"
#include "test_support/scoped_env.h"
#include "test_support/scratch_folder.h"
#include "view/view/quelmark_view.h"

extern char** environ;

namespace handover_qt {

namespace fs = std::filesystem;
using addins::HandoverKind;
using Clock = std::chrono::steady_clock;

// A 200 × 100 frame of four lines and a square inside it: five entities.
inline constexpr char kPlate[] =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n200\n21\n0\n"
    "0\nLINE\n8\n0\n10\n200\n20\n0\n11\n200\n21\n100\n"
    "0\nLINE\n8\n0\n10\n200\n20\n100\n11\n0\n21\n100\n"
    "0\nLINE\n8\n0\n10\n0\n20\n100\n11\n0\n21\n0\n"
    "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n80\n20\n30\n10\n120\n20\n30\n10\n120\n20\n70\n"
    "10\n80\n20\n70\n"
    "0\nENDSEC\n0\nEOF\n";
// One circle.
inline constexpr char kDisc[] =
    "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n8\n0\n10\n50\n20\n50\n40\n25\n0\nENDSEC\n0\nEOF\n";

inline int Entities() {
  return g_pActiveView->m_operation.drawing()->object_list().count();
}
// The caption of the program's window as Qt shows it.
inline std::string ShownCaption() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w); main != nullptr && main->isVisible())
      return main->windowTitle().toStdString();
  return {};
}
inline int Selected() {
  return g_pActiveView->m_operation.selection().count();
}

inline fs::path AiFixture() {
  return fs::path(QUELMARK_RESOURCES).parent_path() / "cnc" / "tests" / "data" /
         "graph_zigzag_crlf.ai";
}

// Sets up what every program in these tests shares: the program folder with
// the language files, the private runtime folder (the program's socket and
// the exchange folder) and the config home (the installation record).
class HandoverEnvironment {
 public:
  HandoverEnvironment(const fs::path& dir, bool own_folders) : dir_(dir) {
    if (own_folders) {
      fs::create_directories(dir_ / "lng");
      for (const auto& e : fs::directory_iterator(fs::path(QUELMARK_RESOURCES) / "lng"))
        fs::copy_file(e.path(), dir_ / "lng" / e.path().filename(),
                      fs::copy_options::skip_existing);
      fs::create_directories(dir_ / "run");
      fs::permissions(dir_ / "run", fs::perms::owner_all, fs::perm_options::replace);
      setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (dir_ / "home").c_str(), 1);
    }
    platform::SetProgramFolderOverride(dir_);
    platform::SetResourceFolderOverride(QUELMARK_RESOURCES);
    setenv("LC_ALL", "C", 1);
  }
  ~HandoverEnvironment() {
    platform::ClearMessageQueue();
    platform::SetProgramFolderOverride({});
    platform::SetResourceFolderOverride({});
    language::ForgetLanguageFiles();
    g_language_file.clear();
  }

 private:
  fs::path dir_;
};

inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    platform::PumpMessages();
    QApplication::processEvents();
  }
}

template <typename Done>
inline bool SettleUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto until = Clock::now() + limit;
  while (!done() && Clock::now() < until) {
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

class HandoverOnQt : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::qt::InstallOffscreen());
    shots_ = platform::ProgramFolder() / "screenshots";
    fs::create_directories(shots_);
    env_ = std::make_unique<HandoverEnvironment>(dir_, true);
    const std::vector<std::string> missing = LoadAndCheckProgramResources();
    ASSERT_TRUE(missing.empty()) << missing.front();
    fs::create_directories(dir_ / "drawings");
    std::ofstream(dir_ / "drawings" / "plate.dxf", std::ios::binary) << kPlate;
    std::ofstream(dir_ / "drawings" / "disc.dxf", std::ios::binary) << kDisc;
    addins::SetHandoverLogSink([this](const std::string& line) {
      std::lock_guard lock(log_mutex_);
      log_.push_back(line);
    });
  }
  void TearDown() override {
    addins::SetHandoverLogSink({});
    app_.reset();
    env_.reset();
    shots_.clear();
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("LC_ALL");
    platform::qt::Uninstall();
  }
  // The program, running in this process under its own socket name,
  // started with the command line `args`.
  void Start(const std::vector<std::string>& args = {}) {
    app_ = std::make_unique<CQuelmarkApp>(state_);
    SetUpApplication(*app_);
    // The test's own simulated controller is the link: the program's start-up
    // search for one would replace it whenever its answer arrived.
    app_->m_linkSource = nullptr;
    // Confirmed to the senders at once; the tests of the settle set it.
    app_->m_requestSettleMs = settle_ms_;
    ASSERT_TRUE(app_->InitInstance(args, "quelmark"));
    Settle();
    ASSERT_NE(g_pActiveView, nullptr);
  }
  // The program in this process ends, and the next case starts afresh.
  void EndCase() {
    EXPECT_EQ(app_->ExitInstance(), 0);
    app_.reset();
    platform::ClearMessageQueue();
    std::lock_guard lock(log_mutex_);
    log_.clear();
  }
  fs::path Exchange() const { return dir_ / "run" / "quelmark" / "exchange"; }
  std::size_t LogLines() {
    std::lock_guard lock(log_mutex_);
    return log_.size();
  }
  // `quelmark-send` (beside this test program) started with `args`, with
  // its stderr in `errors` when one is named.
  static pid_t StartSend(const std::vector<std::string>& args, const fs::path& errors = {},
                         const fs::path& output = {}) {
    std::string tool =
        (fs::read_symlink("/proc/self/exe").parent_path() / "quelmark-send").string();
    std::vector<std::string> all{tool};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errors.empty())
      posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    if (!output.empty())
      posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0600);
    pid_t child = 0;
    const int rc = posix_spawn(&child, tool.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? child : -1;
  }
  // Its exit code, the program in this process answering it meanwhile. A
  // sender still waiting after a generous count of looks (far past its own
  // wait) is ended, and the test fails saying so instead of hanging.
  static int Sent(pid_t child, int looks = 20000) {
    if (child < 0) return -1;
    int status = 0;
    for (int look = 0; look < looks; ++look) {
      const pid_t done = waitpid(child, &status, WNOHANG);
      if (done != 0) return done == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      Settle();
      usleep(2000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "the sender still waited for its answer after " << looks << " looks; ended";
    return -2;
  }
  // What a sender started with `errors` wrote there.
  static std::string Said(const fs::path& errors) {
    std::ifstream in(errors);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // A sender in a process of its own (this test program, running only
  // HandoverSenderChild), so that one that waits on can always be ended:
  // it hands `request` over as the launcher does (or, `raw`, only delivers
  // it), waiting `verdict_wait_ms` for the verdict, and writes what it
  // heard into `out`.
  pid_t StartSender(const std::string& request, int verdict_wait_ms, const fs::path& out,
                    bool raw = false) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back("QUELMARK_SENDER_REQUEST=" + request);
    env.push_back("QUELMARK_SENDER_WAIT_MS=" + std::to_string(verdict_wait_ms));
    env.push_back("QUELMARK_SENDER_OUT=" + out.string());
    env.push_back("QUELMARK_SENDER_FOLDER=" + dir_.string());  // never started: it runs here
    if (raw) env.push_back("QUELMARK_SENDER_RAW=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = fs::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=HandoverSenderChild.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    // Its test report would only mingle with this one's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int rc = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? child : -1;
  }
  // What such a sender heard: the result's number and the reason; nothing
  // when it did not end by itself within a count of looks (it is ended).
  static std::optional<std::pair<int, std::string>> Heard(pid_t sender, const fs::path& out) {
    constexpr int kLooks = 5000;
    if (Sent(sender, kLooks) != 0) return std::nullopt;
    std::ifstream in(out);
    int result = -1;
    in >> result;
    in.ignore(1);
    return std::make_pair(result, std::string((std::istreambuf_iterator<char>(in)), {}));
  }
  // A copy of the drawing `name` in the exchange folder (named in `copy`),
  // and the request that hands it over.
  std::string CopyToHandOver(const std::string& name, std::string& copy) {
    std::string why;
    copy = addins::ExchangeFolder::Open(true).Copy(HandoverKind::kDxf,
                                                   (dir_ / "drawings" / name).string(), &why);
    EXPECT_FALSE(copy.empty()) << why;
    return addins::FormatHandoverRequest({HandoverKind::kDxf, false, copy, name});
  }
  // While a dialog shows: a sender of the drawing `name` that waits as long
  // as a sender does, started and held by the program; what it hears goes
  // to `out` (Heard).
  pid_t StartHeldSender(const std::string& name, const fs::path& out) {
    std::string copy;
    const pid_t sender =
        StartSender(CopyToHandOver(name, copy), platform::SingleInstance::kVerdictWaitMs, out);
    EXPECT_TRUE(SettleUntil([this] { return LogLines() == 1; })) << name << " held";
    return sender;
  }
  // A copy of the drawing `name` in the exchange folder, handed over as the
  // launcher does beside the test's loop, which runs meanwhile; the sender
  // waits `verdict_wait_ms` for the verdict. The copy's name goes to `copy`.
  addins::FindOrStartOutcome HandOverBeside(const std::string& name, int verdict_wait_ms,
                                            std::string& copy) {
    const std::string request = CopyToHandOver(name, copy);
    const fs::path out = dir_ / ("sender-" + std::to_string(++senders_) + ".txt");
    addins::FindOrStartOutcome outcome;
    outcome.result = addins::FindOrStartResult::kNotAnswered;
    const auto heard = Heard(StartSender(request, verdict_wait_ms, out), out);
    EXPECT_TRUE(heard.has_value())
        << "the sender of " << name << " did not end by itself, or failed";
    if (heard) {
      outcome.result = static_cast<addins::FindOrStartResult>(heard->first);
      outcome.reason = heard->second;
    }
    return outcome;
  }
  // `quelmark-send` run to its end; its exit code.
  static int Send(const std::vector<std::string>& args) { return Sent(StartSend(args)); }
  // A request handed to the program in this process by a sender beside the
  // test's loop, which runs until the sender has its answer (or is ended).
  platform::SingleInstance::Delivery Deliver(const std::string& line) {
    const fs::path out = dir_ / ("sender-" + std::to_string(++senders_) + ".txt");
    const auto heard =
        Heard(StartSender(line, platform::SingleInstance::kVerdictWaitMs, out, true), out);
    EXPECT_TRUE(heard.has_value())
        << "the sender of " << line << " did not end by itself, or failed";
    return heard ? static_cast<platform::SingleInstance::Delivery>(heard->first)
                 : platform::SingleInstance::Delivery::kNobody;
  }

  test_support::ScratchFolder scratch_{"quelmark_handover_qt"};
  const fs::path dir_ = scratch_.path();
  std::unique_ptr<HandoverEnvironment> env_;
  fs::path shots_;
  CAppState state_;
  std::unique_ptr<CQuelmarkApp> app_;
  DWORD settle_ms_ = 0;
  pid_t sender_ = -1;
  int senders_ = 0;
  std::mutex log_mutex_;
  std::vector<std::string> log_;
};

}  // namespace handover_qt

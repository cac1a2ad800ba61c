/*
 * Shared fixtures for the install tests. RecordingUi keeps the InstallUi calls it receives so
 * tests can check them. InstallHome builds a setup folder under the test root and runs RunInstall
 * on a package written from test items. Value, DesktopFileProblems and Start inspect the installed
 * result. FileSizeLimit lowers the process's file size limit for one scope.
 */
#pragma once
// Helpers of the tests that install: a recording page, a home with a setup
// folder beside the installer, and ways to look at what was installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>

#include "platform/files/ini_file.h"
#include "setup/install/install_worker.h"
#include "setup/texts/setup_resources.h"
#include "setup/texts/setup_texts.h"
#include "setup_test_support.h"

namespace setup_test {

class RecordingUi : public setup::InstallUi {
 public:
  // Counts each overwrite question and answers with overwrite, which is yes by default.
  bool ConfirmOverwrite() override {
    ++questions;
    return overwrite;
  }
  void Status(const std::string& text) override { status.push_back(text); }
  // Like the page's progress bar, a new range puts the position back to 0, and each step then adds
  // step.
  void SetRange(int r, int s) override {
    range = r;
    step = s;
    position = 0;
  }
  void StepProgress() override { position += step; }
  void SetProgress(int p) override { position = p; }
  void AddLine(const std::string& text) override { lines.push_back(text); }
  void Message(const std::string& text) override { messages.push_back(text); }
  void CopyingDone() override { done = true; }
  void EntryDone(std::size_t) override { ++entries; }

  bool overwrite = true;
  int questions = 0, range = 0, step = 0, position = 0, entries = 0;
  bool done = false;
  std::vector<std::string> status, lines, messages;
};

// Returns the empty string when the key is missing, since the buffer starts zeroed and ReadRaw's
// result is not checked.
inline std::string Value(const fs::path& file, const char* section, const char* key) {
  IniFile ini(file.c_str());
  char buffer[512] = {};
  ini.ReadRaw(section, key, buffer, sizeof buffer);
  return buffer;
}

// Unlike the Validate helper in the desktop entry tests, this returns only the printed text and
// ignores the exit status.
inline std::string DesktopFileProblems(const fs::path& file) {
  std::string out;
  if (FILE* p = popen(("desktop-file-validate '" + file.string() + "' 2>&1").c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// Runs `program` and answers what it printed, or "failed".
inline std::string Start(const fs::path& program) {
  int pipe_fds[2];
  // posix_spawn_file_actions_adddup2 points the child's standard output at the pipe's write end.
  if (pipe(pipe_fds) != 0) return "failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
  std::string arg = program.string();
  char* argv[] = {arg.data(), nullptr};
  pid_t pid = 0;
  const int started = posix_spawn(&pid, arg.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write end before reading, so read sees end of file once the child exits.
  close(pipe_fds[1]);
  std::string out;
  char buffer[256];
  ssize_t n = 0;
  while ((n = read(pipe_fds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<std::size_t>(n));
  close(pipe_fds[0]);
  int status = 0;
  // A failed spawn, a failed wait, an abnormal end or a non-zero exit status all give "failed".
  if (started != 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return "failed";
  return out;
}

class InstallHome : public SetupHome {
 protected:
  void SetUp() override {
    SetupHome::SetUp();
    setup_ = root_ / "setup";
    // Copies the language files from the source tree, then writes Choose.ini, which fixes the soft
    // type and language every test starts from.
    for (const auto& e : fs::directory_iterator(SETUP_SOFTLNG))
      WriteBytes(setup_ / "softlng" / e.path().filename(), ReadBytes(e.path()));
    WriteBytes(setup_ / "softlng/Choose.ini", "[Main]\nsoftype=2810\nLanguage=1033\n");
    setup::SetSetupFolder(setup_);
    // ASSERT stops SetUp here when the resources cannot be loaded.
    ASSERT_TRUE(setup::LoadInstallerResources());
    setup::ForgetLanguageChoice();
    setup::ChooseSetupLanguage();
    install_ = (root_ / "apps/Quelmark/2810/").string();
    options_.install_path = install_;
    options_.soft_type = "2810";
    options_.shortcut_label = "Quelmark_2810";
    options_.setup_folder = setup_;
    // The font check always answers yes, so results do not depend on the fonts installed on the
    // host.
    options_.chinese_face_installed = [] { return true; };
  }
  void TearDown() override {
    setup::ForgetLanguageChoice();
    setup::SetSetupFolder({});
    SetupHome::TearDown();
  }
  // Writes the items to a package file, opens it and runs RunInstall with the fixture's options
  // and the given UI.
  setup::InstallOutcome Install(const std::vector<Item>& items, RecordingUi& ui,
                                setup::InstallRecord* record = nullptr) {
    const fs::path file = WriteTestPackage(root_ / "package.bin", items);
    setup::SetupPackage package = OpenPackage(file);
    return setup::RunInstall(package, options_, ui, record);
  }
  // A path inside the install folder; with no argument it is the install folder itself.
  fs::path I(const std::string& rel = {}) const { return fs::path(install_) / rel; }

  fs::path setup_;
  std::string install_;
  setup::InstallOptions options_;
};

// Lowers the largest file the process may write, so a write fails for real.
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
  // process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores both the old limit and the old SIGXFSZ handler.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

}  // namespace setup_test

/*
 * Runs the setup programs end to end against a throwaway home. SetupPrograms builds a small
 * program folder and packs it into an installer. Each helper queues dialog scripts, runs the
 * installer or uninstaller to completion and returns its exit code. WholeLife chains install,
 * install over, update and removal in that order, because each step works on what the one before
 * left: the installed folder, the recorded installation and the uninstall list. The install
 * observer is cleared after each wizard run and again in TearDown.
 */
#pragma once
// The setup programs end to end, as a person goes through them: a package
// packed by quelmark-pack from a small program folder, installed with the
// wizard, installed over, updated, and removed with the uninstaller. The
// headless suite and the Qt suite run the same scenarios; `Shot` is where
// the Qt suite takes its screenshots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <functional>

#include "install_test_support.h"
#include "platform/dialogs/message_box.h"
#include "platform/loop/message_loop.h"
#include "platform/window/window_backend.h"
#include "setup/files/desktop_entries.h"
#include "setup/files/uninstall_list.h"
#include "setup/uninstaller/uninstall_sheet.h"
#include "setup/wizard/installer_app.h"
#include "setup/wizard/progress_page.h"

namespace setup_scenarios {

using namespace setup_test;
using Shot = std::function<void(HWND window, const std::string& name)>;

// Runs a program with `args` and answers its exit code (-1: not started).
inline int RunProgram(const std::vector<std::string>& args) {
  // argv needs mutable char pointers, so the arguments are copied and pointed into; the copy must
  // outlive the spawn.
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does no PATH search, so argv[0] must be a path to the program; the current
  // environment is passed on as it is.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A program killed by a signal also gives -1, the same as one that never started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A home, a small built program folder and the installer packed from it,
// with the setup language files beside it.
class SetupPrograms : public SetupHome {
 public:
  using SetupHome::ConfigFolder;
  using SetupHome::home_;
  using SetupHome::KeyFile;
  using SetupHome::MenuFolder;
  using SetupHome::root_;

 protected:
  void SetUp() override {
    SetupHome::SetUp();
    bin_ = root_ / "bin";
    // The program is a script made executable (0755), so the installed copy can be compared byte
    // for byte later.
    WriteBytes(bin_ / "quelmark", "#!/bin/sh\necho started\n", 0755);
    WriteBytes(bin_ / "libsuite.so", "library");
    WriteBytes(bin_ / "lng/Chinese.lng", "[Language]\nLanguage=2052\n");
    WriteBytes(bin_ / "lng/lngChooseSave.ini", "[Main]\nLanguage=2052\n");
    WriteBytes(bin_ / "Config.bak", "[JIEMIAN]\nRESOLUTION=0\n");
    WriteBytes(bin_ / "logo.ico", "icon");
    WriteBytes(bin_ / "profiles/LaserConfig.ini", "laser");
    // suite_tests matches the "*_tests" exclusion in Pack, so the installation must not contain
    // it.
    WriteBytes(bin_ / "suite_tests", "left out");
    fs::copy_file(UNINSTALL_PROGRAM, bin_ / "uninstall");
    installer_ = Pack(root_ / "setup", {});
    // This is the folder the wizard should produce from root_/apps once Quelmark/2810/ is
    // appended; the trailing slash matters, because WholeLife compares this string with the
    // recorded uninstall list.
    install_ = (root_ / "apps/Quelmark/2810/").string();
  }
  void TearDown() override {
    // An observer or timer left by a failed scenario must not carry into the next test, and both
    // are cleared before SetupHome removes the folders.
    setup::SetInstallObserver({});
    platform::KillAllTimers();
    SetupHome::TearDown();
  }
  // Packs the folder into `folder`/installer and puts the language files beside it.

 public:
  // Copies every file of SETUP_SOFTLNG into `folder`/softlng, then runs the packer. The exclusion
  // and `extra` come before the three positional arguments: the installer program, the program
  // folder and the output. A failed pack is recorded, but the path is still returned.
  fs::path Pack(const fs::path& folder, std::vector<std::string> extra) {
    for (const auto& e : fs::directory_iterator(SETUP_SOFTLNG))
      WriteBytes(folder / "softlng" / e.path().filename(), ReadBytes(e.path()));
    std::vector<std::string> args = {PACK_PROGRAM, "--exclude", "*_tests"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {INSTALLER_PROGRAM, bin_.string(), (folder / "installer").string()});
    EXPECT_EQ(RunProgram(args), 0);
    return folder / "installer";
  }
  // With no argument, this names the installation folder itself.
  fs::path I(const std::string& rel = {}) const { return fs::path(install_) / rel; }
  fs::path Desktop() const { return home_ / "Desktop/Quelmark_2810.desktop"; }

  fs::path bin_;
  fs::path installer_;
  std::string install_;
};

// The wizard from the welcome page to the end; `answer_overwrite` scripts
// dialog 171 when the folder holds the recorded installation.
inline int InstallWithWizard(const fs::path& installer, const std::string& folder, const Shot& shot,
                             const std::string& tag, std::optional<bool> answer_overwrite) {
  // The stepped clock moves only when Advance is called, so the timers driving the copy fire only
  // inside the script below.
  platform::SteppedClock clock;
  platform::ScriptedUi ui;
  platform::ScriptedMessageBoxes boxes;
  setup::SetInstallObserver([&](HWND page, std::size_t entry) {
    // The screenshot is taken at install entry 5, while copying is under way, and of the page's
    // parent window.
    if (entry == 5) shot(GetParent(page), "installer_running_" + tag);
  });
  ui.Dialog([&](platform::DialogDriver& d) {
    EXPECT_TRUE(d.Visible(1028));  // no notes: the product lines
    EXPECT_FALSE(d.Visible(1000));
    EXPECT_EQ(d.Items(1072).size(), 3u);
    shot(d.Dialog(), "installer_welcome_" + tag);
    d.Type(1001, folder);
    d.Click(1011);
    ASSERT_TRUE(d.Visible(1006));
    EXPECT_FALSE(d.Visible(1015));
    // Advancing 2000 ms and pumping messages lets the copy run. If the wizard has already closed,
    // for example after a refused overwrite, the rest of the script is skipped.
    clock.Advance(2000);
    platform::PumpMessages();
    if (!d.IsOpen()) return;
    EXPECT_TRUE(d.Visible(1015));
    EXPECT_EQ(d.Progress(1006), 20);
    shot(d.Dialog(), "installer_done_" + tag);
    d.Click(1015);
    EXPECT_FALSE(d.IsOpen());
  });
  if (answer_overwrite) {
    // Queued second, this script answers the dialog that opens during the wizard's run. IDOK lets
    // the install go ahead and IDCANCEL refuses it.
    ui.Dialog([&](platform::DialogDriver& d) {
      shot(d.Dialog(), "installer_overwrite_" + tag);
      d.Click(*answer_overwrite ? IDOK : IDCANCEL);
    });
  }
  // The installer runs from its own folder, where Pack put the softlng language files.
  const int code = setup::RunInstaller(installer, installer.parent_path());
  // Every queued script must have been used, so a scripted overwrite dialog that never opened
  // fails the test.
  EXPECT_EQ(ui.Unused(), 0);
  // Any message box fails the test. gtest evaluates the streamed message only on failure, so
  // front() is never called on an empty list.
  EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
  setup::SetInstallObserver({});
  return code;
}

// The update's message boxes are not failures here: they are handed back for the caller to check,
// since WholeLife expects exactly one completion text.
inline int UpdateWithDialog(const fs::path& installer, const Shot& shot, const std::string& tag,
                            std::vector<std::string>* messages) {
  platform::ScriptedUi ui;
  platform::ScriptedMessageBoxes boxes;
  ui.Dialog([&](platform::DialogDriver& d) {
    shot(d.Dialog(), "installer_update_" + tag);
    d.Click(IDOK);
  });
  const int code = setup::RunInstaller(installer, installer.parent_path());
  *messages = boxes.Texts();
  return code;
}

// The uninstaller is confirmed, then 1000 ms of stepped time must bring control 1000 to 100 before
// the closing control appears.
inline int RemoveWithUninstaller(const fs::path& uninstaller, const Shot& shot,
                                 const std::string& tag) {
  platform::SteppedClock clock;
  platform::ScriptedUi ui;
  platform::ScriptedMessageBoxes boxes;
  ui.Dialog([&](platform::DialogDriver& d) {
    shot(d.Dialog(), "uninstall_confirm_" + tag);
    d.Click(1003);
    ASSERT_TRUE(d.Visible(1000));
    EXPECT_FALSE(d.Visible(1004));
    clock.Advance(1000);
    platform::PumpMessages();
    if (!d.IsOpen()) return;
    EXPECT_EQ(d.Progress(1000), 100);
    EXPECT_TRUE(d.Visible(1004));
    shot(d.Dialog(), "uninstall_done_" + tag);
    d.Click(1004);
  });
  const int code = setup::RunUninstaller(uninstaller);
  EXPECT_TRUE(boxes.Texts().empty()) << boxes.Texts().front();
  return code;
}

// Install, install over, update, remove.
inline void WholeLife(SetupPrograms& t, const Shot& shot, const std::string& tag,
                      const std::string& done_text) {
  const std::string folder = (t.root_ / "apps").string();
  ASSERT_EQ(InstallWithWizard(t.installer_, folder, shot, tag, std::nullopt), 0);
  EXPECT_EQ(ReadBytes(t.I("quelmark")), "#!/bin/sh\necho started\n");
  // The pack excluded "*_tests", so the file must be missing after the install.
  EXPECT_FALSE(fs::exists(t.I("suite_tests")));
  for (const fs::path& entry : {t.MenuFolder() / "Quelmark_2810.desktop",
                                t.MenuFolder() / "uninstall.desktop", t.Desktop()})
    EXPECT_EQ(DesktopFileProblems(entry), "") << entry;
  const auto list = setup::ReadUninstallListFile(t.I("uninstall"));
  ASSERT_TRUE(list);
  // The list records the desktop entry, the menu folder and the installation folder, in that
  // order; removal relies on it.
  EXPECT_EQ(list->paths,
            (std::vector<std::string>{t.Desktop().string(), t.MenuFolder().string(), t.install_}));

  // Profile settings the user changed must survive installing over the old installation.
  WriteBytes(t.I("profiles/LaserConfig.ini"), "my laser");
  ASSERT_EQ(InstallWithWizard(t.installer_, folder, shot, tag, true), 0);
  EXPECT_EQ(ReadBytes(t.I("profiles/LaserConfig.ini")), "my laser");

  WriteBytes(t.bin_ / "libsuite.so", "library, updated");
  // The update is packed into a separate folder with --update, so the first installer stays as it
  // was.
  const fs::path update = t.Pack(t.root_ / "update", {"--update"});
  std::vector<std::string> messages;
  ASSERT_EQ(UpdateWithDialog(update, shot, tag, &messages), 0);
  EXPECT_THAT(messages, ::testing::ElementsAre(done_text));
  EXPECT_EQ(ReadBytes(t.I("libsuite.so")), "library, updated");

  // The installed uninstaller removes everything on its list, and the key file and install.ini as
  // well.
  ASSERT_EQ(RemoveWithUninstaller(t.I("uninstall"), shot, tag), 0);
  EXPECT_FALSE(fs::exists(t.I()));
  EXPECT_FALSE(fs::exists(t.MenuFolder()));
  EXPECT_FALSE(fs::exists(t.Desktop()));
  EXPECT_FALSE(fs::exists(t.KeyFile()));
  EXPECT_FALSE(fs::exists(t.ConfigFolder() / "install.ini"));
}

}  // namespace setup_scenarios

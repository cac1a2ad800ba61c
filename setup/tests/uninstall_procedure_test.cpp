// Removing an installation: everything the installer made goes, the
// uninstaller last; records that name anything else are refused, links are
// removed as links, and only the installed main program is ended.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "install_test_support.h"
#include "platform/resources/dialog_template.h"
#include "setup/files/folder_routines.h"
#include "setup/install/uninstall_procedure.h"

namespace {

using namespace setup_test;
using ::testing::ElementsAre;

class RecordingRemoval : public setup::UninstallUi {
 public:
  void Status(setup::UninstallPhase phase) override { phases.push_back(static_cast<int>(phase)); }
  void SetRange(int, int s) override {
    step = s;
    position = 0;
  }
  void StepProgress() override { positions.push_back(position += step); }
  void SetProgress(int p) override { positions.push_back(position = p); }
  void Message(const std::string& text) override { messages.push_back(text); }
  void Done() override { done = true; }
  int step = 0, position = 0;
  bool done = false;
  std::vector<int> phases, positions;
  std::vector<std::string> messages;
};

class UninstallProcedure : public InstallHome {
 protected:
  void SetUp() override {
    InstallHome::SetUp();
    RecordingUi ui;
    ASSERT_EQ(Install(SmallSuite("v1"), ui), setup::InstallOutcome::kInstalled);
    ASSERT_TRUE(setup::LoadUninstallerResources());
    setup::SetOwnModulePath(I("uninstall").string());
  }
  void TearDown() override {
    setup::SetOwnModulePath({});
    InstallHome::TearDown();
  }
  setup::UninstallList List() const {
    auto list = setup::ReadUninstallListFile(I("uninstall"));
    EXPECT_TRUE(list);
    return list ? *list : setup::UninstallList{};
  }
  fs::path Desktop() const { return home_ / "Desktop/Quelmark_2810.desktop"; }
};

TEST_F(UninstallProcedure, EverythingTheInstallerMadeGoesAndThenTheUninstaller) {
  const setup::UninstallList list = List();
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(list, ui), setup::UninstallOutcome::kRemoved);
  EXPECT_FALSE(fs::exists(KeyFile()));
  EXPECT_FALSE(fs::exists(ConfigFolder() / "install.ini"));
  EXPECT_FALSE(fs::exists(MenuFolder()));
  EXPECT_FALSE(fs::exists(Desktop()));
  // The running uninstaller and its folder stay until it deletes itself.
  EXPECT_EQ(Snapshot(I()).size(), 1u);
  EXPECT_TRUE(fs::exists(I("uninstall")));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.done);
  EXPECT_EQ(ui.step, 33);
  EXPECT_THAT(ui.positions, ElementsAre(33, 66, 99, 100));
  EXPECT_THAT(ui.phases, ElementsAre(0, 1, 1, 1, 2));

  EXPECT_EQ(setup::SelfDelete(), "");
  EXPECT_FALSE(fs::exists(I()));
  EXPECT_TRUE(fs::exists(root_ / "apps/Quelmark"));
  // A second run finds no key and does nothing.
  RecordingRemoval again;
  EXPECT_EQ(setup::RunUninstall(list, again), setup::UninstallOutcome::kNoKey);
}

TEST_F(UninstallProcedure, RecordsThatNameAnythingElseAreRefused) {
  WriteBytes(root_ / "foreign.txt", "keep me");
  WriteBytes(home_ / "Desktop/mine.desktop",
             "[Desktop Entry]\nType=Application\nName=mine\nExec=x\n");
  WriteBytes(home_ / "notes.txt", "home file");
  const std::vector<std::string> records = {"/",
                                            home_.string(),
                                            (root_ / "foreign.txt").string(),
                                            (home_ / "Desktop/mine.desktop").string(),
                                            (home_ / ".local/share/applications").string(),
                                            (root_ / "apps/Quelmark/").string(),
                                            install_};
  ASSERT_EQ(setup::WriteUninstallList(I("uninstall"), records), setup::ListWrite::kWritten);
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  const std::string refused = "当前文件不可删！:";
  EXPECT_THAT(ui.messages, ElementsAre(refused + "/", refused + home_.string(),
                                       refused + (root_ / "foreign.txt").string(),
                                       refused + (home_ / "Desktop/mine.desktop").string(),
                                       refused + (home_ / ".local/share/applications").string(),
                                       refused + (root_ / "apps/Quelmark/").string()));
  EXPECT_EQ(ReadBytes(root_ / "foreign.txt"), "keep me");
  EXPECT_EQ(ReadBytes(home_ / "notes.txt"), "home file");
  EXPECT_TRUE(fs::exists(home_ / "Desktop/mine.desktop"));
  EXPECT_TRUE(fs::exists(Desktop()));  // not listed this time
  EXPECT_EQ(Snapshot(I()).size(), 1u);
}

TEST_F(UninstallProcedure, LinksGoAsLinksAndTheirTargetsStay) {
  WriteBytes(root_ / "outside/data/file.txt", "outside");
  fs::create_directory_symlink(root_ / "outside", I("linked"));
  fs::create_symlink(root_ / "outside/data/file.txt", MenuFolder() / "file_link");
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  EXPECT_EQ(Snapshot(root_ / "outside"),
            (std::map<std::string, std::string>{{"data/", ""}, {"data/file.txt", "outside"}}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(I("linked"))));
}

// Starts a copy of `sleep` at `where`; the process id.
pid_t SleepAs(const fs::path& where) {
  fs::create_directories(where.parent_path());
  fs::copy_file("/bin/sleep", where, fs::copy_options::overwrite_existing);
  std::string path = where.string(), seconds = "30";
  char* argv[] = {path.data(), seconds.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
  return pid;
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(UninstallProcedure, OnlyTheInstalledMainProgramIsEnded) {
  const pid_t elsewhere = SleepAs(root_ / "elsewhere/quelmark");
  const pid_t installed = SleepAs(I("quelmark"));
  // Wait until both run their new images.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  EXPECT_TRUE(EndsWithin(installed, std::chrono::seconds(5)));
  EXPECT_FALSE(EndsWithin(elsewhere, std::chrono::milliseconds(300)));
  kill(elsewhere, SIGKILL);
  waitpid(elsewhere, nullptr, 0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(UninstallProcedure, WithoutItsKeyNothingIsRemoved) {
  fs::remove(KeyFile());
  const auto before = Snapshot(I());
  RecordingRemoval ui;
  EXPECT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kNoKey);
  EXPECT_EQ(Snapshot(I()), before);
  EXPECT_TRUE(fs::exists(Desktop()));
  // A suffix that is no machine-type word names no key either.
  setup::UninstallList odd = List();
  odd.key_suffix = "../quelmark/uninstall-2810";
  EXPECT_EQ(setup::RunUninstall(odd, ui), setup::UninstallOutcome::kNoKey);
}

}  // namespace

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
#include "setup/files/installed_files.h"
#include "setup/install/uninstall_procedure.h"
#include "setup/install/update_procedure.h"

namespace {

using namespace setup_test;
using ::testing::ElementsAre;

// Records every call the uninstaller makes on its UI so the tests can compare phases, progress,
// messages and the folders reported as kept or as links.
class RecordingRemoval : public setup::UninstallUi {
 public:
  // Stored as int so expectations can list plain numbers, such as 0, 1, 1, 1, 2.
  void Status(setup::UninstallPhase phase) override { phases.push_back(static_cast<int>(phase)); }
  // The first argument is ignored; each new range resets the position to 0 and makes s the step
  // size.
  void SetRange(int, int s) override {
    step = s;
    position = 0;
  }
  // Appends the running sum: with a step of 33, three steps record 33, 66 and 99.
  void StepProgress() override { positions.push_back(position += step); }
  // Sets the position outright, so a final SetProgress(100) records 100 after 99.
  void SetProgress(int p) override { positions.push_back(position = p); }
  void Message(const std::string& text) override { messages.push_back(text); }
  void FolderKept(const std::string& folder) override { kept.push_back(folder); }
  void FolderIsLink(const std::string& folder) override { linked.push_back(folder); }
  void Done() override { done = true; }
  int step = 0, position = 0;
  bool done = false;
  std::vector<int> phases, positions;
  std::vector<std::string> messages, kept, linked;
};

// Each test starts from an installed v1 SmallSuite, with the uninstaller's resources loaded and
// the own module path set to the installed uninstaller, as if RunUninstall ran from it.
class UninstallProcedure : public InstallHome {
 protected:
  void SetUp() override {
    InstallHome::SetUp();
    RecordingUi ui;
    // ASSERT in SetUp ends the test here when installing fails, so no test runs against a
    // half-made installation.
    ASSERT_EQ(Install(SmallSuite("v1"), ui), setup::InstallOutcome::kInstalled);
    ASSERT_TRUE(setup::LoadUninstallerResources());
    // SelfDelete later removes this file, which is how the tests see the uninstaller go last.
    setup::SetOwnModulePath(I("uninstall").string());
  }
  void TearDown() override {
    // Cleared before the base teardown so that the next test does not start with this test's
    // module path.
    setup::SetOwnModulePath({});
    InstallHome::TearDown();
  }
  // Reads the uninstall list stored in the installed uninstaller; when reading fails, the
  // expectation fails and an empty list lets the test go on.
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
  // One run removes key, install.ini, menu folder and desktop entry, but not the uninstaller.
  ASSERT_EQ(setup::RunUninstall(list, ui), setup::UninstallOutcome::kRemoved);
  EXPECT_FALSE(fs::exists(KeyFile()));
  EXPECT_FALSE(fs::exists(ConfigFolder() / "install.ini"));
  EXPECT_FALSE(fs::exists(MenuFolder()));
  EXPECT_FALSE(fs::exists(Desktop()));
  // The running uninstaller and its folder stay until it deletes itself.
  EXPECT_EQ(Snapshot(I()).size(), 1u);
  EXPECT_TRUE(fs::exists(I("uninstall")));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.kept.empty());
  EXPECT_TRUE(ui.done);
  // The step size comes from SetRange; the three steps plus the final SetProgress give 33, 66, 99,
  // 100.
  EXPECT_EQ(ui.step, 33);
  EXPECT_THAT(ui.positions, ElementsAre(33, 66, 99, 100));
  // The second phase is reported once per progress step: three times between the first and the
  // last phase.
  EXPECT_THAT(ui.phases, ElementsAre(0, 1, 1, 1, 2));

  // An empty string means success; afterwards the install folder itself is gone, while its parent
  // stays.
  EXPECT_EQ(setup::SelfDelete(), "");
  EXPECT_FALSE(fs::exists(I()));
  EXPECT_TRUE(fs::exists(root_ / "apps/Quelmark"));
  // A second run finds no key and does nothing.
  RecordingRemoval again;
  // The same list again: the key is already gone, so the run stops at kNoKey.
  EXPECT_EQ(setup::RunUninstall(list, again), setup::UninstallOutcome::kNoKey);
}

TEST_F(UninstallProcedure, FilesOfThePersonsOwnStayAndSoDoesTheFolderThatHoldsThem) {
  // A job saved into the program's folder (where Save As starts), one in a
  // folder of the person's, one beside installed files, and what the suite
  // writes there itself while it runs.
  WriteBytes(I("myjob.qmk"), "my job");
  WriteBytes(I("jobs/a.qmk"), "job a");
  WriteBytes(I("profiles/a/notes.txt"), "my notes");
  WriteBytes(I("zbq.log"), "log");
  WriteBytes(I("Config.ini"), "[JIEMIAN]\nRESOLUTION=1\n");
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  // Folders appear in the snapshot with a trailing '/'; the person's folders stay because they
  // still hold files.
  EXPECT_EQ(Snapshot(I()), (std::map<std::string, std::string>{
                               {"jobs/", ""},
                               {"jobs/a.qmk", "job a"},
                               {"myjob.qmk", "my job"},
                               {"profiles/", ""},
                               {"profiles/a/", ""},
                               {"profiles/a/notes.txt", "my notes"},
                               {"uninstall", ReadBytes(I("uninstall"))}}));
  // The install folder is reported once as kept because the person's files keep it from being
  // removed.
  EXPECT_THAT(ui.kept, ElementsAre(install_));
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_FALSE(fs::exists(MenuFolder()));
  EXPECT_EQ(setup::SelfDelete(), "");
  // SelfDelete removes only the uninstaller here; the person's job in the same folder stays.
  EXPECT_FALSE(fs::exists(I("uninstall")));
  EXPECT_EQ(ReadBytes(I("myjob.qmk")), "my job");
}

TEST_F(UninstallProcedure, WhatEveryInstallationAndUpdateWroteIsRemoved) {
  // A second installation over the first without one of its files, setup
  // folder files copied in, and an update that brings a new file.
  std::vector<Item> v2 = SmallSuite("v2");
  // Dropping an item means the second installation does not write libsuite.so; the v1 file stays,
  // as the next assertion checks.
  v2.erase(v2.begin() + 4);  // libsuite.so
  WriteBytes(setup_ / "upfile/VR2810V2.upd", "firmware");
  WriteBytes(setup_ / "CompanyEng.ini", "company");
  RecordingUi again;
  ASSERT_EQ(Install(v2, again), setup::InstallOutcome::kInstalled);
  ASSERT_EQ(ReadBytes(I("libsuite.so")), "library v1");
  std::vector<Item> update = NamedSlots();
  update.push_back({"Quelmark_file\\newtool", "new"});
  // The package holds the NamedSlots items plus newtool, which the install folder does not yet
  // have.
  const fs::path file = WriteTestPackage(root_ / "update.bin", update, {false, true});
  ASSERT_EQ(setup::RunUpdate(OpenPackage(file), "2810"), setup::UpdateOutcome::kUpdated);
  ASSERT_EQ(ReadBytes(I("newtool")), "new");

  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  // Only the uninstaller is left: v1's libsuite.so, the update's newtool and whatever the setup
  // folder brought in all went.
  EXPECT_EQ(Snapshot(I()).size(), 1u);
  // Nothing was kept, because the folder held nothing but what the installations and the update
  // wrote.
  EXPECT_TRUE(ui.kept.empty());
}

TEST_F(UninstallProcedure, TheRecordNamesNothingOutsideTheFolderNorThroughALink) {
  WriteBytes(root_ / "outside/file.txt", "outside");
  WriteBytes(root_ / "apps/Quelmark/beside.txt", "beside");
  fs::create_directory_symlink(root_ / "outside", I("linked"));
  fs::create_symlink(root_ / "outside/file.txt", I("file_link"));
  // Relative escapes, absolute paths, a path through a link, an escape hidden behind an empty
  // segment, and the two links themselves.
  const std::vector<std::string> lines = {
      "../beside.txt", "/" + (root_ / "outside/file.txt").string(), (root_ / "outside/file.txt").string(),
      "linked/file.txt", "./../beside.txt", "lng//../../beside.txt", "file_link", "linked"};
  std::string record = ReadBytes(I(setup::kInstalledFilesName));
  // The lines are appended to the installed-files record, after the entries the installation
  // wrote.
  for (const std::string& line : lines) record += line + "\n";
  WriteBytes(I(setup::kInstalledFilesName), record);
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  EXPECT_EQ(ReadBytes(root_ / "outside/file.txt"), "outside");
  EXPECT_EQ(ReadBytes(root_ / "apps/Quelmark/beside.txt"), "beside");
  // Recorded links go as links.
  EXPECT_FALSE(fs::exists(fs::symlink_status(I("file_link"))));
  EXPECT_FALSE(fs::exists(fs::symlink_status(I("linked"))));
  // Removing the recorded folder link left the folder it pointed to.
  EXPECT_TRUE(fs::is_directory(root_ / "outside"));
}

TEST_F(UninstallProcedure, WithoutARecordOnlyTheSuitesOwnFilesGo) {
  // With no record, only the suite's own files can be named: those the suite writes itself go,
  // while installed files go only if named.
  fs::remove(I(setup::kInstalledFilesName));
  WriteBytes(I("zbq.log"), "log");
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  EXPECT_FALSE(fs::exists(I("Config.ini")));
  EXPECT_FALSE(fs::exists(I("lng/lngChooseSave.ini")));
  EXPECT_FALSE(fs::exists(I("zbq.log")));
  // libsuite.so and Chinese.lng stay because no record names them; that keeps the install folder,
  // hence the kept report.
  EXPECT_EQ(ReadBytes(I("libsuite.so")), "library v1");
  EXPECT_TRUE(fs::exists(I("lng/Chinese.lng")));
  EXPECT_THAT(ui.kept, ElementsAre(install_));
  EXPECT_FALSE(fs::exists(MenuFolder()));
  EXPECT_FALSE(fs::exists(KeyFile()));
}

TEST(InstalledFiles, OnlyPathsBelowTheFolderAreRead) {
  // Blank lines, "..", paths escaping with "..", absolute paths, empty segments and "." segments
  // are refused; a last line without a newline is still read.
  EXPECT_EQ(setup::ParseInstalledFiles("quelmark\nlng/English.lng\n\n..\n../x\na/../b\n/etc/passwd\n"
                                       "a//b\n./c\nd/.\ntail"),
            (std::set<std::string>{"lng/English.lng", "quelmark", "tail"}));
  EXPECT_EQ(setup::PathBelow("/i/Q/2810/lng/x.lng", "/i/Q/2810/"), "lng/x.lng");
  EXPECT_EQ(setup::PathBelow("/i/Q/2810/lng/x.lng", "/i/Q/2810"), "lng/x.lng");
  // Matching is by whole path component, so a folder "28100" is not below "2810".
  EXPECT_EQ(setup::PathBelow("/i/Q/28100/x", "/i/Q/2810/"), "");
  EXPECT_EQ(setup::PathBelow("/i/Q/2810/../x", "/i/Q/2810/"), "");
  // The folder itself gives an empty result: it is not a path below itself.
  EXPECT_EQ(setup::PathBelow("/i/Q/2810/", "/i/Q/2810/"), "");
}

TEST_F(UninstallProcedure, RecordsThatNameAnythingElseAreRefused) {
  WriteBytes(root_ / "foreign.txt", "keep me");
  WriteBytes(home_ / "Desktop/mine.desktop",
             "[Desktop Entry]\nType=Application\nName=mine\nExec=x\n");
  WriteBytes(home_ / "notes.txt", "home file");
  // Everything except the last entry lies outside the install folder, including its parent with a
  // trailing slash.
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
  // One message per refused record, in list order; the install folder itself is not refused.
  EXPECT_THAT(ui.messages, ElementsAre(refused + "/", refused + home_.string(),
                                       refused + (root_ / "foreign.txt").string(),
                                       refused + (home_ / "Desktop/mine.desktop").string(),
                                       refused + (home_ / ".local/share/applications").string(),
                                       refused + (root_ / "apps/Quelmark/").string()));
  EXPECT_EQ(ReadBytes(root_ / "foreign.txt"), "keep me");
  EXPECT_EQ(ReadBytes(home_ / "notes.txt"), "home file");
  EXPECT_TRUE(fs::exists(home_ / "Desktop/mine.desktop"));
  // The desktop entry is removed only when the list names it, and this list does not.
  EXPECT_TRUE(fs::exists(Desktop()));  // not listed this time
  EXPECT_EQ(Snapshot(I()).size(), 1u);
}

TEST_F(UninstallProcedure, ARefusedRecordIsReportedInEnglishToOthers) {
  // With an English locale the refusal message is given in English instead.
  UseLocale("en_US.UTF-8");
  WriteBytes(root_ / "foreign.txt", "keep me");
  const std::vector<std::string> records = {(root_ / "foreign.txt").string(), install_};
  ASSERT_EQ(setup::WriteUninstallList(I("uninstall"), records), setup::ListWrite::kWritten);
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  EXPECT_THAT(ui.messages, ElementsAre("The file cannot be deleted!:" + (root_ / "foreign.txt").string()));
  EXPECT_EQ(ReadBytes(root_ / "foreign.txt"), "keep me");
}

TEST_F(UninstallProcedure, LinksGoAsLinksAndTheirTargetsStay) {
  WriteBytes(root_ / "outside/data/file.txt", "outside");
  fs::create_directory_symlink(root_ / "outside", I("linked"));
  // The menu folder, made by the installation, goes with this link in it; the link's target must
  // stay.
  fs::create_symlink(root_ / "outside/data/file.txt", MenuFolder() / "file_link");
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  EXPECT_EQ(Snapshot(root_ / "outside"),
            (std::map<std::string, std::string>{{"data/", ""}, {"data/file.txt", "outside"}}));
  // A link the installation did not make is the person's: it stays, as a link.
  EXPECT_TRUE(fs::is_symlink(I("linked")));
  // The person's link keeps the install folder from being emptied, so it is reported as kept.
  EXPECT_THAT(ui.kept, ElementsAre(install_));
}

// The link's target is an installation of its own: the removal is refused
// before anything is touched, so it keeps its key, menu, desktop entry,
// record and uninstaller.
TEST_F(UninstallProcedure, AnInstallFolderThatIsALinkIsLeftWithItsTarget) {
  const fs::path folder = fs::path(install_).parent_path();  // install_ ends in '/'
  const fs::path target = root_ / "elsewhere";
  // The real folder moves elsewhere and a link takes its old place, so the recorded install path
  // now passes through a link.
  fs::rename(folder, target);
  fs::create_directory_symlink(target, folder);
  WriteBytes(target / "zbq.log", "log");
  const auto before = Snapshot(target);
  ASSERT_TRUE(before.count(setup::kInstalledFilesName));
  ASSERT_TRUE(before.count("uninstall"));
  const std::string key = ReadBytes(KeyFile());
  const auto menu = Snapshot(MenuFolder());
  const std::string desktop = ReadBytes(Desktop());
  RecordingRemoval ui;
  EXPECT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kFolderIsLink);
  // The link is reported once; Done is never called, because the removal stops before its first
  // step.
  EXPECT_THAT(ui.linked, ElementsAre(install_));
  EXPECT_THAT(ui.kept, ElementsAre());
  EXPECT_THAT(ui.messages, ElementsAre());
  EXPECT_FALSE(ui.done);
  EXPECT_EQ(ReadBytes(KeyFile()), key);
  EXPECT_EQ(Snapshot(MenuFolder()), menu);
  EXPECT_EQ(ReadBytes(Desktop()), desktop);
  EXPECT_TRUE(fs::exists(ConfigFolder() / "install.ini"));
  EXPECT_EQ(Snapshot(target), before);
  EXPECT_TRUE(fs::is_symlink(folder));
  // Called with or without the trailing slash, the link is never followed.
  for (const std::string& name : {folder.string(), folder.string() + "/", folder.string() + "//"})
    EXPECT_TRUE(setup::RemoveInstalledFiles(name, {})) << name;
  EXPECT_EQ(Snapshot(target), before);
}

// Starts a copy of `sleep` at `where`; the process id.
pid_t SleepAs(const fs::path& where) {
  // A copy of the binary makes the process's image path the test path, which the uninstaller tests
  // for; overwrite_existing lets a path be reused.
  fs::create_directories(where.parent_path());
  fs::copy_file("/bin/sleep", where, fs::copy_options::overwrite_existing);
  std::string path = where.string(), seconds = "30";
  // 30 seconds outlasts the test unless something ends the process; posix_spawn needs a writable
  // argv array ending in null.
  char* argv[] = {path.data(), seconds.data(), nullptr};
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
  return pid;
}

// Waits until `pid` runs the image at `where` (bounded, for a process that
// never gets there).
bool RunsImage(pid_t pid, const fs::path& where) {
  // Right after posix_spawn returns, the child may not have run its image yet, so /proc/<pid>/exe
  // is polled.
  const fs::path exe = "/proc/" + std::to_string(pid) + "/exe";
  // At most 3000 tries of 10 ms, about 30 seconds; read_symlink with an error code yields an empty
  // path while the link cannot be read.
  for (int i = 0; i < 3000; ++i) {
    std::error_code error;
    if (fs::read_symlink(exe, error) == where) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Reaps the child with a non-blocking waitpid, so an ended child is noticed and leaves no zombie.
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
  ASSERT_TRUE(RunsImage(elsewhere, root_ / "elsewhere/quelmark"));
  ASSERT_TRUE(RunsImage(installed, I("quelmark")));
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  // The installed copy must end well before its own 30-second sleep would.
  EXPECT_TRUE(EndsWithin(installed, std::chrono::seconds(30)));
  // A 300 ms wait shows that the copy outside the install folder was left running.
  EXPECT_FALSE(EndsWithin(elsewhere, std::chrono::milliseconds(300)));
  // Ended and reaped here so the process does not outlive the test.
  kill(elsewhere, SIGKILL);
  waitpid(elsewhere, nullptr, 0);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(UninstallProcedure, TheMainProgramIsEndedAlsoWhenAnUpdateReplacedItsFile) {
  const pid_t running = SleepAs(I("quelmark"));
  ASSERT_TRUE(RunsImage(running, I("quelmark")));
  // As an update does: the new file is renamed into the running one's place.
  fs::copy_file(I("quelmark"), I(".quelmark.new"));
  fs::rename(I(".quelmark.new"), I("quelmark"));
  RecordingRemoval ui;
  ASSERT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kRemoved);
  const bool ended = EndsWithin(running, std::chrono::seconds(30));
  EXPECT_TRUE(ended);
  // Killed and reaped only when the uninstaller did not end it, so no process outlives the test.
  if (!ended) {
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
  }
}

TEST_F(UninstallProcedure, WithoutItsKeyNothingIsRemoved) {
  fs::remove(KeyFile());
  // Taken before the run so the test can show that nothing in the install folder changed.
  const auto before = Snapshot(I());
  RecordingRemoval ui;
  EXPECT_EQ(setup::RunUninstall(List(), ui), setup::UninstallOutcome::kNoKey);
  EXPECT_EQ(Snapshot(I()), before);
  EXPECT_TRUE(fs::exists(Desktop()));
  // A suffix that is no machine-type word names no key either.
  setup::UninstallList odd = List();
  // A suffix holding path segments is no machine-type word, so no key file can be derived from it.
  odd.key_suffix = "../quelmark/uninstall-2810";
  EXPECT_EQ(setup::RunUninstall(odd, ui), setup::UninstallOutcome::kNoKey);
}

}  // namespace

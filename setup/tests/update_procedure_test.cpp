// An update package replaces the recorded installation's files where they
// lie, keeps its settings, and changes nothing when it fails on the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "install_test_support.h"
#include "setup/files/installed_files.h"
#include "setup/files/uninstall_list.h"
#include "setup/install/update_procedure.h"

namespace {

using namespace setup_test;
using ::testing::ElementsAre;

// Each test starts from an installation with six folders each holding other.txt and one file in
// second, so a search by file name has several folders to go through.
class UpdateProcedure : public InstallHome {
 protected:
  void SetUp() override {
    InstallHome::SetUp();
    std::vector<Item> items = SmallSuite("v1");
    // Folders listed in any order: the one holding the file is rarely the first.
    for (const char* folder : {"a", "b", "c", "d", "e", "f"})
      items.insert(items.end() - 1, Item(std::string("Quelmark_file\\") + folder + "\\other.txt", folder));
    items.insert(items.end() - 1, Item("Quelmark_file\\second\\target.txt", "old target"));
    RecordingUi ui;
    ASSERT_EQ(Install(items, ui), setup::InstallOutcome::kInstalled);
  }
  setup::SetupPackage UpdatePackage(const std::vector<Item>& items) {
    // The trailer is expected to mark the package as an update, so the tests exercise the update
    // path and not a full installation.
    setup::SetupPackage package = OpenPackage(WriteTestPackage(root_ / "update.bin", items, {false, true}));
    EXPECT_EQ(package.Trailer().updatePackage, 1u);
    return package;
  }
  setup::UpdateOutcome Update(const std::vector<Item>& items, setup::UpdateRecord* record = nullptr) {
    // Always the 2810 type; a record, when given, receives the paths the update replaced.
    return setup::RunUpdate(UpdatePackage(items), "2810", record);
  }
};

TEST_F(UpdateProcedure, FilesAreReplacedWhereTheyLieAndNewOnesLandInTheInstallFolder) {
  std::vector<Item> items = NamedSlots();
  // The package folder does not matter: target.txt replaces the installed file of that name in
  // second/.
  items.push_back({"anywhere\\target.txt", "new target"});
  items.push_back({"Quelmark_file\\newfile.txt", "new"});
  // Names are compared with case, so QUELMARK is a new file next to quelmark, which keeps its v1
  // contents.
  items.push_back({"Quelmark_file\\QUELMARK", "case differs"});
  items.push_back({"Quelmark_file\\Config.ini", "[JIEMIAN]\nRESOLUTION=2\n"});
  items.push_back({"tools\\post.sh", "#!/bin/sh\n", "", true});
  const auto config = ReadBytes(I("Config.ini"));
  RecordingRunner runner;
  setup::UpdateRecord record;
  ASSERT_EQ(Update(items, &record), setup::UpdateOutcome::kUpdated);
  EXPECT_EQ(ReadBytes(I("second/target.txt")), "new target");
  EXPECT_FALSE(fs::exists(I("target.txt")));
  EXPECT_EQ(ReadBytes(I("newfile.txt")), "new");
  EXPECT_EQ(ReadBytes(I("QUELMARK")), "case differs");
  EXPECT_EQ(ReadBytes(I("quelmark")), "#!/bin/sh\necho v1\n");
  // The settings file in the package is ignored; the installed Config.ini stays byte for byte.
  EXPECT_EQ(ReadBytes(I("Config.ini")), config);
  // The fourth field marks an item that is installed as executable (0755) and started after
  // copying.
  EXPECT_EQ(fs::status(I("post.sh")).permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_THAT(runner.started, ElementsAre("post.sh"));
  // Written files are listed in package order; Config.ini is missing because it was not written.
  EXPECT_THAT(record.replaced, ElementsAre(I("second/target.txt").string(), I("newfile.txt").string(),
                                           I("QUELMARK").string(), I("post.sh").string()));
  const std::string other = setup::FindInstalledFile(install_, "other.txt");
  // Any of the six folders may hold the match, hence the regular expression.
  EXPECT_THAT(other, ::testing::MatchesRegex(".*/[a-f]/other\\.txt"));
  // Lookup by name is case-sensitive, and an empty install folder finds nothing.
  EXPECT_EQ(setup::FindInstalledFile(install_, "OTHER.txt"), "");
  EXPECT_EQ(setup::FindInstalledFile("", "other.txt"), "");
}

TEST_F(UpdateProcedure, WhatItWritesJoinsTheRecordOfInstalledFiles) {
  // Also for an installation that has no record yet.
  for (const bool had_record : {true, false}) {
    if (!had_record) fs::remove(I(setup::kInstalledFilesName));
    std::vector<Item> items = NamedSlots();
    items.push_back({"anywhere\\target.txt", "new target"});
    items.push_back({"Quelmark_file\\newfile.txt", "new"});
    ASSERT_EQ(Update(items), setup::UpdateOutcome::kUpdated);
    const auto record = setup::ReadInstalledFiles(install_);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->count("newfile.txt")) << had_record;
    EXPECT_TRUE(record->count("second/target.txt")) << had_record;
    // Without an earlier record, the new record holds only what this update wrote, so the
    // installed quelmark is not in it.
    EXPECT_EQ(record->count("quelmark"), had_record ? 1u : 0u);
  }
}

TEST_F(UpdateProcedure, ANewUninstallerKeepsTheUninstallList) {
  const auto list = setup::ReadUninstallListFile(I("uninstall"));
  ASSERT_TRUE(list);
  std::vector<Item> items = NamedSlots();
  items.push_back({"uninstall", "#!/bin/sh\necho uninstall v2\n", "2"});
  ASSERT_EQ(Update(items), setup::UpdateOutcome::kUpdated);
  const std::string bytes = ReadBytes(I("uninstall"));
  // rfind at position 0 tests for a prefix: the new uninstaller's bytes come first.
  EXPECT_EQ(bytes.rfind("#!/bin/sh\necho uninstall v2\n", 0), 0u);
  const auto kept = setup::ReadUninstallListFile(I("uninstall"));
  ASSERT_TRUE(kept);
  // The uninstall list the old uninstaller carried is carried over unchanged into the new one.
  EXPECT_EQ(kept->paths, list->paths);
}

TEST_F(UpdateProcedure, LinksOutOfTheInstallFolderAreNotSearched) {
  WriteBytes(root_ / "outside/secret.txt", "outside");
  fs::create_directory_symlink(root_ / "outside", I("linked"));
  std::vector<Item> items = NamedSlots();
  items.push_back({"secret.txt", "replaced?"});
  ASSERT_EQ(Update(items), setup::UpdateOutcome::kUpdated);
  // The file behind the link is not found by the search, so the item is written into the install
  // folder as a new file.
  EXPECT_EQ(ReadBytes(root_ / "outside/secret.txt"), "outside");
  EXPECT_EQ(ReadBytes(I("secret.txt")), "replaced?");
}

TEST_F(UpdateProcedure, AFailureOnTheWayChangesNothing) {
  const auto before = Snapshot(I());
  std::vector<Item> items = NamedSlots();
  items.push_back({"target.txt", "new target"});
  items.push_back({"big.bin", std::string(256 * 1024, 'b')});
  const setup::SetupPackage package = UpdatePackage(items);
  setup::UpdateOutcome outcome;
  {
    // Writing the 256 KiB file fails under the 64 KiB limit, which holds only inside this block.
    FileSizeLimit limit(64 * 1024);
    outcome = setup::RunUpdate(package, "2810");
  }
  EXPECT_EQ(outcome, setup::UpdateOutcome::kFailed);
  // Nothing changed, not even target.txt, which comes before big.bin in the package.
  EXPECT_EQ(Snapshot(I()), before);
}

TEST_F(UpdateProcedure, WithoutARecordedInstallationThereIsNothingToUpdate) {
  fs::remove(KeyFile());
  std::vector<Item> items = NamedSlots();
  items.push_back({"x.txt", "x"});
  // Without the key file the installation is not found, and nothing is written.
  EXPECT_EQ(Update(items), setup::UpdateOutcome::kNotFound);
  EXPECT_FALSE(fs::exists(I("x.txt")));
}

}  // namespace

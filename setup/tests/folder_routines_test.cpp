// Folder routines shared by the installer and the uninstaller: a tree is
// deleted without following links and without the running program's own
// file; settings copies replace files instead of writing through them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "setup/files/folder_routines.h"
#include "setup_test_support.h"

namespace {

using namespace setup_test;

class FolderRoutines : public SetupHome {
 protected:
  void TearDown() override {
    // Clears the own-module path, so a test that set it cannot make later deletions spare a file.
    setup::SetOwnModulePath({});
    SetupHome::TearDown();
  }
};

TEST_F(FolderRoutines, DeletingATreeRemovesLinksAsLinksAndKeepsTheRunningProgram) {
  const fs::path keep = root_ / "outside";
  WriteBytes(keep / "precious.txt", "mine");
  const fs::path tree = root_ / "install";
  WriteBytes(tree / "a.txt", "a");
  WriteBytes(tree / "sub/deeper/b.txt", "b");
  WriteBytes(tree / "readonly.txt", "r", 0444);
  // Made executable so it resembles the running uninstaller that DeleteFolderTree must spare.
  WriteBytes(tree / "bin/uninstall", "me", 0755);
  fs::create_directory_symlink(keep, tree / "linked_folder");
  fs::create_symlink(keep / "precious.txt", tree / "sub/linked_file");
  setup::SetOwnModulePath((tree / "bin/uninstall").string());

  // The trailing slash on the folder name is accepted like a bare name.
  ASSERT_TRUE(setup::DeleteFolderTree(tree.string() + "/"));
  // The running program stays, with the folders that hold it, and nothing else.
  EXPECT_EQ(Snapshot(tree), (std::map<std::string, std::string>{{"bin/", ""}, {"bin/uninstall", "me"}}));
  EXPECT_EQ(Snapshot(keep), (std::map<std::string, std::string>{{"precious.txt", "mine"}}));

  // With the own-module path outside the tree, the whole tree goes, including its top folder.
  setup::SetOwnModulePath((root_ / "elsewhere").string());
  ASSERT_TRUE(setup::DeleteFolderTree(tree.string()));
  EXPECT_FALSE(fs::exists(tree));
  // A link standing where the folder was named goes as a link.
  fs::create_directory_symlink(keep, root_ / "link_to_outside");
  ASSERT_TRUE(setup::DeleteFolderTree((root_ / "link_to_outside").string()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "link_to_outside")));
  EXPECT_TRUE(fs::exists(keep / "precious.txt"));
}

TEST_F(FolderRoutines, FilesOfAnotherUserAreSystemFilesAndStay) {
  // Giving a file to another user needs root, so the test is skipped otherwise.
  if (geteuid() != 0) GTEST_SKIP() << "needs to give a file to another user";
  const fs::path tree = root_ / "install";
  WriteBytes(tree / "theirs.txt", "t");
  WriteBytes(tree / "theirs_readonly.txt", "tr", 0444);
  WriteBytes(tree / "mine.txt", "m");
  // 4242 is only used as a user and group id other than the test's own.
  ASSERT_EQ(chown((tree / "theirs.txt").c_str(), 4242, 4242), 0);
  ASSERT_EQ(chown((tree / "theirs_readonly.txt").c_str(), 4242, 4242), 0);
  setup::DeleteFolderTree(tree.string());
  // Exactly system stays; system and read-only together counts as neither.
  EXPECT_EQ(Snapshot(tree), (std::map<std::string, std::string>{{"theirs.txt", "t"}}));
}

TEST_F(FolderRoutines, FolderTreesAreMadeFromTheTopDown) {
  // A trailing slash is accepted, and every missing level down to c is made.
  EXPECT_TRUE(setup::CreateFolderTree((root_ / "a/b/c/").string()));
  EXPECT_TRUE(fs::is_directory(root_ / "a/b/c"));
  // An empty path and a path that is an existing file both return false.
  EXPECT_FALSE(setup::CreateFolderTree(""));
  WriteBytes(root_ / "file", "x");
  EXPECT_FALSE(setup::CreateFolderTree((root_ / "file").string()));
}

TEST_F(FolderRoutines, UpdateFilesAreCopiedIntoAFolderMadeForThem) {
  // A missing source still makes the target folder and copies nothing.
  EXPECT_TRUE(setup::CopyUpdateFiles((root_ / "missing").string(), (root_ / "target").string()).empty());
  EXPECT_TRUE(fs::is_directory(root_ / "target"));
  EXPECT_TRUE(fs::is_empty(root_ / "target"));
  WriteBytes(root_ / "upfile/VR2810V2.upd", "new firmware");
  WriteBytes(root_ / "upfile/VR4311V2.UPD", "other");
  WriteBytes(root_ / "upfile/readme.txt", "not firmware");
  // A folder named like an update file must not be copied.
  fs::create_directories(root_ / "upfile/folder.upd");
  WriteBytes(root_ / "target/VR2810V2.upd", "old firmware");
  std::vector<std::string> copied =
      setup::CopyUpdateFiles((root_ / "upfile").string(), (root_ / "target").string());
  // The copied names come back in no set order, so they are sorted before comparing.
  std::sort(copied.begin(), copied.end());
  // Names ending in ".upd" in either case are copied, "readme.txt" is not, and the existing
  // "VR2810V2.upd" is overwritten.
  EXPECT_EQ(copied, (std::vector<std::string>{"VR2810V2.upd", "VR4311V2.UPD"}));
  EXPECT_EQ(Snapshot(root_ / "target"),
            (std::map<std::string, std::string>{{"VR2810V2.upd", "new firmware"}, {"VR4311V2.UPD", "other"}}));
}

TEST_F(FolderRoutines, ACopyReplacesTheFileAndNeverWritesThroughALink) {
  WriteBytes(root_ / "installed.ini", "installed");
  // staged.ini and installed.ini share one file, so writing into staged.ini in place would change
  // both.
  fs::create_hard_link(root_ / "installed.ini", root_ / "staged.ini");
  WriteBytes(root_ / "new.ini", "new", 0600);
  // The copy replaces the staged name with a new file, so installed.ini keeps its text.
  ASSERT_TRUE(setup::CopyFileReplacing(root_ / "new.ini", root_ / "staged.ini"));
  EXPECT_EQ(ReadBytes(root_ / "staged.ini"), "new");
  EXPECT_EQ(ReadBytes(root_ / "installed.ini"), "installed");
  // The new file carries the source's 0600 permissions.
  EXPECT_EQ(fs::status(root_ / "staged.ini").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // A missing source fails and leaves no target behind.
  EXPECT_FALSE(setup::CopyFileReplacing(root_ / "absent", root_ / "x"));
  EXPECT_FALSE(fs::exists(root_ / "x"));
}

TEST_F(FolderRoutines, ProgramsAreStartedOnlyFromInsideTheirFolder) {
  WriteBytes(root_ / "install/quelmark", "#!/bin/sh\n", 0755);
  WriteBytes(root_ / "other/tool", "#!/bin/sh\n", 0755);
  fs::create_symlink(root_ / "other/tool", root_ / "install/tool");
  // A program directly inside the folder counts, and a trailing slash on the folder makes no
  // difference.
  EXPECT_TRUE(setup::IsInsideFolder((root_ / "install/quelmark").string(), (root_ / "install/").string()));
  // A link inside the folder whose target lies outside does not count.
  EXPECT_FALSE(setup::IsInsideFolder((root_ / "install/tool").string(), (root_ / "install").string()));
  // A ".." escape out of the folder does not count.
  EXPECT_FALSE(setup::IsInsideFolder((root_ / "install/../other/tool").string(), (root_ / "install").string()));
  // The folder itself is not inside itself.
  EXPECT_FALSE(setup::IsInsideFolder((root_ / "install").string(), (root_ / "install").string()));
}

}  // namespace

// The exchange folder: private files written whole under names of their
// own, and the receiver's refusals of anything it did not expect.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "addins/exchange_folder.h"
#include "test_support/scoped_env.h"
#include "test_support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using addins::ExchangeFolder;
using addins::HandoverKind;

// Each test gets its own scratch runtime folder with XDG_RUNTIME_DIR set to it; members are built
// in declaration order, so the folder exists before the variable names it.
class ExchangeFolderTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return runtime_ / "quelmark" / "exchange"; }

  test_support::ScratchFolder runtime_{"exchange"};
  test_support::ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_.path().string()};
};

TEST_F(ExchangeFolderTest, WritesPrivateWholeFilesUnderNamesOfTheirOwn) {
  const ExchangeFolder folder = ExchangeFolder::Open(true);
  ASSERT_TRUE(folder.Valid()) << folder.Why();
  struct stat st {};
  ASSERT_EQ(stat(Folder().c_str(), &st), 0);
  // The folder must be the owner's alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::string why;
  const std::string first = folder.Write(HandoverKind::kDxf, "first", 5, &why);
  const std::string second = folder.Write(HandoverKind::kDxf, "second", 6, &why);
  ASSERT_FALSE(first.empty()) << why;
  ASSERT_FALSE(second.empty()) << why;
  EXPECT_NE(first, second);  // two quick hand-overs never share a file
  ASSERT_EQ(stat((Folder() / first).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Only the two visible files remain (no half-written hidden one).
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 2);
  // The expected list is in the order the two files were written.
  EXPECT_EQ(folder.Waiting(HandoverKind::kDxf), (std::vector<std::string>{first, second}));
  EXPECT_TRUE(folder.Waiting(HandoverKind::kAi).empty());
  const int fd = folder.OpenForReading(second, HandoverKind::kDxf, &why);
  ASSERT_GE(fd, 0) << why;
  char bytes[16] = {};
  // The buffer starts zeroed and is longer than the six bytes read, so the comparison as a C
  // string ends at them.
  EXPECT_EQ(read(fd, bytes, sizeof bytes), 6);
  EXPECT_STREQ(bytes, "second");
  close(fd);
  EXPECT_TRUE(folder.Remove(second));
  EXPECT_FALSE(fs::exists(Folder() / second));
}

TEST_F(ExchangeFolderTest, ReceiverRefusesWhatASenderDidNotLeave) {
  const ExchangeFolder folder = ExchangeFolder::Open(true);
  ASSERT_TRUE(folder.Valid()) << folder.Why();
  std::ofstream(runtime_ / "secret.dxf") << "0\nEOF\n";
  fs::create_symlink(runtime_ / "secret.dxf", Folder() / "planted.dxf");
  std::ofstream(Folder() / "big.dxf") << "x";
  // One byte over the limit, made by resizing, without writing the bytes.
  fs::resize_file(Folder() / "big.dxf", addins::kMaxExchangeFileSize + 1);  // sparse
  fs::create_directory(Folder() / "folder.dxf");
  std::ofstream(Folder() / "foreign.dxf") << "0\nEOF\n";
  const bool root = geteuid() == 0;
  // Only root can give the file another owner; otherwise it stays the test user's, so it is
  // refused exactly when the test runs as root.
  if (root) {
    ASSERT_EQ(chown((Folder() / "foreign.dxf").c_str(), 65534, 65534), 0);
  }
  struct Case {
    const char* name;
    HandoverKind kind;
  };
  // Each is refused for its own reason: a link, too large, a folder, absent, a path leaving the
  // folder, an extension of the other kind.
  const Case cases[] = {
      {"planted.dxf", HandoverKind::kDxf}, {"big.dxf", HandoverKind::kDxf},
      {"folder.dxf", HandoverKind::kDxf},  {"missing.dxf", HandoverKind::kDxf},
      {"../secret.dxf", HandoverKind::kDxf}, {"big.dxf", HandoverKind::kAi},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(folder.OpenForReading(c.name, c.kind, &why), -1) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
  std::string why;
  EXPECT_EQ(folder.OpenForReading("foreign.dxf", HandoverKind::kDxf, &why) == -1, root) << why;
}

TEST_F(ExchangeFolderTest, AFolderOthersMayEnterIsNotUsed) {
  ASSERT_TRUE(ExchangeFolder::Open(true).Valid());
  const ExchangeFolder opened = ExchangeFolder::Open(false);
  ASSERT_TRUE(opened.Valid());
  // Opens the folder to everyone, after which neither way of opening accepts it.
  fs::permissions(Folder(), fs::perms::all);
  EXPECT_FALSE(ExchangeFolder::Open(false).Valid());
  EXPECT_FALSE(ExchangeFolder::Open(true).Valid());
  // A folder that was opened before it changed is checked again on use.
  std::string why;
  std::ofstream(Folder() / "late.dxf") << "0\nEOF\n";
  EXPECT_EQ(opened.OpenForReading("late.dxf", HandoverKind::kDxf, &why), -1);
  EXPECT_NE(why.find("other users"), std::string::npos) << why;
  // A link in place of the folder is not followed.
  fs::remove_all(Folder());
  // The target copies the runtime folder's attributes and is then set to owner-only, so only the
  // link itself can make the open fail.
  fs::create_directory(runtime_ / "elsewhere", runtime_.path());
  fs::permissions(runtime_ / "elsewhere", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directory_symlink(runtime_ / "elsewhere", Folder());
  EXPECT_FALSE(ExchangeFolder::Open(true).Valid());
}

}  // namespace

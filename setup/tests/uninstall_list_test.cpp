// The uninstall list at the end of the installed uninstaller: written in
// one piece with its count, read back only when it is whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "setup/files/uninstall_list.h"
#include "setup_test_support.h"

namespace {

using namespace setup_test;
using ::testing::ElementsAre;

// The file starts as a 1000-byte program with mode 0755; the list is appended after it.
class UninstallListFile : public SetupHome {
 protected:
  void SetUp() override {
    SetupHome::SetUp();
    file_ = root_ / "uninstall";
    WriteBytes(file_, std::string(1000, 'P'), 0755);
  }
  fs::path file_;
};

// Each record takes 260 bytes and is followed by a 4-byte count: 3 × 260 + 4 = 784. The count is
// stored little-endian, and the second record starts at 1000 + 260.
TEST_F(UninstallListFile, ThreeRecordsAddSevenHundredEightyFourBytes) {
  const std::vector<std::string> paths = {"/home/u/Desktop/Quelmark_2810.desktop",
                                          "/home/u/.local/share/applications/Quelmark/2810",
                                          "/home/u/.local/opt/Quelmark/2810/"};
  ASSERT_EQ(setup::WriteUninstallList(file_, paths), setup::ListWrite::kWritten);
  const std::string bytes = ReadBytes(file_);
  ASSERT_EQ(bytes.size(), 1000u + 784);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x03\0\0\0", 4));
  EXPECT_EQ(bytes.substr(1000 + 260, paths[1].size() + 1), paths[1] + '\0');
  const auto list = setup::ReadUninstallListFile(file_);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->paths, paths);
  // The key suffix comes from the recorded paths, here 2810.
  EXPECT_EQ(list->key_suffix, "2810");
}

TEST_F(UninstallListFile, PathsFillTheirRecordButNeverOverflowIt) {
  // A path of 259 characters plus its terminating null fills the 260-byte record exactly. One more
  // character would be cut.
  const std::string longest = "/" + std::string(258, 'a');
  ASSERT_EQ(setup::WriteUninstallList(file_, {longest}), setup::ListWrite::kWritten);
  EXPECT_EQ(setup::ReadUninstallListFile(file_)->paths, std::vector<std::string>{longest});
  const std::size_t before = fs::file_size(file_);
  // A cut path could name something else: the whole list is refused.
  EXPECT_EQ(setup::WriteUninstallList(file_, {"/a", longest + "b"}), setup::ListWrite::kIncomplete);
  // A refused list leaves the file exactly as it was.
  EXPECT_EQ(fs::file_size(file_), before);
  EXPECT_EQ(setup::ListWriteText(setup::ListWrite::kIncomplete), 1057u);
  EXPECT_EQ(setup::WriteUninstallList(root_ / "absent", {"/a"}), setup::ListWrite::kCannotOpen);
  EXPECT_EQ(setup::ListWriteText(setup::ListWrite::kCannotOpen), 1056u);
  EXPECT_EQ(setup::WriteUninstallList(file_, {}), setup::ListWrite::kEmpty);
}

TEST_F(UninstallListFile, ListsThatAreNotWholeAreNotReadAtAll) {
  ASSERT_EQ(setup::WriteUninstallList(file_, {"/a/", "/b/c/"}), setup::ListWrite::kWritten);
  const std::string whole = ReadBytes(file_);
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string no_end = whole;
  // Overwriting the nulls after the second record leaves that record with no end inside its 260
  // bytes.
  std::fill(no_end.begin() + 1000 + 260, no_end.end() - 4, 'x');
  std::string many = whole;
  // The count bytes become 02 04 00 00, which is 1026 little-endian and above the 1000-record
  // limit.
  many[many.size() - 3] = 0x04;  // 1026 records
  const std::vector<Case> cases = {
      {"the count cut off", whole.substr(0, whole.size() - 2)},
      {"a count past the start", std::string(300, '\0') + std::string("\x02\0\0\0", 4)},
      {"more than 1000 records", many},
      {"a record without its end", no_end},
      {"three bytes", "abc"},
  };
  for (const Case& c : cases) {
    WriteBytes(file_, c.bytes);
    EXPECT_FALSE(setup::ReadUninstallListFile(file_)) << c.name;
  }
  // Sixty-four zero bytes read as a count of 0, which is a whole but empty list with no key
  // suffix.
  WriteBytes(file_, std::string(64, '\0'));
  const auto none = setup::ReadUninstallListFile(file_);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->paths.empty());
  EXPECT_EQ(none->key_suffix, "");
  EXPECT_EQ(setup::KeySuffixOf("/opt/Quelmark/2810/"), "2810");
  EXPECT_EQ(setup::KeySuffixOf("/home/u/.local/share/applications/Quelmark/4311"), "4311");
}

}  // namespace

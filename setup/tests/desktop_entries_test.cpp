// Menu and desktop entries: their names, their contents as the desktop
// standards' own checker reads them, and the clean-up of an earlier set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "setup/files/desktop_entries.h"
#include "setup_test_support.h"

namespace {

using namespace setup_test;

// What desktop-file-validate says about `file` (empty: accepted).
std::string Validate(const fs::path& file) {
  // Standard error is merged into the output, so the checker's complaints are captured too.
  const std::string command = "desktop-file-validate '" + file.string() + "' 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    // A non-zero exit with no output still counts as a rejection, reported as "failed".
    if (pclose(p) != 0 && out.empty()) out = "failed";
  }
  return out;
}

// Each "exe" anywhere in the name becomes "desktop", so "exeview.exe" gives "desktopview.desktop".
// The product word in any case becomes the label. A name with no extension gains ".desktop", and
// "tool." keeps its dot before it.
TEST(ShortcutNames, EveryExtensionOccurrenceAndTheProductWordAreReplaced) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"/opt/Quelmark/2810/quelmark", "Quelmark_2810", "Quelmark_2810.desktop"},
      {"/opt/Quelmark/2810/Quelmark.exe", "Quelmark_2810", "Quelmark_2810.desktop"},
      {"/opt/x/exeview.exe", "L", "desktopview.desktop"},
      {"/opt/x/uninstall", "L", "uninstall.desktop"},
      {"/opt/x/QuelmarkQUELMARK.sh", "L", "LL.desktop"},
      {"/opt/x/tool.", "L", "tool..desktop"},
  };
  for (const auto& [target, label, name] : cases) EXPECT_EQ(setup::ShortcutFileName(target, label), name) << target;
  // Slashes and newlines become underscores, while ".." and the empty label fall back to the
  // second argument. Non-ASCII text passes unchanged.
  EXPECT_EQ(setup::SafeLabel("My/Label\n", "F"), "My_Label_");
  EXPECT_EQ(setup::SafeLabel("..", "F"), "F");
  EXPECT_EQ(setup::SafeLabel("", "F"), "F");
  EXPECT_EQ(setup::SafeLabel("激光 切割", "F"), "激光 切割");
}

class DesktopEntries : public SetupHome {};

// The targets hold spaces, quotes, "$", backticks, backslashes, "%" and non-ASCII folders, and
// each entry must still pass desktop-file-validate.
TEST_F(DesktopEntries, EntriesAreValidEvenForAwkwardPaths) {
  const std::vector<std::string> targets = {
      "/opt/Quelmark/2810/quelmark",
      "/home/u/my apps/Quelmark/2810/quelmark",
      "/home/u/a\"b$c`d\\e%f/Quelmark/2810/quelmark",
      "/home/u/中文目录/Quelmark/2810/quelmark",
  };
  for (const std::string& target : targets) {
    const fs::path link = root_ / "Quelmark_2810.desktop";
    const std::string folder = target.substr(0, target.rfind('/') + 1);
    ASSERT_TRUE(setup::CreateShortcut(link.string(), target, folder + "logo.ico", folder));
    EXPECT_EQ(Validate(link), "") << ReadBytes(link);
    // The install marker and Path both hold the target's folder without its trailing slash.
    EXPECT_EQ(setup::DesktopEntryValue(link.string(), setup::kInstallMarkerKey), folder.substr(0, folder.size() - 1));
    EXPECT_EQ(setup::DesktopEntryValue(link.string(), "Path"), folder.substr(0, folder.size() - 1));
    // Name stays the same for every target, whatever folder the target is in.
    EXPECT_EQ(setup::DesktopEntryValue(link.string(), "Name"), "Quelmark_2810");
  }
  const fs::path uninstall = root_ / "uninstall.desktop";
  ASSERT_TRUE(setup::CreateShortcut(uninstall.string(), "/opt/Quelmark/2810/uninstall", "", "/opt/Quelmark/2810/"));
  EXPECT_EQ(Validate(uninstall), "");
  // An empty icon path gives an empty Icon value, and Exec holds the target in double quotes.
  EXPECT_EQ(setup::DesktopEntryValue(uninstall.string(), "Icon"), "");
  EXPECT_EQ(setup::DesktopEntryValue(uninstall.string(), "Exec"), "\"/opt/Quelmark/2810/uninstall\"");
  // A link whose folder does not exist is refused rather than created.
  EXPECT_FALSE(setup::CreateShortcut((root_ / "missing/x.desktop").string(), "/opt/q", "", "/opt"));
}

TEST_F(DesktopEntries, OldEntriesTakeTheirDesktopTwinsAlong) {
  const fs::path menu = MenuFolder();
  const fs::path desktop = home_ / "Desktop";
  WriteBytes(menu / "Quelmark_2810.desktop", "menu");
  WriteBytes(menu / "uninstall.desktop", "menu");
  WriteBytes(menu / "old/notes.txt", "stray");
  WriteBytes(menu / "locked.txt", "locked", 0444);
  WriteBytes(desktop / "Quelmark_2810.desktop", "desk");
  WriteBytes(desktop / "uninstall.desktop", "desk");
  WriteBytes(desktop / "other.desktop", "desk");
  // Only the desktop copy of the main entry goes; the uninstall twin and the unrelated desktop
  // file stay. In the menu folder, the entries and the read-only file stay, while the stray file
  // under old/ goes and leaves its empty folder behind.
  setup::DeleteOldShortcuts(menu.string(), desktop.string());
  EXPECT_EQ(Snapshot(desktop), (std::map<std::string, std::string>{{"other.desktop", "desk"},
                                                                    {"uninstall.desktop", "desk"}}));
  EXPECT_EQ(Snapshot(menu), (std::map<std::string, std::string>{{"Quelmark_2810.desktop", "menu"},
                                                                 {"locked.txt", "locked"},
                                                                 {"old/", ""},
                                                                 {"uninstall.desktop", "menu"}}));
}

}  // namespace

// The installation in a home of its own: files, settings, entries, the
// records for the uninstaller, the programs it starts, and what is left
// when it fails half-way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "install_test_support.h"
#include "setup/files/desktop_entries.h"
#include "setup/files/uninstall_list.h"

namespace {

using namespace setup_test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class InstallWorker : public InstallHome {};

TEST_F(InstallWorker, AFreshInstallationPutsEverythingInItsPlace) {
  std::vector<Item> items = SmallSuite("v1");
  // Inserted before the last item so the uninstaller stays at the end; the fourth argument marks
  // these three to run after copying, and of them only the 64-bit driver package and after.sh
  // appear in runner.started below.
  items.insert(items.end() - 1, {Item("QuelmarkUsbfor32\\DPInst32", "#!/bin/sh\n", "", true),
                                 Item("QuelmarkUsbfor64\\DPInst64", "#!/bin/sh\n", "", true),
                                 Item("Quelmark_file\\tools\\after.sh", "#!/bin/sh\n", "", true)});
  WriteBytes(setup_ / "Config.ini", "[JIEMIAN]\nRESOLUTION=1\nfrom=setup folder\n");
  WriteBytes(setup_ / "CompanyChn.ini", "company");
  WriteBytes(setup_ / "upfile/VR2810V2.upd", "firmware");
  WriteBytes(setup_ / "simsun.ttc", "font");
  // Reporting no Chinese face installed is what makes the installation copy simsun.ttc into
  // ~/.local/share/fonts.
  options_.chinese_face_installed = [] { return false; };
  // Written into Config.ini as RESOLUTION=2, replacing the 1 from the setup folder's copy.
  options_.display_size = 2;
  // Starting the program at the end adds "quelmark (no wait)" as the last start, after the driver
  // and the after-copy script.
  options_.run_now = true;
  RecordingRunner runner;
  RecordingUi ui;
  setup::InstallRecord record;
  ASSERT_EQ(Install(items, ui, &record), setup::InstallOutcome::kInstalled);

  EXPECT_EQ(ReadBytes(I("quelmark")), "#!/bin/sh\necho v1\n");
  // Masking with perms::all drops the file type bits: the program gets 0755 and a plain library
  // 0644.
  EXPECT_EQ(fs::status(I("quelmark")).permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_EQ(fs::status(I("libsuite.so")).permissions() & fs::perms::all, fs::perms(0644));
  EXPECT_EQ(ReadBytes(I("profiles/b/LaserConfig.ini")), "laser b v1");
  EXPECT_TRUE(fs::is_regular_file(I("empty.txt")));
  // An entry packed with empty data still yields a file, of length zero.
  EXPECT_EQ(fs::file_size(I("empty.txt")), 0u);
  // The settings beside the setup program replace the package's, then the
  // display size and the language go in.
  EXPECT_EQ(Value(I("Config.ini"), "JIEMIAN", "from"), "setup folder");
  EXPECT_EQ(Value(I("Config.ini"), "JIEMIAN", "RESOLUTION"), "2");
  EXPECT_EQ(Value(I("lng/lngChooseSave.ini"), "Main", "Language"), "2052");
  EXPECT_EQ(ReadBytes(I("CompanyChn.ini")), "company");
  EXPECT_EQ(ReadBytes(I("updatefile/VR2810V2.upd")), "firmware");
  EXPECT_EQ(ReadBytes(home_ / ".local/share/fonts/simsun.ttc"), "font");
  // The other system's driver package is never written; this one's is run, then removed.
  EXPECT_FALSE(fs::exists(I("QuelmarkUsbfor32")));
  EXPECT_FALSE(fs::exists(I("QuelmarkUsbfor64")));
  EXPECT_THAT(runner.started, ElementsAre("DPInst64", "after.sh", "quelmark (no wait)"));

  // DisableInstallpath keeps install_ with its trailing slash, while the AppPaths record below
  // drops it.
  EXPECT_EQ(Value(KeyFile(), "Uninstall", "DisableInstallpath"), install_);
  EXPECT_EQ(Value(KeyFile(), "Uninstall", "DisableUserExe"), I("quelmark").string());
  EXPECT_EQ(Value(KeyFile(), "Uninstall", "DisableUninst"), I("uninstall").string());
  EXPECT_EQ(Value(KeyFile(), "Uninstall", "DisableString"), "Quelmark切割软件");
  // substr drops the final '/' of install_, so ".../2810/" is recorded as ".../2810".
  EXPECT_EQ(Value(ConfigFolder() / "install.ini", "AppPaths", "Path"), install_.substr(0, install_.size() - 1));

  const fs::path desktop_entry = home_ / "Desktop/Quelmark_2810.desktop";
  for (const fs::path& entry : {MenuFolder() / "Quelmark_2810.desktop", MenuFolder() / "uninstall.desktop", desktop_entry})
    EXPECT_EQ(DesktopFileProblems(entry), "") << entry;
  EXPECT_EQ(setup::DesktopEntryValue(desktop_entry.string(), "Comment"), "Laser cutting and engraving control");
  // Three records: 3 x 260 + 4 bytes at the end of the uninstaller.
  const std::string uninstaller = ReadBytes(I("uninstall"));
  EXPECT_EQ(uninstaller.size(), std::string("#!/bin/sh\necho uninstall v1\n").size() + 784);
  // After the three records comes their count, 3 as a little-endian 32-bit number.
  EXPECT_EQ(uninstaller.substr(uninstaller.size() - 4), std::string("\x03\0\0\0", 4));
  // The list order is desktop entry, menu folder, install folder.
  EXPECT_EQ(setup::ReadUninstallListFile(I("uninstall"))->paths,
            (std::vector<std::string>{desktop_entry.string(), MenuFolder().string(), install_}));

  // 16 entries: the range 20 with steps of 1, and the bar full at the end.
  EXPECT_EQ(ui.range, 20);
  EXPECT_EQ(ui.step, 1);
  EXPECT_EQ(ui.position, 20);
  // Sixteen steps of 1 reach only 16 of the range 20; position 20 shows the rest is made up at the
  // end.
  EXPECT_EQ(ui.entries, 16);
  // Nothing was recorded before, so this fresh installation asks nothing.
  EXPECT_EQ(ui.questions, 0);
  EXPECT_TRUE(ui.done);
  EXPECT_THAT(ui.status, ElementsAre("Installing, please wait...", "Installation complete"));
  EXPECT_EQ(ui.lines.front(), "Finish");
  EXPECT_THAT(ui.lines, Contains("Writing:" + I("quelmark").string()));
  EXPECT_THAT(ui.lines, Contains("Written:" + I("quelmark").string()));
  EXPECT_EQ(ui.lines.back(), "All files are installed.");
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_THAT(log_, Contains(HasSubstr("network setting")));
  // Nothing is left beside the install folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "apps/Quelmark"), {}), 1);
}

TEST_F(InstallWorker, InstallingOverTheRecordedFolderAsksAndKeepsSettings) {
  RecordingUi first;
  ASSERT_EQ(Install(SmallSuite("v1"), first), setup::InstallOutcome::kInstalled);
  // Changes after the first installation: a new key in Config.ini, one LaserConfig.ini edited and
  // one deleted, a drawing of the person's own, and a stray file in the menu folder.
  WriteBytes(I("Config.ini"), "[JIEMIAN]\nRESOLUTION=1\nmine=1\n");
  WriteBytes(I("profiles/a/LaserConfig.ini"), "my laser");
  fs::remove(I("profiles/b/LaserConfig.ini"));
  WriteBytes(I("drawings/part.qmk"), "my drawing");
  WriteBytes(MenuFolder() / "stale.txt", "old");

  RecordingUi refused;
  refused.overwrite = false;
  // Taken before the refused attempt, to show that declining writes nothing, not even the key
  // file.
  const auto before = Snapshot(I());
  const std::string key_before = ReadBytes(KeyFile());
  // Declining the overwrite question ends with kDeclined after exactly one question.
  EXPECT_EQ(Install(SmallSuite("v2"), refused), setup::InstallOutcome::kDeclined);
  EXPECT_EQ(refused.questions, 1);
  EXPECT_EQ(Snapshot(I()), before);
  EXPECT_EQ(ReadBytes(KeyFile()), key_before);

  RecordingUi second;
  options_.display_size = 1;
  setup::InstallRecord record;
  ASSERT_EQ(Install(SmallSuite("v2"), second, &record), setup::InstallOutcome::kInstalled);
  EXPECT_EQ(second.questions, 1);
  EXPECT_FALSE(record.fresh_install);
  EXPECT_EQ(ReadBytes(I("quelmark")), "#!/bin/sh\necho v2\n");
  EXPECT_EQ(ReadBytes(I("libsuite.so")), "library v2");
  // Config.ini and LaserConfig.ini are kept files, so the person's versions survive and the
  // deleted one is not brought back, while program files take v2.
  EXPECT_EQ(Value(I("Config.ini"), "JIEMIAN", "mine"), "1");
  EXPECT_EQ(ReadBytes(I("profiles/a/LaserConfig.ini")), "my laser");
  EXPECT_FALSE(fs::exists(I("profiles/b/LaserConfig.ini")));
  EXPECT_EQ(ReadBytes(I("drawings/part.qmk")), "my drawing");
  // The menu folder is made anew: the stray file goes and the entry is written again.
  EXPECT_FALSE(fs::exists(MenuFolder() / "stale.txt"));
  EXPECT_TRUE(fs::exists(MenuFolder() / "Quelmark_2810.desktop"));

  // A folder that differs from the recorded one (here in letter case) is a
  // fresh installation: no question.
  options_.install_path = install_ = (root_ / "Apps/Quelmark/2810/").string();
  RecordingUi third;
  ASSERT_EQ(Install(SmallSuite("v3"), third), setup::InstallOutcome::kInstalled);
  EXPECT_EQ(third.questions, 0);
}

// The packed program folder leaves its own settings out: a new installation
// starts from the factory copy, and an installation over it keeps what the
// person changed since.
TEST_F(InstallWorker, SettingsWithoutAFileOfTheirOwnStartAsTheFactoryCopy) {
  // Builds a suite with no Config.ini but a Config.bak, placed before the last item, whose
  // LASERDELAY is the given value.
  const auto suite = [](const std::string& delay) {
    std::vector<Item> items;
    for (Item& item : SmallSuite("v1"))
      if (item.path != "Quelmark_file\\Config.ini") items.push_back(item);
    items.insert(items.end() - 1,
                 Item("Quelmark_file\\Config.bak", "[SCANPARA]\r\nLASERDELAY=" + delay + "\r\n"));
    return items;
  };
  options_.display_size = 2;
  RecordingUi first;
  // With no Config.ini packed, Config.ini is made from Config.bak, and RESOLUTION 2 is written
  // into Config.ini alone.
  ASSERT_EQ(Install(suite("12"), first), setup::InstallOutcome::kInstalled);
  EXPECT_EQ(Value(I("Config.ini"), "SCANPARA", "LASERDELAY"), "12");
  EXPECT_EQ(Value(I("Config.ini"), "JIEMIAN", "RESOLUTION"), "2");
  EXPECT_EQ(Value(I("Config.bak"), "JIEMIAN", "RESOLUTION"), "") << "the copy is left as shipped";

  // Stands for the person changing the delay to 40 between installations.
  IniFile(I("Config.ini").c_str()).WriteInt("SCANPARA", "LASERDELAY", 40);
  RecordingUi second;
  // The second suite ships 15: Config.bak is replaced, but the existing Config.ini keeps 40.
  ASSERT_EQ(Install(suite("15"), second), setup::InstallOutcome::kInstalled);
  EXPECT_EQ(Value(I("Config.ini"), "SCANPARA", "LASERDELAY"), "40");
  EXPECT_EQ(Value(I("Config.bak"), "SCANPARA", "LASERDELAY"), "15");
}

TEST_F(InstallWorker, WhatIsSaidAboutTheDesktopIsWhatHappens) {
  const fs::path desktop = home_ / "Desktop";
  const fs::path entry = desktop / "Quelmark_2810.desktop";
  const std::string not_found = "The menu or desktop folder was not found; no shortcuts are made.";
  // A fresh home without a desktop folder, one with a file in its place.
  struct Case {
    bool desktop_option;
    bool file_in_its_place;
    bool entries_made;
  } cases[] = {{true, false, true}, {false, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    // Each case starts with no install root, menu, desktop or key file, so an earlier case's
    // record cannot turn this one into an update.
    fs::remove_all(root_ / "apps");
    fs::remove_all(home_ / ".local/share/applications");
    fs::remove_all(desktop);
    fs::remove(KeyFile());
    if (c.file_in_its_place) WriteBytes(desktop, "not a folder");
    options_.desktop_shortcut = c.desktop_option;
    RecordingUi ui;
    ASSERT_EQ(Install(SmallSuite("v1"), ui), setup::InstallOutcome::kInstalled);
    // For example "10" for the option on with no file in the way.
    const std::string label = std::to_string(c.desktop_option) + std::to_string(c.file_in_its_place);
    EXPECT_EQ(fs::exists(MenuFolder() / "Quelmark_2810.desktop"), c.entries_made) << label;
    EXPECT_EQ(fs::is_regular_file(entry), c.entries_made && c.desktop_option) << label;
    EXPECT_EQ(fs::is_directory(desktop), c.desktop_option && !c.file_in_its_place) << label;
    EXPECT_EQ(ui.messages, c.entries_made ? std::vector<std::string>{}
                                          : std::vector<std::string>{not_found}) << label;
    // Built by inserting at the front to give the recorded order desktop entry, menu folder,
    // install folder; the install folder is always listed.
    std::vector<std::string> list = {install_};
    if (c.entries_made) list.insert(list.begin(), MenuFolder().string());
    if (c.entries_made && c.desktop_option) list.insert(list.begin(), entry.string());
    EXPECT_EQ(setup::ReadUninstallListFile(I("uninstall"))->paths, list) << label;
  }
}

TEST(InstallRules, ProgressRangesAndDestinations) {
  const std::vector<std::pair<int, int>> ranges = {{1, 2}, {9, 10}, {10, 20}, {16, 20}, {61, 70},
                                                   {99, 100}, {100, 200}, {4711, 5000}};
  // Each pair fits the next multiple above n of n's leading place value: 4711 has place 1000,
  // giving 5000; 10 has place 10, giving 20 rather than 10; 1 gives 2.
  for (const auto& [n, r] : ranges) EXPECT_EQ(setup::ProgressRange(n), r) << n;
  setup::PayloadEntry e;
  setup::SetFieldText(e.relativePath, "Quelmark_file\\lng\\English.lng");
  // An entry without data has no destination, given as an empty string.
  EXPECT_EQ(setup::EntryDestination(e, "/i/"), "");
  e.hasData = 1;
  // With data, the program folder prefix is dropped and backslashes become slashes under the
  // install folder.
  EXPECT_EQ(setup::EntryDestination(e, "/i/"), "/i/lng/English.lng");
  // Kept files match by file name in any folder, e.g. a LaserConfig.ini under p/.
  for (const char* kept : {"/i/Config.ini", "/i/p/LaserConfig.ini", "/i/model/Camera.cal", "/i/CompanyEng.ini"})
    EXPECT_TRUE(setup::IsKeptFile(kept)) << kept;
  // The match is case-sensitive: config.ini is not kept.
  EXPECT_FALSE(setup::IsKeptFile("/i/config.ini"));
  // The named item goes last and the rest are sorted, whatever the input order.
  EXPECT_THAT(setup::RunOrder({"V", "B", "A"}, "V"), ElementsAre("A", "B", "V"));
  EXPECT_THAT(setup::RunOrder({"A", "B", "V"}, "V"), ElementsAre("A", "B", "V"));
}

TEST_F(InstallWorker, DriverInstallersRunOnlyWhenAskedForAndTheVisionOneLast) {
  std::vector<Item> items = NamedSlots();
  items.push_back({"Matrox Imaging mini\\setup.sh", "#!/bin/sh\n", "", true});
  items.push_back({"Quelmark_file\\b.sh", "#!/bin/sh\n", "", true});
  items.push_back({"QuelmarkUsbfor64\\DPInst64", "#!/bin/sh\n", "", true});
  items.push_back({"Quelmark_file\\a.sh", "#!/bin/sh\n", "", true});
  // Shortcut kind "3" for the program and "2" for the uninstaller, as the packer gives them.
  items.push_back({"Quelmark_file\\quelmark", "#!/bin/sh\n", "3"});
  items.push_back({"uninstall", "#!/bin/sh\n", "2"});
  // With the vision driver and without install_driver, DPInst64 is skipped and the scripts run
  // sorted with the vision setup last, as RunOrder orders them.
  options_.vision_driver = true;
  options_.install_driver = false;
  {
    RecordingRunner runner;
    RecordingUi ui;
    ASSERT_EQ(Install(items, ui), setup::InstallOutcome::kInstalled);
    EXPECT_THAT(runner.started, ElementsAre("a.sh", "b.sh", "setup.sh"));
  }
  options_.vision_driver = false;
  // Without the vision driver, DPInst64 runs and the order is the package's, b.sh before a.sh.
  options_.install_driver = true;
  RecordingRunner runner;
  RecordingUi ui;
  ASSERT_EQ(Install(items, ui), setup::InstallOutcome::kInstalled);
  EXPECT_THAT(runner.started, ElementsAre("b.sh", "DPInst64", "a.sh"));
}

TEST_F(InstallWorker, AFailedWriteLeavesTheEarlierInstallationAsItWas) {
  RecordingUi first;
  ASSERT_EQ(Install(SmallSuite("v1"), first), setup::InstallOutcome::kInstalled);
  const auto installed = Snapshot(I());
  const std::string key = ReadBytes(KeyFile());
  const std::string app_paths = ReadBytes(ConfigFolder() / "install.ini");
  const auto menu = Snapshot(MenuFolder());

  std::vector<Item> v2 = SmallSuite("v2");
  // A 256 KiB file, four times the 64 KiB limit set below, so writing it fails.
  v2.insert(v2.begin() + 5, Item("Quelmark_file\\big.bin", std::string(256 * 1024, 'b')));
  const fs::path file = WriteTestPackage(root_ / "v2.bin", v2);
  setup::SetupPackage package = OpenPackage(file);
  RecordingUi ui;
  setup::InstallOutcome outcome;
  {
    // The limit holds only inside this block, so the checks below read files without it.
    FileSizeLimit limit(64 * 1024);
    outcome = setup::RunInstall(package, options_, ui);
  }
  EXPECT_EQ(outcome, setup::InstallOutcome::kFailed);
  EXPECT_THAT(ui.messages, ElementsAre("The installation failed; the earlier installation is left as it was."));
  EXPECT_FALSE(ui.done);
  // Folder, key, app paths and menu are byte for byte as after v1, and nothing of the attempt
  // stays beside the install folder.
  EXPECT_EQ(Snapshot(I()), installed);
  EXPECT_EQ(ReadBytes(KeyFile()), key);
  EXPECT_EQ(ReadBytes(ConfigFolder() / "install.ini"), app_paths);
  EXPECT_EQ(Snapshot(MenuFolder()), menu);
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "apps/Quelmark"), {}), 1);
  // The v1 program still runs and prints v1.
  EXPECT_EQ(Start(I("quelmark")), "v1\n");

  // A failed first installation leaves no key and no record behind.
  fs::remove_all(root_ / "apps");
  fs::remove_all(ConfigFolder());
  RecordingUi fresh;
  {
    FileSizeLimit limit(64 * 1024);
    outcome = setup::RunInstall(package, options_, fresh);
  }
  EXPECT_EQ(outcome, setup::InstallOutcome::kFailed);
  EXPECT_FALSE(fs::exists(KeyFile()));
  EXPECT_FALSE(fs::exists(ConfigFolder() / "install.ini"));
  // Without an earlier installation, the failure removes even the install folder.
  EXPECT_FALSE(fs::exists(I()));
}

}  // namespace

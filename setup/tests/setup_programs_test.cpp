// The setup programs headless: the whole life of an installation from a
// package packed by quelmark-pack, and what the wizards do with the person's
// choices and with packages and lists they cannot use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/dialogs/dialog.h"
#include "platform/text/text_codec.h"
#include "setup/install/install_path.h"
#include "setup/texts/setup_texts.h"
#include "setup_scenarios.h"

namespace {

using namespace setup_scenarios;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Takes no screenshots; the headless runs pass it where the Qt suite saves pages.
const Shot kNoShot = [](HWND, const std::string&) {};

TEST_F(SetupPrograms, InstalledUpdatedAndRemovedInChinese) {
  // The last argument is the text expected when the update ends.
  WholeLife(*this, kNoShot, "chinese", "更新完成。");
}

TEST_F(SetupPrograms, InstalledUpdatedAndRemovedInEnglish) {
  UseLocale("en_US.UTF-8");
  WholeLife(*this, kNoShot, "english", "The update is complete.");
}

class SetupWizard : public SetupPrograms {
 protected:
  // Runs the installer on `package` with one script for the wizard.
  int Run(const fs::path& package, platform::DialogScript script) {
    // The scripted UI answers the wizard's dialog with script; the installer reads the files
    // beside it from the package's parent folder.
    platform::ScriptedUi ui;
    ui.Dialog(std::move(script));
    return setup::RunInstaller(package, package.parent_path());
  }
  // Copies the language files from SETUP_SOFTLNG beside the package, then writes the package as
  // test/installer.
  fs::path TestPackage(const std::vector<Item>& items, setup::PackFlags flags = {}) {
    for (const auto& e : fs::directory_iterator(SETUP_SOFTLNG))
      WriteBytes(root_ / "test/softlng" / e.path().filename(), ReadBytes(e.path()));
    return WriteTestPackage(root_ / "test/installer", items, flags);
  }
  // Runs the installed uninstaller: Uninstall, then Finish when the removal
  // ends with it; the texts of the message boxes it showed.
  std::vector<std::string> Uninstall(int expected_code) {
    // The clock is advanced by 1000 and messages pumped so the removal can end inside the script;
    // 1004 is clicked only if the dialog is still open.
    platform::SteppedClock clock;
    platform::ScriptedUi ui;
    platform::ScriptedMessageBoxes boxes;
    ui.Dialog([&](platform::DialogDriver& d) {
      d.Click(1003);
      clock.Advance(1000);
      platform::PumpMessages();
      if (d.IsOpen()) d.Click(1004);
    });
    EXPECT_EQ(setup::RunUninstaller(I("uninstall")), expected_code);
    return boxes.Texts();
  }
};

TEST_F(SetupWizard, TheWelcomePageOffersDefaultsAndChecksTheFolder) {
  WriteBytes(root_ / "setup/Config.ini", "[JIEMIAN]\nRESOLUTION=1\n");
  WriteBytes(bin_ / "blocker", "a file");
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  // The first browse is cancelled, the second picks root_/chosen.
  ui.Folder(std::nullopt);
  ui.Folder((root_ / "chosen").string());
  ui.Dialog([&](platform::DialogDriver& d) {
    // The default folder depends on running as root: /opt then, else ~/.local/opt.
    const std::string home = geteuid() == 0 ? "/opt" : (home_ / ".local/opt").string();
    EXPECT_EQ(d.Text(1001), home + "/Quelmark/2810/");
    EXPECT_EQ(d.Text(1069), "Quelmark_2810");
    EXPECT_EQ(d.Selected(1072), 1);
    EXPECT_EQ(d.CheckState(1009), BST_CHECKED);
    EXPECT_EQ(d.CheckState(1010), BST_UNCHECKED);
    EXPECT_EQ(d.CheckState(1034), BST_CHECKED);
    EXPECT_FALSE(d.Visible(1073));  // no Camera.cal beside the installer
    EXPECT_FALSE(d.Enabled(1073));
    EXPECT_EQ(d.CheckState(1073), BST_UNCHECKED);
    EXPECT_EQ(d.Text(1019), "欢迎使用 Quelmark 切割软件安装向导");
    d.Type(1001, "somewhere");
    d.Click(1002);  // browsing cancelled: the default again
    EXPECT_EQ(d.Text(1001), home + "/Quelmark/2810/");
    d.Click(1002);
    EXPECT_EQ(d.Text(1001), (root_ / "chosen/Quelmark/2810/").string());
    // An empty folder, a relative one and one with a file in its path are each refused on 1011
    // with message boxes; the relative one still gets the suffix added.
    d.Type(1001, "");
    d.Click(1011);
    d.Type(1001, "relative/folder");
    d.Click(1011);
    EXPECT_EQ(d.Text(1001), "relative/folder/Quelmark/2810/");
    d.Type(1001, (bin_ / "blocker/Quelmark/2810").string() + "/");
    d.Click(1011);  // a file stands where a folder must be made
    d.Type(1001, (root_ / "my.apps").string());
    d.Click(1018);  // cancel: the folder is never made
  });
  // Cancelling the wizard returns 0.
  EXPECT_EQ(setup::RunInstaller(installer_, installer_.parent_path()), 0);
  const auto texts = boxes.Texts();
  // Three refused clicks give four boxes; the last, with ENOTDIR, comes from the file standing in
  // the path.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "请选择安装目录。");
  EXPECT_EQ(texts[1], "安装目录无效  2");
  EXPECT_EQ(texts[2], "安装目录无效");
  EXPECT_EQ(texts[3], std::to_string(ENOTDIR) + "  7");
  // Cancel made neither the typed folder nor the key file.
  EXPECT_FALSE(fs::exists(root_ / "my.apps"));
  EXPECT_FALSE(fs::exists(KeyFile()));
}

TEST_F(SetupWizard, NotesAndTheVisionBoxComeFromBesideTheInstaller) {
  std::vector<Item> items = SmallSuite("v1");
  // 1500 single-byte characters then double-byte text, shown whole after decoding.
  items[0].bytes = platform::CodePageFromUtf8(std::string(1500, 'a') + "新功能：更快的下载。", 936);
  const fs::path package = TestPackage(items);
  WriteBytes(root_ / "test/Camera.cal", "calibration");
  // RESOLUTION=1 selected choice 1 in the welcome test; 7 here leaves 1072 with nothing selected.
  WriteBytes(root_ / "test/Config.ini", "[JIEMIAN]\nRESOLUTION=7\n");
  const int code = Run(package, [](platform::DialogDriver& d) {
    EXPECT_TRUE(d.Visible(1000));
    EXPECT_FALSE(d.Visible(1028));
    EXPECT_EQ(d.Text(1000), std::string(1500, 'a') + "新功能：更快的下载。");
    // Camera.cal beside the installer shows the box, checked.
    EXPECT_TRUE(d.Visible(1073));
    EXPECT_EQ(d.CheckState(1073), BST_CHECKED);
    EXPECT_EQ(d.Selected(1072), -1);
    d.Click(1018);
  });
  EXPECT_EQ(code, 0);
  // The setup folder's settings were read, never written.
  EXPECT_EQ(ReadBytes(root_ / "test/Config.ini"), "[JIEMIAN]\nRESOLUTION=7\n");
}

TEST_F(SetupWizard, ADamagedPackageIsReportedAndNothingIsWritten) {
  std::string bytes = ReadBytes(installer_);
  // One flipped bit near the end breaks the seal.
  bytes[bytes.size() - 100] ^= 0x20;
  WriteBytes(root_ / "damaged/installer", bytes, 0755);
  for (const auto& e : fs::directory_iterator(SETUP_SOFTLNG))
    WriteBytes(root_ / "damaged/softlng" / e.path().filename(), ReadBytes(e.path()));
  platform::ScriptedMessageBoxes boxes;
  platform::ScriptedUi ui;
  // Returns -1 with one box, before any wizard page and before the config folder is made.
  EXPECT_EQ(setup::RunInstaller(root_ / "damaged/installer", root_ / "damaged"), -1);
  EXPECT_THAT(boxes.Texts(), ElementsAre("安装包已损坏或不完整，无法安装。"));
  EXPECT_THAT(ui.Log(), ElementsAre());  // the wizard never showed
  EXPECT_THAT(log_, ::testing::Contains(HasSubstr("seal does not match")));
  EXPECT_FALSE(fs::exists(ConfigFolder()));
  // The installer program on its own carries no package at all.
  EXPECT_EQ(setup::RunInstaller(INSTALLER_PROGRAM, root_ / "damaged"), -1);
}

TEST_F(SetupWizard, RefusingToInstallOverEndsTheProgramWithTheInstallationUntouched) {
  ASSERT_EQ(
      InstallWithWizard(installer_, (root_ / "apps").string(), kNoShot, "first", std::nullopt), 0);
  const auto before = Snapshot(I());
  // Declining returns -1 and the installation stays as it was.
  EXPECT_EQ(InstallWithWizard(installer_, (root_ / "apps").string(), kNoShot, "again", false), -1);
  EXPECT_EQ(Snapshot(I()), before);
}

TEST_F(SetupWizard, AnUpdateWithoutAnInstallationEndsWithAMessage) {
  const fs::path update = Pack(root_ / "update", {"--update"});
  std::vector<std::string> messages;
  // With no installation to update: -1 and one message.
  EXPECT_EQ(UpdateWithDialog(update, kNoShot, "none", &messages), -1);
  EXPECT_THAT(messages, ElementsAre("没有找到要更新的软件安装。"));
  platform::ScriptedUi ui;
  ui.Dialog([](platform::DialogDriver& d) { d.Click(IDCANCEL); });
  // Cancelling the dialog instead ends with 0.
  EXPECT_EQ(setup::RunInstaller(update, update.parent_path()), 0);
}

TEST_F(SetupWizard, AnUninstallerWithoutAWholeListRemovesNothing) {
  ASSERT_EQ(
      InstallWithWizard(installer_, (root_ / "apps").string(), kNoShot, "first", std::nullopt), 0);
  const std::string whole = ReadBytes(I("uninstall"));
  // Drops 2 of the last 4 bytes, the record count, so the list cannot be read whole.
  WriteBytes(I("uninstall"), whole.substr(0, whole.size() - 2), 0755);
  const auto before = Snapshot(I());
  // Nothing is removed in either locale: folder, key and desktop entry stay.
  EXPECT_THAT(Uninstall(-1), ElementsAre("打开文件失败！"));
  UseLocale("en_US.UTF-8");
  EXPECT_THAT(Uninstall(-1), ElementsAre("Opening the file failed!"));
  EXPECT_EQ(Snapshot(I()), before);
  EXPECT_TRUE(fs::exists(KeyFile()));
  EXPECT_TRUE(fs::exists(Desktop()));
}

TEST_F(SetupWizard, TheUninstallerSaysWhyTheFolderStays) {
  const std::string folder = (root_ / "apps").string();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"zh_CN.UTF-8", "安装目录 " + install_ + " 已保留：其中有不是随本软件安装的文件，可能是您自己的文件。"},
      {"en_US.UTF-8", "The folder " + install_ +
                          " was kept: it holds files that were not installed with the software, "
                          "your own files perhaps."}};
  for (const auto& [locale, text] : cases) {
    // Each round installs in Chinese, adds a file the installer did not write, then uninstalls in
    // the case's locale.
    UseLocale("zh_CN.UTF-8");
    ASSERT_EQ(InstallWithWizard(installer_, folder, kNoShot, "first", std::nullopt), 0);
    WriteBytes(I("myjob.qmk"), "my job");
    UseLocale(locale);
    // Returns 0, and only the person's file is left; the folder is then removed for the next
    // round.
    EXPECT_THAT(Uninstall(0), ElementsAre(text)) << locale;
    EXPECT_EQ(Snapshot(I()), (std::map<std::string, std::string>{{"myjob.qmk", "my job"}}));
    fs::remove_all(I());
  }
}

// An install folder that is a link leads to an installation elsewhere,
// which keeps everything it has, its uninstaller too; the uninstaller says
// why it removed nothing.
TEST_F(SetupWizard, AnUninstallerInALinkedFolderRemovesNothingAndSaysWhy) {
  ASSERT_EQ(
      InstallWithWizard(installer_, (root_ / "apps").string(), kNoShot, "first", std::nullopt), 0);
  const fs::path folder = fs::path(install_).parent_path();  // install_ ends in '/'
  const fs::path target = root_ / "elsewhere";
  // Moves the installation away and puts a link in its place.
  fs::rename(folder, target);
  fs::create_directory_symlink(target, folder);
  const auto before = Snapshot(target);
  ASSERT_TRUE(before.count("uninstall"));
  const std::string key = ReadBytes(KeyFile());
  const auto menu = Snapshot(MenuFolder());
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"zh_CN.UTF-8", "安装目录 " + install_ + " 是一个链接：没有删除任何内容。"},
      {"en_US.UTF-8", "The install folder " + install_ + " is a link: nothing was removed."}};
  for (const auto& [locale, text] : cases) {
    UseLocale(locale);
    // Returns -1 in each locale, and nothing is removed through the link: target, key, menu and
    // desktop entry all stay.
    EXPECT_THAT(Uninstall(-1), ElementsAre(text)) << locale;
    EXPECT_EQ(Snapshot(target), before) << locale;
    EXPECT_EQ(ReadBytes(KeyFile()), key) << locale;
    EXPECT_EQ(Snapshot(MenuFolder()), menu) << locale;
    EXPECT_TRUE(fs::exists(Desktop())) << locale;
  }
}

TEST_F(SetupWizard, TheUninstallerSpeaksEnglishToOthersAndCancelKeepsEverything) {
  ASSERT_EQ(
      InstallWithWizard(installer_, (root_ / "apps").string(), kNoShot, "first", std::nullopt), 0);
  // A French locale gets English texts.
  UseLocale("fr_FR.UTF-8");
  const auto before = Snapshot(I());
  platform::ScriptedUi ui;
  ui.Dialog([&](platform::DialogDriver& d) {
    EXPECT_EQ(d.Text(1006), "Software uninstall wizard");
    EXPECT_EQ(d.Text(1003), "Uninstall");
    EXPECT_EQ(CWnd::FromHandle(d.Dialog())->GetWindowText(), "Uninstall wizard");
    d.Click(1004);
  });
  // Clicking 1004 ends with 0 and removes nothing.
  EXPECT_EQ(setup::RunUninstaller(I("uninstall")), 0);
  EXPECT_EQ(Snapshot(I()), before);
}

}  // namespace

// The installer's texts: the language choice file, the language files of
// "softlng" and the program's own string table.
#include <gtest/gtest.h>

#include "platform/files/ini_file.h"
#include "platform/resources/dialog_template.h"
#include "platform/text/text_codec.h"
#include "setup/install/install_path.h"
#include "setup/texts/setup_resources.h"
#include "setup/texts/setup_texts.h"
#include "setup_test_support.h"

namespace {

using namespace setup_test;

// Points the setup folder at root_/setup with an empty softlng folder. The language choice is
// forgotten before and after each test, so a chosen file never leaks between tests.
class SetupTexts : public SetupHome {
 protected:
  void SetUp() override {
    SetupHome::SetUp();
    setup::SetSetupFolder(root_ / "setup");
    fs::create_directories(root_ / "setup/softlng");
    setup::ForgetLanguageChoice();
    ASSERT_TRUE(setup::LoadInstallerResources());
  }
  void TearDown() override {
    setup::ForgetLanguageChoice();
    setup::SetSetupFolder({});
    SetupHome::TearDown();
  }
  void Language(const std::string& file, int id, const std::string& text_1039) {
    // The 1039 text is stored in code page 936 for language 2052 and in 1252 otherwise. Key 1050
    // is written with an empty value.
    const int code_page = id == 2052 ? 936 : 1252;
    WriteBytes(root_ / "setup/softlng" / file,
               "[Language]\nLanguage=" + std::to_string(id) + "\n[String]\n1039=" +
                   platform::CodePageFromUtf8(text_1039, code_page) + "\n1050=\n");
  }
  // Reads the Language value under [Main] of the choice file, at most 31 characters.
  std::string Choice() const {
    IniFile ini(setup::ChooseIniPath().c_str());
    char buffer[32] = {};
    ini.ReadRaw("Main", "Language", buffer, sizeof buffer);
    return buffer;
  }
};

// SetupHome sets LC_ALL to zh_CN.UTF-8, so the first choice written is 2052 and Chinese.lng is
// picked.
TEST_F(SetupTexts, TheUsersLanguagePicksItsFileAndTheStringTableFillsIn) {
  Language("Chinese.lng", 2052, "安装包已损坏");
  Language("English.lng", 1033, "The package is damaged");
  setup::WriteLanguageChoice();
  EXPECT_EQ(Choice(), "2052");
  setup::ChooseSetupLanguage();
  EXPECT_EQ(setup::ChosenLanguageFile().filename(), "Chinese.lng");
  EXPECT_STREQ(setup::GetSetupText(1039), "安装包已损坏");
  // An empty value and a missing one fall through to the string table.
  EXPECT_EQ(setup::GetSetupText(1050), nullptr);
  // String 118 comes from the program's string table, not from a language file.
  EXPECT_STREQ(setup::GetSetupText(118), "QuelmarkUsbfor64");
  // SetupText gives "" where GetSetupText gives null.
  EXPECT_EQ(setup::SetupText(1999), "");

  // Each of these locales, zh_TW included, is written as 1033.
  for (const char* locale : {"en_US.UTF-8", "zh_TW.UTF-8", "de_DE"}) {
    UseLocale(locale);
    setup::WriteLanguageChoice();
    EXPECT_EQ(Choice(), "1033") << locale;
  }
  setup::ChooseSetupLanguage();
  EXPECT_STREQ(setup::GetSetupText(1039), "The package is damaged");
  // The C and POSIX locales count as 2052, like the mainland Chinese ones.
  for (const char* locale : {"zh_CN.GB2312", "zh_SG", "C", "POSIX"}) {
    UseLocale(locale);
    EXPECT_EQ(setup::UserLanguageId(), 2052) << locale;
  }
}

TEST_F(SetupTexts, WithoutAMatchingFileTheChoiceStays) {
  Language("a.lng", 1033, "first");
  Language("b.LNG", 1033, "second");
  // Without Choose.ini the language is 2000, which no file has.
  setup::ChooseSetupLanguage();
  EXPECT_TRUE(setup::ChosenLanguageFile().empty());
  EXPECT_EQ(setup::GetSetupText(1039), nullptr);
  // Without the choice file, the machine type defaults to 2810.
  EXPECT_EQ(setup::ReadSoftType(), "2810");

  WriteBytes(setup::ChooseIniPath(),
             "[Main]\nLanguage=66569\nsoftype=4311\n");  // low 16 bits: 1033
  setup::ChooseSetupLanguage();
  ASSERT_FALSE(setup::ChosenLanguageFile().empty());
  const std::string first = setup::SetupText(1039);
  // Both files carry language 1033, so either may be chosen. The test fixes only that the same one
  // stays chosen after a choice of 0.
  EXPECT_TRUE(first == "first" || first == "second");
  EXPECT_EQ(setup::ReadSoftType(), "4311");
  // A choice of 0 keeps the file chosen before.
  WriteBytes(setup::ChooseIniPath(), "[Main]\nLanguage=0\n");
  setup::ChooseSetupLanguage();
  EXPECT_EQ(setup::SetupText(1039), first);
}

// A valid type is 1 to 16 characters of letters, digits, '-' and '_'. The 16-digit case passes and
// the 17-digit case fails.
TEST(MachineType, OnlyShortPlainWordsNameFoldersAndFiles) {
  for (const char* good : {"2810", "4311", "a", "A-b_9", "1234567890123456"})
    EXPECT_TRUE(setup::IsValidSoftType(good)) << good;
  for (const char* bad : {"", "12345678901234567", "../x", "a/b", "a b", "2810.", "型号", "a\nb"})
    EXPECT_FALSE(setup::IsValidSoftType(bad)) << bad;
}

// A type that could climb out of its folder is rejected, and reading it gives the default.
TEST_F(SetupTexts, ABadMachineTypeFallsBackToTheDefault) {
  WriteBytes(setup::ChooseIniPath(), "[Main]\nsoftype=../../etc\n");
  EXPECT_EQ(setup::ReadSoftType(), "2810");
}

TEST(InstallPath, FoldersAreCheckedAfterTheProductFolderIsAdded) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"", 1},
      {"relative/x/", 2},
      {"~/apps/", 2},
      {"/", 0},
      {"/opt/Quelmark/2810/", 0},
      {"/home/u/my.apps/Quelmark/2810/", 0},
      {"/ lead/", 3},
      {"/trail /", 6},
      {"/a/b ", 3},
      {"//a/", 3},
      {"/a/./b/", 4},
      {"/a/../b/", 4},
      {"/a/..", 4},
      {"/a/b\n/", 4},
      {"/a//b/", 5},
      {"/a /b/", 5},
      {"/a/ b/", 5},
      {"/a/b//", 5},
  };
  for (const auto& [path, code] : cases) EXPECT_EQ(setup::ValidateInstallPath(path), code) << path;

  // Quelmark/<type>/ is appended unless the path already ends in it or in Quelmark. A folder for
  // another type, like 4311, gets the product folder nested inside it.
  const std::vector<std::pair<std::string, std::string>> normalised = {
      {"/apps", "/apps/Quelmark/2810/"},
      {"/apps/", "/apps/Quelmark/2810/"},
      {"/apps/Quelmark", "/apps/Quelmark/2810/"},
      {"/apps/Quelmark/2810/", "/apps/Quelmark/2810/"},
      {"/apps/Quelmark/2810", "/apps/Quelmark/2810/"},
      {"/apps/Quelmark/4311/", "/apps/Quelmark/4311/Quelmark/2810/"},
      {"/", "/Quelmark/2810/"},
  };
  for (const auto& [typed, result] : normalised)
    EXPECT_EQ(setup::NormaliseInstallPath(typed, "2810"), result);
  EXPECT_EQ(setup::DefaultInstallPath("/opt/", "4311"), "/opt/Quelmark/4311/");
  // The suffix is the last folder name of the installation path.
  EXPECT_EQ(setup::InstallSuffix("/opt/Quelmark/4311/"), "4311");
}

}  // namespace

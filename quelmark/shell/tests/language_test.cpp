// Language files: their code pages, the choice of the active one, the text
// lookups and the translation of dialogs.
#include <gmock/gmock.h>

#include <filesystem>

#include "platform/base/scoped_value.h"
#include "platform/dialogs/dialog_calls.h"
#include "platform/files/ini_file.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text_codec.h"
#include "shell/language/language.h"
#include "shell_test_support.h"

namespace {

using shell_test::ReadFile;
using shell_test::ScopedEnv;
using shell_test::WriteFile;
using ::testing::ElementsAre;

// Builds a minimal language file with CRLF line ends: the identifier and description under
// [Language] and one text under key 1 of [String]. For example, LanguageFile(1033, "", "Work")
// gives "[Language]\r\nLanguage=1033\r\nDescription=\r\n[String]\r\n1=Work\r\n".
std::string LanguageFile(int id, const std::string& description, const std::string& text) {
  return "[Language]\r\nLanguage=" + std::to_string(id) + "\r\nDescription=" + description +
         "\r\n[String]\r\n1=" + text + "\r\n";
}

TEST(LanguageFiles, EachFileIsDecodedByItsOwnCodePage) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // Each text is turned into bytes of one code page, so a case passes only if the parser picks
  // that page from the file's identifier: 936 for 2052, 950 for 1028, 1251 for 1049, and 1252 for
  // both 1031 and 1033.
  const std::string gbk = platform::CodePageFromUtf8("切割", 936);
  const std::string big5 = platform::CodePageFromUtf8("切割", 950);
  const std::string cp1251 = platform::CodePageFromUtf8("Резка", 1251);
  const std::string cp1252 = platform::CodePageFromUtf8("Größe", 1252);
  // The whole file, identifier line included, is encoded as UTF-16LE, so only the FF FE mark added
  // in its case can tell the parser how to read it.
  const std::string utf16 =
      platform::CodePageFromUtf8(LanguageFile(2052, "x", "雕刻"), 1200);  // no BOM yet
  // A byte order mark overrides the identifier. The 1041 case has no page of its own here and
  // decodes by the program's code page, which is 936 at this point.
  const Case cases[] = {
      {"GBK by 2052", LanguageFile(2052, "", gbk), "切割"},
      {"Big5 by 1028", LanguageFile(1028, "", big5), "切割"},
      {"CP1251 by 1049", LanguageFile(1049, "", cp1251), "Резка"},
      {"CP1252 by 1031", LanguageFile(1031, "", cp1252), "Größe"},
      {"CP1252 by 1033", LanguageFile(1033, "", cp1252), "Größe"},
      {"UTF-8 BOM over 2052", "\xEF\xBB\xBF" + LanguageFile(2052, "", "切割"), "切割"},
      {"UTF-16LE BOM", "\xFF\xFE" + utf16, "雕刻"},
      {"program code page for 1041", LanguageFile(1041, "", gbk), "切割"},
      // The first identifier in any section of that name, names in any case.
      {"identifier in a later section",
       "[Language]\r\nDescription=x\r\n[String]\r\n1=" + gbk +
           "\r\n[ LANGUAGE ]\r\n language = 2052\r\nLanguage=1033\r\n",
       "切割"},
      {"ASCII alone", LanguageFile(1033, "", "Cut; 50% = half"), "Cut; 50% = half"},
  };
  for (const Case& c : cases) {
    const language::LanguageFile file = language::ParseLanguageFile(c.bytes);
    // The file writes [String] and the lookup asks for "string", so section names match in any
    // case.
    const std::string* text = file.Value("string", "1");
    ASSERT_NE(text, nullptr) << c.what;
    EXPECT_EQ(*text, c.text) << c.what;
  }
  // With the program code page set to 1251, the same 1041 identifier decodes CP1251 bytes. The
  // page is then put back to 936, the page the 1041 case above relied on.
  platform::SetProgramCodePage(1251);
  EXPECT_EQ(*language::ParseLanguageFile(LanguageFile(1041, "", cp1251)).Value("String", "1"),
            "Резка");
  platform::SetProgramCodePage(936);
}

TEST(LanguageFiles, UserLanguageComesFromTheLocale) {
  // LC_ALL and LC_MESSAGES are cleared so that LANG alone decides each case. Both "C.UTF-8" and an
  // unset LANG give 2052.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  struct Case {
    const char* lang;
    int id;
  };
  const Case cases[] = {{"zh_CN.UTF-8", 2052}, {"zh_TW.UTF-8", 1028}, {"en_US.UTF-8", 1033},
                        {"ru_RU.UTF-8", 1049}, {"C.UTF-8", 2052},     {nullptr, 2052}};
  for (const Case& c : cases) {
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(UserDefaultLanguage(), c.id) << (c.lang ? c.lang : "(unset)");
  }
  ScopedEnv lang("LANG", "zh_CN.UTF-8");
  // A set LC_ALL outranks LANG: en_GB maps to 2057 although LANG says zh_CN.
  ScopedEnv override_all("LC_ALL", "en_GB.UTF-8");
  EXPECT_EQ(UserDefaultLanguage(), 2057) << "LC_ALL wins";
}

class LanguageTest : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    CopyShippedLanguages();
  }
  // Reads back the stored choice so tests can check what ChooseLanguageFile and SelectLanguage
  // wrote.
  std::string Choice() { return ReadFile(dir_ / "lng" / "lngChooseSave.ini"); }
};

TEST_F(LanguageTest, AMissingChoiceFileTakesTheUsersLanguage) {
  ScopedEnv all("LC_ALL", "zh_CN.UTF-8");
  // With no choice file, the locale's 2052 is taken, written out as the choice, and the Chinese
  // file's texts and a dialog font become active.
  ChooseLanguageFile();
  EXPECT_EQ(g_chosen_language, 2052);
  EXPECT_EQ(g_language_file, (dir_ / "lng" / "Chinese.lng").string());
  EXPECT_EQ(Choice(), "[Main]\r\nLanguage=2052\r\n");
  EXPECT_NE(g_dialog_font, nullptr);
  EXPECT_STREQ(GetLangString(61204), "工作");
  EXPECT_STREQ(ReadLangText("title", "x"), "激光脱机切割雕刻控制软件");
}

TEST_F(LanguageTest, AChoiceWithoutAFileFallsBackToTheLastFileListed) {
  // The stored 1031 matches none of the copied files, so no file is active until EnumLanguages
  // lists 2052 then 1033 and settles on the last one.
  WriteFile(dir_ / "lng" / "lngChooseSave.ini", "[Main]\r\nLanguage=1031\r\n");
  ChooseLanguageFile();
  EXPECT_EQ(g_chosen_language, 1031);
  EXPECT_TRUE(g_language_file.empty());
  EXPECT_EQ(EnumLanguages(), 1033) << "English.lng is listed last";
  EXPECT_EQ(g_appState.m_language, 1033);
  EXPECT_THAT(g_appState.m_languageList, ElementsAre(::testing::Field(&LanguageEntry::id, 2052),
                                                     ::testing::Field(&LanguageEntry::id, 1033)));
  EXPECT_EQ(g_appState.m_languageList[0].description, "简体中文");
  // Selecting the unmatched 1031 falls back to English and rewrites the stored choice as 1033.
  SelectLanguage(g_chosen_language);
  EXPECT_EQ(Choice(), "[Main]\r\nLanguage=1033\r\n");
  EXPECT_STREQ(GetLangString(61204), "Work");

  SelectLanguage(1049);  // no such file: the active one stays, the choice is stored
  EXPECT_EQ(g_language_file, (dir_ / "lng" / "English.lng").string());
  EXPECT_EQ(Choice(), "[Main]\r\nLanguage=1049\r\n");
  SelectLanguage(2052);
  EXPECT_STREQ(GetLangString(61204), "工作");
}

TEST_F(LanguageTest, LookupsFallBackToResourceTextsThenToZero) {
  // With no file selected, a known id answers with the program's own text, an unknown id answers
  // with "0", and ReadLangText returns its default.
  EXPECT_STREQ(GetLangString(61204), "工作") << "no file: the program's own text";
  EXPECT_STREQ(GetLangString(64999), "0");
  EXPECT_STREQ(ReadLangText("title", "fallback"), "fallback");
  SelectLanguage(1033);
  const char* first = GetLangString(61204);
  EXPECT_STREQ(first, "Work");
  // Every call fills the same buffer, so the pointer kept from the earlier call now reads the new
  // text; a caller must copy a result before the next look-up.
  GetLangString(33132);
  EXPECT_STREQ(first, "Manual Order") << "one shared buffer";
  std::string text = "kept";
  // A missing key returns 1 and leaves the output string as it was.
  EXPECT_EQ(ReadLangValue(text, "64999", "String"), 1);
  EXPECT_EQ(text, "kept");
  ReadLangValue(text, "|0", "103");
  EXPECT_EQ(text, "&File");
}

TEST_F(LanguageTest, TextsOfAnyLengthArriveWhole) {
  // A 5000-character value in both [String] and [Text] must come back whole from each lookup.
  const std::string long_text(5000, 'x');
  WriteFile(dir_ / "lng" / "Long.lng", "[Language]\r\nLanguage=1036\r\n[String]\r\n7=" + long_text +
                                           "\r\n[Text]\r\ntitle=" + long_text + "\r\n");
  SelectLanguage(1036);
  EXPECT_EQ(GetLangString(7), long_text);
  EXPECT_EQ(ReadLangText("title", ""), long_text);
}

TEST_F(LanguageTest, AFileChangedOnDiskIsTakenUpAtTheNextLookUpAfterABatch) {
  const auto file = dir_ / "lng" / "Own.lng";
  WriteFile(file, LanguageFile(1036, "Own", "one"));
  SelectLanguage(1036);
  EXPECT_STREQ(GetLangString(1), "one");
  WriteFile(file, LanguageFile(1036, "Own", "second"));
  EXPECT_STREQ(GetLangString(1), "second") << "outside a batch every look-up checks the file";
  {
    // While any batch is alive the file is checked for changes at most once. Nested batches do not
    // check again, and the next look-up after the outermost batch ends rereads the file.
    const language::LookupBatch outer;
    EXPECT_STREQ(GetLangString(1), "second");
    WriteFile(file, LanguageFile(1036, "Own", "third one"));
    {
      const language::LookupBatch inner;
      EXPECT_STREQ(GetLangString(1), "second") << "checked once for the whole batch";
    }
    EXPECT_STREQ(GetLangString(1), "second") << "the outer batch still holds";
  }
  EXPECT_STREQ(GetLangString(1), "third one");
  {
    const language::LookupBatch batch;
    WriteFile(file, LanguageFile(1036, "Own", "fourth text"));
    // A new batch's first look-up does the check, so a write made inside it before that look-up is
    // still seen.
    EXPECT_STREQ(GetLangString(1), "fourth text") << "not yet checked in this batch";
  }
  std::filesystem::remove(file);
  EXPECT_STRNE(GetLangString(1), "fourth text") << "a file gone is not answered from memory";
}

TEST_F(LanguageTest, TranslateDialogSetsCaptionAndControlsByIdAndTheFont) {
  std::string error;
  auto parsed = platform::ParseResources(R"(
dialog 109 "打开" 0 0 200 100
  label 1001 "文件名" 5 5 60 10
  edit 1002 "" 70 5 100 12
  defpush 1 "打开" 120 80 50 14
end
)",
                                         &error);
  ASSERT_TRUE(parsed) << error;
  // The template's texts are Chinese. TranslateDialog returns false while no language file is
  // active and leaves them unchanged.
  HWND dialog = platform::CreateDialogFromTemplate(parsed->dialogs[0], nullptr, {});
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(TranslateDialog(dialog, 109)) << "no active file";
  EXPECT_EQ(platform::WindowText(dialog), "打开");

  // Adds section [109] to the English file: key 0 gives the caption and 1001 the label's text.
  // IDOK has no key, so it keeps its text but still gets the dialog font.
  WriteFile(dir_ / "lng" / "English.lng",
            ReadFile(dir_ / "lng" / "English.lng") + "[109]\r\n0=Open\r\n1001=File name\r\n");
  SelectLanguage(1033);
  EXPECT_TRUE(TranslateDialog(dialog, 109));
  EXPECT_EQ(platform::WindowText(dialog), "Open");
  EXPECT_EQ(platform::WindowText(GetDlgItem(dialog, 1001)), "File name");
  EXPECT_EQ(platform::WindowText(GetDlgItem(dialog, IDOK)), "打开") << "no key: kept";
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(GetDlgItem(dialog, IDOK), WM_GETFONT, 0, 0)),
            g_dialog_font);
  // The dialog's section may also be named by a string instead of a number.
  EXPECT_TRUE(TranslateDialog(dialog, "109"));
  DestroyWindow(dialog);
}

}  // namespace

// The shipped language files against the program's dialogs, menu and bars:
// whatever they show follows the language in use, also after a switch from
// the other one, and nothing of the other language is left behind.
#include <gmock/gmock.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/dialogs/dialog_calls.h"
#include "platform/dialogs/message_box.h"
#include "platform/resources/dialog_template.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_tree.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/countdown_dialog.h"
#include "shell/report/save_question_dialog.h"
#include "shell_test_support.h"
#include "test_support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kChinese = 2052;
constexpr int kEnglish = 1033;

// Code points of Chinese writing (the radicals up to the unified ideographs,
// the compatibility ideographs, the full-width forms and the CJK punctuation).
bool HasChinese(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t cp = c;
    int length = 1;
    if (c >= 0xF0) {
      length = 4;
      cp = c & 0x07;
    } else if (c >= 0xE0) {
      length = 3;
      cp = c & 0x0F;
    } else if (c >= 0xC0) {
      length = 2;
      cp = c & 0x1F;
    }
    for (int k = 1; k < length && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
        (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF))
      return true;
    i += static_cast<std::size_t>(length);
  }
  return false;
}

// A text left in English among Chinese ones: no Chinese in it and a word of
// two letters or more that is not a unit both languages write alike.
bool LooksEnglish(const std::string& text) {
  if (HasChinese(text)) return false;
  static const std::set<std::string> kUnits = {"mm", "ms", "us"};
  std::string word;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      word += c;
      continue;
    }
    if (word.size() >= 2 && kUnits.count(word) == 0) return true;
    word.clear();
  }
  return false;
}

bool OtherLanguage(int language, const std::string& text) {
  return language == kEnglish ? HasChinese(text) : LooksEnglish(text);
}

class ShippedLanguages : public shell_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    CopyShippedLanguages();
    std::string error;
    std::optional<platform::ResourceFile> file =
        platform::ReadResourceFile(shell_test::kResources / "quelmark.res", &error);
    ASSERT_TRUE(file.has_value()) << error;
    resources_ = std::move(*file);
    ASSERT_FALSE(resources_.dialogs.empty());
  }

  platform::ResourceFile resources_;
};

INT_PTR NoProcedure(HWND, UINT, WPARAM, LPARAM) {
  return FALSE;
}

BOOL CollectText(HWND window, LPARAM into) {
  auto* texts = reinterpret_cast<std::vector<std::pair<int, std::string>>*>(into);
  texts->emplace_back(GetDlgCtrlID(window), platform::WindowText(window));
  return TRUE;
}

// Every dialog made from its template, translated into one language and then
// into the other (the panes live on across a switch), shows only the second.
TEST_F(ShippedLanguages, EveryDialogTemplateShowsOnlyTheLanguageInUse) {
  HWND parent = platform::CreateHeadlessWindow(800, 600);
  std::vector<std::string> left;
  for (const auto& [first, second] :
       {std::pair{kChinese, kEnglish}, std::pair{kEnglish, kChinese}}) {
    for (const platform::DialogTemplate& dialog : resources_.dialogs) {
      HWND window = platform::CreateDialogFromTemplate(dialog, parent, NoProcedure);
      ASSERT_NE(window, nullptr) << dialog.id;
      SelectLanguage(first);
      TranslateDialog(window, dialog.id);
      SelectLanguage(second);
      TranslateDialog(window, dialog.id);
      std::vector<std::pair<int, std::string>> texts{{0, platform::WindowText(window)}};
      EnumChildWindows(window, CollectText, reinterpret_cast<LPARAM>(&texts));
      for (const auto& [id, text] : texts)
        if (OtherLanguage(second, text))
          left.push_back(std::to_string(second) + " dialog " + std::to_string(dialog.id) +
                         " control " + std::to_string(id) + ": " + text);
      DestroyWindow(window);
    }
  }
  DestroyWindow(parent);
  EXPECT_THAT(left, IsEmpty());
}

// Every box carries one title, the program's, in each language: the message
// boxes, and the dialogs that stand in for one (the save question, the box
// that counts a success down). The title is the language file's own entry
// for it, whatever the dialogs' sections of the file say: a file whose title
// differs from the captions of those sections shows its title all the same.
TEST_F(ShippedLanguages, EveryBoxCarriesTheProgramsTitle) {
  struct Case {
    int language;
    std::string title;
    bool retitled;  // the English file with another title entry
  };
  const Case cases[] = {{kChinese, "激光脱机切割雕刻控制软件", false},
                        {kEnglish, "Laser Offline Cutting and Engraving Control", false},
                        {kEnglish, "Cutting Control Under Test", true}};
  const fs::path english = dir_ / "lng" / "English.lng";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.retitled) {
      std::ifstream in(english, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      std::string bytes = text.str();
      const std::string shipped = "\ntitle=Laser Offline Cutting and Engraving Control";
      const std::size_t at = bytes.find(shipped);
      ASSERT_NE(at, std::string::npos);
      bytes.replace(at, shipped.size(), "\ntitle=" + c.title);
      std::ofstream(english, std::ios::binary | std::ios::trunc) << bytes;
      language::ForgetLanguageFiles();
    }
    SelectLanguage(c.language);
    platform::ScriptedUi ui;
    std::vector<std::string> titles;
    const auto title_then = [&titles](int answer) {
      return [&titles, answer](platform::DialogDriver& d) {
        titles.push_back(platform::WindowText(d.Dialog()));
        d.Click(answer);
      };
    };
    ui.Dialog(title_then(IDCANCEL));
    ui.Dialog(title_then(IDOK));
    EXPECT_EQ(AskToSaveChanges("plate.dxf"), IDCANCEL);
    EXPECT_EQ(ShowCountdown("downloaded", 3), IDOK);
    platform::ScriptedMessageBoxes boxes;
    MessageBox(nullptr, "refused", "Quelmark", MB_OK);
    titles.push_back(boxes.Requests().at(0).caption);
    EXPECT_THAT(titles, ElementsAre(c.title, c.title, c.title)) << "save question, countdown, box";
  }
}

// The menu's captions and every bar control's prompt have a text in each
// language, of that language.
TEST_F(ShippedLanguages, EveryMenuCaptionAndBarPromptHasATextOfEachLanguage) {
  const platform::MenuTemplate* menu = nullptr;
  for (const platform::MenuTemplate& m : resources_.menus)
    if (m.id == static_cast<int>(kMenuId)) menu = &m;
  ASSERT_NE(menu, nullptr);
  std::vector<std::pair<std::string, std::string>> keys;  // section, key
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const std::string top = "|" + std::to_string(i);
    keys.emplace_back("103", top);
    for (std::size_t j = 0; j < menu->items[i].items.size(); ++j) {
      const platform::MenuItemTemplate& item = menu->items[i].items[j];
      if (item.separator) continue;
      if (!item.items.empty()) keys.emplace_back("103", top + "|" + std::to_string(j));
      for (const platform::MenuItemTemplate& inner : item.items)
        if (!inner.separator) keys.emplace_back("103", std::to_string(inner.command));
      if (item.command != 0) keys.emplace_back("103", std::to_string(item.command));
    }
  }
  for (const platform::ToolBar& bar : MainFrameDescription(0).bars)
    for (const platform::BarControl& c : bar.controls)
      if (c.kind != platform::BarControlKind::kSeparator)
        keys.emplace_back(std::to_string(bar.id), std::to_string(c.id));

  std::vector<std::string> wrong;
  for (int language : {kChinese, kEnglish}) {
    SelectLanguage(language);
    for (const auto& [section, key] : keys) {
      std::string text;
      ReadLangValue(text, key.c_str(), section.c_str());
      if (text.empty() || OtherLanguage(language, text))
        wrong.push_back(std::to_string(language) + " [" + section + "] " + key + "=" + text);
    }
  }
  EXPECT_THAT(wrong, IsEmpty());
}

const language::LanguageFile* EnglishFile() {
  for (const language::LanguageFile* f : language::EveryLanguageFile())
    if (f->id == kEnglish) return f;
  return nullptr;
}

// No key stands twice in a section of a shipped file: the reader keeps one
// of the two, so one text would show where the other was meant.
TEST_F(ShippedLanguages, NoKeyStandsTwiceInASection) {
  for (const char* name : {"Chinese.lng", "English.lng"}) {
    std::ifstream in(shell_test::kResources / "lng" / name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::string section;
    std::set<std::string> seen;
    std::vector<std::string> twice;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() == '[') {
        section = line;
        continue;
      }
      const std::size_t equals = line.find('=');
      if (equals == std::string::npos || line.front() == ';') continue;
      const std::string key = section + " " + line.substr(0, equals);
      if (!seen.insert(key).second) twice.push_back(key);
    }
    EXPECT_THAT(twice, IsEmpty()) << name;
  }
}

// No value anywhere in the English file is written in Chinese.
TEST_F(ShippedLanguages, TheEnglishFileHoldsNoChinese) {
  const language::LanguageFile* english = EnglishFile();
  ASSERT_NE(english, nullptr);
  std::vector<std::string> chinese;
  for (const auto& [section, values] : english->sections)
    for (const auto& [key, text] : values)
      if (HasChinese(text)) chinese.push_back("[" + section + "] " + key + "=" + text);
  EXPECT_THAT(chinese, IsEmpty());
}

// Every word of the English texts is in the US English dictionary or is one
// of the program's own: names, units, abbreviations and file names that a
// label has no room to spell out.
TEST_F(ShippedLanguages, TheEnglishTextsAreSpelledRight) {
  static const std::set<std::string> kAccepted = {
      "AutoCAD", "CompanyEng", "Config", "CorelDRAW", "DXF",    "MiB",     "Overcut",
      "PLT",     "PWM",        "Pre",    "Quelmark",  "Subnet", "Ungroup", "metafile",
      "V1",      "X2",         "XY",     "bmp",       "ini",    "sys"};
  const language::LanguageFile* english = EnglishFile();
  ASSERT_NE(english, nullptr);
  test_support::ScratchFolder const scratch;
  const fs::path texts = scratch.path() / "texts.txt";
  {
    std::ofstream out(texts);
    for (const auto& [section, values] : english->sections) {
      if (section == "language") continue;  // the file's own description
      for (const auto& [key, value] : values) {
        // As shown: without the shortcut after a tab and the mnemonic marks.
        std::string text = value.substr(0, value.find('\t'));
        std::erase(text, '&');
        out << text << '\n';
      }
    }
  }
  const std::string command = "hunspell -d en_US -l < '" + texts.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  ASSERT_EQ(status, 0) << "hunspell with the en_US dictionary (scripts/install-deps.sh): "
                       << output;
  std::set<std::string> unknown;
  std::istringstream words(output);
  for (std::string word; std::getline(words, word);)
    if (!word.empty() && kAccepted.count(word) == 0) unknown.insert(word);
  EXPECT_THAT(unknown, IsEmpty());
}

}  // namespace

// Choosing the active language file and listing the available ones.
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "platform/files/ini_file.h"
#include "platform/dialogs/message_box.h"
#include "platform/system/ui_language.h"
#include "platform/system/ui_texts.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"

namespace fs = std::filesystem;

int g_chosen_language = 0;
std::string g_language_file;
HFONT g_dialog_font = nullptr;

namespace {

// The language of the program's own texts.
constexpr unsigned kOwnTextsLanguage = 2052;

bool SameNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The language files, sorted by name so that "the last one listed" does not
// depend on the file system.
std::vector<fs::path> ListLanguageFiles() {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(LanguageFolder(), ec)) {
    if (!e.is_regular_file(ec)) continue;
    if (SameNoCase(e.path().extension().string(), ".lng")) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

int FileLanguage(const fs::path& file) {
  const language::LanguageFile* f = language::LoadLanguageFile(file);
  return f != nullptr ? (f->id & 0xFFFF) : 0;
}

fs::path ChoiceFile() {
  return LanguageFolder() / "lngChooseSave.ini";
}

struct LocaleLanguage {
  std::string_view prefix;
  int id;
};
// Longer prefixes first: "zh_TW" before "zh".
constexpr LocaleLanguage kLocaleLanguages[] = {
    {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_MO", 5124}, {"zh", 2052}, {"en_GB", 2057},
    {"en", 1033},    {"ru", 1049},    {"es", 3082},    {"de", 1031}, {"fr", 1036},
    {"it", 1040},    {"pt_BR", 1046}, {"pt", 2070},    {"ja", 1041}, {"ko", 1042},
    {"uk", 1058},    {"pl", 1045},    {"tr", 1055},    {"vi", 1066}, {"nl", 1043},
};

// What the window toolkit shows itself follows the language of the
// program's texts: its own texts, and the program's title over every box.
void ToolkitFollows(unsigned language) {
  platform::SetUiLanguage(language);
  platform::SetUiTextSource(&language::ToolkitText);
  platform::SetMessageBoxTitle(ProgramTitle());
}

}  // namespace

int UserDefaultLanguage() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  if (locale == nullptr) return 2052;
  const std::string_view text(locale);
  for (const LocaleLanguage& l : kLocaleLanguages)
    if (text.substr(0, l.prefix.size()) == l.prefix) return l.id;
  return 2052;  // "C", "POSIX" and languages without a file: the program's own
}

fs::path LanguageFolder() {
  const fs::path program = GetExeDir();
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(program, ec))
    if (SameNoCase(e.path().filename().string(), "lng") && e.is_directory(ec)) return e.path();
  return program / "lng";
}

void ChooseLanguageFile() {
  IniFile choice(ChoiceFile().c_str());
  g_chosen_language = choice.ReadInt("Main", "Language", UserDefaultLanguage()) & 0xFFFF;
  // Without a file of the chosen language the program shows its own texts,
  // which are Chinese; the toolkit's own texts go with them.
  unsigned shown = kOwnTextsLanguage;
  for (const fs::path& file : g_chosen_language != 0 ? ListLanguageFiles() : std::vector<fs::path>{}) {
    if (FileLanguage(file) != g_chosen_language) continue;
    g_language_file = file.string();
    shown = static_cast<unsigned>(g_chosen_language);
    SaveLanguageChoice(g_chosen_language);
    break;
  }
  ToolkitFollows(shown);
}

void SaveLanguageChoice(int identifier) {
  IniFile(ChoiceFile().c_str()).WriteInt("Main", "Language", identifier);
  g_dialog_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int EnumLanguages() {
  return EnumLanguages(g_appState);
}

int EnumLanguages(CAppState& state) {
  bool matched = false;
  int last = 0;
  bool any = false;  // a file was listed
  for (const fs::path& file : ListLanguageFiles()) {
    const language::LanguageFile* f = language::LoadLanguageFile(file);
    if (f == nullptr) continue;
    const int id = f->id & 0xFFFF;
    state.m_languageList.push_back({id, f->description});
    matched = matched || id == g_chosen_language;
    last = id;
    any = true;
  }
  if (!matched) {
    // Without any file the program runs on its own texts, which are Chinese.
    g_chosen_language = any ? last : 2052;
    state.m_language = g_chosen_language;
  }
  return g_chosen_language;
}

std::vector<const language::LanguageFile*> language::EveryLanguageFile() {
  std::vector<const LanguageFile*> files;
  for (const fs::path& file : ListLanguageFiles())
    if (const LanguageFile* f = LoadLanguageFile(file)) files.push_back(f);
  return files;
}

void SelectLanguage(int identifier, std::string /*unused*/) {
  for (const fs::path& file : ListLanguageFiles()) {
    if (FileLanguage(file) != identifier) continue;
    g_language_file = file.string();
    ToolkitFollows(static_cast<unsigned>(identifier));
    break;
  }
  IniFile(ChoiceFile().c_str()).WriteInt("Main", "Language", identifier);
  g_dialog_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

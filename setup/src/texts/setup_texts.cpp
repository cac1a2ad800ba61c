/*
 * Finds setup texts for the user's language. State keeps, under one mutex, the setup folder
 * override, the language file chosen by ChooseSetupLanguage, and the buffer behind the pointer
 * that GetSetupText returns. Choose.ini in the softlng folder holds the wanted language number and
 * the soft type. The .lng files there hold a [Language] number and [String] texts keyed by id,
 * which GetSetupText prefers over registered resource strings.
 */
#include "setup/texts/setup_texts.h"

#include <dirent.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/files/files.h"
#include "platform/files/ini_file.h"
#include "platform/resources/dialog_template.h"
#include "platform/text/text_codec.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

struct TextState {
  std::mutex mutex;
  fs::path folder;
  fs::path chosen;
  std::string buffer;
};

TextState& State() {
  static TextState state;
  return state;
}

// This is the code page used to decode a language file's strings, and any id not listed falls back
// to 1252.
int CodePageOfLanguage(int id) {
  switch (id) {
    case 2052:
      return 936;
    case 1028:
      return 950;
    case 1049:
      return 1251;
    default:
      return 1252;
  }
}

bool HasLngExtension(const char* name) {
  const std::size_t n = std::strlen(name);
  // The name needs something before the extension, so a file named just .lng is skipped; case is
  // ignored.
  return n > 4 && strcasecmp(name + n - 4, ".lng") == 0;
}

std::string ReadValue(const fs::path& file, const char* section, const char* key) {
  IniFile ini(file.c_str());
  char buffer[1024];
  const int n = ini.ReadRaw(section, key, buffer, sizeof buffer);
  // A failed or missing read counts as an empty value, which ReadNumber turns into its fallback.
  return std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

int ReadNumber(const fs::path& file, const char* section, const char* key, int fallback) {
  const std::string text = ReadValue(file, section, key);
  if (text.empty()) return fallback;
  // Text that is not a number yields 0, not the fallback.
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

fs::path SetupFolder() {
  TextState& s = State();
  std::lock_guard lock(s.mutex);
  return s.folder.empty() ? platform::ProgramFolder() : s.folder;
}

void SetSetupFolder(const fs::path& folder) {
  TextState& s = State();
  std::lock_guard lock(s.mutex);
  s.folder = folder;
}

fs::path LanguageFolder() {
  return SetupFolder() / "softlng";
}

fs::path ChooseIniPath() {
  return LanguageFolder() / "Choose.ini";
}

bool IsValidSoftType(std::string_view word) {
  if (word.empty() || word.size() > 16) return false;
  for (char c : word) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string ReadSoftType() {
  const std::string word = ReadValue(ChooseIniPath(), "Main", "softype");
  return IsValidSoftType(word) ? word : kDefaultSoftType;
}

int UserLanguageId() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  // Unset, C and POSIX locales are treated like Chinese ones. zh, zh.UTF-8, zh_CN and zh_SG give
  // 2052, while zh_TW or en_US give 1033.
  if (locale == nullptr || std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0 ||
      std::strcmp(locale, "POSIX") == 0)
    return 2052;
  const std::string_view l(locale);
  const bool chinese =
      l.substr(0, 2) == "zh" &&
      (l.size() == 2 || l[2] == '.' || l.substr(2, 3) == "_CN" || l.substr(2, 3) == "_SG");
  return chinese ? 2052 : 1033;
}

void WriteLanguageChoice() {
  IniFile ini(ChooseIniPath().c_str());
  ini.WriteString("Main", "Language", UserLanguageId() == 2052 ? "2052" : "1033");
}

void ChooseSetupLanguage() {
  // A missing key gives 2000, and only the low 16 bits count. A value of 0 means no language file
  // is looked for.
  const int wanted = ReadNumber(ChooseIniPath(), "Main", "Language", 2000) & 0xFFFF;
  if (wanted == 0) return;
  const fs::path folder = LanguageFolder();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  fs::path found;
  // The first .lng file whose number matches wins, in unsorted directory order. When none matches,
  // the earlier choice stays.
  while (dirent* e = readdir(dir)) {
    if (!HasLngExtension(e->d_name)) continue;
    const fs::path file = folder / e->d_name;
    if (ReadNumber(file, "Language", "Language", 0) == wanted) {
      found = file;
      break;
    }
  }
  closedir(dir);
  if (found.empty()) return;
  TextState& s = State();
  std::lock_guard lock(s.mutex);
  s.chosen = found;
}

const fs::path& ChosenLanguageFile() {
  return State().chosen;
}

void ForgetLanguageChoice() {
  TextState& s = State();
  std::lock_guard lock(s.mutex);
  s.chosen.clear();
}

// The chosen path is copied under the lock, and the files are read without it. Table strings are
// cut to 1023 bytes. The returned pointer refers to the shared buffer and is replaced by the next
// call, and nullptr means the id has no text.
const char* GetSetupText(unsigned id) {
  TextState& s = State();
  fs::path chosen;
  {
    std::lock_guard lock(s.mutex);
    chosen = s.chosen;
  }
  const std::string key = std::to_string(id);
  std::string text;
  if (!chosen.empty()) {
    const std::string raw = ReadValue(chosen, "String", key.c_str());
    if (!raw.empty())
      text = platform::Utf8FromCodePage(
          raw, CodePageOfLanguage(ReadNumber(chosen, "Language", "Language", 0)));
  }
  if (text.empty()) {
    std::optional<std::string> table = platform::FindResourceString(static_cast<int>(id));
    if (!table) return nullptr;
    text = table->substr(0, 1023);
  }
  std::lock_guard lock(s.mutex);
  s.buffer = std::move(text);
  return s.buffer.c_str();
}

std::string SetupText(unsigned id) {
  const char* text = GetSetupText(id);
  return text ? std::string(text) : std::string();
}

}  // namespace setup

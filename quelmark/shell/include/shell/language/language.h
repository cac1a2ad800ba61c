#pragma once
// The user-interface texts: language files ("*.lng" in the folder "lng"
// below the program folder, one per language), the choice of the active one
// ("lng/lngChooseSave.ini", [Main] Language), text lookups by numeric
// identifier or key, and the translation of a dialog's controls.
//
// Each language file is decoded by its own code page: a byte-order mark
// decides, else the file's language identifier (2052 GBK, 1028 Big5, 1049
// CP1251, 1033 and the western languages CP1252), else the program's code
// page. The texts handed out are UTF-8, of any length.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/window_tree.h"

class CAppState;

// The identifier read from the choice file (low 16 bits), as EnumLanguages
// may have corrected it.
extern int g_chosen_language;
// The full path of the active language file; empty while none is active.
extern std::string g_language_file;
// The font translated windows receive; null until a language was stored.
extern HFONT g_dialog_font;

// The user's language identifier from the process locale (LC_ALL,
// LC_MESSAGES, LANG); 2052 when the locale names no language ("C").
int UserDefaultLanguage();

// "lng" below the program folder (found without regard to case).
std::filesystem::path LanguageFolder();

// Reads the choice (writing the user's language when it is missing) and
// makes the first language file of that identifier active.
void ChooseLanguageFile();
// Lists the language files into the state's language list; when none has the
// chosen identifier, the last one listed becomes the choice and the state's
// language in use. Answers the chosen identifier.
int EnumLanguages(CAppState& state);
int EnumLanguages();  // on the program's state
// Makes the first file of `identifier` active (the active file stays when
// there is none) and stores the identifier as the choice.
void SelectLanguage(int identifier, std::string unused = {});
// Stores the identifier as the choice and sets the dialog font.
void SaveLanguageChoice(int identifier);

// The active file's [String] text for `identifier`, else the program's
// resource string, else "0". The text lives in one shared buffer that the
// next GetLangString or ReadLangText replaces.
const char* GetLangString(int identifier);
// The active file's [Text] value of `key` (shared buffer), else `fallback`.
const char* ReadLangText(const char* key, const char* fallback);
// The program's title as its main window shows it: the active file's
// [Text] "title", else the program's own (Chinese) title.
std::string ProgramTitle();
// Sets `text` to the active file's value of `section`/`key` when it is not
// empty; otherwise leaves it. Answers 1.
int ReadLangValue(std::string& text, const char* key, const char* section);

// Sets the text of `window` (key "0" for a top-level dialog) and of every
// window below it from the section named by the dialog's resource
// identifier, keys the control identifiers; a control without a value keeps
// its text. Every one of them gets the dialog font. FALSE, with nothing
// changed, while no language file is active.
BOOL TranslateDialog(HWND window, int section);
BOOL TranslateDialog(HWND window, const char* section);
// TranslateDialog for a dialog that stands in for a message box: it is
// titled as every message box is, with the program's title.
BOOL TranslateBox(HWND window, int section);

namespace language {

// One language file decoded to UTF-8.
struct LanguageFile {
  int id = 0;  // [Language] Language, 0 when missing
  std::string description;
  // The first value of section/key (names without regard to ASCII case).
  const std::string* Value(std::string_view section, std::string_view key) const;
  // Section and key names in lower case; the first of equal names counts.
  std::map<std::string, std::map<std::string, std::string>, std::less<>> sections;
};

// The code page a file without a byte-order mark is read in.
int CodePageOfLanguage(int language_id);
// Decodes and parses the bytes of a language file.
LanguageFile ParseLanguageFile(std::string_view bytes);
// The parsed file at `path`, read again when it changed on disk; null when
// it cannot be read. Valid until the file is read again.
const LanguageFile* LoadLanguageFile(const std::filesystem::path& path);
// While one lives, look-ups on its thread check each language file on disk
// once, not once per text: a start or a dialog looks up hundreds of texts in
// one go. A file changed meanwhile is taken up by the first look-up after
// the outermost batch ends. Batches nest.
class LookupBatch {
 public:
  LookupBatch();
  ~LookupBatch();
  LookupBatch(const LookupBatch&) = delete;
  LookupBatch& operator=(const LookupBatch&) = delete;
};
// A text the window toolkit shows itself (platform::UiTextId): the active
// file's [String] text of `id`, else the program's resource string, else
// empty (the toolkit's own English).
std::string ToolkitText(int id);
// Forgets the files read so far (tests that rewrite files in place).
void ForgetLanguageFiles();
// Every readable language file of the language folder, in listing order:
// what a text is in each language (a part sized for its longest text).
// Valid until a file is read again.
std::vector<const LanguageFile*> EveryLanguageFile();

}  // namespace language

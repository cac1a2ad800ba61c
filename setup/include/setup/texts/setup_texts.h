#pragma once
// The installer's texts: looked up by number, first in the chosen language
// file of the folder "softlng" beside the setup program, then in the
// program's own string table. "softlng/Choose.ini" names the language
// ([Main] Language) and the machine type ([Main] softype).
#include <filesystem>
#include <string>
#include <string_view>

namespace setup {

inline constexpr const char* kDefaultSoftType = "2810";

// The folder of the setup program (where "softlng", "Config.ini",
// "Camera.cal" and the other files it takes along are found).
std::filesystem::path SetupFolder();
void SetSetupFolder(const std::filesystem::path& folder);
std::filesystem::path LanguageFolder();  // <setup folder>/softlng
std::filesystem::path ChooseIniPath();   // <setup folder>/softlng/Choose.ini

// A machine-type word names a folder and a file: 1 to 16 of A-Z, a-z, 0-9,
// '_' and '-'.
bool IsValidSoftType(std::string_view word);
// [Main] softype of Choose.ini when it is a valid word, else "2810".
std::string ReadSoftType();

// 2052 when the user's locale is Chinese (PRC or Singapore) or names no
// language at all, as the suite's own default is Chinese; 1033 otherwise.
int UserLanguageId();
// Writes [Main] Language into Choose.ini: the user's language identifier.
void WriteLanguageChoice();

// Makes the first "*.lng" of "softlng" (in the folder's listing order) whose
// [Language] Language equals Choose.ini's [Main] Language (default 2000,
// low 16 bits) the chosen language file. A value of 0, or no match, leaves
// the choice as it is.
void ChooseSetupLanguage();
// The chosen language file; empty while none is chosen.
const std::filesystem::path& ChosenLanguageFile();
void ForgetLanguageChoice();

// The text of `id` in UTF-8: the chosen file's [String] value when it is not
// empty (at most 1023 bytes of it), else the string-table entry, else null.
// The text lives in one buffer that the next lookup replaces.
const char* GetSetupText(unsigned id);
// The same, empty instead of null.
std::string SetupText(unsigned id);

}  // namespace setup

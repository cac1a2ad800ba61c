/*
 * Loads the installer's or the uninstaller's embedded resource text, registers its dialogs and
 * strings, and picks uninstaller messages by language.
 */
#include "setup/texts/setup_resources.h"

#include "platform/resources/dialog_template.h"
#include "setup/texts/setup_texts.h"

namespace setup {
namespace embedded {
extern const char kInstallerResources[];
extern const char kUninstallerResources[];
}  // namespace embedded

namespace {
// Nothing is registered when parsing fails, and the parser's reason is passed on only if error is
// not null.
bool Register(const char* text, std::string* error) {
  std::string reason;
  std::optional<platform::ResourceFile> file = platform::ParseResources(text, &reason);
  if (!file) {
    if (error) *error = reason;
    return false;
  }
  for (platform::DialogTemplate& d : file->dialogs) platform::RegisterDialogTemplate(std::move(d));
  for (auto& [id, s] : file->strings) platform::RegisterResourceString(id, s);
  return true;
}
}  // namespace

bool LoadInstallerResources(std::string* error) {
  return Register(embedded::kInstallerResources, error);
}

bool LoadUninstallerResources(std::string* error) {
  return Register(embedded::kUninstallerResources, error);
}

std::string UninstallerMessage(int id) {
  // When the user language id is 2052, the registered resource string is used, or an empty one if
  // it is absent. Otherwise the built-in English table below answers, and an id not in it gives an
  // empty string.
  if (UserLanguageId() == 2052) return platform::FindResourceString(id).value_or("");
  // "%s" stands for the install folder.
  static constexpr struct {
    int id;
    const char* text;
  } kEnglish[] = {{102, "Opening the file failed!"},
                  {104, "The file cannot be deleted!"},
                  {35240, "The folder %s was kept: it holds files that were not installed with the "
                          "software, your own files perhaps."},
                  {35241, "The install folder %s is a link: nothing was removed."}};
  for (const auto& e : kEnglish)
    if (e.id == id) return e.text;
  return {};
}

}  // namespace setup

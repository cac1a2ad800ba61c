#include "setup/texts/setup_resources.h"

#include "platform/resources/dialog_template.h"

namespace setup {
namespace embedded {
extern const char kInstallerResources[];
extern const char kUninstallerResources[];
}  // namespace embedded

namespace {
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

}  // namespace setup

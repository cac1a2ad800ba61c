/*
 * Starts the installer: loads its dialog resources, records the setup folder, clears any earlier
 * language choice and runs the install sheet modally. Returns the sheet's exit code, or -1 without
 * a window when the resources fail to load.
 */
#include "setup/wizard/installer_app.h"

#include "setup/texts/setup_log.h"
#include "setup/texts/setup_resources.h"
#include "setup/texts/setup_texts.h"
#include "setup/wizard/setup_sheet.h"

namespace setup {

int RunInstaller(const std::filesystem::path& setup_file, const std::filesystem::path& setup_folder) {
  std::string error;
  if (!LoadInstallerResources(&error)) {
    SetupLog("the installer's dialogs cannot be read: " + error);
    return -1;
  }
  SetSetupFolder(setup_folder);
  ForgetLanguageChoice();
  CMProperSheet sheet(setup_file);
  sheet.SetWizardMode();
  sheet.DoModal();
  return sheet.ExitCode();
}

}  // namespace setup

#pragma once
// The installer's wizard: the sheet reads the language choice and its own
// package, then shows the welcome page and the progress page, or hands an
// update package to the update dialog.
#include <filesystem>
#include <string>

#include "platform/property_sheet.h"
#include "setup/package/setup_package.h"
#include "setup/wizard/progress_page.h"
#include "setup/wizard/welcome_page.h"

namespace setup {

class CMProperSheet : public CPropertySheet {
 public:
  // `setup_file` is the installer's own file, which carries the package.
  explicit CMProperSheet(std::filesystem::path setup_file);
  BOOL OnInitDialog() override;

  // Ends the wizard; the program then ends with `code`.
  void EndWithExitCode(int code);
  int ExitCode() const { return exit_code_; }
  void ShowMessage(const std::string& text) const;

  std::filesystem::path m_setupFile;
  SetupPackage m_package;
  std::string m_strSoftType;
  CComboBox* m_pDisplaySizeCombo = nullptr;
  CPageOneDlg m_pageOne;
  CPageThreeDialog m_pageThree;

 private:
  void RemoveOwnButtons();
  int exit_code_ = 0;
};

}  // namespace setup

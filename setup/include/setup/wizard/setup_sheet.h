#pragma once
// The installer's wizard: the sheet reads the language choice and its own
// package, then shows the welcome page and the progress page, or hands an
// update package to the update dialog.
#include <filesystem>
#include <string>

#include "setup/package/setup_package.h"
#include "setup/wizard/progress_page.h"
#include "setup/wizard/welcome_page.h"
#include "setup/wizard/wizard_sheet.h"

namespace setup {

class CMProperSheet : public WizardSheet {
 public:
  // `setup_file` is the installer's own file, which carries the package.
  explicit CMProperSheet(std::filesystem::path setup_file);
  BOOL OnInitDialog() override;
  // The sheet a page of the installer belongs to.
  static CMProperSheet* Of(const CPropertyPage* page) { return static_cast<CMProperSheet*>(page->GetSheet()); }

  std::filesystem::path m_setupFile;
  SetupPackage m_package;
  std::string m_strSoftType;
  CComboBox* m_pDisplaySizeCombo = nullptr;
  CPageOneDlg m_pageOne;
  CPageThreeDialog m_pageThree;
};

}  // namespace setup

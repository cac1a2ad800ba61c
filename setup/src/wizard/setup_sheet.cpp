/*
 * Builds the installer sheet with the welcome and progress pages, then reads the package when the
 * sheet opens. An unreadable package closes the sheet with -1. Readable notes fill the welcome
 * page. An update package makes the run the update dialog alone.
 */
#include "setup/wizard/setup_sheet.h"

#include <optional>

#include "setup/texts/setup_log.h"
#include "setup/texts/setup_texts.h"
#include "setup/wizard/setup_dialogs.h"

namespace setup {
namespace {
constexpr const char* kCaption = "安装向导";
}  // namespace

CMProperSheet::CMProperSheet(std::filesystem::path setup_file)
    : WizardSheet(kCaption), m_setupFile(std::move(setup_file)) {
  AddPage(&m_pageOne);
  AddPage(&m_pageThree);
}

BOOL CMProperSheet::OnInitDialog() {
  m_strSoftType = ReadSoftType();
  WriteLanguageChoice();
  ChooseSetupLanguage();
  RemoveOwnButtons();
  CPropertySheet::OnInitDialog();  // makes and shows the welcome page

  // The package is opened only after the base OnInitDialog, so a failure message appears over a
  // sheet that is already shown.
  const PackageFault fault = m_package.Open(m_setupFile);
  std::optional<std::string> notes;
  if (fault != PackageFault::kNone || !m_package.ReadNotes(&notes)) {
    SetupLog(std::string("the package cannot be read: ") + PackageFaultName(fault));
    ShowMessage(SetupText(1039));
    m_package.Close();
    EndWithExitCode(-1);
    return TRUE;
  }
  if (notes) {
    // With no notes in the package, the welcome page shows its product lines instead.
    m_pageOne.ShowNotes(*notes);
  } else {
    m_pageOne.ShowProductLines();
  }
  if (m_package.Trailer().updatePackage != 0) {
    CUpdateDlg update(this);
    // The update dialog replaces the wizard, and the sheet ends as soon as the dialog closes. The
    // exit code is -1 when the update failed or was not found, and 0 otherwise, Cancel included.
    EndWithExitCode(update.DoModal() == -1 ? -1 : 0);
  }
  return TRUE;
}

}  // namespace setup

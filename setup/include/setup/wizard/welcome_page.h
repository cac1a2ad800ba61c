#pragma once
// The installer's welcome page (dialog 102): update notes or the product
// lines, the install folder with its browse button, the driver, desktop
// and start-after-install options, the shortcut label and the display size.
#include <string>

#include "platform/dialogs/property_sheet.h"

namespace setup {

class CPageOneDlg : public CPropertyPage {
 public:
  static constexpr UINT IDD = 102;
  CPageOneDlg();
  ~CPageOneDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Takes, normalises and checks the folder and makes it; -1 keeps the page.
  LRESULT OnWizardNext() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The sheet's start puts the package's notes here, or shows the product
  // lines when there are none.
  void ShowNotes(const std::string& notes);
  void ShowProductLines();
  // The folder the page offers before the person chooses one.
  std::string DefaultPath() const;

  std::string m_strNotes;
  std::string m_strInstallPath;
  int m_bInstallDriver = 1;
  int m_bRunNow = 0;
  int m_bDesktopShortcut = 1;
  std::string m_strShortcutLabel;
  int m_bVisionDriver = 1;
  CComboBox m_displaySize;

 private:
  void OnBrowse();
  void ApplyTexts();
  void Report(const std::string& text) const;
  HFONT welcome_font_ = nullptr;
};

}  // namespace setup

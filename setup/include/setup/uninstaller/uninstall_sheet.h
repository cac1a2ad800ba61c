#pragma once
// The uninstaller's wizard: a confirmation page (129) and a progress page
// (108). The list of what to remove comes from the end of the uninstaller's
// own file. Texts are Chinese for a Chinese user and English otherwise.
#include <filesystem>
#include <string>
#include <vector>

#include "setup/install/uninstall_procedure.h"
#include "setup/wizard/wizard_sheet.h"

namespace setup::uninstaller {

class CMPorperSheet;

// The note that the install folder was kept, in the uninstaller's language.
std::string FolderKeptText(const std::string& folder);

class CPageft : public CPropertyPage {
 public:
  static constexpr UINT IDD = 129;
  CPageft();
  ~CPageft() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;

 private:
  HFONT heading_font_ = nullptr;
};

class CPageOneDlg : public CPropertyPage, public UninstallUi {
 public:
  static constexpr UINT IDD = 108;
  static constexpr UINT kStartTimer = 1;
  static constexpr UINT kStartDelayMs = 1000;
  CPageOneDlg();
  BOOL OnSetActive() override;
  BOOL OnQueryCancel() override { return FALSE; }
  BOOL OnWizardFinish() override;
  void RunUninstall();

  // UninstallUi
  void Status(UninstallPhase phase) override;
  void SetRange(int range, int step) override;
  void StepProgress() override;
  void SetProgress(int position) override;
  void Message(const std::string& text) override;
  void FolderKept(const std::string& folder) override;
  void FolderIsLink(const std::string& folder) override;
  void Done() override;

  std::string m_strStatus;
};

class CMPorperSheet : public WizardSheet {
 public:
  // `own_file` is the uninstaller's own file, which carries the list.
  explicit CMPorperSheet(std::filesystem::path own_file);
  BOOL OnInitDialog() override;
  static CMPorperSheet* Of(const CPropertyPage* page) { return static_cast<CMPorperSheet*>(page->GetSheet()); }
  bool Chinese() const { return chinese_; }

  std::filesystem::path m_ownFile;
  std::string m_strKeySuffix;
  std::vector<std::string> m_paths;
  CPageft m_confirm;
  CPageOneDlg m_progress;

 private:
  bool chinese_;
};

}  // namespace setup::uninstaller

namespace setup {
// Runs the uninstaller whose list is appended to `own_file` (the running
// program passes its own file); answers the exit code.
int RunUninstaller(const std::filesystem::path& own_file);
}  // namespace setup

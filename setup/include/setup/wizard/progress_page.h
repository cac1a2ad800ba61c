#pragma once
// The installer's progress page (dialog 129): two seconds after it shows,
// the installation runs on it, with its log lines, bar and status line; then
// its button ends the wizard.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/dialogs/property_sheet.h"
#include "setup/install/install_worker.h"

namespace setup {

class CPageThreeDialog : public CPropertyPage, public InstallUi {
 public:
  static constexpr UINT IDD = 129;
  static constexpr UINT kStartTimer = 1;
  static constexpr UINT kStartDelayMs = 2000;
  CPageThreeDialog();

  BOOL OnSetActive() override;
  // The close item is greyed while the page shows: the page ends only
  // through its own button.
  BOOL OnQueryCancel() override { return FALSE; }
  void InstallWorker();

  // InstallUi
  bool ConfirmOverwrite() override;
  void Status(const std::string& text) override;
  void SetRange(int range, int step) override;
  void StepProgress() override;
  void SetProgress(int position) override;
  void AddLine(const std::string& text) override;
  void Message(const std::string& text) override;
  void CopyingDone() override;
  void EntryDone(std::size_t index) override;

  std::string m_strStatus;
  std::string m_strMessage;
  int m_bDesktopShortcut = 1;
  int m_bRunNow = 0;
  InstallRecord m_record;
};

// Called on the page after each package entry was handled (tests look at
// the page while it works; empty: nothing).
using InstallObserver = std::function<void(HWND page, std::size_t entry)>;
void SetInstallObserver(InstallObserver observer);

}  // namespace setup

/*
 * Drives the install progress page. Activating the page copies the welcome page's shortcut and
 * run-now choices and arms a one-shot timer. The timer posts WM_START_INSTALL, whose handler
 * builds InstallOptions from both pages and the sheet and calls RunInstall with the page as its
 * InstallUi. RunInstall reports back through the page's status, progress, list, message and entry
 * methods. EntryDone forwards each finished entry index to an observer set from outside through
 * SetInstallObserver.
 */
#include "setup/wizard/progress_page.h"

#include <mutex>
#include <utility>

#include "platform/loop/message_loop.h"
#include "setup/texts/setup_texts.h"
#include "setup/wizard/setup_dialogs.h"
#include "setup/wizard/setup_sheet.h"

namespace setup {
namespace {

constexpr UINT WM_START_INSTALL = WM_USER + 1;

// Guards g_observer, which SetInstallObserver replaces and EntryDone reads.
std::mutex g_observer_mutex;
InstallObserver g_observer;

}  // namespace

void SetInstallObserver(InstallObserver observer) {
  std::lock_guard lock(g_observer_mutex);
  g_observer = std::move(observer);
}

CPageThreeDialog::CPageThreeDialog() : CPropertyPage(IDD) {
  MapMessage(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
    if (id != kStartTimer) return 0;
    KillTimer(m_hWnd, kStartTimer);
    // Posting rather than calling lets the timer handler return first; the install then runs when
    // the loop reaches the posted message.
    PostMessage(WM_START_INSTALL);
    return 0;
  });
  MapMessage(WM_START_INSTALL, [this](WPARAM, LPARAM) -> LRESULT {
    InstallWorker();
    return 0;
  });
  MapCommand(1015, [this] { GetSheet()->PressButton(PSBTN_FINISH); });
}

BOOL CPageThreeDialog::OnSetActive() {
  SetDlgItemText(1015, SetupText(1031));
  SetDlgItemText(1054, SetupText(1027));
  SetDlgItemText(1055, SetupText(1000));
  // Finish stays hidden until CopyingDone shows it.
  GetDlgItem(1015)->ShowWindow(SW_HIDE);
  SetTimer(m_hWnd, kStartTimer, kStartDelayMs, nullptr);
  // The welcome page's OnWizardNext has already pulled its controls into these fields with
  // UpdateData(TRUE), so the copied values are current.
  const CPageOneDlg& welcome = CMProperSheet::Of(this)->m_pageOne;
  m_bDesktopShortcut = welcome.m_bDesktopShortcut;
  m_bRunNow = welcome.m_bRunNow;
  return CPropertyPage::OnSetActive();
}

void CPageThreeDialog::InstallWorker() {
  CMProperSheet* sheet = CMProperSheet::Of(this);
  const CPageOneDlg& welcome = sheet->m_pageOne;
  InstallOptions options;
  options.install_path = welcome.m_strInstallPath;
  options.soft_type = sheet->m_strSoftType;
  options.shortcut_label = welcome.m_strShortcutLabel;
  options.install_driver = welcome.m_bInstallDriver != 0;
  options.vision_driver = welcome.m_bVisionDriver != 0;
  options.desktop_shortcut = m_bDesktopShortcut != 0;
  options.run_now = m_bRunNow != 0;
  // Without a combo pointer on the sheet, -1 (no selection) goes to RunInstall.
  options.display_size = sheet->m_pDisplaySizeCombo ? sheet->m_pDisplaySizeCombo->GetCurSel() : -1;
  options.setup_folder = SetupFolder();
  // The record is cleared first so each run starts empty; RunInstall fills it.
  m_record = {};
  // Any outcome other than kInstalled closes the sheet at once with exit code -1.
  if (RunInstall(sheet->m_package, options, *this, &m_record) != InstallOutcome::kInstalled)
    sheet->EndWithExitCode(-1);
}

bool CPageThreeDialog::ConfirmOverwrite() {
  COverwriteDlg question(this);
  return question.DoModal() == IDOK;
}

void CPageThreeDialog::Status(const std::string& text) {
  m_strStatus = text;
  SetDlgItemText(1008, m_strStatus);
  GetDlgItem(1008)->UpdateWindow();
}

void CPageThreeDialog::SetRange(int range, int step) {
  PageProgress(this, 1006).SetRange(range, step);
}

void CPageThreeDialog::StepProgress() {
  PageProgress(this, 1006).Step();
}

void CPageThreeDialog::SetProgress(int position) {
  PageProgress(this, 1006).SetPosition(position);
}

void CPageThreeDialog::AddLine(const std::string& text) {
  const LRESULT at =
      SendDlgItemMessage(1007, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // LB_ADDSTRING returns a negative value when the string was not added; otherwise the new line is
  // scrolled to the top of the visible rows.
  if (at >= 0) SendDlgItemMessage(1007, LB_SETTOPINDEX, static_cast<WPARAM>(at));
  GetDlgItem(1007)->UpdateWindow();
}

void CPageThreeDialog::Message(const std::string& text) {
  // The last message is kept in m_strMessage as well as being shown.
  m_strMessage = text;
  CMProperSheet::Of(this)->ShowMessage(text);
}

void CPageThreeDialog::CopyingDone() {
  GetDlgItem(1015)->ShowWindow(SW_SHOW);
}

void CPageThreeDialog::EntryDone(std::size_t index) {
  // The observer is copied under the lock and called after the lock is released, so an observer
  // that calls SetInstallObserver does not wait on the same mutex.
  InstallObserver observer;
  {
    std::lock_guard lock(g_observer_mutex);
    observer = g_observer;
  }
  if (observer) observer(m_hWnd, index);
}

}  // namespace setup

/*
 * Runs the uninstall wizard, a two-page sheet: the first page asks for confirmation and the second
 * removes the installed files while showing progress. RunUninstaller loads the dialog resources
 * and registers the uninstaller's own file, so deleting folders leaves it in place. It then shows
 * the sheet modally. When the sheet opens it reads the uninstall list from that file. The progress
 * page copies the list and passes itself to setup::RunUninstall as the UI that receives status,
 * progress and messages. The language is checked once when the sheet is built, and every page then
 * writes Chinese or English texts.
 */
#include "setup/uninstaller/uninstall_sheet.h"

#include "platform/dialogs/message_box.h"
#include "platform/gdi/gdi.h"
#include "platform/loop/message_loop.h"
#include "platform/resources/dialog_template.h"
#include "setup/files/folder_routines.h"
#include "setup/files/uninstall_list.h"
#include "setup/texts/setup_log.h"
#include "setup/texts/setup_resources.h"
#include "setup/texts/setup_texts.h"

namespace setup::uninstaller {
namespace {

// The English texts of the confirmation page, by control.
constexpr struct {
  int control;
  const char* text;
} kEnglishConfirm[] = {{1006, "Software uninstall wizard"},
                       {1009, "Are you sure you want to uninstall the software"},
                       {1010, "Please turn off procedures before determining uninstall!"},
                       {1011, "Click [Uninstall]"},
                       {1003, "Uninstall"},
                       {1004, "Cancel"}};

// Said when the install folder stays because it holds files of the
// person's own, and when nothing was removed because the install folder is a
// link; "%s" stands for the folder.
constexpr int kFolderKeptText = 35240;
constexpr int kFolderIsLinkText = 35241;

// Replaces only the first "%s" in the text with the folder, or appends a space and the folder when
// there is none. For folder "/opt/a", "Kept %s here" gives "Kept /opt/a here" and "Kept" gives
// "Kept /opt/a".
std::string AboutFolder(int text_id, const std::string& folder) {
  std::string text = UninstallerMessage(text_id);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) {
    text.replace(at, 2, folder);
  } else {
    text += " " + folder;
  }
  return text;
}

}  // namespace

std::string FolderKeptText(const std::string& folder) {
  return AboutFolder(kFolderKeptText, folder);
}

CPageft::CPageft() : CPropertyPage(IDD) {
  // RemoveOwnButtons destroys the sheet's wizard buttons, so the page's buttons 1003 and 1004
  // press Next and Cancel on the sheet instead.
  MapCommand(1003, [this] { GetSheet()->PressButton(PSBTN_NEXT); });
  MapCommand(1004, [this] { GetSheet()->PressButton(PSBTN_CANCEL); });
}

CPageft::~CPageft() {
  // The font is only made in OnInitDialog, so a page whose dialog never opened has none to delete.
  if (heading_font_ != nullptr) DeleteObject(heading_font_);
}

BOOL CPageft::OnInitDialog() {
  // The heading control exists only once the dialog does, so the font is made here. The page keeps
  // it alive until destruction because the control goes on using it.
  heading_font_ = CreateFont(25, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "楷体_GB2312");
  if (CWnd* heading = GetDlgItem(1006)) heading->SetFont(heading_font_);
  return CPropertyPage::OnInitDialog();
}

BOOL CPageft::OnSetActive() {
  // Only Next is enabled; pressing it moves to the progress page, which starts the removal as soon
  // as it is shown.
  GetSheet()->SetWizardButtons(PSWIZB_NEXT);
  if (!CMPorperSheet::Of(this)->Chinese())
    for (const auto& t : kEnglishConfirm) SetDlgItemText(t.control, t.text);
  return CPropertyPage::OnSetActive();
}

CPageOneDlg::CPageOneDlg() : CPropertyPage(IDD) {
  // The timer is killed before any work so the removal runs once. Starting from a timer lets
  // OnSetActive return and the page come up before RunUninstall keeps the message loop busy.
  MapMessage(WM_TIMER, [this](WPARAM id, LPARAM) -> LRESULT {
    if (id != kStartTimer) return 0;
    KillTimer(m_hWnd, kStartTimer);
    RunUninstall();
    return 0;
  });
  MapCommand(1004, [this] { GetSheet()->PressButton(PSBTN_FINISH); });
}

BOOL CPageOneDlg::OnSetActive() {
  if (!CMPorperSheet::Of(this)->Chinese()) SetDlgItemText(1004, "Finish");
  // Finish stays hidden until Done shows it, so the wizard cannot be finished while files are
  // still being removed.
  GetDlgItem(1004)->ShowWindow(SW_HIDE);
  SetTimer(m_hWnd, kStartTimer, kStartDelayMs, nullptr);
  return CPropertyPage::OnSetActive();
}

void CPageOneDlg::RunUninstall() {
  CMPorperSheet* sheet = CMPorperSheet::Of(this);
  UninstallList list;
  list.paths = sheet->m_paths;
  list.key_suffix = sheet->m_strKeySuffix;
  // Any outcome other than kRemoved closes the sheet at once with exit code -1. After a removal
  // the page waits for Finish.
  if (setup::RunUninstall(list, *this) != UninstallOutcome::kRemoved) sheet->EndWithExitCode(-1);
}

BOOL CPageOneDlg::OnWizardFinish() {
  // SelfDelete returns an empty string when there is nothing to report; any other text is shown
  // before the wizard closes.
  if (const std::string message = SelfDelete(); !message.empty()) Message(message);
  return CPropertyPage::OnWizardFinish();
}

void CPageOneDlg::Status(UninstallPhase phase) {
  const bool chinese = CMPorperSheet::Of(this)->Chinese();
  switch (phase) {
    case UninstallPhase::kReady:
      m_strStatus = chinese ? "准备..." : "Ready...";
      break;
    case UninstallPhase::kRemoving:
      m_strStatus = chinese ? "正在卸载..." : "Unloading";
      break;
    case UninstallPhase::kDone:
      m_strStatus = chinese ? "卸载完成" : "Uninstall is complete";
      break;
  }
  SetDlgItemText(1001, m_strStatus);
  // The removal runs inside a message handler, so the loop cannot repaint until it returns;
  // UpdateWindow paints the new status at once.
  GetDlgItem(1001)->UpdateWindow();
}

// Range, step and position all go to progress bar 1000 through PageProgress.
void CPageOneDlg::SetRange(int range, int step) {
  PageProgress(this, 1000).SetRange(range, step);
}

void CPageOneDlg::StepProgress() {
  PageProgress(this, 1000).Step();
}

void CPageOneDlg::SetProgress(int position) {
  PageProgress(this, 1000).SetPosition(position);
}

void CPageOneDlg::Message(const std::string& text) {
  CMPorperSheet::Of(this)->ShowMessage(text);
}

void CPageOneDlg::FolderKept(const std::string& folder) {
  Message(FolderKeptText(folder));
}

void CPageOneDlg::FolderIsLink(const std::string& folder) {
  Message(AboutFolder(kFolderIsLinkText, folder));
}

void CPageOneDlg::Done() {
  GetDlgItem(1004)->ShowWindow(SW_SHOW);
}

// Pages are added in order, so the confirmation page shows first. chinese_ is fixed here, from
// whether the user language id is 2052, for the whole life of the sheet.
CMPorperSheet::CMPorperSheet(std::filesystem::path own_file)
    : WizardSheet("卸载向导"), m_ownFile(std::move(own_file)), chinese_(UserLanguageId() == 2052) {
  AddPage(&m_confirm);
  AddPage(&m_progress);
}

BOOL CMPorperSheet::OnInitDialog() {
  if (!chinese_) SetTitle("Uninstall wizard");
  RemoveOwnButtons();
  // A list that cannot be read is logged and reported, but the sheet still opens. m_paths and
  // m_strKeySuffix then stay as constructed, and the progress page passes those on.
  if (std::optional<UninstallList> list = ReadUninstallListFile(m_ownFile)) {
    m_paths = std::move(list->paths);
    m_strKeySuffix = std::move(list->key_suffix);
  } else {
    SetupLog("the uninstall list cannot be read from " + m_ownFile.string());
    ShowMessage(UninstallerMessage(102));
  }
  return CPropertySheet::OnInitDialog();
}

}  // namespace setup::uninstaller

namespace setup {

// Returns -1 without opening any window when the resources cannot be loaded; otherwise returns the
// exit code the sheet ends with.
int RunUninstaller(const std::filesystem::path& own_file) {
  std::string error;
  if (!LoadUninstallerResources(&error)) {
    SetupLog("the uninstaller's dialogs cannot be read: " + error);
    return -1;
  }
  ForgetLanguageChoice();
  SetOwnModulePath(own_file.string());
  uninstaller::CMPorperSheet sheet(own_file);
  sheet.SetWizardMode();
  sheet.DoModal();
  // The own-file path is cleared after the modal loop ends, so later folder deletions no longer
  // spare that file.
  SetOwnModulePath({});
  return sheet.ExitCode();
}

}  // namespace setup

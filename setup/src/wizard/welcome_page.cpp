/*
 * Runs the installer's first page, where the person picks the install folder, shortcut label,
 * drivers, display size, desktop shortcut and whether to start the program. The page fills its
 * captions from the setup texts and reads the display size from Config.ini in the setup folder. It
 * offers the vision driver only when Camera.cal is present. Once the package is open, the sheet
 * calls ShowNotes or ShowProductLines. The progress page later reads this page's fields and the
 * combo pointer it leaves on the sheet. OnWizardNext checks and creates the install folder before
 * the wizard may move on.
 */
#include "setup/wizard/welcome_page.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/gdi/gdi.h"
#include "setup/files/folder_routines.h"
#include "setup/files/user_folders.h"
#include "setup/install/install_path.h"
#include "setup/texts/setup_log.h"
#include "setup/texts/setup_texts.h"
#include "setup/wizard/setup_sheet.h"

namespace setup {
namespace {

// Controls and the language text each one takes.
constexpr struct {
  int control;
  unsigned text;
} kCaptions[] = {{1019, 1001}, {1026, 1067}, {1028, 1003}, {1029, 1004}, {1067, 1013},
                 {1002, 1014}, {1034, 1022}, {1073, 1072}, {1009, 1034}, {1010, 1036},
                 {1071, 1071}, {1011, 1010}, {1018, 1007}};

}  // namespace

CPageOneDlg::CPageOneDlg() : CPropertyPage(IDD) {
  // The sheet's own buttons are removed, so this page's buttons 1011 and 1018 press Next and
  // Cancel on the sheet.
  MapCommand(1002, [this] { OnBrowse(); });
  MapCommand(1011, [this] { GetSheet()->PressButton(PSBTN_NEXT); });
  MapCommand(1018, [this] { GetSheet()->PressButton(PSBTN_CANCEL); });
}

CPageOneDlg::~CPageOneDlg() {
  if (welcome_font_ != nullptr) DeleteObject(welcome_font_);
}

BOOL CPageOneDlg::OnInitDialog() {
  CMProperSheet* sheet = CMProperSheet::Of(this);
  // The driver packages are Windows packages: nothing to ask the system.
  SetupLog("left out: looking for installed USB and vision drivers (no such packages here)");
  // Both drivers start checked; the vision one is cleared again below when Camera.cal is absent.
  m_bInstallDriver = 1;
  m_bVisionDriver = 1;
  ChooseSetupLanguage();
  m_strShortcutLabel = SetupText(1070);
  // An empty text 1070 falls back to a fixed prefix, an underscore and the soft type, so soft type
  // 2810 ends in "_2810".
  if (m_strShortcutLabel.empty()) m_strShortcutLabel = "Quelmark_" + sheet->m_strSoftType;
  ApplyTexts();

  m_displaySize.SubclassDlgItem(1072, this);
  for (const char* size : {"2.8 inch", "4.3 inch", "5.0 inch"}) m_displaySize.AddString(size);
  // Read without writing a default back: that file may travel into the install.
  IniFile config((SetupFolder() / "Config.ini").c_str());
  char value[32] = {};
  int resolution = 0;
  if (config.ReadRaw("JIEMIAN", "RESOLUTION", value, sizeof value) > 0)
    resolution = static_cast<int>(std::strtol(value, nullptr, 10));
  // Only 0 to 2 select an entry, matching the three sizes added above: 1 selects "4.3 inch", while
  // 7 or -1 leaves nothing selected. A missing key, or text strtol cannot read, keeps resolution 0
  // and selects the first size.
  m_displaySize.SetCurSel(resolution >= 0 && resolution <= 2 ? resolution : -1);
  // The sheet keeps this pointer for InstallWorker, which reads the selection when the install
  // starts.
  sheet->m_pDisplaySizeCombo = &m_displaySize;

  // A vision box the person cannot see is never acted on.
  const bool camera = std::filesystem::is_regular_file(SetupFolder() / "Camera.cal");
  GetDlgItem(1073)->EnableWindow(camera ? TRUE : FALSE);
  GetDlgItem(1073)->ShowWindow(camera ? SW_SHOW : SW_HIDE);
  if (!camera) m_bVisionDriver = 0;
  return CPropertyPage::OnInitDialog();
}

void CPageOneDlg::ApplyTexts() {
  for (const auto& c : kCaptions) SetDlgItemText(c.control, SetupText(c.text));
  // The font lives as long as the page, since control 1019 keeps using it; the destructor deletes
  // it.
  welcome_font_ = CreateFont(25, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "楷体_GB2312");
  if (CWnd* welcome = GetDlgItem(1019)) welcome->SetFont(welcome_font_);
}

BOOL CPageOneDlg::OnSetActive() {
  // The Back button may already be gone after RemoveOwnButtons, so a null handle is simply
  // skipped.
  if (HWND back = ::GetDlgItem(GetSheet()->m_hWnd, ID_WIZBACK)) ::ShowWindow(back, SW_HIDE);
  // Each activation resets the path to the default, replacing anything typed before.
  // UpdateData(FALSE) then writes every bound field back to its control.
  m_strInstallPath = DefaultPath();
  UpdateData(FALSE);
  return CPropertyPage::OnSetActive();
}

std::string CPageOneDlg::DefaultPath() const {
  // A non-empty text 1069 gives the base folder; otherwise DefaultInstallBase does.
  // DefaultInstallPath builds the path from that base and the soft type.
  std::string base = SetupText(1069);
  if (base.empty()) base = DefaultInstallBase();
  return DefaultInstallPath(base, CMProperSheet::Of(this)->m_strSoftType);
}

// Binds each field to its control id. UpdateData(TRUE) reads the controls into the fields and
// UpdateData(FALSE) writes the fields out.
void CPageOneDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, 1000, m_strNotes);
  DDX_Text(dx, 1001, m_strInstallPath);
  DDX_Check(dx, 1034, m_bInstallDriver);
  DDX_Check(dx, 1010, m_bRunNow);
  DDX_Check(dx, 1009, m_bDesktopShortcut);
  DDX_Text(dx, 1069, m_strShortcutLabel);
  DDX_Check(dx, 1073, m_bVisionDriver);
}

void CPageOneDlg::ShowNotes(const std::string& notes) {
  // New notes are appended to any already held, and the whole text replaces the control's
  // contents.
  m_strNotes += notes;
  SetDlgItemText(1000, m_strNotes);
  // The caret goes to the end of the notes.
  const auto end = static_cast<LPARAM>(m_strNotes.size());
  SendDlgItemMessage(1000, EM_SETSEL, static_cast<WPARAM>(end), end);
  // EM_SCROLLCARET scrolls the edit control until the caret placed at the end is in view.
  SendDlgItemMessage(1000, EM_SCROLLCARET);
}

void CPageOneDlg::ShowProductLines() {
  // Without notes, the notes box 1000 and control 1025 are hidden and controls 1028 and 1029 shown
  // in their place.
  for (int id : {1000, 1025}) GetDlgItem(id)->ShowWindow(SW_HIDE);
  for (int id : {1028, 1029}) GetDlgItem(id)->ShowWindow(SW_SHOW);
}

void CPageOneDlg::OnBrowse() {
  // The fields are read first, so edits in other controls survive the UpdateData(FALSE) at the
  // end.
  UpdateData(TRUE);
  platform::FolderRequest request;
  request.owner = m_hWnd;
  request.title = SetupText(1042);
  const std::optional<std::string> chosen = platform::BrowseForFolder(request);
  const std::string& soft_type = CMProperSheet::Of(this)->m_strSoftType;
  // A cancelled folder dialog puts the default path back rather than keeping the earlier one.
  m_strInstallPath = chosen ? NormaliseInstallPath(*chosen, soft_type) : DefaultPath();
  UpdateData(FALSE);
}

void CPageOneDlg::Report(const std::string& text) const {
  CMProperSheet::Of(this)->ShowMessage(text);
}

// Returning -1 keeps the wizard on this page; returning 0 lets it move on. The checks run in
// order: empty, invalid, not creatable, not a folder.
LRESULT CPageOneDlg::OnWizardNext() {
  UpdateData(TRUE);
  if (m_strInstallPath.empty()) {
    Report(SetupText(1061));
    return -1;
  }
  m_strInstallPath = NormaliseInstallPath(m_strInstallPath, CMProperSheet::Of(this)->m_strSoftType);
  // The normalised path is written back to the edit control, so the page shows the path that will
  // be used.
  SetDlgItemText(1001, m_strInstallPath);
  char line[64];
  if (const int code = ValidateInstallPath(m_strInstallPath); code != 0) {
    // The validation code follows the text after two spaces; code 3, for example, shows text 1062
    // followed by "  3".
    std::snprintf(line, sizeof line, "  %d", code);
    Report(SetupText(1062) + line);
    return -1;
  }
  struct stat st {};
  // A missing folder is created unless the path is the root; the second stat decides whether the
  // path is usable.
  if (m_strInstallPath != "/" && stat(m_strInstallPath.c_str(), &st) != 0)
    CreateFolderTree(m_strInstallPath);
  if (stat(m_strInstallPath.c_str(), &st) != 0) {
    const int error = errno;
    Report(SetupText(1062));
    // The errno of the failed stat is shown with 7 and the mode of a non-folder with 8 below, so
    // the two failures can be told apart.
    std::snprintf(line, sizeof line, "%d  %d", error, 7);
    Report(line);
    return -1;
  }
  if (!S_ISDIR(st.st_mode)) {
    Report(SetupText(1062));
    std::snprintf(line, sizeof line, "%d  %d", static_cast<int>(st.st_mode), 8);
    Report(line);
    return -1;
  }
  return 0;
}

}  // namespace setup

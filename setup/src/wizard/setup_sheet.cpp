#include "setup/wizard/setup_sheet.h"

#include <optional>

#include "platform/message_box.h"
#include "setup/texts/setup_log.h"
#include "setup/texts/setup_texts.h"
#include "setup/wizard/setup_dialogs.h"

namespace setup {
namespace {
constexpr const char* kCaption = "安装向导";
// The sheet's own button row; the pages carry their own buttons.
constexpr int kButtonRowHeight = 33;
}  // namespace

CMProperSheet::CMProperSheet(std::filesystem::path setup_file)
    : CPropertySheet(kCaption), m_setupFile(std::move(setup_file)) {
  AddPage(&m_pageOne);
  AddPage(&m_pageThree);
}

void CMProperSheet::ShowMessage(const std::string& text) const {
  MessageBox(m_hWnd, text.c_str(), m_strCaption.c_str(), MB_OK);
}

void CMProperSheet::EndWithExitCode(int code) {
  exit_code_ = code;
  ::EndDialog(m_hWnd, code == 0 ? IDCANCEL : -1);
}

void CMProperSheet::RemoveOwnButtons() {
  for (int id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL})
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::DestroyWindow(button);
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top - kButtonRowHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
}

BOOL CMProperSheet::OnInitDialog() {
  m_strSoftType = ReadSoftType();
  WriteLanguageChoice();
  ChooseSetupLanguage();
  RemoveOwnButtons();
  CPropertySheet::OnInitDialog();  // makes and shows the welcome page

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
    m_pageOne.ShowNotes(*notes);
  } else {
    m_pageOne.ShowProductLines();
  }
  if (m_package.Trailer().updatePackage != 0) {
    CUpdateDlg update(this);
    EndWithExitCode(update.DoModal() == -1 ? -1 : 0);
  }
  return TRUE;
}

}  // namespace setup

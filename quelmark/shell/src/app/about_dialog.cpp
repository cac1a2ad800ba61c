/*
 * Fills the about dialog once it opens. It translates the dialog's texts, then reads up to five
 * lines from the "About" section of a company file, whose name comes from a language string, into
 * five edit controls. It also puts the global logo icon into the picture control when one is
 * loaded.
 */
#include <filesystem>

#include "platform/dialogs/controls.h"
#include "platform/files/ini_file.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"

namespace {

constexpr int kFirstLine = 1216;  // edits 1216..1220
constexpr int kLogo = 1293;

}  // namespace

CAboutDlg::CAboutDlg() : CDialog(IDD) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD);
  const std::filesystem::path file = CompanyFilePath(GetLangString(32968));
  // An empty path means there is no company file, so the edits keep the texts the translation gave
  // them.
  if (!file.empty()) {
    IniFile ini(file.c_str());
    std::string text;  // one text for all lines: a missing line repeats the one before
    for (int line = 1; line <= 5; ++line) {
      ini.ReadString("About", std::to_string(line).c_str(), text);
      SetDlgItemText(kFirstLine + line - 1, text);
    }
  }
  if (g_logo_icon != nullptr)
    SendDlgItemMessage(kLogo, STM_SETICON, reinterpret_cast<WPARAM>(g_logo_icon));
  // Returning TRUE lets the dialog manager give focus to the first control.
  return TRUE;
}

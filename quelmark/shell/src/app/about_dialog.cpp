#include <filesystem>
#include <string_view>

#include "platform/dialogs/controls.h"
#include "platform/files/ini_file.h"
#include "shell/app/quelmark_app.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/program_folder.h"

namespace {

constexpr int kFirstLine = 1216;  // edits 1216..1220
constexpr int kLogo = 1293;

// The company file is named by a language text: only a plain file name is
// taken, so the text cannot lead out of the program folder.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 200) return false;
  for (char c : name) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

CAboutDlg::CAboutDlg() : CDialog(IDD) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD);
  const std::string name = GetLangString(32968);
  if (IsPlainFileName(name)) {
    const std::filesystem::path file = std::filesystem::path(GetExeDir()) / (name + ".ini");
    IniFile ini(file.c_str());
    std::string text;  // one text for all lines: a missing line repeats the one before
    for (int line = 1; line <= 5; ++line) {
      ini.ReadString("About", std::to_string(line).c_str(), text);
      SetDlgItemText(kFirstLine + line - 1, text);
    }
  }
  if (g_logo_icon != nullptr)
    SendDlgItemMessage(kLogo, STM_SETICON, reinterpret_cast<WPARAM>(g_logo_icon));
  return TRUE;
}

/*
 * Display settings page, plus a reset of the config file to factory settings that keeps the stored
 * passwords. On init the page fills its grid, step, fill, rotary-knife, language and panel-size
 * controls from the shared CAppState. ReadSteps checks the three numeric fields. OnApply copies
 * the values back into the state, writes them to the JIEMIAN section, and posts WM_USER + 4 to the
 * language listeners and the main frame when the language changed. Init forces m_iVirual to 1 and
 * remembers the earlier value, so that TakeBackUnappliedTable can restore it when the page is not
 * applied.
 */
#include "settings/pages/display_page.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "settings/common/page_support.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/passwords.h"
#include "shell/state/program_folder.h"

namespace {

constexpr int kGridShown = 1137, kGridSpacing = 1161, kLanguage = 1182, kPanelSize = 1542;
constexpr int kMoveStep = 1134, kPasteStep = 1135, kFilled = 1138, kRotaryKnife = 1645;
constexpr int kReset = 1630;
constexpr int kResetDone = 33176, kResetFailed = 33177;

// A copy of `from` beside `to` under a fresh name; empty on failure.
std::filesystem::path CopyBeside(const std::filesystem::path& from, const std::filesystem::path& to) {
  // mkstemp replaces the trailing XXXXXX in place, and the file is created in the folder of `to`,
  // so the later rename stays inside one directory. For example, `to` = a/b.ini gives
  // a/b.ini.XXXXXX.
  std::string pattern = (to.parent_path() / (to.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  // When mkstemp fails no file was created, so there is nothing to remove.
  if (fd < 0) return {};
  ::close(fd);
  const std::filesystem::path temp(pattern);
  std::error_code ec;
  // overwrite_existing is needed because mkstemp has already created the file as empty.
  std::filesystem::copy_file(from, temp, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    // The partly written copy is removed. A failure to remove it only sets ec again, and that
    // error is not looked at.
    std::filesystem::remove(temp, ec);
    return {};
  }
  return temp;
}

}  // namespace

bool ResetToFactorySettings(CAppState& state) {
  const std::filesystem::path config = ConfigIniPath();
  // The factory file is Config.bak in the same folder as the live config.
  const std::filesystem::path factory = config.parent_path() / "Config.bak";
  // The stored forms of the passwords and the master switch survive.
  IniFile current(config.c_str());
  std::string user, vendor, master;
  current.ReadString("SYS_PARA", "sPassWord", user);
  current.ReadString("SYS_PARA", "VPassWord", vendor);
  // ReadString returning 1 marks a key as present. The master password and its switch are written
  // back only when they were read.
  const bool has_master = current.ReadString("SYS_PARA", "MPassWord", master) == 1;
  std::string master_on;
  const bool has_switch = current.ReadString("SYS_PARA", "MPassWordOn", master_on) == 1;
  // An empty password falls back to the hashed default, and a plain-text one is hashed. The
  // `!empty()` guards skip hashing when the default gave nothing.
  if (user.empty()) user = HashPassword(kDefaultUserPassword);
  if (!user.empty() && !IsHashedPassword(user)) user = HashPassword(user);
  if (vendor.empty()) vendor = HashPassword(kDefaultVendorPassword);
  if (!vendor.empty() && !IsHashedPassword(vendor)) vendor = HashPassword(vendor);
  if (has_master && !master.empty() && !IsHashedPassword(master)) master = HashPassword(master);
  // The in-memory passwords are updated before the copy is attempted, so they change even when the
  // reset then fails.
  if (!user.empty()) state.m_userPassword = user;
  if (!vendor.empty()) state.m_vendorPassword = vendor;

  // Copy, then write the passwords into the copy, then rename it over the config. A failure at any
  // step leaves the live config as it was.
  const std::filesystem::path temp = CopyBeside(factory, config);
  if (temp.empty()) return false;
  bool written;
  {
    IniFile fresh(temp.c_str());
    written = fresh.WriteString("SYS_PARA", "sPassWord", user.c_str()) != FALSE &&
              fresh.WriteString("SYS_PARA", "VPassWord", vendor.c_str()) != FALSE;
    // The master password and its switch are each written only when the earlier writes succeeded.
    if (written && has_master) written = fresh.WriteString("SYS_PARA", "MPassWord", master.c_str());
    if (written && has_switch)
      written = fresh.WriteString("SYS_PARA", "MPassWordOn", master_on.c_str());
  }
  std::error_code ec;
  // Rename runs only after every write succeeded. A rename error lands in ec and takes the same
  // cleanup path as a failed write.
  if (written) std::filesystem::rename(temp, config, ec);
  if (!written || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

// The reset button runs the factory reset. The grid checkbox enables the spacing field only while
// it is checked.
CDisplayParamPage::CDisplayParamPage(CAppState& state) : CDialog(IDD, nullptr), state_(state) {
  MapCommand(kReset, [this] { OnInitParams(); });
  MapCommand(kGridShown, [this] {
    if (CWnd* w = GetDlgItem(kGridSpacing))
      w->EnableWindow(IsDlgButtonChecked(kGridShown) == BST_CHECKED);
  });
}

BOOL CDisplayParamPage::Create(CWnd* parent) {
  return CDialog::Create(IDD, parent);
}

void CDisplayParamPage::FillPanelSizes() {
  settings::FillDropList(*this, kPanelSize, {33086, 33087, 33088, 33154}, state_.m_iResolution);
}

BOOL CDisplayParamPage::OnInitDialog() {
  CDialog::OnInitDialog();
  keys_.Watch(m_hWnd, {kGridSpacing, kPasteStep, kMoveStep});
  // Spacing is shown with SetDlgItemInt, not through numbers_. ReadSteps therefore always parses
  // its text, because Unchanged finds no record for it.
  SetDlgItemInt(kGridSpacing, static_cast<UINT>(state_.m_iNetJiange));
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  // The value before forcing is kept for TakeBackUnappliedTable. Once forced, the state already
  // holds 1 while the page is open.
  applied_virtual_ = state_.m_iVirual;
  state_.m_iVirual = 1;  // the machine travel is the work table from now on
  // The step fields go through numbers_, so an untouched field reads back the stored double and
  // not the two-decimal text.
  numbers_.Show(*this, kMoveStep, "%.2f", state_.m_dMoveStepMin);
  numbers_.Show(*this, kPasteStep, "%.2f", state_.m_dCopyStepMin);
  CheckDlgButton(kGridShown, state_.m_iNet ? BST_CHECKED : BST_UNCHECKED);
  GetDlgItem(kGridSpacing)->EnableWindow(state_.m_iNet ? TRUE : FALSE);
  CheckDlgButton(kFilled, state_.m_iHatchSolid ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kRotaryKnife, state_.m_bBxzd ? BST_CHECKED : BST_UNCHECKED);
  HWND list = ::GetDlgItem(m_hWnd, kLanguage);
  ::SendMessage(list, CB_RESETCONTENT, 0, 0);
  int selected = 0;
  for (std::size_t i = 0; i < state_.m_languageList.size(); ++i) {
    const LanguageEntry& e = state_.m_languageList[i];
    ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.description.c_str()));
    // When no entry's id matches the current language, the selection stays on entry 0.
    if (e.id == state_.m_language && selected == 0) selected = static_cast<int>(i);
  }
  ::SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  FillPanelSizes();
  return TRUE;
}

LRESULT CDisplayParamPage::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_USER + 4 is the language-change message that OnApply posts. The panel-size list is refilled
  // because its entries are translated strings.
  if (message == WM_USER + 4) {
    TranslateDialog(m_hWnd, static_cast<int>(IDD));
    FillPanelSizes();
    return 0;
  }
  return CDialog::WindowProc(message, wparam, lparam);
}

bool CDisplayParamPage::ReadSteps(double (&values)[3]) {
  // The order fixes the meaning of each index: values[0] spacing, [1] paste step, [2] move step.
  // OnApply relies on it.
  const int order[] = {kGridSpacing, kPasteStep, kMoveStep};
  for (int i = 0; i < 3; ++i) {
    const std::optional<double> v = numbers_.Read(*this, order[i]);
    // A field that fails to parse stops the check. Only an out-of-range value calls RefuseField
    // here.
    if (!v) return false;
    // The bounds are inclusive: 10000 passes, 10000.5 and -0.1 are refused.
    if (*v < 0.0 || *v > 10000.0) {
      settings::RefuseField(*this, order[i], "0~10000");
      return false;
    }
    values[i] = *v;
  }
  return true;
}

// Runs the same checks as OnApply but stores nothing.
bool CDisplayParamPage::CheckValues() {
  double values[3];
  return ReadSteps(values);
}

int CDisplayParamPage::OnApply() {
  double values[3] = {};
  // -1 tells the caller that validation failed. 0 below means applied.
  if (!ReadSteps(values)) return -1;
  CAppState& s = state_;
  const int old_language = s.m_language;
  // Spacing is truncated toward zero: 12.7 is stored as 12.
  s.m_iNetJiange = static_cast<int>(values[0]);
  s.m_iNet = IsDlgButtonChecked(kGridShown) == BST_CHECKED ? 1 : 0;
  s.m_iVirual = 1;
  // With applied_virtual_ now equal to the state, a later TakeBackUnappliedTable finds nothing to
  // restore.
  applied_virtual_ = s.m_iVirual;
  s.m_dMoveStepMin = values[2];
  s.m_dCopyStepMin = values[1];
  s.m_bBxzd = IsDlgButtonChecked(kRotaryKnife) == BST_CHECKED;
  const int index = static_cast<int>(SendDlgItemMessage(kLanguage, CB_GETCURSEL));
  // CB_ERR (-1) or an index past the list leaves the language unchanged.
  if (index >= 0 && index < static_cast<int>(s.m_languageList.size()))
    s.m_language = s.m_languageList[static_cast<std::size_t>(index)].id;
  const int panel = static_cast<int>(SendDlgItemMessage(kPanelSize, CB_GETCURSEL));
  // A panel-size selection of CB_ERR keeps the earlier resolution.
  if (panel >= 0) s.m_iResolution = panel;
  s.m_iHatchSolid = IsDlgButtonChecked(kFilled) == BST_CHECKED ? 1 : 0;
  const bool changed = s.m_language != old_language;
  // The language is switched before the config is written and before anyone is notified.
  if (changed) SelectLanguage(s.m_language);

  IniFile ini = settings::Config();
  ini.WriteDouble("JIEMIAN", "MoveStepMin", s.m_dMoveStepMin);
  ini.WriteDouble("JIEMIAN", "CopyStepMin", s.m_dCopyStepMin);
  ini.WriteInt("JIEMIAN", "NET", s.m_iNet);
  ini.WriteInt("JIEMIAN", "NETJIANGE", s.m_iNetJiange);
  ini.WriteInt("JIEMIAN", "VIRUAL", s.m_iVirual);
  // The list index is stored, not the language id. No selection (-1) is stored as 0.
  ini.WriteInt("JIEMIAN", "LANGUAGE", std::max(0, index));
  ini.WriteInt("JIEMIAN", "RESOLUTION", s.m_iResolution);
  ini.WriteInt("JIEMIAN", "HatchSolid", s.m_iHatchSolid);
  ini.WriteInt("JIEMIAN", "BXZD", s.m_bBxzd ? 1 : 0);

  if (changed) {
    // Messages are posted, so listeners handle them after OnApply returns. Windows already
    // destroyed are skipped by IsWindow.
    for (HWND w : m_languageListeners)
      if (IsWindow(w)) ::PostMessage(w, WM_USER + 4, 0, 0);
    if (s.m_pMainFrame != nullptr && IsWindow(s.m_pMainFrame->GetSafeHwnd()))
      ::PostMessage(s.m_pMainFrame->GetSafeHwnd(), WM_USER + 4, 0, 0);
  }
  return 0;
}

bool CDisplayParamPage::TakeBackUnappliedTable() {
  // Returns false when the page never ran OnInitDialog or the value already matches. true tells
  // the caller the state was changed back.
  if (!applied_virtual_ || state_.m_iVirual == *applied_virtual_) return false;
  state_.m_iVirual = *applied_virtual_;
  return true;
}

void CDisplayParamPage::OnInitParams() {
  // Success and failure use different message helpers, ShowNotice and ShowText.
  if (ResetToFactorySettings(state_)) return settings::ShowNotice(this, kResetDone);
  settings::ShowText(this, kResetFailed);
}

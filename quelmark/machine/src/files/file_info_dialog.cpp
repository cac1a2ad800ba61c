/*
 * Two modal dialogs about a file stored on the controller. For CFileInfoDlg, the caller fills
 * m_name and m_record before DoModal, and OnInitDialog turns the record into m_values. Apply
 * validates the edits, writes them into m_record and sends them with SetFileinfo, and the dialog
 * stays open afterwards. CRenameDlg asks the controller whether a typed name exists, and closes on
 * OK whatever the answer.
 */
#include "machine/files/file_info_dialog.h"

#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"
#include "shell/state/app_state.h"

namespace {

constexpr int kInfoName = 1251;
constexpr int kInfoStartMode = 1306;
constexpr int kInfoStartX = 1223;
constexpr int kInfoStartY = 1224;
constexpr int kInfoSpeedRatio = 1217;
constexpr int kInfoPowerMode = 1156;
constexpr int kInfoMaxPower = 1230;
constexpr int kInfoMinPower = 1218;
constexpr int kInfoTotal = 1219;
constexpr int kInfoDone = 1220;
constexpr int kInfoInterval = 1221;
constexpr int kInfoStopMode = 1155;
constexpr int kInfoParkX = 1228;
constexpr int kInfoParkY = 1229;
constexpr int kInfoApply = 1287;
constexpr int kInfoBadValue = 32917;
constexpr int kRenameEdit = 1251;
constexpr int kRenameCheck = 195;
constexpr int kNameFreeText = 32890;

void FillCombo(CDialog& dialog, int id, std::initializer_list<std::string> texts) {
  dialog.SendDlgItemMessage(id, CB_RESETCONTENT, 0, 0);
  for (const std::string& t : texts)
    dialog.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

}  // namespace

CFileInfoDlg::CFileInfoDlg(CAppState& state, CWnd* parent) : CDialog(IDD, parent), state_(state) {
  MapCommand(kInfoApply, [this] { OnApply(); });
  // Changing either mode combo re-runs EnablePoints, so the point edits follow the selection.
  MapControl(kInfoStartMode, CBN_SELCHANGE, [this] { EnablePoints(); });
  MapControl(kInfoStopMode, CBN_SELCHANGE, [this] { EnablePoints(); });
}

void CFileInfoDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Exchanged through a copy, so reading the controls back never changes m_name.
  std::string shown = m_name;  // read-only: the name stays the one asked for
  DDX_Text(dx, kInfoName, shown);
  DDX_CBIndex(dx, kInfoStartMode, m_values.start_mode);
  DDX_Text(dx, kInfoStartX, m_values.start_x);
  DDX_Text(dx, kInfoStartY, m_values.start_y);
  DDX_Text(dx, kInfoSpeedRatio, m_values.speed_ratio);
  DDX_CBIndex(dx, kInfoPowerMode, m_values.power_mode);
  DDX_Text(dx, kInfoMaxPower, m_values.max_power);
  DDX_Text(dx, kInfoMinPower, m_values.min_power);
  DDX_Text(dx, kInfoTotal, m_values.total_count);
  DDX_Text(dx, kInfoDone, m_values.done_count);
  DDX_Text(dx, kInfoInterval, m_values.interval_time);
  DDX_CBIndex(dx, kInfoStopMode, m_values.stop_mode);
  DDX_Text(dx, kInfoParkX, m_values.park_x);
  DDX_Text(dx, kInfoParkY, m_values.park_y);
}

BOOL CFileInfoDlg::OnInitDialog() {
  m_values = FileInfoFromRecord(m_record);
  // The combos are filled before CDialog::OnInitDialog because its data exchange selects items by
  // index, which needs the items to exist. The item order must match the mode numbers that
  // FileInfoToRecord accepts.
  FillCombo(*this, kInfoStartMode,
            {GetLangString(32867), GetLangString(32868), GetLangString(32869), GetLangString(32870)});
  FillCombo(*this, kInfoPowerMode, {GetLangString(33045), GetLangString(34961)});
  FillCombo(*this, kInfoStopMode, {GetLangString(32871), GetLangString(32872), GetLangString(32870)});
  const BOOL focus = CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  // Runs after the exchange, so the enabled state matches the loaded modes.
  EnablePoints();
  return focus;
}

void CFileInfoDlg::EnablePoints() {
  const auto selected = [this](int id) {
    return static_cast<int>(SendDlgItemMessage(id, CB_GETCURSEL, 0, 0));
  };
  // Index 3 and index 2 are the only modes in which FileInfoToRecord uses the start and park
  // points.
  const bool start = selected(kInfoStartMode) == 3;
  const bool park = selected(kInfoStopMode) == 2;
  for (int id : {kInfoStartX, kInfoStartY}) ::EnableWindow(::GetDlgItem(m_hWnd, id), start);
  for (int id : {kInfoParkX, kInfoParkY}) ::EnableWindow(::GetDlgItem(m_hWnd, id), park);
}

void CFileInfoDlg::OnApply() {
  if (!UpdateData(TRUE)) return;
  // Validated on a copy: a refused value leaves m_record untouched and shows kInfoBadValue.
  _WORK_INFO_V0 record = m_record;
  if (!FileInfoToRecord(m_values, record)) {
    MessageBox(m_hWnd, GetLangString(kInfoBadValue), "", MB_OK | MB_ICONWARNING);
    return;
  }
  // m_record keeps the new values even if the controller call then fails. With no motion link, -1
  // is reported.
  m_record = record;
  long result = -1;
  if (state_.m_pMotion != nullptr) result = state_.m_pMotion->SetFileinfo(m_name, m_record);
  ReportControllerResult(state_, result);
}

CRenameDlg::CRenameDlg(CAppState& state, CWnd* parent) : CDialog(IDD, parent), state_(state) {
  MapCommand(kRenameCheck, [this] { OnCheckName(); });
}

void CRenameDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kRenameEdit, m_name);
}

BOOL CRenameDlg::OnInitDialog() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  return CDialog::OnInitDialog();
}

long CRenameDlg::OnCheckName() {
  if (!UpdateData(TRUE)) return -1;
  long result = -1;
  if (state_.m_pMotion != nullptr)
    result = state_.m_pMotion->FileExist(m_name);
  // The result goes through the report first. Only 0 shows the name-free message, and any value is
  // returned as reported.
  result = ReportControllerResult(state_, result);
  if (result == 0) MessageBox(m_hWnd, GetLangString(kNameFreeText), "", MB_OK | MB_ICONINFORMATION);
  return result;
}

void CRenameDlg::OnOK() {
  // The check says its say; the dialog closes whatever it found.
  OnCheckName();
  EndDialog(IDOK);
}

// The download itself: the drawing built into a job file and stored on the
// controller, a job saved to disk, a laser file from disk sent unchanged
// when it keeps within the controller's travel, and the dialog's position
// and feed buttons.
#include <fstream>
#include <iterator>
#include <vector>

#include "cadcore/kernel/drawing.h"
#include "cadcore/operation/operation.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_messages.h"
#include "jobstream/jobfile/job_file.h"
#include "machine/coords/coord_dialog.h"
#include "machine/coords/z_axis_dialog.h"
#include "machine/download/download_dialog.h"
#include "machine/download/job_values.h"
#include "machine/files/file_info_dialog.h"
#include "machine/jobfile/job_file_check.h"
#include "machine/jobfile/job_name.h"
#include "machine/link/controller_idle.h"
#include "machine/link/controller_params.h"
#include "machine/link/transfer_box.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/common_dialogs.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/window/control_messages.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"
#include "shell/report/countdown_dialog.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "view/view/quelmark_view.h"

#include "download_road.h"

namespace {

constexpr int kJobInputErrorText = 32917;
constexpr int kJobNameExistsText = 32892;
constexpr int kJobNotConnectedText = 32979;
constexpr int kJobFileFilter = 33120;
constexpr long kJobNameExists = 3;

std::string JobText(int id) {
  return GetLangString(id);
}

// A travel not above 1 mm is one the controller did not report: the drawing
// table bounds the file then, as it bounds a job.
double TravelOr(double travel, double table) {
  return travel > 1.0 ? travel : table;
}

}  // namespace

bool CDownloadDlg::DownloadJob(const std::string& name, bool interactive) {
  // One transfer at a time on the link: another download asked for while a
  // job goes (a command reached under its box) is not started.
  if (JobGoingToController()) return false;
  CMotionMgr* link = state_.m_pMotion;
  CQuelmarkView* view = View();
  if (view == nullptr) return false;
  // The controller's parameters decide, among others, the thumbnail size and
  // the travel the job must keep within.
  if (!ReadControllerParams(state_)) return false;
  if (!MayCut()) return false;
  const long exists = ReportControllerResult(state_, link->FileExist(name));
  if (exists == kJobNameExists) {
    if (interactive) {
      const std::string question = JobText(kJobNameExistsText);
      if (MessageBox(m_hWnd, question.c_str(), "", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    }
  } else if (exists != 0) {
    return false;
  }

  view->StartJob();
  // The job's refusals belong to this dialog, so that it stays in front of
  // the main window once they are answered.
  view->m_job.on_message = [this](const JobMessage& m) {
    const std::string text = ComposeJobMessage(GetLangString(m.text_id), m);
    MessageBox(m_hWnd, text.c_str(), "", MB_OK);
  };
  view->m_job.horizontal_feed = m_horizontalFeed;  // how continuous cut feeds the material
  // The record says whether the job is cut continuously: the dialog clears
  // it for a drawing with hatches, groups or pictures, whatever the setting.
  const bool continuous = state_.m_workInfo.continuousCut == 1;
  view->m_job.settings.continuous_cut = continuous ? 1 : 0;
  // A two-head layout is checked more closely before its own builder runs.
  const bool two_head =
      state_.m_iMulEnable == 1 && (state_.m_iWorkStyle == 1 || state_.m_iWorkStyle == 3);
  if (two_head && view->m_job.drawing != nullptr) {
    if (const int text =
            CheckTwoHeadLayout(*view->m_job.drawing, view->m_job.settings.table_width,
                               view->m_job.settings.table_height, state_.m_workArray)) {
      ShowMessage(text);
      return false;
    }
    view->ClearSelection();
  }
  // Mirror heads never cut continuously; one head or two on a beam do, on
  // a road of their own.
  if (continuous && (!two_head || state_.m_iWorkStyle == 1)) return DownloadContinuousCutJob(name);
  // A valid order the user made is kept unless re-optimising is asked for;
  // a download nobody started by hand always orders afresh.
  const bool reorder = m_reoptimise || !state_.m_bOrderValid || !interactive;
  view->m_job.ensure_order = [this, view, reorder] {
    if (!reorder && state_.m_bOrderValid) return true;
    if (view->OrderJobEntities() != 1) return false;
    state_.m_bOrderValid = true;
    return true;
  };
  double laser_on = 0.0;
  double travel = 0.0;
  int seconds = 0;
  if (BuildAndEstimateJob(view->m_job, laser_on, travel, seconds) != 1) return false;
  if (view->m_job.stream.empty()) {
    ShowMessage(download_road::kNoDataText);
    return false;
  }
  const std::vector<std::uint8_t> file = MakeJobFile(view->m_job);
  if (file.empty()) {
    view->m_job.stream.Clear();
    return false;
  }
  if (!SendJobBytes(name, file.data(), static_cast<long>(file.size()))) return false;
  if (interactive) ConfirmStored();
  return true;
}

bool CDownloadDlg::MayCut() {
  CQuelmarkView* view = View();
  Dw_Drawing* drawing = view != nullptr ? view->m_operation.drawing() : nullptr;
  if (drawing == nullptr || state_.m_pFileModule == nullptr ||
      DrawingMayCut(drawing->object_list(), *state_.m_pFileModule))
    return true;
  // Nothing on an output layer: no job, and no older one kept for it.
  view->m_job.stream.Clear();
  ShowMessage(download_road::kNoDataText);
  return false;
}

void CDownloadDlg::ConfirmStored() {
  // However the box is left (OK, Enter, Esc, its close box, "返回" or its
  // own count), the job is stored: the dialog goes as after OK, and Load
  // brings it back ready for the next job.
  ShowCountdown(JobText(download_road::kDownloadedText), download_road::kSuccessSeconds, this);
  ShowWindow(SW_HIDE);
}

bool CDownloadDlg::SendJobBytes(const std::string& name, const unsigned char* data, long length) {
  HWND bar = GetDlgItem(kProgress) != nullptr ? GetDlgItem(kProgress)->m_hWnd : nullptr;
  const ProgressCallback progress = [bar](int position) {
    if (bar == nullptr || !IsWindow(bar)) return;
    ::SendMessage(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    ::UpdateWindow(bar);
  };
  // The bar starts empty, follows the blocks the link sends, and stays full
  // once the controller has taken the whole job, while the success shows; a
  // transfer that failed or was stopped leaves it empty.
  progress(0);
  // Over this dialog when it shows, else (a drawing handed over) over the
  // main window.
  CWnd* owner = IsWindowVisible() ? static_cast<CWnd*>(this) : nullptr;
  const long code = StoreJobInSight(state_, owner, name, data, length, progress);
  progress(code == 0 ? 100 : 0);
  return code == 0;
}

void CDownloadDlg::OnSaveJobFile() {
  CQuelmarkView* view = View();
  if (view == nullptr || state_.m_pFileModule == nullptr) return;
  if (!TakeValues()) return;
  if (const int text = CheckLayerSpeeds(*state_.m_pFileModule, state_)) return ShowMessage(text);
  if (IsDlgButtonChecked(kAutoName) != 0) {
    m_name = AutoJobName(m_name);
    SetDlgItemText(kName, m_name);
  } else if (const int text = CheckJobName(m_name)) {
    // '/' and '\' are refused here as well: the name becomes a file name.
    return ShowMessage(text,
                       text == kJobNameIllegalText || text == kJobNameTooLongText ? kName : 0);
  }
  if (m_count < 0 || m_count > 99999 || m_interval < 0 || m_interval > 999)
    return ShowMessage(kJobInputErrorText);
  WriteDownloadKeys();
  const int continuous = state_.m_iLianXu;
  _WORK_INFO_V0& info = state_.m_workInfo;
  info.continuousCut = continuous;
  info.countStyle = std::max(0, static_cast<int>(SendDlgItemMessage(kCountStyle, CB_GETCURSEL)));
  info.startMode = m_startMode;
  info.stopMode = m_parkMode;
  info.totalCount = m_count;
  info.intervalTime = m_interval;
  ComputeFeedValues(continuous == 1);
  if (!MayCut()) return;
  const std::string filter = JobText(kJobFileFilter);
  CFileDialog dialog(FALSE, "CUT", (m_name + ".cut").c_str(),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
  if (dialog.DoModal() != IDOK) return;
  if (view->SaveLaserFile(dialog.GetPathName())) ShowWindow(SW_HIDE);
}

void CDownloadDlg::OnSendJobFile() {
  if (JobGoingToController()) return;
  CMotionMgr* link = state_.m_pMotion;
  if (link == nullptr || !link->GetOpenState()) return ShowMessage(kJobNotConnectedText);
  const std::string filter = JobText(kJobFileFilter);
  CFileDialog dialog(TRUE, "CUT", "*.cut", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(),
                     this);
  if (dialog.DoModal() != IDOK) return;
  const std::filesystem::path path = dialog.GetPathName();
  std::ifstream in(path, std::ios::binary);
  if (!in) return ShowMessage(kJobFileOpenErrorText);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // Only a whole job file goes out: the controller would run what it is sent.
  if (!JobFileIsWhole(bytes)) return ShowMessage(kJobFileOpenErrorText);
  // A file saved without a controller was bounded by the drawing table
  // alone, which may be larger than this machine.
  if (!ReadControllerParams(state_)) return;
  const double width = TravelOr(state_.m_dWidthReal, state_.m_dWidth);
  const double height = TravelOr(state_.m_dHeightReal, state_.m_dHeight);
  if (!JobRecordWithinTravel(JobFileRecord(bytes), width, height))
    return ShowMessage(kBeyondTableText);
  std::string name = JobNameFromFile(path);
  int text = CheckJobName(name);
  if (text == kJobNameTooLongText) {
    // A long file name is shortened by the user, starting from what fits.
    ShowMessage(text);
    CRenameDlg rename(state_, this);
    rename.m_name = AutoJobName(name);
    if (rename.DoModal() != IDOK) return;
    name = rename.m_name;
    text = CheckJobName(name);
  }
  if (text != 0) return ShowMessage(text);
  const long exists = ReportControllerResult(state_, link->FileExist(name));
  if (exists == kJobNameExists) {
    const std::string question = JobText(kJobNameExistsText);
    if (MessageBox(m_hWnd, question.c_str(), "", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  } else if (exists != 0) {
    return;
  }
  if (!SendJobBytes(name, bytes.data(), static_cast<long>(bytes.size()))) return;
  // The controller takes a sent job when it is idle again.
  if (WaitForControllerIdle(*link, download_road::kIdlePollLimitMs, download_road::kIdlePollMs))
    ShowWindow(SW_HIDE);
}

void CDownloadDlg::OnStartPosition() {
  CCoordDlg dialog(state_, this);
  dialog.m_x = state_.m_workInfo.startXUm * 0.001;
  dialog.m_y = state_.m_workInfo.startYUm * 0.001;
  if (dialog.DoModal() != IDOK) return;
  if (!FitsMicrometres(dialog.m_x) || !FitsMicrometres(dialog.m_y))
    return ShowMessage(kJobInputErrorText);
  state_.m_workInfo.startXUm = static_cast<std::int32_t>(dialog.m_x * 1000.0);
  state_.m_workInfo.startYUm = static_cast<std::int32_t>(dialog.m_y * 1000.0);
}

void CDownloadDlg::OnParkPosition() {
  CCoordDlg dialog(state_, this);
  dialog.m_x = state_.m_workInfo.parkXUm * 0.001;
  dialog.m_y = state_.m_workInfo.parkYUm * 0.001;
  if (dialog.DoModal() != IDOK) return;
  if (!FitsMicrometres(dialog.m_x) || !FitsMicrometres(dialog.m_y))
    return ShowMessage(kJobInputErrorText);
  state_.m_workInfo.parkXUm = static_cast<std::int32_t>(dialog.m_x * 1000.0);
  state_.m_workInfo.parkYUm = static_cast<std::int32_t>(dialog.m_y * 1000.0);
}

void CDownloadDlg::OnFeedSettings() {
  CZAxisDlg dialog(this);
  dialog.m_order = m_feedOrder;
  dialog.m_kind = m_feedKind;
  dialog.m_length = m_feedLength;
  dialog.m_horizontal = m_horizontalFeed ? 1 : 0;
  dialog.m_pressTime = m_pressTime;
  dialog.m_synchronous =
      std::max(0, static_cast<int>(SendDlgItemMessage(kFeedMode, CB_GETCURSEL))) == 3;
  if (dialog.DoModal() != IDOK) return;
  m_feedOrder = dialog.m_order;
  m_feedKind = dialog.m_kind;
  m_feedLength = dialog.m_length;
  m_horizontalFeed = dialog.m_horizontal != 0;
  m_pressTime = dialog.m_pressTime;
  IniFile ini(ConfigIniPath().string().c_str());
  ini.WriteInt("SEND", "HENGXIANG", m_horizontalFeed ? 1 : 0);
  ini.WriteInt("SEND", "Z_MODEL1", m_feedOrder);
  ini.WriteInt("SEND", "Z_MODEL2", m_feedKind);
  ini.WriteDouble("SEND", "Z_LEN", m_feedLength);
  ini.WriteInt("SEND", "ZTIME", m_pressTime);
}

void CDownloadDlg::OnClose() {
  m_startMode = std::max(0, static_cast<int>(SendDlgItemMessage(kStartMode, CB_GETCURSEL)));
  m_parkMode = std::max(0, static_cast<int>(SendDlgItemMessage(kParkMode, CB_GETCURSEL)));
  ShowWindow(SW_HIDE);
}

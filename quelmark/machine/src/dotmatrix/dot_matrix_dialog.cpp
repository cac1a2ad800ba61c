/*
 * A dialog takes a dot grid's name, arrangement, row and column counts, spacing, laser time,
 * power, speed, acceleration and offsets, builds a job stream for that grid and stores it on the
 * controller under the name. OnOK runs the steps in order: it reads the controls, reads the
 * controller parameters, starts the job, checks the input, builds the stream, fills the job info,
 * makes the thumbnail, assembles the file and sends it while the progress bar moves. Each refusal
 * goes through Refuse, which clears the job's stream so no half-built job is left in it.
 * InstallDotMatrixCommand binds a frame command that opens the dialog on the active view's job.
 */
#include "machine/dotmatrix/dot_matrix_dialog.h"

#include <cmath>
#include <vector>

#include "jobstream/context/job_context.h"
#include "jobstream/estimate/job_estimate.h"
#include "jobstream/jobfile/job_file.h"
#include "machine/link/controller_idle.h"
#include "machine/link/controller_params.h"
#include "machine/link/transfer_box.h"
#include "motionlink/motion_mgr.h"
#include "platform/dialogs/message_box.h"
#include "platform/frame/actions.h"
#include "platform/frame/frame.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/report/controller_result.h"
#include "shell/report/countdown_dialog.h"
#include "shell/state/app_state.h"
#include "view/view/quelmark_view.h"

namespace {

// Control ids of the dialog's edits, arrangement combo and progress bar, used by DoDataExchange
// and by the messages sent to these controls.
constexpr int kDotNameEdit = 1269;
constexpr int kDotArrangementCombo = 1156;
constexpr int kDotRowsEdit = 1336;
constexpr int kDotColumnsEdit = 1335;
constexpr int kDotRowSpacingEdit = 1465;
constexpr int kDotColumnSpacingEdit = 1466;
constexpr int kDotLaserTimeEdit = 1467;
constexpr int kDotPowerEdit = 1468;
constexpr int kDotSpeedEdit = 1469;
constexpr int kDotAccelerationEdit = 1470;
constexpr int kDotRowOffsetEdit = 1342;
constexpr int kDotColumnOffsetEdit = 1340;
constexpr int kDotProgressBar = 1471;

constexpr int kDotEmptyNameText = 32896;
constexpr int kDotReplaceQuestionText = 32892;
constexpr int kDotDownloadedText = 32898;
constexpr int kDotLeftToRightText = 33050;
constexpr int kDotSerpentineText = 33051;
// The result ReportControllerResult gives when the name already exists on the controller;
// CheckInput then asks whether to replace that file.
constexpr long kDotNameTaken = 3;

}  // namespace

CDotMatrixDlg::CDotMatrixDlg(CAppState& state, JobContext& job, CWnd* parent)
    : CDialog(IDD, parent), state_(state), job_(job) {}

void CDotMatrixDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, kDotNameEdit, m_name);
  DDX_CBIndex(dx, kDotArrangementCombo, m_grid.arrangement);
  DDX_Text(dx, kDotRowsEdit, m_grid.rows);
  DDX_Text(dx, kDotColumnsEdit, m_grid.columns);
  DDX_Text(dx, kDotRowSpacingEdit, m_grid.row_spacing);
  DDX_Text(dx, kDotColumnSpacingEdit, m_grid.column_spacing);
  // Laser time goes through a long local. The member is set from the local in both directions, so
  // after any exchange it holds the value cast to long.
  long laser_time = static_cast<long>(m_grid.laser_time);
  DDX_Text(dx, kDotLaserTimeEdit, laser_time);
  m_grid.laser_time = laser_time;
  DDX_Text(dx, kDotPowerEdit, m_grid.power);
  DDX_Text(dx, kDotSpeedEdit, m_grid.speed);
  DDX_Text(dx, kDotAccelerationEdit, m_grid.acceleration);
  DDX_Text(dx, kDotRowOffsetEdit, m_grid.row_offset);
  DDX_Text(dx, kDotColumnOffsetEdit, m_grid.column_offset);
}

BOOL CDotMatrixDlg::OnInitDialog() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  // Items are added in this order, so index 0 is left to right and index 1 is serpentine, matching
  // the index DDX_CBIndex stores in m_grid.arrangement. The list is filled before the base
  // OnInitDialog runs its data exchange, so the stored index can be selected.
  for (int text : {kDotLeftToRightText, kDotSerpentineText}) {
    const std::string s = GetLangString(text);
    SendDlgItemMessage(kDotArrangementCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  // Sets the bar's range to 0..100; the transfer callback in OnOK sets positions inside it.
  SendDlgItemMessage(kDotProgressBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  return CDialog::OnInitDialog();
}

// Text id 0 refuses without a box, for when the user cancelled or the controller result has
// already been handled. Returning false lets callers write return Refuse(...).
bool CDotMatrixDlg::Refuse(int text_id) {
  if (text_id != 0) MessageBox(m_hWnd, GetLangString(text_id), "", MB_OK);
  job_.stream.Clear();
  return false;
}

bool CDotMatrixDlg::CheckInput() {
  if (m_name.empty()) return Refuse(kDotEmptyNameText);
  if (m_name.find(' ') != std::string::npos) return Refuse(dot_text::kBadInput);
  if (state_.m_pMotion != nullptr) {
    // The link writes the name in the controller's code page itself.
    const long found = ReportControllerResult(state_, state_.m_pMotion->FileExist(m_name));
    if (found == kDotNameTaken) {
      if (MessageBox(m_hWnd, GetLangString(kDotReplaceQuestionText), "",
                     MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return Refuse(0);
    } else if (found != 0) {
      return Refuse(0);
    }
  }
  const JobSettings& s = job_.settings;
  // CheckDotGrid returns 0 when the grid passes against the table size and start velocity;
  // otherwise it returns the text id to show.
  const int refused = CheckDotGrid(m_grid, s.table_width, s.table_height, s.start_vel);
  if (refused != 0) return Refuse(refused);
  return true;
}

void CDotMatrixDlg::FillJobInfo() {
  double laser_on = 0.0;
  double travel = 0.0;
  const double seconds = EstimateJob(job_, laser_on, travel);
  // min_dis is scaled by 1000 and rounded half away from zero: for example, 0.0125 gives 12.5,
  // which becomes 13.
  const auto head = static_cast<std::int32_t>(std::llround(job_.settings.min_dis * 1000.0));
  FillDotJobInfo(*job_.info, m_grid, seconds, head);
}

bool CDotMatrixDlg::MakeThumbnail() {
  return MakeDotThumbnail(m_grid, *job_.info, job_.settings.resolution, job_.thumbnail);
}

void CDotMatrixDlg::WaitUntilIdle() {
  if (state_.m_pMotion != nullptr) WaitForControllerIdle(*state_.m_pMotion, m_statusWaitMs, 100);
}

void CDotMatrixDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The grid is checked against the travel the controller reports now, as a
  // download is: the job starts only once it is read.
  if (!ReadControllerParams(state_)) return;
  // Set by InstallDotMatrixCommand to the view's StartJob; an empty function is skipped.
  if (m_startJob) m_startJob();
  if (!CheckInput()) return;
  if (!BuildDotStream(job_, m_grid)) {
    Refuse(dot_text::kBadInput);
    return;
  }
  FillJobInfo();
  if (!MakeThumbnail()) {
    // A failed thumbnail clears the stream without a message box.
    job_.stream.Clear();
    return;
  }
  std::vector<std::uint8_t> file = AssembleJobFile(*job_.info, job_.thumbnail, job_.stream);
  // The bar is reset to empty before the transfer; the lambda then moves it to each position the
  // transfer reports.
  SendDlgItemMessage(kDotProgressBar, PBM_SETPOS, 0, 0);
  const long result = StoreJobInSight(
      state_, this, m_name, file.data(), static_cast<long>(file.size()),
      [this](int position) { SendDlgItemMessage(kDotProgressBar, PBM_SETPOS, position, 0); });
  // Releases the file buffer once the transfer has returned.
  file.clear();
  file.shrink_to_fit();
  // The dialog closes only when the store returned 0 and the countdown ends with IDOK. On any
  // other outcome it stays open, and in both cases it waits for the controller to go idle first.
  if (result == 0 && ShowCountdown(GetLangString(kDotDownloadedText), 3, this) == IDOK) {
    WaitUntilIdle();
    EndDialog(IDOK);
    return;
  }
  WaitUntilIdle();
}

void InstallDotMatrixCommand(CMainFrame& frame, CAppState& state) {
  platform::Frame* window = frame.GetFrame();
  if (window == nullptr) return;
  CMainFrame* owner = &frame;
  // With no active view the command does nothing. Otherwise the dialog runs modally on that view's
  // job, owned by the main frame's window.
  window->Actions().OnCommand(kCommandDotMatrix, [owner, &state] {
    if (g_pActiveView == nullptr) return;
    CQuelmarkView* view = g_pActiveView;
    CDotMatrixDlg dialog(state, view->m_job, CWnd::FromHandle(owner->GetSafeHwnd()));
    dialog.m_startJob = [view] { view->StartJob(); };
    dialog.DoModal();
  });
  // The command is enabled only while a view is active.
  window->Actions().OnUpdate(kCommandDotMatrix,
                             [](platform::CommandUi& ui) { ui.Enable(g_pActiveView != nullptr); });
}

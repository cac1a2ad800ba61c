/*
 * Edits the path-sort options kept in the shared CAppState, estimates the job and drives its
 * animation in the view. LoadFromOptions copies the stored options into members. Data exchange
 * moves the check boxes and band height, while the combos are read and filled by messages.
 * ApplySettings stores changed options back, marks the order stale and writes them to the ini
 * file; OnOptimize and OnStartSimulation both run it first. Read-outs come from the estimate the
 * view keeps and are refreshed from an idle hook. The view reports a finished animation through
 * m_onSimulationStopped, which the destructor clears together with the hook.
 */
#include "view/pathsort/path_sort_pane.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cadcore/operation/operation.h"
#include "geomkit/values/axis_flags.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/estimate/job_estimate.h"
#include "pathprep/options/machine_directions.h"
#include "pathprep/options/path_sort_param.h"
#include "platform/window/control_messages.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/ini_file.h"
#include "platform/loop/message_loop.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "shell/state/program_folder.h"
#include "view/view/quelmark_view.h"

namespace {

// Dialog control ids, reached through GetDlgItem and SendDlgItemMessage.
constexpr int kLayCheck = 1368;
constexpr int kNestCheck = 1369;
constexpr int kStDirCheck = 1372;
constexpr int kStartCheck = 1376;
constexpr int kBlockCheck = 1373;
constexpr int kBlockHEdit = 1375;
constexpr int kDirCombo = 1371;
constexpr int kSpeedCombo = 1378;
constexpr int kStartPosCombo = 1386;
constexpr int kInOutCombo = 1593;
constexpr int kDieCutCheck = 1601;
constexpr int kGapCheck = 1289;
constexpr int kOptimizeButton = 1382;
constexpr int kTimeReadout = 1460;
constexpr int kCutReadout = 1462;
constexpr int kTravelReadout = 1464;
constexpr int kStartButton = 1380;
constexpr int kSpeedSlider = 1379;
constexpr int kStopButton = 195;
constexpr int kPauseButton = 1381;

// Language string ids, passed to GetLangString.
constexpr int kDieCutText = 33162;
constexpr int kSimulatingText = 33055;
constexpr int kDieCutRefusedText = 33163;
// This is the start position of the slider, whose range OnInitDialog sets to 1..100. The same
// value is given to the view's step so both agree before the slider moves.
constexpr int kFirstSliderStep = 5;

// The controls are reached by their messages: GetDlgItem answers plain
// window objects, not the control classes.
int SortComboIndex(const CWnd& pane, int id) {
  // When no item is selected the combo answers CB_ERR, which is -1.
  return static_cast<int>(pane.SendDlgItemMessage(id, CB_GETCURSEL));
}

// Items are added in the order of texts, so selected is an index into that list.
void FillSortCombo(CWnd& pane, int id, std::initializer_list<int> texts, int selected) {
  pane.SendDlgItemMessage(id, CB_RESETCONTENT);
  for (int t : texts) {
    std::string const text = GetLangString(t);
    pane.SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  pane.SendDlgItemMessage(id, CB_SETCURSEL, static_cast<WPARAM>(selected));
}

// 7 gives "07", while 42 stays "42".
std::string TwoDigits(int v) {
  return (v < 10 ? "0" : "") + std::to_string(v);
}

}  // namespace

// Every horizontal scroll message of the dialog goes to OnSpeedSlider, which reads the slider
// position.
CPathSortPane::CPathSortPane(CAppState& state, CWnd* parent) : CDialog(IDD, parent), state_(state) {
  MapCommand(kOptimizeButton, [this] { OnOptimize(); });
  MapCommand(kBlockCheck, [this] { OnAutoBlock(); });
  MapCommand(kDieCutCheck, [this] { OnDieCutPath(); });
  MapCommand(kStartButton, [this] { OnStartSimulation(); });
  MapCommand(kStopButton, [this] { OnStopSimulation(); });
  MapCommand(kPauseButton, [this] { OnPauseSimulation(); });
  MapMessage(WM_HSCROLL, [this](WPARAM, LPARAM) -> LRESULT {
    OnSpeedSlider();
    return 0;
  });
  MapMessage(WM_USER + 4, [this](WPARAM, LPARAM) { return OnLanguageChanged(); });
}

// The idle hook and the stop callback both refer to this pane through this, so both are detached
// before it is gone.
CPathSortPane::~CPathSortPane() {
  if (idle_hook_ != 0) platform::RemoveIdleHook(idle_hook_);
  if (CQuelmarkView* view = View()) view->m_onSimulationStopped = nullptr;
}

// The result is null when the state holds no view or a view of another class, and every caller
// checks it.
CQuelmarkView* CPathSortPane::View() const {
  return dynamic_cast<CQuelmarkView*>(state_.m_pView);
}

// Flags become 0/1 ints for DDX_Check. The gap option comes from state_.m_bJianxi rather than from
// the parameters, and the direction is mapped through the current axis directions.
void CPathSortPane::LoadFromOptions() {
  PathSortParam const& p = state_.m_pathSort;
  m_lay = p.Lay ? 1 : 0;
  m_nest = p.Nest ? 1 : 0;
  m_stDir = p.StDir ? 1 : 0;
  m_start = p.Start ? 1 : 0;
  m_block = p.Block ? 1 : 0;
  m_blockH = p.BlockH;
  m_dieCut = p.bModel ? 1 : 0;
  m_gapOpt = state_.m_bJianxi != 0 ? 1 : 0;
  m_dir = MapBandDirection(p.Dir, g_x_dir, g_y_dir);
  m_velType = p.iVelType;
  m_startPos = p.iObjStartPos;
  m_inOut = p.nBlock;
}

void CPathSortPane::FillCombos() {
  FillSortCombo(*this, kDirCombo, {32976, 32977, 32982, 32983}, m_dir);
  // The speed type is stored from 1 and the combo counts from 0. Type 2 selects the second item,
  // and ApplySettings adds the 1 back.
  FillSortCombo(*this, kSpeedCombo, {33030, 33031}, m_velType - 1);
  FillSortCombo(*this, kStartPosCombo, {33178, 33036, 33037, 33038, 33039, 33095}, m_startPos);
  FillSortCombo(*this, kInOutCombo, {33155, 33156, 33157}, m_inOut);
}

BOOL CPathSortPane::OnInitDialog() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  if (CWnd* box = GetDlgItem(kDieCutCheck)) {
    box->ShowWindow(SW_SHOW);
    box->SetWindowText(GetLangString(kDieCutText));
  }
  // Members are loaded before the base initialisation, and the combos are filled after it because
  // data exchange does not cover them.
  LoadFromOptions();
  CDialog::OnInitDialog();
  FillCombos();
  state_.m_workInfo.objStartCorner = StartCornerFromChoice(m_startPos, g_x_dir, g_y_dir);
  // The band height edit is enabled only while the automatic block box is unchecked.
  if (CWnd* edit = GetDlgItem(kBlockHEdit)) edit->EnableWindow(m_block == 0);
  SetSimulationButtons(false);
  SendDlgItemMessage(kSpeedSlider, TBM_SETRANGEMIN, FALSE, 1);
  SendDlgItemMessage(kSpeedSlider, TBM_SETRANGEMAX, FALSE, 100);
  SendDlgItemMessage(kSpeedSlider, TBM_SETPOS, TRUE, kFirstSliderStep);
  if (CQuelmarkView* view = View()) view->m_simulationStep = kFirstSliderStep;
  // The read-outs follow the estimate of the drawing on screen, whichever
  // pane made it, and empty once the drawing is another or was edited.
  ShowEstimate();
  // The hook is added once. Each idle call first checks through the weak pointer that alive_ still
  // lives and that the window exists.
  if (idle_hook_ == 0)
    idle_hook_ = platform::AddIdleHook([this, alive = std::weak_ptr<bool>(alive_)] {
      if (!alive.expired() && m_hWnd != nullptr) ShowEstimate();
    });
  return TRUE;
}

// Only the check boxes and the band height pass through here; the combos are read in
// ApplySettings.
void CPathSortPane::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kLayCheck, m_lay);
  DDX_Check(dx, kNestCheck, m_nest);
  DDX_Check(dx, kStDirCheck, m_stDir);
  DDX_Check(dx, kStartCheck, m_start);
  DDX_Check(dx, kBlockCheck, m_block);
  DDX_Check(dx, kGapCheck, m_gapOpt);
  DDX_Check(dx, kDieCutCheck, m_dieCut);
  DDX_Text(dx, kBlockHEdit, m_blockH);
}

void CPathSortPane::Say(int text) const {
  MessageBox(m_hWnd, GetLangString(text), "", MB_OK);
}

// The request is refused while the view is simulating. If nothing differs from the stored options,
// only the start corner is refreshed, and nothing is written or marked stale. Otherwise a die-cut
// path under continuous cut is refused. Anything else is stored, the order is marked invalid and
// the ini file is rewritten.
bool CPathSortPane::ApplySettings() {
  CQuelmarkView* view = View();
  if (state_.m_pView != nullptr && state_.m_pView->IsSimulating()) {
    Say(kSimulatingText);
    return false;
  }
  // An empty band height becomes "100" so the numeric exchange below has a value to read.
  if (GetDlgItemText(kBlockHEdit).empty()) SetDlgItemText(kBlockHEdit, "100");
  if (!UpdateData(TRUE)) return false;
  if (view != nullptr) view->ClearSelection();
  m_dir = MapBandDirection(SortComboIndex(*this, kDirCombo), g_x_dir, g_y_dir);
  m_velType = SortComboIndex(*this, kSpeedCombo) + 1;
  m_startPos = SortComboIndex(*this, kStartPosCombo);
  m_inOut = SortComboIndex(*this, kInOutCombo);
  // The height is clamped before the comparison. A typed value that clamps to the stored height
  // therefore counts as no change.
  m_blockH = ClampedBandHeight(m_blockH);

  PathSortParam& p = state_.m_pathSort;
  int const corner = StartCornerFromChoice(m_startPos, g_x_dir, g_y_dir);
  bool const same = p.Lay == (m_lay != 0) && p.Nest == (m_nest != 0) &&
                    p.StDir == (m_stDir != 0) && p.Start == (m_start != 0) &&
                    p.Block == (m_block != 0) && p.BlockH == m_blockH && p.Dir == m_dir &&
                    p.iVelType == m_velType && (state_.m_bJianxi != 0) == (m_gapOpt != 0) &&
                    p.iObjStartPos == m_startPos && p.nBlock == m_inOut &&
                    p.bModel == (m_dieCut != 0);
  if (same) {
    state_.m_workInfo.objStartCorner = corner;
    return true;
  }
  // Die-cut paths cannot be cut continuously: refused before anything is
  // stored, so a second apply refuses as well instead of finding no change.
  if (state_.m_iLianXu == 1 && m_dieCut != 0) {
    Say(kDieCutRefusedText);
    return false;
  }
  p.Lay = m_lay != 0;
  p.Nest = m_nest != 0;
  p.StDir = m_stDir != 0;
  p.Start = m_start != 0;
  p.Block = m_block != 0;
  p.BlockH = m_blockH;
  p.Dir = m_dir;
  p.iVelType = m_velType;
  p.iObjStartPos = m_startPos;
  p.nBlock = m_inOut;
  p.bModel = m_dieCut != 0;
  state_.m_bJianxi = m_gapOpt != 0 ? 1 : 0;
  state_.m_workInfo.objStartCorner = corner;
  // Clearing m_bOrderValid marks any earlier order as stale for the new options.
  state_.m_bOrderValid = false;
  WriteOptions();
  return true;
}

void CPathSortPane::WriteOptions() const {
  PathSortParam const& p = state_.m_pathSort;
  IniFile ini(ConfigIniPath().string().c_str());
  // A batch object on the same ini path lives across all the writes below.
  IniWriteBatch batch(ini.Path().c_str());
  const char* s = "PATHSORTPARA";
  ini.WriteInt(s, "Lay", p.Lay ? 1 : 0);
  ini.WriteInt(s, "Nest", p.Nest ? 1 : 0);
  ini.WriteInt(s, "StDir", p.StDir ? 1 : 0);
  ini.WriteInt(s, "Start", p.Start ? 1 : 0);
  ini.WriteInt(s, "Block", p.Block ? 1 : 0);
  ini.WriteDouble(s, "BlockH", p.BlockH);
  ini.WriteInt(s, "Dir", p.Dir);
  ini.WriteInt(s, "iVelType", p.iVelType);
  ini.WriteInt(s, "iObjStartPos", p.iObjStartPos);
  ini.WriteInt(s, "nBlock", p.nBlock);
  ini.WriteInt(s, "bModel", p.bModel ? 1 : 0);
  ini.WriteInt(s, "Bjianxi", state_.m_bJianxi != 0 ? 1 : 0);
}

// The time is truncated to milliseconds and then to whole seconds, and the hours do not wrap. For
// example, 3725.9 s gives 3725 s, which reads "1:02:05"; 100000 s reads "27:46:40".
std::string CPathSortPane::FormatWorkTime(double seconds) {
  long long const ms = static_cast<long long>(std::trunc(seconds * 1000.0));
  long long const s = ms / 1000;
  return std::to_string(s / 3600) + ":" + TwoDigits(static_cast<int>(s % 3600 / 60)) + ":" +
         TwoDigits(static_cast<int>(s % 60));
}

// When ApplySettings refuses, nothing is built and the read-outs keep their old values.
void CPathSortPane::OnOptimize() {
  if (!ApplySettings()) return;
  CQuelmarkView* view = View();
  if (view == nullptr) return;
  double cut = 0.0, travel = 0.0;
  int seconds = 0;
  // A trial build: ordered and estimated, nothing asked and nothing written.
  view->StartJob();
  // The totals fill cut, travel and seconds, and WholeJobEstimate then scales them using the job
  // info.
  BuildAndEstimateJob(view->m_job, cut, travel, seconds);
  // The controller cuts every copy of a machining array: the read-outs are
  // the whole job's.
  view->RecordPathEstimate(
      WholeJobEstimate(*view->m_job.info, {static_cast<double>(seconds), cut, travel}));
  ShowEstimate();
}

void CPathSortPane::ShowEstimate() {
  CQuelmarkView* view = View();
  const std::optional<JobEstimateTotals> estimate =
      view != nullptr ? view->CurrentPathEstimate() : std::nullopt;
  // Lengths show two decimals, so 1234.5 reads "1234.50". Without an estimate, all three read-outs
  // are emptied.
  const auto length = [](double mm) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", mm);
    return std::string(text);
  };
  const std::pair<int, std::string> readouts[] = {
      {kTimeReadout, estimate ? FormatWorkTime(estimate->seconds) : std::string()},
      {kCutReadout, estimate ? length(estimate->laser_on) : std::string()},
      {kTravelReadout, estimate ? length(estimate->travel) : std::string()},
  };
  // Only what changed: the pane asks at every idle time.
  for (const auto& [id, text] : readouts)
    if (GetDlgItemText(id) != text) SetDlgItemText(id, text);
}

// This keeps the same rule as OnInitDialog: the edit is enabled only when the box is unchecked.
void CPathSortPane::OnAutoBlock() {
  if (CWnd* edit = GetDlgItem(kBlockHEdit)) edit->EnableWindow(!IsDlgButtonChecked(kBlockCheck));
}

// Under continuous cut the box is unchecked again right away and the refusal is shown.
void CPathSortPane::OnDieCutPath() {
  if (state_.m_iLianXu != 1) return;
  m_dieCut = 0;
  Say(kDieCutRefusedText);
  UpdateData(FALSE);
}

// The position, 1..100, becomes the view's step, which the walkers take as the distance walked per
// tick.
void CPathSortPane::OnSpeedSlider() {
  if (CQuelmarkView* view = View())
    view->m_simulationStep = static_cast<int>(SendDlgItemMessage(kSpeedSlider, TBM_GETPOS));
}

// Start is enabled only while nothing runs; stop and pause only while something runs.
void CPathSortPane::SetSimulationButtons(bool running) {
  if (CWnd* start = GetDlgItem(kStartButton)) start->EnableWindow(!running);
  if (CWnd* stop = GetDlgItem(kStopButton)) stop->EnableWindow(running);
  if (CWnd* pause = GetDlgItem(kPauseButton)) pause->EnableWindow(running);
}

// The callback is set before the start, so the buttons return to idle when the animation ends or
// is stopped. A refused start (-1) resets them at once.
void CPathSortPane::OnStartSimulation() {
  // The job is animated with the options as the pane shows them.
  if (!ApplySettings()) return;
  CQuelmarkView* view = View();
  if (view == nullptr) return;
  SetSimulationButtons(true);
  view->m_onSimulationStopped = [this] { SetSimulationButtons(false); };
  if (view->StartSimulation() == -1) SetSimulationButtons(false);
}

void CPathSortPane::OnStopSimulation() {
  SetSimulationButtons(false);
  // The view is stopped only while it reports simulating, and StopSimulation also runs the stop
  // callback.
  if (CQuelmarkView* view = View(); view != nullptr && view->m_bSimulating)
    view->StopSimulation();
}

// Only the buttons change: start and stop are enabled and pause is disabled.
void CPathSortPane::OnPauseSimulation() {
  if (CWnd* start = GetDlgItem(kStartButton)) start->EnableWindow(TRUE);
  if (CWnd* stop = GetDlgItem(kStopButton)) stop->EnableWindow(TRUE);
  if (CWnd* pause = GetDlgItem(kPauseButton)) pause->EnableWindow(FALSE);
}

LRESULT CPathSortPane::OnLanguageChanged() {
  TranslateDialog(m_hWnd, static_cast<int>(IDD));
  SetDlgItemText(kDieCutCheck, GetLangString(kDieCutText));
  // The combos are refilled in the new language. The start-position combo selects the stored
  // choice rather than the member, and the member is then restored.
  int const keep = m_startPos;
  m_startPos = state_.m_pathSort.iObjStartPos;
  FillCombos();
  m_startPos = keep;
  return 1;
}

// The controller job from the drawing: the job context pointed at what a job
// reads of the program, the settings taken at job start, and "Save as Laser
// File", which builds the job, estimates it and writes the job file.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "cadcore/display/draw_render.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object_list.h"
#include "geomkit/values/axis_flags.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/estimate/job_estimate.h"
#include "jobstream/jobfile/job_file.h"
#include "motionlink/motion_mgr.h"
#include "pathprep/options/machine_directions.h"
#include "pathprep/pathorder/path_order.h"
#include "platform/dialogs/common_dialogs.h"
#include "platform/dialogs/message_box.h"
#include "platform/files/files.h"
#include "platform/files/ini_file.h"
#include "shell/document/document.h"
#include "shell/frame/main_frame.h"
#include "shell/language/language.h"
#include "shell/language/text_format.h"
#include "shell/state/app_state.h"
#include "shell/state/job_settings_fill.h"
#include "shell/work/long_work.h"
#include "view/pathsort/path_sort_pane.h"
#include "view/view/quelmark_view.h"

namespace {

// The controller keeps job names of at most eight characters before the
// extension.
constexpr std::size_t kJobNameLength = 8;
constexpr int kNameTooLongText = 32891;
constexpr int kJobFileFilterText = 33120;
constexpr int kLaserFileSavedText = 34972;

// A connected controller's travel bounds the table every job check and
// plan uses: the table the drawing is shown on (VIRUAL 0) may be larger than
// the machine, and a job beyond the travel would run past its ends. Without
// a controller the travel is not known and the shown table stands; a travel
// not above 1 mm is one the controller did not report.
void KeepTableWithinTravel(const CAppState& state, JobSettings& s) {
  if (state.m_pMotion == nullptr || !state.m_pMotion->m_isOpen) return;
  if (!(state.m_dWidthReal > 1.0) || !(state.m_dHeightReal > 1.0)) return;
  s.table_width = std::min(s.table_width, state.m_dWidthReal);
  s.table_height = std::min(s.table_height, state.m_dHeightReal);
}

}  // namespace

void CQuelmarkView::StartJob() {
  m_job.info = &state_.m_workInfo;
  m_job.layers = &document_.m_fileModule;
  m_job.ordered = &state_.m_orderedEntities;
  Dw_Drawing* drawing = m_operation.drawing();
  m_job.drawing = drawing != nullptr ? &drawing->object_list() : nullptr;
  // The controller repeats the copies where the view draws them: from the
  // corner the array dialog set on the renderer or, before the dialog was
  // ever opened (an array that came with a job file), from the renderer's
  // own corner, which the view draws as well. The renderer draws any other
  // value as corner 3.
  const Dw_Draw_Render* render = m_operation.cur_draw_render();
  const int corner = render != nullptr ? render->array_mode : 3;
  m_job.preview_corner = corner >= 0 && corner <= 3 ? corner : 3;
  FillJobSettings(state_, m_job.settings);
  KeepTableWithinTravel(state_, m_job.settings);
  IniFile ini((platform::ProgramFolder() / "Config.ini").string().c_str());
  m_job.press_time = static_cast<std::int16_t>(ini.ReadInt("SEND", "ZTIME", 0));
  // A continuous cut feeds the way the feed settings say, whichever command
  // builds it; the download's dialog sets it again from its own copy.
  m_job.horizontal_feed = ini.ReadInt("SEND", "HENGXIANG", 0) != 0;
  m_job.clear_selection = [this] { m_operation.clear_selectlist(true); };
  // A valid order (the order pane's hand edits among them) is kept; any
  // other is rebuilt for the job. Continuous cut takes the job order
  // directly: the order check refuses it.
  m_job.ensure_order = [this] {
    if (state_.m_bOrderValid) return true;
    if (state_.m_iLianXu == 0) return EnsureJobOrder();
    return OrderJobEntities() == 1;
  };
  // Two heads on one beam: the job reads the layout grid and has the path
  // sorter order each cell and each head's free entities.
  m_job.layout_grid = &document_.m_fileModule;
  m_job.settings.start_corner =
      StartCornerFromChoice(state_.m_pathSort.iObjStartPos, g_x_dir, g_y_dir);
  m_job.settings.sort_blocks = state_.m_pathSort.Block;
  m_job.settings.work_path_sel = WorkPathSelection();
  m_job.order_entities = [this](const std::vector<Dw_Drawable*>& entities, JobOrderRequest& r) {
    CPathOrder& sorter = state_.m_pathOrder;
    sorter.m_input.emptyYourself();
    for (Dw_Drawable* e : entities) sorter.m_input.add(e);
    PathSortParam p = state_.m_pathSort;
    sorter.m_current = r.current;
    p.dStartX = r.current.x();
    p.dStartY = r.current.y();
    if (r.placed) {
      p.Dir = r.dir;
      p.iStartCorner = r.start_corner;
    }
    if (r.band_height > 0.0) p.BlockH = r.band_height;
    const bool ordered = RebuildOrder(p) == 1;
    r.current = sorter.m_current;
    return ordered;
  };
  m_job.on_message = [this](const JobMessage& m) {
    const std::string text = ComposeJobMessage(GetLangString(m.text_id), m);
    MessageBox(m_hWnd, text.c_str(), "", MB_OK);
  };
  m_job.ClearMessages();
}

bool CQuelmarkView::SaveLaserFile(const std::filesystem::path& path) {
  StartJob();
  double laser_on = 0.0;
  double travel = 0.0;
  int seconds = 0;
  {
    // Neither the builder nor the writer can be stopped half-way: the work
    // only shows where it is.
    CLongWork work(state_.m_pMainFrame != nullptr ? state_.m_pMainFrame->GetFrame() : nullptr,
                   GetLangString(work_text::kBuildingJob), false);
    if (m_operation.drawing() != nullptr)
      work.ShowAtOnceFor(m_operation.drawing()->object_list().count(), CLongWork::kLargeToBuild);
    if (BuildAndEstimateJob(m_job, laser_on, travel, seconds) != 1) return false;
    work.Stage(GetLangString(work_text::kWriting));
    if (WriteJobFile(m_job, path) != 1) return false;
  }
  // The controller cuts every copy of a machining array: the time said is
  // the whole job's (the file's record keeps the stream's own).
  const double whole =
      WholeJobEstimate(*m_job.info, {static_cast<double>(seconds), laser_on, travel}).seconds;
  if (state_.m_pMainFrame != nullptr)
    state_.m_pMainFrame->ShowStatusText(FormatText(
        GetLangString(kLaserFileSavedText),
        {path.filename().string(), FileSizeText(path), CPathSortPane::FormatWorkTime(whole)}));
  return true;
}

void CQuelmarkView::OnSaveAsLaserFile() {
  const std::string filter = GetLangString(kJobFileFilterText);
  for (;;) {
    CFileDialog dialog(FALSE, "CUT", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       filter.c_str(), nullptr);
    if (dialog.DoModal() != IDOK) return;
    const std::filesystem::path path = dialog.GetPathName();
    if (path.stem().string().size() > kJobNameLength) {
      MessageBox(m_hWnd, GetLangString(kNameTooLongText), "", MB_OK);
      continue;
    }
    SaveLaserFile(path);
    return;
  }
}

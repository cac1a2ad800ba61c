// The job simulation of the path-sort pane: the job is built once while
// the emitters record its path, and a timer then walks a pen along that
// path, red where the laser burns and green where the head travels. The
// animation holds nothing but the recorded points, so the drawing may
// change under it without harm, and Qt keeps painting between ticks.
#include <string>
#include <utility>
#include <vector>

#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/operation/operation.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_messages.h"
#include "platform/dialogs/message_box.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/loop/message_loop.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/simulation/simulation_walker.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr UINT kSimulationTickMs = 30;
constexpr int kEmptyDrawingText = 32909;
constexpr COLORREF kBurnPen = 0x0000FF;    // red
constexpr COLORREF kTravelPen = 0x00FF00;  // green

}  // namespace

struct SimulationRun {
  explicit SimulationRun(std::vector<JobSimPoint> path) : walker(std::move(path)) {}
  SimulationWalker walker;
  std::vector<SimulationStroke> strokes;
  double pause_ms = 0.0;  // what the records passed whole still ask to wait
};

void SimulationRunDeleter::operator()(SimulationRun* run) const {
  delete run;
}

int CQuelmarkView::StartSimulation() {
  if (m_bSimulating) {
    // A second start stops the animation that runs.
    StopSimulation();
    return 1;
  }
  m_operation.clear_selectlist(true);
  Dw_Drawing* drawing = m_operation.drawing();
  if (drawing == nullptr || drawing->object_list().count() == 0) {
    MessageBox(m_hWnd, GetLangString(kEmptyDrawingText), "", MB_OK);
    return -1;
  }
  // Continuous cut and the two-head modes animate from their own builders.
  std::string mode;
  if (state_.m_iLianXu != 0)
    mode = "LianXu = 1";
  else if (state_.m_iMulEnable == 1 && (state_.m_iWorkStyle == 1 || state_.m_iWorkStyle == 3))
    mode = "WorkStyle = " + std::to_string(state_.m_iWorkStyle);
  if (!mode.empty()) {
    const JobMessage m{job_text::kModeNotAvailable, mode};
    const std::string text = ComposeJobMessage(GetLangString(m.text_id), m);
    MessageBox(m_hWnd, text.c_str(), "", MB_OK);
    return -1;
  }
  SimulateJob();
  return 1;
}

void CQuelmarkView::SimulateJob() {
  if (m_bSimulating) {
    StopSimulation();
    return;
  }
  m_bSimulating = true;
  StartJob();
  m_job.sim_points.clear();
  m_job.simulating = true;
  double laser_on = 0.0;
  double travel = 0.0;
  int seconds = 0;
  const int built = BuildAndEstimateJob(m_job, laser_on, travel, seconds);
  m_job.simulating = false;
  std::vector<JobSimPoint> path = std::move(m_job.sim_points);
  m_job.sim_points.clear();
  if (built != 1 || path.empty()) {
    StopSimulation();
    return;
  }
  m_simulation.reset(new SimulationRun(std::move(path)));
  if (m_simulation->walker.Done()) {
    StopSimulation();  // one record: nothing to draw
    return;
  }
  SetTimer(m_hWnd, kSimulationTimer, kSimulationTickMs, nullptr);
}

void CQuelmarkView::OnSimulationTick() {
  SimulationRun* run = m_simulation.get();
  if (run == nullptr || !m_bSimulating) {
    StopSimulation();
    return;
  }
  if (run->pause_ms > 0.0) {
    run->pause_ms -= kSimulationTickMs;
    return;
  }
  run->pause_ms += run->walker.Tick(static_cast<double>(m_simulationStep), run->strokes);
  Invalidate();
  if (run->walker.Done()) StopSimulation();
}

void CQuelmarkView::StopSimulation() {
  const bool was = m_bSimulating || m_simulation != nullptr;
  m_bSimulating = false;
  KillTimer(m_hWnd, kSimulationTimer);
  m_simulation.reset();
  if (was) Invalidate();
  if (m_onSimulationStopped) m_onSimulationStopped();
}

void CQuelmarkView::DrawSimulation(HDC dc) {
  if (m_simulation == nullptr || m_simulation->strokes.empty()) return;
  const Gk_Tran to_screen = m_operation.drawing_to_screen();
  const auto draw = [&](bool laser) {
    platform::ScopedPen pen(dc, PS_SOLID, 2, laser ? kBurnPen : kTravelPen);
    for (const SimulationStroke& s : m_simulation->strokes) {
      if (s.laser != laser) continue;
      const Gk_Pt a = s.from * to_screen;
      const Gk_Pt b = s.to * to_screen;
      MoveToEx(dc, static_cast<int>(a.x()), static_cast<int>(a.y()), nullptr);
      LineTo(dc, static_cast<int>(b.x()), static_cast<int>(b.y()));
    }
  };
  draw(false);
  draw(true);
}

// The job simulation of the path-sort pane: the job is built once while
// the emitters record its path, and a timer then walks a pen along that
// path, red where the laser burns and green where the head travels. The
// animation holds nothing but the recorded points, so the drawing may
// change under it without harm, and Qt keeps painting between ticks.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cadcore/entities/group.h"
#include "cadcore/kernel/drawing.h"
#include "cadcore/kernel/object_list.h"
#include "cadcore/operation/operation.h"
#include "cnc/base/array_layout.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_messages.h"
#include "jobstream/heads/head_division.h"
#include "platform/dialogs/message_box.h"
#include "platform/gdi/scoped_gdi.h"
#include "platform/loop/message_loop.h"
#include "shell/language/language.h"
#include "shell/state/app_state.h"
#include "view/simulation/simulation_walker.h"
#include "view/simulation/two_head_walker.h"
#include "view/view/quelmark_view.h"

namespace {

constexpr UINT kSimulationTickMs = 30;
// Continuous cut with two heads on one beam is not simulated.
constexpr char kModeNotSimulatedKey[] = "SimulationModeRefused";
constexpr char kModeNotSimulatedText[] = "该模式暂不支持模拟演示功能！";
constexpr COLORREF kBurnPen = 0x0000FF;    // red
constexpr COLORREF kTravelPen = 0x00FF00;  // green
constexpr COLORREF kHead2BurnPen = 0xFF00FF;  // magenta
constexpr double kTableTolerance = 0.01;  // mm

enum ContinuousSimulation { kContinuousApplies, kContinuousSwitchedOff, kContinuousRefused };

// Whether a drawing is simulated as a continuous cut: pictures, fills and
// old-style groups switch continuous cut off; a block must hold nothing the
// continuous cut refuses (the job's own group check marks its members).
ContinuousSimulation ContinuousSimulationCheck(JobContext& job, Dw_Object_List& list) {
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
    const int id = o->object_id();
    if (id == Dw_Object::kHatch || id == Dw_Object::kGroup || id == Dw_Object::kImage)
      return kContinuousSwitchedOff;
  }
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next())
    if (o->object_id() == Dw_Object::kBlockNew &&
        !CheckGroupForJob(job, *static_cast<Dw_Container*>(o)))
      return kContinuousRefused;
  return kContinuousApplies;
}

}  // namespace

struct SimulationRun {
  explicit SimulationRun(std::vector<JobSimPoint> path) : walker(std::move(path)) {}
  explicit SimulationRun(const std::vector<TwoHeadSimRecord>& records)
      : walker({}), heads(std::make_unique<TwoHeadWalker>(records)) {}
  bool Done() const { return heads != nullptr ? heads->Done() : walker.Done(); }
  SimulationWalker walker;
  std::unique_ptr<TwoHeadWalker> heads;  // a two-head job walks both heads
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
    MessageBox(m_hWnd, GetLangString(job_text::kDrawFirst), "", MB_OK);
    return -1;
  }
  StartJob();
  const bool two_heads =
      state_.m_iMulEnable == 1 && (state_.m_iWorkStyle == 1 || state_.m_iWorkStyle == 3);
  if (state_.m_iLianXu != 0) {
    switch (ContinuousSimulationCheck(m_job, drawing->object_list())) {
      case kContinuousRefused:
        MessageBox(m_hWnd, GetLangString(job_text::kNotContinuous), "", MB_OK);
        return -1;
      case kContinuousApplies:
        if (two_heads) {
          MessageBox(m_hWnd, ReadLangText(kModeNotSimulatedKey, kModeNotSimulatedText), "",
                     MB_OK);
          return -1;
        }
        SimulateContinuousCut();
        return 1;
      default:
        break;
    }
    // Pictures, fills or old-style groups switch continuous cut off: the
    // drawing is simulated as the ordinary job of its head mode, and the
    // settings are back as they were once that job is built.
    state_.m_workInfo.countStyle = 0;
  }
  const int lian_xu = state_.m_iLianXu;
  state_.m_iLianXu = 0;
  int result = 1;
  if (two_heads) {
    StartJob();
    const int refused = CheckTwoHeadDrawing(drawing->object_list(), m_job.settings.table_width,
                                            m_job.settings.table_height, kTableTolerance);
    if (refused != 0) {
      MessageBox(m_hWnd, GetLangString(refused), "", MB_OK);
      result = -1;
    } else {
      SimulateTwoHeadJob();
    }
  } else {
    SimulateJob();
  }
  state_.m_iLianXu = lian_xu;
  return result;
}

void CQuelmarkView::SimulateContinuousCut() {
  if (m_bSimulating) return;
  m_bSimulating = true;
  StartJob();  // which also reads the feed direction of the settings
  m_job.sim_points.clear();
  m_job.simulating = true;
  // The builder cuts copies section by section and puts the user's own
  // objects back before it returns; the recorded path is all the animation
  // keeps, laid back onto the drawing where the user sees it.
  const int built = BuildContinuousCutJob(m_job);
  m_job.simulating = false;
  std::vector<JobSimPoint> path = std::move(m_job.sim_points);
  m_job.sim_points.clear();
  AnimateRecordedPath(built == 1, std::move(path));
}

void CQuelmarkView::SimulateTwoHeadJob() {
  if (m_bSimulating) {
    StopSimulation();
    return;
  }
  m_bSimulating = true;
  StartJob();
  m_job.two_head_records.clear();
  // Entities outside the grid lose the marks an earlier job left on them,
  // so every band takes its entities again.
  if (m_job.drawing != nullptr) {
    for (Dw_Object* o = m_job.drawing->get_head(); o != nullptr; o = o->next())
      if (o->user_value(kUserSlotArrayGroup) < 1 && o->user_value(kUserSlotDoneMark) > 0 &&
          o->user_data() != nullptr)
        o->user_data()[kUserSlotDoneMark] = -1;
  }
  const int add_obj_yh = state_.m_iAddObjYh;
  m_job.simulating = true;
  double laser_on = 0.0;
  double travel = 0.0;
  int seconds = 0;
  const int built = BuildAndEstimateJob(m_job, laser_on, travel, seconds);
  m_job.simulating = false;
  m_job.sim_points.clear();
  state_.m_iAddObjYh = add_obj_yh;
  std::vector<TwoHeadSimRecord> records = std::move(m_job.two_head_records);
  m_job.two_head_records.clear();
  if (built != 1 || records.empty()) {
    StopSimulation();
    return;
  }
  m_simulation.reset(new SimulationRun(records));
  if (m_simulation->Done()) {
    StopSimulation();
    return;
  }
  SetTimer(m_hWnd, kSimulationTimer, kSimulationTickMs, nullptr);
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
  AnimateRecordedPath(built == 1, std::move(path));
}

void CQuelmarkView::AnimateRecordedPath(bool built, std::vector<JobSimPoint> path) {
  if (!built || path.empty()) {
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
  const double step = static_cast<double>(m_simulationStep);
  if (run->heads != nullptr)
    run->heads->Tick(step, run->strokes);
  else
    run->pause_ms += run->walker.Tick(step, run->strokes);
  Invalidate();
  if (run->Done()) StopSimulation();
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
  const auto draw = [&](bool laser, bool head2) {
    const COLORREF colour = !laser ? kTravelPen : head2 ? kHead2BurnPen : kBurnPen;
    platform::ScopedPen pen(dc, PS_SOLID, 2, colour);
    for (const SimulationStroke& s : m_simulation->strokes) {
      if (s.laser != laser || (laser && s.head2 != head2)) continue;
      const Gk_Pt a = s.from * to_screen;
      const Gk_Pt b = s.to * to_screen;
      MoveToEx(dc, static_cast<int>(a.x()), static_cast<int>(a.y()), nullptr);
      LineTo(dc, static_cast<int>(b.x()), static_cast<int>(b.y()));
    }
  };
  draw(false, false);
  draw(true, false);
  draw(true, true);
}

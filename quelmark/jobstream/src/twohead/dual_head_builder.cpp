// The two-head smart job: preparation, the grid walk with its bands of free
// entities, the end feed, and the restore of the drawing.
#include "jobstream/twohead/dual_head_builder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/base/array_layout.h"
#include "cnc/module/file_module.h"
#include "geomkit/values/transform.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/heads/head_division.h"
#include "jobstream/preparation/job_preparation.h"
#include "jobstream/twohead/two_laser_output.h"

#include "dual_head_job.h"

namespace twohead_build {

// A stream error takes precedence over what. Fail always returns false, so callers write return
// Fail(...) or ok || Fail("").
bool DualHeadJob::Fail(const std::string& what) {
  if (ctx_.stream.failed()) {
    ctx_.Show(job_text::kJobDataError, ctx_.stream.error());
  } else if (!what.empty()) {
    ctx_.Show(job_text::kPathPlanningFailed, what);
  }
  return false;
}

// Every used layer with output 1 must be a vector cut or dot layer. A bitmap or any other mode
// shows kHeadsCutOnly and stops the job. With no layer table every layer passes.
bool DualHeadJob::CheckLayers() {
  if (ctx_.layers == nullptr) return true;
  for (const UsedLayer& u : ctx_.layers->m_vUsedLay) {
    if (!u.used) continue;
    const bool bitmap = u.mode == kLayerModeBitmap;
    const LayerInfo* r = bitmap ? ctx_.BitmapLayer(u.layer) : ctx_.VectorLayer(u.layer);
    if (r == nullptr || r->output != 1) continue;
    if (bitmap || (r->mode != kLayerModeCut && r->mode != kLayerModeDot)) {
      ctx_.Show(job_text::kHeadsCutOnly);
      return false;
    }
  }
  return true;
}

// The start corner picks the lower left (0 or 2), the upper left (1) or the centre of the
// drawing's extents. sort_dir 0 to 3 then moves that point onto the top, bottom, left or right
// edge. Without extents current_ is left unchanged.
void DualHeadJob::SetSorterStart() {
  Gk_Rect extents;
  Gk_Rect all;
  if (ctx_.drawing == nullptr || !api_dw_get_entity_list_rect(*ctx_.drawing, extents, all)) return;
  const int corner = s_.start_corner;
  if (corner == 0 || corner == 2) {
    current_ = Gk_Pt(Lft(all), Btm(all), 0.0);
  } else if (corner == 1) {
    current_ = Gk_Pt(Lft(all), Tp(all), 0.0);
  } else {
    current_ = all.center();
  }
  switch (s_.sort_dir) {
    case 0: current_ = Gk_Pt(current_.x(), Tp(all), 0.0); break;
    case 1: current_ = Gk_Pt(current_.x(), Btm(all), 0.0); break;
    case 2: current_ = Gk_Pt(Lft(all), current_.y(), 0.0); break;
    case 3: current_ = Gk_Pt(Rgt(all), current_.y(), 0.0); break;
    default: break;
  }
}

// Outside continuous cut the stream is cleared and a job head is written. With continuous cut the
// section's writes append to what is there. Only sort_dir 0 walks rows downward.
bool DualHeadJob::Begin() {
  ctx_.two_heads.copies.clear();
  if (!CheckLayers()) return false;
  SetSorterStart();
  if (const CFileModule* m = ctx_.layout_grid) {
    templates_ = m->m_ArrayLayout.vTemplateId;
    rows_ = m->m_iArrayRows;
    columns_ = m->m_iArrayCols;
  }
  JobStream& out = ctx_.stream;
  out.ResetXYRemainders();
  ctx_.ordered->clear();
  if (s_.continuous_cut == 0) {
    ctx_.planner_time = 0.0;
    out.Clear();
    out.WriteJobHead();
  }
  if (s_.new_protocol) out.Write(JobOpcode::kStartAcceleration, {s_.start_acc});
  rows_rising_ = s_.sort_dir != 0;
  reverse_ = false;
  TwoHeadState& t = ctx_.two_heads;
  t.first_point = false;
  t.no_grid_written = false;
  t.layer = -1;
  ctx_.planner.SetAnalyParameter(s_.min_len, s_.cure, s_.error_len);
  ctx_.planner.SetMotionParameter(s_.start_vel, 0, 0, s_.x_data, s_.y_data, 0, s_.none_vel,
                                  s_.none_acc, s_.start_acc, s_.none_jerk);
  return !out.failed();
}

bool DualHeadJob::CellAt(int row, int column) const {
  for (int index : templates_)
    if (GridCellExists(ctx_, index, row, column)) return true;
  return false;
}

// distance_ keeps the last written value, so Cell can pass it on when the distance does not
// change.
void DualHeadJob::WriteDistance(double mm) {
  distance_ = mm;
  ctx_.stream.Write(JobOpcode::kHeadDistance, {mm});
}

// The grid entities of the walk's list by cell, and the cells the list holds.
void DualHeadJob::IndexCells() {
  by_cell_.clear();
  ctx_.two_heads.cells.clear();
  for (Dw_Drawable* e : all_) {
    if (IsFreeEntity(e)) continue;
    const std::array<int, 3> key{DualSlot(e, kUserSlotArrayGroup), DualSlot(e, kUserSlotArrayRow),
                                 DualSlot(e, kUserSlotArrayCol)};
    by_cell_[key].push_back(e);
    ctx_.two_heads.cells.insert(key);
  }
}

// ctx_.drawing must be non-null; BuildDualHeadJob checks it. Cells are indexed before Begin, and
// (Fail(""), 0) shows the stream error and returns 0.
int DualHeadJob::Run() {
  for (Dw_Object* o = ctx_.drawing->get_head(); o != nullptr; o = o->next())
    if (o->is_drawable()) all_.push_back(static_cast<Dw_Drawable*>(o));
  IndexCells();
  if (!Begin() || !Grid()) return 0;
  if (s_.continuous_cut == 0) ctx_.stream.WriteEnd();
  return ctx_.stream.failed() ? (Fail(""), 0) : 1;
}

// all_ is replaced by the section's non-null entities. For a later section the sorter and the head
// both start at ctx.position, and the head's final place is written back there.
bool DualHeadJob::WalkSection(const std::vector<Dw_Drawable*>& entities, bool later) {
  all_.clear();
  for (Dw_Drawable* e : entities)
    if (e != nullptr) all_.push_back(e);
  IndexCells();
  if (later) current_ = position_ = ctx_.position;
  const bool walked = Grid();
  ctx_.position = position_;
  return walked;
}

}  // namespace twohead_build

DualHeadSections::DualHeadSections(JobContext& ctx)
    : ctx_(ctx), job_(std::make_unique<twohead_build::DualHeadJob>(ctx)) {}

DualHeadSections::~DualHeadSections() { ctx_.two_heads.cells.clear(); }

bool DualHeadSections::Begin() { return job_->BeginSections(); }

bool DualHeadSections::Walk(const std::vector<Dw_Drawable*>& section) {
  // The first walk is not later; every following walk is.
  const bool later = walked_;
  walked_ = true;
  return job_->WalkSection(section, later);
}

int BuildDualHeadJob(JobContext& ctx) {
  // The ordered list is copied before preparation. Both RestoreHeadSplit and the copy's return run
  // whether or not the job was built.
  std::vector<Dw_Drawable*> kept_order = *ctx.ordered;
  int result = 0;
  if (ctx.drawing != nullptr && PrepareJob(ctx) == 1) {
    twohead_build::DualHeadJob job(ctx);
    result = job.Run();
  }
  // The fragments go, the user's own entities come back where they stood.
  RestoreHeadSplit(ctx);
  ctx.two_heads.cells.clear();
  *ctx.ordered = std::move(kept_order);
  return result;
}

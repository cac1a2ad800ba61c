// Where the second head stands for the job, and what each head cuts.
#include "two_head_frame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/module/file_module.h"
#include "jobstream/context/job_context.h"
#include "jobstream/heads/head_columns.h"
#include "jobstream/heads/head_division.h"

namespace {

// Start mode in which the record keeps its own start X; for any other mode PrepareTwoHeadFrame
// overwrites startXUm with the frame's left edge.
constexpr int kStartCustomMode = 3;

// Millimetres to micrometres, truncated toward zero and clamped to the int32 range, with NaN
// giving 0. Example: 12.3456 mm gives 12345.6, then 12345; 3e6 mm saturates at the int32 maximum.
std::int32_t HeadUm(double mm) {
  const double v = mm * 1000.0;
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// False without a module or without template entities; otherwise it answers what the list-rect
// call answers, and the caller reads `out` as the grid cell.
bool CellExtents(const CFileModule* m, Gk_Rect& out) {
  if (m == nullptr || m->m_ArrayLayout.vTemplateObj.empty()) return false;
  Gk_Rect extents;
  return api_dw_get_entity_list_rect(m->m_ArrayLayout.vTemplateObj, extents, out);
}

// Writes only when the entity carries user data and the slot index is below m_iUserCount; any
// other entity is left as it is.
void SetSlotValue(Dw_Object& e, int i, int v) {
  if (e.user_data() != nullptr && i < m_iUserCount) e.user_data()[i] = v;
}

// The grid does not fit the table with both heads: it is cut as free
// entities.
void DropGrid(JobContext& ctx) {
  if (CFileModule* m = ctx.layout_grid) {
    // After this, rows and columns read -1 and CellExtents on this module answers false.
    m->m_iArrayRows = m->m_iArrayCols = -1;
    m->m_ArrayLayout.vTemplateId.clear();
    m->m_ArrayLayout.vTemplateObj.clear();
  }
  // Every entity loses its group and row slot, so each one counts as free (group below 1) in
  // FreeRightWithin and in the done-mark loop.
  for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next()) {
    SetSlotValue(*o, kUserSlotArrayGroup, -1);
    SetSlotValue(*o, kUserSlotArrayRow, -1);
  }
}

// The right edge of the free entities head 1 reaches alone.
double FreeRightWithin(JobContext& ctx, double limit, double fallback) {
  // Starts at `fallback`, so with no qualifying entity the answer is `fallback`. Only drawables
  // outside an array group whose right edge lies at or left of `limit` can raise it.
  double right = fallback;
  for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next()) {
    if (!o->is_drawable() || o->user_value(kUserSlotArrayGroup) >= 1) continue;
    const double r = static_cast<Dw_Drawable*>(o)->all_rect().rb().x();
    if (r <= limit) right = std::max(right, r);
  }
  return right;
}

}  // namespace

int PrepareTwoHeadFrame(JobContext& ctx, const TwoHeadFrameInput& in) {
  const JobSettings& s = ctx.settings;
  _WORK_INFO_V0& info = *ctx.info;
  // With no drawing this answers 1 and leaves the record and home point untouched.
  if (ctx.drawing == nullptr) return 1;
  const CFileModule* m = ctx.layout_grid;
  const int rows = m != nullptr ? m->m_iArrayRows : -1;
  const int columns = m != nullptr ? m->m_iArrayCols : -1;
  Gk_Rect cell;
  const bool has_cell = CellExtents(m, cell);
  // A grid needs a cell rectangle and more than one row or column; a 1x1 layout is handled as free
  // entities.
  const bool grid = has_cell && (rows > 1 || columns > 1);
  const HeadGrid g = m != nullptr ? HeadGridOf(m->m_ArrayLayout, rows, columns,
                                               has_cell ? cell.width() : 0.0)
                                  : HeadGrid{};
  const double drawing_width = std::max(grid ? g.Width() : 0.0, in.array_width);
  double frame_width = in.frame_width;
  // On a two-head controller, in.frame_width is replaced by the drawing's width when there is a
  // grid, else by the array width. Either way the next line keeps it at least drawing_width.
  if (s.controller_two_heads) frame_width = grid ? in.drawing.width() : in.array_width;
  frame_width = std::max(frame_width, drawing_width);

  const HeadPlan p = PlanHeads(g, s.min_dis, s.table_width, frame_width);
  // A refused plan answers what Show answers. drop_grid turns the grid's entities into free ones
  // before the plan's values are stored.
  if (p.refused) return ctx.Show(job_text::kBeyondMachineRange);
  if (p.drop_grid) DropGrid(ctx);
  TwoHeadValues& v = ctx.two_heads.values;
  v = {p.distance, p.offset, p.adjusted, p.head1_columns};
  // How far the cell's left edge lies right of the job's left edge, never negative. Example: cell
  // at x 15 and job at x 10 give 5, so a planned width of 302.7 makes frame_width at least
  // trunc(307.7) = 307.
  const double o = has_cell ? std::max(0.0, cell.lt().x() - in.job.lt().x()) : 0.0;
  frame_width = std::max(frame_width, std::trunc(p.width + o));

  // Free entities are marked done by the bands as they go.
  for (Dw_Object* e = ctx.drawing->get_head(); e != nullptr; e = e->next())
    if (e->user_value(kUserSlotArrayGroup) < 1) SetSlotValue(*e, kUserSlotDoneMark, -1);
  double left = in.frame_x;
  double right = in.frame_x + frame_width;
  // When OptimiseAddData answers 0, this returns 0 before the home point or any record width is
  // written.
  if (OptimiseAddData(ctx, left, right) == 0) return 0;

  ctx.home = Gk_Pt(in.frame_x, ctx.home.y(), 0.0);
  if (info.startMode != kStartCustomMode) info.startXUm = HeadUm(in.frame_x);
  info.drawingOriginXUm = info.frameOriginXUm = HeadUm(in.frame_x);
  double width = frame_width;
  // With two columns and head 1 holding one, free entities that head 1 reaches beside its column
  // can widen the frame. Example: l 0, offset 200 and a rightmost free edge of 180 give a width of
  // at least 380; with no such entity, the width is at least the offset.
  if (columns == 2 && v.head1_columns == 1) {
    const double l = in.drawing.lt().x();
    width = std::max(width, v.offset + FreeRightWithin(ctx, v.offset + l, l) - l);
  }
  // The drawing and frame widths get the same value, which ctx.sizes also keeps.
  info.drawingWidthUm = info.frameWidthUm = HeadUm(width);
  info.headDistanceUm = HeadUm(v.distance);
  ctx.sizes.frame_width = width;
  return 1;
}

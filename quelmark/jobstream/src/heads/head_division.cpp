// Which head cuts what, and the cut at the head line.
#include "jobstream/heads/head_division.h"

#include <algorithm>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/base/array_layout.h"
#include "cnc/module/file_module.h"
#include "geomkit/lists/rect.h"
#include "jobstream/context/cut_extents.h"
#include "jobstream/context/job_context.h"
#include "jobstream/context/job_messages.h"
#include "jobstream/heads/line_cut.h"

namespace {

constexpr double kHeadTolerance = 0.1;  // mm
constexpr int kStartImmediate = 0;
constexpr int kNoDivision = 3;           // the link's work-path selection that divides nothing

int Slot(const Dw_Object& e, int i) { return e.user_value(i); }

// Writes only when the entity has user data and the index is below m_iUserCount; otherwise the
// value is dropped.
void SetSlot(Dw_Object& e, int i, int v) {
  if (e.user_data() != nullptr && i < m_iUserCount) e.user_data()[i] = v;
}

bool SingleCell(const JobContext& ctx) {
  const CFileModule* m = ctx.layout_grid;
  return m == nullptr || (m->m_iArrayRows <= 1 && m->m_iArrayCols <= 1);
}

// An array-group value below 1 counts as free.
bool IsFree(const Dw_Object& e) { return Slot(e, kUserSlotArrayGroup) < 1; }

// The new polyline takes the source's color, array group and row; the caller owns it, and
// SplitAtHeadLine records it so RestoreHeadSplit deletes it.
Dw_Lines* MakeFragment(const std::vector<Gk_Pt>& pts, const Dw_Drawable& source) {
  auto* fragment = new Dw_Lines();
  fragment->init(static_cast<int>(pts.size()), pts.data());
  fragment->SetColor(source.GetColor(), false);
  SetSlot(*fragment, kUserSlotArrayGroup, Slot(source, kUserSlotArrayGroup));
  SetSlot(*fragment, kUserSlotArrayRow, Slot(source, kUserSlotArrayRow));
  fragment->build_draw();
  return fragment;
}

bool HoldsFreeGroup(const Dw_Object_List& drawing) {
  for (Dw_Object* o = drawing.get_head(); o != nullptr; o = o->next())
    if (o->object_id() == Dw_Object::kBlockNew && IsFree(*o)) return true;
  return false;
}

// True when the entity reaches into both head zones; with immediate start the bounds are taken
// from left. With width 600, offset 300, left 0 and immediate start, it holds when max x exceeds
// 299.9 and min x is under 300.1.
bool NeedsSplit(const JobContext& ctx, const Gk_Rect& r, double left, double a) {
  const double w = ctx.settings.real_width;
  const double min_x = r.lt().x();
  const double max_x = r.rb().x();
  if (ctx.info->startMode == kStartImmediate)
    return max_x - left > w - a - kHeadTolerance && min_x - left - kHeadTolerance < a;
  return min_x < a + left + kHeadTolerance && max_x > w - a - kHeadTolerance;
}

// The output vector layers' free geometry entities, in drawing order.
std::vector<Dw_Drawable*> DivisibleEntities(const JobContext& ctx) {
  std::vector<Dw_Drawable*> out;
  if (ctx.layers == nullptr) return out;
  for (const UsedLayer& u : ctx.layers->m_vUsedLay) {
    if (u.mode == kLayerModeBitmap) continue;
    const LayerInfo* r = ctx.VectorLayer(u.layer);
    if (r == nullptr || r->output != 1) continue;
    for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next()) {
      if (o->object_type() != Dw_Object::kGeometry || !IsFree(*o)) continue;
      auto* e = static_cast<Dw_Drawable*>(o);
      if (e->GetColor() == r->layer) out.push_back(e);
    }
  }
  return out;
}

// Index 0 or less puts the entity first, the count or more last, else before the entity now at
// that index.
void LinkAt(Dw_Object_List& list, Dw_Object* e, int index) {
  if (index <= 0) {
    list.add_head(e);
  } else if (index >= list.count()) {
    list.add_tail(e);
  } else {
    list.insert(e, list.get(index));
  }
}

}  // namespace

// Checks in order: reaching past w - a (from left, or from zero unless immediate start) gives head
// 2; a single cell or a start within a of left gives head 1; a start past the middle gives head 2;
// an end at least a short of right gives head 1; anything else stays on head 2. A head-1 entity
// pushes right out to its max x plus a; the result is always 1.
int AssignHeads(JobContext& ctx, Dw_Drawable& entity, double& left, double& right, double a) {
  const double w = ctx.settings.real_width;
  const Gk_Rect& r = entity.rect();
  const double min_x = r.lt().x();
  const double max_x = r.rb().x();
  const double mid = (left + right) / 2.0;
  int head = 2;
  if (max_x - left > w - a) {
    head = 2;
  } else if (max_x > w - a && ctx.info->startMode != kStartImmediate) {
    head = 2;
  } else if (SingleCell(ctx) || min_x < left + a) {
    head = 1;
  } else if (min_x > mid) {
    head = 2;
  } else if (max_x + a <= right) {
    head = 1;
  }
  SetSlot(entity, kUserSlotHead, head);
  if (head == 1) right = std::max(right, max_x + a);
  return 1;
}

// The cut line is the drawing's left edge plus a, but no more than width minus a: left 10, a 300,
// width 600 cut at 300. With fewer than two pieces nothing changes and 0 comes back; otherwise the
// source leaves the drawing undeleted, kept with its index for RestoreHeadSplit, and each piece is
// appended and given a head.
int SplitAtHeadLine(JobContext& ctx, Dw_Drawable& entity, double& left, double& right,
                    double a) {
  if (entity.object_type() != Dw_Object::kGeometry || ctx.drawing == nullptr) return 0;
  Gk_Rect extents;
  Gk_Rect overall;
  if (!api_dw_get_entity_list_rect(*ctx.drawing, extents, overall)) return 0;
  const double x = std::min(overall.lt().x() + a, ctx.settings.real_width - a);
  const std::vector<std::vector<Gk_Pt>> fragments =
      CutAtLines(static_cast<Dw_Geom&>(entity).segment_set(), {x});
  if (fragments.size() < 2) return 0;
  const int index = static_cast<int>(ctx.drawing->find(&entity));
  ctx.drawing->remove(&entity);
  ctx.two_heads.sources.push_back({&entity, index});
  for (const std::vector<Gk_Pt>& pts : fragments) {
    Dw_Lines* fragment = MakeFragment(pts, entity);
    ctx.drawing->add_tail(fragment);
    ctx.two_heads.fragments.push_back(fragment);
    AssignHeads(ctx, *fragment, left, right, a);
  }
  return static_cast<int>(fragments.size());
}

int OptimiseAddData(JobContext& ctx, double& left, double& right) {
  if (ctx.clear_selection) ctx.clear_selection();
  if (ctx.drawing == nullptr) return 1;
  if (HoldsFreeGroup(*ctx.drawing)) return ctx.Show(job_text::kNoGroupsInHeadDivision);
  // Undoes any earlier split first, so repeated runs start from the original entities; work-path
  // selection 3 stops right after that.
  RestoreHeadSplit(ctx);
  if (ctx.settings.work_path_sel == kNoDivision) return 1;
  const double a = ctx.two_heads.values.offset;
  for (Dw_Drawable* e : DivisibleEntities(ctx)) {
    // An entity that needs a split but yields fewer than two pieces gets a head whole.
    if (NeedsSplit(ctx, e->rect(), left, a) && SplitAtHeadLine(ctx, *e, left, right, a) > 0)
      continue;
    AssignHeads(ctx, *e, left, right, a);
  }
  return 1;
}

void RestoreHeadSplit(JobContext& ctx) {
  TwoHeadState& t = ctx.two_heads;
  for (Dw_Drawable* fragment : t.fragments) {
    if (ctx.drawing != nullptr) ctx.drawing->remove(fragment);
    delete fragment;
  }
  t.fragments.clear();
  // Relinks in reverse order of removal, so each index is as it was when that source was taken
  // out.
  for (auto it = t.sources.rbegin(); it != t.sources.rend(); ++it)
    if (ctx.drawing != nullptr) LinkAt(*ctx.drawing, it->entity, it->index);
  t.sources.clear();
}

int CheckTwoHeadDrawing(Dw_Object_List& list, double table_width, double table_height,
                        double tolerance) {
  // The walk ends at the first template; copies met before it need it.
  bool has_template = false;
  bool has_copies = false;
  for (Dw_Object* o = list.get_head(); o != nullptr && !has_template; o = o->next()) {
    const int set = o->user_value(kUserSlotArrayGroup);
    const int row = o->user_value(kUserSlotArrayRow);
    const int column = o->user_value(kUserSlotArrayCol);
    has_template = set == 1 && row == 0 && column == 0;
    has_copies = has_copies || (set > 0 && (row > 0 || column > 0));
  }
  // Returns the message code, or 0 when the drawing passes.
  if (!has_template && has_copies) return job_text::kNoLayoutTemplate;
  Gk_Rect cut;
  if (CutExtents(list, cut) && !RectOnTable(cut, table_width, table_height, tolerance))
    return job_text::kBeyondMachineRange;
  return 0;
}

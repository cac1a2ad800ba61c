// Continuous cutting: material longer than the table is cut one work-area
// section at a time in one job, the material fed between sections. Each
// section is built by the single-head builder, or, with two heads on one
// beam, walked by the two-head grid walk begun once for the whole job.
//
// The user's own objects never take part: they are taken out of the drawing
// and wait unlinked while copies of them (groups dissolved into copies of
// their members) are placed, split and moved. On every exit the copies go and
// the same objects come back in their order, so undo records that point at
// them stay valid.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "cadcore/entities/group.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "jobstream/builder/job_builder.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/heads/head_division.h"
#include "jobstream/preparation/job_preparation.h"
#include "jobstream/section/work_sections.h"
#include "jobstream/twohead/dual_head_builder.h"

namespace {

constexpr int kCopiedSlots[] = {kSectionSlot, 6, 7, 8};
// A drawing needs far fewer sections than this; more means the loop stalls.
constexpr int kMaxSections = 100000;

// The section mark an entity's layer gives it: −1 to be cut, 1 not output;
// false for a listed layer that is neither cut nor dot.
bool MarkByLayer(JobContext& ctx, Dw_Drawable& e) {
  int mark = -1;
  if (ctx.layers != nullptr) {
    for (const UsedLayer& used : ctx.layers->m_vUsedLay) {
      const LayerInfo* r = ctx.VectorLayer(used.layer);
      if (r == nullptr || r->layer != e.GetColor()) continue;
      if (r->mode != kLayerModeCut && r->mode != kLayerModeDot) return false;
      mark = r->output == 1 ? -1 : 1;
      break;
    }
  }
  SetSectionMark(e, mark);
  return true;
}

// Copies of every cuttable entity under `o`, groups dissolved, in order.
bool CopyLeaves(Dw_Object* o, std::vector<Dw_Drawable*>& out) {
  if (o->object_id() == Dw_Object::kBlockNew) {
    Gk_Void_List& members = static_cast<Dw_Container*>(o)->object_list();
    for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next())
      if (n->entity() != nullptr && !CopyLeaves(static_cast<Dw_Object*>(n->entity()), out))
        return false;
    return true;
  }
  Dw_Object* copy = nullptr;
  if (!o->copy_to(copy) || copy == nullptr) return false;
  auto* d = dynamic_cast<Dw_Drawable*>(copy);
  if (d == nullptr) {
    delete copy;
    return true;  // nothing to cut
  }
  std::int32_t* slots = d->user_data();
  if (slots != nullptr)
    for (int slot : kCopiedSlots) slots[slot] = o->user_value(slot);
  d->build_draw();
  out.push_back(d);
  return true;
}

// The running extents of the sections (µm) and what the first section set.
struct SectionExtents {
  std::int64_t draw_lo[2];
  std::int64_t draw_hi[2] = {0, 0};
  std::int64_t frame_lo[2];
  std::int64_t frame_hi[2] = {0, 0};
  bool first = true;
  std::int32_t start[2] = {0, 0};
  std::int32_t first_origin[2] = {0, 0};

  explicit SectionExtents(const JobSettings& s)
      : draw_lo{static_cast<std::int64_t>(s.table_width * 1000), static_cast<std::int64_t>(s.table_height * 1000)},
        frame_lo{draw_lo[0], draw_lo[1]} {}

  void Fold(const _WORK_INFO_V0& r) {
    const std::int64_t d[2] = {r.drawingOriginXUm, r.drawingOriginYUm};
    const std::int64_t ds[2] = {r.drawingWidthUm, r.drawingHeightUm};
    const std::int64_t f[2] = {r.frameOriginXUm, r.frameOriginYUm};
    const std::int64_t fs[2] = {r.frameWidthUm, r.frameHeightUm};
    for (int a = 0; a < 2; ++a) {
      draw_lo[a] = std::min(draw_lo[a], d[a]);
      draw_hi[a] = std::max(draw_hi[a], d[a] + ds[a]);
      frame_lo[a] = std::min(frame_lo[a], f[a]);
      frame_hi[a] = std::max(frame_hi[a], f[a] + fs[a]);
    }
    if (!first) return;
    first = false;
    start[0] = r.startXUm;
    start[1] = r.startYUm;
    first_origin[0] = r.drawingOriginXUm;
    first_origin[1] = r.drawingOriginYUm;
  }

  void WriteBack(const JobSettings& s, _WORK_INFO_V0& r) const {
    const auto i32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
    r.drawingOriginXUm = i32(draw_lo[0]);
    r.drawingOriginYUm = i32(draw_lo[1]);
    r.drawingWidthUm = i32(draw_hi[0] - draw_lo[0]);
    r.drawingHeightUm = i32(draw_hi[1] - draw_lo[1]);
    r.frameOriginXUm = i32(frame_lo[0]);
    r.frameOriginYUm = 0;
    r.frameWidthUm = i32(frame_hi[0] - frame_lo[0]);
    r.frameHeightUm = static_cast<std::int32_t>(s.table_height * 1000);
    r.startXUm = start[0];
    r.startYUm = start[1];
    // The first point was recorded against the first section's origin.
    r.firstPointOffsetXUm += i32(first_origin[0] - draw_lo[0]);
    r.firstPointOffsetYUm += i32(first_origin[1] - draw_lo[1]);
  }
};

// The head line's fragments of working copies stay in the working drawing,
// which deletes them with itself; the copies they were cut from are deleted
// now. The user's own objects never reach the head split here.
void KeepHeadFragments(JobContext& ctx) {
  TwoHeadState& t = ctx.two_heads;
  t.fragments.clear();
  for (const HeadSplitSource& source : t.sources) delete source.entity;
  t.sources.clear();
}

// A top-level object of the grid's cell (0, 0): row and column both 0.
bool InFirstCell(const Dw_Object* o) {
  return o->user_value(kUserSlotArrayRow) == 0 && o->user_value(kUserSlotArrayCol) == 0;
}

// Takes the user's objects out of the drawing and puts working copies in
// their place; gives the objects back, in order, when it ends. With two
// heads on one beam the grid record's cell (0, 0) vector points at the
// working copies meanwhile and at the user's objects again afterwards.
class WorkingCopies {
 public:
  explicit WorkingCopies(JobContext& ctx)
      : ctx_(ctx), kept_order_(*ctx.ordered), two_heads_(ctx.settings.two_head_smart()) {}
  WorkingCopies(const WorkingCopies&) = delete;
  WorkingCopies& operator=(const WorkingCopies&) = delete;

  bool Swap() {
    Dw_Object_List& list = *ctx_.drawing;
    std::vector<Dw_Drawable*> copies;
    std::vector<std::size_t> ends;  // the copies of the i-th object end here
    for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
      if (!CopyLeaves(o, copies)) {
        for (Dw_Drawable* c : copies) delete c;
        return false;
      }
      ends.push_back(copies.size());
    }
    while (Dw_Object* o = list.get_head()) {
      list.remove(o);
      saved_.push_back(o);
    }
    for (Dw_Drawable* c : copies) list.add_tail(c);
    ctx_.ordered->clear();
    if (two_heads_) PointCellAtCopies(copies, ends);
    return true;
  }

  ~WorkingCopies() {
    if (ctx_.clear_selection) ctx_.clear_selection();
    KeepHeadFragments(ctx_);
    Dw_Object_List& list = *ctx_.drawing;
    if (!saved_.empty()) list.kill_all();
    for (Dw_Object* o : saved_) list.add_tail(o);
    if (two_heads_ && !saved_.empty() && ctx_.layout_grid != nullptr) {
      std::vector<Dw_Drawable*>& cell = ctx_.layout_grid->m_ArrayLayout.vTemplateObj;
      cell.clear();
      for (Dw_Object* o : saved_)
        if (o->is_drawable() && InFirstCell(o)) cell.push_back(static_cast<Dw_Drawable*>(o));
    }
    *ctx_.ordered = std::move(kept_order_);
  }

 private:
  // The preparation measures the grid's cell on the placed drawing.
  void PointCellAtCopies(const std::vector<Dw_Drawable*>& copies,
                         const std::vector<std::size_t>& ends) {
    if (ctx_.layout_grid == nullptr) return;
    std::vector<Dw_Drawable*>& cell = ctx_.layout_grid->m_ArrayLayout.vTemplateObj;
    std::vector<Dw_Drawable*> working;
    for (Dw_Drawable* e : cell) {
      const auto it = std::find(saved_.begin(), saved_.end(), static_cast<Dw_Object*>(e));
      if (it == saved_.end()) continue;
      const auto i = static_cast<std::size_t>(it - saved_.begin());
      const std::size_t begin = i == 0 ? 0 : ends[i - 1];
      working.insert(working.end(), copies.begin() + static_cast<std::ptrdiff_t>(begin),
                     copies.begin() + static_cast<std::ptrdiff_t>(ends[i]));
    }
    cell = std::move(working);
  }

  JobContext& ctx_;
  std::vector<Dw_Drawable*> kept_order_;
  bool two_heads_;
  std::vector<Dw_Object*> saved_;
};

// With two heads on one beam the preparation runs once over the whole
// placed drawing and the grid is walked section by section; the job record
// keeps what the preparation wrote, over the whole work height.
struct TwoHeadRoad {
  std::unique_ptr<DualHeadSections> walk;
  std::int32_t frame_x = 0;  // µm, as the preparation wrote them
  std::int32_t frame_width = 0;
  std::int32_t start_x = 0;

  // The preparation (which divides the drawing between the heads), the
  // job's y origin at the work area's edge, and the walk begun. False after
  // a message.
  bool Begin(JobContext& ctx, SectionState& st) {
    ctx.ordered->clear();
    if (CheckJobValues(ctx) == 0) return false;
    if (PrepareJob(ctx) != 1) {
      RestoreHeadSplit(ctx);
      return false;
    }
    KeepHeadFragments(ctx);
    ctx.origin = Gk_Pt(ctx.origin.x(), 0.1, 0.0);
    const _WORK_INFO_V0& r = *ctx.info;
    frame_x = r.frameOriginXUm;
    frame_width = r.frameWidthUm;
    start_x = r.startXUm;
    // Seam circles get their heads within the frame the preparation used.
    double left = frame_x * 0.001;
    double right = left + frame_width * 0.001;
    st.assign_heads = [&ctx, left, right](Dw_Drawable* e) mutable {
      AssignHeads(ctx, *e, left, right, ctx.two_heads.values.offset);
    };
    walk = std::make_unique<DualHeadSections>(ctx);
    return walk->Begin();
  }

  // One section's walk. 1 walked (or nothing to walk), 0 after a message.
  int Section(JobContext& ctx, SectionState& st) {
    if (st.output.empty() || ctx.settings.work_path_sel == 3) return 1;
    ctx.ordered->clear();
    if (ctx.layout_grid != nullptr) ctx.layout_grid->m_ArrayLayout.vTemplateObj.clear();
    return walk->Walk(st.output) ? 1 : 0;
  }

  void WriteBack(const SectionState& st, _WORK_INFO_V0& r) const {
    const auto y0 = static_cast<std::int32_t>(st.y0 * 1000.0);
    const auto height = static_cast<std::int32_t>((st.y1 - st.y0) * 1000.0);
    r.drawingOriginXUm = r.frameOriginXUm = frame_x;
    r.drawingOriginYUm = r.frameOriginYUm = y0;
    r.drawingWidthUm = r.frameWidthUm = frame_width;
    r.drawingHeightUm = r.frameHeightUm = height;
    r.startXUm = start_x;
    r.startYUm = y0;
    r.firstPointOffsetXUm += start_x - frame_x;
  }
};

void FinalFeed(JobContext& ctx, const SectionState& st, const Gk_Rect& drawing) {
  const JobSettings& s = ctx.settings;
  const auto feed = [&](double length) {
    if (length > 0.0) EmitFeedMove(ctx, length);
  };
  if (ctx.horizontal_feed) return feed(drawing.width() - st.fed);
  if (s.feed_mode != kFeedByHead) return feed(drawing.heigh() - st.fed);
  const double work_height = st.y1 - st.y0;
  double rest = drawing.heigh() - st.fed + s.z_len;
  while (work_height > 0.0 && rest > work_height && !ctx.stream.failed()) {
    feed(work_height);
    rest -= work_height;
  }
  feed(rest);
}

bool AnyToCutOnPenLayer(const Dw_Object_List& list) {
  for (Dw_Object* o = list.get_head(); o != nullptr; o = o->next()) {
    auto* e = dynamic_cast<Dw_Drawable*>(o);
    if (e != nullptr && e->GetColor() == kPenLayer && SectionMark(*e) == -1) return true;
  }
  return false;
}

// A simulation shows a section's recorded path on the drawing where the
// user sees it: the placement and the feeds so far are taken back off.
void RecordedSectionToDrawing(JobContext& ctx, std::size_t from, const Gk_Vec& placed,
                              const SectionState& st) {
  Gk_Vec fed(0.0, ctx.settings.y_dir ? -st.fed : st.fed, 0.0);
  if (ctx.horizontal_feed) fed = Gk_Vec(st.fed, 0.0, 0.0);
  for (std::size_t i = from; i < ctx.sim_points.size(); ++i)
    ctx.sim_points[i].point -= placed + fed;
}

// One section's entities put in cutting order and built. 1 built (or
// nothing to cut), 0 after a message.
int BuildSection(JobContext& ctx, SectionState& st, SectionExtents& extents) {
  if (st.output.empty()) return 1;
  if (ctx.settings.work_path_sel != 3) {
    ctx.ordered->clear();
    JobOrderRequest request;
    request.current = ctx.position;
    if (ctx.order_entities) {
      if (!ctx.order_entities(st.output, request))
        return ctx.Show(job_text::kJobDataError, "a section cannot be put in cutting order");
    } else {
      ctx.ordered->assign(st.output.begin(), st.output.end());
    }
  }
  if (BuildJobStream(ctx) != 1) return 0;
  extents.Fold(*ctx.info);
  return 1;
}

// The drawing's leading edge to the work area's edge, by one translation,
// which is returned.
Gk_Vec PlaceDrawing(JobContext& ctx, const SectionState& st, const Gk_Rect& drawing) {
  Gk_Vec shift(0.0, 0.0, 0.0);
  if (ctx.horizontal_feed)
    shift = Gk_Vec(st.x1 - 0.1 - drawing.rb().x(), 0.0, 0.0);
  else if (ctx.settings.y_dir)
    shift = Gk_Vec(0.0, st.y0 + 0.1 - drawing.rb().y(), 0.0);
  else
    shift = Gk_Vec(0.0, st.y1 - 0.1 - drawing.lt().y(), 0.0);
  const Gk_Tran move = translate_transf(shift);
  for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next())
    if (auto* e = dynamic_cast<Dw_Drawable*>(o)) e->translate(move, 1);
  return shift;
}

// Everything after the drawing was checked: placement, header, sections,
// final feed and end, extents into the job record. 1 written, else 0.
int RunSections(JobContext& ctx, bool loose, const Gk_Rect& drawing, SectionState& st) {
  const Gk_Vec shift = PlaceDrawing(ctx, st, drawing);
  ctx.planner_time = 0.0;
  ctx.stream.Clear();
  ctx.stream.WriteJobHead();
  ctx.cc_started = false;
  ctx.section_low_y = st.y0;
  ctx.section_high_y = st.y1;
  SectionExtents extents(ctx.settings);
  TwoHeadRoad heads;
  const bool two_heads = ctx.settings.two_head_smart();
  if (two_heads && !heads.Begin(ctx, st)) return 0;
  std::vector<Dw_Drawable*> section;
  std::vector<Dw_Drawable*> waiting;
  for (int pass = 0;; ++pass) {
    if (pass == kMaxSections)
      return ctx.Show(job_text::kJobDataError, "the sections do not come to an end");
    SplitAtWorkArea(ctx, st);
    st.output.clear();
    CollectSection(ctx, st, section, waiting);
    const std::size_t recorded = ctx.sim_points.size();
    if (two_heads) {
      if (heads.Section(ctx, st) != 1) return 0;
    } else if (BuildSection(ctx, st, extents) != 1) {
      ctx.stream.Clear();
      return 0;
    }
    if (ctx.simulating) RecordedSectionToDrawing(ctx, recorded, shift, st);
    // Once nothing is left to cut the final feed moves the rest of the
    // drawing out; one more window's feed here would overshoot the drawing
    // and leave the final feed negative, running the material backwards.
    if (!loose || !st.remaining) break;
    if (!FeedSection(ctx, st, waiting, section)) return 0;
  }
  FinalFeed(ctx, st, drawing);
  ctx.stream.WriteEnd();
  if (ctx.stream.failed()) return ctx.Show(job_text::kJobDataError, ctx.stream.error());
  if (two_heads)
    heads.WriteBack(st, *ctx.info);
  else if (!extents.first)
    extents.WriteBack(ctx.settings, *ctx.info);
  return 1;
}

}  // namespace

bool CheckGroupForJob(JobContext& ctx, Dw_Container& group) {
  bool marked = false;
  Gk_Void_List& members = group.object_list();
  for (Gk_Void_Node* n = members.head(); n != nullptr; n = n->next()) {
    auto* e = static_cast<Dw_Drawable*>(n->entity());
    if (e == nullptr) continue;
    const int id = e->object_id();
    if (id == Dw_Object::kBlockNew) {
      if (!CheckGroupForJob(ctx, *static_cast<Dw_Container*>(e))) return false;
      if (SectionMark(*e) == -1) marked = true;
    } else if (id == Dw_Object::kImage || id == Dw_Object::kGroup) {
      return false;
    } else {
      if (!MarkByLayer(ctx, *e)) return false;
      if (SectionMark(*e) == -1) marked = true;
    }
  }
  SetSectionMark(group, marked ? -1 : 1);
  return true;
}

int BuildContinuousCutJob(JobContext& ctx) {
  const JobSettings& s = ctx.settings;
  if (ctx.drawing == nullptr || ctx.drawing->count() == 0) return ctx.Show(job_text::kDrawFirst);
  bool loose = false;
  for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next()) {
    auto* e = dynamic_cast<Dw_Drawable*>(o);
    const int id = o->object_id();
    bool ok = e != nullptr;
    if (ok && id == Dw_Object::kBlockNew) {
      ok = CheckGroupForJob(ctx, *static_cast<Dw_Container*>(e));
    } else if (ok && (id == Dw_Object::kImage || id == Dw_Object::kGroup)) {
      ok = false;
    } else if (ok) {
      ok = MarkByLayer(ctx, *e);
      loose = true;
    }
    if (!ok) return ctx.Show(job_text::kNotContinuous);
  }
  SectionState st;
  st.x1 = s.table_width;
  st.y1 = s.table_height;
  if ((s.pen == 1 || s.red_laser2) && AnyToCutOnPenLayer(*ctx.drawing)) {
    st.y0 = std::fabs(s.pen_off_y);
    st.y1 = s.table_height - std::fabs(s.pen_off_y);
  }
  if (s.red_laser2) ctx.info->redLaser = 1;
  Gk_Rect box;
  Gk_Rect drawing;
  if (!api_dw_get_entity_list_rect(*ctx.drawing, box, drawing))
    return ctx.Show(job_text::kDrawFirst);
  const bool across_ok =
      ctx.horizontal_feed
          ? drawing.rb().y() >= st.y0 - 0.0001 && drawing.lt().y() <= st.y1 + 0.0001
          : drawing.lt().x() >= st.x0 - 0.0001 && drawing.rb().x() <= st.x1 + 0.0001;
  if (!across_ok) return ctx.Show(job_text::kOrderBeyondWorkArea);
  ctx.info->continuousCut = 1;
  WorkingCopies copies(ctx);
  if (!copies.Swap()) return ctx.Show(job_text::kJobDataError, "the drawing cannot be copied");
  return RunSections(ctx, loose, drawing, st);
}

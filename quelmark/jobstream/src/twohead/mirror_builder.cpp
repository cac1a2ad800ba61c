// The mirror-head job: the partition at the band around the drawing's
// centre, the cut of wide crossing entities at the band edges, and the
// stream with the mirrored part between 43 and 44.
#include "jobstream/twohead/mirror_builder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cadcore/curves/geom.h"
#include "cadcore/curves/lines.h"
#include "cadcore/kernel/drawable.h"
#include "cadcore/kernel/entity_extents.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/base/array_layout.h"
#include "cnc/base/layer_info.h"
#include "cnc/module/file_module.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/heads/head_division.h"
#include "jobstream/heads/line_cut.h"
#include "jobstream/output/entity_output.h"
#include "jobstream/preparation/job_preparation.h"
#include "jobstream/twohead/two_laser_output.h"

#include "dual_head_job.h"

namespace {

using twohead_build::ExtentsOf;
using twohead_build::Lft;

// Tool number passed to WriteLayerSelect for vector and dot layers in the mirror job;
// kMirrorToolPen replaces it for pen-coloured entities when pen output is on.
constexpr int kMirrorToolVector = 0;
constexpr int kMirrorToolPen = 2;
constexpr int kMirrorNoDivision = 3;  // the link's work-path selection that divides nothing
// When the info's start mode equals this value, PlaceMirrorFrame leaves startXUm and startYUm as
// they are instead of writing the drawing's lower left.
constexpr int kMirrorStartCustom = 3;

// Copies user slot i from `from` into `to`. It writes nothing when `to` has no user-data array or
// i is not below m_iUserCount.
void CopyMirrorSlot(const Dw_Object& from, Dw_Object& to, int i) {
  if (to.user_data() != nullptr && i < m_iUserCount) to.user_data()[i] = from.user_value(i);
}

// The output vector layers' curves, in drawing order by layer.
std::vector<Dw_Drawable*> MirrorCandidates(const JobContext& ctx) {
  std::vector<Dw_Drawable*> out;
  if (ctx.layers == nullptr || ctx.drawing == nullptr) return out;
  // Each used vector layer rescans the whole drawing, and an entity is taken under the layer whose
  // record's layer equals its colour. Bitmap layers and layers whose output is not 1 add nothing.
  for (const UsedLayer& u : ctx.layers->m_vUsedLay) {
    if (u.mode == kLayerModeBitmap) continue;
    const LayerInfo* r = ctx.VectorLayer(u.layer);
    if (r == nullptr || r->output != 1) continue;
    for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next()) {
      if (o->object_type() != Dw_Object::kGeometry) continue;
      auto* e = static_cast<Dw_Drawable*>(o);
      if (e->GetColor() == r->layer) out.push_back(e);
    }
  }
  return out;
}

// Refuses the mirror job when any used layer with output 1 is a bitmap layer or a vector layer
// whose mode is neither cut nor dot. It shows the message itself, so callers only return. No layer
// table counts as supported.
bool MirrorLayersSupported(JobContext& ctx) {
  if (ctx.layers == nullptr) return true;
  for (const UsedLayer& u : ctx.layers->m_vUsedLay) {
    if (!u.used) continue;
    const bool bitmap = u.mode == kLayerModeBitmap;
    const LayerInfo* r = bitmap ? ctx.BitmapLayer(u.layer) : ctx.VectorLayer(u.layer);
    if (r == nullptr || r->output != 1) continue;
    if (bitmap || (r->mode != kLayerModeCut && r->mode != kLayerModeDot)) {
      ctx.Show(job_text::kHeadsCutOnly);
      return false;
    }
  }
  return true;
}

void WriteMirrorLayerBlock(JobContext& ctx, const LayerInfo& r, int tool) {
  const JobSettings& s = ctx.settings;
  JobStream& out = ctx.stream;
  // The start speed never exceeds the layer's work speed: start_vel 20 with WORKSPEED 15 gives 15.
  const double v0 = std::min(s.start_vel, r.WORKSPEED);
  out.WriteLayerSelect(r.pause, tool);
  // The new protocol takes a path start speed and jerk; the old one takes a start speed and the
  // layer's acceleration.
  if (s.new_protocol) {
    out.Write(JobOpcode::kPathStartSpeed, {v0});
    out.Write(JobOpcode::kJerk, {s.none_jerk});
  } else {
    out.Write(JobOpcode::kStartSpeed, {v0});
    out.Write(JobOpcode::kAcceleration, {r.WORKACC});
  }
  out.WriteLayerValues(r.WORKSPEED, r.LASERENERGY, r.MINLASERENERGY, r.LASERENERGY1,
                       r.MINLASERENERGY1);
}

// The feed by the head at the end of the job: the head goes to the
// material's edge and drags it by Z_LEN in strokes of the drawing's height.
void MirrorEndFeed(JobContext& ctx, Gk_Pt& position) {
  const JobSettings& s = ctx.settings;
  Gk_Rect extents;
  Gk_Rect all;
  double h = 0.0;
  // h is the whole drawing's height, or 0 when the extents can't be read; no stroke drags the
  // material further than h.
  if (api_dw_get_entity_list_rect(*ctx.drawing, extents, all)) h = all.heigh();
  const double sign = s.y_dir ? -1.0 : 1.0;
  // With y_dir set the strokes run downward from the drawing's top edge; otherwise they run upward
  // from the origin's y.
  const double y0 = s.y_dir ? ctx.origin.y() + h : ctx.origin.y();
  const Gk_Pt at(position.x(), y0, 0.0);
  EmitTravel(ctx, position, at, s.none_vel, s.none_acc, true);
  // One stroke clamps, drags by `length` at the Z speed and releases. With `back` set it then
  // travels empty to `at` for the next stroke.
  const auto stroke = [&](double length, bool back) {
    ctx.stream.Write(JobOpcode::kClampDown, {static_cast<double>(ctx.press_time)});
    const Gk_Pt to(at.x(), at.y() + sign * length, 0.0);
    EmitTravel(ctx, at, to, s.z_speed, s.z_acc, true);
    ctx.stream.Write(JobOpcode::kClampUp, {static_cast<double>(ctx.press_time)});
    if (back) EmitTravel(ctx, to, at, s.none_vel, s.none_acc, true);
  };
  double left = s.z_len;
  // Full strokes of h repeat while more than h is left, then one last stroke covers the rest
  // without returning: z_len 250 and h 100 give strokes of 100, 100 and 50. With h 0 the loop is
  // skipped and one stroke moves the full z_len. A failed stream ends the loop.
  while (h > 0.0001 && left - h > 0.0001 && !ctx.stream.failed()) {
    stroke(h, true);
    left -= h;
  }
  if (left > 0.001) stroke(left, false);
  position = at;
}

// Orders `list` through the view's sorter from `current`; false with a
// message when it refuses or leaves nothing.
bool OrderMirrorList(JobContext& ctx, const std::vector<Dw_Drawable*>& list, Gk_Pt& current) {
  // ctx.ordered is emptied first because the sorter callback or the plain copy below fills it, and
  // EmitMirrorEntities reads only that list.
  ctx.ordered->clear();
  bool ordered = true;
  if (ctx.order_entities) {
    JobOrderRequest r;
    r.current = current;
    ordered = ctx.order_entities(list, r);
    // The sorter's end point is written back into `current`, so the next part's ordering starts
    // where this one ended.
    current = r.current;
  } else {
    ctx.ordered->assign(list.begin(), list.end());
  }
  if (!ordered) {
    // A message the sorter already showed is kept; only a silent refusal gets the generic
    // path-planning message.
    if (ctx.messages.empty()) ctx.Show(job_text::kPathPlanningFailed, "mirror order");
    return false;
  }
  if (ctx.ordered->empty()) {
    ctx.Show(job_text::kNoData);
    return false;
  }
  return true;
}

// A simulation follows the ordered entities of a part: each one's path as
// it stands now (the band-edge fragments go when the build ends), cut by
// head 1, with head 2 mirroring it in the mirrored part and standing
// MinDis to its right in the single part.
void RecordMirrorPart(JobContext& ctx, bool mirrored_part) {
  // Head 2 is recorded only for the mirrored part. The mirror axis is the band centre stored by
  // PartitionForMirror, and min_dis is the offset.
  TwoHeadSimRecord heads;
  heads.head1 = true;
  heads.head2 = mirrored_part;
  heads.offset = ctx.settings.min_dis;
  heads.mirrored = true;
  heads.mirror_axis = ctx.two_heads.mirror_centre;
  twohead_build::RecordOrderedPaths(ctx, heads);
}

int MirrorStreamResult(JobContext& ctx) {
  if (ctx.stream.failed()) return ctx.Show(job_text::kJobDataError, ctx.stream.error());
  return 1;
}

// Steps 6 to 8: the frame takes the single part and the mirrored width, and
// the job starts at the drawing's lower left.
bool PlaceMirrorFrame(JobContext& ctx, const std::vector<Dw_Drawable*>& single,
                      const Gk_Rect& all) {
  const JobSettings& s = ctx.settings;
  Gk_Rect single_rect;
  // ws is the single part's width (0 when it has no extents) and wd is the whole drawing's width.
  // The frame is their mean plus min_dis, in micrometres: ws 20, wd 300 and min_dis 10 give (160 +
  // 10) × 1000 = 170000.
  const double ws = ExtentsOf(single, single_rect) ? single_rect.width() : 0.0;
  const double wd = all.width();
  const auto l = static_cast<std::int32_t>(((ws + wd) * 0.5 + s.min_dis) * 1000.0);
  _WORK_INFO_V0& info = *ctx.info;
  info.drawingWidthUm = std::max(info.drawingWidthUm, l);
  info.frameWidthUm = std::max(info.frameWidthUm, l);
  // The frame in millimetres may exceed table_width by at most 0.01 before the job is refused.
  if (s.table_width + 0.01 < info.frameWidthUm / 1000.0) {
    ctx.Show(job_text::kBeyondMachineRange);
    return false;
  }
  // home and origin both start at the drawing's left edge and at the y of its rect's rb() corner.
  ctx.home = ctx.origin = Gk_Pt(Lft(all), all.rb().y(), 0.0);
  if (info.startMode != kMirrorStartCustom) {
    info.startXUm = static_cast<std::int32_t>(Lft(all) * 1000.0);
    info.startYUm = static_cast<std::int32_t>(all.rb().y() * 1000.0);
  }
  return true;
}

int RunMirrorJob(JobContext& ctx) {
  const JobSettings& s = ctx.settings;
  JobStream& out = ctx.stream;
  out.Clear();
  out.WriteJobHead();
  Gk_Rect extents;
  Gk_Rect all;
  if (!api_dw_get_entity_list_rect(*ctx.drawing, extents, all)) return ctx.Show(job_text::kNoData);
  std::vector<Dw_Drawable*> single;
  std::vector<Dw_Drawable*> mirrored;
  PartitionForMirror(ctx, single, mirrored);
  // PlaceMirrorFrame sizes the frame from the single part, so it has to run after the partition.
  if (!PlaceMirrorFrame(ctx, single, all)) return 0;
  Gk_Pt position = ctx.position;
  // One sorter point serves both parts, so the mirrored part's order continues from where the
  // single part's order ended.
  Gk_Pt sorter = ctx.origin;
  if (!single.empty()) {
    if (!OrderMirrorList(ctx, single, sorter)) return 0;
    RecordMirrorPart(ctx, false);
    if (EmitMirrorEntities(ctx, position, false) != 1) return 0;
  }
  ctx.planner.SetAnalyParameter(s.min_len, s.cure, s.error_len);
  ctx.planner.SetMotionParameter(s.start_vel, 100, 100, s.x_data, s.y_data, 1000, s.none_vel,
                                 s.none_acc, s.start_acc, s.none_jerk);
  const double wd = all.width();
  // x1 is the left edge of the band: for a drawing from 0 to 300 with min_dis 10 it is 145.
  const double x1 = Lft(all) + wd * 0.5 - s.min_dis * 0.5;
  // With only one part, home moves to x1 and no travel is written. With both parts, the head
  // travels along x to x1 unless it is already within 0.01.
  if (single.empty() || mirrored.empty()) {
    ctx.home = Gk_Pt(x1, ctx.home.y(), 0.0);
  } else if (std::hypot(position.x() - x1, 0.0) > 0.01) {
    const Gk_Pt to(x1, position.y(), 0.0);
    EmitTravel(ctx, position, to, s.none_vel, s.none_acc, true);
    position = to;
  }
  if (!mirrored.empty()) {
    // both_lasers is set only while the mirrored part is emitted, and it is cleared before the
    // failure return.
    ctx.both_lasers = true;
    // kMirrorBegin carries the drawing width and the distance from the left edge to the band,
    // which is 300 and 145 in the example above.
    out.Write(JobOpcode::kMirrorBegin, {wd, wd * 0.5 - s.min_dis * 0.5});
    bool ok = OrderMirrorList(ctx, mirrored, sorter);
    if (ok) RecordMirrorPart(ctx, true);
    // The mirrored part continues from the head's position only when a single part was emitted;
    // otherwise it starts from the zero point.
    ok = ok && EmitMirrorEntities(ctx, position, !single.empty()) == 1;
    ctx.both_lasers = false;
    if (!ok) return 0;
    out.Write(JobOpcode::kMirrorEnd, {});
  }
  ctx.position = position;
  // The end feed and the end record are written only when continuous_cut is 0.
  if (s.continuous_cut == 0) {
    if (s.feed_mode == kFeedByHead) MirrorEndFeed(ctx, position);
    out.WriteEnd();
  }
  return MirrorStreamResult(ctx);
}

}  // namespace

int SplitEntityAtLines(const Dw_Drawable& entity, const std::vector<double>& xs,
                       std::vector<std::unique_ptr<Dw_Object>>& fragments) {
  // Returns 0 and appends nothing for non-geometry, or when the cut leaves fewer than two pieces.
  // The caller then keeps the whole entity.
  if (entity.object_type() != Dw_Object::kGeometry) return 0;
  const auto& geom = static_cast<const Dw_Geom&>(entity);
  const std::vector<std::vector<Gk_Pt>> parts = CutAtLines(geom.segment_set(), xs);
  if (parts.size() < 2) return 0;
  // Each piece becomes a polyline with the entity's colour and its array group, row and column
  // slots. Fragments are appended, so earlier ones in the vector stay.
  for (const std::vector<Gk_Pt>& pts : parts) {
    auto fragment = std::make_unique<Dw_Lines>();
    fragment->init(static_cast<int>(pts.size()), pts.data());
    fragment->SetColor(entity.GetColor(), false);
    for (int slot : {kUserSlotArrayGroup, kUserSlotArrayRow, kUserSlotArrayCol})
      CopyMirrorSlot(entity, *fragment, slot);
    fragment->build_draw();
    fragments.push_back(std::move(fragment));
  }
  return static_cast<int>(parts.size());
}

int PartitionForMirror(JobContext& ctx, std::vector<Dw_Drawable*>& single,
                       std::vector<Dw_Drawable*>& mirrored) {
  TwoHeadState& t = ctx.two_heads;
  // The previous build's fragments are destroyed here, so pointers to them left in ctx.ordered
  // stop being valid. BuildMirrorHeadJob covers this by restoring its own copy of the list.
  t.mirror_fragments.clear();
  single.clear();
  mirrored.clear();
  Gk_Rect extents;
  Gk_Rect all;
  // With no drawing or no extents, both parts stay empty and the call still returns 1.
  if (ctx.drawing == nullptr || !api_dw_get_entity_list_rect(*ctx.drawing, extents, all)) return 1;
  const JobSettings& s = ctx.settings;
  // The band is centred on the drawing: left 0, width 300 and min_dis 10 give a centre of 150, l
  // 145 and r 155.
  t.mirror_centre = Lft(all) + all.width() * 0.5;
  const double l = t.mirror_centre - s.min_dis / 2.0;
  const double r = t.mirror_centre + s.min_dis / 2.0;
  // With the no-division selection the centre is still stored for the simulation, but both parts
  // stay empty.
  if (s.work_path_sel == kMirrorNoDivision) return 1;
  for (Dw_Drawable* e : MirrorCandidates(ctx)) {
    const Gk_Rect& box = e->rect();
    const double lo = box.lt().x();
    const double hi = box.rb().x();
    // Entities wholly left of the band form the mirrored part and entities wholly inside it form
    // the single part. Entities starting at or right of r are left out.
    if (hi <= l) {
      mirrored.push_back(e);
    } else if (lo >= l && hi <= r) {
      single.push_back(e);
    } else if (lo >= l && lo >= r) {
      continue;  // head 2 makes it as the mirror image
    } else if (hi - lo <= s.mir_dis || SplitEntityAtLines(*e, {l, r}, t.mirror_fragments) == 0) {
      single.push_back(e);
    }
  }
  for (const std::unique_ptr<Dw_Object>& o : t.mirror_fragments) {
    auto* p = static_cast<Dw_Drawable*>(o.get());
    const Gk_Rect& box = p->rect();
    // Fragments are sorted with kOnCutLine slack because their ends lie on l or r. A fragment
    // right of the band joins neither part.
    if (box.rb().x() <= l + kOnCutLine) {
      mirrored.push_back(p);
    } else if (box.lt().x() >= l - kOnCutLine && box.rb().x() <= r + kOnCutLine) {
      single.push_back(p);
    }
  }
  return 1;
}

int EmitMirrorEntities(JobContext& ctx, Gk_Pt& position, bool continue_from_position) {
  const JobSettings& s = ctx.settings;
  JobStream& out = ctx.stream;
  // Head 1's own part starts from the zero point; the mirrored part after it continues from
  // `position`.
  Gk_Pt cur = continue_from_position ? position : Gk_Pt(0, 0, 0);
  out.ResetXYRemainders();
  ctx.planner.SetAnalyParameter(s.min_len, s.cure, s.error_len);
  ctx.planner.SetMotionParameter(s.start_vel, 0, 0, s.x_data, s.y_data, 0, s.none_vel, s.none_acc,
                                 s.start_acc, s.none_jerk);
  if (s.new_protocol) out.Write(JobOpcode::kStartAcceleration, {s.start_acc});
  // After head 1's own part the job has started: the mirrored part travels
  // on from where that part left the head.
  Gk_Pt first;
  bool started = continue_from_position;
  // last_layer makes a vector layer's block be written only when the layer changes between
  // consecutive entities.
  int last_layer = -1;
  for (Dw_Drawable* d : *ctx.ordered) {
    if (d == nullptr || d->object_type() != Dw_Object::kGeometry) continue;
    auto* e = static_cast<Dw_Geom*>(d);
    const int m = ctx.LayerIndexOf(*e);
    const LayerInfo* r = ctx.VectorLayer(m);
    if (r == nullptr) continue;
    // A dot layer gets only a layer select with the vector tool here; EmitDotLayerPath writes the
    // rest.
    if (r->mode == kLayerModeDot) {
      if (m != last_layer) out.WriteLayerSelect(r->pause, kMirrorToolVector);
      if (EmitDotLayerPath(ctx, e, m, cur, ctx.home, first, started) != 1) return 0;
    } else {
      const bool pen = e->GetColor() == kPenLayer && s.pen == 1;
      if (m != last_layer) {
        WriteMirrorLayerBlock(ctx, *r, pen ? kMirrorToolPen : kMirrorToolVector);
        last_layer = m;
      }
      SetCellMotion(ctx, m, *e);
      if (EmitVectorEntity(ctx, e, nullptr, m, cur, ctx.home, first, started) != 1) return 0;
      // After a pen entity, cur is moved back by pen_off_x and pen_off_y before it becomes the
      // head's position.
      if (pen) cur -= Gk_Vec(s.pen_off_x, s.pen_off_y, 0.0);
    }
    position = cur;
    if (out.failed()) return 0;
  }
  return 1;
}

int BuildMirrorHeadJob(JobContext& ctx) {
  ctx.planner_time = 0.0;
  if (ctx.drawing == nullptr || !MirrorLayersSupported(ctx)) return 0;
  // The ordered list is copied because the partition and the ordering rewrite it with pointers
  // into the fragments.
  const std::vector<Dw_Drawable*> kept_order = *ctx.ordered;
  int result = 0;
  if (PrepareJob(ctx) == 1) result = RunMirrorJob(ctx);
  ctx.both_lasers = false;
  // The fragments never joined the drawing; the ordered vector must not keep
  // pointing at them once they go.
  *ctx.ordered = kept_order;
  // A stream error gets its message only when no message was shown already.
  if (result != 1 && ctx.stream.failed() && ctx.messages.empty())
    ctx.Show(job_text::kJobDataError, ctx.stream.error());
  return result;
}

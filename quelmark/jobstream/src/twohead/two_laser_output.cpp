// Geometry cut by one or both lasers of a two-head machine.
#include "jobstream/twohead/two_laser_output.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "../emission/phase_block.h"
#include "../output/path_planning.h"
#include "cadcore/curves/geom.h"
#include "cadcore/kernel/object_list.h"
#include "cnc/base/array_layout.h"
#include "cnc/base/layer_info.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/heads/head_division.h"
#include "jobstream/output/entity_output.h"

namespace {

constexpr double kSmallEntityTable = 1200.0;  // mm: beyond this the beam is heavy
constexpr double kSmallEntityAcc = 700.0;     // mm/s²: the least a small contour gets
constexpr double kSmallEntitySize = 10.0;     // mm

// A missing layer record yields one shared default-constructed record, so the emitters read
// default values rather than a null.
const LayerInfo& RecordOf(const JobContext& ctx, int layer) {
  static const LayerInfo kNone{};
  const LayerInfo* r = ctx.VectorLayer(layer);
  return r != nullptr ? *r : kNone;
}

Gk_Pt PlanPoint(const MyPoint& p) { return Gk_Pt(p.x, p.y, 0.0); }

// A path with no cut to make: one point, or two nearer than MIN_LEN.
bool TooShort(const JobContext& ctx, const Gk_Pt_Set& path) {
  // Only a two-point path is measured against min_len: points 0.05 mm apart with min_len 0.1 count
  // as too short.
  return path.count() == 2 && (path[1] - path[0]).len() < ctx.settings.min_len;
}

// Both chosen lasers switch on together for one dwell of `ms`, then both switch off.
void FireLasers(JobContext& ctx, bool laser1, bool laser2, double ms) {
  JobStream& out = ctx.stream;
  if (laser1) out.WriteLaser(1, true);
  if (laser2) out.WriteLaser(2, true);
  out.WriteDwell(ms);
  if (laser1) out.WriteLaser(1, false);
  if (laser2) out.WriteLaser(2, false);
}

// The laser switching of a two-laser path: opened wherever the move cuts,
// closed wherever a point does not, as often as the plan asks.
class TwoLaserWriter {
 public:
  TwoLaserWriter(JobContext& ctx, const LayerInfo& layer, const std::vector<MyPoint>& plan,
                 bool laser1, bool laser2, bool delays)
      : ctx_(ctx), layer_(layer), p_(plan), laser1_(laser1), laser2_(laser2), delays_(delays),
        smart_(ctx.settings.two_head_smart()) {}

  void Point(std::size_t j) {
    // The laser opens before the move to point j when point j-1 has bCut 1, so the move from that
    // point is cut. It closes after the move when point j has bCut 0.
    if (!open_ && p_[j - 1].bCut == 1) Open();
    JobStream& out = ctx_.stream;
    out.ResetXYRemainders();
    // The offset is measured from the plan's first point, minus the whole counts already emitted
    // in thousandths of a millimetre, so rounding in each move doesn't accumulate: 1.2345 mm with
    // 1234 counts emitted leaves 0.0005.
    const double dx = (p_[j].x - p_[0].x) - static_cast<double>(emitted_x_) * 0.001;
    const double dy = (p_[j].y - p_[0].y) - static_cast<double>(emitted_y_) * 0.001;
    // No move is written when the point coincides with what has already been emitted.
    if (dx != 0.0 || dy != 0.0) {
      int ix = 0;
      int iy = 0;
      out.EmitMoveXY(dx, dy, ix, iy, true);
      emitted_x_ += ix;
      emitted_y_ += iy;
    }
    if (open_ && p_[j].bCut == 0) Close();
  }

  // A plan that ends cutting: the dwell, then laser 1 and (two heads) laser 2.
  void Finish() {
    // Does nothing when no cut is open. Only smart_ is consulted here, not laser1_ or laser2_.
    if (!open_) return;
    JobStream& out = ctx_.stream;
    if (delays_ && layer_.CloseDelay > 0.0001) out.WriteDwell(std::trunc(layer_.CloseDelay));
    out.WriteLaser(1, false);
    if (smart_) out.WriteLaser(2, false);
    open_ = false;
  }

 private:
  void Open() {
    JobStream& out = ctx_.stream;
    // Without smart mode laser 1 is switched whatever laser1_ says, and laser 2 is never switched.
    if (!smart_ || laser1_) out.WriteLaser(1, true);
    if (smart_ && laser2_) out.WriteLaser(2, true);
    // The out delay is truncated to whole units before the dwell, and it is skipped when it is
    // nearly zero.
    if (delays_ && layer_.dLsOutDelay > 0.0001) out.WriteDwell(std::trunc(layer_.dLsOutDelay));
    open_ = true;
  }

  void Close() {
    JobStream& out = ctx_.stream;
    if (!smart_ || laser1_) out.WriteLaser(1, false);
    if (smart_ && laser2_) out.WriteLaser(2, false);
    if (delays_ && layer_.CloseDelay > 0.0001) out.WriteDwell(std::trunc(layer_.CloseDelay));
    open_ = false;
  }

  JobContext& ctx_;
  const LayerInfo& layer_;
  const std::vector<MyPoint>& p_;
  bool laser1_;
  bool laser2_;
  bool delays_;
  bool smart_;
  bool open_ = false;
  // Running totals of the integer counts EmitMoveXY reported for this plan.
  long long emitted_x_ = 0;
  long long emitted_y_ = 0;
};

// Dots every `spacing` mm along the path from its first point; the last
// one lies no further than the path's end.
std::vector<Gk_Pt> DotsAlongPath(const Gk_Pt_Set& path, double spacing) {
  std::vector<Gk_Pt> dots;
  // An empty path gives no dots; a spacing that is not positive gives only the first point.
  if (path.count() < 1) return dots;
  Gk_Pt at = path[0];
  dots.push_back(at);
  if (!(spacing > 0.0)) return dots;
  int segment = 0;
  for (;;) {
    double d = spacing;
    bool placed = false;
    // d is the distance still to go to the next dot. Whole segments are used up until one is long
    // enough, and then the dot is placed inside it by linear interpolation.
    while (segment + 1 < path.count()) {
      const Gk_Pt next = path[segment + 1];
      const double left = (next - at).len();
      // The 0.00001 slack places a dot on a vertex lying exactly `spacing` away instead of passing
      // over it.
      if (d - left > 0.00001) {
        d -= left;
        at = next;
        ++segment;
        continue;
      }
      if (left > 0.0) at = at + (next - at) * (d / left);
      placed = true;
      break;
    }
    // When the path runs out before d is used up, the remainder is dropped: a 10 mm line with
    // spacing 4 gives dots at 0, 4 and 8.
    if (!placed) return dots;
    dots.push_back(at);
  }
}

}  // namespace

void WriteTwoHeadLayerBlock(JobContext& ctx, int layer) {
  // ctx.two_heads.layer remembers the last block written, so consecutive entities of one layer
  // write no new block.
  if (ctx.two_heads.layer == layer) return;
  ctx.two_heads.layer = layer;
  const JobSettings& s = ctx.settings;
  const LayerInfo& r = RecordOf(ctx, layer);
  JobStream& out = ctx.stream;
  const double v0 = std::min(s.start_vel, r.WORKSPEED);
  out.WriteLayerSelect(r.pause, 0);
  if (s.new_protocol) {
    out.Write(JobOpcode::kPathStartSpeed, {v0});
    out.Write(JobOpcode::kJerk, {s.none_jerk});
  } else {
    out.Write(JobOpcode::kStartSpeed, {v0});
    // The old protocol gets the layer's acceleration truncated to an integer.
    out.Write(JobOpcode::kAcceleration, {std::trunc(r.WORKACC)});
  }
  out.WriteLayerValues(r.WORKSPEED, r.LASERENERGY, r.MINLASERENERGY, r.LASERENERGY1,
                       r.MINLASERENERGY1);
}

double TwoHeadAcceleration(const JobSettings& s, const LayerInfo& r, int points, double w,
                           double h) {
  // The reduction applies only when all of these hold: the table is wider than 1200 mm, the path
  // has more than two points, the layer's acceleration is above 700, and the contour is at most 10
  // mm each way.
  if (s.real_width > kSmallEntityTable && points > 2 && r.WORKACC > kSmallEntityAcc &&
      w <= kSmallEntitySize && h <= kSmallEntitySize) {
    // The factor is (w + h) × 0.05, with zero sides counted as 1, so it never exceeds 1. WORKACC
    // 3000 with a 4 × 6 mm contour gives 1500; with 1 × 1 mm it gives 300, which is raised to 700.
    const double acc = r.WORKACC * ((w > 0.0 ? w : 1.0) + (h > 0.0 ? h : 1.0)) * 0.05;
    return std::max(acc, kSmallEntityAcc);
  }
  return r.WORKACC;
}

void SetTwoHeadMotion(JobContext& ctx, const LayerInfo& r, double acc) {
  const JobSettings& s = ctx.settings;
  const double v = r.WORKSPEED;
  // The start, x and y speeds are all capped at the layer's work speed.
  ctx.planner.SetMotionParameter(std::min(s.start_vel, v), v, v, std::min(s.x_data, v),
                                 std::min(s.y_data, v), acc, s.none_vel, s.none_acc, s.start_acc,
                                 s.none_jerk);
}

void SetCellMotion(JobContext& ctx, int layer, Dw_Geom& geom) {
  const LayerInfo& r = RecordOf(ctx, layer);
  const Gk_Rect& extents = geom.rect();
  // The small-contour reduction is used only when vel_type is 1.
  const double acc =
      ctx.settings.vel_type == 1
          ? TwoHeadAcceleration(ctx.settings, r, geom.edge_New().count(), extents.width(),
                                extents.heigh())
          : r.WORKACC;
  SetTwoHeadMotion(ctx, r, acc);
}

int EmitPlannedPathTwoLasers(JobContext& ctx, int layer, const std::vector<MyPoint>& plan,
                             bool laser1, bool laser2, bool delays) {
  // An empty plan writes nothing and only reports the stream's state.
  if (plan.empty()) return job_emission::Result(ctx);
  JobStream& out = ctx.stream;
  // The stream's carried remainders are set aside and added back after the path, so the path's own
  // moves start with no remainder.
  const double saved_x = out.remainder_x();
  const double saved_y = out.remainder_y();
  out.ResetXYRemainders();
  TwoLaserWriter writer(ctx, RecordOf(ctx, layer), plan, laser1, laser2, delays);
  const std::size_t n = plan.size();
  if (ctx.settings.new_protocol) {
    out.Write(JobOpcode::kPathStartSpeed, {plan[0].dVel});
    std::size_t m = 1;
    // Under the new protocol the points are grouped into phases. k runs on over points whose
    // nCounted is -1, up to the last point, and one phase block built from plan[k] precedes points
    // m to k.
    while (m < n) {
      std::size_t k = m;
      while (k < n - 1 && plan[k].nCounted == -1) ++k;
      job_emission::WritePhaseBlock(ctx, plan[k]);
      for (std::size_t j = m; j <= k; ++j) writer.Point(j);
      m = k + 1;
    }
  } else {
    out.Write(JobOpcode::kStartSpeed, {plan[0].dVel});
    double last_acc = 0.0;
    for (std::size_t j = 1; j < n; ++j) {
      out.Write(JobOpcode::kTargetSpeed, {plan[j].dVel});
      // The old protocol writes a target speed for every point but an acceleration only when it
      // changes, starting from 0.
      if (plan[j].dAcc != last_acc) {
        out.Write(JobOpcode::kAcceleration, {plan[j].dAcc});
        last_acc = plan[j].dAcc;
      }
      writer.Point(j);
    }
  }
  writer.Finish();
  out.AddXYRemainders(saved_x, saved_y);
  return job_emission::Result(ctx);
}

int EmitGeometryTwoLasers(JobContext& ctx, Dw_Geom& geom, Gk_Pt& position, int layer,
                          bool laser1, bool laser2, bool delays) {
  const JobSettings& s = ctx.settings;
  const LayerInfo& r = RecordOf(ctx, layer);
  const Gk_Pt_Set& path = geom.edge_New();
  if (path.count() < 1) return 1;
  const Gk_Rect& extents = geom.rect();
  const bool hole = r.SmallHole != 0 && extents.width() <= r.HOLEDIA && extents.heigh() <= r.HOLEDIA;
  // A small hole (SmallHole set and both sides within HOLEDIA) or a single point is fired at its
  // centre for HOLETIME instead of being cut.
  if (hole || path.count() == 1) {
    const Gk_Pt centre = path.count() == 1 ? path[0] : extents.center();
    EmitTravel(ctx, position, centre, s.none_vel, s.none_acc, true);
    FireLasers(ctx, laser1, laser2, r.HOLETIME);
    position = centre;
    return job_emission::Result(ctx);
  }
  const Gk_Pt start = path[0];
  Gk_Vec gap(0.0, 0.0, 0.0);
  // A start more than 0.01 away is travelled to. A nearer start is not, and its gap is kept so
  // that the end position below is shifted by the same amount.
  if ((start - position).len() > 0.01) {
    EmitTravel(ctx, position, start, s.none_vel, s.none_acc, true);
  } else {
    gap = start - position;
  }
  double time = 0.0;
  const job_output::PlanResult planned = job_output::PlanPath(ctx, &geom, nullptr, r, time);
  // A refused path is reported through RefusePath; a single-point plan only moves the recorded
  // position to the start.
  if (planned == job_output::kPlanRefused) return job_output::RefusePath(ctx, layer, start);
  if (planned == job_output::kPlanSinglePoint) {
    position = start;
    return 1;
  }
  // Planned time is summed only under the new protocol.
  if (s.new_protocol) ctx.planner_time += time;
  EmitPlannedPathTwoLasers(ctx, layer, ctx.planned, laser1, laser2, delays);
  position = PlanPoint(ctx.planned.back()) - gap;
  return job_emission::Result(ctx);
}

int EmitDotLayerEntityTwoLasers(JobContext& ctx, Dw_Geom& entity, Gk_Pt& position, int layer,
                                bool laser1, bool laser2) {
  const JobSettings& s = ctx.settings;
  const LayerInfo& r = RecordOf(ctx, layer);
  const double t = std::trunc(r.dHoleTime);
  const Gk_Rect& extents = entity.rect();
  const bool hole = r.SmallHole != 0 && extents.width() <= r.HOLEDIA && extents.heigh() <= r.HOLEDIA;
  const Gk_Pt_Set& path = entity.edge_New();
  // With bHoleCeter set, a small hole, or an empty path, the lasers fire once at the contour's
  // centre for dHoleTime truncated to whole units.
  if (r.bHoleCeter != 0 || hole || path.count() < 1) {
    const Gk_Pt centre = job_output::ContourCentre(entity);
    EmitTravel(ctx, position, centre, s.none_vel, s.none_acc, true);
    FireLasers(ctx, laser1, laser2, t);
    position = centre;
    return job_emission::Result(ctx);
  }
  if ((path[0] - position).len() > 0.01) {
    EmitTravel(ctx, position, path[0], s.none_vel, s.none_acc, true);
    position = path[0];
  }
  // A dot length above min_len cuts the path as dashes between kDotBegin and kDotEnd, with delays
  // off. The position then becomes the path's last point.
  if (r.dHolelen > s.min_len) {
    ctx.stream.Write(JobOpcode::kDotBegin, {r.dHolelen, r.dSpacLen});
    const int done = EmitGeometryTwoLasers(ctx, entity, position, layer, laser1, laser2, false);
    ctx.stream.Write(JobOpcode::kDotEnd, {});
    if (done == 0) return 0;
    position = path[path.count() - 1];
    return job_emission::Result(ctx);
  }
  // Separate dots need a positive spacing; otherwise the wrong-setting message names the value and
  // the layer.
  if (!(r.dSpacLen > 0.0))
    return ctx.Show(job_text::kWrongSetting,
                    "dSpacLen = " + JobNumberText(r.dSpacLen) + " (layer " + std::to_string(layer) + ")");
  const std::vector<Gk_Pt> dots = DotsAlongPath(path, r.dSpacLen);
  for (std::size_t i = 0; i < dots.size(); ++i) {
    // Between dots the head moves at the layer's work speed and acceleration, not at travel speed.
    if (i > 0) EmitTravel(ctx, dots[i - 1], dots[i], r.WORKSPEED, r.WORKACC, true);
    FireLasers(ctx, laser1, laser2, t);
  }
  position = dots.back();
  return job_emission::Result(ctx);
}

bool GridCellExists(const JobContext& ctx, int index, int row, int column) {
  // The cell set is used when it is filled. Otherwise the drawing is scanned for an object with
  // the same group, row and column in its user slots.
  if (!ctx.two_heads.cells.empty()) return ctx.two_heads.cells.count({index, row, column}) > 0;
  if (ctx.drawing == nullptr) return false;
  for (Dw_Object* o = ctx.drawing->get_head(); o != nullptr; o = o->next())
    if (o->user_value(kUserSlotArrayGroup) == index && o->user_value(kUserSlotArrayRow) == row &&
        o->user_value(kUserSlotArrayCol) == column)
      return true;
  return false;
}

int EmitCellDot(JobContext& ctx, Dw_Geom& entity, int layer, Gk_Pt& position, bool laser1,
                bool laser2, int /*row*/, int /*column*/, int /*column_offset*/) {
  ctx.one_speed = false;
  const Gk_Pt_Set& path = entity.edge_New();
  if (path.count() < 1) return 1;
  // A too-short two-point path writes nothing but moves the position to its start.
  if (TooShort(ctx, path)) {
    position = path[0];
    return 1;
  }
  return EmitDot(ctx, layer, &entity, position, laser1, laser2);
}

int EmitCellGeometry(JobContext& ctx, Dw_Geom& geom, int layer, Gk_Pt& position,
                     bool head1_allowed, int row, int column, int n1) {
  const Gk_Pt_Set& path = geom.edge_New();
  if (path.count() < 1) return 1;
  if (path.count() == 1 || TooShort(ctx, path)) {
    position = path[0];
    return 1;
  }
  const int index = geom.user_value(kUserSlotArrayGroup);
  // Head 2 works the cell n1 columns to the right, so laser 2 fires only when that cell exists.
  // Laser 1 fires only when head 1 is allowed and this cell exists.
  const bool laser1 = head1_allowed && GridCellExists(ctx, index, row, column);
  const bool laser2 = GridCellExists(ctx, index, row, column + n1);
  const int mode = RecordOf(ctx, layer).mode;
  if (mode == kLayerModeCut)
    return EmitGeometryTwoLasers(ctx, geom, position, layer, laser1, laser2, true);
  if (mode == kLayerModeDot)
    return EmitDotLayerEntityTwoLasers(ctx, geom, position, layer, laser1, laser2);
  // Layers in other modes write nothing and count as done.
  return 1;
}

int EmitOrderedForHead(JobContext& ctx, Gk_Pt& position, int head, bool use_min_dis) {
  std::vector<Dw_Drawable*>& order = *ctx.ordered;
  // An empty order returns 0, not the 1 of success.
  if (order.empty()) return 0;
  const JobSettings& s = ctx.settings;
  const double a = ctx.two_heads.values.offset;
  const Gk_Vec shift(a, s.min_dis_y, 0.0);
  // Only the first call after first_point is cleared records the first point. For head 2 it lies
  // min_dis (or the offset) left of the path's start, and its offset from the origin is stored in
  // micrometres: 12.3456 mm gives trunc(12346.1) = 12346.
  if (!ctx.two_heads.first_point) {
    ctx.two_heads.first_point = true;
    Dw_Drawable* first = order.front();
    if (first->object_type() == Dw_Object::kGeometry &&
        static_cast<Dw_Geom*>(first)->edge_New().count() > 0) {
      position = static_cast<Dw_Geom*>(first)->edge_New()[0];
      if (head == 2) position = position - Gk_Vec(use_min_dis ? s.min_dis : a, 0.0, 0.0);
      ctx.info->firstPointOffsetXUm =
          static_cast<std::int32_t>(std::trunc((position.x() - ctx.origin.x()) * 1000.0 + 0.5));
      ctx.info->firstPointOffsetYUm =
          static_cast<std::int32_t>(std::trunc((position.y() - ctx.origin.y()) * 1000.0 + 0.5));
    }
  }
  // Head 2's position is shifted by the offset and min_dis_y while its paths are written, and
  // shifted back afterwards.
  if (head == 2) position = position + shift;
  int result = 1;
  for (std::size_t i = 0; i < order.size() && result == 1; ++i) {
    if (order[i] == nullptr || order[i]->object_type() != Dw_Object::kGeometry) continue;
    auto& e = static_cast<Dw_Geom&>(*order[i]);
    const Gk_Pt_Set& path = e.edge_New();
    if (path.count() < 1 || TooShort(ctx, path)) {
      // A skipped two-point first entity still moves the position to its start.
      if (i == 0 && path.count() == 2) position = path[0];
      continue;
    }
    const int layer = ctx.LayerIndexOf(e);
    const LayerInfo& r = RecordOf(ctx, layer);
    WriteTwoHeadLayerBlock(ctx, layer);
    const Gk_Rect& overall = e.all_rect();
    SetTwoHeadMotion(ctx, r,
                     TwoHeadAcceleration(s, r, path.count(), overall.width(), overall.heigh()));
    int done = 1;
    if (r.mode == kLayerModeCut)
      done = EmitGeometryTwoLasers(ctx, e, position, layer, head == 1, head == 2, true);
    else if (r.mode == kLayerModeDot)
      done = EmitDotLayerEntityTwoLasers(ctx, e, position, layer, head == 1, head == 2);
    // The first failing entity ends the loop with -1.
    if (done != 1) result = -1;
  }
  if (head == 2) position = position - shift;
  return result;
}

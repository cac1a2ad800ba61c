// Pictures and filled groups in a job.
#include <algorithm>
#include <cmath>

#include "cadcore/curves/geom.h"
#include "cadcore/entities/group.h"
#include "cadcore/entities/hatch_type.h"
#include "cadcore/entities/image.h"
#include "cnc/base/layer_info.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/lists/void_list.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/output/entity_output.h"
#include "jobstream/output/raster_output.h"
#include "jobstream/preparation/job_preparation.h"
#include "jobstream/raster/raster_scan.h"
#include "path_planning.h"

namespace {

// SCANMODE values: WriteFill and EmitBitmap draw scan lines only for these two modes. Any other
// mode still writes the raster layer block and closes a ramp, but emits no lines.
constexpr int kScanOneWay = 0;
constexpr int kScanTwoWay = 1;
// A simulation does not replay fills larger than this many scan points.
constexpr long kSimulationPointLimit = 1200000;

// Returns one shared default-constructed record when the layer lookup gives null, so callers can
// read fields without a null check.
const LayerInfo& RecordOr(const LayerInfo* r) {
  static const LayerInfo kNone{};
  return r != nullptr ? *r : kNone;
}

// The scan line sets of a fill, deleted with the holder.
class ScanLineSets {
 public:
  ScanLineSets() = default;
  ScanLineSets(const ScanLineSets&) = delete;
  ScanLineSets& operator=(const ScanLineSets&) = delete;
  // Each list entity was stored as a heap Gk_Pt_Set, so the destructor casts it back before
  // deleting it. Copying is deleted so those sets are deleted only once.
  ~ScanLineSets() {
    for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next())
      delete static_cast<Gk_Pt_Set*>(n->entity());
    lines.clear();
  }
  // Sums the point counts over every set. WriteFill compares this total with
  // kSimulationPointLimit.
  long points() const {
    long total = 0;
    for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next())
      total += static_cast<const Gk_Pt_Set*>(n->entity())->count();
    return total;
  }
  // Every node must hold a Gk_Pt_Set allocated with new, because the destructor deletes them.
  Gk_Void_List lines;
};

// The group's outlines cut by scan lines at 0° (rows) or 90° (columns),
// STEP apart, with the group's own hatch pattern.
void RenderFill(Dw_Group& group, const LayerInfo& r, int d, ScanLineSets& out) {
  Dw_Hatch_Type* pattern = group.get_hatchtype();
  // With no hatch pattern, `out` stays empty.
  if (pattern == nullptr) return;
  // Codes 0 and 1 hatch at 0°, and any higher code at 90°. RasterFrame makes the same rows/columns
  // split with `> 1`. The group's own pattern keeps this angle and the STEP scale after the call.
  pattern->angle(d > 1 ? 90.0 : 0.0);
  pattern->scale(r.STEP);
  Gk_Void_List unused;
  // Only the point sets in out.lines are used; the other output list is dropped.
  pattern->render_GeomObj_to_ptsets_list_My(group.object_list(), unused, out.lines, 0);
}

// The first output of the job starts there without a travel; a later one
// travels from the head's position.
void ReachScanStart(JobContext& ctx, const Gk_Pt& start, Gk_Pt& position, const Gk_Pt& home,
                    Gk_Pt& first_point, bool& started, bool planned) {
  if (!started) {
    // ReachStart handles the first output: the home position, first_point and the started flag.
    ReachStart(ctx, start, position, home, first_point, started);
    return;
  }
  // A start within 0.01 of the head is reached without a travel.
  if ((start - position).len() > 0.01)
    EmitTravel(ctx, position, start, ctx.settings.none_vel, ctx.settings.none_acc, planned);
}

void EmitFillLines(JobContext& ctx, ScanLineSets& sets, int layer, int mode, int d,
                   Gk_Pt& position) {
  const bool rows = ScanInRows(d);
  // Any mode other than one-way takes the two-way emitters; callers pass only the two known modes.
  if (mode == kScanOneWay) {
    if (rows)
      EmitFillRowsOneWay(ctx, sets.lines, layer, position, d);
    else
      EmitFillColumnsOneWay(ctx, sets.lines, layer, position, d);
  } else if (rows) {
    EmitFillRowsTwoWay(ctx, sets.lines, layer, position, d);
  } else {
    EmitFillColumnsTwoWay(ctx, sets.lines, layer, position, d);
  }
}

// The raster half of both fill emitters. `simulation_limit` is the size
// check of a plain fill. kFillNoData when a scan mode that writes lines
// found none (32924 shown).
int WriteFill(JobContext& ctx, int layer, Dw_Group& group, Gk_Pt& position, const Gk_Pt& home,
              Gk_Pt& first_point, bool& started, bool simulation_limit) {
  const LayerInfo& r = RecordOr(ctx.VectorLayer(layer));
  // The returned flag tells whether a ramp must be closed at the end. The block is written before
  // it is known whether any line exists.
  const bool ramp = WriteRasterLayerBlock(ctx, r);
  const int d = ScanDirectionCode(r, ctx.settings);
  // Declared here so the point sets are freed on every return below.
  ScanLineSets sets;
  RenderFill(group, r, d, sets);
  if (r.SCANMODE == kScanOneWay || r.SCANMODE == kScanTwoWay) {
    Gk_Pt start;
    // No start point: the result of Show is returned, and no line is emitted.
    if (FillScanStart(ctx, sets.lines, layer, start, d, r.SCANMODE) == 0)
      return ctx.Show(job_text::kNoData);
    ReachScanStart(ctx, start, position, home, first_point, started, false);
    // Only plain fills (EmitFillEntity passes true) are checked. The travel to the start is
    // already written, and kFillDone lets the caller go on. With 1,200,001 points in a simulation,
    // nothing is scanned.
    if (simulation_limit && ctx.simulating && sets.points() > kSimulationPointLimit) {
      ctx.Show(job_text::kSimulationTooLarge);
      return kFillDone;
    }
    EmitFillLines(ctx, sets, layer, r.SCANMODE, d, position);
  }
  if (ramp) CloseRasterRamp(ctx);
  return kFillDone;
}

void WriteOutlineBlock(JobContext& ctx, const LayerInfo& r) {
  const JobSettings& s = ctx.settings;
  JobStream& out = ctx.stream;
  // The block is written in this order: layer select, start speed, then jerk (new protocol) or
  // acceleration (old), then speed and energies.
  out.WriteLayerSelect(r.pause, 0);
  if (s.new_protocol) {
    out.Write(JobOpcode::kPathStartSpeed, {s.start_vel});
    out.Write(JobOpcode::kJerk, {s.none_jerk});
  } else {
    out.Write(JobOpcode::kStartSpeed, {s.start_vel});
    out.Write(JobOpcode::kAcceleration, {r.WORKACC});
  }
  // Energies are truncated toward zero, for example 45.7 becomes 45.
  out.WriteLayerValues(r.WORKSPEED, std::trunc(r.LASERENERGY), std::trunc(r.MINLASERENERGY),
                       std::trunc(r.LASERENERGY1), std::trunc(r.MINLASERENERGY1));
  const double v = r.WORKSPEED;
  // The planner speeds are capped at the work speed: with start_vel 20 and WORKSPEED 15, the start
  // speed becomes 15.
  ctx.planner.SetMotionParameter(std::min(s.start_vel, v), v, v, std::min(s.x_data, v),
                                 std::min(s.y_data, v), r.WORKACC, s.none_vel, s.none_acc,
                                 s.start_acc, s.none_jerk);
}

// One member's outline; false when the planner refuses it.
bool CutMember(JobContext& ctx, Dw_Geom& member, int layer, const LayerInfo& r,
               Gk_Pt& position) {
  // The planner buffers are cleared for each member, so points of an earlier member are never
  // emitted again.
  ctx.plan_input.clear();
  ctx.planned.clear();
  ctx.one_speed = false;
  if (member.GetLineInfo() == 0) member.UpEdgeNew();
  const Gk_Pt_Set& path = member.edge_New();
  // Fewer than two points, or a two-point path shorter than min_len (for example 0.03 with min_len
  // 0.05), is skipped. It returns true, so the group goes on.
  if (path.count() < 2 || (path.count() == 2 && (path[1] - path[0]).len() < ctx.settings.min_len))
    return true;
  if (ctx.simulating) {
    for (int i = 0; i < path.count(); ++i)
      ctx.sim_points.push_back({static_cast<std::uint8_t>(i + 1 < path.count() ? 1 : 0), path[i], 0});
  }
  const Gk_Pt first = path[0];
  if ((first - position).len() > 0.01)
    EmitTravel(ctx, position, first, ctx.settings.none_vel, ctx.settings.none_acc, true);
  // No look-ahead across members, and no corner length on the S-curve road.
  LayerInfo plain = r;
  // LEN is zeroed on a copy; the layer record itself is left as it is.
  plain.LEN = 0.0;
  double time = 0.0;
  const job_output::PlanResult planned = job_output::PlanPath(ctx, &member, nullptr, plain, time);
  if (planned == job_output::kPlanRefused) return false;
  // A single-point plan moves the position to the path start and emits nothing.
  if (planned == job_output::kPlanSinglePoint) {
    position = first;
    return true;
  }
  // Time is added only for paths that are actually emitted.
  ctx.planner_time += time;
  EmitPlannedPoints(ctx, layer, ctx.planned, kLaserDefault, true);
  const MyPoint& end = ctx.planned.back();
  // The head ends at the last planned point.
  position = Gk_Pt(end.x, end.y, 0.0);
  return true;
}

}  // namespace

int EmitBitmap(JobContext& ctx, Dw_Image* image, int layer, Gk_Pt& position, const Gk_Pt& home,
               Gk_Pt& first_point, bool& started) {
  // Before the first output, the head is taken to be at home.
  if (!started) position = home;
  const LayerInfo& r = RecordOr(ctx.BitmapLayer(layer));
  const bool ramp = WriteRasterLayerBlock(ctx, r);
  if (r.SCANMODE == kScanOneWay || r.SCANMODE == kScanTwoWay) {
    // The drawn pixels are built before the scan start is searched and live through the emission.
    const MetafileScanPixels drawn(ctx, image, r);
    const ScanOrientation turned(image != nullptr ? image->image() : nullptr, ctx.settings);
    const int d = ScanDirectionCode(r, ctx.settings);
    Gk_Pt start;
    // A metafile too large to draw has said so; the job goes on without it.
    if (drawn.refused()) {
    } else if (FindScanStart(ctx, image, layer, start, d, r.SCANMODE) == 0) {
      ctx.Show(job_text::kNoData);
    } else {
      ReachScanStart(ctx, start, position, home, first_point, started, true);
      if (r.SCANMODE == kScanOneWay)
        EmitScanOneWay(ctx, image, layer, position, d);
      else
        EmitScanTwoWay(ctx, image, layer, position, d);
    }
  }
  if (ramp) CloseRasterRamp(ctx);
  // Returns 1 on every path, including no data and a refused metafile.
  return 1;
}

int EmitFillEntity(JobContext& ctx, int layer, Dw_Group* group, Gk_Pt& position,
                   const Gk_Pt& home, Gk_Pt& first_point, bool& started) {
  // Unlike EmitFillGroup, this resets the position to home before the first output.
  if (!started) position = home;
  if (group == nullptr) return ctx.Show(job_text::kNoData);
  return WriteFill(ctx, layer, *group, position, home, first_point, started, true);
}

int EmitFillGroup(JobContext& ctx, int layer, Dw_Group* group, Gk_Pt& position,
                  const Gk_Pt& home, Gk_Pt& first_point, bool& started) {
  if (group == nullptr) return ctx.Show(job_text::kNoData);
  // Any result other than kFillDone becomes kFillNoData, and no outlines are cut.
  if (WriteFill(ctx, layer, *group, position, home, first_point, started, false) != kFillDone)
    return kFillNoData;
  const LayerInfo& r = RecordOr(ctx.VectorLayer(layer));
  // The outlines use the same vector layer record as the fill, with their own speed and energy
  // block.
  WriteOutlineBlock(ctx, r);
  for (Gk_Void_Node* n = group->object_list().head(); n != nullptr; n = n->next()) {
    auto* member = dynamic_cast<Dw_Geom*>(static_cast<Dw_Object*>(n->entity()));
    // Members that are not Dw_Geom are passed over.
    if (member == nullptr) continue;
    // The first refused member ends the group; later members are not cut.
    if (!CutMember(ctx, *member, layer, r, position)) {
      ctx.Show(job_text::kTinyData);
      return kFillRefused;
    }
  }
  return kFillDone;
}

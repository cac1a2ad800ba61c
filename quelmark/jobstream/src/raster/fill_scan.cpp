// A fill's scan lines, one way and two ways, rows and columns, and the
// stepped power at both ends of a burn.
#include <algorithm>
#include <cmath>

#include "cnc/base/layer_info.h"
#include "geomkit/lists/point_set.h"
#include "geomkit/lists/void_list.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/raster/raster_scan.h"

namespace {

const LayerInfo& FillRecord(const JobContext& ctx, int layer) {
  static const LayerInfo kNone{};
  const LayerInfo* r = ctx.VectorLayer(layer);
  return r != nullptr ? *r : kNone;
}

// The scan lines in walking order: d 0 and 2 from the list's first, 1 and 3
// from its last. Lines without points are passed over.
std::vector<const Gk_Pt_Set*> WalkOrder(Gk_Void_List& lines, int d) {
  std::vector<const Gk_Pt_Set*> out;
  out.reserve(static_cast<std::size_t>(lines.count()));
  for (Gk_Void_Node* n = lines.head(); n != nullptr; n = n->next()) {
    const auto* set = static_cast<const Gk_Pt_Set*>(n->entity());
    if (set != nullptr && set->count() > 0) out.push_back(set);
  }
  if (d % 2 != 0) std::reverse(out.begin(), out.end());
  return out;
}

double AlongOf(const Gk_Pt& p, bool rows) {
  return rows ? p.x() : p.y();
}

void MoveAlong(JobContext& ctx, double length, bool rows) {
  int ix = 0;
  int iy = 0;
  ctx.stream.EmitMoveXY(rows ? length : 0.0, rows ? 0.0 : length, ix, iy, true);
}

void MoveTo(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& to) {
  int ix = 0;
  int iy = 0;
  ctx.stream.EmitMoveXY(to.x() - from.x(), to.y() - from.y(), ix, iy, true);
}

void RecordFillPoint(JobContext& ctx, const Gk_Pt& p, bool on) {
  if (ctx.simulating) ctx.sim_points.push_back({static_cast<std::uint8_t>(on ? 1 : 0), p, 0});
}

// The points of line `set` shifted along the line by `shift` (x for rows,
// y for columns), reversed when the line runs backwards.
void LinePoints(const Gk_Pt_Set& set, bool rows, double shift, bool reversed,
                std::vector<Gk_Pt>& out) {
  out.clear();
  const Gk_Vec by = rows ? Gk_Vec(shift, 0.0, 0.0) : Gk_Vec(0.0, shift, 0.0);
  for (int i = 0; i < set.count(); ++i) out.push_back(set[i] + by);
  if (reversed) std::reverse(out.begin(), out.end());
}

// Segments 0 .. upto − 1 of A: off over even segments, a burn (with the
// power slope on lines of several stretches) over odd ones.
void EmitSegments(JobContext& ctx, int layer, const std::vector<Gk_Pt>& a, std::size_t upto,
                  int d, bool rows, bool braking) {
  const LayerInfo& r = FillRecord(ctx, layer);
  JobStream& out = ctx.stream;
  const std::size_t n = a.size() - 2;  // points of the line
  const bool slope = n > 2 && ctx.settings.have_po;
  for (std::size_t i = 0; i < upto; ++i) {
    if (i == 0) {
      out.Write(JobOpcode::kAcceleration, {r.BMPACC});
      out.Write(JobOpcode::kTargetSpeed, {r.BMPVEL});
    }
    if (braking && i == n) out.Write(JobOpcode::kTargetSpeed, {ctx.settings.dk_start_vel});
    const bool burn = i % 2 != 0;
    RecordFillPoint(ctx, a[i], burn);
    const double length = AlongOf(a[i + 1], rows) - AlongOf(a[i], rows);
    if (length == 0.0) continue;
    if (!burn) {
      out.WriteLaser(1, false);
      MoveAlong(ctx, length, rows);
    } else if (slope) {
      EmitPowerSlope(ctx, layer, length, d);
    } else {
      out.WriteLaser(1, true);
      MoveAlong(ctx, length, rows);
    }
  }
}

int EmitOneWay(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& position, int d,
               bool rows) {
  const std::vector<const Gk_Pt_Set*> walk = WalkOrder(lines, d);
  if (walk.empty()) return 0;
  const LayerInfo& r = FillRecord(ctx, layer);
  const double g = ScanRampLength(ctx.settings, r);
  std::vector<Gk_Pt> a;
  bool first = true;
  for (const Gk_Pt_Set* set : walk) {
    LinePoints(*set, rows, 0.0, false, a);
    const Gk_Pt entry = rows ? a.front() - Gk_Vec(g, 0.0, 0.0) : a.front() + Gk_Vec(0.0, g, 0.0);
    const Gk_Pt exit = rows ? a.back() + Gk_Vec(g, 0.0, 0.0) : a.back() - Gk_Vec(0.0, g, 0.0);
    if (!first && (entry - position).len() > 0.01)
      EmitTravel(ctx, position, entry, ctx.settings.none_vel, ctx.settings.none_acc, true);
    first = false;
    a.insert(a.begin(), entry);
    a.push_back(exit);
    EmitSegments(ctx, layer, a, a.size() - 1, d, rows, true);
    RecordFillPoint(ctx, exit, false);
    position = exit;
    if (ctx.stream.failed()) break;
  }
  return 1;
}

// Where line k (points p, already shifted and in running order) hands over
// to the next line q (as listed, unshifted); q null for the last line.
Gk_Pt TwoWayExit(const std::vector<Gk_Pt>& p, const Gk_Pt_Set* q, bool forward, bool rows,
                 double g, double c) {
  const Gk_Pt& end = p.back();  // running order: the line's last point
  if (q == nullptr) {
    if (rows) return Gk_Pt(end.x() + (forward ? g : -g), end.y(), 0.0);
    return Gk_Pt(end.x(), end.y() + (forward ? -g : g), 0.0);
  }
  const Gk_Pt q0 = (*q)[0];
  const Gk_Pt ql = (*q)[q->count() - 1];
  if (rows) {
    const double x = forward ? std::max(end.x() + g, ql.x() + c / 2 + g)
                             : std::min(end.x() - g, q0.x() - c / 2 - g);
    return Gk_Pt(x, q0.y(), 0.0);
  }
  const double y = forward ? std::min(end.y() - g, ql.y() - c / 2 - g)
                           : std::max(end.y() + g, q0.y() + c / 2 + g);
  return Gk_Pt(q0.x(), y, 0.0);
}

// The last segment of a two-way line, from its last crossing onto the exit.
void TwoWayTurn(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& exit, bool forward, bool rows,
                double g, const LayerInfo& r) {
  JobStream& out = ctx.stream;
  const double vs = ctx.settings.dk_start_vel;
  const double across = rows ? std::fabs(exit.y() - from.y()) : std::fabs(exit.x() - from.x());
  RecordFillPoint(ctx, from, false);
  if (across > 1.0 || ctx.settings.scan_line_change) {
    // Brake along the line, then change line by a move of its own.
    const double sign = forward == rows ? 1.0 : -1.0;  // +x forward rows, −y forward columns
    const double target = AlongOf(exit, rows);
    out.WriteLaser(1, false);
    out.Write(JobOpcode::kTargetSpeed, {r.BMPVEL});
    MoveAlong(ctx, target - sign * g - AlongOf(from, rows), rows);
    out.Write(JobOpcode::kTargetSpeed, {vs});
    MoveAlong(ctx, sign * g, rows);
    const Gk_Pt there = rows ? Gk_Pt(target, from.y(), 0.0) : Gk_Pt(from.x(), target, 0.0);
    if ((exit - there).len() > 0.01) EmitSkipMove(ctx, there, exit);
    return;
  }
  const Gk_Vec span = from - exit;
  const double len = span.len();
  const Gk_Pt p = len > 0.0 ? exit + span * (g / len) : exit;
  out.WriteLaser(1, false);
  MoveTo(ctx, from, p);
  out.Write(JobOpcode::kTargetSpeed, {vs});
  out.WriteLaser(1, false);
  MoveTo(ctx, p, exit);
}

int EmitTwoWay(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& position, int d,
               bool rows) {
  const std::vector<const Gk_Pt_Set*> walk = WalkOrder(lines, d);
  if (walk.empty()) return 0;
  const LayerInfo& r = FillRecord(ctx, layer);
  const double g = ScanRampLength(ctx.settings, r);
  const double c = ScanLead(ctx.settings, r);
  std::vector<Gk_Pt> a;
  Gk_Pt entry;
  for (std::size_t k = 0; k < walk.size(); ++k) {
    const bool forward = k % 2 == 0;
    // Against the running direction: −x or +y forward, the other way back.
    const double shift = (forward ? -c / 2 : c / 2) * (rows ? 1.0 : -1.0);
    LinePoints(*walk[k], rows, shift, !forward, a);
    if (k == 0) entry = rows ? a.front() - Gk_Vec(g, 0.0, 0.0) : a.front() + Gk_Vec(0.0, g, 0.0);
    const Gk_Pt_Set* q = k + 1 < walk.size() ? walk[k + 1] : nullptr;
    const Gk_Pt exit = TwoWayExit(a, q, forward, rows, g, c);
    a.insert(a.begin(), entry);
    a.push_back(exit);
    const std::size_t n = a.size() - 2;
    EmitSegments(ctx, layer, a, n, d, rows, false);
    TwoWayTurn(ctx, a[n], exit, forward, rows, g, r);
    RecordFillPoint(ctx, exit, false);
    position = exit;
    entry = exit;
    if (ctx.stream.failed()) break;
  }
  return 1;
}

// One end of a burn: up to `count` steps, from the first ENERG value up
// (rising) or from the last used down (falling). Answers the steps taken.
int SlopeEnd(JobContext& ctx, double end, double step, int count, bool rising, int used,
             std::int64_t speed, double p1, std::int64_t p2, bool rows) {
  const std::vector<double>& energy = ctx.settings.po_energy;
  double rest = end;
  int taken = 0;
  const int limit = rising ? count : used;
  for (int j = 0; j < limit; ++j) {
    const int k = rising ? j : used - 1 - j;
    rest -= step;
    const auto e = static_cast<std::int64_t>(std::trunc(p1 * energy[static_cast<std::size_t>(k)] * 0.1));
    ctx.stream.WriteScaled(JobOpcode::kLayerValues, {speed, e, e, e, p2});
    ++taken;
    if ((rest < 0.0 && step > 0.0) || (rest > 0.0 && step < 0.0)) {
      MoveAlong(ctx, rest + step, rows);
      break;
    }
    MoveAlong(ctx, step, rows);
  }
  return taken;
}

}  // namespace

int FillScanStart(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& start, int d,
                  int two_way) {
  const std::vector<const Gk_Pt_Set*> walk = WalkOrder(lines, d);
  if (walk.empty()) return 0;
  const LayerInfo& r = FillRecord(ctx, layer);
  const bool rows = ScanInRows(d);
  const double g = ScanRampLength(ctx.settings, r);
  const double c = two_way != 0 ? ScanLead(ctx.settings, r) : 0.0;
  Gk_Pt p = (*walk.front())[0];
  p = rows ? p - Gk_Vec(c / 2 + g, 0.0, 0.0) : p + Gk_Vec(0.0, c / 2 + g, 0.0);
  start = p;
  return 1;
}

int EmitFillRowsOneWay(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& position, int d) {
  return EmitOneWay(ctx, lines, layer, position, d, true);
}

int EmitFillColumnsOneWay(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& position,
                          int d) {
  return EmitOneWay(ctx, lines, layer, position, d, false);
}

int EmitFillRowsTwoWay(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& position, int d) {
  return EmitTwoWay(ctx, lines, layer, position, d, true);
}

int EmitFillColumnsTwoWay(JobContext& ctx, Gk_Void_List& lines, int layer, Gk_Pt& position,
                          int d) {
  return EmitTwoWay(ctx, lines, layer, position, d, false);
}

void EmitPowerSlope(JobContext& ctx, int layer, double length, int d) {
  const LayerInfo& r = FillRecord(ctx, layer);
  const JobSettings& s = ctx.settings;
  const bool rows = ScanInRows(d);
  ctx.stream.WriteLaser(1, true);
  const double p1 = std::trunc(r.LASERBMPENERGY);
  const auto p2 = static_cast<std::int64_t>(std::trunc(r.LASERBMPENERGY1) * 10.0);
  const auto speed = static_cast<std::int64_t>(std::trunc(r.BMPVEL * 10.0));
  // Never more steps than the ENERG table holds, and no steps at all
  // without a count or a length: then the whole burn runs at full power.
  const int count = std::min<int>(s.po_count, static_cast<int>(s.po_energy.size()));
  double end = 0.0;
  double middle = length;
  double step = 0.0;
  if (count > 0 && s.po_len > 0.0) {
    step = s.po_len / count;
    if (std::fabs(length) < 2.0 * s.po_len) {
      end = length / 2.0;
      middle = 0.0;
    } else if (length > 0.0001) {
      end = s.po_len;
      middle = length - 2.0 * s.po_len;
    } else {
      end = -s.po_len;
      step = -step;
      middle = length + 2.0 * s.po_len;
    }
  }
  const int used = step != 0.0 ? SlopeEnd(ctx, end, step, count, true, 0, speed, p1, p2, rows) : 0;
  if (std::fabs(middle) > 0.00001) {
    const auto full = static_cast<std::int64_t>(p1 * 10.0);
    ctx.stream.WriteScaled(JobOpcode::kLayerValues, {speed, full, full, full, p2});
    MoveAlong(ctx, middle, rows);
  }
  if (used > 0) SlopeEnd(ctx, end, step, count, false, used, speed, p1, p2, rows);
}

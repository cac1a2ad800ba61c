// A picture's scan lines, one way and two ways.
#include <algorithm>
#include <cmath>

#include "bitmap_lines.h"
#include "cnc/base/layer_info.h"
#include "jobstream/context/job_context.h"
#include "jobstream/emission/job_emission.h"
#include "jobstream/raster/raster_scan.h"

namespace {

using raster_detail::BitmapLineReader;

const LayerInfo& PictureRecord(const JobContext& ctx, int layer) {
  // The static default record keeps the returned reference valid when the layer has no record.
  static const LayerInfo kNone{};
  const LayerInfo* r = ctx.BitmapLayer(layer);
  return r != nullptr ? *r : kNone;
}

Gk_Pt BitmapPointAt(const _tagspt& p) {
  return Gk_Pt(p.x, p.y, 0.0);
}

// Shifts the runs along the line: rows by dx, columns by −dx.
void ShiftRuns(std::vector<_tagspt>& runs, bool rows, double dx) {
  for (_tagspt& p : runs) {
    if (rows)
      p.x += dx;
    else
      p.y -= dx;
  }
}

// The ramp points before the first burn and after the last one, in the
// arrays' direction (+x for rows, −y for columns).
_tagspt EntryOf(const std::vector<_tagspt>& runs, bool rows, double g) {
  // The point is white (on 1), so the laser stays off over the ramp while the head reaches speed.
  _tagspt e = runs.front();
  if (rows)
    e.x -= g;
  else
    e.y += g;
  e.on = 1;
  return e;
}

_tagspt ExitOf(const std::vector<_tagspt>& runs, bool rows, double g) {
  _tagspt e = runs.back();
  if (rows)
    e.x += g;
  else
    e.y -= g;
  e.on = 1;
  return e;
}

void MoveBitmapHead(JobContext& ctx, const _tagspt& from, const _tagspt& to, bool rows, bool both) {
  int ix = 0;
  int iy = 0;
  // One-way lines move only along the line; two-way turns pass `both` to move on both axes. The ix
  // and iy results are dropped.
  const double dx = both || rows ? to.x - from.x : 0.0;
  const double dy = both || !rows ? to.y - from.y : 0.0;
  ctx.stream.EmitMoveXY(dx, dy, ix, iy, true);
}

void RecordBitmapPoint(JobContext& ctx, const _tagspt& p, bool on) {
  if (ctx.simulating) ctx.sim_points.push_back({static_cast<std::uint8_t>(on ? 1 : 0), BitmapPointAt(p), 0});
}

// One segment of a scan line: the laser state, then the move, unless the
// segment has no extent along the line.
void BitmapSegment(JobContext& ctx, const _tagspt& from, const _tagspt& to, bool on, bool rows,
             bool both) {
  RecordBitmapPoint(ctx, from, on);
  // A zero-length segment still records its point, but writes no laser state and no move.
  if (raster_detail::Along(to, rows) - raster_detail::Along(from, rows) == 0.0) return;
  ctx.stream.WriteLaser(1, on);
  MoveBitmapHead(ctx, from, to, rows, both);
}

struct ScanSpeeds {
  double acc;
  double vel;
  double start;
};

ScanSpeeds SpeedsOf(const JobContext& ctx, const LayerInfo& r) {
  // `start` is the settings' start speed, which is written before the last ramp so the head slows
  // there.
  return {r.BMPACC, r.BMPVEL, ctx.settings.dk_start_vel};
}

}  // namespace

// Reads only the first black line and answers its entry point. For two-way scans the point moves a
// further half lead, matching the shift EmitScanTwoWay gives its first line. Answers 0 when the
// picture has no black.
int FindScanStart(JobContext& ctx, Dw_Image* image, int layer, Gk_Pt& start, int direction,
                  int two_way) {
  const LayerInfo& r = PictureRecord(ctx, layer);
  BitmapLineReader reader(ctx, image, r, direction);
  std::vector<_tagspt> runs;
  if (!reader.Next(runs)) return 0;
  _tagspt entry = EntryOf(runs, reader.rows(), ScanRampLength(ctx.settings, r));
  if (two_way != 0) {
    const double c = ScanLead(ctx.settings, r);
    if (reader.rows())
      entry.x -= c / 2;
    else
      entry.y += c / 2;
  }
  start = BitmapPointAt(entry);
  return 1;
}

int EmitScanOneWay(JobContext& ctx, Dw_Image* image, int layer, Gk_Pt& position, int direction) {
  const LayerInfo& r = PictureRecord(ctx, layer);
  const ScanSpeeds v = SpeedsOf(ctx, r);
  const double g = ScanRampLength(ctx.settings, r);
  BitmapLineReader reader(ctx, image, r, direction);
  const bool rows = reader.rows();
  std::vector<_tagspt> runs;
  std::vector<_tagspt> line;
  bool first = true;
  JobStream& out = ctx.stream;
  while (reader.Next(runs)) {
    line.clear();
    line.push_back(EntryOf(runs, rows, g));
    line.insert(line.end(), runs.begin(), runs.end());
    line.push_back(ExitOf(runs, rows, g));
    const Gk_Pt entry = BitmapPointAt(line.front());
    // Idle travel joins one line's exit to the next line's entry when they lie over 0.01 apart;
    // the first line starts wherever the head already is.
    if (!first && (entry - position).len() > 0.01)
      EmitTravel(ctx, position, entry, ctx.settings.none_vel, ctx.settings.none_acc, true);
    first = false;
    // `last` is the segment onto the exit ramp. Example: 4 run points make a line of 6, segments 0
    // to 4, so last is 4.
    const std::size_t last = line.size() - 2;
    for (std::size_t j = 0; j + 1 < line.size(); ++j) {
      if (j == 0) {
        out.Write(JobOpcode::kAcceleration, {v.acc});
        out.Write(JobOpcode::kTargetSpeed, {v.vel});
      }
      if (j == last) out.Write(JobOpcode::kTargetSpeed, {v.start});
      const bool on = j > 0 && line[j].on == 0;  // the entry is a ramp point
      BitmapSegment(ctx, line[j], line[j + 1], on, rows, false);
    }
    RecordBitmapPoint(ctx, line.back(), false);
    position = BitmapPointAt(line.back());
    // A stream failure stops the scan, but the function still answers 1.
    if (out.failed()) break;
  }
  return 1;
}

namespace {

// The two-way scan keeps the line it writes and the one after it, whose
// ends decide where the turnaround lies.
struct TwoWayLine {
  std::vector<_tagspt> runs;
  bool forward = true;
};

// Where line `cur` turns onto `next` (null: the last line).
_tagspt TurnPoint(const TwoWayLine& cur, const TwoWayLine* next, bool rows, double g) {
  // Going forward, the turn lies g beyond the farther of the two lines' ends; going back, g before
  // the nearer start, so the head clears both lines. Example: last x 50, next end x 53 and g 2
  // give 55.
  const _tagspt& first = cur.runs.front();
  const _tagspt& last = cur.runs.back();
  _tagspt t{};
  t.on = 1;
  if (rows) {
    if (next == nullptr) {
      t.x = cur.forward ? last.x + g : first.x - g;
      t.y = first.y;
    } else {
      t.x = cur.forward ? std::max(last.x, next->runs.back().x) + g
                        : std::min(first.x, next->runs.front().x) - g;
      t.y = next->runs.front().y;
    }
  } else {
    if (next == nullptr) {
      t.y = cur.forward ? last.y - g : first.y + g;
      t.x = first.x;
    } else {
      t.y = cur.forward ? std::min(last.y, next->runs.back().y) - g
                        : std::max(first.y, next->runs.front().y) + g;
      t.x = next->runs.front().x;
    }
  }
  return t;
}

// The run end and the turnaround: braking inside the segment when the next
// line is near, else along the line and a travel across.
void TurnAround(JobContext& ctx, const _tagspt& end, const _tagspt& t, bool rows, bool forward,
                double g, double vs) {
  JobStream& out = ctx.stream;
  const double across = rows ? std::fabs(t.y - end.y) : std::fabs(t.x - end.x);
  RecordBitmapPoint(ctx, end, false);
  // When the next line is within 1 across, the head moves diagonally to g short of the turn, then
  // slows to the start speed over the last g.
  if (across <= 1.0) {
    const double dx = end.x - t.x;
    const double dy = end.y - t.y;
    const double len = std::hypot(dx, dy);
    _tagspt p = t;
    if (len > 0.0) {
      p.x += g * dx / len;
      p.y += g * dy / len;
    }
    out.WriteLaser(1, false);
    MoveBitmapHead(ctx, end, p, rows, true);
    out.Write(JobOpcode::kTargetSpeed, {vs});
    out.WriteLaser(1, false);
    MoveBitmapHead(ctx, p, t, rows, true);
    return;
  }
  // Otherwise it brakes over g past the run end along the line, then travels idle to the turn when
  // that is over 0.01 away.
  out.WriteLaser(1, false);
  out.Write(JobOpcode::kTargetSpeed, {vs});
  _tagspt beyond = end;
  const double sign = forward ? 1.0 : -1.0;
  if (rows)
    beyond.x += sign * g;
  else
    beyond.y -= sign * g;
  MoveBitmapHead(ctx, end, beyond, rows, true);
  const Gk_Pt from = BitmapPointAt(beyond);
  if ((BitmapPointAt(t) - from).len() > 0.01)
    EmitTravel(ctx, from, BitmapPointAt(t), ctx.settings.none_vel, ctx.settings.none_acc, true);
}

void EmitTwoWayLine(JobContext& ctx, const TwoWayLine& cur, const _tagspt& begin,
                    const _tagspt& turn, bool rows, const ScanSpeeds& v, double g) {
  JobStream& out = ctx.stream;
  std::vector<_tagspt> line;
  line.reserve(cur.runs.size() + 1);
  line.push_back(begin);
  // Backward lines take the runs reversed, so their points run in the direction the head moves.
  if (cur.forward)
    line.insert(line.end(), cur.runs.begin(), cur.runs.end());
  else
    line.insert(line.end(), cur.runs.rbegin(), cur.runs.rend());
  out.Write(JobOpcode::kAcceleration, {v.acc});
  out.Write(JobOpcode::kTargetSpeed, {v.vel});
  for (std::size_t j = 0; j + 1 < line.size(); ++j) {
    // Forward the laser burns from a black start; backward, towards one.
    const bool on = cur.forward ? j > 0 && line[j].on == 0 : line[j + 1].on == 0;
    BitmapSegment(ctx, line[j], line[j + 1], on, rows, true);
  }
  // The turn of one line is the begin of the next, so later lines have no separate entry ramp.
  TurnAround(ctx, line.back(), turn, rows, cur.forward, g, v.start);
  RecordBitmapPoint(ctx, turn, false);
}

}  // namespace

int EmitScanTwoWay(JobContext& ctx, Dw_Image* image, int layer, Gk_Pt& position, int direction) {
  const LayerInfo& r = PictureRecord(ctx, layer);
  const JobSettings& s = ctx.settings;
  const ScanSpeeds v = SpeedsOf(ctx, r);
  const double g = ScanRampLength(s, r);
  const double c = ScanLead(s, r);
  BitmapLineReader reader(ctx, image, r, direction);
  const bool rows = reader.rows();
  TwoWayLine cur;
  TwoWayLine next;
  // A picture with no black answers 1 and leaves `position` unchanged.
  if (!reader.Next(cur.runs)) return 1;
  ShiftRuns(cur.runs, rows, -c / 2);
  _tagspt begin = EntryOf(cur.runs, rows, g);
  for (;;) {
    // The next line is read ahead so that TurnPoint can see its ends. Each line runs opposite to
    // the one before and is shifted half the lead against its own direction.
    const bool more = reader.Next(next.runs);
    if (more) {
      next.forward = !cur.forward;
      ShiftRuns(next.runs, rows, next.forward ? -c / 2 : c / 2);
    }
    const _tagspt turn = TurnPoint(cur, more ? &next : nullptr, rows, g);
    EmitTwoWayLine(ctx, cur, begin, turn, rows, v, g);
    position = BitmapPointAt(turn);
    if (!more || ctx.stream.failed()) break;
    begin = turn;
    // The swap lets the old line's buffer take the next read.
    std::swap(cur, next);
  }
  return 1;
}

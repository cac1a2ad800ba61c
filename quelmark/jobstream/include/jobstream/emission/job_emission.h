// Writing motion into the job stream: a planned path with its speed
// announcements and laser switching, a laser-off travel between paths, the
// line change of fill scanning and one material feed. Each answers 1, or 0
// once the stream has failed an operand check (the builder then stops).
#pragma once

#include <vector>

#include "geomkit/values/vectors.h"
#include "speedplan/path/speedplan_records.h"

class JobContext;

// Which lasers a planned path switches.
enum JobLasers : int {
  kLaserDefault = 0,  // laser 1, and laser 2 too while a mirror section fires both
  kLaserOne = 1,
  kLaserTwo = 2,
};

// One planned path (`planned` as the planner left it; its first point is
// where the head stands). `layer` is the vector layer whose laser-on and
// laser-off delays apply; `delays` false writes no dwell at all. The path is
// written relative to its first point from zero remainders, which are then
// handed on to the moves that follow.
int EmitPlannedPoints(JobContext& ctx, int layer, const std::vector<MyPoint>& planned,
                      int lasers, bool delays);

// A laser-off move from `from` to `to` (the current position is left to the
// caller). On the S-curve road (and `planned`) the planner shapes it and its
// time is added to the planner total; otherwise a trapezoid at `speed` and
// `acc` from and to the start speed. A move the planner cannot shape is
// still written, as one move at the start speed.
int EmitTravel(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& to, double speed, double acc,
               bool planned = true);

// The line change between fill scan lines, at SKIPVEL and SKIPACC, with the
// old speed instructions on both roads.
int EmitSkipMove(JobContext& ctx, const Gk_Pt& from, const Gk_Pt& to);

// One material feed of `length` mm: by the Z axis, or (feed mode 255) by the
// head pressing the material down and dragging it.
int EmitFeedMove(JobContext& ctx, double length);

// The job time estimate: a walk over a finished job stream that replays the
// speed, acceleration, laser and move instructions and sums the running
// time, the length cut with a laser on and the length travelled with both
// lasers off. On the S-curve road the planned paths and travels carry no
// speeds the walk could time; their time is what the planner summed while the
// stream was built, and the walk adds it at the end. What it times itself
// there are the moves of raster layers under the older speed instructions:
// the scan lines and the travels written in that form.
#pragma once

#include <cstdint>
#include <span>

class JobContext;
struct _WORK_INFO_V0;

struct JobEstimateInputs {
  std::int16_t press_time = 0;  // ZTIME, ms: each feed clamp instruction waits this long
  bool new_protocol = false;    // BSVEL
  double planner_time = 0.0;    // s, the planner's total of the S-curve paths and travels
};

// Time (s) of one move: a ramp from the start speed to the speed at the
// acceleration, then the rest of the move at the speed. 0 without an
// acceleration or without a move.
double EstimateMoveTime(double start_speed, double speed, double acceleration, double dx,
                        double dy);

// Walks the stream from its first byte; an unknown opcode, or one whose
// operands would run past the end, ends the walk and what was summed stands.
// Returns the time in seconds; the two lengths are in millimetres.
double EstimateJob(std::span<const std::uint8_t> stream, const JobEstimateInputs& inputs,
                   double& laser_on_length, double& travel_length);
// The same over the context's stream, press time, protocol and planner time.
double EstimateJob(const JobContext& context, double& laser_on_length, double& travel_length);

// A job's time (s) with its cut and travel lengths (mm).
struct JobEstimateTotals {
  double seconds = 0.0;
  double laser_on = 0.0;
  double travel = 0.0;
};

// The job as the controller runs it: the stream once in every cell of the
// machining array its information record names (columns × rows; a count
// below 1 is one), each cell timed and measured as the stream. What the
// person is shown; the record keeps the stream's own time. The moves from
// cell to cell are the controller's own and are not counted.
JobEstimateTotals WholeJobEstimate(const _WORK_INFO_V0& record, const JobEstimateTotals& stream);

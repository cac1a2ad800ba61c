/*
 * Estimates a job's run time and its cut and travel lengths by decoding the opcode stream one
 * instruction at a time. EstimateJob steps through the bytes by each opcode's length and hands
 * each instruction to Walk, which keeps the current speeds, acceleration, laser states and layer
 * kind between instructions. Moves are timed by EstimateMoveTime unless the new protocol's planner
 * already timed them, in which case the planner's total is added at the end. WholeJobEstimate
 * multiplies a stream's totals by the layout grid's cell count.
 */
#include "jobstream/estimate/job_estimate.h"

#include <algorithm>
#include <cmath>

#include "jobstream/context/job_context.h"
#include "jobstream/language/job_opcode.h"
#include "motionlink/controller_records.h"

namespace {

// Little-endian, sign-extended from its width: bytes FE FF at width 2 read as -2.
std::int32_t ReadSigned(const std::uint8_t* p, int width) {
  std::uint32_t u = 0;
  for (int i = 0; i < width; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  switch (width) {
    case 1:
      return static_cast<std::int8_t>(u);
    case 2:
      return static_cast<std::int16_t>(u);
    default:
      return static_cast<std::int32_t>(u);
  }
}

std::uint16_t ReadUnsigned16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// What a move opcode moves: operand width and which axes it carries.
struct MoveForm {
  int width;
  bool x;
  bool y;
};

// Leaves form untouched and returns false for any opcode that is not an XY, X or Y move.
bool MoveFormOf(std::uint8_t op, MoveForm& form) {
  switch (static_cast<JobOpcode>(op)) {
    case JobOpcode::kMoveXY32:
      form = {4, true, true};
      return true;
    case JobOpcode::kMoveXY16:
      form = {2, true, true};
      return true;
    case JobOpcode::kMoveXY8:
      form = {1, true, true};
      return true;
    case JobOpcode::kMoveX32:
      form = {4, true, false};
      return true;
    case JobOpcode::kMoveX16:
      form = {2, true, false};
      return true;
    case JobOpcode::kMoveX8:
      form = {1, true, false};
      return true;
    case JobOpcode::kMoveY32:
      form = {4, false, true};
      return true;
    case JobOpcode::kMoveY16:
      form = {2, false, true};
      return true;
    case JobOpcode::kMoveY8:
      form = {1, false, true};
      return true;
    default:
      return false;
  }
}

struct Walk {
  const JobEstimateInputs& in;
  double time = 0.0;
  double laser_on = 0.0;
  double travel = 0.0;
  bool laser1 = false;
  bool laser2 = false;
  std::uint8_t layer_kind = 0;
  // The moves since the last speed instruction run on the S-curve road's
  // phases: the planner has timed them, travels inside raster layers too.
  bool phased = false;
  double xy_start = 0.0, xy_speed = 0.0, xy_acc = 0.0;
  double z_start = 0.0, z_speed = 0.0, z_acc = 0.0;

  // Operands are in 0.001 steps, with the Y value after the X value when both are present; after
  // the move the start speed becomes the target, so the next move starts at the speed reached.
  // Length counts twice when both lasers are on.
  void Move(const std::uint8_t* operands, const MoveForm& form) {
    double dx = 0.0;
    double dy = 0.0;
    if (form.x) dx = ReadSigned(operands, form.width) * 0.001;
    if (form.y) dy = ReadSigned(operands + (form.x ? form.width : 0), form.width) * 0.001;
    // Under the new protocol only layer kind 1 moves outside a phased stretch are timed here; the
    // rest are covered by planner_time.
    if (!in.new_protocol || (layer_kind == 1 && !phased))
      time += EstimateMoveTime(xy_start, xy_speed, xy_acc, dx, dy);
    xy_start = xy_speed;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (laser1 && laser2)
      laser_on += 2.0 * length;
    else if (laser1 || laser2)
      laser_on += length;
    else
      travel += length;
  }

  void Step(const std::uint8_t* p) {
    const std::uint8_t* operands = p + 1;
    MoveForm form{};
    if (MoveFormOf(*p, form)) {
      Move(operands, form);
      return;
    }
    switch (static_cast<JobOpcode>(*p)) {
      case JobOpcode::kLayerSelect:
        layer_kind = operands[1];
        break;
      case JobOpcode::kDwell:
        time += ReadSigned(operands, 2) * 0.001;
        break;
      case JobOpcode::kStartSpeed:
      case JobOpcode::kRasterStartSpeed:
        // Speeds are signed 16-bit tenths, 1500 reading as 150; any speed or acceleration
        // instruction ends a phased stretch.
        xy_start = ReadSigned(operands, 2) * 0.1;
        phased = false;
        break;
      case JobOpcode::kAcceleration:
        // XY acceleration is unsigned and unscaled, unlike the Z acceleration below.
        xy_acc = ReadUnsigned16(operands);
        phased = false;
        break;
      case JobOpcode::kTargetSpeed:
        xy_speed = ReadSigned(operands, 2) * 0.1;
        phased = false;
        break;
      case JobOpcode::kPathStartSpeed:
      case JobOpcode::kStartAcceleration:
        phased = true;
        break;
      case JobOpcode::kLaser1On:
        laser1 = true;
        break;
      case JobOpcode::kLaser1Off:
        laser1 = false;
        break;
      case JobOpcode::kLaser2On:
        laser2 = true;
        break;
      case JobOpcode::kLaser2Off:
        laser2 = false;
        break;
      case JobOpcode::kMoveZ32:
      case JobOpcode::kMoveZ16: {
        const int width = *p == static_cast<std::uint8_t>(JobOpcode::kMoveZ32) ? 4 : 2;
        time += EstimateMoveTime(z_start, z_speed, z_acc, ReadSigned(operands, width) * 0.001, 0.0);
        z_start = z_speed;
        break;
      }
      case JobOpcode::kZStartSpeed:
        z_start = ReadSigned(operands, 2) * 0.1;
        break;
      case JobOpcode::kZAcceleration:
        z_acc = ReadSigned(operands, 2) * 0.1;
        break;
      case JobOpcode::kZTargetSpeed:
        z_speed = ReadSigned(operands, 2) * 0.1;
        break;
      case JobOpcode::kClampDown:
      case JobOpcode::kClampUp:
        // Each clamp adds press_time, scaled by 0.001.
        time += in.press_time * 0.001;
        break;
      default:
        break;  // skipped by its length
    }
  }
};

}  // namespace

// Ramp time |v - v0| / a plus the distance left after the ramp at cruise speed: v0 10, v 50, a 100
// and length 20 give 0.4 + (20 - 12) / 50 = 0.56. At speed 0.001 or below only the ramp counts;
// non-positive or NaN acceleration and zero moves give 0.
double EstimateMoveTime(double start_speed, double speed, double acceleration, double dx,
                        double dy) {
  if (!(acceleration > 0.0)) return 0.0;
  if (dx == 0.0 && dy == 0.0) return 0.0;
  double t = std::fabs(speed - start_speed) / acceleration;
  if (speed > 0.001) {
    const double ramp = std::fabs(speed * speed - start_speed * start_speed) / (2.0 * acceleration);
    t += std::fabs(std::sqrt(dx * dx + dy * dy) - ramp) / speed;
  }
  return t;
}

double EstimateJob(std::span<const std::uint8_t> stream, const JobEstimateInputs& inputs,
                   double& laser_on_length, double& travel_length) {
  Walk walk{inputs};
  std::size_t at = 0;
  while (at < stream.size()) {
    const int length = JobOpcodeLength(stream[at]);
    // Stops at an opcode with no known length or at an instruction cut short by the end of the
    // stream.
    if (length == 0 || stream.size() - at < static_cast<std::size_t>(length)) break;
    walk.Step(stream.data() + at);
    at += static_cast<std::size_t>(length);
  }
  laser_on_length = walk.laser_on;
  travel_length = walk.travel;
  return inputs.new_protocol ? walk.time + inputs.planner_time : walk.time;
}

double EstimateJob(const JobContext& context, double& laser_on_length, double& travel_length) {
  const JobEstimateInputs inputs{context.press_time, context.settings.new_protocol,
                                 context.planner_time};
  return EstimateJob(context.stream.bytes(), inputs, laser_on_length, travel_length);
}

JobEstimateTotals WholeJobEstimate(const _WORK_INFO_V0& record, const JobEstimateTotals& stream) {
  // Zero or negative counts count as 1: 3 columns and 0 rows give 3 cells.
  const double cells = static_cast<double>(std::max<std::int32_t>(record.arrayColumns, 1)) *
                       static_cast<double>(std::max<std::int32_t>(record.arrayRows, 1));
  return {stream.seconds * cells, stream.laser_on * cells, stream.travel * cells};
}

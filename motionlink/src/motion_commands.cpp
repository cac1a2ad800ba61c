// Work control, motion, axes and I/O commands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "command_exchange.h"
#include "link_timing.h"
#include "platform/dialogs/message_box.h"

namespace {

// Selected axes (X, Y, Z) in order.
int CountAxes(const bool axes[3]) {
  return int(axes[0]) + int(axes[1]) + int(axes[2]);
}

// Millimetres as whole micrometres, or nothing when they do not fit a
// 32-bit distance.
std::optional<std::int32_t> Micrometres(double mm) {
  double um = mm * 1000.0;
  if (!std::isfinite(um) || um >= 2147483648.0 || um <= -2147483649.0) return std::nullopt;
  return static_cast<std::int32_t>(um);
}

constexpr int kStartWork = 0;
constexpr int kStopWork = 1;

}  // namespace

long CMotionMgr::SetWorkControl(int value) {
  Exchange e(0x30, 1);
  e.Put8(3, value);
  e.kind = 1;
  // Stopping twice stops; starting twice could run the job twice, and the
  // pause code toggles.
  e.repeatable = value == kStopWork;
  std::uint8_t reply[kFrameSize];
  long result = Run(e, reply);
  if (result == kUnanswered) return value == kStartWork ? MachineRunsAfterStart() : -1;
  if (result != 0) return -1;
  return StatusOr(reply, 0);
}

// A start whose reply was lost: the machine state tells whether it took.
long CMotionMgr::MachineRunsAfterStart() {
  long state = 0;
  if (GetNowStatus(state) != 0) return -1;
  return state != 0 ? 0 : -1;
}

long CMotionMgr::Stop() {
  Exchange e(0x30, 1);
  e.Put8(3, 1);
  e.kind = 1;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return reply[2];
}

long CMotionMgr::Pause_continue() {
  // A toggle: never sent twice. No state read back shows whether it took
  // (the controller's states other than 0 idle are its own), so a lost or
  // foreign reply fails the call.
  Exchange e(0x30, 1);
  e.Put8(3, 3);
  e.echo = Exchange::Echo::kWarn;
  e.echo_warning = "SPC_wDATA_CINFO";
  e.repeatable = false;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return reply[2];
}

long CMotionMgr::JogStop() {
  return SetWorkControl(1);
}

long CMotionMgr::MoveRect() {
  // Traces the frame: a motion, never started twice.
  Exchange e(0x36, 1);
  e.Put8(3, 1);
  e.echo = Exchange::Echo::kWarn;
  e.echo_warning = "SPC_wTEST_CMD";
  e.repeatable = false;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return reply[2];
}

long CMotionMgr::TestCmd(long value) {
  // Fires the laser (or traces the frame): never twice.
  Exchange e(0x36, 1);
  e.Put8(3, value & 0xFF);
  e.kind = 1;
  e.repeatable = false;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return reply[2];
}

long CMotionMgr::Home(const bool axes[3]) {
  Exchange e(0x23, 1);
  e.Put8(3, (axes[0] ? 1 : 0) | (axes[1] ? 2 : 0) | (axes[2] ? 4 : 0));
  e.kind = 1;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return StatusOr(reply, 0);
}

long CMotionMgr::OneAxisCtrl(int axis, long direction, long distance) {
  Exchange e(0x20, 6);
  e.Put8(3, axis);
  e.Put8(4, direction);
  e.Put32(5, distance);
  e.kind = 1;
  // A step moves again when repeated, and no query shows where it started;
  // a continuous jog (distance 0) only keeps the axis moving.
  e.repeatable = distance == 0;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return StatusOr(reply, 0);
}

long CMotionMgr::StopSelAxis(int axis, int value) {
  Exchange e(0x22, 2);
  e.Put8(3, axis);
  e.Put8(4, value);
  e.check_open = false;
  e.kind = 2;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return StatusOr(reply, 0);
}

long CMotionMgr::MulAxisRlvMove(const bool axes[3], const double distance_mm[3], long a, long b) {
  return RelativeMove(axes, distance_mm, a, b, nullptr);
}

// A relative move, sent once. When its reply is lost and the caller knows
// where the axes must end (`expected_um`), the positions read back decide;
// otherwise the call fails.
long CMotionMgr::RelativeMove(const bool axes[3], const double distance_mm[3], long a, long b,
                              const long* expected_um) {
  Exchange e(0x21, static_cast<std::uint8_t>(5 * CountAxes(axes)));
  e.Put16(3, a);
  e.Put16(5, b);
  std::size_t at = 7;
  for (int axis = 0; axis < 3; ++axis) {
    if (!axes[axis]) continue;
    auto um = Micrometres(distance_mm[axis]);
    if (!um) return -1;  // a distance the controller cannot be sent
    e.Put8(at, axis);
    e.Put32(at + 1, *um);
    at += 5;
  }
  e.check_open = false;
  e.kind = 1;
  e.echo = Exchange::Echo::kSkip;
  e.repeatable = false;
  std::uint8_t reply[kFrameSize];
  const long result = Run(e, reply);
  if (result == kUnanswered && expected_um != nullptr) {
    long now[3] = {expected_um[0], expected_um[1], expected_um[2]};
    if (GetMuchAxisPos(axes, now) != 0) return -1;
    return std::equal(now, now + 3, expected_um) ? 0 : -1;
  }
  if (result != 0) return -1;
  return StatusOr(reply, 0);
}

long CMotionMgr::MulAxisAbsMove(const bool axes[3], const double target_mm[3], long a, long b) {
  long position[3] = {0, 0, 0};
  if (long result = GetMuchAxisPos(axes, position); result != 0) return result;
  double distance[3] = {0, 0, 0};
  long expected[3] = {0, 0, 0};
  for (int axis = 0; axis < 3; ++axis) {
    if (!axes[axis]) continue;
    distance[axis] = target_mm[axis] - static_cast<double>(position[axis]) * 0.001;
    // Where the controller will stand: the distance travels as whole micrometres.
    if (auto um = Micrometres(distance[axis])) expected[axis] = position[axis] + *um;
  }
  motionlink::SleepMs(20);
  return RelativeMove(axes, distance, a, b, expected);
}

long CMotionMgr::GetMuchAxisPos(const bool axes[3], long position[3]) {
  const int n = CountAxes(axes);
  Exchange e(0x38, static_cast<std::uint8_t>(n));
  std::size_t at = 3;
  for (int axis = 0; axis < 3; ++axis) {
    if (axes[axis]) e.Put8(at++, axis);
  }
  e.kind = 4 * n + 1;
  e.min_reply = 3 + 4 * static_cast<std::size_t>(n);
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  if (long status = StatusOr(reply, 0); status != 0) return status;
  for (int axis = 0, k = 0; axis < 3; ++axis) {
    if (axes[axis])
      position[axis] = motionlink::ReplyI32(reply, 3 + 4 * static_cast<std::size_t>(k++));
  }
  return 0;
}

long CMotionMgr::GetMuchAxisInfo(const bool axes[3], long values[3]) {
  const int n = CountAxes(axes);
  Exchange e(0x31, static_cast<std::uint8_t>(n));
  std::size_t at = 3;
  for (int axis = 0; axis < 3; ++axis) {
    if (axes[axis]) e.Put8(at++, axis);
  }
  e.check_open = false;
  e.kind = 5;
  e.min_reply = 3 + 4 * static_cast<std::size_t>(n);
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  if (long status = StatusOr(reply, 0); status != 0) return status;
  for (int axis = 0, k = 0; axis < 3; ++axis) {
    if (axes[axis])
      values[axis] = motionlink::ReplyI32(reply, 3 + 4 * static_cast<std::size_t>(k++));
  }
  return 0;
}

long CMotionMgr::SetMuchAxisPos(const bool axes[3], const long position[3]) {
  Exchange e(0x32, static_cast<std::uint8_t>(5 * CountAxes(axes)));
  std::size_t at = 3;
  for (int axis = 0; axis < 3; ++axis) {
    if (!axes[axis]) continue;
    e.Put8(at, axis);
    e.Put32(at + 1, position[axis]);
    at += 5;
  }
  e.check_open = false;
  e.kind = 5;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return StatusOr(reply, 0);
}

long CMotionMgr::GetIOState(long& inputs, long& outputs) {
  Exchange e(0x33, 0);
  e.check_open = false;
  e.kind = 3;
  e.min_reply = 6;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  if (long status = StatusOr(reply, 0); status != 0) return status;
  inputs = reply[4];
  outputs = reply[5];
  return 0;
}

long CMotionMgr::SetOutIOState(long state) {
  Exchange e(0x34, 1);
  e.Put8(3, state);
  e.check_open = false;
  e.kind = 1;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  return StatusOr(reply, 0);
}

long CMotionMgr::GetNowStatus(long& state) {
  Exchange e(0x35, 0);
  e.kind = 1;
  std::uint8_t reply[kFrameSize];
  if (Run(e, reply) != 0) return -1;
  state = reply[2];
  return 0;
}

long CMotionMgr::IsBusying(bool& busy) {
  Exchange e(0x37, 0);
  e.kind = 2;
  e.return_receive_error = true;
  e.min_reply = 4;  // byte 3 is read whatever the status says
  e.data_with_any_status = true;
  std::uint8_t reply[kFrameSize];
  if (long result = Run(e, reply); result != 0) return result;
  busy = reply[3] != 0;
  return 0;
}

long CMotionMgr::GetWorkInfo(long& value, long& low16) {
  // One send and one receive; a wrong code or kind only warns.
  Exchange e(0x37, 0);
  DropStaleReplies();
  if (SendFrame(e.request.data(), kFrameSize, kReplyTimeoutMs) != 0) return -1;
  std::uint8_t reply[kFrameSize];
  std::size_t received = 0;
  if (RecvFrame(reply, kFrameSize, motionlink::Deadline(kReplyTimeoutMs), received) != 0) return -1;
  if (reply[0] != 0x37) MessageBox(nullptr, "SPC_rDATA_WINFO", "", MB_OK);
  if (reply[1] != 7) MessageBox(nullptr, "SPC_rDATA_WINFO error", "", MB_OK);
  if (reply[2] != 0) return 1;
  if (received < 7) return -1;  // no value to read
  value = motionlink::ReplyI32(reply, 3);
  low16 = motionlink::GetLe<std::uint16_t>(reply + 3);
  return 1;
}

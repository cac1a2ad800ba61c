// Continuous jogging: the axis moves at the jog speed from the start until
// the work control stops it, so a test can watch the position advance while
// the button is held and stand still once it is let go.
#include <algorithm>
#include <limits>

#include "controller_sim/controller_core.h"

namespace sim {

namespace {

std::int32_t ClampToAxis(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::array<std::int32_t, 4> ControllerCore::AxesNow() const {
  std::array<std::int32_t, 4> now = axes_;
  if (!jog_.running) return now;
  const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Now() - jog_since_);
  const std::int64_t travel = static_cast<std::int64_t>(jog_speed_) * elapsed.count() / 1000000;
  auto& axis = now[static_cast<std::size_t>(jog_.axis)];
  axis = ClampToAxis(axis + (jog_.direction != 0 ? -travel : travel));
  return now;
}

void ControllerCore::SettleJog() {
  if (!jog_.running) return;
  axes_ = AxesNow();
  jog_since_ = Now();
}

void ControllerCore::StartJog(std::uint8_t axis, std::uint8_t direction) {
  const bool same = jog_.running && jog_.axis == axis && jog_.direction == (direction != 0);
  if (same) return;  // a start sent again: the motion goes on
  jog_.running = true;
  jog_.axis = axis;
  jog_.direction = direction != 0 ? 1 : 0;
  jog_since_ = Now();
  ++jog_.starts;
  machine_state_ = 1;
}

void ControllerCore::StopJog() {
  if (!jog_.running) return;
  SettleJog();
  jog_.running = false;
  ++jog_.stops;
}

JogState ControllerCore::Jog() const {
  std::lock_guard l(mutex_);
  return jog_;
}

void ControllerCore::SetJogSpeed(std::int32_t um_per_second) {
  std::lock_guard l(mutex_);
  SettleJog();
  jog_speed_ = um_per_second;
}

std::chrono::steady_clock::time_point ControllerCore::Now() const {
  return held_now_ ? *held_now_ : std::chrono::steady_clock::now();
}

void ControllerCore::HoldClock() {
  std::lock_guard l(mutex_);
  if (!held_now_) held_now_ = std::chrono::steady_clock::now();
}

void ControllerCore::AdvanceClock(std::chrono::microseconds by) {
  std::lock_guard l(mutex_);
  if (held_now_) *held_now_ += by;
}

}  // namespace sim

/*
 * Stores points as coordinates plus an index into a list of limit records, where consecutive
 * points with bit-identical limits share one entry. Example: limits x, x, y give limits_ {x, y}
 * and limit_of_ {0, 0, 1}. The last point always refers to the last entry. pop_back and set_back
 * rely on this to tell from the last two indices whether that entry belongs to the last point
 * alone.
 */
#include "speedplan/path/speedplan_points.h"

#include <bit>

#include "platform/base/memory_hints.h"

namespace {

// Bit for bit: a shared entry must give back the very value each point had
// (0.0 and −0.0 are not the same limit here).
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

void SpeedplanPoints::clear() {
  at_.clear();
  limit_of_.clear();
  limits_.clear();
}

void SpeedplanPoints::reserve(std::size_t points, std::size_t limits) {
  platform::ReserveLarge(at_, points);
  platform::ReserveLarge(limit_of_, points);
  platform::ReserveLarge(limits_, limits);
}

SpeedplanPoints::Limits SpeedplanPoints::LimitsOf(const MyPoint& p) {
  Limits l;
  l.vel = p.dVel;
  l.max_vel = p.dMaxVel;
  l.acc = p.dAcc;
  l.angle = p.dAngle;
  l.radius = p.dRadius;
  l.style = static_cast<std::int16_t>(p.nStyle);
  l.pos = static_cast<std::int16_t>(p.nPos);
  l.end = static_cast<std::int16_t>(p.nEnd);
  l.cut = p.bCut;
  return l;
}

bool SpeedplanPoints::Same(const Limits& a, const Limits& b) {
  return SameBits(a.vel, b.vel) && SameBits(a.max_vel, b.max_vel) && SameBits(a.acc, b.acc) &&
         SameBits(a.angle, b.angle) && SameBits(a.radius, b.radius) && a.style == b.style &&
         a.pos == b.pos && a.end == b.end && a.cut == b.cut;
}

void SpeedplanPoints::push_back(const MyPoint& p) {
  const Limits l = LimitsOf(p);
  // Only the previous entry is compared, so a limit set that comes back after a different one gets
  // a new entry.
  if (limits_.empty() || !Same(limits_.back(), l)) limits_.push_back(l);
  limit_of_.push_back(static_cast<std::uint32_t>(limits_.size() - 1));
  at_.push_back({p.x, p.y});
}

// Needs at least one point; true when no earlier point shares the last entry.
bool SpeedplanPoints::LastOwnsLimits() const {
  const std::size_t n = limit_of_.size();
  return n == 1 || limit_of_[n - 2] != limit_of_[n - 1];
}

void SpeedplanPoints::pop_back() {
  if (LastOwnsLimits()) limits_.pop_back();
  limit_of_.pop_back();
  at_.pop_back();
}

void SpeedplanPoints::set_back(const MyPoint& p) {
  const Limits l = LimitsOf(p);
  if (LastOwnsLimits()) {
    limits_.back() = l;
  } else {
    // The entry is shared with earlier points, so the new limits get their own entry even when
    // they are equal to it.
    limits_.push_back(l);
    limit_of_.back() = static_cast<std::uint32_t>(limits_.size() - 1);
  }
  at_.back() = {p.x, p.y};
}

/*
 * Counts the entities and points an import has used against a budget, with sums that clamp at the
 * size_t maximum. Take charges both counts and, on the first overrun, latches exceeded_ and
 * records which limit broke so that Refusal can word its report. Give hands counts back, and
 * TakeObjects adds kEntityPoints points per entity.
 */
#include "cnc/base/import_budget.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::size_t kBeyond = std::numeric_limits<std::size_t>::max();

}  // namespace

std::size_t SaturatingAdd(std::size_t a, std::size_t b) {
  // Clamps instead of wrapping: with a near the maximum, a + b stays at the maximum, so a huge
  // request still compares above any budget.
  return a > kBeyond - b ? kBeyond : a + b;
}

std::size_t SaturatingMultiply(std::size_t a, std::size_t b) {
  if (a == 0 || b == 0) return 0;
  return a > kBeyond / b ? kBeyond : a * b;
}

std::size_t PointsWorth(std::size_t entities, std::size_t points) {
  return SaturatingAdd(points, SaturatingMultiply(entities, kEntityPoints));
}

bool BudgetCounter::Fits(std::size_t entities, std::size_t points) const {
  return !exceeded_ && SaturatingAdd(entities_, entities) <= budget_.entities &&
         SaturatingAdd(points_, points) <= budget_.points;
}

std::size_t BudgetCounter::points_left() const {
  return exceeded_ || points_ >= budget_.points ? 0 : budget_.points - points_;
}

bool BudgetCounter::Take(std::size_t entities, std::size_t points) {
  if (exceeded_) return false;
  entities_ = SaturatingAdd(entities_, entities);
  points_ = SaturatingAdd(points_, points);
  peak_points_ = std::max(peak_points_, points_);
  if (entities_ <= budget_.entities && points_ <= budget_.points) return true;
  exceeded_ = true;
  // If the entities stayed within budget, the points must be what overflowed.
  points_passed_ = entities_ <= budget_.entities;
  return false;
}

bool BudgetCounter::TakeObjects(std::size_t entities, std::size_t points) {
  return Take(entities, PointsWorth(entities, points));
}

void BudgetCounter::Give(std::size_t entities, std::size_t points) {
  entities_ -= std::min(entities_, entities);
  points_ -= std::min(points_, points);
}

ReadReport BudgetCounter::Refusal(const std::string& what) const {
  const std::size_t limit = points_passed_ ? budget_.points : budget_.entities;
  const std::string unit = points_passed_ ? " points" : " entities";
  return ReadReport::OverBudget(points_passed_ ? kTextTooManyPoints : kTextTooManyEntities,
                                static_cast<std::int64_t>(limit),
                                what + " would make more than " + std::to_string(limit) + unit);
}

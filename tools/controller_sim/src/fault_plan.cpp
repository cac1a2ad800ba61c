/*
 * Keeps fault rules under one mutex; Take chooses, for each request, the rule that applies.
 */
#include "controller_sim/fault_plan.h"

namespace sim {

void FaultPlan::Add(const FaultRule& rule) {
  std::lock_guard lock(mutex_);
  rules_.push_back(rule);
}

void FaultPlan::Clear() {
  std::lock_guard lock(mutex_);
  rules_.clear();
}

std::optional<FaultRule> FaultPlan::Take(std::uint8_t code, int second) {
  // Every matching rule counts the request; the first one due applies.
  std::lock_guard lock(mutex_);
  std::optional<FaultRule> chosen;
  for (auto& rule : rules_) {
    // Rules with no uses left are passed over; a negative code or second matches any value.
    if (rule.times <= 0 || (rule.code >= 0 && rule.code != code)) continue;
    if (rule.second >= 0 && rule.second != second) continue;
    if (rule.skip > 0) {
      --rule.skip;
    } else if (!chosen) {
      --rule.times;
      // The rule is copied after the decrement, so the result shows the uses left.
      chosen = rule;
    }
  }
  return chosen;
}

}  // namespace sim

#include "core/plan_search.h"

#include <algorithm>
#include <cmath>

namespace transport {

TFeasibleRange FeasibleRange(const TTransportTask& task) {
  // X22 = Demand2 - Supply1 + X11 must not be negative.
  const auto low = std::max<std::int64_t>(0, std::int64_t{task.Supply1} - task.Demand2);
  return {static_cast<std::int32_t>(low), std::min(task.Supply1, task.Demand1)};
}

TTransportPlan PlanWithX11(const TTransportTask& task, std::int32_t x11) {
  const std::int32_t x12 = task.Supply1 - x11;
  return {x11, x12, task.Demand1 - x11, task.Demand2 - x12, 0.0};
}

Extended PlanTotal(const TTransportTask& task, std::int32_t x11) {
  const TTransportPlan plan = PlanWithX11(task, x11);
  Extended total = Extended(plan.X11) * Extended(task.Cost11);
  total += Extended(plan.X12) * Extended(task.Cost12);
  total += Extended(plan.X21) * Extended(task.Cost21);
  total += Extended(plan.X22) * Extended(task.Cost22);
  return total;
}

TTransportPlan ScanCheapestPlan(const TTransportTask& task) {
  const TFeasibleRange range = FeasibleRange(task);
  std::int32_t bestX11 = range.Low;
  Extended bestExtended = PlanTotal(task, range.Low);
  double best = static_cast<double>(bestExtended);
  // 64-bit so that the loop ends after High = INT32_MAX.
  for (std::int64_t x11 = std::int64_t{range.Low} + 1; x11 <= range.High; ++x11) {
    const Extended total = PlanTotal(task, static_cast<std::int32_t>(x11));
    if (std::isinf(best) ? total < bestExtended : total < best) {
      bestX11 = static_cast<std::int32_t>(x11);
      bestExtended = total;
      best = static_cast<double>(total);
    }
  }
  TTransportPlan plan = PlanWithX11(task, bestX11);
  plan.Total = best;
  return plan;
}

TTransportPlan FindCheapestPlan(const TTransportTask& task) { return ScanCheapestPlan(task); }

}  // namespace transport

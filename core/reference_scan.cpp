/*
 * Totals the plans one by one with PlanTotal and builds only the winner with PlanWithX11. The best
 * total is kept both extended and rounded to a double, as the comparison switches between the two.
 */
#include "core/reference_scan.h"

#include <cmath>

namespace transport {

TCheapestPlan ScanCheapestPlan(const TTransportTask& task, std::int64_t first, std::int64_t last) {
  std::int64_t best = first;
  Extended bestTotal = PlanTotal(task, static_cast<std::int32_t>(first));
  double stored = static_cast<double>(bestTotal);
  for (std::int64_t x11 = first + 1; x11 <= last; ++x11) {
    const Extended total = PlanTotal(task, static_cast<std::int32_t>(x11));
    // If rounding raised the stored total, a later plan between bestTotal and stored wins although
    // its extended total is higher. Against a stored infinity any finite total would win, hence
    // the extended comparison there.
    if (std::isinf(stored) ? total < bestTotal : total < stored) {
      best = x11;
      bestTotal = total;
      stored = static_cast<double>(total);
    }
  }
  TTransportPlan plan = PlanWithX11(task, static_cast<std::int32_t>(best));
  plan.Total = stored;
  return {plan, bestTotal};
}

TCheapestPlan ScanCheapestPlan(const TTransportTask& task) {
  const TFeasibleRange range = FeasibleRange(task);
  return ScanCheapestPlan(task, range.Low, range.High);
}

}  // namespace transport

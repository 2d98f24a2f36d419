/*
 * Walks the plans upwards in X11, carrying a TScanState from StartScan through ContinueScan to
 * CheapestOf, so that a scan can go on over a later range from the state it reached.
 */
#include "core/reference_scan.h"

#include <cmath>

namespace transport {

TScanState StartScan(const TTransportTask& task, std::int64_t first) {
  const Extended total = PlanTotal(task, static_cast<std::int32_t>(first));
  return {first, total, static_cast<double>(total)};
}

TScanState ContinueScan(const TTransportTask& task, TScanState state, std::int64_t first,
                        std::int64_t last) {
  for (std::int64_t x11 = first; x11 <= last; ++x11) {
    const Extended total = PlanTotal(task, static_cast<std::int32_t>(x11));
    // Rounding may leave stored above bestTotal, so a later plan dearer than the best but below
    // stored still replaces it. An infinite stored would let in every finite total, hence
    // bestTotal there.
    if (std::isinf(state.stored) ? total < state.bestTotal : total < state.stored) {
      state.best = x11;
      state.bestTotal = total;
      state.stored = static_cast<double>(total);
    }
  }
  return state;
}

TCheapestPlan CheapestOf(const TTransportTask& task, const TScanState& state) {
  TTransportPlan plan = PlanWithX11(task, static_cast<std::int32_t>(state.best));
  plan.Total = state.stored;
  return {plan, state.bestTotal};
}

TCheapestPlan ScanCheapestPlan(const TTransportTask& task, std::int64_t first, std::int64_t last) {
  return CheapestOf(task, ContinueScan(task, StartScan(task, first), first + 1, last));
}

TCheapestPlan ScanCheapestPlan(const TTransportTask& task) {
  const TFeasibleRange range = FeasibleRange(task);
  return ScanCheapestPlan(task, range.Low, range.High);
}

}  // namespace transport

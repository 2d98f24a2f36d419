// The plans of a checked task and their totals, as every search for the
// cheapest plan sees them: the reference scan and the fast search alike.
//
// Once the shipment 1-1 (X11) is chosen, the other three follow from the
// stocks and demands, so the plans are indexed by X11. Every X11 in
// FeasibleRange(task) gives a plan that empties both bakeries and fills both
// warehouses, and no other X11 does.
//
// Precondition of every function here: CheckTask(task) found no fault.
#pragma once

#include <cstdint>

#include "core/extended.h"
#include "core/task.h"

namespace transport {

struct TFeasibleRange {
  std::int32_t Low, High;  // both included; Low <= High
};

TFeasibleRange FeasibleRange(const TTransportTask& task);

// The plan X11 = x11 with the shipments that follow from it; Total is left 0.
TTransportPlan PlanWithX11(const TTransportTask& task, std::int32_t x11);

// The total of plan x11 as the design evaluates it: the products 1-1, 1-2,
// 2-1, 2-2 added in this order, each step rounded to Extended.
Extended PlanTotal(const TTransportTask& task, std::int32_t x11);

// The cheapest plan, with Total as the scan stores it (rounded to double),
// and its total as evaluated, before that rounding: the one to show where
// Total is beyond the double range.
struct TCheapestPlan {
  TTransportPlan Plan;
  Extended ExtendedTotal;
};

}  // namespace transport

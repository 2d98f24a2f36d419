// The search for the cheapest whole-number shipping plan of a checked task.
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

// The total of plan x11 as every search evaluates it: the products 1-1, 1-2,
// 2-1, 2-2 added in this order, each step rounded to Extended.
Extended PlanTotal(const TTransportTask& task, std::int32_t x11);

// The reference search: visits X11 upwards and keeps a plan only when its
// total is strictly below the best total so far, stored as a double. Where
// that stored total would be infinite, the comparison is made with the
// extended total instead, so that the cheapest plan still wins.
TTransportPlan ScanCheapestPlan(const TTransportTask& task);

// The cheapest plan by the same rules and with the same result, bit for bit,
// as ScanCheapestPlan, found with a handful of totals wherever the rounding
// error bounds allow.
TTransportPlan FindCheapestPlan(const TTransportTask& task);

}  // namespace transport

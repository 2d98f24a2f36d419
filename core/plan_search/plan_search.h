// The search for the cheapest whole-number shipping plan of a checked task:
// the plan and total, bit for bit, that the reference scan of every plan
// (core/reference_scan.h) returns, found from a few exact totals, bounds on
// their rounding, and the lattice that the rounding forms (doc/plan-search.md).
//
// Precondition of every function here: CheckTask(task) found no fault.
#pragma once

#include "core/plans.h"

namespace transport {

// The cheapest plan, with Total as the scan stores it (rounded to double),
// and its total before that rounding.
TCheapestPlan FindCheapestPlanWithTotal(const TTransportTask& task);

// FindCheapestPlanWithTotal(task).Plan.
TTransportPlan FindCheapestPlan(const TTransportTask& task);

}  // namespace transport

// The reference search for the cheapest plan: every plan in turn, as the
// design writes it out. It defines the right answer; FindCheapestPlan must
// return the same plan and total, bit for bit, on every task.
//
// Precondition of every function here: CheckTask(task) found no fault.
#pragma once

#include <cstdint>

#include "core/plans.h"

namespace transport {

// Visits X11 upwards and keeps a plan only when its total is strictly below
// the best total so far, stored as a double. Where that stored total would
// be infinite, the comparison is made with the extended total instead, so
// that the first of the cheapest plans still wins.
TCheapestPlan ScanCheapestPlan(const TTransportTask& task);

// The same scan of the plans first to last only (64-bit, so that the range
// may end at INT32_MAX). Precondition: FeasibleRange(task) holds both.
TCheapestPlan ScanCheapestPlan(const TTransportTask& task, std::int64_t first, std::int64_t last);

// Where a scan stands after some plans: the best plan so far, its total as
// evaluated, and that total as stored.
struct TScanState {
  std::int64_t best;
  Extended bestTotal;
  double stored;
};

// The state after the scan's first plan, first.
TScanState StartScan(const TTransportTask& task, std::int64_t first);

// The scan continued over the plans first to last (none where first >
// last), from state, the state after the plans before first: the scan's
// one loop, which ScanCheapestPlan runs too. Precondition: FeasibleRange(task)
// holds first to last.
TScanState ContinueScan(const TTransportTask& task, TScanState state, std::int64_t first,
                        std::int64_t last);

// The cheapest plan of a state.
TCheapestPlan CheapestOf(const TTransportTask& task, const TScanState& state);

}  // namespace transport

// The plan search with the path it took, for the tests and the benchmark:
// they check that every path is taken and agrees with the scan. The core
// itself never includes this.
#pragma once

#include "core/plan_search/search_tuning.h"

namespace transport {

// The enumerator's name, such as "LatticePoints".
const char* SearchPathName(TSearchPath path);

// FindCheapestPlan(task), also telling the path it took.
TTransportPlan FindCheapestPlan(const TTransportTask& task, TSearchPath& path);

}  // namespace transport

/*
 * Runs the plan search with default tuning, splits its outcome into plan and path, and names paths
 * as text.
 */
#include "core/testing/search_paths.h"

namespace transport {

const char* SearchPathName(TSearchPath path) {
  switch (path) {
    case TSearchPath::ScanOfFewPlans:
      return "ScanOfFewPlans";
    case TSearchPath::ExactTotals:
      return "ExactTotals";
    case TSearchPath::ErrorBounds:
      return "ErrorBounds";
    case TSearchPath::BandBounds:
      return "BandBounds";
    case TSearchPath::OpenBandsScanned:
      return "OpenBandsScanned";
    case TSearchPath::LatticePoints:
      return "LatticePoints";
    case TSearchPath::FullScan:
      return "FullScan";
  }
  // Reached only by a value without a case above; leaving out default lets compilers warn about an
  // unhandled enumerator.
  return "?";
}

TTransportPlan FindCheapestPlan(const TTransportTask& task, TSearchPath& path) {
  const TSearchOutcome outcome = RunPlanSearch(task, TSearchTuning{});
  path = outcome.path;
  return outcome.cheapest.Plan;
}

}  // namespace transport

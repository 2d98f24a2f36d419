// The plan search as the tests and the benchmark see it: which way it reached
// its answer, and the sizes at which it changes method, which the tests set
// small so that every method runs on ranges the scan can check. Not part of
// the core's interface to the window.
#pragma once

#include <cstdint>

#include "core/plan_search/plan_search.h"

namespace transport {

// The methods of the search, in increasing order of effort.
enum class TSearchPath {
  ScanOfFewPlans,    // a short range: every plan scanned, as the reference scan does
  ExactTotals,       // every total is exact: a few exact totals decide
  ErrorBounds,       // bounds on the rounding over the whole range decide from a few totals
  BandBounds,        // tighter bounds over bands of plans whose binades stay put decide
  OpenBandsScanned,  // the bounds leave plans open, and these are scanned
  LatticePoints,     // the plans open in a band whose residues may all lie near their
                     // extremes: the points of a lattice in a box
  FullScan,          // an infinite cost, or too much work left: every plan scanned
};

inline constexpr int kSearchPaths = static_cast<int>(TSearchPath::FullScan) + 1;

struct TSearchTuning {
  // Ranges of fewer plans are scanned whole: the exact bounds cost some
  // 3 us, the time a scan takes over some 700 plans.
  std::int64_t scanFewerThan = 1024;
  // Open parts of a band of at most this many plans are scanned as they
  // are: a lattice costs some tens of microseconds to set up.
  std::int64_t scanOpenPlansUpTo = 4096;
  // Plans scanned first in an open part, before any lattice: some 3 us,
  // which find a plan at once where they are dense.
  std::int64_t probePlans = 1024;
  // The plans of a window of lattice points after one whose candidates
  // were too many: the next grow with the tries they take, up to eight
  // times as wide each.
  std::int64_t denseWindow = 1 << 16;
  // The tries one listing of lattice points may take before its window of
  // plans shrinks: some 0.5 ms.
  std::int64_t triesPerListing = 1 << 13;
  // The candidates it may meet: more hold more than the answer, and its
  // window shrinks to where they begin.
  std::int64_t candidatesPerListing = 512;
  // The search gives up, and scans every plan instead, once its work (plans
  // evaluated and lattice points tried, each some nanoseconds) exceeds
  // this share of the plans: the give-up then costs at most a sixteenth
  // more than the scan alone.
  std::int64_t giveUpAfterOneIn = 16;
};

// Sizes so small that every method runs on ranges of a few thousand plans,
// which the scan can check.
inline constexpr TSearchTuning kSmallSearchSizes{.scanFewerThan = 2,
                                                 .scanOpenPlansUpTo = 2,
                                                 .probePlans = 1,
                                                 .denseWindow = 1 << 16,
                                                 .triesPerListing = 1 << 13,
                                                 .candidatesPerListing = 512,
                                                 .giveUpAfterOneIn = 1};

struct TSearchOutcome {
  TCheapestPlan cheapest;
  TSearchPath path;     // the most elaborate method needed
  std::uint32_t paths;  // every method used: bit p for TSearchPath p
};

// FindCheapestPlanWithTotal(task) with the given sizes, telling its path.
TSearchOutcome RunPlanSearch(const TTransportTask& task, const TSearchTuning& tuning);

}  // namespace transport

// The plan search as the tests and the benchmark see it: which way it reached
// its answer, and the sizes at which it changes method, which the tests set
// small so that every method runs on ranges the scan can check. Not part of
// the core's interface to the window.
#pragma once

#include <cstdint>

#include "core/plan_search.h"

namespace transport {

// The methods of the search, in increasing order of effort.
enum class TSearchPath {
  ScanOfFewPlans,     // a short range: every plan scanned, as the reference scan does
  ExactTotals,        // every total is exact: a few exact totals decide
  ErrorBounds,        // bounds on the rounding over the whole range decide from a few totals
  BandBounds,         // tighter bounds over bands of plans whose binades stay put decide
  OpenBandsScanned,   // the bounds leave bands open, and these are scanned
  ResidueClasses,     // flat totals and costs of one significand: the classes of residues of
                      // X11 * significand decide, each class's plans found by Euclid-like jumps
  ResidueRectangles,  // the same with costs of two significands, each group flat: pairs of
                      // classes decide, and whether the plans meet them
  PeriodScanned,      // in a band of fixed binades the totals repeat with a period: one or two
                      // periods scanned stand for the whole band
  FullScan,           // an infinite cost, or too many plans left open: every plan scanned
};

struct TSearchTuning {
  // Ranges of fewer plans are scanned whole: the exact bounds cost some 3 us,
  // the time a scan takes over some 700 plans.
  std::int64_t scanFewerThan = 1024;
  // Open bands of at most this many plans are scanned as they are.
  std::int64_t scanOpenBandsUpTo = 4096;
  // The most residue classes worth deciding one by one (on bands of up to
  // 2^22 plans; on longer ones, one for every 256 plans).
  std::int64_t residueClassesUpTo = 1 << 14;
  // The search gives up, and scans every plan instead, once it has
  // evaluated more than this share of the plans: then the scan costs at
  // most some 6% more than it would alone.
  std::int64_t giveUpAfterOneIn = 16;
};

struct TSearchOutcome {
  TCheapestPlan cheapest;
  TSearchPath path;     // the most elaborate method needed
  std::uint32_t paths;  // every method used: bit p for TSearchPath p
};

// FindCheapestPlanWithTotal(task) with the given sizes, telling its path.
TSearchOutcome RunPlanSearch(const TTransportTask& task, const TSearchTuning& tuning);

}  // namespace transport

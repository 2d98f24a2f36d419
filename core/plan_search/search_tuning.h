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
  FullScan,          // an infinite cost, or the budget spent: every plan not decided
                     // scanned, by the scan's loop from where it stands
};

inline constexpr int kSearchPaths = static_cast<int>(TSearchPath::FullScan) + 1;

struct TSearchTuning {
  // Ranges of at most this many plans are scanned whole: the least search
  // (the model of the range, the totals at its ends, the lower bound, a
  // question the bounds decide) costs about as much as a scan of this many
  // plans (doc: "Choices and measurements").
  std::int64_t scanPlansUpTo = 1024;
  // Parts of a band of at most this many plans are scanned, not modelled:
  // a band's model and bounds cost about as much (work.h, kBandVisit).
  std::int64_t scanBandPartsUpTo = 700;
  // Open parts of a band of at most this many plans are scanned as they
  // are: a lattice costs some tens of microseconds to set up.
  std::int64_t scanOpenPlansUpTo = 4096;
  // Plans scanned first in an open part, before any lattice: some 3 us,
  // which find a plan at once where they are dense.
  std::int64_t probePlans = 1024;
  // The plans of a window of lattice points after one whose candidates
  // were too many: the next grow with the work they take, up to eight
  // times as wide each.
  std::int64_t denseWindow = 1 << 16;
  // The work one listing of lattice points may take before its window of
  // plans shrinks, in units of the scan's cost per plan (work.h): some
  // 0.25 ms.
  std::int64_t workPerListing = 1 << 16;
  // ... or the work of scanning this share of its window, where that is
  // more: a listing that finishes then costs at most a 64th of the scan it
  // replaces.
  std::int64_t listingShareOfWindow = 64;
  // The candidates it may meet: more hold more than the answer, and its
  // window shrinks to where they begin.
  std::int64_t candidatesPerListing = 512;
  // The search's budget: its work, in units of the scan's cost per plan
  // (work.h), may reach half this share of the range's plans and half of
  // the plans it has not decided, plus constantWork; the next piece of
  // work that would pass it is not done, and those plans go to the scan
  // instead (doc: "The cost of the search").
  std::int64_t giveUpAfterOneIn = 16;
  // The search's fixed allowance: about the least search's work, so that
  // a search of a few thousand plans can finish (doc: "Choices and
  // measurements").
  std::int64_t constantWork = 1024;
  // Windows whose lattices and cells would cost more to set up than a scan
  // of their plans are scanned (work.h); the small sizes list them all the
  // same, so that the lattice runs on short ranges.
  bool scanCheaperWindows = true;
};

// Sizes so small that every method runs on ranges of a few thousand plans,
// which the scan can check, with a budget of the plans and 2^17 units: every
// method runs, and the differential test's searches stay short.
inline constexpr TSearchTuning kSmallSearchSizes{.scanPlansUpTo = 1,
                                                 .scanBandPartsUpTo = 0,
                                                 .scanOpenPlansUpTo = 2,
                                                 .probePlans = 1,
                                                 .denseWindow = 1 << 16,
                                                 .workPerListing = 1 << 16,
                                                 .listingShareOfWindow = 64,
                                                 .candidatesPerListing = 512,
                                                 .giveUpAfterOneIn = 1,
                                                 .constantWork = 1 << 17,
                                                 .scanCheaperWindows = false};

struct TSearchOutcome {
  TCheapestPlan cheapest;
  TSearchPath path;     // the most elaborate method needed
  std::uint32_t paths;  // every method used: bit p for TSearchPath p
  // The plans the scan decided at the end, where the budget ran out (path
  // FullScan): every plan, or those the search had not decided.
  std::int64_t handedOver = 0;
};

// FindCheapestPlanWithTotal(task) with the given sizes, telling its path.
TSearchOutcome RunPlanSearch(const TTransportTask& task, const TSearchTuning& tuning);

}  // namespace transport

#include "core/plan_search/plan_search.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "core/reference_scan.h"
#include "core/testing/random_tasks.h"
#include "core/testing/same_result.h"
#include "core/testing/search_paths.h"

namespace transport {
namespace {

struct SearchCase {
  const char* name;
  TTransportTask task;
  TTransportPlan expected;
};

// Small tasks with their cheapest plans worked out by hand.
const SearchCase kSearchCases[] = {
    {"clear minimum at the top of the range", {5, 5, 4, 6, 4, 6, 5, 3}, {4, 1, 0, 5, 37}},
    {"all plans cost the same: the first stays", {5, 5, 4, 6, 1, 2, 3, 4}, {0, 5, 4, 1, 26}},
    {"tie between two plans", {1, 1, 1, 1, 2, 2, 2, 2}, {0, 1, 1, 0, 4}},
    {"all costs zero", {3, 4, 5, 2, 0, 0, 0, 0}, {1, 2, 4, 0, 0}},
    {"equal costs, large counts", {100, 100, 100, 100, 60, 60, 60, 60}, {0, 100, 100, 0, 12000}},
    {"whole range feasible", {7, 3, 2, 8, 0, 1, 1, 0}, {2, 5, 0, 3, 5}},
    {"range starts above zero", {9, 1, 2, 8, 1, 1, 1, 1}, {1, 8, 1, 0, 10}},
    // In decimal every plan costs the same, and the precision of the totals
    // decides. Costs 0.63 and so on: with extended totals t(0) rounds up to
    // the stored double and t(1) lies below it, so the later plan wins; with
    // double totals t(1) is the same double as t(0), and the first stays.
    {"rounding decides a decimal tie, by the precision",
     {6, 3, 3, 6, 0.63, 0.6, 0.69, 0.66},
     kHasExtendedPrecision ? TTransportPlan{1, 5, 2, 1, 5.67} : TTransportPlan{0, 6, 3, 0, 5.67}},
    // Costs 0.1 and so on: t(3) lies below 3.6 in extended, and is the double
    // below it in double.
    {"rounding decides a decimal tie at the last plan, by the precision",
     {6, 3, 3, 6, 0.1, 0.4, 0.4, 0.7},
     {3, 3, 0, 3, kHasExtendedPrecision ? 3.6 : 0x1.cccccccccccccp+1}},
    {"cheapest plan after plans beyond the double range",
     {2, 2, 2, 2, 0, DBL_MAX, DBL_MAX, 0},
     {2, 0, 0, 2, 0}},
    // Every product is -0, and so is every total; past 1024 plans the
    // search no longer scans, and the rung of -0 is that of +0.
    {"all costs negative zero", {20, 20, 20, 20, -0.0, -0.0, -0.0, -0.0}, {0, 20, 20, 0, -0.0}},
    {"all costs negative zero, 2^20 plans",
     {1 << 20, 1 << 20, 1 << 20, 1 << 20, -0.0, -0.0, -0.0, -0.0},
     {0, 1 << 20, 1 << 20, 0, -0.0}},
    {"negative and positive zero costs", {20, 20, 20, 20, -0.0, 0, -0.0, -0.0}, {0, 20, 20, 0, 0}},
};

TEST(PlanSearch, FindsTheCheapestPlan) {
  for (const SearchCase& c : kSearchCases) {
    for (const auto& [search, plan] : {std::pair{"scan", ScanCheapestPlan(c.task).Plan},
                                       std::pair{"fast", FindCheapestPlan(c.task)}}) {
      EXPECT_EQ(plan.X11, c.expected.X11) << search << ": " << c.name;
      EXPECT_EQ(plan.X12, c.expected.X12) << search << ": " << c.name;
      EXPECT_EQ(plan.X21, c.expected.X21) << search << ": " << c.name;
      EXPECT_EQ(plan.X22, c.expected.X22) << search << ": " << c.name;
      EXPECT_EQ(plan.Total, c.expected.Total) << search << ": " << c.name;
      EXPECT_EQ(std::signbit(plan.Total), std::signbit(c.expected.Total))
          << search << ": " << c.name;
    }
    // Past the plans it scans whole, the search decides these by itself.
    const TFeasibleRange range = FeasibleRange(c.task);
    if (range.High - range.Low + 1 > TSearchTuning{}.scanPlansUpTo) {
      EXPECT_NE(RunPlanSearch(c.task, TSearchTuning{}).path, TSearchPath::FullScan) << c.name;
    }
  }
}

TEST(ScanCheapestPlan, StoresTheBestTotalAsADouble) {
  // The winner above: its extended total lies below the rounded 5.67.
  const TTransportTask task{6, 3, 3, 6, 0.63, 0.6, 0.69, 0.66};
  if (!kHasExtendedPrecision) GTEST_SKIP() << "long double is not extended here";
  EXPECT_LT(PlanTotal(task, 1), Extended(static_cast<double>(PlanTotal(task, 0))));
  EXPECT_EQ(static_cast<double>(PlanTotal(task, 0)), static_cast<double>(PlanTotal(task, 1)));
}

TEST(PlanSearch, KeepsTheCheapestPlanBeyondTheDoubleRange) {
  // Totals 2, 3 and 4 times DBL_MAX: all infinite as doubles. Comparing with
  // an infinite stored best would let the last, dearest plan win.
  if (!kHasExtendedPrecision) GTEST_SKIP() << "long double is not extended here";
  const TTransportTask task{2, 2, 2, 2, DBL_MAX, DBL_MAX / 2, DBL_MAX / 2, DBL_MAX};
  for (const TTransportPlan& plan : {ScanCheapestPlan(task).Plan, FindCheapestPlan(task)}) {
    EXPECT_EQ(plan.X11, 0);
    EXPECT_EQ(plan.X22, 0);
    EXPECT_TRUE(std::isinf(plan.Total));
    EXPECT_EQ(PlanTotal(task, plan.X11), Extended{DBL_MAX} * 2);
  }
}

TEST(PlanSearch, MatchesTheScanWhereCostsAreSubnormalAndClose) {
  // The costs share their top 32 bits, so the pieces of the exact totals at
  // the probes add up below the normal range; with pieces cut by masking the
  // stored bits (which for a subnormal lack the leading bit) the search
  // returned X11 = 64 here.
  const TTransportTask task{64,
                            1675044835,
                            64,
                            1675044835,
                            0x0.7491a7b72e5ccp-1022,
                            0x0.7491a7b7p-1022,
                            0x0.7491a7b7p-1022,
                            0x0.7491a7b8f04ccp-1022};
  const TCheapestPlan scan = ScanCheapestPlan(task);
  if (kHasExtendedPrecision) {
    EXPECT_EQ(scan.Plan.X11, 51);
  }
  EXPECT_TRUE(test_support::SameResult(FindCheapestPlanWithTotal(task), scan))
      << "X11 " << FindCheapestPlan(task).X11;
}

TEST(PlanSearch, ReachesTheLeastTotalWhereItRoundsFarBelowTheLeastExactTotal) {
  // Costs a few ulps around 0.2 or 0.1: with double totals the products
  // and sums of the cheapest plans round down by more than 2u of the least
  // exact total T(m), past a margin of 2u (doc: "The lower bound"):
  // a lower bound T(m)(1 - 2u) lies above the least total, the ladder of
  // doubles starts above it, and the search returned a plan of the double
  // above (X11 25 and 1 here). With extended totals they are exact.
  const TTransportTask tasks[] = {
      {40, 5, 30, 15, 0x1.999999999999ap-3, 0x1.999999999999bp-3, 0x1.9999999999997p-3,
       0x1.999999999999bp-3},
      {40, 44, 34, 50, 0x1.999999999999ap-4, 0x1.999999999999bp-4, 0x1.999999999999ap-4,
       0x1.999999999999ap-4},
  };
  for (const TTransportTask& task : tasks) {
    const TSearchOutcome outcome = RunPlanSearch(task, kSmallSearchSizes);
    const TCheapestPlan scan = ScanCheapestPlan(task);
    EXPECT_TRUE(test_support::SameResult(outcome.cheapest, scan))
        << test_support::Describe(task) << ": X11 " << outcome.cheapest.Plan.X11 << ", the scan's "
        << scan.Plan.X11;
  }
}

TEST(PlanSearch, AnswersAtOnceWhereTheLeastTotalOverflowsOnlyByRounding) {
  // 3 * 0x1.5555555555555p+1022 is 2^1024 less half an ulp of DBL_MAX: with
  // double totals it rounds to infinity, as 2 * 0x1p+1023 does. Every total
  // is then infinite, and the lower bound of the totals that the ladder of
  // doubles runs down to must not come from the evaluated total of the
  // cheapest end: with the error bound of the whole range instead, the
  // ladder held a double for every plan and more (std::bad_alloc at 2^30
  // plans, after 21 s). The scan's results, from Release builds of both
  // precisions, for the long ranges; the scan itself for the short ones.
  struct Row {
    const char* name;
    TTransportTask task;
    std::int32_t x11;  // of the scan, where stored (else -1: the scan runs)
  };
  const double third = 0x1.5555555555555p+1022;  // of 2^1024, rounded down
  const Row rows[] = {
      {"2^30 plans, rounding to 2^1024",
       {1073741827, 1073741824, 1073741827, 1073741824, third, 1, 1, third},
       3},
      {"2^30 plans, landing on 2^1024",
       {1073741826, 1073741824, 1073741826, 1073741824, 0x1p+1023, 1, 1, 0x1p+1023},
       2},
      {"1,025 plans, two costs zero", {1027, 1024, 1027, 1024, third, 0, 0, third}, -1},
      {"2^16 plans, two costs zero", {65539, 65536, 65539, 65536, third, 0, 0, third}, -1},
      {"2^12 plans, one ulp above 2^1023",
       {4096, 4096, 4096, 4096, 0x1.0000000000001p+1023, 1, 1, 0x1.0000000000001p+1023},
       -1},
  };
  for (const Row& row : rows) {
    const TSearchOutcome outcome = RunPlanSearch(row.task, TSearchTuning{});
    EXPECT_NE(outcome.path, TSearchPath::FullScan) << row.name;
    if (row.x11 >= 0) {
      EXPECT_EQ(outcome.cheapest.Plan.X11, row.x11) << row.name;
      EXPECT_TRUE(std::isinf(outcome.cheapest.Plan.Total)) << row.name;
    } else {
      const TCheapestPlan scan = ScanCheapestPlan(row.task);
      EXPECT_TRUE(test_support::SameResult(outcome.cheapest, scan))
          << row.name << ": X11 " << outcome.cheapest.Plan.X11 << ", the scan's " << scan.Plan.X11;
    }
  }
}

TEST(PlanSearch, MatchesTheStoredScanWhereItOnceScannedEveryPlan) {
  // Tasks of up to 2^31 plans on which the search once gave up and scanned
  // every plan, with the scan's results from Release builds of both
  // precisions (X11 and the stored total; the scan takes seconds a task).
  struct Result {
    std::int32_t x11;
    double total;
  };
  struct Row {
    const char* name;
    TTransportTask task;
    Result extended, doubles;
  };
  const Row rows[] = {
      // With double totals some totals pass the double range: the bands
      // were left to scans (doc: "Overflow").
      {"near the double limit, flat",
       {2147483647, 2147483642, 2147483647, 2147483642, 0x1.934f15c83d668p+991,
        0x1.934f15c83d666p+991, 0x1.934f15c83d668p+991, 0x1.934f15c83d667p+991},
       {5, 0x1.934f15bd363cdp+1023},
       {6, 0x1.934f15bd363cdp+1023}},
      // Typed one-digit decimals: every T(x) is 2^29 (or next to it), the
      // last sum straddles it (doc: "Sums with two grids").
      {"typed tenths {0.3, 0.3, 0.2, 0.2}, counts 2^30",
       {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0.3, 0.3, 0.2, 0.2},
       {402063355, 0x1p+29},
       {268435461, 0x1.fffffffffffffp+28}},
      {"typed tenths {0.1, 0.2, 0.3, 0.4}, counts 2^30",
       {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0.1, 0.2, 0.3, 0.4},
       {261979, 0x1p+29},
       {2, 0x1.fffffffffffffp+28}},
      // Flat pairs of short significands: the listings' tries once had no
      // real point below them (doc: "Exact ranges at the top levels").
      {"{a, a, b, b} of 41 and 45 bits, 7 binades apart, counts 2^30",
       {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0x1.0dc527e533p+62, 0x1.0dc527e533p+62,
        0x1.50388cc9d61p+55, 0x1.50388cc9d61p+55},
       {408775563, 0x1.106598fec6ac2p+92},
       {20, 0x1.106598fec6ac1p+92}},
      {"{a, a, b, b} of 28 and 48 bits, 7 binades apart, counts 2^30",
       {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0x1.9f85732p-158, 0x1.9f85732p-158,
        0x1.8bcb67dac67ap-165, 0x1.8bcb67dac67ap-165},
       {0, 0x1.a29d09efb58cfp-128},
       {0, 0x1.a29d09efb58cfp-128}},
      // All costs equal and the four counts alike: routes 0 and 3 carry one
      // product at every plan, 1 and 2 another, and they tie often; the
      // cells that give alike products two parities, set up, took the
      // budget (doc: "Products alike"; extended totals on the first, a
      // third of its plans handed over, double totals on the second).
      {"all costs equal, 50 bits, counts 2^25",
       {1 << 25, 1 << 25, 1 << 25, 1 << 25, 0x1.64c9a80c9d568p+88, 0x1.64c9a80c9d568p+88,
        0x1.64c9a80c9d568p+88, 0x1.64c9a80c9d568p+88},
       {12037740, 0x1.64c9a80c9d568p+114},
       {7, 0x1.64c9a80c9d567p+114}},
      {"all costs equal, 40 bits, counts 4180642",
       {4180642, 4180642, 4180642, 4180642, 0x1.400e5531a6p-84, 0x1.400e5531a6p-84,
        0x1.400e5531a6p-84, 0x1.400e5531a6p-84},
       {4180642, 0x1.3f03733e0bc1ap-61},
       {1, 0x1.3f03733e0bc19p-61}},
  };
  for (const Row& row : rows) {
    const TSearchOutcome outcome = RunPlanSearch(row.task, TSearchTuning{});
    const Result& result = kHasExtendedPrecision ? row.extended : row.doubles;
    // Where the budget runs out the scan decides the plans left: a few.
    const TFeasibleRange range = FeasibleRange(row.task);
    EXPECT_LT(outcome.handedOver, (std::int64_t{range.High} - range.Low + 1) / 64) << row.name;
    EXPECT_EQ(outcome.cheapest.Plan.X11, result.x11) << row.name;
    EXPECT_EQ(outcome.cheapest.Plan.Total, result.total) << row.name;
  }
}

TEST(PlanSearch, AgreesWithTheScanWhereTotalsLieOnAPowerOfTwo) {
  // Typed one-digit decimals, flat in decimal, all four counts 2^k: every
  // T(x) is a power of two or near one, the last sum straddles it, its
  // finer grid's ties get cells of their own, and the cell of its coarser
  // grid lies above the levels below that power (doc: "Sums with two
  // grids"). Small sizes make the lattice take the short ranges.
  // A sixth of such tasks (a < b < d) at 2^10 and 2^12 plans (small sizes
  // list every window: with double totals some take 60 ms).
  const double tenths[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
  int tasks = 0;
  for (const int bits : {10, 12}) {
    const std::int32_t n = 1 << bits;
    for (int a = 1; a <= 9; ++a) {
      for (int b = 1; b <= 9; ++b) {
        for (int c = 1; c <= 9; ++c) {
          // a + d = b + c in tenths: d = b + c - a, one digit.
          const int d = b + c - a;
          if (d < 1 || d > 9 || !(a < b && b < d)) continue;
          const TTransportTask task{
              n, n, n, n, tenths[a - 1], tenths[b - 1], tenths[c - 1], tenths[d - 1]};
          const TCheapestPlan scan = ScanCheapestPlan(task);
          const TSearchOutcome outcome = RunPlanSearch(task, kSmallSearchSizes);
          EXPECT_TRUE(test_support::SameResult(outcome.cheapest, scan))
              << test_support::Describe(task) << ": X11 " << outcome.cheapest.Plan.X11
              << ", the scan's " << scan.Plan.X11;
          ++tasks;
        }
      }
    }
  }
  EXPECT_GT(tasks, 150);
}

TEST(PlanSearch, ListsFlatPairsOfShortSignificandsAndAgreesWithTheScan) {
  // {a, a, b, b} at counts 2^k, a and b of 40 to 52 bits: at 2^30 they
  // gave up in both precisions, windows kept narrow after a listing that
  // took too much work (doc: "Windows after a scan"), and listings whose
  // level-1 tries ended, thousands a window, in empty ranges at level 0
  // (doc: "The bottom level"). The same pairs at 2^15 and 2^16 plans, with
  // the small sizes and a budget that lets the lattice take every window:
  // the search's own answer, not a hand-over, is the scan's.
  TSearchTuning listing = kSmallSearchSizes;
  listing.constantWork = std::int64_t{1} << 24;
  const double pairs[][2] = {{0x1.f9f37ef6b7b8p+3, 0x1.37f94625c728p+0},
                             {0x1.80e7f6bd16p+59, 0x1.e3706c3b40a7ap+63}};
  constexpr unsigned kLattice = 1u << static_cast<unsigned>(TSearchPath::LatticePoints);
  for (const auto& pair : pairs) {
    for (const int bits : {15, 16}) {
      const std::int32_t n = 1 << bits;
      const TTransportTask task{n, n, n, n, pair[0], pair[0], pair[1], pair[1]};
      const TSearchOutcome outcome = RunPlanSearch(task, listing);
      const TCheapestPlan scan = ScanCheapestPlan(task);
      EXPECT_EQ(outcome.handedOver, 0) << test_support::Describe(task);
      EXPECT_NE(outcome.paths & kLattice, 0u) << test_support::Describe(task);
      EXPECT_TRUE(test_support::SameResult(outcome.cheapest, scan))
          << test_support::Describe(task) << ": X11 " << outcome.cheapest.Plan.X11
          << ", the scan's " << scan.Plan.X11;
    }
  }
}

TEST(PlanSearch, EndsAndAgreesWithTheScanWhateverItsSizes) {
  // Every loop of the search ends for any sizes: each turn decides a plan
  // or spends work (doc: "The cost of the search"). With open parts of
  // two plans or fewer scanned and few candidates or little work per
  // listing, a window of three plans that took too much work once shrank
  // to none, and the search looped for ever on the first task. Each
  // tuning on each task, against the scan.
  const TTransportTask tasks[] = {
      {126, 68, 89, 105, 0x1.48p+1023, 0x1.1eb06f372ce93p+1017, 0x1.48p+1023,
       0x1.1eb06f372ce93p+1017},
      {4096, 4096, 4096, 4096, 0.2, 0.7, 0.3, 0.8},
      {3000, 3000, 3000, 3000, 0x1.0dc527e533p+62, 0x1.0dc527e533p+62, 0x1.50388cc9d61p+55,
       0x1.50388cc9d61p+55},
      {2000, 1500, 1800, 1700, 0.1, 0x1.999999999999bp-4, 0x1.999999999999bp-4, 0.1},
  };
  const auto tuned = [](std::int64_t openPlans, std::int64_t work, std::int64_t candidates,
                        std::int64_t oneIn, std::int64_t constant) {
    TSearchTuning tuning = kSmallSearchSizes;
    tuning.scanPlansUpTo = 0;
    tuning.scanBandPartsUpTo = openPlans;
    tuning.scanOpenPlansUpTo = openPlans;
    tuning.probePlans = openPlans;
    tuning.workPerListing = work;
    tuning.listingShareOfWindow = 1 << 20;
    tuning.candidatesPerListing = candidates;
    tuning.giveUpAfterOneIn = oneIn;
    tuning.constantWork = constant;
    return tuning;
  };
  const TSearchTuning tunings[] = {
      tuned(2, 1 << 16, 1, 1, 1 << 26), tuned(2, 400, 512, 1, 1 << 26),
      tuned(1, 1 << 16, 0, 1, 1 << 26), tuned(0, 1, 0, 1, 1 << 26),
      tuned(0, 0, 512, 1, 1 << 26),     tuned(2, 2000, 4, 16, 1 << 20),
      tuned(2, 1 << 16, 512, 16, 0),    tuned(1, 1 << 20, 2, 1 << 30, 0),
  };
  for (const TTransportTask& task : tasks) {
    const TCheapestPlan scan = ScanCheapestPlan(task);
    for (std::size_t t = 0; t < std::size(tunings); ++t) {
      const TSearchOutcome outcome = RunPlanSearch(task, tunings[t]);
      EXPECT_TRUE(test_support::SameResult(outcome.cheapest, scan))
          << "tuning " << t << ", " << test_support::Describe(task) << ": X11 "
          << outcome.cheapest.Plan.X11 << ", the scan's " << scan.Plan.X11;
    }
  }
}

TEST(PlanSearch, HandsTheScanExactlyThePlansItHasNotDecided) {
  // Budgets of every size, from none up, stop the search at every stage:
  // in the ladder (the scan then decides every plan) and, with extended
  // totals, in the search for the last plan below D, where the scan goes on
  // from the state after the last plan met below D over the plans not ruled
  // out (doc: "The cost of the search"). Every answer is the scan's.
  struct Row {
    TTransportTask task;
    std::int64_t probePlans;
  };
  const std::int64_t probe = kSmallSearchSizes.probePlans;
  const Row rows[] = {
      {{20000, 20000, 20000, 20000, 0.1, 0.1, 0.1, 0.1}, probe},
      {{30000, 25000, 28000, 27000, 0.63, 0.6, 0.69, 0.66}, probe},
      {{16384, 16384, 16384, 16384, 0.3, 0.3, 0.2, 0.2}, probe},
      {{12000, 9000, 10000, 11000, 0x1.0000000000001p+41, 0x1.0000000000001p+41,
        0x1.0000000000001p+3, 0x1.0000000000001p+3},
       probe},
      {{20000, 20000, 20000, 20000, 2, 7.54, 9.49, 15.03}, probe},
      {{20000, 15000, 16000, 19000, 0.26, 0.86, 2.81, 3.41}, probe},
      // With extended totals F is plan 0 and the answer the plan after it,
      // the last below D: the plans handed over start right after F.
      {{6, 3, 3, 6, 0.63, 0.6, 0.69, 0.66}, probe},
      // Tenths a few ulps apart: the answer lies just below a part that the
      // search for it rules out, so the plans handed over end right there.
      {{2330, 1885, 657, 3558, 0x1.999999999999ap-4, 0x1.9999999999999p-4, 0x1.9999999999998p-4,
        0x1.999999999999bp-4},
       probe},
      // A probe of eight plans, scanned downwards, ends right above the
      // answer: the plans a scan rules out end at the last it scanned.
      {{16384, 16384, 16384, 16384, 0.3, 0.3, 0.2, 0.2}, 8},
  };
  int partial = 0;
  for (const Row& row : rows) {
    const TTransportTask& task = row.task;
    const TCheapestPlan scan = ScanCheapestPlan(task);
    const TFeasibleRange range = FeasibleRange(task);
    const std::int64_t plans = std::int64_t{range.High} - range.Low + 1;
    for (std::int64_t budget = 0; budget <= 1 << 22; budget += budget / 16 + 100) {
      TSearchTuning tuning = kSmallSearchSizes;
      tuning.giveUpAfterOneIn = std::int64_t{1} << 40;  // the constant alone
      tuning.constantWork = budget;
      tuning.probePlans = row.probePlans;
      const TSearchOutcome outcome = RunPlanSearch(task, tuning);
      EXPECT_TRUE(test_support::SameResult(outcome.cheapest, scan))
          << "budget " << budget << ", probe " << row.probePlans << ", "
          << test_support::Describe(task) << ": X11 " << outcome.cheapest.Plan.X11
          << ", the scan's " << scan.Plan.X11;
      EXPECT_LE(outcome.handedOver, plans);
      if (outcome.handedOver > 0 && outcome.handedOver < plans) ++partial;
    }
  }
  // The search for L, and its partial hand-overs, is extended totals' only.
  if (kHasExtendedPrecision) {
    EXPECT_GT(partial, 3);
  }
}

TEST(PlanSearch, TakesEachPathAndAgreesWithTheScan) {
  // One task for each method, found where it is needed; small sets
  // the method sizes so small that the methods run on these short ranges.
  struct PathCase {
    const char* name;
    TTransportTask task;
    TSearchTuning tuning;
    TSearchPath path;  // among the methods used
  };
  const TSearchTuning usual{}, small = kSmallSearchSizes;
  // A budget of no work at all: whatever the methods start, they give up.
  const TSearchTuning noBudget{.giveUpAfterOneIn = std::int64_t{1} << 40};
  const double tenth = 0x1.999999999999bp-4;  // 53 bits
  const PathCase cases[] = {
      {"few plans: scanned", {5, 5, 4, 6, 4, 6, 5, 3}, usual, TSearchPath::ScanOfFewPlans},
      {"integer costs: exact totals",
       {2020, 116, 481, 1655, 676, 90, 96, 129},
       small,
       TSearchPath::ExactTotals},
      {"decimals: the bounds decide",
       {849, 901, 258, 1492, 44.29, 96.7, 84.49, 42.4},
       small,
       TSearchPath::ErrorBounds},
      {"the bounds of a band decide",
       {280, 157, 403, 34, 0x1.9814743df3745p+1017, 0x1.9814743df3745p+1017, 0x1.c56cfe8e63147p+992,
        0x1.c56cfe8e63147p+992},
       small,
       TSearchPath::BandBounds},
      {"two costs one ulp above the others: open bands scanned",
       {100000, 100000, 100000, 100000, 0.1, tenth, tenth, 0.1},
       usual,
       TSearchPath::OpenBandsScanned},
      {"one cost, T a double: residue classes",
       {8192, 8192, 8192, 8192, tenth, tenth, tenth, tenth},
       small,
       TSearchPath::LatticePoints},
      {"two costs of one exponent, T a double: residue rectangles",
       {8192, 8192, 8192, 8192, tenth, 0x1.3333333333335p-4, tenth, 0x1.3333333333335p-4},
       small,
       TSearchPath::LatticePoints},
      // Beyond the double range the first of the least extended totals wins.
      // The first sum comes to one of a few values, all within half an ulp
      // of one multiple of the second sum's ulp: without that constant the
      // search would scan every plan.
      {"a first sum that adds a constant to the second: residue classes",
       {269870, 456214, 507552, 218532, 0x1.2d48437e744b9p+1004, 0x1.2d48437e744b9p+1004,
        0x1.09d7b72751835p+1011, 0x1.09d7b72751835p+1011},
       small,
       TSearchPath::LatticePoints},
      // {a, b, a, b} with b 27 binades below a: each product of b is added
      // to a partial sum on the grid of the sum, which stands for it.
      {"two significands far apart: residue rectangles from the sums",
       {1048573, 1048564, 1048576, 1048561, 0x1.655debd1b28dfp+1020, 0x1.a6c89d9c1f965p+993,
        0x1.655debd1b28dfp+1020, 0x1.a6c89d9c1f965p+993},
       small,
       TSearchPath::LatticePoints},
      {"one cost, uneven counts: periods",
       {4096, 4096, 6321, 1871, 0x1.b7aa54660b1a5p+5, 0x1.b7aa54660b1a5p+5, 0x1.b7aa54660b1a5p+5,
        0x1.b7aa54660b1a5p+5},
       small,
       TSearchPath::LatticePoints},
      // (Only a task built by hand holds one; every total is infinite.)
      {"an infinite cost: all scanned",
       {3000, 4000, 3000, 4000, 1, 1, 1, HUGE_VAL},
       usual,
       TSearchPath::FullScan},
      {"the budget spent: all scanned",
       {8192, 8192, 8192, 8192, tenth, 0x1.3333333333335p-4, tenth, 0x1.3333333333335p-4},
       noBudget,
       TSearchPath::FullScan},
  };
  for (const PathCase& c : cases) {
    const TSearchOutcome outcome = RunPlanSearch(c.task, c.tuning);
    const TCheapestPlan scan = ScanCheapestPlan(c.task);
    if (kHasExtendedPrecision || c.path == TSearchPath::ScanOfFewPlans ||
        c.path == TSearchPath::FullScan) {
      EXPECT_NE(outcome.paths & (1u << static_cast<unsigned>(c.path)), 0u)
          << c.name << ": took " << SearchPathName(outcome.path);
    }
    EXPECT_TRUE(test_support::SameResult(outcome.cheapest, scan))
        << c.name << ": X11 " << outcome.cheapest.Plan.X11 << ", the scan's " << scan.Plan.X11;
  }
}

TEST(PlanSearch, ScansTheWindowsWhoseListingCostsMoreToSetUp) {
  // A window whose lattices to reduce and cells to set up would cost more
  // than its scan is scanned, not listed (doc: "What is still scanned, and
  // why"). With the small sizes every window of these ranges is that short:
  // the search lists none of them where told to choose, lists them where
  // told to list every window, and agrees with the scan both ways.
  TSearchTuning choosing = kSmallSearchSizes;
  choosing.scanCheaperWindows = true;
  const double tenth = 0x1.999999999999bp-4;  // 53 bits
  const TTransportTask listed[] = {
      {8192, 8192, 8192, 8192, tenth, tenth, tenth, tenth},
      {8192, 8192, 8192, 8192, tenth, 0x1.3333333333335p-4, tenth, 0x1.3333333333335p-4},
      {4096, 4096, 6321, 1871, 0x1.b7aa54660b1a5p+5, 0x1.b7aa54660b1a5p+5, 0x1.b7aa54660b1a5p+5,
       0x1.b7aa54660b1a5p+5},
  };
  constexpr unsigned kLattice = 1u << static_cast<unsigned>(TSearchPath::LatticePoints);
  for (const TTransportTask& task : listed) {
    const TCheapestPlan scan = ScanCheapestPlan(task);
    const TSearchOutcome everyWindow = RunPlanSearch(task, kSmallSearchSizes);
    const TSearchOutcome chosen = RunPlanSearch(task, choosing);
    if (kHasExtendedPrecision) {
      EXPECT_NE(everyWindow.paths & kLattice, 0u) << test_support::Describe(task);
    }
    EXPECT_EQ(chosen.paths & kLattice, 0u) << test_support::Describe(task);
    EXPECT_TRUE(test_support::SameResult(everyWindow.cheapest, scan))
        << test_support::Describe(task);
    EXPECT_TRUE(test_support::SameResult(chosen.cheapest, scan)) << test_support::Describe(task);
  }
  // Random tasks of every kind of cost, the choice made on each window.
  test_support::TTaskMaker maker(20260102);
  for (int i = 0; i < 500; ++i) {
    const auto& kind =
        test_support::kCostKinds[static_cast<std::size_t>(i) % std::size(test_support::kCostKinds)];
    const TTransportTask task = maker.Make(kind.kind, kind.longRanges ? 6000 : 2000);
    const TSearchOutcome outcome = RunPlanSearch(task, choosing);
    const TCheapestPlan scan = ScanCheapestPlan(task);
    EXPECT_TRUE(test_support::SameResult(outcome.cheapest, scan))
        << kind.name << ", " << test_support::Describe(task) << ": X11 "
        << outcome.cheapest.Plan.X11 << ", the scan's " << scan.Plan.X11;
  }
}

TEST(FeasibleRange, CoversExactlyThePlansWithNoNegativeShipment) {
  for (const SearchCase& c : kSearchCases) {
    const TFeasibleRange range = FeasibleRange(c.task);
    for (std::int32_t x11 = range.Low - 1; x11 <= range.High + 1; ++x11) {
      const TTransportPlan plan = PlanWithX11(c.task, x11);
      const bool feasible = plan.X11 >= 0 && plan.X12 >= 0 && plan.X21 >= 0 && plan.X22 >= 0;
      EXPECT_EQ(feasible, x11 >= range.Low && x11 <= range.High) << c.name << ", X11 " << x11;
    }
  }
}

TEST(FeasibleRange, ReachesTheCountLimits) {
  const TFeasibleRange range =
      FeasibleRange({INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 1, 1, 1, 1});
  EXPECT_EQ(range.Low, 0);
  EXPECT_EQ(range.High, INT32_MAX);
  const TTransportPlan plan = PlanWithX11({INT32_MAX, 1, 1, INT32_MAX, 1, 1, 1, 1}, 1);
  EXPECT_EQ(plan.X12, INT32_MAX - 1);
  EXPECT_EQ(plan.X22, 1);
}

}  // namespace
}  // namespace transport

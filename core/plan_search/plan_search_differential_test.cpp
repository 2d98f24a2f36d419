// FindCheapestPlan against the reference scan on random tasks of every kind
// of cost, and on the widest ranges against results stored from the scan.
// Five random tasks in eight run the search with its method sizes set small
// (one of them with few tries for each listing of lattice points), so that
// every method (error bounds, bands, the lattice, its budgets) meets ranges
// that the scan can check; ranges too short for the usual sizes take them
// without their scan of few plans, so that no task compares the scan with
// itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>

#include "core/number_text.h"
#include "core/plan_search/plan_search.h"
#include "core/reference_scan.h"
#include "core/testing/random_tasks.h"
#include "core/testing/same_result.h"
#include "core/testing/search_paths.h"
#include "core/testing/widest_tasks.h"

namespace transport {
namespace {

// The number in the environment variable name, where it is set, else
// otherwise: longer campaigns set the tasks of each kind, and parallel ones
// each a seed of their own.
unsigned long FromEnvironment(const char* name, unsigned long otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : otherwise;
}

// The sizes a task's search runs with: the usual sizes, where a
// range too short for them (which they would only scan) takes them without
// that scan, so that the bounds decide what they can and the open plans
// are scanned; the small sizes; and sizes that also make the listings run
// out of tries and candidates (windows of at least 4 plans, so that a
// window cut to a quarter keeps a plan).
struct TTunings {
  TSearchTuning usual{}, usualShort{}, small = kSmallSearchSizes, fewTries = kSmallSearchSizes;
  TTunings() {
    usualShort.scanPlansUpTo = 1;
    fewTries.scanOpenPlansUpTo = 3;
    fewTries.denseWindow = 16;
    fewTries.workPerListing = 48;
    fewTries.candidatesPerListing = 6;
  }
  // Of the task-th task, with plans plans: half the tasks take the small
  // sizes, three in eight the usual ones, one in eight few tries.
  std::pair<const char*, const TSearchTuning*> For(int task, std::int64_t plans) const {
    if (task % 2 == 0) return {", small sizes", &small};
    if (task % 8 == 7) return {", few tries", &fewTries};
    if (plans > usual.scanPlansUpTo) return {"", &usual};
    return {", usual sizes, no scan of few plans", &usualShort};
  }
};

TEST(PlanSearchDifferential, AgreesWithTheScanOnRandomTasks) {
  using test_support::kCostKinds;
  test_support::TTaskMaker maker(FromEnvironment("TRANSPORT_DIFFERENTIAL_SEED", 20261222));
  const TTunings tunings;
  std::map<std::string, int> paths;
  std::map<std::string, std::map<std::string, int>> pathsByKind;
  int failures = 0, scannedWhole = 0;
  // Of each kind in turn: with short ranges, one task in ten has counts up
  // to 10^4, one in a thousand up to 10^6; with long ranges (a tenth as many
  // tasks), counts up to 2^12 or 2^14, one in a hundred up to 10^6.
  const auto rounds = static_cast<int>(FromEnvironment("TRANSPORT_DIFFERENTIAL_TASKS", 7'000));
  int i = 0;
  for (int round = 0; round < rounds && failures < 10; ++round) {
    for (const auto& kind : kCostKinds) {
      if (kind.longRanges && round % 10 != 0) continue;
      const int turn = kind.longRanges ? round / 10 : round;
      const std::int32_t maxCount = kind.longRanges ? (turn % 100 == 0 ? 1'000'000
                                                       : turn % 2 == 0 ? 1 << 14
                                                                       : 1 << 12)
                                                    : (turn % 1000 == 0 ? 1'000'000
                                                       : turn % 10 == 0 ? 10'000
                                                                        : 200);
      ++i;
      const TTransportTask task = maker.Make(kind.kind, maxCount);
      const TFeasibleRange range = FeasibleRange(task);
      const auto [sizes, tuning] = tunings.For(i, std::int64_t{range.High} - range.Low + 1);
      const TSearchOutcome outcome = RunPlanSearch(task, *tuning);
      const TTransportPlan& fast = outcome.cheapest.Plan;
      const TCheapestPlan scanned = ScanCheapestPlan(task);
      const TTransportPlan& scan = scanned.Plan;
      const char* path = SearchPathName(outcome.path);
      if (outcome.path == TSearchPath::ScanOfFewPlans) ++scannedWhole;
      for (int p = 0; p < kSearchPaths; ++p) {
        if ((outcome.paths >> p & 1) == 0) continue;
        const char* used = SearchPathName(static_cast<TSearchPath>(p));
        ++paths[used];
        ++pathsByKind[kind.name][used];
      }
      if (!test_support::SameResult(outcome.cheapest, scanned)) {
        ++failures;
        ADD_FAILURE() << "task " << i << " (" << kind.name << sizes << ") "
                      << test_support::Describe(task) << " via " << path << ": fast X11 "
                      << fast.X11 << " total " << fast.Total << ", scan X11 " << scan.X11
                      << " total " << scan.Total;
      }
    }
  }
  for (const auto& [kind, counts] : pathsByKind) {
    std::printf("%-20s", kind.c_str());
    for (const auto& [name, count] : counts) std::printf(" %s %d", name.c_str(), count);
    std::printf("\n");
  }
  // Every method of the search was used on several tasks (a task may use
  // several); and the search's own methods decided, not a scan of the whole
  // range (with the small sizes only a range of one plan is scanned).
  for (int path = 0; path < kSearchPaths; ++path) {
    if (static_cast<TSearchPath>(path) == TSearchPath::ScanOfFewPlans) continue;
    const char* name = SearchPathName(static_cast<TSearchPath>(path));
    EXPECT_GE(paths[name], 5) << "path " << name << " hardly exercised";
  }
  EXPECT_LE(scannedWhole, i / 100) << "tasks scanned whole, of " << i;
}

TEST(PlanSearchDifferential, AgreesWithTheScanOnTheWidestRanges) {
  // The scan's results, printed by bench/reference_plans (Release builds on
  // x86-64 with g++ 12, where the scan takes 4 to 9 seconds a task), with
  // extended totals and with double totals (-mlong-double-64). They agree
  // where the totals are exact or clearly sloped.
  struct Result {
    std::int32_t x11;
    double total;
  };
  struct Expected {
    const char* name;
    Result extended, doubles;
  };
  const Expected expected[] = {
      {"integers", {2147483647, 0x1.bffffffc8p+33}, {2147483647, 0x1.bffffffc8p+33}},
      {"integers, uneven", {0, 0x1.9b9ac9fd4p+34}, {0, 0x1.9b9ac9fd4p+34}},
      {"binary fractions", {2147483647, 0x1.3ffffffd8p+34}, {2147483647, 0x1.3ffffffd8p+34}},
      {"decimals, clear slope", {0, 0x1.1999999766666p+30}, {0, 0x1.1999999766666p+30}},
      {"decimals, uneven",
       {1600000000, 0x1.9a6bc857e6666p+32},
       {1600000000, 0x1.9a6bc857e6666p+32}},
      {"decimals, flat", {0, 0x1.4a3d70a1428f5p+31}, {1, 0x1.4a3d70a1428f5p+31}},
      {"decimals, flat, uneven", {4, 0x1.ffffffe8p+29}, {5, 0x1.ffffffe7fffffp+29}},
      {"decimals, flat, inner winner",
       {773994743, 0x1.107ae1458d1ebp+35},
       {0, 0x1.107ae1458d1ebp+35}},
      {"decimals, flat, inner winner, uneven",
       {305512679, 0x1.65bcbfa06b852p+32},
       {100000007, 0x1.65bcbfa06b851p+32}},
      {"all costs equal", {2147483647, 0x1.9999999666667p+28}, {2, 0x1.9999999666666p+28}},
      {"tiny and huge", {0, 0x1.0c2aac079782dp+863}, {0, 0x1.0c2aac079782dp+863}},
      {"near the double limit", {2147483647, HUGE_VAL}, {0, HUGE_VAL}},
      {"tiny, close together", {0, 0x1.d2469ed85b72cp-992}, {8, 0x1.d2469ed85b72bp-992}},
      {"tiny, close together, uneven",
       {472438910, 0x1.9efc80d0f7b5fp-992},
       {472438812, 0x1.9efc80d0f7b5ep-992}},
      {"tiny decimals, flat", {0, 0x1.7bf2ec21824a2p-999}, {92, 0x1.7bf2ec21824a1p-999}},
      {"one ulp apart", {2147483647, 0x1.9999999666667p+28}, {766958449, 0x1.9999999666666p+28}},
      {"noise decides, rising", {0, 0x1.e848032f62a32p+50}, {0, 0x1.e848032f62a32p+50}},
      {"noise decides, falling", {0, 0x1.e848032f62a32p+50}, {0, 0x1.e848032f62a32p+50}},
      {"all costs 0.1, counts 2^30",
       {402063355, 0x1.999999999999ap+27},
       {268435461, 0x1.9999999999999p+27}},
      {"all costs equal, about 4.8e26",
       {1545063627, 0x1.8fd62d42974f6p+120},
       {11, 0x1.8fd62d42974f5p+120}},
      {"all costs equal, about 8.3e99",
       {1017394251, 0x1.e678abe9319e1p+363},
       {3, 0x1.e678abe9319ep+363}},
      {"a subnormal cost, a zero and two halves",
       {85794062, 0x1.eb8b8b74p+29},
       {85794062, 0x1.eb8b8b74p+29}},
      {"beyond the double range, decimals near 1e300, flat", {4, HUGE_VAL}, {0, HUGE_VAL}},
      {"decimals in the thousands, every plan costs the same",
       {2147483647, 0x1.98f4f5bf5d724p+43},
       {6, 0x1.98f4f5bf5d723p+43}},
      {"the same, uneven", {1600000000, 0x1.00db13ec8e576p+43}, {100000006, 0x1.00db13ec8e575p+43}},
      {"typed decimals, flat", {0, 0x1.843ffffcf78p+40}, {0, 0x1.843ffffcf78p+40}},
      {"typed decimals, flat, counts 2^30", {0, 0x1.844p+39}, {0, 0x1.844p+39}},
      {"{a, b, a, b} of 53 bits, 27 binades apart, near 2^470",
       {12, 0x1.655dec03c0e5cp+501},
       {65, 0x1.655dec03c0e5bp+501}},
      {"{a, a, b, b} of 53 bits, 13 binades apart, near 2^-117",
       {2147483643, 0x1.1803bb2df3116p-73},
       {12, 0x1.1803bb2df3115p-73}},
      {"beyond the double range, {b, a, b, a} of 53 bits, 40 binades apart",
       {46, HUGE_VAL},
       {11, HUGE_VAL}},
      {"zeros beside huge costs", {0, 0x1.3ae0f7d441e1cp+991}, {0, 0x1.3ae0f7d441e1cp+991}},
      {"costs a few ulps apart", {323163183, 0x1.6a09e6651fa9p+31}, {1, 0x1.6a09e6651fa8fp+31}},
      {"subnormal and normal costs",
       {2147483647, 0x1.00000000cf0b5p-989},
       {2147483647, 0x1.00000000cf0b5p-989}},
      {"flat pairs of 1 + 2^-52, counts 2^30",
       {0, 0x1.0000000004001p+71},
       {0, 0x1.0000000004001p+71}},
      {"flat pairs of 1 + 2^-52", {0, 0x1.fffffffc08002p+71}, {0, 0x1.fffffffc08002p+71}},
      {"flat pairs of 2 - 2^-52, {a, b, a, b}",
       {2147483646, 0x1.000fffebffep+73},
       {8, 0x1.000fffebffdffp+73}},
      {"beyond the double range, DBL_MAX and DBL_MAX / 3, flat",
       {670477766, HUGE_VAL},
       {670477766, HUGE_VAL}},
      {"beyond the double range, four significands, flat", {1, HUGE_VAL}, {0, HUGE_VAL}},
      {"beyond the double range, {a, a, b, b} of 53 bits, a 9 binades below b",
       {3, HUGE_VAL},
       {3, HUGE_VAL}},
      {"beyond the double range, {a, b, a, b} of 53 bits, 27 binades apart",
       {16, HUGE_VAL},
       {12, HUGE_VAL}},
  };
  ASSERT_EQ(std::size(expected), std::size(test_support::kWidestTasks));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& [name, task] = test_support::kWidestTasks[i];
    ASSERT_STREQ(name, expected[i].name);
    const Result& result = kHasExtendedPrecision ? expected[i].extended : expected[i].doubles;
    const TTransportPlan plan = FindCheapestPlan(task);
    EXPECT_EQ(plan.X11, result.x11) << name;
    EXPECT_EQ(plan.Total, result.total) << name;
  }
}

}  // namespace
}  // namespace transport

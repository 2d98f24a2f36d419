#include "core/plan_search/rounding_lattice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "core/plan_search/bands.h"
#include "core/plans.h"
#include "core/testing/random_tasks.h"

namespace transport {
namespace {

// Checks that the candidates of [first, last] at level, with the
// negligible steps free and in the lattice, hold every plan there whose
// total is at or below it, and no plan outside. listed counts the listings
// checked, of each kind; with the negligible steps in the lattice a
// listing may be incomplete (a step whose offsets pass its modulus gives
// each plan many points), and is then not checked.
::testing::AssertionResult ListsEveryPlanAtOrBelow(const TTransportTask& task,
                                                   const TRoutes& routes, const TBand& band,
                                                   Extended level, std::int64_t first,
                                                   std::int64_t last, std::array<int, 2>& listed) {
  // The search asks about finite levels only: it answers an infinite one at once.
  if (!std::isfinite(level)) return ::testing::AssertionSuccess();
  for (const TNegligibleSteps negligible :
       {TNegligibleSteps::LeftFree, TNegligibleSteps::InTheLattice}) {
    TReducedBases bases;
    constexpr std::int64_t kMostWork = 1 << 22;
    const TCandidates candidates = CandidatesAtOrBelow(routes, band, level, first, last, kMostWork,
                                                       8 * kMostWork, negligible, bases);
    if (candidates.listing == TCandidateListing::Unconstrained ||
        candidates.listing == TCandidateListing::Unmodelled) {
      continue;  // every plan stays a candidate
    }
    if (candidates.listing != TCandidateListing::Listed) {
      if (negligible == TNegligibleSteps::InTheLattice) continue;
      return ::testing::AssertionFailure() << "not listed with " << kMostWork << " tries";
    }
    ++listed[static_cast<std::size_t>(negligible)];
    const std::set<std::int64_t> plans(candidates.plans.begin(), candidates.plans.end());
    if (!plans.empty() && (*plans.begin() < first || *plans.rbegin() > last)) {
      return ::testing::AssertionFailure()
             << "a candidate outside the window " << first << ".." << last;
    }
    for (std::int64_t x = first; x <= last; ++x) {
      if (PlanTotal(task, static_cast<std::int32_t>(x)) <= level && !plans.contains(x)) {
        return ::testing::AssertionFailure()
               << "plan " << x << " at or below the level is missing, window " << first << ".."
               << last << (negligible == TNegligibleSteps::LeftFree ? "" : ", every step in");
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The levels a search asks about: the least total of the window, the
// Extended numbers just below and above it, and a few above that.
std::vector<Extended> LevelsOf(const TTransportTask& task, std::int64_t first, std::int64_t last) {
  std::vector<Extended> totals;
  for (std::int64_t x = first; x <= last; ++x) {
    totals.push_back(PlanTotal(task, static_cast<std::int32_t>(x)));
  }
  std::sort(totals.begin(), totals.end());
  const Extended least = totals.front();
  return {least,
          std::nextafter(least, Extended(0)),
          std::nextafter(least, Extended(INFINITY)),
          totals[totals.size() / 100],
          totals[totals.size() / 10],
          totals[totals.size() / 2]};
}

TEST(CandidatesAtOrBelow, ListEveryPlanAtOrBelowTheLevel) {
  // Windows of up to 2000 plans in the bands of random tasks of the kinds
  // whose rounding is noise; each at the levels a search asks about.
  test_support::TTaskMaker maker(20261227);
  std::array<int, 2> listed{};  // with the negligible steps free, and in the lattice
  for (int round = 0; round < 4; ++round) {
    for (const auto& kind : test_support::kCostKinds) {
      if (!kind.longRanges) continue;
      const TTransportTask task = maker.Make(kind.kind, round % 2 == 0 ? 1 << 20 : 1 << 14);
      if (!std::isfinite(task.Cost11 + task.Cost12 + task.Cost21 + task.Cost22)) continue;
      const TRoutes routes = RoutesOf(task);
      const TFeasibleRange range = FeasibleRange(task);
      const TBand global = ModelBand(routes, range.Low, range.High);
      const std::vector<std::int64_t> starts =
          BandStarts(routes, range.Low, range.High, global.errorApprox);
      // A band in four, the bands of a task are much alike.
      for (std::size_t b = static_cast<std::size_t>(round) % 4; b < starts.size(); b += 4) {
        const std::int64_t first = starts[b];
        const std::int64_t bandLast = b + 1 < starts.size() ? starts[b + 1] - 1 : range.High;
        constexpr std::int64_t kWindow = 2000;
        const std::int64_t last = std::min(bandLast, first + kWindow - 1);
        if (last - first < 100) continue;
        const TBand band = ModelBand(routes, first, bandLast);
        for (const Extended level : LevelsOf(task, first, last)) {
          ASSERT_TRUE(ListsEveryPlanAtOrBelow(task, routes, band, level, first, last, listed))
              << kind.name << " " << test_support::Describe(task);
        }
      }
    }
  }
  EXPECT_GT(listed[0], 200);
  EXPECT_GT(listed[1], 200);
}

TEST(CandidatesAtOrBelow, TellsWhereTheLatticeSaysNothing) {
  // Integer costs: nothing rounds. A level above every total: nothing is
  // ruled out. A level below every total: no candidate.
  const TTransportTask integers{3000, 3000, 3000, 3000, 4, 6, 5, 3};
  TReducedBases bases;
  const TRoutes exactRoutes = RoutesOf(integers);
  EXPECT_EQ(CandidatesAtOrBelow(exactRoutes, ModelBand(exactRoutes, 0, 3000), 1e9, 0, 3000, 1000,
                                100, TNegligibleSteps::LeftFree, bases)
                .listing,
            TCandidateListing::Unconstrained);
  const TTransportTask tenths{1 << 20, 1 << 20, 1 << 20, 1 << 20, 0.1, 0.1, 0.1, 0.1};
  const TRoutes routes = RoutesOf(tenths);
  const TBand band = ModelBand(routes, 1 << 19, (1 << 19) + 5000);
  EXPECT_EQ(CandidatesAtOrBelow(routes, band, 1e12, 1 << 19, (1 << 19) + 5000, 1000, 100,
                                TNegligibleSteps::LeftFree, bases)
                .listing,
            TCandidateListing::Unconstrained);
  const TCandidates none = CandidatesAtOrBelow(routes, band, 1, 1 << 19, (1 << 19) + 5000, 1000,
                                               100, TNegligibleSteps::LeftFree, bases);
  EXPECT_EQ(none.listing, TCandidateListing::Listed);
  EXPECT_TRUE(none.plans.empty());
}

TEST(CandidatesAtOrBelow, StopsWhereTheWorkOrTheCandidatesAreTooMany) {
  // All costs 0.1 and counts 2^20: every total is one double, the plans
  // below it many.
  const TTransportTask task{1 << 20, 1 << 20, 1 << 20, 1 << 20, 0.1, 0.1, 0.1, 0.1};
  const TRoutes routes = RoutesOf(task);
  const std::int64_t first = 1 << 19, last = (1 << 19) + 60000;
  const TBand band = ModelBand(routes, first, last);
  const Extended level = PlanTotal(task, static_cast<std::int32_t>(first));
  TReducedBases bases;
  const TCandidates all = CandidatesAtOrBelow(routes, band, level, first, last, 1 << 30, 1 << 30,
                                              TNegligibleSteps::LeftFree, bases);
  ASSERT_EQ(all.listing, TCandidateListing::Listed);
  ASSERT_GT(all.plans.size(), 40u);
  const TCandidates fewWork = CandidatesAtOrBelow(routes, band, level, first, last, 4, 1 << 30,
                                                  TNegligibleSteps::LeftFree, bases);
  EXPECT_EQ(fewWork.listing, TCandidateListing::TooMuchWork);
  const TCandidates fewPlans = CandidatesAtOrBelow(routes, band, level, first, last, 1 << 30, 10,
                                                   TNegligibleSteps::LeftFree, bases);
  EXPECT_EQ(fewPlans.listing, TCandidateListing::TooMuchWork);
  EXPECT_GE(fewPlans.plans.size(), 10u);
  EXPECT_LT(fewPlans.plans.size(), all.plans.size());
}

TEST(CandidatesAtOrBelow, ListBandsWhereTotalsPassTheDoubleRange) {
  if (kHasExtendedPrecision) GTEST_SKIP() << "extended totals do not overflow here";
  // Double totals: the last 550 plans' totals are infinite, the others
  // finite. The model holds for every plan whose total is finite (doc:
  // "Overflow"), so the lattice lists such bands as any other.
  const TTransportTask task{3000,
                            2995,
                            3000,
                            2995,
                            0x1.5e00000000003p+1011,
                            0x1.5d00000000001p+1011,
                            0x1.5d00000000001p+1011,
                            0x1.5e00000000003p+1011};
  const TRoutes routes = RoutesOf(task);
  const TFeasibleRange range = FeasibleRange(task);
  const TBand global = ModelBand(routes, range.Low, range.High);
  const std::vector<std::int64_t> starts =
      BandStarts(routes, range.Low, range.High, global.errorApprox);
  std::array<int, 2> listed{};
  for (std::size_t b = 0; b < starts.size(); ++b) {
    const std::int64_t first = starts[b];
    const std::int64_t last = b + 1 < starts.size() ? starts[b + 1] - 1 : range.High;
    const TBand band = ModelBand(routes, first, last);
    for (const Extended level : LevelsOf(task, first, last)) {
      EXPECT_TRUE(ListsEveryPlanAtOrBelow(task, routes, band, level, first, last, listed));
    }
  }
  EXPECT_GT(listed[0], 0);
}

}  // namespace
}  // namespace transport

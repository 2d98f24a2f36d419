/*
 * Checks on random tasks that bands are cut where products change width, and that the interval
 * found for a level agrees with a plan-by-plan decision in exact arithmetic. Both tests draw tasks
 * for each cost kind, skip those whose costs have no finite sum, and model one band over the whole
 * feasible range. The first passes that band's error bound to the cutting; the second compares the
 * interval with the sign of an exact sum.
 */
#include "core/plan_search/bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/plan_search/rounding.h"
#include "core/plans.h"
#include "core/testing/random_tasks.h"

namespace transport {
namespace {

TEST(BandStarts, KeepEveryProductInOneBinade) {
  test_support::TTaskMaker maker(20261228);
  for (int round = 0; round < 30; ++round) {
    for (const auto& kind : test_support::kCostKinds) {
      const TTransportTask task = maker.Make(kind.kind, 5000);
      if (!std::isfinite(task.Cost11 + task.Cost12 + task.Cost21 + task.Cost22)) continue;
      const TRoutes routes = RoutesOf(task);
      const TFeasibleRange range = FeasibleRange(task);
      const TBand global = ModelBand(routes, range.Low, range.High);
      const std::vector<std::int64_t> starts =
          BandStarts(routes, range.Low, range.High, global.errorApprox);
      ASSERT_EQ(starts.front(), range.Low);
      for (std::size_t b = 0; b < starts.size(); ++b) {
        const std::int64_t first = starts[b];
        // Only first plans are listed, so a band ends just before the next start. A repeated start
        // would give last = first - 1 and fail the check below.
        const std::int64_t last = b + 1 < starts.size() ? starts[b + 1] - 1 : range.High;
        ASSERT_LE(first, last) << kind.name;
        for (const TRoute& route : routes) {
          // A product's width changes with the count at most where a band starts.
          const auto width = [&](std::int64_t x) {
            return route.Count(x) == 0
                       ? 0
                       : BitWidth(TUint128{route.Count(x)} * route.parts.significand);
          };
          // The two ends suffice: a count is affine in the plan, so the product's width moves one
          // way only across a band.
          ASSERT_EQ(width(first), width(last)) << kind.name << " " << test_support::Describe(task)
                                               << " band " << first << ".." << last;
        }
      }
    }
  }
}

TEST(Holding, SaysWhereTheBoundsDecide) {
  // Against each plan's exact total and the band's error bound.
  test_support::TTaskMaker maker(20261229);
  for (int round = 0; round < 40; ++round) {
    for (const auto& kind : test_support::kCostKinds) {
      const TTransportTask task = maker.Make(kind.kind, 2000);
      if (!std::isfinite(task.Cost11 + task.Cost12 + task.Cost21 + task.Cost22)) continue;
      const TRoutes routes = RoutesOf(task);
      const TFeasibleRange range = FeasibleRange(task);
      const TBand band = ModelBand(routes, range.Low, range.High);
      const std::int32_t middle = range.Low + (range.High - range.Low) / 2;
      // A total that a plan really has tends to put the cut inside the range, not past an end.
      const Extended level = PlanTotal(task, middle);
      if (!std::isfinite(level)) continue;  // the search asks about finite levels only
      for (const TBoundSide side : {TBoundSide::Upper, TBoundSide::Lower}) {
        const TInterval holding = Holding(routes, band, side, level, range.Low, range.High);
        for (std::int64_t x = range.Low; x <= range.High; ++x) {
          // The sum becomes T(x) + E - level, or T(x) - E - level for the lower side, so a sign of
          // at most 0 means the bound holds.
          TExactSum sum = band.error;
          if (side == TBoundSide::Lower) {
            sum = TExactSum();
            sum.Add(band.error, TSign::Minus);
          }
          AddTotal(routes, sum, x);
          sum.AddExtended(level, TSign::Minus);
          const bool holds = sum.Sign() <= 0;
          // An empty interval contains no x, so it passes only where the bound holds for no plan.
          ASSERT_EQ(holds, x >= holding.first && x <= holding.last)
              << kind.name << " " << test_support::Describe(task) << " plan " << x;
        }
      }
    }
  }
}

}  // namespace
}  // namespace transport

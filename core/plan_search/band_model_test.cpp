#include "core/plan_search/band_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "core/plan_search/bands.h"
#include "core/plan_search/rounding.h"
#include "core/plans.h"
#include "core/testing/random_tasks.h"

namespace transport {
namespace {

// Every step of the evaluation of plan x: its exact input and its result in
// Extended, the way PlanTotal takes them.
struct Steps {
  std::array<TExactSum, kSteps> input;
  std::array<Extended, kSteps> result{};
};

Steps Evaluate(const TTransportTask& task, const TRoutes& routes, std::int64_t x) {
  Steps steps;
  const TTransportPlan plan = PlanWithX11(task, static_cast<std::int32_t>(x));
  const std::int32_t counts[] = {plan.X11, plan.X12, plan.X21, plan.X22};
  for (std::size_t i = 0; i < 4; ++i) {
    steps.input[i].Add(TUint128{routes[i].Count(x)} * routes[i].parts.significand,
                       routes[i].parts.exponent);
    steps.result[i] = Extended(counts[i]) * Extended(routes[i].cost);
  }
  Extended partial = steps.result[0];
  for (std::size_t j = 1; j < 4; ++j) {
    TExactSum& input = steps.input[kFirstSum + j - 1];
    // An infinite operand (with double totals) has no exact value; such a
    // plan's total is infinite, and the model says nothing of it.
    if (std::isfinite(partial) && std::isfinite(steps.result[j])) {
      input.AddExtended(partial);
      input.AddExtended(steps.result[j]);
    }
    partial += steps.result[j];
    steps.result[kFirstSum + j - 1] = partial;
  }
  return steps;
}

// value is a multiple of 2^exponent: its high bits cut off 100 at a time
// (FloorAt reads 128), then what is left checked.
bool MultipleOf(const TExactSum& value, int exponent) {
  TExactSum rest;
  rest.Add(value, value.Sign() < 0 ? TSign::Minus : TSign::Plus);
  constexpr int kChunk = 100;
  while (rest.Sign() > 0 && rest.TopBitExponent() >= exponent + kChunk) {
    const int place = rest.TopBitExponent() - kChunk + 1;
    rest.Add(rest.FloorAt(place), place, TSign::Minus);
  }
  if (rest.Sign() == 0) return true;
  TExactSum left = rest;
  left.Add(rest.FloorAt(exponent), exponent, TSign::Minus);
  return left.Sign() == 0;
}

// Checks what the model of [first, last] says of each plan in it; false at
// the first claim that fails, with the reason.
::testing::AssertionResult ModelHolds(const TTransportTask& task, std::int64_t first,
                                      std::int64_t last) {
  const TRoutes routes = RoutesOf(task);
  const TBand band = ModelBand(routes, first, last);
  for (std::int64_t x = first; x <= last; ++x) {
    const Steps steps = Evaluate(task, routes, x);
    if (!std::isfinite(steps.result[kSteps - 1])) {
      // An overflow leaves the error model; the band must say it may.
      if (band.mayOverflow) continue;
      return ::testing::AssertionFailure() << "an unforeseen overflow at " << x;
    }
    for (std::size_t s = 0; s < kSteps; ++s) {
      const TStep& step = band.steps[s];
      TExactSum error;
      error.AddExtended(steps.result[s]);
      error.Add(steps.input[s], TSign::Minus);
      const TExactSum& input = steps.input[s];
      if (step.kind == TStepKind::Zero && (input.Sign() != 0 || steps.result[s] != 0)) {
        return ::testing::AssertionFailure() << "step " << s << " not zero at " << x;
      }
      if (step.kind == TStepKind::Exact && error.Sign() != 0) {
        return ::testing::AssertionFailure() << "step " << s << " not exact at " << x;
      }
      if (step.kind != TStepKind::Rounds || input.Sign() == 0) continue;
      TExactSum margin;
      margin.AddPowerOfTwo(step.errorExponent);
      margin.Add(error, error.Sign() < 0 ? TSign::Plus : TSign::Minus);
      if (margin.Sign() < 0) {
        return ::testing::AssertionFailure() << "step " << s << " errs beyond its bound at " << x;
      }
      const int grid = UlpExponent(input.TopBitExponent());
      if (grid < step.leastGrid || grid > step.mostGrid) {
        return ::testing::AssertionFailure()
               << "step " << s << " rounds to grid " << grid << " outside " << step.leastGrid
               << ".." << step.mostGrid << " at " << x;
      }
      if (!MultipleOf(input, step.inputLowest)) {
        return ::testing::AssertionFailure()
               << "step " << s << "'s input has bits below " << step.inputLowest << " at " << x;
      }
    }
    // |t - T| <= E.
    TExactSum slack = band.error;
    TExactSum difference;
    difference.AddExtended(steps.result[kSteps - 1]);
    AddTotal(routes, difference, x, TSign::Minus);
    slack.Add(difference, difference.Sign() < 0 ? TSign::Plus : TSign::Minus);
    if (slack.Sign() < 0) return ::testing::AssertionFailure() << "|t - T| > E at " << x;
    if (band.exact && difference.Sign() != 0) {
      return ::testing::AssertionFailure() << "an exact band's total differs from T at " << x;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(ModelBand, HoldsForEveryPlanOfEveryBand) {
  // Random tasks of every kind of cost, each cut into its bands; every
  // plan of every band up to 80 plans (longer bands: their first and last
  // 40, where binades change), checked against what the model claims.
  test_support::TTaskMaker maker(20261226);
  int bandsChecked = 0;
  for (int round = 0; round < 12; ++round) {
    for (const auto& kind : test_support::kCostKinds) {
      const TTransportTask task = maker.Make(kind.kind, kind.longRanges ? 1 << 14 : 3000);
      const TFeasibleRange range = FeasibleRange(task);
      if (!std::isfinite(task.Cost11 + task.Cost12 + task.Cost21 + task.Cost22)) continue;
      const TRoutes routes = RoutesOf(task);
      const TBand global = ModelBand(routes, range.Low, range.High);
      const std::vector<std::int64_t> starts =
          BandStarts(routes, range.Low, range.High, global.errorApprox);
      for (std::size_t b = 0; b < starts.size(); ++b) {
        const std::int64_t first = starts[b];
        const std::int64_t last = b + 1 < starts.size() ? starts[b + 1] - 1 : range.High;
        constexpr std::int64_t kEnds = 40;
        if (last - first + 1 <= 2 * kEnds) {
          ASSERT_TRUE(ModelHolds(task, first, last))
              << kind.name << " " << test_support::Describe(task);
        } else {
          ASSERT_TRUE(ModelHolds(task, first, first + kEnds - 1))
              << kind.name << " " << test_support::Describe(task);
          ASSERT_TRUE(ModelHolds(task, last - kEnds + 1, last))
              << kind.name << " " << test_support::Describe(task);
        }
        ++bandsChecked;
      }
    }
  }
  EXPECT_GT(bandsChecked, 500);
}

// Every window of the given widths, at every plan of [first, last].
::testing::AssertionResult ModelHoldsOnEveryWindow(const TTransportTask& task, std::int64_t first,
                                                   std::int64_t last) {
  for (const std::int64_t width : {1, 2, 3, 5, 8, 13}) {
    for (std::int64_t x = first; x + width - 1 <= last; ++x) {
      ::testing::AssertionResult holds = ModelHolds(task, x, x + width - 1);
      if (!holds) return holds << " (window " << x << ".." << x + width - 1 << ")";
    }
  }
  return ModelHolds(task, first, last);
}

TEST(ModelBand, HoldsWhereRoundingCrossesAPowerOfTwo) {
  // A step's computed input may lie across a power of two from its exact
  // one, and beyond the double range where the exact one is not: the grids
  // and the overflow follow the computed input (with double totals, the
  // first three overflow).
  struct Case {
    const char* name;
    TTransportTask task;
  };
  const Case cases[] = {
      // 3 times 0x1.5555555555555p+1022 is 2^1024 less half an ulp: a tie,
      // to even, 2^1024.
      {"a product rounding to 2^1024", {3, 1, 3, 1, 0x1.5555555555555p+1022, 0, 0, 0}},
      {"a product landing on 2^1024", {2, 1, 2, 1, 0x1p+1023, 0, 0, 0}},
      // 3 times 0x1.5555555555555p+1021 rounds to 2^1023, plus DBL_MAX / 2
      // a tie between DBL_MAX and 2^1024.
      {"a sum rounding to 2^1024, its products below 2^1023",
       {4, 1, 3, 2, 0x1.5555555555555p+1021, 0x1.fffffffffffffp+1022, 0, 0}},
      // 8191 times 0x1.0008004002001p+52 is 2^65 - 1, which rounds to 2^65:
      // the next sum adds it to 2^65, below 2^66 exactly, at 2^66 as
      // evaluated.
      {"a product rounding up to 2^65, the sum after it at 2^66",
       {1, 8191, 8191, 1, 0, 0x1p65, 0x1.0008004002001p+52, 0}},
      // 4095 + (1 - 2^-53) rounds to 4096 (a tie with extended totals); the
      // next sum adds less than 2^-53.
      {"a sum rounding up to 4096, the sum after it at 4096",
       {4096, 100, 100, 4096, 0x1.fffffffffffffp-1, 1, 0x1p-60, 0}},
      // 8193 times 0x1.fff0007ffc001p+52 is 2^66 - 8191, which rounds down
      // by 1 in both formats: plus 8191 it is 2^66 exactly, and below 2^66
      // as evaluated.
      {"a product rounding down, the sum after it below 2^66 as evaluated",
       {8194, 1, 1, 8194, 8191, 0x1.fff0007ffc001p+52, 0, 0}},
  };
  for (const Case& c : cases) {
    const TFeasibleRange range = FeasibleRange(c.task);
    EXPECT_TRUE(ModelHoldsOnEveryWindow(c.task, range.Low, std::min(range.High, range.Low + 200)))
        << c.name;
  }
}

TEST(ModelBand, HoldsOnWindowsAcrossBandsAndPowersOfTwo) {
  // The model holds on any window, wherever the bands are cut: windows of
  // random tasks of every kind, at random places; and every window of tasks
  // whose first partial sum hovers at a power of two (S1 = 2^j, costs 1-1
  // and 1-2 a few ulps apart), so that rounding takes it across.
  test_support::TTaskMaker maker(20261231);
  std::mt19937_64 random(20261231);
  auto uniform = [&random](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  for (int round = 0; round < 8; ++round) {
    for (const auto& kind : test_support::kCostKinds) {
      const TTransportTask task = maker.Make(kind.kind, kind.longRanges ? 1 << 14 : 3000);
      if (!std::isfinite(task.Cost11 + task.Cost12 + task.Cost21 + task.Cost22)) continue;
      const TFeasibleRange range = FeasibleRange(task);
      for (int window = 0; window < 4; ++window) {
        const std::int64_t first = uniform(range.Low, range.High);
        const std::int64_t last = std::min<std::int64_t>(range.High, first + uniform(0, 40));
        ASSERT_TRUE(ModelHolds(task, first, last))
            << kind.name << " " << test_support::Describe(task);
      }
    }
  }
  for (int round = 0; round < 24; ++round) {
    TTransportTask task{};
    task.Supply1 = 1 << uniform(9, 13);
    task.Supply2 = static_cast<std::int32_t>(uniform(100, 300));
    task.Demand1 = static_cast<std::int32_t>(uniform(50, task.Supply2));
    task.Demand2 = task.Supply1 + task.Supply2 - task.Demand1;
    const double power = std::ldexp(1.0, static_cast<int>(uniform(-30, 30)));
    double near = power;
    for (std::int64_t step = uniform(-3, 3); step != 0; step += step > 0 ? -1 : 1) {
      near = std::nextafter(near, step > 0 ? HUGE_VAL : 0.0);
    }
    task.Cost11 = near;
    task.Cost12 = power;
    const double others[] = {0, power, std::ldexp(power, -static_cast<int>(uniform(40, 70))),
                             std::ldexp(near, static_cast<int>(uniform(-5, 5)))};
    task.Cost21 = others[uniform(0, 3)];
    task.Cost22 = others[uniform(0, 3)];
    const TFeasibleRange range = FeasibleRange(task);
    ASSERT_TRUE(ModelHoldsOnEveryWindow(task, range.Low, std::min(range.High, range.Low + 120)))
        << test_support::Describe(task);
  }
}

TEST(ModelBand, TellsTheKindOfEachStep) {
  struct Case {
    const char* name;
    TTransportTask task;
    std::int64_t first, last;
    std::array<TStepKind, kSteps> kinds;
  };
  constexpr auto Z = TStepKind::Zero, E = TStepKind::Exact, R = TStepKind::Rounds;
  constexpr auto X = kHasExtendedPrecision ? E : R;  // exact in the extended format only
  const Case cases[] = {
      {"integers: all exact", {5, 5, 4, 6, 4, 6, 5, 3}, 0, 4, {E, E, E, E, E, E, E}},
      {"a zero cost: its product zero, its sum passes the other on",
       {5, 5, 4, 6, 0, 6, 5, 3},
       0,
       4,
       {Z, E, E, E, E, E, E}},
      {"tenths with many plans: products and sums round",
       {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0.1, 0.1, 0.1, 0.1},
       1 << 20,
       1 << 21,
       {R, R, R, R, R, R, R}},
      // 4 and 6 tenths and their sum are exact in the extended format. In
      // double, 6 tenths need 55 bits; 4 tenths are exact, but the model
      // reads only the width of 4 times the odd significand, 54 bits.
      {"counts of 0: those products are zero, their sums pass the other on",
       {4, 6, 4, 6, 0.1, 0.1, 0.1, 0.1},
       4,
       4,
       {X, Z, Z, X, E, E, X}},
  };
  for (const Case& c : cases) {
    const TBand band = ModelBand(RoutesOf(c.task), c.first, c.last);
    for (std::size_t s = 0; s < kSteps; ++s) {
      EXPECT_EQ(band.steps[s].kind, c.kinds[s]) << c.name << ", step " << s;
    }
    EXPECT_TRUE(ModelHolds(c.task, c.first, std::min(c.last, c.first + 200))) << c.name;
  }
}

TEST(ModelBand, SeesWhereTotalsMayOverflow) {
  // With double totals, 2 DBL_MAX overflows; with extended totals it does not.
  const TTransportTask task{2, 2, 2, 2, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
  EXPECT_EQ(ModelBand(RoutesOf(task), 0, 2).mayOverflow, !kHasExtendedPrecision);
}

}  // namespace
}  // namespace transport

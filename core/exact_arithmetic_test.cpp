#include "core/exact_arithmetic.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace transport {
namespace {

constexpr Extended u = kUnitRoundoff;

TEST(TwoSum, KeepsWhatRoundingDrops) {
  struct Case {
    const char* name;
    Extended a, b, sum, error;
  };
  const Case cases[] = {
      {"exact sum", 1.5, 0.25, 1.75, 0},
      {"exact cancellation", 1, -1, 0, 0},
      {"tie goes to even, the half is the error", 1, u, 1, u},
      {"just above the tie", 1, u + u * u * 2, 1 + 2 * u, u * u * 2 - u},
      {"small addend lost entirely", 1 / u, 0.25, 1 / u, 0.25},
      {"near cancellation leaves the low bits", 1 + 2 * u, -1, 2 * u, 0},
      {"large first, small negative second", 4 / u, -1, 4 / u, -1},
  };
  for (const Case& c : cases) {
    for (const auto& [a, b] : {std::array{c.a, c.b}, std::array{c.b, c.a}}) {
      const TSumWithError result = TwoSum(a, b);
      EXPECT_EQ(result.sum, c.sum) << c.name;
      EXPECT_EQ(result.error, c.error) << c.name;
    }
  }
}

TEST(SignOfSumMinus, TellsSignsThatRoundedSumsLose) {
  struct Case {
    const char* name;
    std::array<Extended, 4> terms;
    Extended level;
    int sign;
  };
  const Case cases[] = {
      {"clear rise", {3, 1, 0, 0}, 2, 1},
      {"clear fall", {0.5, 0.25, 0, 0}, 2, -1},
      {"exact zero", {0.5, 0.25, 0.25, 0}, 1, 0},
      {"zero terms, zero level", {0, 0, 0, 0}, 0, 0},
      // The rounded sums of these land on the level; the exact ones do not.
      {"a unit roundoff above, lost in 1 + u", {1, u, -1, 0}, 0, 1},
      {"half a unit roundoff below, lost in 1 - u/2", {1, -u / 2, 0, 0}, 1, -1},
      {"one above a huge level", {1 / u, 1, 0, 0}, 1 / u, 1},
      {"a half below a huge level", {1 / u, -0.5, 0.25, -0.25}, 1 / u, -1},
      {"cancelling huge terms, tiny rest", {4 / u, 3 * u, -(4 / u), 0}, 0, 1},
      {"cancelling huge terms, level lost in them", {4 / u, -(4 / u), 1, 0}, 1.5, -1},
      // 2u below the level, where the huge terms leave a doubt of some 20u.
      {"too close to tell", {4 / u, -(4 / u), 1, 0}, 1 + 2 * u, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SignOfSumMinus(c.terms, c.level), c.sign) << c.name;
  }
  if (kHasExtendedPrecision) {
    // Products of counts and subnormal costs, far inside the extended range.
    EXPECT_EQ(SignOfSumMinus(std::array<Extended, 2>{0x1p-1074, 0x1p-1074}, 0x1p-1073), 0);
    EXPECT_EQ(SignOfSumMinus(std::array<Extended, 2>{0x1.8p-1073, 0x1p-1074}, 0x1p-1073), 1);
    EXPECT_EQ(SignOfSumMinus(std::array<Extended, 2>{0x1p-1074, 0x1p-1074 * u}, 0x1p-1074), 1);
  }
}

// Exponent of the lowest set bit of a non-zero finite double.
int LowestBit(double value) {
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);
  return exponent - 53 + std::countr_zero(static_cast<std::uint64_t>(std::ldexp(fraction, 53)));
}

TEST(SplitCost, CutsEveryMagnitudeIntoExactPieces) {
  struct Case {
    const char* name;
    double cost;
  };
  const Case cases[] = {
      {"zero", 0},
      {"one", 1},
      {"a tenth, all 53 bits set", 0.1},
      {"a third", 1.0 / 3},
      {"largest double", DBL_MAX},
      {"one bit", 0x1p-3},
      {"the top and the lowest bit", 0x1.0000000000001p+0},
      // Where the low pieces fall below the normal range, or the cost is
      // subnormal, the stored pattern has no leading bit to split at.
      {"low pieces subnormal", 0x1.fffffffffffffp-1010},
      {"least normal, lowest bit set", 0x1.0000000000001p-1022},
      {"least normal", DBL_MIN},
      {"largest subnormal", 0x0.fffffffffffffp-1022},
      {"subnormal, many bits", 0x0.7491a7b72e5ccp-1022},
      {"subnormal, few bits", 0x0.7491a7b7p-1022},
      {"subnormal, two bits far apart", 0x0.8000000000001p-1022},
      {"least subnormal", std::numeric_limits<double>::denorm_min()},
  };
  for (const Case& c : cases) {
    const TCostPieces pieces = SplitCost(c.cost);
    Extended sum = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const double piece = pieces[i];
      sum += piece;
      if (piece == 0) continue;
      EXPECT_GT(piece, 0) << c.name << ", piece " << i;
      EXPECT_LE(std::ilogb(piece) - LowestBit(piece) + 1, kCostPieceBits)
          << c.name << ", piece " << i;
      if (i + 1 < pieces.size() && pieces[i + 1] != 0) {
        EXPECT_LT(std::ilogb(pieces[i + 1]), LowestBit(piece)) << c.name << ", piece " << i;
      }
      // The largest count times the piece, rounded, has no error (where it
      // does not overflow, as it may with double totals).
      const Extended product = Extended(INT32_MAX) * Extended(piece);
      if (std::isfinite(product)) {
        EXPECT_EQ(std::fma(Extended(INT32_MAX), Extended(piece), -product), 0)
            << c.name << ", piece " << i;
      }
    }
    EXPECT_EQ(sum, Extended(c.cost)) << c.name;
  }
}

TEST(LastHolding, FindsTheEndOfATruePrefix) {
  struct Case {
    const char* name;
    std::int64_t first, last, guess;
    std::int64_t lastTrue;  // holds(x) is x <= lastTrue
  };
  constexpr std::int64_t kTop = INT32_MAX;
  const Case cases[] = {
      {"guess on the answer", 0, 100, 37, 37},
      {"guess below the answer", 0, 100, 3, 37},
      {"guess above the answer", 0, 100, 90, 37},
      {"guess before the range", 10, 100, -50, 37},
      {"guess past the range", 10, 100, 500, 37},
      {"all true", 10, 100, 50, 1000},
      {"all true, guess before the range", 10, 100, -5, 1000},
      {"all false", 10, 100, 50, 3},
      {"all false, guess past the range", 10, 100, 200, 3},
      {"only the first holds", 10, 100, 100, 10},
      {"only the last fails", 10, 100, 10, 99},
      {"one plan, holding", 7, 7, 7, 7},
      {"one plan, failing", 7, 7, 7, 6},
      {"empty range", 8, 7, 7, 100},
      {"widest range, answer near the top", 0, kTop, 0, kTop - 3},
      {"widest range, answer near the bottom", 0, kTop, kTop, 2},
      {"negative numbers", -100, -10, -50, -42},
  };
  for (const Case& c : cases) {
    const std::int64_t expected =
        std::clamp(c.lastTrue, c.first - 1, std::max(c.first - 1, c.last));
    int calls = 0;
    const std::int64_t found = LastHolding(c.first, c.last, c.guess, [&](std::int64_t x) {
      ++calls;
      EXPECT_GE(x, c.first) << c.name;
      EXPECT_LE(x, c.last) << c.name;
      return x <= c.lastTrue;
    });
    EXPECT_EQ(found, expected) << c.name;
    // Galloping and bisecting: about twice the bits of the distance walked.
    const std::int64_t guess = std::clamp(c.guess, c.first, std::max(c.first, c.last));
    const auto distance = static_cast<std::uint64_t>(std::llabs(guess - expected));
    EXPECT_LE(calls, 2 * static_cast<int>(std::bit_width(distance)) + 3) << c.name;

    // The mirror: holds(x) is x > lastTrue, true on a suffix.
    const std::int64_t firstTrue =
        FirstHolding(c.first, c.last, c.guess, [&](std::int64_t x) { return x > c.lastTrue; });
    EXPECT_EQ(firstTrue, c.first > c.last ? c.last + 1 : expected + 1) << c.name << ", mirrored";
  }
}

TEST(LastHolding, StopsWhereAConservativePredicateHolds) {
  // Sound but not exact: false at some places where the property (x <= 60)
  // holds. The answer must still be a place where it holds and holds(x) is
  // true, followed by a place where holds(x) is false.
  auto holds = [](std::int64_t x) { return x <= 60 && x % 7 != 3; };
  for (std::int64_t guess : {0, 20, 45, 59, 60, 61, 100}) {
    const std::int64_t found = LastHolding(0, 100, guess, holds);
    EXPECT_LE(found, 60) << "guess " << guess;
    EXPECT_TRUE(holds(found)) << "guess " << guess;
    EXPECT_FALSE(holds(found + 1)) << "guess " << guess;
  }
}

}  // namespace
}  // namespace transport

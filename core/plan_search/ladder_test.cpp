/*
 * Checks that floating-point numbers and their rungs map to each other in order, and that the
 * search for the least rung holding a predicate is right and frugal. The numbering tests step to a
 * neighbour with nextafter and expect the next rung, then convert back; the search test counts its
 * questions.
 */
#include "core/plan_search/ladder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace transport {
namespace {

TEST(Rungs, NumberTheDoublesInOrder) {
  // Neighbours are one rung apart, across binades, from 0 through the
  // subnormals to DBL_MAX and infinity.
  const double values[] = {0.0, 0x1p-1074, 0x1p-1022, 0x1.fffffffffffffp-1, 1.0, 0.1, DBL_MAX};
  for (const double value : values) {
    const double next = std::nextafter(value, HUGE_VAL);
    EXPECT_EQ(RungOf(next), RungOf(value) + 1) << value;
    EXPECT_EQ(DoubleOfRung(RungOf(value)), value) << value;
  }
  // Infinity has no neighbour above it, so only its round trip is checked.
  EXPECT_EQ(DoubleOfRung(RungOf(HUGE_VAL)), HUGE_VAL);
  EXPECT_EQ(RungOf(0.0), 0);
}

TEST(Rungs, NumberTheNormalExtendedNumbersInOrder) {
  const Extended least = std::numeric_limits<Extended>::min();
  EXPECT_EQ(RungOfExtended(least), LeastExtendedRung());
  // Beyond the double range where Extended reaches there (the rungs of
  // FirstOfTheCheapest).
  const Extended big = kHasExtendedPrecision ? Extended(DBL_MAX) * 3 : Extended(DBL_MAX) / 3;
  // Half the maximum keeps the next value finite, as RungOfExtended takes finite numbers only.
  const Extended values[] = {least,         Extended(1),
                             Extended(0.1), std::ldexp(Extended(1), 1000),
                             big,           std::numeric_limits<Extended>::max() / 2};
  for (const Extended value : values) {
    const Extended next = std::nextafter(value, std::numeric_limits<Extended>::infinity());
    EXPECT_EQ(RungOfExtended(next), RungOfExtended(value) + 1) << static_cast<double>(value);
    EXPECT_EQ(ExtendedOfRung(RungOfExtended(value)), value) << static_cast<double>(value);
  }
}

TEST(LeastRungHolding, FindsTheFirstRungWithFewQuestions) {
  struct Case {
    TInt128 low, high, first;  // holds from first on
  };
  const Case cases[] = {
      {0, 0, 0},
      {0, 1, 0},
      {0, 1, 1},
      {5, 100, 100},
      {5, 100, 5},
      {5, 100, 6},
      {5, 100, 99},
      {0, TInt128{1} << 80, 12345},
      {0, TInt128{1} << 80, 1},
  };
  for (const Case& c : cases) {
    int questions = 0;
    // For {5, 100, 99}, rung 99 holds and 98 does not, so two questions settle it. For {0, 0, 0}
    // the answer is the top, with none asked.
    const TInt128 found = LeastRungHolding(c.low, c.high, [&](TInt128 rung) {
      ++questions;
      EXPECT_GE(rung, c.low);
      EXPECT_LT(rung, c.high);  // the top is not asked about
      return rung >= c.first;
    });
    // Compared as doubles, which hold each expected rung exactly, as all are far below 2^53.
    EXPECT_EQ(static_cast<double>(found), static_cast<double>(c.first));
    const double span = static_cast<double>(c.high - c.low + 1);
    EXPECT_LE(questions, 2 * std::log2(span) + 2) << static_cast<double>(c.first);
  }
}

}  // namespace
}  // namespace transport

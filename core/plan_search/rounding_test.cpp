#include "core/plan_search/rounding.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace transport {
namespace {

TEST(UlpExponent, IsTheGridOfABinade) {
  struct Case {
    const char* name;
    int binade, ulp;
  };
  const Case cases[] = {
      {"one", 0, 1 - kExtendedDigits},
      {"a large binade", 1000, 1001 - kExtendedDigits},
      {"the least normal binade", std::numeric_limits<Extended>::min_exponent - 1, kLeastUlp},
      {"below the normal range: the subnormals' grid", -20000, kLeastUlp},
  };
  for (const Case& c : cases) EXPECT_EQ(UlpExponent(c.binade), c.ulp) << c.name;
  // The grid is the distance to the next Extended number.
  for (const int binade : {0, 60, -60}) {
    const Extended value = std::ldexp(Extended(1), binade);
    EXPECT_EQ(std::nextafter(value, Extended(INFINITY)) - value,
              std::ldexp(Extended(1), UlpExponent(binade)))
        << binade;
  }
}

TEST(BitWidth, CountsTheBitsOf128BitValues) {
  struct Case {
    TUint128 value;
    int width;
  };
  const Case cases[] = {{0, 0},
                        {1, 1},
                        {255, 8},
                        {TUint128{1} << 64, 65},
                        {(TUint128{1} << 100) - 1, 100},
                        {~TUint128{0}, 128}};
  for (const Case& c : cases) EXPECT_EQ(BitWidth(c.value), c.width);
}

TEST(LargestRoundingTo, IsTheLastExtendedNumberThatRoundsToTheDouble) {
  // Above it, the next Extended number rounds to the next double up; it
  // and all below down to the double round to the double.
  const double values[] = {1.0, 0.1, 3.0, DBL_MIN, 0x1p-1074, 1e300, DBL_MAX / 2, 0.0};
  for (const double value : values) {
    const Extended largest = LargestRoundingTo(value);
    EXPECT_EQ(static_cast<double>(largest), value) << value;
    if (kHasExtendedPrecision) {
      EXPECT_GT(static_cast<double>(std::nextafter(largest, Extended(INFINITY))), value) << value;
    } else {
      EXPECT_EQ(largest, Extended(value)) << value;
    }
  }
  EXPECT_TRUE(std::isinf(LargestRoundingTo(HUGE_VAL)));
  // DBL_MAX: the tie with 2^1024 goes to DBL_MAX, whose significand is odd,
  // so the largest is just below the midpoint.
  if (kHasExtendedPrecision) {
    EXPECT_EQ(static_cast<double>(LargestRoundingTo(DBL_MAX)), DBL_MAX);
    EXPECT_LT(LargestRoundingTo(DBL_MAX), Extended(DBL_MAX) + HalfUlpOfDouble(DBL_MAX));
  }
}

TEST(HalfUlpOfDouble, IsHalfTheStepToTheNextDouble) {
  for (const double value : {1.0, 0.1, 1e300, DBL_MIN, 0x1p-1060, 0.0}) {
    // Half the ulp of the least doubles is below every double.
    if (!kHasExtendedPrecision && value < 2 * DBL_MIN) continue;
    const double next = std::nextafter(value, HUGE_VAL);
    EXPECT_EQ(HalfUlpOfDouble(value) * 2, Extended(next) - Extended(value)) << value;
  }
  EXPECT_EQ(HalfUlpOfDouble(DBL_MAX), std::ldexp(Extended(1), 1023 - 53));
}

}  // namespace
}  // namespace transport

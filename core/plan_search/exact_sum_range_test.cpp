#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/plan_search/exact_arithmetic.h"

namespace transport {
namespace {

TEST(ExactSumRange, TakesTermsAtItsEdgesAndRefusesThosePast) {
  TExactSum sum;
  // The least bit and a term just below the top, then both taken off.
  sum.AddPowerOfTwo(TExactSum::kLeastExponent);
  sum.AddPowerOfTwo(TExactSum::kTopExponent - 1);
  EXPECT_EQ(sum.TopBitExponent(), TExactSum::kTopExponent - 1);
  sum.AddPowerOfTwo(TExactSum::kTopExponent - 1, TSign::Minus);
  EXPECT_EQ(sum.TopBitExponent(), TExactSum::kLeastExponent);
  EXPECT_EQ(sum.FloorAt(TExactSum::kLeastExponent), 1u);
  sum.AddPowerOfTwo(TExactSum::kLeastExponent, TSign::Minus);
  EXPECT_EQ(sum.Sign(), 0);
  // A 2-bit term whose top bit would reach 2^kTopExponent, a bit below the
  // window, an infinite value, places outside it on either side: refused,
  // the sum as it was.
  sum.AddPowerOfTwo(0);
  EXPECT_THROW(sum.Add(3, TExactSum::kTopExponent - 1), TExactRangeError);
  EXPECT_THROW(sum.AddPowerOfTwo(TExactSum::kTopExponent), TExactRangeError);
  EXPECT_THROW(sum.AddPowerOfTwo(TExactSum::kLeastExponent - 1), TExactRangeError);
  EXPECT_THROW(sum.AddExtended(std::numeric_limits<Extended>::infinity()), TExactRangeError);
  if (kHasExtendedPrecision) {
    // The least subnormal long double lies far below the window.
    EXPECT_THROW(sum.AddExtended(std::numeric_limits<Extended>::denorm_min()), TExactRangeError);
  }
  EXPECT_THROW(static_cast<void>(sum.FloorAt(TExactSum::kLeastExponent - 1)), TExactRangeError);
  EXPECT_THROW(static_cast<void>(sum.FloorAt(TExactSum::kTopExponent + 1)), TExactRangeError);
  EXPECT_EQ(sum.FloorAt(TExactSum::kTopExponent), 0u);
  EXPECT_EQ(sum.TopBitExponent(), 0);
  EXPECT_EQ(sum.FloorAt(0), 1u);
}

TEST(ExactSumRange, HoldsTheLeastDoubleTimesItsLeastUlpAndTheLargestTotal) {
  // The extremes the search meets: half the least ulp of an Extended
  // product of the least double, and four products of a count below 2^32
  // and DBL_MAX.
  TExactSum sum;
  sum.AddExtended(std::numeric_limits<double>::denorm_min());
  sum.AddPowerOfTwo(-1074 - std::numeric_limits<Extended>::digits);
  for (int i = 0; i < 4; ++i) {
    sum.Add(TUint128{0xffffffffu} * ((std::uint64_t{1} << 53) - 1), 971);
  }
  EXPECT_EQ(sum.TopBitExponent(), 971 + 53 + 32 + 1);
  EXPECT_GT(sum.Sign(), 0);
}

}  // namespace
}  // namespace transport

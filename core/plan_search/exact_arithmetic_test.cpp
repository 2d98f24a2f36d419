/*
 * Checks exact arithmetic on doubles and wide integers against answers worked out by hand.
 * SplitDouble turns a double into an integer times a power of two, AddProduct feeds such parts
 * into a TExactSum, and the sum is read back through Sign, TopBitExponent, FloorAt or
 * CompareExact. The sums are built so that ordinary floating point would lose the deciding bit, or
 * so that carries and borrows travel far. The last two tests drive LastHolding and FirstHolding,
 * which look for the place where a predicate changes, starting from a guess.
 */
#include "core/plan_search/exact_arithmetic.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace transport {
namespace {

TEST(SplitDouble, GivesAnOddSignificandAtEveryMagnitude) {
  struct Case {
    const char* name;
    double value;
    std::uint64_t significand;
    int exponent;
  };
  // An odd significand makes the split unique: 12 is 3 * 2^2, not 6 * 2^1. Zero has no odd part,
  // so both its signs are pinned to 0 and 0. The subnormals show that the exponent goes down to
  // -1074, the place of a double's lowest bit.
  const Case cases[] = {
      {"zero", 0, 0, 0},
      {"negative zero", -0.0, 0, 0},
      {"one", 1, 1, 0},
      {"a power of two", 0x1p-3, 1, -3},
      {"an even integer", 12, 3, 2},
      {"a tenth, all 53 bits", 0.1, 0x1999999999999a / 2, -55},
      {"the largest double", DBL_MAX, (std::uint64_t{1} << 53) - 1, 971},
      {"the least normal", DBL_MIN, 1, -1022},
      {"the largest subnormal", 0x0.fffffffffffffp-1022, (std::uint64_t{1} << 52) - 1, -1074},
      {"a subnormal with trailing zeros", 0x0.7491a7b7p-1022, 0x7491a7b7, -1054},
      {"the least subnormal", std::numeric_limits<double>::denorm_min(), 1, -1074},
      {"a negative value: its magnitude", -2.5, 5, -1},
  };
  for (const Case& c : cases) {
    const TDoubleParts parts = SplitDouble(c.value);
    EXPECT_EQ(parts.significand, c.significand) << c.name;
    EXPECT_EQ(parts.exponent, c.exponent) << c.name;
    // The round trip loses nothing, as a significand of at most 53 bits converts to double
    // exactly. The parts carry no sign, hence the magnitude on the other side.
    EXPECT_EQ(std::ldexp(static_cast<double>(parts.significand), parts.exponent),
              std::fabs(c.value))
        << c.name;
  }
}

// The sign of a sum of terms value * 2^exponent, each added or subtracted.
struct Term {
  // Unsigned, so the direction of the term is carried by sign alone.
  TUint128 value;
  int exponent;
  TSign sign;
};

// count * value, of the sign of value, as the plan search adds a product.
void AddProduct(TExactSum& sum, std::uint64_t count, double value, TSign sign = TSign::Plus) {
  const TDoubleParts parts = SplitDouble(value);
  // Two minuses cancel: subtracting count * -2.5 adds to the sum. A negative zero counts as
  // negative here, but its significand of 0 adds nothing.
  const bool negative = (sign == TSign::Minus) != std::signbit(value);
  // Widened before the multiplication: 64 bits of count times 53 of significand need up to 117,
  // which a 64-bit product would cut off.
  sum.Add(TUint128{count} * parts.significand, parts.exponent,
          negative ? TSign::Minus : TSign::Plus);
}

constexpr TSign kPlus = TSign::Plus, kMinus = TSign::Minus;

TEST(TExactSum, TellsTheSignOfSumsThatRoundingLoses) {
  struct Case {
    const char* name;
    std::vector<Term> terms;
    int sign;
  };
  constexpr int kLeast = TExactSum::kLeastExponent;
  const TUint128 wide = (TUint128{1} << 100) - 1;
  // The carry case is (2^100 - 1) * 2^-50 + 2^-50 = 2^50, so taking 1 * 2^50 away must leave
  // exactly zero. In the last case (2^100 - 1) * 2^30 falls short of 2^130 by 2^30, hence the
  // minus.
  const Case cases[] = {
      {"empty", {}, 0},
      {"one term", {{3, 0, kPlus}}, 1},
      {"one negative term", {{3, 0, kMinus}}, -1},
      {"exact cancellation", {{5, 7, kPlus}, {5, 7, kMinus}}, 0},
      {"the same number written two ways", {{10, 0, kPlus}, {5, 1, kMinus}}, 0},
      {"huge and tiny: the tiny one decides",
       {{1, 1100, kPlus}, {1, -1140, kPlus}, {1, 1100, kMinus}},
       1},
      {"huge and tiny, negative", {{1, 1100, kPlus}, {1, -1140, kMinus}, {1, 1100, kMinus}}, -1},
      {"the least bit and the top of the range",
       {{1, TExactSum::kTopExponent - 1, kPlus}, {1, kLeast, kMinus}},
       1},
      {"a borrow through every limb", {{1, kLeast, kMinus}, {1, kLeast, kPlus}}, 0},
      {"a carry through limbs", {{wide, -50, kPlus}, {1, -50, kPlus}, {1, 50, kMinus}}, 0},
      {"a 100-bit term across a limb boundary", {{wide, 30, kPlus}, {wide, 30, kMinus}}, 0},
      {"one below a 100-bit term", {{wide, 30, kPlus}, {1, 130, kMinus}}, -1},
  };
  for (const Case& c : cases) {
    TExactSum sum;
    for (const Term& term : c.terms) sum.Add(term.value, term.exponent, term.sign);
    EXPECT_EQ(sum.Sign(), c.sign) << c.name;
    // The other way round.
    TExactSum negated;
    // Subtracting a whole sum from an empty one must flip the sign and keep zero at zero.
    negated.Add(sum, TSign::Minus);
    EXPECT_EQ(negated.Sign(), -c.sign) << c.name;
  }
}

TEST(TExactSum, AddsProductsAndExtendedValuesExactly) {
  // Half the gap between 1 and the next Extended number, so 1 + u is a tie that rounds to even,
  // back to 1.
  const Extended u = std::ldexp(Extended(1), -std::numeric_limits<Extended>::digits);
  // 3 DBL_MAX - DBL_MAX - 2 DBL_MAX (products of the sign of the double),
  // far beyond the double range, then the least subnormal's half.
  TExactSum large;
  AddProduct(large, 3, DBL_MAX);
  AddProduct(large, 1, DBL_MAX, TSign::Minus);
  AddProduct(large, 2, -DBL_MAX);
  // A count of zero must leave the sum at exactly zero.
  AddProduct(large, 0, 1);
  EXPECT_EQ(large.Sign(), 0);
  large.AddPowerOfTwo(-1075);
  EXPECT_EQ(large.Sign(), 1);
  // Counts times the least subnormal against its double.
  TExactSum tiny;
  AddProduct(tiny, 4294967295, std::numeric_limits<double>::denorm_min());
  // The count is 2^32 - 1, so in units of 2^-1074 the sum runs (2^32 - 1) - 2^32 + 1 = 0.
  tiny.AddPowerOfTwo(-1074 + 32, TSign::Minus);
  tiny.AddPowerOfTwo(-1074);
  EXPECT_EQ(tiny.Sign(), 0);
  // 1 + u - 1: the sum of Extended numbers that rounds to 1.
  TExactSum near;
  near.AddExtended(1);
  near.AddExtended(u);
  near.AddExtended(-1);
  EXPECT_EQ(near.Sign(), 1);
  near.AddExtended(u / 2, TSign::Minus);
  near.AddExtended(u / 2, TSign::Minus);
  EXPECT_EQ(near.Sign(), 0);
  // Two zeros reached by different terms compare equal; large still holds 2^-1075 and so is the
  // greater.
  EXPECT_EQ(CompareExact(tiny, near), 0);
  EXPECT_EQ(CompareExact(large, near), 1);
}

TEST(TExactSum, TellsTheBinadeOfAPositiveValue) {
  struct Case {
    const char* name;
    std::vector<Term> terms;
    int exponent;
  };
  // The sums are all positive, since zero has no top bit. 2^64 - 2^-64 has its highest bit at 63,
  // though its first term alone has it at 64; the wide term's top bit is 99 + 5 = 104.
  const Case cases[] = {
      {"one", {{1, 0, kPlus}}, 0},
      {"just below a power of two", {{1, 64, kPlus}, {1, -64, kMinus}}, 63},
      {"a power of two", {{1, 64, kPlus}}, 64},
      {"three halves", {{3, -1, kPlus}}, 0},
      {"the least bit", {{1, TExactSum::kLeastExponent, kPlus}}, TExactSum::kLeastExponent},
      {"a wide term", {{(TUint128{1} << 100) - 1, 5, kPlus}}, 104},
      {"what a difference leaves", {{5, 1000, kPlus}, {4, 1000, kMinus}, {1, -7, kPlus}}, 1000},
  };
  for (const Case& c : cases) {
    TExactSum sum;
    for (const Term& term : c.terms) sum.Add(term.value, term.exponent, term.sign);
    EXPECT_EQ(sum.TopBitExponent(), c.exponent) << c.name;
  }
}

TEST(TExactSum, CutsOffTheBitsBelowAPlace) {
  struct Case {
    const char* name;
    std::vector<Term> terms;
    int exponent;
    // Counted in units of 2^exponent: 7 * 2^-1 = 3.5 at place 0 gives 3, and 3 * 2^-10 at place -8
    // is 0.75 units, so 0.
    TUint128 floor;
  };
  const TUint128 kAllBits = ~TUint128{0};
  const Case cases[] = {
      {"an integer at its own place", {{12345, 0, kPlus}}, 0, 12345},
      {"a fraction cut off", {{7, -1, kPlus}}, 0, 3},
      {"a place between limbs", {{(TUint128{1} << 70) + 5, 60, kPlus}}, 63, TUint128{1} << 67},
      {"all 128 bits, shifted", {{kAllBits, 10, kPlus}}, 10, kAllBits},
      {"the least bit at the least place",
       {{1, TExactSum::kLeastExponent, kPlus}},
       TExactSum::kLeastExponent,
       1},
      {"a borrow through the bits kept", {{1, 129, kPlus}, {1, 0, kMinus}}, 1, kAllBits},
      {"below the place: zero", {{3, -10, kPlus}}, -8, 0},
  };
  // In the borrow case (2^129 - 1) / 2 is half a unit below 2^128, so its floor fills all 128
  // bits.
  for (const Case& c : cases) {
    TExactSum sum;
    for (const Term& term : c.terms) sum.Add(term.value, term.exponent, term.sign);
    EXPECT_TRUE(sum.FloorAt(c.exponent) == c.floor) << c.name;
  }
}

TEST(LastHolding, FindsTheEndOfATruePrefix) {
  struct Case {
    const char* name;
    // Both ends belong to the range; first > last makes it empty. The guess may lie outside.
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
    // Where nothing holds the answer is first - 1, as 9 for the range 10 to 100 with lastTrue 3.
    // The inner max keeps the clamp's bounds in order for an empty range.
    const std::int64_t expected =
        std::clamp(c.lastTrue, c.first - 1, std::max(c.first - 1, c.last));
    int calls = 0;
    // The predicate itself checks that it is asked only inside the range, so on an empty range a
    // single call fails the test.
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
    // From guess 3 to answer 37 the distance is 34, six bits, which allows 15 calls; a guess on
    // the answer allows 3.
    EXPECT_LE(calls, 2 * static_cast<int>(std::bit_width(distance)) + 3) << c.name;

    // The mirror: holds(x) is x > lastTrue, true on a suffix.
    const std::int64_t firstTrue =
        FirstHolding(c.first, c.last, c.guess, [&](std::int64_t x) { return x > c.lastTrue; });
    // Where x > lastTrue holds nowhere in the range, the answer is one past its end, last + 1.
    EXPECT_EQ(firstTrue, c.first > c.last ? c.last + 1 : expected + 1) << c.name << ", mirrored";
  }
}

TEST(LastHolding, StopsWhereAConservativePredicateHolds) {
  // Sound but not exact: false at some places where the property (x <= 60)
  // holds. The answer must still be a place where it holds and holds(x) is
  // true, followed by a place where holds(x) is false.
  auto holds = [](std::int64_t x) { return x <= 60 && x % 7 != 3; };
  // The predicate fails at 3, 10, ..., 59 and above 60, so 2, 9, ..., 58 and 60 are all valid
  // answers, and which one comes back may depend on the guess. Guesses 45 and 59 start on such a
  // gap, 61 and 100 beyond the last true place.
  for (std::int64_t guess : {0, 20, 45, 59, 60, 61, 100}) {
    const std::int64_t found = LastHolding(0, 100, guess, holds);
    EXPECT_LE(found, 60) << "guess " << guess;
    EXPECT_TRUE(holds(found)) << "guess " << guess;
    // This also rules out the answer -1 for "none holds", since holds(0) is true.
    EXPECT_FALSE(holds(found + 1)) << "guess " << guess;
  }
}

}  // namespace
}  // namespace transport

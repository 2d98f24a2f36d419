/*
 * Checks the 128-bit helpers at the edges of their ranges and against slower references. Overflow
 * cases sit on either side of the largest and smallest values, so both a missing throw and a
 * needless one show up. The division tests pass their operands to one helper, which compares every
 * rounding function with a floor or ceiling worked out from the remainder. Random operands come
 * from fixed seeds, so a failure repeats on the next run.
 */
#include "core/plan_search/wide_integers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace transport {
namespace {

constexpr TInt128 kMax = std::numeric_limits<TInt128>::max();
constexpr TInt128 kMin = std::numeric_limits<TInt128>::min();
constexpr TInt128 kTwoTo64 = TInt128{1} << 64;

TEST(CheckedArithmetic, ThrowsWhereTheResultLeaves128Bits) {
  enum class Op { Add, Subtract, Multiply };
  struct Case {
    const char* name;
    Op op;
    TInt128 a, b;
    bool overflows;
  };
  // The range is lopsided: -2^127 fits but 2^127 does not. So -2^64 times 2^63 is accepted where
  // the same product without the sign throws, and 0 - kMin overflows.
  const Case cases[] = {
      {"sum at the top", Op::Add, kMax - 1, 1, false},
      {"sum past the top", Op::Add, kMax, 1, true},
      {"sum past the bottom", Op::Add, kMin, -1, true},
      {"difference at the bottom", Op::Subtract, kMin + 1, 1, false},
      {"difference past the bottom", Op::Subtract, kMin, 1, true},
      {"difference past the top", Op::Subtract, 0, kMin, true},
      {"product of 2^63 and 2^63", Op::Multiply, TInt128{1} << 63, TInt128{1} << 63, false},
      {"product of 2^64 and 2^63", Op::Multiply, kTwoTo64, TInt128{1} << 63, true},
      {"negative product at the bottom", Op::Multiply, -kTwoTo64, TInt128{1} << 63, false},
      {"negative product past the bottom", Op::Multiply, -kTwoTo64, kTwoTo64, true},
  };
  for (const Case& c : cases) {
    auto run = [&c] {
      switch (c.op) {
        case Op::Add:
          return CheckedAdd(c.a, c.b);
        case Op::Subtract:
          return CheckedSubtract(c.a, c.b);
        case Op::Multiply:
          return CheckedMultiply(c.a, c.b);
      }
      // Follows a switch that covers every Op; it must be a TInt128, as the lambda's return type
      // is deduced from all its returns.
      return TInt128{0};
    };
    if (c.overflows) {
      EXPECT_THROW(run(), TLatticeOverflow) << c.name;
    } else {
      EXPECT_NO_THROW(run()) << c.name;
    }
  }
  EXPECT_THROW(Magnitude(kMin), TLatticeOverflow);
  EXPECT_EQ(Magnitude(kMin + 1), kMax);
}

// floor(a / b) for b > 0, from the remainder: the reference for the
// divisions.
TInt128 ReferenceFloor(TInt128 a, TInt128 b) {
  // Division truncates towards zero, so only a negative inexact quotient needs lowering: -7 / 2
  // gives -3 with remainder -1, hence -4.
  const TInt128 quotient = a / b;
  return a % b != 0 && a < 0 ? quotient - 1 : quotient;
}
TInt128 ReferenceCeil(TInt128 a, TInt128 b) {
  const TInt128 quotient = a / b;
  return a % b != 0 && a > 0 ? quotient + 1 : quotient;
}

// Needs 0 < b < 2^124 and |a| < 2^124, the precondition of the fast divisions. A failed ASSERT
// leaves only this helper, and the caller goes on to its next pair.
void ExpectDivisions(TInt128 a, TInt128 b) {
  const auto text = [&] {
    return std::to_string(static_cast<double>(a)) + " / " + std::to_string(static_cast<double>(b));
  };
  ASSERT_EQ(FloorDivide(a, b), ReferenceFloor(a, b)) << text();
  ASSERT_EQ(CeilDivide(a, b), ReferenceCeil(a, b)) << text();
  ASSERT_EQ(FastFloorDivide(a, b), ReferenceFloor(a, b)) << text();
  ASSERT_EQ(FastCeilDivide(a, b), ReferenceCeil(a, b)) << text();
  if (a >= INT64_MIN && a <= INT64_MAX && b <= INT64_MAX) {
    const auto a64 = static_cast<std::int64_t>(a), b64 = static_cast<std::int64_t>(b);
    ASSERT_EQ(FloorDivide64(a64, b64), ReferenceFloor(a, b)) << text();
    ASSERT_EQ(CeilDivide64(a64, b64), ReferenceCeil(a, b)) << text();
  }
}

TEST(Divisions, RoundDownAndUpExactly) {
  const TInt128 large = TInt128{1} << 123;
  const struct {
    TInt128 a, b;
  } cases[] = {
      {7, 2},
      {-7, 2},
      {6, 3},
      {-6, 3},
      {0, 5},
      {INT64_MIN, 3},
      {INT64_MAX, 2},
      {INT64_MIN, 1},
      // 64-bit numerators over wider divisors, and the other way round.
      {-1, kTwoTo64},
      {5, kTwoTo64 + 1},
      {kTwoTo64 * 3 - 1, 3},
      // Quotients of 2^56 and more: beyond the floating-point estimate.
      {large, kTwoTo64 + 1},
      {-large, kTwoTo64 + 1},
      {large - 1, 7},
  };
  for (const auto& c : cases) ExpectDivisions(c.a, c.b);
}

TEST(Divisions, CorrectTheEstimateBothWays) {
  // Exact multiples and their neighbours below 2^123, with divisors of 65
  // to 76 bits: the estimate from doubles is one too small or too large on
  // many of them.
  std::mt19937_64 random(20261226);
  for (int i = 0; i < 20000; ++i) {
    // Twelve random bits above 64 more; adding 1 keeps the divisor from being zero.
    const TInt128 divisor = (TInt128{random() >> 52} << 64 | random()) + 1;
    // The shift leaves a signed quotient of at most 2^47 in magnitude, below the 2^52 limit of the
    // estimate, so wide divisors reach the correcting loops.
    const auto quotient = static_cast<TInt128>(static_cast<std::int64_t>(random()) >> 16);
    const TInt128 multiple = quotient * divisor;
    for (const TInt128 offset : {TInt128{-1}, TInt128{0}, TInt128{1}}) {
      ExpectDivisions(multiple + offset, divisor);
    }
  }
}

TEST(ToDouble, IsWithinTwoUnitsOfTheLastBit) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 10000; ++i) {
    const auto value = static_cast<TInt128>(TUint128{random()} << 64 | random()) >> (i % 120);
    const double exact = static_cast<double>(value);  // the library's rounding
    // The bound is relative, one to two units of the last bit, and demands an exact result for
    // zero.
    EXPECT_LE(std::fabs(ToDouble(value) - exact), 2 * std::fabs(exact) * 0x1p-53)
        << static_cast<double>(value);
  }
  EXPECT_EQ(ToDouble(-5), -5.0);
}

TEST(ToInteger, TakesIntegersBelow2To126) {
  EXPECT_EQ(ToInteger(-0x1p100), -(TInt128{1} << 100));
  // Doubles just below 2^126 are 2^73 apart.
  EXPECT_EQ(ToInteger(std::nextafter(0x1p126, 0)), (TInt128{1} << 126) - (TInt128{1} << 73));
  EXPECT_THROW(ToInteger(0x1p126), TLatticeOverflow);
  EXPECT_THROW(ToInteger(NAN), TLatticeOverflow);
}

}  // namespace
}  // namespace transport

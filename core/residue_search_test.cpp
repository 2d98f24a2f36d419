/*
 * Checks the residue search in two ways: against small cases worked by hand, and against a plain
 * trial of each step for random moduli small enough to allow it. Moduli of 2^62 and 2^40, where
 * trying is out of reach, are covered by checking the residue that is reached or by cases whose
 * answer follows from simple arithmetic.
 */
#include "core/residue_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <utility>

#include "core/exact_arithmetic.h"

namespace transport {
namespace {

// The first d >= 0 with (a d + b) mod m in [low, high], by trying every d
// of one period.
std::optional<std::uint64_t> FirstStepByTrying(std::uint64_t a, std::uint64_t b, std::uint64_t m,
                                               std::uint64_t low, std::uint64_t high) {
  // Residues repeat after at most m steps, since a * m is 0 modulo m, so a miss here means that no
  // d exists. The test below keeps m at 2048 or less, so a * d + b stays far from 64-bit overflow.
  for (std::uint64_t d = 0; d < m; ++d) {
    const std::uint64_t residue = (a * d + b) % m;
    if (low <= residue && residue <= high) return d;
  }
  return std::nullopt;
}

TEST(FirstStepInto, FindsTheFirstStepIntoAnInterval) {
  struct Case {
    const char* name;
    std::uint64_t a, b, m, low, high;
    std::optional<std::uint64_t> step;
  };
  // Where the answer is empty, the residues show why: 4d + 1 modulo 16 takes only the values 1, 5,
  // 9 and 13, which miss [2, 3], and a zero multiplier stays at b = 5.
  const Case cases[] = {
      {"already inside", 3, 5, 16, 4, 6, 0},
      {"without a wrap", 3, 0, 100, 10, 12, 4},
      {"after wraps", 7, 0, 16, 1, 1, 7},                           // 49 = 3 * 16 + 1
      {"a multiplier above half the modulus", 13, 0, 16, 1, 1, 5},  // 65 = 4 * 16 + 1
      {"never: the multiplier divides the modulus", 4, 1, 16, 2, 3, std::nullopt},
      {"zero multiplier, outside", 0, 5, 16, 6, 9, std::nullopt},
      {"the whole circle", 5, 3, 16, 0, 15, 0},
      {"the last residue", 3, 0, 1024, 1023, 1023, 341},  // 3 * 341 = 1023
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstStepInto(c.a, c.b, c.m, c.low, c.high), c.step) << c.name;
  }
  // Modulo 2^62 the step to residue 0 from b is -b / a, a odd: found in
  // O(log m) steps where trying would take up to 2^62.
  const std::uint64_t m = std::uint64_t{1} << 62, a = 0x1e3779b97f4a7c15, b = 12345;
  const auto step = FirstStepInto(a, b, m, 0, 0);
  ASSERT_TRUE(step.has_value());
  // The product can need some 123 bits, so it is formed in 128.
  EXPECT_EQ((TUint128{a} * *step + b) % m, 0u);
}

TEST(FirstStepInto, AgreesWithTryingEveryStep) {
  // The seed is fixed and the numbers are reduced with % rather than by a library distribution, so
  // a failing case comes back on each run.
  std::mt19937_64 random(2024);
  for (int i = 0; i < 20000; ++i) {
    // Half the moduli are powers of two from 2 to 2048, the others are any number from 1 to 2000,
    // including 1, where the only residue is 0.
    const std::uint64_t m =
        i % 2 == 0 ? std::uint64_t{1} << (1 + random() % 11) : 1 + random() % 2000;
    const std::uint64_t a = random() % m, b = random() % m;
    std::uint64_t low = random() % m, high = random() % m;
    // The search requires low <= high.
    if (low > high) std::swap(low, high);
    ASSERT_EQ(FirstStepInto(a, b, m, low, high), FirstStepByTrying(a, b, m, low, high))
        << "a " << a << ", b " << b << ", m " << m << ", [" << low << ", " << high << "]";
  }
}

TEST(InResidues, FindsTheFirstAndLastPlanOfAClass) {
  struct Case {
    const char* name;
    std::int64_t first, last;
    std::uint64_t factor, m, low, high;
    std::optional<std::int64_t> firstFound, lastFound;
  };
  constexpr std::uint64_t k2To40 = std::uint64_t{1} << 40;
  // In [0, 2] fall x = 10, 13 and 16 (residues 2, 1, 0), so the first is 10 and the last 16.
  // Residue 3 occurs at x = 7 and 23, just outside the range. The empty range accepts all
  // residues, so only first > last can refuse it. In the widest range 3x stays below 2^33 and
  // never wraps past 2^40, so [0, 5] holds just x = 0 and 1.
  const Case cases[] = {
      // 5x mod 16 for x = 10..20: 2 7 12 1 6 11 0 5 10 15 4.
      {"one residue", 10, 20, 5, 16, 6, 6, 14, 14},
      {"an interval", 10, 20, 5, 16, 0, 2, 10, 16},
      {"none in the range", 10, 20, 5, 16, 3, 3, std::nullopt, std::nullopt},
      {"a single plan", 13, 13, 5, 16, 1, 1, 13, 13},
      {"an empty range", 14, 13, 5, 16, 0, 15, std::nullopt, std::nullopt},
      // 3x = 1 modulo 2^40 at x = (2^41 + 1) / 3, past the widest range.
      {"the widest range, no plan", 0, 2147483647, 3, k2To40, 1, 1, std::nullopt, std::nullopt},
      {"the widest range, x = 1 only", 0, 2147483647, 3, k2To40, 3, 3, 1, 1},
      {"the widest range, x = 0 and 1", 0, 2147483647, 3, k2To40, 0, 5, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstInResidues(c.first, c.last, c.factor, c.m, c.low, c.high), c.firstFound)
        << c.name;
    EXPECT_EQ(LastInResidues(c.first, c.last, c.factor, c.m, c.low, c.high), c.lastFound) << c.name;
  }
}

}  // namespace
}  // namespace transport

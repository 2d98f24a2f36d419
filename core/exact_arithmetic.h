// Exact answers about sums of Extended numbers, as the plan search needs
// them: a sum with its rounding error, the sign of a sum minus a level, costs
// cut into pieces whose products with any count are exact, and galloping
// searches for where a one-sided predicate stops holding.
//
// u below is the unit roundoff of Extended. Every function here assumes
// round to nearest and no overflow.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "core/extended.h"

namespace transport {

// Significant bits of Extended, and u = 2^-kPrecision.
inline constexpr int kPrecision = std::numeric_limits<Extended>::digits;
inline constexpr Extended kUnitRoundoff =
    Extended(1) / static_cast<Extended>(std::uint64_t{1} << (kPrecision - 1)) / 2;

struct TSumWithError {
  Extended sum, error;  // a + b == sum + error exactly
};

// Knuth's TwoSum: a + b rounded, and the rounding error, itself exact.
inline TSumWithError TwoSum(Extended a, Extended b) {
  const Extended sum = a + b;
  const Extended bPart = sum - a;
  const Extended aPart = sum - bPart;
  return {sum, (a - aPart) + (b - bPart)};
}

// The sign of (terms[0] + terms[1] + ...) - level in exact arithmetic: 1 or
// -1, or 0 when it lies within a doubt of a few u^2 times the magnitudes
// involved (an exact zero included). Precondition: u^2 times the terms and
// the level does not underflow (never so for doubles in the x87 format).
template <std::size_t N>
int SignOfSumMinus(const std::array<Extended, N>& terms, Extended level) {
  Extended sum = -level;
  Extended errors = 0;
  Extended errorsMagnitude = 0;
  for (Extended term : terms) {
    const auto [next, error] = TwoSum(sum, term);
    sum = next;
    errors += error;
    errorsMagnitude += std::fabs(error);
  }
  // The exact value is sum plus the exact errors; adding up the errors and
  // adding them to sum cost (N + 1) u errorsMagnitude and 2u |value| at most.
  const Extended value = sum + errors;
  const Extended doubt =
      4 * kUnitRoundoff * (std::fabs(value) + static_cast<Extended>(N + 1) * errorsMagnitude);
  return value > doubt ? 1 : value < -doubt ? -1 : 0;
}

// A count below 2^31 times a double of at most kCostPieceBits significant
// bits is exact in Extended; kCostPieces such doubles hold any double.
inline constexpr int kCostPieceBits = kPrecision - 31;
inline constexpr std::size_t kCostPieces =
    (std::numeric_limits<double>::digits + kCostPieceBits - 1) / kCostPieceBits;

using TCostPieces = std::array<double, kCostPieces>;

// Doubles of at most kCostPieceBits significant bits each, largest first and
// with no bit in common, that add up exactly to cost. Precondition: cost is
// finite (subnormal costs are split like any other).
TCostPieces SplitCost(double cost);

// The largest x in [first, last] at which holds(x) is true, found by
// galloping out from guess (clamped to the range) and then bisecting; first - 1
// when none was met. holds must be true on a prefix of the range and false
// after it, or at least sound for a prefix: true at x only where the property
// that it checks holds everywhere up to x. Then the result is a place up to
// which the property surely holds, and holds is false just after it.
template <typename Holds>
std::int64_t LastHolding(std::int64_t first, std::int64_t last, std::int64_t guess, Holds holds) {
  if (first > last) return first - 1;
  guess = std::clamp(guess, first, last);
  std::int64_t yes = first - 1;  // holds here (or before the range)
  std::int64_t no = last + 1;    // found not holding here (or past the range)
  if (holds(guess)) {
    yes = guess;
    for (std::int64_t step = 1; yes < last; step *= 2) {
      const std::int64_t x = std::min(last, guess + step);
      if (!holds(x)) {
        no = x;
        break;
      }
      yes = x;
    }
  } else {
    no = guess;
    for (std::int64_t step = 1; no > first; step *= 2) {
      const std::int64_t x = std::max(first, guess - step);
      if (holds(x)) {
        yes = x;
        break;
      }
      no = x;
    }
  }
  while (no - yes > 1) {
    const std::int64_t middle = yes + (no - yes) / 2;
    (holds(middle) ? yes : no) = middle;
  }
  return yes;
}

// The smallest x in [first, last] at which holds(x) is true; last + 1 when
// none was met. The mirror of LastHolding: holds must be sound for a suffix.
template <typename Holds>
std::int64_t FirstHolding(std::int64_t first, std::int64_t last, std::int64_t guess, Holds holds) {
  return -LastHolding(-last, -first, -guess, [&](std::int64_t x) { return holds(-x); });
}

}  // namespace transport

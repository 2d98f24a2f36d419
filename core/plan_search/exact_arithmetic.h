// Exact arithmetic for the plan search: real numbers that are sums of
// integers times powers of two, held exactly in a fixed-point integer wide
// enough for every total, threshold and error bound the search compares; the
// parts of a double; and galloping searches for where a one-sided predicate
// stops holding.
//
// Integers only: the answers are the same on every machine, whatever its
// long double.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/extended.h"
#include "core/plan_search/wide_integers.h"

namespace transport {

// Whether a term is added or subtracted.
enum class TSign : unsigned char { Plus, Minus };

// The magnitude of a finite double as significand * 2^exponent, the
// significand odd (or zero, with exponent 0). Precondition: value is finite.
struct TDoubleParts {
  std::uint64_t significand;
  int exponent;
};
TDoubleParts SplitDouble(double value);

// Thrown where a term or a place lies outside TExactSum's window: what
// falls outside it would be lost. The plan search never meets one (doc:
// "Its range"); where it did, it would scan instead.
struct TExactRangeError {};

// An exact real number: an integer multiple of 2^kLeastExponent below
// 2^kTopExponent in magnitude, in two's complement over kLimbs 64-bit limbs.
// That covers counts below 2^33 times any double, every Extended value of
// those magnitudes and half of their least ulp.
class TExactSum {
 public:
  static constexpr int kLeastExponent = -1152;
  static constexpr int kLimbs = 36;
  static constexpr int kTopExponent = kLeastExponent + 64 * kLimbs - 1;  // 2^1151

  TExactSum() : limbs_{} {}

  // Adds (or subtracts) value * 2^exponent. Throws TExactRangeError where
  // the term lies outside the range above. Precondition: the sum stays
  // inside it.
  void Add(TUint128 value, int exponent, TSign sign = TSign::Plus);
  // Adds a finite Extended value. Throws TExactRangeError where it is not a
  // multiple of 2^kLeastExponent below 2^kTopExponent.
  void AddExtended(Extended value, TSign sign = TSign::Plus);
  void AddPowerOfTwo(int exponent, TSign sign = TSign::Plus) { Add(1, exponent, sign); }
  void Add(const TExactSum& other, TSign sign = TSign::Plus);

  // -1, 0 or 1.
  int Sign() const;
  // floor(log2(value)). Precondition: the value is positive.
  int TopBitExponent() const;
  // floor(value / 2^exponent). Throws TExactRangeError where exponent lies
  // outside the range. Precondition: 0 <= value < 2^(exponent + 128).
  TUint128 FloorAt(int exponent) const;

 private:
  std::array<std::uint64_t, kLimbs> limbs_;
};

// The sign of a - b.
int CompareExact(const TExactSum& a, const TExactSum& b);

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

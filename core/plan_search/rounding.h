// The grid that Extended rounds to, as the plan search reasons about it:
// pure functions of binades and doubles (doc/plan-search.md, "Exact totals
// and their rounding").
#pragma once

#include <limits>

#include "core/extended.h"
#include "core/plan_search/wide_integers.h"

namespace transport {

// Bits of an Extended significand: 64, or 53 where Extended is double.
inline constexpr int kExtendedDigits = std::numeric_limits<Extended>::digits;
// The exponent of the ulp of the subnormal Extended numbers.
inline constexpr int kLeastUlp = std::numeric_limits<Extended>::min_exponent - kExtendedDigits;
// Finite Extended numbers lie below 2^kOverflowBinade.
inline constexpr int kOverflowBinade = std::numeric_limits<Extended>::max_exponent;

// The exponent of the ulp of Extended numbers in [2^binade, 2^(binade + 1)).
int UlpExponent(int binade);

// The number of bits of value (0 for 0).
int BitWidth(TUint128 value);

// Half the distance from a finite non-negative double to the next one up
// (for DBL_MAX, to 2^1024). Where Extended is double, that half is 0 for
// values below 2^-1021.
Extended HalfUlpOfDouble(double value);

// The largest Extended number that rounds to the double value (value itself
// where that is infinite or where Extended is double). Precondition: value
// is not negative.
Extended LargestRoundingTo(double value);

}  // namespace transport

#include "core/plan_search/rounding.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace transport {

int UlpExponent(int binade) { return std::max(binade - kExtendedDigits + 1, kLeastUlp); }

int BitWidth(TUint128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                    : std::bit_width(static_cast<std::uint64_t>(value)));
}

Extended HalfUlpOfDouble(double value) {
  constexpr int kLeastExponent = std::numeric_limits<double>::min_exponent - 1;  // -1022
  const int exponent = value == 0 ? kLeastExponent : std::max(kLeastExponent, std::ilogb(value));
  return std::ldexp(Extended(1), exponent - std::numeric_limits<double>::digits);
}

Extended LargestRoundingTo(double value) {
  if (std::isinf(value) || !kHasExtendedPrecision) return value;
  // The midpoint to the next double up rounds to value where the tie goes
  // to value, that is where its significand is even.
  const Extended midpoint = Extended(value) + HalfUlpOfDouble(value);
  const bool even = (std::bit_cast<std::uint64_t>(value) & 1) == 0;
  return even ? midpoint : std::nextafter(midpoint, Extended(0));
}

}  // namespace transport

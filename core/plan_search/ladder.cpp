#include "core/plan_search/ladder.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace transport {
namespace {

constexpr int kDigits = std::numeric_limits<Extended>::digits;
// The binade of the least positive normal Extended number.
constexpr int kLeastNormalBinade = std::numeric_limits<Extended>::min_exponent - 1;
constexpr TInt128 kLeading = TInt128{1} << (kDigits - 1);  // the significand's top bit

}  // namespace

TInt128 RungOf(double value) { return std::bit_cast<std::uint64_t>(value); }

double DoubleOfRung(TInt128 rung) {
  return std::bit_cast<double>(static_cast<std::uint64_t>(rung));
}

TInt128 RungOfExtended(Extended value) {
  const int binade = std::ilogb(value);
  // The significand as an integer of kDigits bits, its top bit set.
  const auto significand = static_cast<std::uint64_t>(std::ldexp(value, kDigits - 1 - binade));
  return TInt128{binade - kLeastNormalBinade} * kLeading + (significand - kLeading);
}

Extended ExtendedOfRung(TInt128 rung) {
  const auto binade = static_cast<int>(rung / kLeading) + kLeastNormalBinade;
  const auto significand = static_cast<std::uint64_t>(rung % kLeading + kLeading);
  return std::ldexp(static_cast<Extended>(significand), binade - (kDigits - 1));
}

TInt128 LeastExtendedRung() { return 0; }

}  // namespace transport

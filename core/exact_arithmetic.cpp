#include "core/exact_arithmetic.h"

#include <bit>

namespace transport {
namespace {

constexpr int kFractionBits = std::numeric_limits<double>::digits - 1;  // 52 stored
constexpr int kLeastScale = std::numeric_limits<double>::min_exponent - 1 - kFractionBits;  // -1074

// 2^scale for kLeastScale <= scale < 1024 - kFractionBits: a subnormal below
// 2^-1022.
double PowerOfTwo(int scale) {
  constexpr int kLeastNormal = std::numeric_limits<double>::min_exponent - 1;  // -1022
  if (scale < kLeastNormal) return std::bit_cast<double>(std::uint64_t{1} << (scale - kLeastScale));
  return std::bit_cast<double>(static_cast<std::uint64_t>(scale - kLeastNormal + 1)
                               << kFractionBits);
}

}  // namespace

TCostPieces SplitCost(double cost) {
  // cost = +-significand * 2^scale exactly, significand a whole number below
  // 2^53. A normal double stores its significand without the leading bit; a
  // subnormal (exponent field 0) has none, and the scale of exponent field 1.
  const auto bits = std::bit_cast<std::uint64_t>(cost);
  const auto field = static_cast<int>((bits >> kFractionBits) & 0x7ff);
  std::uint64_t significand = bits & ((std::uint64_t{1} << kFractionBits) - 1);
  if (field != 0) significand |= std::uint64_t{1} << kFractionBits;
  const double unit = std::copysign(PowerOfTwo(std::max(field, 1) - 1 + kLeastScale), cost);

  TCostPieces pieces{};
  int shift = kFractionBits + 1;
  for (double& piece : pieces) {
    // The next kCostPieceBits bits from the top. Each piece holds bits of the
    // cost only, so it is a double, and the product with unit is exact.
    shift = std::max(0, shift - kCostPieceBits);
    const std::uint64_t top = significand >> shift << shift;
    significand -= top;
    piece = static_cast<double>(top) * unit;
  }
  return pieces;
}

}  // namespace transport

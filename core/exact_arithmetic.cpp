#include "core/exact_arithmetic.h"

namespace transport {

TCostPieces SplitCost(double cost) {
  // Work on the value, not on the stored bit pattern, whose significand has
  // no leading bit for a subnormal: cost = significand * 2^scale exactly,
  // with significand a whole number below 2^53.
  constexpr int kDigits = std::numeric_limits<double>::digits;
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(cost), &exponent);
  auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, kDigits));
  const int scale = exponent - kDigits;

  TCostPieces pieces{};
  int shift = kDigits;
  for (double& piece : pieces) {
    // The next kCostPieceBits bits from the top. Each piece holds bits of the
    // cost only, so it is a double, and ldexp scales it exactly.
    shift = std::max(0, shift - kCostPieceBits);
    const std::uint64_t top = significand >> shift << shift;
    significand -= top;
    piece = std::copysign(std::ldexp(static_cast<double>(top), scale), cost);
  }
  return pieces;
}

}  // namespace transport

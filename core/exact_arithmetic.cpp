#include "core/exact_arithmetic.h"

#include <bit>

namespace transport {

TCostPieces SplitCost(double cost) {
  TCostPieces pieces{};
  for (double& piece : pieces) {
    // Clearing the low 53 - kCostPieceBits bits of the significand leaves the
    // top kCostPieceBits; what they held is again a double, and exact.
    constexpr std::uint64_t kLowBits = (std::uint64_t{1} << (53 - kCostPieceBits)) - 1;
    piece = std::bit_cast<double>(std::bit_cast<std::uint64_t>(cost) & ~kLowBits);
    cost -= piece;
  }
  return pieces;
}

}  // namespace transport

/*
 * Compares two search results field by field, the four counts first, and stops at the first
 * difference.
 */
#include "core/testing/same_result.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace transport::test_support {

bool SameResult(const TCheapestPlan& found, const TCheapestPlan& scanned) {
  const TTransportPlan& a = found.Plan;
  const TTransportPlan& b = scanned.Plan;
  // With == alone, -0 would equal +0: hence the bits for Total and signbit for ExtendedTotal.
  return a.X11 == b.X11 && a.X12 == b.X12 && a.X21 == b.X21 && a.X22 == b.X22 &&
         std::bit_cast<std::uint64_t>(a.Total) == std::bit_cast<std::uint64_t>(b.Total) &&
         found.ExtendedTotal == scanned.ExtendedTotal &&  // no NaN: the costs are finite or read
         std::signbit(found.ExtendedTotal) == std::signbit(scanned.ExtendedTotal);
}

}  // namespace transport::test_support

// The floating-point type in which typed costs are read and plan totals are
// evaluated: the x87 80-bit extended format where long double is that format,
// plain double everywhere else.
#pragma once

#include <cfloat>
#include <type_traits>

#include "core/float_guard.h"

namespace transport {

inline constexpr bool kHasExtendedPrecision = LDBL_MANT_DIG == 64;

using Extended = std::conditional_t<kHasExtendedPrecision, long double, double>;

}  // namespace transport

// Conversions between the texts of the edit boxes and numbers.
//
// They follow the program's own input rules, which no standard library
// function matches, and never consult the C locale: the decimal separator is
// handed in by the caller (it may be several UTF-8 bytes long).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/extended.h"

namespace transport {

// Reads a count: leading blanks (U+0020 only), an optional sign, then decimal
// digits up to the end of the text. Empty when the text has any other form or
// the value lies outside the int32 range.
std::optional<std::int32_t> ParseCount(std::string_view text);

// Reads a cost: blanks (U+0020 only) around an optional sign, digits with an
// optional decimalSeparator and fraction, and an optional exponent ("e" or
// "E", sign, digits). The value is rounded to Extended, then to double. Empty
// when the text has any other form or the magnitude, rounded to a 64-bit
// significand (whatever Extended is here), exceeds DBL_MAX; a value too small
// for a double becomes zero or the nearest subnormal.
std::optional<double> ParseCost(std::string_view text, std::string_view decimalSeparator);

// Writes value in the general format with 15 significant digits, rounded
// half away from zero on its exact binary value: positional notation from
// 1E-4 up to below 1E15, scientific ("1,5E-7", "1E15") outside. Both zeros
// are written "0". Never consults the C locale or the rounding mode.
std::string FormatGeneral(Extended value, std::string_view decimalSeparator);

}  // namespace transport

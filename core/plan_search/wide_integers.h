// 128-bit integers for the plan search's exact arithmetic (a GCC and Clang
// extension on 64-bit targets), and arithmetic on them that reports
// overflow instead of wrapping.
#pragma once

#include <cmath>
#include <cstdint>

namespace transport {

__extension__ typedef unsigned __int128 TUint128;
__extension__ typedef __int128 TInt128;

// Thrown where a result would not fit in 128 bits; the search then falls
// back to a method that needs no such value.
struct TLatticeOverflow {};

inline TInt128 CheckedAdd(TInt128 a, TInt128 b) {
  TInt128 result;
  if (__builtin_add_overflow(a, b, &result)) throw TLatticeOverflow{};
  return result;
}

inline TInt128 CheckedSubtract(TInt128 a, TInt128 b) {
  TInt128 result;
  if (__builtin_sub_overflow(a, b, &result)) throw TLatticeOverflow{};
  return result;
}

inline TInt128 CheckedMultiply(TInt128 a, TInt128 b) {
  TInt128 result;
  if (__builtin_mul_overflow(a, b, &result)) throw TLatticeOverflow{};
  return result;
}

inline TInt128 Magnitude(TInt128 a) { return a < 0 ? CheckedSubtract(0, a) : a; }

// a / b rounded towards zero, in 64 bits where both fit (the 128-bit
// division is a library call some ten times slower). Precondition: b != 0.
inline TInt128 TruncatedQuotient(TInt128 a, TInt128 b) {
  constexpr TInt128 kLeast = INT64_MIN, kMost = INT64_MAX;
  if (a > kLeast && a <= kMost && b > kLeast && b <= kMost) {
    return static_cast<std::int64_t>(a) / static_cast<std::int64_t>(b);
  }
  return a / b;
}

// floor(a / b) and ceil(a / b) for b > 0.
inline TInt128 FloorDivide(TInt128 a, TInt128 b) {
  const TInt128 quotient = TruncatedQuotient(a, b);
  return quotient * b > a ? quotient - 1 : quotient;
}
inline TInt128 CeilDivide(TInt128 a, TInt128 b) {
  const TInt128 quotient = TruncatedQuotient(a, b);
  return quotient * b < a ? quotient + 1 : quotient;
}

// value as a double, within a few units of its last bit: floating point
// here only guides, and the library's exactly rounded conversion is slow.
inline double ToDouble(TInt128 value) {
  constexpr double kTwoTo64 = 0x1p64;
  const auto low = static_cast<std::int64_t>(value);
  if (low == value) return static_cast<double>(low);
  return static_cast<double>(static_cast<std::int64_t>(value >> 64)) * kTwoTo64 +
         static_cast<double>(static_cast<std::uint64_t>(value));
}

// A double below 2^126 in magnitude as an integer, truncated. In two
// halves of 64 bits beyond 2^63, where the double is an integer: the
// library's conversion is some ten times slower.
inline TInt128 ToInteger(double value) {
  constexpr double kTwoTo63 = 0x1p63, kTwoTo64 = 0x1p64;
  if (!(std::fabs(value) < 0x1p126)) throw TLatticeOverflow{};
  if (std::fabs(value) < kTwoTo63) return static_cast<std::int64_t>(value);
  // Both exact: value has 53 bits, all at or above 2^11.
  const double high = std::floor(value / kTwoTo64);
  const double low = value - high * kTwoTo64;  // in [0, 2^64)
  return TInt128{static_cast<std::int64_t>(high)} * (TInt128{1} << 64) +
         static_cast<std::uint64_t>(low);
}

// floor(numerator / divisor) for divisor > 0: in 64 bits where both fit;
// else a quotient estimated in floating point and corrected by exact
// products (cheaper than a 128-bit division). Precondition: |numerator| <
// 2^124, 0 < divisor < 2^124.
inline TInt128 FastFloorDivide(TInt128 numerator, TInt128 divisor) {
  constexpr TInt128 kLeast = INT64_MIN, kMost = INT64_MAX;
  if (numerator > kLeast && numerator <= kMost && divisor <= kMost) {
    return FloorDivide(numerator, divisor);
  }
  constexpr double kExact = 0x1p52;  // quotients this small come out close enough to correct
  const double estimate = std::floor(ToDouble(numerator) / ToDouble(divisor));
  if (!(std::fabs(estimate) < kExact)) return FloorDivide(numerator, divisor);
  TInt128 quotient = static_cast<std::int64_t>(estimate);
  while (quotient * divisor > numerator) --quotient;
  while ((quotient + 1) * divisor <= numerator) ++quotient;
  return quotient;
}

// ceil(numerator / divisor), with the preconditions of FastFloorDivide.
inline TInt128 FastCeilDivide(TInt128 numerator, TInt128 divisor) {
  return -FastFloorDivide(-numerator, divisor);
}

// floor and ceil of a / b for b > 0 in 64 bits.
inline std::int64_t FloorDivide64(std::int64_t a, std::int64_t b) {
  const std::int64_t quotient = a / b;
  return quotient * b > a ? quotient - 1 : quotient;
}
inline std::int64_t CeilDivide64(std::int64_t a, std::int64_t b) {
  const std::int64_t quotient = a / b;
  return quotient * b < a ? quotient + 1 : quotient;
}

}  // namespace transport

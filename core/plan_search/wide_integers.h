// 128-bit integers for the plan search's exact arithmetic (a GCC and Clang
// extension on 64-bit targets), and arithmetic on them that reports
// overflow instead of wrapping.
#pragma once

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

}  // namespace transport

/*
 * Keeps sums of scaled integers exactly, as one wide two's complement integer stored in 64-bit
 * limbs, least significant first. A floating-point term is reduced to an integer and a power of
 * two, shifted into three words and added or subtracted with carries up to the top limb. A carry
 * out of the top is dropped, which is what lets negative sums work. Each scaled term is
 * range-checked before a limb changes, so a refused term leaves the sum as it was.
 */
#include "core/plan_search/exact_arithmetic.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace transport {

TDoubleParts SplitDouble(double value) {
  // A normal double stores its significand without the leading bit, a
  // subnormal (exponent field 0) has none, and the scale of exponent field 1.
  constexpr int kFractionBits = std::numeric_limits<double>::digits - 1;  // 52 stored
  constexpr int kLeastScale =
      std::numeric_limits<double>::min_exponent - 1 - kFractionBits;  // -1074
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto field = static_cast<int>((bits >> kFractionBits) & 0x7ff);
  std::uint64_t significand = bits & ((std::uint64_t{1} << kFractionBits) - 1);
  if (field != 0) significand |= std::uint64_t{1} << kFractionBits;
  // Zero must leave here: it has 64 trailing zeros, and a 64-bit shift by 64 is undefined.
  if (significand == 0) return {0, 0};
  const int zeros = std::countr_zero(significand);
  // For 6.0 the field is 1025 and the significand 3 * 2^51, so zeros is 51 and the result is 3 *
  // 2^(1025 - 1 - 1074 + 51) = 3 * 2^1.
  return {significand >> zeros, std::max(field, 1) - 1 + kLeastScale + zeros};
}

namespace {

using TLimbs = std::array<std::uint64_t, TExactSum::kLimbs>;

int BitWidthOf(TUint128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                    : std::bit_width(static_cast<std::uint64_t>(value)));
}

// limbs += the words from limb on, carried to the top.
void AddWords(TLimbs& limbs, std::size_t limb, const std::array<std::uint64_t, 3>& words) {
  std::uint64_t carry = 0;
  for (const std::uint64_t word : words) {
    // Words past the top are zero here, as Add has checked that the term ends below the sign bit.
    if (limb >= limbs.size()) return;
    const std::uint64_t sum = limbs[limb] + word;
    const std::uint64_t out = sum + carry;
    // At most one comparison is true: a sum that wrapped is at most 2^64 - 2, so adding the carry
    // cannot wrap it again.
    carry = static_cast<std::uint64_t>(sum < word) + static_cast<std::uint64_t>(out < sum);
    limbs[limb++] = out;
  }
  for (; carry != 0 && limb < limbs.size(); ++limb) carry = ++limbs[limb] == 0 ? 1 : 0;
}

// limbs -= the words from limb on, borrowed to the top.
void SubtractWords(TLimbs& limbs, std::size_t limb, const std::array<std::uint64_t, 3>& words) {
  std::uint64_t borrow = 0;
  for (const std::uint64_t word : words) {
    if (limb >= limbs.size()) return;
    const std::uint64_t before = limbs[limb];
    const std::uint64_t difference = before - word;
    const std::uint64_t out = difference - borrow;
    borrow =
        static_cast<std::uint64_t>(before < word) + static_cast<std::uint64_t>(difference < borrow);
    limbs[limb++] = out;
  }
  // The test sees the limb before the decrement: a 0 turns into all ones and passes the borrow on.
  for (; borrow != 0 && limb < limbs.size(); ++limb) borrow = limbs[limb]-- == 0 ? 1 : 0;
}

}  // namespace

void TExactSum::Add(TUint128 value, int exponent, TSign sign) {
  // Zero is accepted with any exponent, even one outside the window.
  if (value == 0) return;
  // Below the window, or reaching 2^kTopExponent: the term would lose bits.
  if (exponent < kLeastExponent || exponent + BitWidthOf(value) > kTopExponent) {
    throw TExactRangeError{};
  }
  // Bit 0 of limb 0 weighs 2^kLeastExponent. Exponent -1074 gives position 78, hence limb 1 and
  // shift 14.
  const int position = exponent - kLeastExponent;
  const auto limb = static_cast<std::size_t>(position / 64);
  const int shift = position % 64;
  const auto low = static_cast<std::uint64_t>(value);
  const auto high = static_cast<std::uint64_t>(value >> 64);
  // 128 bits shifted by up to 63 span three words. Shift 0 is handled apart, since 64 - shift
  // would then be an undefined shift by 64.
  const std::array<std::uint64_t, 3> words = {
      low << shift,
      shift == 0 ? high : (high << shift) | (low >> (64 - shift)),
      shift == 0 ? 0 : high >> (64 - shift),
  };
  if (sign == TSign::Plus) {
    AddWords(limbs_, limb, words);
  } else {
    SubtractWords(limbs_, limb, words);
  }
}

void TExactSum::AddExtended(Extended value, TSign sign) {
  if (value == 0) return;
  if (!std::isfinite(value)) throw TExactRangeError{};
  int exponent = 0;
  const Extended fraction = std::frexp(std::fabs(value), &exponent);
  constexpr int kDigits = std::numeric_limits<Extended>::digits;
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, kDigits));
  // Without dropping the trailing zeros, a value that fits could be refused because its unused low
  // digits lie below the window. With 64 digits, 1 is 2^63 * 2^-63 and becomes 1 * 2^0.
  const int zeros = std::countr_zero(significand);
  const bool negative = (sign == TSign::Minus) != std::signbit(value);
  Add(significand >> zeros, exponent - kDigits + zeros, negative ? TSign::Minus : TSign::Plus);
}

void TExactSum::Add(const TExactSum& other, TSign sign) {
  const bool subtract = sign == TSign::Minus;
  std::uint64_t carry = subtract ? 1 : 0;  // two's complement: a - b = a + ~b + 1
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const std::uint64_t word = subtract ? ~other.limbs_[i] : other.limbs_[i];
    const std::uint64_t sum = limbs_[i] + word;
    const std::uint64_t out = sum + carry;
    carry = static_cast<std::uint64_t>(sum < word) + static_cast<std::uint64_t>(out < sum);
    limbs_[i] = out;
  }
}

int TExactSum::Sign() const {
  // The top bit is the sign in two's complement; once it is clear, a set bit in any limb means
  // positive.
  if (limbs_.back() >> 63 != 0) return -1;
  for (std::uint64_t limb : limbs_) {
    if (limb != 0) return 1;
  }
  return 0;
}

int TExactSum::TopBitExponent() const {
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    if (limbs_[i] != 0) {
      // For the value 1, limb 18 holds 1 with 63 leading zeros: -1152 + 1152 + 63 - 63 = 0.
      return kLeastExponent + 64 * static_cast<int>(i) + 63 - std::countl_zero(limbs_[i]);
    }
  }
  return kLeastExponent - 1;  // not reached for a positive value
}

TUint128 TExactSum::FloorAt(int exponent) const {
  if (exponent < kLeastExponent || exponent > kTopExponent) throw TExactRangeError{};
  const int position = exponent - kLeastExponent;
  const auto limb = static_cast<std::size_t>(position / 64);
  const int shift = position % 64;
  // The two 64-bit halves can reach limb + 2, past the top limb, where a non-negative value has
  // only zeros.
  auto word = [this](std::size_t i) { return i < limbs_.size() ? limbs_[i] : std::uint64_t{0}; };
  auto bitsFrom = [&](std::size_t i) {  // the 64 bits from bit shift of limb i on
    return shift == 0 ? word(i) : (word(i) >> shift) | (word(i + 1) << (64 - shift));
  };
  return (TUint128{bitsFrom(limb + 1)} << 64) | bitsFrom(limb);
}

int CompareExact(const TExactSum& a, const TExactSum& b) {
  // Works on a copy, so both operands stay unchanged; the difference itself must fit the window.
  TExactSum difference = a;
  difference.Add(b, TSign::Minus);
  return difference.Sign();
}

}  // namespace transport

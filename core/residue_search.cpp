#include "core/residue_search.h"

#include "core/exact_arithmetic.h"

namespace transport {
namespace {

std::uint64_t CeilDivide(TUint128 numerator, std::uint64_t denominator) {
  return static_cast<std::uint64_t>((numerator + denominator - 1) / denominator);
}

// The smallest d >= 0 with low <= (a * d) mod m <= high, for 0 <= a < m and
// 0 <= low <= high < m.
std::optional<std::uint64_t> FirstMultipleInto(std::uint64_t a, std::uint64_t m, std::uint64_t low,
                                               std::uint64_t high) {
  if (low == 0) return 0;
  if (a == 0) return std::nullopt;
  // (m - a) d mod m = m - (a d mod m) for a d mod m != 0, and 0 is not in
  // [low, high]: the mirror problem has a multiplier of at most m / 2.
  if (a > m - a) return FirstMultipleInto(m - a, m, m - high, m - low);
  // Without a wrap past m: the first multiple of a at or above low.
  const std::uint64_t d = CeilDivide(low, a);
  if (TUint128{a} * d <= high) return d;
  // No multiple of a lies in [low, high], so high - low < a, and a solution
  // has a d - m y in [low, high] for some y >= 1: a multiple of a lies in
  // [low + m y, high + m y], that is (-m y) mod a lies in [low mod a, high
  // mod a] (an interval that does not wrap, as it misses 0). d grows with y.
  const auto y = FirstMultipleInto((a - m % a) % a, a, low % a, high % a);
  if (!y) return std::nullopt;
  return CeilDivide(low + TUint128{m} * *y, a);
}

}  // namespace

std::optional<std::uint64_t> FirstStepInto(std::uint64_t a, std::uint64_t b, std::uint64_t m,
                                           std::uint64_t low, std::uint64_t high) {
  if (low <= b && b <= high) return 0;
  // Shifted by -b the interval does not wrap past m: it would contain 0,
  // which is b in [low, high].
  return FirstMultipleInto(a, m, (low + m - b) % m, (high + m - b) % m);
}

std::optional<std::int64_t> FirstInResidues(std::int64_t first, std::int64_t last,
                                            std::uint64_t factor, std::uint64_t m,
                                            std::uint64_t low, std::uint64_t high) {
  if (first > last) return std::nullopt;
  const auto start =
      static_cast<std::uint64_t>(TUint128{static_cast<std::uint64_t>(first)} * factor % m);
  const auto d = FirstStepInto(factor % m, start, m, low, high);
  if (!d || *d > static_cast<std::uint64_t>(last - first)) return std::nullopt;
  return first + static_cast<std::int64_t>(*d);
}

std::optional<std::int64_t> LastInResidues(std::int64_t first, std::int64_t last,
                                           std::uint64_t factor, std::uint64_t m, std::uint64_t low,
                                           std::uint64_t high) {
  if (first > last) return std::nullopt;
  const auto start =
      static_cast<std::uint64_t>(TUint128{static_cast<std::uint64_t>(last)} * factor % m);
  const auto d = FirstStepInto((m - factor % m) % m, start, m, low, high);
  if (!d || *d > static_cast<std::uint64_t>(last - first)) return std::nullopt;
  return last - static_cast<std::int64_t>(*d);
}

}  // namespace transport

// Where a linear congruence lands in an interval: for the plan search, which
// finds the first or last plan whose product with a cost rounds a given way
// without visiting the plans in between. The recursion shrinks its modulus
// like Euclid's algorithm, so every call takes O(log m) steps.
#pragma once

#include <cstdint>
#include <optional>

namespace transport {

// The smallest d >= 0 with low <= (a * d + b) mod m <= high; empty when there
// is none. Preconditions: 0 < m <= 2^62, a < m, b < m, low <= high < m.
std::optional<std::uint64_t> FirstStepInto(std::uint64_t a, std::uint64_t b, std::uint64_t m,
                                           std::uint64_t low, std::uint64_t high);

// The smallest and the largest x in [first, last] with low <= (x * factor) mod m
// <= high; empty when there is none. Preconditions: 0 <= first, last < 2^62,
// 0 < m <= 2^62, low <= high < m.
std::optional<std::int64_t> FirstInResidues(std::int64_t first, std::int64_t last,
                                            std::uint64_t factor, std::uint64_t m,
                                            std::uint64_t low, std::uint64_t high);
std::optional<std::int64_t> LastInResidues(std::int64_t first, std::int64_t last,
                                           std::uint64_t factor, std::uint64_t m, std::uint64_t low,
                                           std::uint64_t high);

}  // namespace transport

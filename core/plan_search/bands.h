// The bands of the plan search (doc/plan-search.md, "Bands and their error
// model"): where to cut the feasible range so that no product and, but near
// its crossings of powers of two, no partial sum changes binade inside a
// band; and what the exact total and a band's error bound decide alone: the
// plans whose total surely is, or may be, at or below a level.
#pragma once

#include <cstdint>
#include <vector>

#include "core/extended.h"
#include "core/plan_search/band_model.h"

namespace transport {

struct TInterval {
  std::int64_t first, last;  // both included; empty where first > last
  bool Empty() const { return first > last; }
};

// The sign of the exact slope of the partial total of routes 0 to j.
int PartialSlopeSign(const TRoutes& routes, std::size_t j);

// The first plan of each band of [low, high], in increasing order, low
// first. errorApprox is the error bound over the whole range: partial sums
// near a power of two get bands of that width of their own.
std::vector<std::int64_t> BandStarts(const TRoutes& routes, std::int64_t low, std::int64_t high,
                                     Extended errorApprox);

enum class TBoundSide : unsigned char {
  Upper,  // T(x) + E: where it is at or below the level, so is t(x)
  Lower,  // T(x) - E: where it is above the level, so is t(x)
};

// The plans of [first, last] (inside the band) where T(x) +- E <= level: an
// interval, as T is affine in x. Adds the exact totals it evaluated to
// *evaluations where given: at most 2 log2(last - first + 1) + 3.
TInterval Holding(const TRoutes& routes, const TBand& band, TBoundSide side, Extended level,
                  std::int64_t first, std::int64_t last, std::int64_t* evaluations = nullptr);

}  // namespace transport

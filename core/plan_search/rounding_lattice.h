// The plans of a band whose totals may lie at or below a level, found as
// the points of a lattice in a box (doc/plan-search.md, "Every rounding at
// once"). In a band every step that rounds does so to a fixed grid (or one
// of two), so its rounding error is minus the residue of its exact input
// modulo the grid, and the exact inputs are affine in x. A total at or
// below the level needs every residue near its largest value; those
// residues, with x, are the coordinates of a lattice, and the box holds the
// values they may take. The plans listed include every plan of the window
// whose total is at or below the level, and others: each is to be checked.
#pragma once

#include <cstdint>
#include <vector>

#include "core/extended.h"
#include "core/plan_search/band_model.h"

namespace transport {

enum class TCandidateListing : unsigned char {
  Listed,         // plans holds every plan that may be at or below the level
  Unconstrained,  // the residues constrain no plan of the window: every plan may be
  TooMuchWork,    // the lattice points are more than the work allowed
  Unmodelled,     // the band's rounding does not fit the lattice (overflow, or a sum
                  // whose input may lie in more than two binades)
};

struct TCandidates {
  TCandidateListing listing;
  std::vector<std::int64_t> plans;  // Listed: in no particular order, maybe repeated
  std::int64_t work;                // the lattice points tried
};

// The plans of [first, last], a window of band, that may have t(x) <=
// level. Preconditions: band models routes over a range holding [first,
// last]; first <= last; level is finite and not negative.
TCandidates CandidatesAtOrBelow(const TRoutes& routes, const TBand& band, Extended level,
                                std::int64_t first, std::int64_t last, std::int64_t mostWork);

}  // namespace transport

// The vertex forms of a lattice's top levels (doc/plan-search.md, "Exact
// ranges at the top levels"): for a level k, the integer forms of the wider
// space supported on k + 1 of its coordinates that vanish on basis vectors 0
// to k - 1 and take a positive value on vector k. With the coefficients
// above k fixed, each bounds a_k over a box; all of one level's together
// bound it as tightly as the real points of the box do (linear programming
// duality), up to their rounding, so the search tries no value of a_k under
// which no real point of the box lies.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "core/plan_search/lattice.h"

namespace transport {

// The levels with vertex forms: the top two, where the listings of the
// plan search's flat totals once spent their tries (level 0 needs none: the
// coordinates bound it exactly).
inline constexpr std::size_t kVertexLevels = 2;

// At most C(10, 2) + C(10, 3) forms: supports of 8 and 7 of 10 coordinates.
inline constexpr std::size_t kMostVertexForms = 165;

// The vertex forms of levels n - 1 and n - 2 (not 0) of the n vectors of
// basis, each of m coordinates of the wider space, the top level's first.
// scale and reach are the box's: each side's scale (1 over its width) and
// the largest magnitude of each coordinate; the forms are chosen in
// floating point on the scaled vectors and scaled to integers whose terms
// stay below 2^100 / m there. Preconditions: 1 <= n <= m <=
// kMaxWideLatticeDimension, the vectors independent.
std::vector<TVertexForm> VertexFormsOf(
    const std::array<TWideLatticeVector, kMaxLatticeDimension>& basis, std::size_t n, std::size_t m,
    const std::array<double, kMaxWideLatticeDimension>& scale,
    const std::array<double, kMaxWideLatticeDimension>& reach);

}  // namespace transport

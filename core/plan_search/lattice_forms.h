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

// The levels with vertex forms are the top kVertexLevels and level 1
// (lattice.h), where the listings of the plan search's flat totals once
// spent their tries (level 0 needs none: the coordinates bound it exactly).
// The top level's are made with the lattice; the others only when a listing
// first reaches them.

// The vertex forms of level k (1 <= k < n; none else) of the n vectors of
// basis, each of m coordinates of the wider space: at most C(m, k + 1).
// scale and reach are the box's: each side's scale (1 over its width) and
// the largest magnitude of each coordinate; the forms are chosen in
// floating point on the scaled vectors and scaled to integers whose terms
// stay below 2^100 / m there. Preconditions: n <= m <=
// kMaxWideLatticeDimension, the vectors independent.
std::vector<TVertexForm> VertexFormsOf(
    const std::array<TWideLatticeVector, kMaxLatticeDimension>& basis, std::size_t n, std::size_t m,
    const std::array<double, kMaxWideLatticeDimension>& scale,
    const std::array<double, kMaxWideLatticeDimension>& reach, std::size_t k);

// C(m, k + 1): the supports of level k's forms, the systems solved.
std::size_t SupportsOf(std::size_t k, std::size_t m);

}  // namespace transport

// The points of an affine lattice that lie in a box, in a handful of
// dimensions: for the plan search, the plans of a band whose rounding
// residues all lie in given ranges (doc/plan-search.md, "Lattice points in a
// box").
//
// The lattice is origin + sum of a[i] * basis[i] over integer a. Reduce
// gives it a basis of short, nearly orthogonal vectors, measured in the
// box's own scale; ListPoints then visits few points outside the box for
// every one inside. Both are exact: floating point only chooses the basis
// and the directions of the bounds, which are then evaluated in integers,
// and a value that would leave 128 bits throws TLatticeOverflow instead of
// wrapping.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/plan_search/wide_integers.h"

namespace transport {

inline constexpr int kMaxLatticeDimension = 8;

using TLatticeVector = std::array<TInt128, kMaxLatticeDimension>;

// low <= the dot product of row and a point <= high.
struct TLatticeConstraint {
  TLatticeVector row{};
  TInt128 low = 0, high = 0;
};

inline constexpr int kMaxLatticeConstraints = 2;

struct TLatticeBox {
  int dimension = 0;
  std::array<TLatticeVector, kMaxLatticeDimension> basis{};  // linearly independent
  TLatticeVector origin{};                                   // a point of the lattice
  TLatticeVector low{}, high{};                              // the box, both ends in it
  // Further bounds on the points, which cut the box: they prune the search,
  // and do not shape the reduction.
  int constraintCount = 0;
  std::array<TLatticeConstraint, kMaxLatticeConstraints> constraints{};
};

// Replaces the basis by an LLL-reduced one of the same lattice, lengths
// measured with every side of the box scaled to 1. Preconditions:
// 1 <= dimension <= kMaxLatticeDimension, low <= high.
void Reduce(TLatticeBox& box);

struct TListing {
  bool complete;       // every point of the box was listed
  std::int64_t nodes;  // the values of the coefficients tried, the work done
};

// Appends every point of the lattice in the box (and within its further
// constraints) to points, in no particular order, unless that takes more
// than mostNodes tries; then stops early with complete false. Same
// preconditions as Reduce; any basis of the lattice gives the same points,
// a reduced one with less work. shape is the box the basis was reduced
// for, where that differs (its sides scale the search's directions).
TListing ListPoints(const TLatticeBox& box, std::int64_t mostNodes,
                    std::vector<TLatticeVector>& points, const TLatticeBox* shape = nullptr);

}  // namespace transport

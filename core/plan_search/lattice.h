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
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/plan_search/wide_integers.h"

namespace transport {

// One coordinate for x and one for each of the seven steps of a total.
inline constexpr int kMaxLatticeDimension = 8;

using TLatticeVector = std::array<TInt128, kMaxLatticeDimension>;

// low <= the dot product of row and a point <= high.
struct TLatticeConstraint {
  TLatticeVector row{};
  TInt128 low = 0, high = 0;
};

// The plan search's two: the sum of the residues, and that sum less the
// slope times x.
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

struct TListing {
  bool complete;  // every point of the box was listed
  // The values of the coefficients tried.
  std::int64_t nodes;
  // The work done, in units of the scan's cost per plan (work.h): the
  // values tried and the vertex forms' bounds, ranges and making.
  std::int64_t work;
};

inline constexpr int kMaxWideLatticeDimension = kMaxLatticeDimension + kMaxLatticeConstraints;
using TWideLatticeVector = std::array<TInt128, kMaxWideLatticeDimension>;

// The top levels of a listing whose ranges vertex forms make exact: three
// (doc: "Exact ranges at the top levels").
inline constexpr std::size_t kVertexLevels = 3;
// And the bottom level, just above the last (level 0 needs none: the
// coordinates bound it exactly), where a range holds more values than its
// forms' bounds cost (doc: "The bottom level").
inline constexpr std::size_t kBottomVertexLevel = 1;

// An integer form on the wider space (the points' coordinates, then the
// constraints' values) that bounds coefficient a_level of the points in a
// box, given the coefficients above it: it vanishes on the basis vectors
// below level, up to its rounding (doc/plan-search.md, "Exact ranges at the
// top levels").
struct TVertexForm {
  int level = 0;
  TWideLatticeVector form{};
  TLatticeVector gamma{};  // its values on the basis vectors; gamma[level] > 0
};

// A lattice with a reduced basis and the directions its search bounds
// along: ready to list its points in boxes of about the shape it was
// reduced for, one after the other, at the cost of the search alone.
class TPreparedLattice {
 public:
  enum class TBasis : unsigned char { Reduced, AsGiven };

  // The lattice of box, its basis LLL-reduced (lengths measured with every
  // side of the box and of its constraints scaled to 1) or as given.
  // Preconditions: 1 <= dimension <= kMaxLatticeDimension, low <= high.
  explicit TPreparedLattice(const TLatticeBox& box, TBasis basis = TBasis::Reduced);

  // The lattice with its basis, reduced or as given, and the box it was made for.
  const TLatticeBox& Box() const { return box_; }

  // Appends every point of the lattice in box (and within its further
  // constraints) to points, in no particular order, unless that takes more
  // than mostNodes tries, or more than mostWork work (TListing::work), or
  // finds more than mostPoints points; then stops early with complete
  // false. box's origin and bounds are used, with this lattice's basis and
  // constraint rows. Preconditions: box.origin lies in the lattice, box has
  // the lattice's dimension and constraint rows, low <= high.
  TListing ListPoints(const TLatticeBox& box, std::int64_t mostNodes,
                      std::vector<TLatticeVector>& points, std::size_t mostPoints = SIZE_MAX,
                      std::int64_t mostWork = INT64_MAX) const;

 private:
  TLatticeBox box_;
  // For each k, an integer linear form F_k and its values gamma[k][i] on
  // the basis vectors (doc: "Listing the points").
  std::array<TWideLatticeVector, kMaxLatticeDimension> forms_{};
  std::array<TLatticeVector, kMaxLatticeDimension> gamma_{};
  // The vertex forms of the top level, and of the levels below it, made
  // when a listing first reaches each.
  std::vector<TVertexForm> topForms_;
  mutable std::array<std::optional<std::vector<TVertexForm>>, kVertexLevels> lowerForms_;

 public:
  // The forms of the level `below` levels under the top (1, 2, or n - 2:
  // the bottom level); made now where they are not yet, which then costs
  // `made` systems solved (else 0).
  const std::vector<TVertexForm>& LowerLevelForms(std::size_t below, std::int64_t& made) const;
};

}  // namespace transport

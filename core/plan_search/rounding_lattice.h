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

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/extended.h"
#include "core/plan_search/band_model.h"
#include "core/plan_search/lattice.h"

namespace transport {

enum class TCandidateListing : unsigned char {
  Listed,         // plans holds every plan that may be at or below the level
  Unconstrained,  // the residues constrain no plan of the window: every plan may be
  TooMuchWork,    // the lattice points are more than the work or the candidates
                  // allowed; plans holds those met before they ran out
  Unmodelled,     // the band's rounding does not fit the lattice (a sum whose input
                  // may lie in more than two binades, more than two such sums, or a
                  // value of the lattice's arithmetic past 128 bits)
  CheaperToScan,  // the lattices to prepare and the cells to set up would cost more
                  // than the scan of the window (scanWork): nothing listed
};

struct TCandidates {
  TCandidateListing listing;
  std::vector<std::int64_t> plans;  // in no particular order, maybe repeated
  // The work done, in units of the scan's cost per plan (work.h), and the
  // tries of the lattice's listings among it.
  std::int64_t work = 0, tries = 0;
};

// Prepared lattices kept from one window to the next: the lattice of a window
// depends on which steps it holds, at which moduli and in which unit, not
// on where the window lies, and a basis reduced for a window of about the
// same width serves as well as a new one.
class TReducedBases {
 public:
  struct TShape {
    std::array<int, kSteps> modulusBits{};  // 0 for a step outside the lattice
    int unit = 0;
    int widthBits = 0;  // of the window's width
    bool operator==(const TShape&) const = default;
  };

  // The lattice kept for shape, or null.
  const TPreparedLattice* Find(const TShape& shape) const;
  // Keeps lattice for shape, in place of the oldest one kept (dropped
  // first, so that two are never held at once).
  const TPreparedLattice& Keep(const TShape& shape, TPreparedLattice&& lattice);

 private:
  // A few grids of a few bands: four, with their vertex forms some 128 KB
  // each at most (as many as eight took no less time).
  static constexpr std::size_t kKept = 4;
  std::array<TShape, kKept> shapes_{};
  std::array<std::optional<TPreparedLattice>, kKept> lattices_{};
  std::size_t count_ = 0, next_ = 0;
};

// The steps whose rounding error is negligible beside what the level
// leaves: free within their bounds (a smaller lattice, whose boxes are
// looser by their errors), or coordinates of the lattice like the others.
enum class TNegligibleSteps : unsigned char { LeftFree, InTheLattice };

// The plans of [first, last], a window of band, that may have t(x) <=
// level, with at most mostWork work done (units of the scan's cost per
// plan, work.h; the bounds of the residues are done whatever it is), at
// most mostTries tries of the listings and mostCandidates found; nothing
// more than the residues' bounds where the lattices' preparation and the
// cells' set-up would cost more than scanWork.
// Preconditions: band models routes over a range holding [first, last];
// first <= last; level is finite and not negative; bases serves this task
// only.
TCandidates CandidatesAtOrBelow(const TRoutes& routes, const TBand& band, Extended level,
                                std::int64_t first, std::int64_t last, std::int64_t mostWork,
                                std::size_t mostCandidates, TNegligibleSteps negligible,
                                TReducedBases& bases,
                                std::int64_t mostTries = std::numeric_limits<std::int64_t>::max(),
                                std::int64_t scanWork = std::numeric_limits<std::int64_t>::max());

}  // namespace transport

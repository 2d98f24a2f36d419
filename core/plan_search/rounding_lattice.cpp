#include "core/plan_search/rounding_lattice.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "core/plan_search/exact_arithmetic.h"
#include "core/plan_search/lattice.h"
#include "core/plan_search/rounding.h"
#include "core/plan_search/wide_integers.h"
#include "core/plan_search/work.h"

namespace transport {
namespace {

// Moduli of up to 2^61 units (2^62 where ties double one) keep the
// congruences, and the box's sides, in 64 bits, far inside the 128 of the
// lattice's arithmetic.
constexpr int kMostModulusBits = 61;
// A step whose grid is at the unit or below has no residue in units; it
// is left free, within its bounds.
constexpr int kLeastModulusBits = 1;
// Sums with an input in either of two binades need both grids tried; more
// than two such sums are left to a scan.
constexpr int kMostStraddlingSums = 2;
// Where a step's input has at most 10 bits below its grid, one input in
// 2^10 or more is a tie, and a tie's residue is +e or -e by the parity of
// the result: such steps get a cell for each parity (doc: "Ties").
constexpr int kFrequentTieBits = 10;

// The routes whose products the input of step s adds up, as a bit mask.
unsigned RoutesOfStep(std::size_t s) {
  if (s < kFirstSum) return 1u << s;
  return (1u << (s - kFirstSum + 2)) - 1;
}

// Whether step t's rounding error is part of step s's input.
bool Feeds(std::size_t t, std::size_t s) {
  if (s < kFirstSum || t >= s) return false;
  return t >= kFirstSum || (RoutesOfStep(s) >> t & 1) != 0;
}

// A route's cost in units of 2^w: q + phi, q an integer and 0 <= phi < 1.
struct TUnitCost {
  std::uint64_t significand;
  int shift;  // cost / 2^w = significand * 2^shift
  TSign countSign;
};

// q modulo 2^bits, where q = floor(significand * 2^shift). Precondition:
// bits < 64.
std::uint64_t WholeUnitsModulo(const TUnitCost& cost, int bits) {
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  if (cost.shift >= 0) return cost.shift >= bits ? 0 : (cost.significand << cost.shift) & mask;
  return -cost.shift >= 64 ? 0 : (cost.significand >> -cost.shift) & mask;
}

// floor and ceil of phi * count, where phi = the fraction of significand * 2^shift.
std::pair<TInt128, TInt128> FractionTimes(const TUnitCost& cost, std::uint64_t count) {
  if (cost.shift >= 0 || count == 0) return {0, 0};
  const int bits = -cost.shift;
  // phi * count < 2^(53 + 33 - bits) <= 1 for 86 bits or more.
  constexpr int kWidestProduct = 86;
  if (bits >= kWidestProduct) return {0, 1};
  const std::uint64_t fraction =
      bits >= 64 ? cost.significand : cost.significand & ((std::uint64_t{1} << bits) - 1);
  const TUint128 product = TUint128{fraction} * count;
  const TUint128 floor = product >> bits;
  const bool whole = (product & ((TUint128{1} << bits) - 1)) == 0;
  return {static_cast<TInt128>(floor), static_cast<TInt128>(floor) + (whole ? 0 : 1)};
}

bool EmptyBox(const TLatticeBox& box) {
  for (std::size_t j = 0; j < static_cast<std::size_t>(box.dimension); ++j) {
    if (box.low[j] > box.high[j]) return true;
  }
  return false;
}

// What the residues of one band, window and level come to (doc: "Every
// rounding at once"): for each step that rounds, the bounds of its residue
// in units; for those that are coordinates of the lattice (in step order),
// the offsets between coordinate and residue; and the bounds of the sum.
class TResidueQuestion {
 public:
  TResidueQuestion(const TRoutes& routes, const TBand& band, Extended level, std::int64_t first,
                   std::int64_t last, TNegligibleSteps negligible, TReducedBases& bases)
      : routes_(routes),
        band_(band),
        level_(level),
        first_(first),
        last_(last),
        negligible_(negligible),
        bases_(bases) {
    // Routes 0 and 3 rise with x, 1 and 2 fall: no other pair has one count.
    for (const auto& [i, j] : {std::pair<std::size_t, std::size_t>{0, 3}, {1, 2}}) {
      if (routes[i].cost == routes[j].cost && routes[i].offset == routes[j].offset) {
        alikePairs_[alikeCount_++] = 1u << i | 1u << j;
      }
    }
  }

  TCandidates Run(std::int64_t mostWork, std::size_t mostCandidates, std::int64_t mostTries,
                  std::int64_t scanWork);

 private:
  // One choice of grid for each sum with two, and of parity for each step
  // with frequent ties.
  struct TCell {
    unsigned grids = 0;     // bit k: straddling sum k takes its finer grid
    unsigned parities = 0;  // bit s: step s's result is an odd multiple of its grid
  };

  std::optional<TCandidateListing> Prepare();
  bool SlackOfLevel();
  void ChooseUnit();
  void BoundResidues();
  void BoundOffsets();
  bool BoundSum();
  bool BoundSlopedSum();
  // Whether the cell puts a step's input in a binade above the level: the
  // total is at least that step's result, so no plan of it is at or below
  // (doc: "Sums with two grids").
  bool CellAboveLevel(unsigned grids) const;
  int GridOf(std::size_t s, unsigned grids) const;
  bool TiesOften(std::size_t s, unsigned grids) const;
  // A_s(x) = slope x + start modulo 2^bits (mask = 2^bits - 1).
  struct TCongruence {
    std::uint64_t slope, start, mask;
  };
  TCongruence CongruenceOf(std::size_t s, int bits) const;
  enum class TTies : unsigned char { Possible, Excluded };
  std::pair<TInt128, TInt128> ResidueBounds(std::size_t s, int grid, TTies ties) const;
  void ToCoordinates(TLatticeVector& vector,
                     const std::array<std::size_t, kSteps>& coordinate) const;
  void AddSumConstraints(TLatticeBox& box) const;
  TLatticeBox LatticeOf(const TCell& cell) const;
  TReducedBases::TShape ShapeOf(unsigned grids) const;
  // The steps with a cell for each parity, as a mask, for the choice of grids.
  unsigned TieSteps(unsigned grids) const;
  // The pairs of alike products (each a mask of two steps) that a cell of
  // the choice of grids must give one parity: both tie steps of one grid.
  unsigned OneParityPairs(unsigned grids) const;
  // Whether a cell of these parities may hold a plan: alike products of one
  // grid have one parity (doc: "Products alike").
  bool ParitiesPossible(unsigned oneParityPairs, unsigned parities) const;
  // The cells of parities a choice of grids takes.
  std::int64_t CellsOfParities(unsigned grids) const;
  // The work of the listing's set-up: the lattices not kept yet, reduced,
  // and every cell's box and bounds (work.h).
  std::int64_t SetUpWork() const;
  // Lists every cell of parities for the choice of grids into candidates_;
  // false where the work or the candidates ran out.
  bool ListCells(unsigned grids, std::int64_t mostWork, std::size_t mostCandidates);
  // Lists one cell's points (room for them in points) into candidates_;
  // false where the work or the candidates ran out.
  bool ListCell(const TPreparedLattice& lattice, const TCell& cell, std::int64_t mostWork,
                std::size_t mostCandidates, std::vector<TLatticeVector>& points);
  // Adds cost to the work done, unless that would pass mostWork.
  bool Afford(std::int64_t cost, std::int64_t mostWork);

  const TRoutes& routes_;
  const TBand& band_;
  const Extended level_;
  const std::int64_t first_, last_;
  const TNegligibleSteps negligible_;
  TReducedBases& bases_;
  // The pairs of routes with one cost and one count at every plan, as masks.
  std::array<unsigned, 2> alikePairs_{};
  std::size_t alikeCount_ = 0;
  std::int64_t mostTries_ = 0;
  TCandidates candidates_{TCandidateListing::Listed, {}, 0, 0};

  std::array<bool, kSteps> rounds_{}, inLattice_{};
  std::array<std::size_t, kSteps> straddling_{};  // the sums with two grids
  std::size_t straddlingCount_ = 0;
  TExactSum slack_;  // the largest of level - T(x) + E over the window
  int unit_ = 0;     // w: the lattice counts in units of 2^w
  std::array<TUnitCost, 4> costs_{};
  // In units: each rounding step's residue lies in [low, high]; each
  // coordinate k_s of the lattice is the residue plus an offset in
  // [offsetLow, offsetHigh].
  std::array<TInt128, kSteps> low_{}, high_{}, offsetLow_{}, offsetHigh_{};
  std::array<TInt128, kSteps> floors_{};                        // floor(e_s / 2^w)
  std::array<TInt128, kSteps> fractionLow_{}, fractionHigh_{};  // of -Phi_s
  TInt128 slackUnits_ = 0;                                      // at least the slack, in units
  TInt128 sumLow_ = 0, sumHigh_ = 0;                            // Z's bounds
  TInt128 sumLeast_ = 0;                                        // Z's lower bound before the slack
  TExactSum slackAtFirst_;                                      // level - T(first) + E
  // Where T is sloped: floor(slope / 2^w), and the bounds of Z - that times
  // (x - first).
  std::optional<TInt128> slope_;
  TInt128 slopedLow_ = 0, slopedHigh_ = 0;
};

std::optional<TCandidateListing> TResidueQuestion::Prepare() {
  bool any = false;
  for (std::size_t s = 0; s < kSteps; ++s) {
    const TStep& step = band_.steps[s];
    rounds_[s] = step.kind == TStepKind::Rounds;
    if (!rounds_[s]) continue;
    any = true;
    if (step.mostGrid - step.leastGrid > 1) return TCandidateListing::Unmodelled;
    if (step.mostGrid != step.leastGrid) {
      if (straddlingCount_ == kMostStraddlingSums) return TCandidateListing::Unmodelled;
      straddling_[straddlingCount_++] = s;
    }
  }
  if (!any) return TCandidateListing::Unconstrained;
  if (!SlackOfLevel()) return TCandidateListing::Listed;  // no plan can reach the level
  ChooseUnit();
  if (std::none_of(inLattice_.begin(), inLattice_.end(), [](bool in) { return in; })) {
    return TCandidateListing::Unconstrained;
  }
  BoundResidues();
  BoundOffsets();
  bool constrained = BoundSum();
  constrained = BoundSlopedSum() || constrained;
  for (std::size_t s = 0; s < kSteps; ++s) {
    constrained = constrained || (inLattice_[s] && low_[s] > -high_[s]);
  }
  if (!constrained) return TCandidateListing::Unconstrained;
  return std::nullopt;
}

// t(x) = T(x) - (sum of the residues c_s), each |c_s| <= e_s, so t(x) <=
// level needs the sum of e_s - c_s, each at least 0, to be at most level -
// T(x) + E: the slack. False where that is below 0 at both ends, so
// everywhere.
bool TResidueQuestion::SlackOfLevel() {
  std::optional<TExactSum> largest;
  for (const std::int64_t x : {first_, last_}) {
    TExactSum slack = band_.error;
    slack.AddExtended(level_);
    AddTotal(routes_, slack, x, TSign::Minus);
    if (x == first_) slackAtFirst_ = slack;
    if (!largest || CompareExact(slack, *largest) > 0) largest = slack;
  }
  slack_ = *largest;
  return slack_.Sign() >= 0;
}

// Steps whose residue is negligible beside the slack (2 e_s at most a
// 256th of it) leave the lattice: their residue is left free within its
// bounds. The unit 2^w: the least exponent of the costs that feed a step of
// the lattice, where the moduli then stay within 2^61 units; else the
// largest grid's 2^61st part, the finer bits of the costs then standing
// apart as bounded offsets. Steps whose grid is too fine for the unit
// leave the lattice too.
void TResidueQuestion::ChooseUnit() {
  constexpr int kNegligibleBits = 8;
  const int slackBit =
      slack_.Sign() > 0 ? slack_.TopBitExponent() : std::numeric_limits<int>::min();
  int largestGrid = std::numeric_limits<int>::min();
  int leastExponent = std::numeric_limits<int>::max();
  for (std::size_t s = 0; s < kSteps; ++s) {
    inLattice_[s] = rounds_[s] && (negligible_ == TNegligibleSteps::InTheLattice ||
                                   band_.steps[s].errorExponent + 1 + kNegligibleBits > slackBit);
    if (!inLattice_[s]) continue;
    largestGrid = std::max(largestGrid, band_.steps[s].mostGrid);
    for (std::size_t i = 0; i < 4; ++i) {
      if ((RoutesOfStep(s) >> i & 1) != 0 && routes_[i].parts.significand != 0) {
        leastExponent = std::min(leastExponent, routes_[i].parts.exponent);
      }
    }
  }
  if (largestGrid == std::numeric_limits<int>::min()) return;  // every step negligible
  unit_ = std::max(leastExponent, largestGrid - kMostModulusBits);
  for (std::size_t s = 0; s < kSteps; ++s) {
    inLattice_[s] = inLattice_[s] && band_.steps[s].leastGrid - unit_ >= kLeastModulusBits;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    costs_[i] = {routes_[i].parts.significand, routes_[i].parts.exponent - unit_,
                 routes_[i].CountSign()};
  }
}

// |c_s| <= e_s = 2^(error exponent), and c_s >= e_s - slack; in units,
// rounded outwards.
void TResidueQuestion::BoundResidues() {
  TInt128 total = 0;
  for (std::size_t s = 0; s < kSteps; ++s) {
    if (!rounds_[s]) continue;
    const int bits = band_.steps[s].errorExponent - unit_;
    floors_[s] = bits >= 0 ? TInt128{1} << bits : 0;
    high_[s] = bits >= 0 ? TInt128{1} << bits : 1;
    total += high_[s];
  }
  // A slack of 2 (sum of e_s) or more leaves every residue free.
  TExactSum twice;
  twice.Add(static_cast<TUint128>(2 * total), unit_);
  slackUnits_ = CompareExact(slack_, twice) >= 0 ? 2 * total
                                                 : static_cast<TInt128>(slack_.FloorAt(unit_)) + 1;
  for (std::size_t s = 0; s < kSteps; ++s) {
    if (rounds_[s]) low_[s] = std::max(-high_[s], floors_[s] - slackUnits_);
  }
}

// The coordinate of step s is k_s = Y_s - (sum of k_t over the lattice's
// steps t feeding s), Y_s = A_s(x) - z_s 2^(grid - w) the residue of the
// whole units of its exact input. Then k_s - c_s = -Phi_s(x) + (sum of c_t
// over the steps feeding s outside the lattice) - (sum of k_t - c_t over
// those inside), Phi_s the fractions of the units of the exact input.
void TResidueQuestion::BoundOffsets() {
  for (std::size_t s = 0; s < kSteps; ++s) {
    if (!inLattice_[s]) continue;
    TInt128 low = 0, high = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      if ((RoutesOfStep(s) >> i & 1) == 0) continue;
      const std::uint64_t atFirst = routes_[i].Count(first_), atLast = routes_[i].Count(last_);
      low = CheckedSubtract(low, FractionTimes(costs_[i], std::max(atFirst, atLast)).second);
      high = CheckedSubtract(high, FractionTimes(costs_[i], std::min(atFirst, atLast)).first);
    }
    fractionLow_[s] = low;  // of -Phi_s
    fractionHigh_[s] = high;
    for (std::size_t t = 0; t < s; ++t) {
      if (!rounds_[t] || !Feeds(t, s)) continue;
      if (inLattice_[t]) {
        low = CheckedSubtract(low, offsetHigh_[t]);
        high = CheckedSubtract(high, offsetLow_[t]);
      } else {
        low = CheckedAdd(low, low_[t]);
        high = CheckedAdd(high, high_[t]);
      }
    }
    offsetLow_[s] = low;
    offsetHigh_[s] = high;
  }
}

// The sum of the residues is what the level bounds: sum of c_s = T(x) -
// t(x) >= E - slack, a further constraint on Z = the sum of the lattice's
// coordinates. Where the last step that rounds is in the lattice and every
// other step feeds it (the last sum), Z is that step's Y: the sum of every
// residue less Phi, with no bounds of the steps left out to add. True where
// that bound narrows Z.
bool TResidueQuestion::BoundSum() {
  TInt128 least = 0, most = 0, natural = 0, allFloors = 0, allCeilings = 0;
  std::size_t lastStep = 0;
  for (std::size_t s = 0; s < kSteps; ++s) {
    if (!rounds_[s]) continue;
    lastStep = s;
    allFloors = CheckedAdd(allFloors, floors_[s]);
    allCeilings = CheckedAdd(allCeilings, high_[s]);
    least = CheckedAdd(least, floors_[s]);
    if (!inLattice_[s]) {
      least = CheckedSubtract(least, high_[s]);
      continue;
    }
    least = CheckedAdd(least, offsetLow_[s]);
    natural = CheckedAdd(natural, CheckedSubtract(offsetLow_[s], high_[s]));
    most = CheckedAdd(most, CheckedAdd(high_[s], offsetHigh_[s]));
  }
  bool fedLast = inLattice_[lastStep];
  for (std::size_t s = 0; s < lastStep && fedLast; ++s) fedLast = !rounds_[s] || Feeds(s, lastStep);
  if (fedLast) {
    least = CheckedAdd(allFloors, fractionLow_[lastStep]);
    most = CheckedAdd(allCeilings, fractionHigh_[lastStep]);
    natural = CheckedSubtract(fractionLow_[lastStep], allCeilings);
  }
  sumLow_ = std::max(CheckedSubtract(least, slackUnits_), natural);
  sumHigh_ = most;
  sumLeast_ = least;
  return sumLow_ > natural;
}

// An integer at least value / 2^unit, for |value| below 2^(unit + 120).
std::optional<TInt128> CeilingInUnits(const TExactSum& value, int unit) {
  constexpr int kMostBits = 120;
  if (value.Sign() == 0) return TInt128{0};
  TExactSum magnitude;
  magnitude.Add(value, value.Sign() < 0 ? TSign::Minus : TSign::Plus);
  if (magnitude.TopBitExponent() >= unit + kMostBits) return std::nullopt;
  const auto floor = static_cast<TInt128>(magnitude.FloorAt(unit));
  return value.Sign() > 0 ? floor + 1 : -floor;
}

// Where T is sloped, t(x) <= level needs the sum of the residues to be at
// least T(x) - level, which grows with x: with s' = floor(slope / 2^w), Z
// - s' (x - first) >= (T(first) - level) / 2^w - (the bounds of what is
// left out), a further constraint that follows the slope across the window.
// True where it applies.
bool TResidueQuestion::BoundSlopedSum() {
  TExactSum slope;
  for (const TRoute& route : routes_) {
    slope.Add(route.parts.significand, route.parts.exponent, route.CountSign());
  }
  if (slope.Sign() == 0) return false;
  // floor(slope / 2^w) = -ceil(-slope / 2^w).
  TExactSum negated;
  negated.Add(slope, TSign::Minus);
  const auto ceiling = CeilingInUnits(negated, unit_);
  const auto slackUnits = CeilingInUnits(slackAtFirst_, unit_);
  if (!ceiling || !slackUnits) return false;
  slope_ = -*ceiling;
  const TInt128 acrossWindow = CheckedMultiply(*slope_, last_ - first_);
  slopedLow_ = CheckedSubtract(sumLeast_, *slackUnits);
  slopedHigh_ = CheckedAdd(sumHigh_, std::max<TInt128>(0, -acrossWindow));
  return true;
}

bool TResidueQuestion::CellAboveLevel(unsigned grids) const {
  for (std::size_t k = 0; k < straddlingCount_; ++k) {
    if ((grids >> k & 1) != 0) continue;  // the finer grid, the lower binade
    // The coarser grid's binade, of inputs at least 2^binade.
    const int binade = band_.steps[straddling_[k]].mostGrid + kExtendedDigits - 1;
    if (std::ldexp(Extended(1), binade) > level_) return true;
  }
  return false;
}

int TResidueQuestion::GridOf(std::size_t s, unsigned grids) const {
  for (std::size_t k = 0; k < straddlingCount_; ++k) {
    if (straddling_[k] == s && (grids >> k & 1) != 0) return band_.steps[s].leastGrid;
  }
  return band_.steps[s].mostGrid;
}

bool TResidueQuestion::TiesOften(std::size_t s, unsigned grids) const {
  const TStep& step = band_.steps[s];
  const int grid = GridOf(s, grids);
  // The error bound reaches half the grid (in the finer grid's cell of a
  // sum with two, the bound over both is more than that: doc: "Sums with
  // two grids"), and the input has bits below the grid (in that cell it
  // may have none: the step is exact there).
  return inLattice_[s] && step.errorExponent >= grid - 1 && step.inputLowest >= unit_ &&
         step.inputLowest < grid && grid - step.inputLowest <= kFrequentTieBits;
}

// A_s(x) = slope x + start modulo 2^bits, in units: the whole units of
// step s's exact input at x = first + X, X the lattice's first coordinate.
TResidueQuestion::TCongruence TResidueQuestion::CongruenceOf(std::size_t s, int bits) const {
  const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
  TCongruence congruence{0, 0, mask};
  for (std::size_t i = 0; i < 4; ++i) {
    if ((RoutesOfStep(s) >> i & 1) == 0) continue;
    const std::uint64_t whole = WholeUnitsModulo(costs_[i], bits);
    congruence.slope =
        (congruence.slope + (costs_[i].countSign == TSign::Minus ? 0 - whole : whole)) & mask;
    const TUint128 atFirst = TUint128{whole} * (routes_[i].Count(first_) & mask);
    congruence.start = (congruence.start + static_cast<std::uint64_t>(atFirst)) & mask;
  }
  return congruence;
}

// The bounds of step s's residue in units in a cell: within the half of
// its grid there (the finer of two grids bounds it more), and where ties
// are excluded (the cell has the result an odd multiple of the grid, and
// a tie goes to even) short of the half by the input's least bit.
std::pair<TInt128, TInt128> TResidueQuestion::ResidueBounds(std::size_t s, int grid,
                                                            TTies ties) const {
  const TInt128 half = TInt128{1} << (grid - 1 - unit_);
  TInt128 low = std::max(low_[s], -half), high = std::min(high_[s], half);
  if (ties == TTies::Excluded) {
    const TInt128 least = TInt128{1} << (band_.steps[s].inputLowest - unit_);
    low = std::max(low, -half + least);
    high = std::min(high, half - least);
  }
  return {low, high};
}

// k_s = Y_s - (sum of k_t over the lattice's steps t feeding s), in step
// order: the vector's Y coordinates turned into k coordinates.
void TResidueQuestion::ToCoordinates(TLatticeVector& vector,
                                     const std::array<std::size_t, kSteps>& coordinate) const {
  for (std::size_t s = 0; s < kSteps; ++s) {
    for (std::size_t t = 0; t < s && inLattice_[s]; ++t) {
      if (inLattice_[t] && Feeds(t, s)) {
        vector[coordinate[s]] = CheckedSubtract(vector[coordinate[s]], vector[coordinate[t]]);
      }
    }
  }
}

// The bounds of Z, the sum of the coordinates, and where T is sloped of Z
// less the slope times X, as further constraints.
void TResidueQuestion::AddSumConstraints(TLatticeBox& box) const {
  TLatticeConstraint& sum = box.constraints[static_cast<std::size_t>(box.constraintCount++)];
  for (std::size_t c = 1; c < static_cast<std::size_t>(box.dimension); ++c) sum.row[c] = 1;
  sum.low = sumLow_;
  sum.high = sumHigh_;
  if (!slope_) return;
  TLatticeConstraint& sloped = box.constraints[static_cast<std::size_t>(box.constraintCount++)];
  sloped.row = sum.row;
  sloped.row[0] = -*slope_;
  sloped.low = slopedLow_;
  sloped.high = slopedHigh_;
}

// The lattice of (x - first, the coordinates...) for one cell: Y_s = A_s(x)
// modulo 2^(grid - w), or modulo twice that with the result's parity fixed
// where ties are frequent; k from Y by forward substitution; the bounds of
// Z as further constraints.
TLatticeBox TResidueQuestion::LatticeOf(const TCell& cell) const {
  std::array<std::size_t, kSteps> coordinate{};
  TLatticeBox box;
  box.dimension = 1;
  box.basis[0][0] = 1;
  box.high[0] = last_ - first_;
  for (std::size_t s = 0; s < kSteps; ++s) {
    if (!inLattice_[s]) continue;
    const std::size_t c = coordinate[s] = static_cast<std::size_t>(box.dimension++);
    const int grid = GridOf(s, cell.grids);
    const bool parity = TiesOften(s, cell.grids);
    const bool odd = parity && (cell.parities >> s & 1) != 0;
    const int bits = grid - unit_ + (parity ? 1 : 0);
    TCongruence congruence = CongruenceOf(s, bits);
    // An odd result: 2^(grid - w) more.
    if (odd)
      congruence.start = (congruence.start - (std::uint64_t{1} << (bits - 1))) & congruence.mask;
    const auto [low, high] = ResidueBounds(s, grid, odd ? TTies::Excluded : TTies::Possible);
    box.basis[0][c] = congruence.slope;
    box.basis[c][c] = TInt128{1} << bits;
    box.origin[c] = congruence.start;
    box.low[c] = CheckedAdd(low, offsetLow_[s]);
    box.high[c] = CheckedAdd(high, offsetHigh_[s]);
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(box.dimension); ++i) {
    ToCoordinates(box.basis[i], coordinate);
  }
  ToCoordinates(box.origin, coordinate);
  AddSumConstraints(box);
  return box;
}

TReducedBases::TShape TResidueQuestion::ShapeOf(unsigned grids) const {
  TReducedBases::TShape shape;
  for (std::size_t s = 0; s < kSteps; ++s) {
    if (inLattice_[s]) {
      shape.modulusBits[s] = GridOf(s, grids) - unit_ + (TiesOften(s, grids) ? 1 : 0);
    }
  }
  shape.unit = unit_;
  shape.widthBits = BitWidth(static_cast<TUint128>(last_ - first_ + 1));
  return shape;
}

unsigned TResidueQuestion::TieSteps(unsigned grids) const {
  unsigned tieSteps = 0;
  for (std::size_t s = 0; s < kSteps; ++s) {
    if (TiesOften(s, grids)) tieSteps |= 1u << s;
  }
  return tieSteps;
}

unsigned TResidueQuestion::OneParityPairs(unsigned grids) const {
  const unsigned tieSteps = TieSteps(grids);
  unsigned pairs = 0;
  for (std::size_t p = 0; p < alikeCount_; ++p) {
    const unsigned pair = alikePairs_[p];
    const auto i = static_cast<std::size_t>(std::countr_zero(pair));
    const auto j = static_cast<std::size_t>(std::bit_width(pair) - 1);
    if ((tieSteps & pair) == pair && GridOf(i, grids) == GridOf(j, grids)) pairs |= pair;
  }
  return pairs;
}

bool TResidueQuestion::ParitiesPossible(unsigned oneParityPairs, unsigned parities) const {
  for (std::size_t p = 0; p < alikeCount_; ++p) {
    const unsigned pair = alikePairs_[p];
    if ((oneParityPairs & pair) == pair && std::popcount(parities & pair) == 1) return false;
  }
  return true;
}

std::int64_t TResidueQuestion::CellsOfParities(unsigned grids) const {
  // The pairs are disjoint: each one-parity pair halves the cells.
  return std::int64_t{1} << (std::popcount(TieSteps(grids)) -
                             std::popcount(OneParityPairs(grids)) / 2);
}

std::int64_t TResidueQuestion::SetUpWork() const {
  std::int64_t dimension = 1;
  for (const bool in : inLattice_) dimension += in ? 1 : 0;
  std::int64_t work = 0;
  for (unsigned grids = 0; grids < (1u << straddlingCount_); ++grids) {
    if (CellAboveLevel(grids)) continue;
    if (bases_.Find(ShapeOf(grids)) == nullptr) {
      work += work::kPreparationPerDimensionSquared * dimension * dimension;
    }
    work += work::kCell * CellsOfParities(grids);
  }
  return work;
}

bool TResidueQuestion::Afford(std::int64_t cost, std::int64_t mostWork) {
  if (candidates_.work + cost > mostWork) return false;
  candidates_.work += cost;
  return true;
}

// Every cell of parities for one choice of grids: one lattice, reduced
// once (or kept from an earlier window), with the cells' origins and boxes.
bool TResidueQuestion::ListCells(unsigned grids, std::int64_t mostWork,
                                 std::size_t mostCandidates) {
  const unsigned tieSteps = TieSteps(grids);
  const TReducedBases::TShape shape = ShapeOf(grids);
  const TPreparedLattice* lattice = bases_.Find(shape);
  if (lattice == nullptr) {
    std::int64_t dimension = 1;
    for (const bool in : inLattice_) dimension += in ? 1 : 0;
    if (!Afford(work::kPreparationPerDimensionSquared * dimension * dimension, mostWork)) {
      return false;
    }
    lattice = &bases_.Keep(shape, TPreparedLattice(LatticeOf({grids, 0})));
  }
  // Room for the candidates allowed at once (the plan search's 512), so that
  // the vector does not grow, with its old and new storage held together.
  constexpr std::size_t kRoom = 1024;
  std::vector<TLatticeVector> points;
  points.reserve(std::min(mostCandidates, kRoom) + 1);
  const unsigned oneParityPairs = OneParityPairs(grids);
  // Every subset of the tie steps, as a mask over the steps.
  for (unsigned parities = 0;; parities = (parities - tieSteps) & tieSteps) {
    if (ParitiesPossible(oneParityPairs, parities) &&
        !ListCell(*lattice, {grids, parities}, mostWork, mostCandidates, points)) {
      return false;
    }
    if (parities == tieSteps) break;
  }
  return true;
}

bool TResidueQuestion::ListCell(const TPreparedLattice& lattice, const TCell& cell,
                                std::int64_t mostWork, std::size_t mostCandidates,
                                std::vector<TLatticeVector>& points) {
  const TLatticeBox box = LatticeOf(cell);
  if (EmptyBox(box)) return true;
  if (!Afford(work::kCell, mostWork)) return false;
  points.clear();
  std::vector<std::int64_t>& plans = candidates_.plans;
  const std::size_t allowed = mostCandidates - std::min(mostCandidates, plans.size());
  // The tries the window allows size it; the work the search allows bounds
  // every piece.
  const TListing listing = lattice.ListPoints(box, mostTries_ - candidates_.tries, points, allowed,
                                              mostWork - candidates_.work);
  candidates_.tries += listing.nodes;
  candidates_.work += listing.work;
  for (const TLatticeVector& point : points) {
    plans.push_back(first_ + static_cast<std::int64_t>(point[0]));
  }
  return listing.complete;
}

TCandidates TResidueQuestion::Run(std::int64_t mostWork, std::size_t mostCandidates,
                                  std::int64_t mostTries, std::int64_t scanWork) {
  mostTries_ = mostTries;
  candidates_.work = work::kResidueQuestion;
  try {
    if (const auto listing = Prepare()) {
      candidates_.listing = *listing;
      return candidates_;
    }
    if (SetUpWork() > scanWork) {
      candidates_.listing = TCandidateListing::CheaperToScan;
      return candidates_;
    }
    for (unsigned grids = 0; grids < (1u << straddlingCount_); ++grids) {
      if (CellAboveLevel(grids)) continue;
      if (!ListCells(grids, mostWork, mostCandidates)) {
        candidates_.listing = TCandidateListing::TooMuchWork;
        return candidates_;
      }
    }
    return candidates_;
  } catch (const TLatticeOverflow&) {
    return {TCandidateListing::Unmodelled, {}, candidates_.work, candidates_.tries};
  }
}

}  // namespace

const TPreparedLattice* TReducedBases::Find(const TShape& shape) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (shapes_[i] == shape) return &*lattices_[i];
  }
  return nullptr;
}

const TPreparedLattice& TReducedBases::Keep(const TShape& shape, TPreparedLattice&& lattice) {
  const std::size_t slot = next_;
  shapes_[slot] = shape;
  lattices_[slot].reset();
  lattices_[slot].emplace(std::move(lattice));
  next_ = (next_ + 1) % kKept;
  count_ = std::min(count_ + 1, kKept);
  return *lattices_[slot];
}

TCandidates CandidatesAtOrBelow(const TRoutes& routes, const TBand& band, Extended level,
                                std::int64_t first, std::int64_t last, std::int64_t mostWork,
                                std::size_t mostCandidates, TNegligibleSteps negligible,
                                TReducedBases& bases, std::int64_t mostTries,
                                std::int64_t scanWork) {
  return TResidueQuestion(routes, band, level, first, last, negligible, bases)
      .Run(mostWork, mostCandidates, mostTries, scanWork);
}

}  // namespace transport

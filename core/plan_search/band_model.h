// What the plan search knows of the evaluation of the totals over a band of
// plans (doc/plan-search.md, "Bands and their error model"): the four routes
// as counts that rise or fall with X11 times costs split into odd
// significand and exponent; the exact total T(x), affine in x; and for each
// of the seven steps of the evaluation (four products, three sums) whether
// it is zero, proven exact, or may round, with the grids it may round to and
// a bound on its rounding error.
//
// Precondition of every function here: the task's costs are finite, and the
// plans asked about are feasible.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/extended.h"
#include "core/plan_search/exact_arithmetic.h"
#include "core/task.h"

namespace transport {

enum class TCountDirection : unsigned char { Rises, Falls };

// One route: its cost and its count offset +- x (X11 = x, X12 = Supply1 - x,
// X21 = Demand1 - x, X22 = Demand2 - Supply1 + x).
struct TRoute {
  double cost;
  TDoubleParts parts;  // of the cost's magnitude
  TCountDirection direction;
  std::int64_t offset;

  std::uint64_t Count(std::int64_t x) const {
    return static_cast<std::uint64_t>(direction == TCountDirection::Falls ? offset - x
                                                                          : offset + x);
  }
  TSign CountSign() const {
    return direction == TCountDirection::Falls ? TSign::Minus : TSign::Plus;
  }
};

using TRoutes = std::array<TRoute, 4>;

TRoutes RoutesOf(const TTransportTask& task);

// Adds (or subtracts) the exact total of routes 0 to routes - 1 of plan x.
void AddTotal(const TRoutes& routes, TExactSum& sum, std::int64_t x, TSign sign = TSign::Plus,
              std::size_t routeCount = 4);

// The total of plan x in Extended without regard to the order of rounding:
// a guess, for placing searches, never for deciding.
Extended ApproxTotal(const TRoutes& routes, std::int64_t x, std::size_t routeCount = 4);

// The steps of an evaluation, numbered s = 0 to 6: steps 0 to 3 the
// products of routes 0 to 3, steps 4 to 6 the sums, step s adding product
// s - 3 to the result of step s - 1 (of step 0 for s = 4).
inline constexpr std::size_t kSteps = 7;
inline constexpr std::size_t kFirstSum = 4;

enum class TStepKind : unsigned char {
  Zero,    // its result is 0 on the whole band
  Exact,   // proven exact on the whole band
  Rounds,  // may round
};

struct TStep {
  TStepKind kind = TStepKind::Zero;
  // Where it rounds: the ulp exponents of the least and the largest binade
  // its input may lie in, e with |rounding error| <= 2^e, and the least bit
  // its input may have (it is a multiple of 2^inputLowest).
  int leastGrid = 0, mostGrid = 0;
  int errorExponent = 0;
  int inputLowest = 0;
};

struct TBand {
  std::int64_t first = 0, last = 0;
  std::array<TStep, kSteps> steps{};
  TExactSum error;  // E: |t(x) - T(x)| <= E on the band
  Extended errorApprox = 0;
  bool exact = true;  // no step rounds: t = T
  // A step's input may reach the top binade, where it may round to infinity.
  // The model holds for every plan whose total is finite (doc: "Overflow").
  bool mayOverflow = false;
};

// The model of the band [first, last]. Precondition: first <= last.
TBand ModelBand(const TRoutes& routes, std::int64_t first, std::int64_t last);

}  // namespace transport

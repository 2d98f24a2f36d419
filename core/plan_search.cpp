// The fast plan search. It returns what the reference scan returns, bit for
// bit. The rule it rests on: the scan stores its best total as a double and
// takes a later plan only when that plan's total t(x), in Extended, lies
// strictly below the stored double. So the stored double never grows; it is
// D = (double) min t from the first plan that rounds to D on, and from then on
// every plan whose total lies below D takes over. The scan's winner is
//
//   W = max(F, L)   F = the smallest x with (double) t(x) == D,
//                   L = the largest x with t(x) < D (W = F when there is none).
//
// Where D is infinite the scan compares the Extended totals instead, and
// keeps the first of the cheapest. With U(d), the largest Extended value that
// rounds to the double d, all three come from one question: the first or the
// last x in a range with t(x) <= level. D is the least double d for which some
// t(x) <= U(d), F the first such x, and L the last x with t(x) <= the Extended
// number below D.
//
// That question is answered from the exact total T(x), affine in x, held in
// integers (exact_arithmetic.h), and a bound E on |t(x) - T(x)| over a band
// of plans: half an ulp for every step (product or sum) that may round, from
// the binade of its largest input, a sum's error at most its smaller operand,
// and nothing for steps proven exact. Where T(x) - E > level the plan is
// surely above; where T(x) + E <= level surely at or below. Levels are
// Extended values, so this includes the grid argument: a band with T - E above
// the Extended number below D holds no total below D. The range is cut into
// bands where no product and no partial sum changes binade, with tighter
// bounds, and on such a band the rounding has structure:
//
// - Every rounding depends only on its input modulo 2^(K+1), in units of the
//   least bit q of the costs, K the largest ulp exponent of a step that may
//   round; so t(x + 2^(K+1)) = t(x) + 2^(K+1) (T(x + 1) - T(x)) exactly, and
//   one or two periods stand for the band.
// - Where the totals are flat and the costs share one odd significand M (or
//   two, each group's total flat), every rounding depends on r = x M modulo
//   2^(K+1) (or on one such residue per group) through the products'
//   roundings, which change at known residues: t is one number on each class
//   of residues between them (each pair of classes), and a class's first or
//   last plan is found by a Euclid-like recursion (residue_search.h).
// - A sum whose smaller operand stays strictly within half an ulp of one
//   multiple of the ulp adds a constant to the larger: the routes of the
//   smaller are taken out of both.
// - With two significands far apart, a product added to a partial sum on
//   the sum's grid changes the total only where the sum does: its classes
//   come from the sum, and each group's residue is taken modulo what still
//   moves the inputs.
//
// What the bounds leave open otherwise is scanned, and where that would be
// more than a share of the plans, all of them are.
#include "core/plan_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "core/exact_arithmetic.h"
#include "core/plan_search_internal.h"
#include "core/reference_scan.h"
#include "core/residue_search.h"

namespace transport {

TFeasibleRange FeasibleRange(const TTransportTask& task) {
  // X22 = Demand2 - Supply1 + X11 must not be negative.
  const auto low = std::max<std::int64_t>(0, std::int64_t{task.Supply1} - task.Demand2);
  return {static_cast<std::int32_t>(low), std::min(task.Supply1, task.Demand1)};
}

TTransportPlan PlanWithX11(const TTransportTask& task, std::int32_t x11) {
  const std::int32_t x12 = task.Supply1 - x11;
  return {x11, x12, task.Demand1 - x11, task.Demand2 - x12, 0.0};
}

Extended PlanTotal(const TTransportTask& task, std::int32_t x11) {
  const TTransportPlan plan = PlanWithX11(task, x11);
  Extended total = Extended(plan.X11) * Extended(task.Cost11);
  total += Extended(plan.X12) * Extended(task.Cost12);
  total += Extended(plan.X21) * Extended(task.Cost21);
  total += Extended(plan.X22) * Extended(task.Cost22);
  return total;
}

namespace {

constexpr int kDigits = std::numeric_limits<Extended>::digits;
// The ulp of the subnormal Extended numbers.
constexpr int kLeastUlp = std::numeric_limits<Extended>::min_exponent - kDigits;
// Extended numbers lie below 2^kOverflowBinade.
constexpr int kOverflowBinade = std::numeric_limits<Extended>::max_exponent;
// Periods and moduli up to 2^62 keep the residue arithmetic in 64 bits.
constexpr int kLargestModulusBits = 62;
// The most classes (or rectangles) of residues of one band, whatever its length.
constexpr std::int64_t kMostClasses = std::int64_t{1} << 20;

// The exponent of the ulp of Extended numbers in [2^binade, 2^(binade + 1)).
int UlpExponent(int binade) { return std::max(binade - kDigits + 1, kLeastUlp); }

int BitWidth(TUint128 value) {
  const auto high = static_cast<std::uint64_t>(value >> 64);
  return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                    : std::bit_width(static_cast<std::uint64_t>(value)));
}

// Half the distance from a finite non-negative double to the next one up
// (for DBL_MAX, to 2^1024).
Extended HalfUlpOfDouble(double value) {
  constexpr int kLeastExponent = std::numeric_limits<double>::min_exponent - 1;  // -1022
  const int exponent = value == 0 ? kLeastExponent : std::max(kLeastExponent, std::ilogb(value));
  return std::ldexp(Extended(1), exponent - std::numeric_limits<double>::digits);
}

// The largest Extended number that rounds to the double value: the midpoint
// to the next double up where the tie goes to value (an even significand),
// the Extended number below it otherwise. A double itself where Extended is
// double.
Extended LargestRoundingTo(double value) {
  if (std::isinf(value) || !kHasExtendedPrecision) return value;
  const Extended midpoint = Extended(value) + HalfUlpOfDouble(value);
  const bool even = (std::bit_cast<std::uint64_t>(value) & 1) == 0;
  return even ? midpoint : std::nextafter(midpoint, Extended(0));
}

enum class TDirection { Up, Down };  // the first or the last plan that holds

// Thrown when the bands left open hold too many plans: the search then scans.
struct TOverBudget {};

// The steps of the evaluation of a total: the products 1-1, 1-2, 2-1, 2-2,
// then the three sums.
constexpr int kSteps = 7;
constexpr int kFirstSum = 4;

// What the bounds know of one step over a band of plans.
struct TStep {
  bool zero = false;      // its result is 0 on the whole band
  bool rounds = false;    // not proven exact
  int ulp = 0;            // where it rounds: exponent of the largest ulp of its input
  bool steady = true;     // it is exact, or its input keeps one binade, or its exact
                          // value keeps still
  bool oneBinade = true;  // it is exact, or its input keeps one binade
  // A sum that adds a constant to one operand: its input keeps one binade, in
  // which the larger operand lies (so it is on the grid), while the other
  // stays strictly within half an ulp of offset * 2^ulp over the band, so the
  // result is the larger plus that. 1: the product is lost; 2: the partial
  // sum before.
  int absorbs = 0;
  TUint128 offset = 0;
};

// The classes of residues of a flat band (see ClassesOf): with one group of
// routes of one significand, classes of r = x * M modulo 2^modulusBits; with
// two, rectangles of a class of each.
struct TClasses {
  int groups = 0;
  int modulusBits = 0;
  std::array<std::vector<std::uint64_t>, 2> starts;  // of the classes of each group
  std::vector<Extended> totals;  // of each class or rectangle; NaN where no plan has it
  Extended least = std::numeric_limits<Extended>::infinity();
  // With two groups, the least total of all rectangles, each worked out from
  // its residues, bounds the totals of the band's plans from below
  // (rectangles that they never meet only lower it). On a band shorter than
  // 2^J it is all there is: no plan stands for every rectangle it meets.
  bool bounded = false;
  TExactSum leastBound;
  bool bounding = false;   // the band is shorter than 2^J
  bool farGroups = false;  // the classes of FarGroupCuts
};

struct TBand {
  std::int64_t first = 0, last = 0;
  std::array<TStep, kSteps> steps{};
  TExactSum error;  // E, with |t(x) - T(x)| <= E on the band
  Extended errorApprox = 0;
  bool exact = true;   // no step rounds: t = T
  bool steady = true;  // every step that reaches the total steady, and no total can overflow
  // The routes whose products reach the total (the others are absorbed, or
  // zero): bit i for route i; and the largest ulp among the steps that round
  // on the way from them to the total. Only these decide the totals.
  unsigned live = 0;
  std::array<bool, kSteps> reaches{};  // each step's result reaches the total
  int liveLargestUlp = std::numeric_limits<int>::min();
  bool classesTried = false;  // classes is set where they apply
  std::optional<TClasses> classes;
  // With flat totals and a period shorter than the band, the least total of
  // a period, which is the band's least; NaN until one period is scanned.
  Extended periodLeast = std::numeric_limits<Extended>::quiet_NaN();
};

struct TInterval {
  std::int64_t first, last;
  bool Empty() const { return first > last; }
};

class PlanSearch {
 public:
  PlanSearch(const TTransportTask& task, const TSearchTuning& tuning)
      : task_(task),
        tuning_(tuning),
        low_(FeasibleRange(task).Low),
        high_(FeasibleRange(task).High) {
    const double costs[] = {task.Cost11, task.Cost12, task.Cost21, task.Cost22};
    const std::int64_t offsets[] = {0, task.Supply1, task.Demand1,
                                    std::int64_t{task.Demand2} - task.Supply1};
    for (std::size_t i = 0; i < 4; ++i) {
      // Counts: X11 rises with x, X12 and X21 fall, X22 rises.
      const bool finite = std::isfinite(costs[i]);
      finite_ = finite_ && finite;
      routes_[i] = {costs[i], finite ? SplitDouble(std::fabs(costs[i])) : TDoubleParts{0, 0},
                    i == 1 || i == 2, offsets[i]};
    }
    if (!finite_) return;
    for (std::size_t j = 0; j < 4; ++j) {
      TExactSum slope;
      for (std::size_t i = 0; i <= j; ++i) {
        slope.Add(routes_[i].parts.significand, routes_[i].parts.exponent, routes_[i].falls);
      }
      slopeSigns_[j] = slope.Sign();
      slopeApprox_ += routes_[j].falls ? -Extended(costs[j]) : Extended(costs[j]);
    }
  }

  TSearchOutcome Run() {
    const std::int64_t plans = high_ - low_ + 1;
    if (plans < tuning_.scanFewerThan) return Scanned(TSearchPath::ScanOfFewPlans);
    if (finite_) {
      budget_ = plans / tuning_.giveUpAfterOneIn;
      try {
        global_ = Model(low_, high_);
        Note(global_.exact ? TSearchPath::ExactTotals : TSearchPath::ErrorBounds);
        const std::int64_t winner = Winner();
        TTransportPlan plan = PlanWithX11(task_, static_cast<std::int32_t>(winner));
        const Extended total = Total(winner);
        plan.Total = static_cast<double>(total);
        return {{plan, total}, path_, paths_};
      } catch (const TOverBudget&) {
      }
    }
    return Scanned(TSearchPath::FullScan);
  }

 private:
  // What the structure of the rounding needs to know of a set of routes (those
  // that reach the total on a band): the least exponent of their costs, the
  // sign of their slope, and their groups of one cost significand.
  struct TRouteSet {
    int leastExponent = std::numeric_limits<int>::max();
    int slopeSign = 0;
    Extended slopeApprox = 0;
    std::array<std::uint64_t, 2> groups{};     // the significands of the groups
    std::array<int, 4> group{-1, -1, -1, -1};  // each route's group, -1 outside the set
    int groupCount = 0;                        // 3 where there are more than two
    // In the partial total of the set's routes up to j, the costs of each
    // group add up to zero (with the signs of the counts).
    std::array<bool, 4> partialsCancel{};
    bool groupsCancel = false;  // one or two groups, each with a flat total
  };

  const TRouteSet& RouteSet(unsigned mask) {
    std::optional<TRouteSet>& cached = routeSets_[mask];
    if (cached) return *cached;
    TRouteSet set;
    TExactSum slope;
    for (std::size_t i = 0; i < 4; ++i) {
      const TRoute& route = routes_[i];
      if ((mask >> i & 1) == 0 || route.parts.significand == 0) continue;
      set.leastExponent = std::min(set.leastExponent, route.parts.exponent);
      slope.Add(route.parts.significand, route.parts.exponent, route.falls);
      set.slopeApprox += route.falls ? -Extended(route.cost) : Extended(route.cost);
      if (set.groupCount == 3) continue;  // too many groups already
      int g = 0;
      while (g < set.groupCount &&
             set.groups[static_cast<std::size_t>(g)] != route.parts.significand) {
        ++g;
      }
      if (g == 2) {
        set.groupCount = 3;  // a third significand
        continue;
      }
      if (g == set.groupCount) {
        set.groups[static_cast<std::size_t>(set.groupCount++)] = route.parts.significand;
      }
      set.group[i] = g;
    }
    set.slopeSign = slope.Sign();
    set.groupsCancel = set.groupCount == 1 || set.groupCount == 2;
    for (std::size_t j = 0; j < 4 && set.groupsCancel; ++j) {
      bool cancel = true;
      for (int g = 0; g < set.groupCount; ++g) {
        TExactSum partial;
        for (std::size_t i = 0; i <= j; ++i) {
          if (set.group[i] == g) partial.AddPowerOfTwo(routes_[i].parts.exponent, routes_[i].falls);
        }
        cancel = cancel && partial.Sign() == 0;
      }
      set.partialsCancel[j] = cancel;
    }
    set.groupsCancel = set.groupsCancel && set.partialsCancel[3];
    cached = set;
    return *cached;
  }

  TSearchOutcome Scanned(TSearchPath path) {
    Note(path);
    return {ScanCheapestPlan(task_, low_, high_), path_, paths_};
  }

  struct TRoute {
    double cost;
    TDoubleParts parts;  // of its magnitude
    bool falls;          // its count falls as x rises
    std::int64_t offset;
  };

  std::uint64_t Count(const TRoute& route, std::int64_t x) const {
    return static_cast<std::uint64_t>(route.falls ? route.offset - x : route.offset + x);
  }

  Extended Total(std::int64_t x) const { return PlanTotal(task_, static_cast<std::int32_t>(x)); }

  Extended ApproxTotal(std::int64_t x, std::size_t routes = 4) const {
    Extended total = 0;
    for (std::size_t i = 0; i < routes; ++i) {
      total += static_cast<Extended>(Count(routes_[i], x)) * Extended(routes_[i].cost);
    }
    return total;
  }

  // Adds (or subtracts) the exact total of the first `routes` products of plan x.
  void AddTotal(TExactSum& sum, std::int64_t x, bool subtract = false,
                std::size_t routes = 4) const {
    for (std::size_t i = 0; i < routes; ++i) {
      const TRoute& route = routes_[i];
      sum.Add(TUint128{Count(route, x)} * route.parts.significand, route.parts.exponent, subtract);
    }
  }

  void Note(TSearchPath path) {
    path_ = std::max(path_, path);
    paths_ |= 1u << static_cast<unsigned>(path);
  }

  void Spend(std::int64_t plans) {
    spent_ += plans;
    if (spent_ > budget_) throw TOverBudget{};
  }

  // The j with (j - 1/2) 2^ulp < least and most < (j + 1/2) 2^ulp, if any:
  // then every value in [least, most] rounds to j 2^ulp on a grid of 2^ulp,
  // whatever the parity. Precondition: most < 2^(ulp + 126).
  static std::optional<TUint128> NearestMultiple(const TExactSum& least, const TExactSum& most,
                                                 int ulp) {
    if (most.Sign() < 0) return std::nullopt;
    const TUint128 halves = most.FloorAt(ulp - 1);  // most / 2^(ulp - 1), rounded down
    const TUint128 j = (halves + 1) / 2;
    TExactSum above = most, below = least;
    above.Add(2 * j + 1, ulp - 1, true);
    if (j == 0) {
      below.AddPowerOfTwo(ulp - 1);
    } else {
      below.Add(2 * j - 1, ulp - 1, true);
    }
    if (above.Sign() >= 0 || below.Sign() <= 0) return std::nullopt;
    return j;
  }

  // The bounds over the band [first, last]. A step that rounds errs by at
  // most half the ulp of its input's binade; a sum RN(a + b) also by at most
  // the smaller of a and b, which are representable (what an absorbed tiny
  // term costs). A step is exact where its operands are multiples of 2^e and
  // its result is below 2^(e + kDigits), or where one operand is zero.
  TBand Model(std::int64_t first, std::int64_t last) const {
    TBand band;
    band.first = first;
    band.last = last;
    std::array<int, kSteps> lowest{};  // a step's result is a multiple of 2^lowest
    std::array<int, kSteps> bound{};   // and at most 2^bound
    constexpr int kMayBeZero = std::numeric_limits<int>::min();
    std::array<int, kSteps> floor{};  // and at least 2^floor, or kMayBeZero
    floor.fill(kMayBeZero);
    bool mayOverflow = false;
    auto roundsAt = [&band](TStep& step, int ulp, int errorExponent) {
      step.rounds = true;
      step.ulp = ulp;
      band.exact = false;
      band.error.AddPowerOfTwo(errorExponent);
      band.errorApprox += std::ldexp(Extended(1), errorExponent);
    };
    constexpr int kExact = std::numeric_limits<int>::min();
    std::array<int, 4> productError{};  // the exponent of each product's error bound, or kExact
    productError.fill(kExact);
    for (std::size_t i = 0; i < 4; ++i) {
      const TRoute& route = routes_[i];
      const std::uint64_t atFirst = Count(route, first), atLast = Count(route, last);
      const std::uint64_t most = std::max(atFirst, atLast), least = std::min(atFirst, atLast);
      TStep& step = band.steps[i];
      if (route.parts.significand == 0 || most == 0) {
        step.zero = true;
        continue;
      }
      lowest[i] = route.parts.exponent;
      const int width = BitWidth(TUint128{most} * route.parts.significand);
      const int top = width - 1 + route.parts.exponent;
      bound[i] = top + 1;
      if (least > 0) {
        floor[i] = BitWidth(TUint128{least} * route.parts.significand) - 1 + route.parts.exponent;
      }
      mayOverflow = mayOverflow || top >= kOverflowBinade - 1;
      const int ulp = UlpExponent(top);
      if (ulp > route.parts.exponent) {
        step.steady = least > 0 && BitWidth(TUint128{least} * route.parts.significand) == width;
        step.oneBinade = step.steady;
        roundsAt(step, ulp, ulp - 1);
        productError[i] = ulp - 1;
        // A rounded result of at least 2^floor is a multiple of that binade's ulp.
        if (least > 0) lowest[i] = std::max(lowest[i], UlpExponent(floor[i]));
      }
    }
    // The sums: the input of sum j is the exact partial total of the routes
    // up to j, give or take the errors of the steps before it.
    TExactSum atFirst, atLast;
    AddTotal(atFirst, first, false, 1);
    AddTotal(atLast, last, false, 1);
    TExactSum beforeError;  // the errors of the steps up to the partial sum before sum j
    if (productError[0] != kExact) beforeError.AddPowerOfTwo(productError[0]);
    for (std::size_t j = 1; j < 4; ++j) {
      const TRoute& route = routes_[j];
      TExactSum feeding = beforeError;  // and of the product j
      if (productError[j] != kExact) feeding.AddPowerOfTwo(productError[j]);
      const TExactSum partialFirst = atFirst, partialLast = atLast;
      atFirst.Add(TUint128{Count(route, first)} * route.parts.significand, route.parts.exponent);
      atLast.Add(TUint128{Count(route, last)} * route.parts.significand, route.parts.exponent);
      const std::size_t s = kFirstSum + j - 1;
      const std::size_t before = j == 1 ? 0 : s - 1;
      TStep& step = band.steps[s];
      const bool zeroBefore = band.steps[before].zero, zeroHere = band.steps[j].zero;
      step.zero = zeroBefore && zeroHere;
      if (zeroBefore || zeroHere) {  // passes the other operand on, exactly
        if (!step.zero) {
          lowest[s] = zeroBefore ? lowest[j] : lowest[before];
          bound[s] = zeroBefore ? bound[j] : bound[before];
          floor[s] = zeroBefore ? floor[j] : floor[before];
        }
        beforeError = feeding;
        continue;
      }
      lowest[s] = std::min(lowest[before], lowest[j]);
      TExactSum upperFirst = atFirst, upperLast = atLast, lowerFirst = atFirst, lowerLast = atLast;
      upperFirst.Add(feeding);
      upperLast.Add(feeding);
      lowerFirst.Add(feeding, true);
      lowerLast.Add(feeding, true);
      const int top = std::max(upperFirst.TopBitExponent(), upperLast.TopBitExponent());
      bound[s] = top + 1;
      mayOverflow = mayOverflow || top >= kOverflowBinade - 1;
      if (lowerFirst.Sign() > 0 && lowerLast.Sign() > 0) {
        floor[s] = std::min(lowerFirst.TopBitExponent(), lowerLast.TopBitExponent());
      }
      const int ulp = UlpExponent(top);
      if (ulp > lowest[s]) {
        const bool oneBinade = floor[s] == top;
        step.oneBinade = oneBinade;
        step.steady = oneBinade || slopeSigns_[j] == 0;
        const int halfUlp = ulp - 1;
        std::optional<TUint128> offset;
        if (oneBinade && floor[before] >= top) {
          // The product's least and largest values, as evaluated.
          const auto count = [&](std::int64_t x) { return static_cast<Extended>(Count(route, x)); };
          TExactSum least, most;
          least.AddExtended(count(first) * Extended(route.cost));
          most.AddExtended(count(last) * Extended(route.cost));
          if (route.falls) std::swap(least, most);
          offset = NearestMultiple(least, most, ulp);
          if (offset) step.absorbs = 1;
        } else if (oneBinade && floor[j] >= top) {
          // The partial sum before, give or take the errors so far.
          const bool rises = CompareExact(partialFirst, partialLast) <= 0;
          TExactSum least = rises ? partialFirst : partialLast;
          TExactSum most = rises ? partialLast : partialFirst;
          least.Add(beforeError, true);
          most.Add(beforeError);
          offset = NearestMultiple(least, most, ulp);
          if (offset) step.absorbs = 2;
        }
        if (offset) {
          // The result is the larger operand plus the offset: no finer bits.
          step.offset = *offset;
          lowest[s] = step.absorbs == 1 ? lowest[before] : lowest[j];
          if (step.offset != 0) lowest[s] = std::min(lowest[s], ulp);
        }
        if (floor[s] != kMayBeZero) lowest[s] = std::max(lowest[s], UlpExponent(floor[s]));
        const int error = std::min({halfUlp, bound[before], bound[j]});
        roundsAt(step, ulp, error);
        feeding.AddPowerOfTwo(error);
      }
      beforeError = feeding;
    }
    // From the total back: which steps reach it.
    std::array<bool, kSteps>& reaches = band.reaches;
    reaches[kSteps - 1] = true;
    for (std::size_t s = kSteps - 1; s >= kFirstSum; --s) {
      const std::size_t before = s == kFirstSum ? 0 : s - 1, product = s - kFirstSum + 1;
      reaches[before] = reaches[s] && band.steps[s].absorbs != 2;
      reaches[product] = reaches[s] && band.steps[s].absorbs != 1;
    }
    band.steady = !mayOverflow;
    for (std::size_t s = 0; s < kSteps; ++s) {
      const TStep& step = band.steps[s];
      if (!reaches[s] || step.zero) continue;
      if (s < kFirstSum) band.live |= 1u << s;
      band.steady = band.steady && step.steady;
      if (step.rounds && step.absorbs == 0) {
        band.liveLargestUlp = std::max(band.liveLargestUlp, step.ulp);
      }
    }
    return band;
  }

  // Where in [first, last] T(x) + offset <= level holds, offset being E or
  // -E (negative): an interval, as T is affine in x.
  TInterval Holding(const TBand& band, bool negative, Extended level, std::int64_t first,
                    std::int64_t last) const {
    TExactSum base = band.error;
    if (negative) {
      base = TExactSum();
      base.Add(band.error, true);
    }
    base.AddExtended(level, true);
    auto holds = [&](std::int64_t x) {
      TExactSum sum = base;
      AddTotal(sum, x);
      return sum.Sign() <= 0;
    };
    const int slope = slopeSigns_[3];
    if (slope == 0) return holds(first) ? TInterval{first, last} : TInterval{first, first - 1};
    // A guess where the line crosses level, for the galloping to start from.
    // The division is guarded: the rounded slope may be zero, or the quotient
    // beyond the range (even infinite) where the exact one is not.
    const Extended offset = negative ? -band.errorApprox : band.errorApprox;
    const Extended steps = (level - offset - ApproxTotal(first)) / slopeApprox_;
    std::int64_t guess = first;
    if (std::isfinite(steps)) {
      guess = first + static_cast<std::int64_t>(
                          std::clamp(steps, Extended(0), static_cast<Extended>(last - first)));
    }
    if (slope > 0) return {first, LastHolding(first, last, guess, holds)};
    return {FirstHolding(first, last, guess, holds), last};
  }

  // The first (Up) or last (Down) x in [first, last] with t(x) <= level.
  std::optional<std::int64_t> Find(Extended level, std::int64_t first, std::int64_t last,
                                   TDirection direction) {
    if (first > last || !(level >= 0)) return std::nullopt;  // no total lies below 0
    if (std::isinf(level)) return direction == TDirection::Up ? first : last;
    return FindIn(level, first, last, direction, global_, true);
  }

  // Find with the bounds of band, which holds [first, last]; over the whole
  // range, the open part is searched band by band.
  std::optional<std::int64_t> FindIn(Extended level, std::int64_t first, std::int64_t last,
                                     TDirection direction, TBand& band, bool wholeRange) {
    const TInterval maybe = Holding(band, true, level, first, last);
    if (maybe.Empty()) {
      if (!wholeRange) Note(TSearchPath::BandBounds);
      return std::nullopt;
    }
    const TInterval sure =
        band.exact ? maybe : Holding(band, false, level, maybe.first, maybe.last);
    std::int64_t from = maybe.first, to = maybe.last;
    std::optional<std::int64_t> surely;  // a plan surely at or below level
    if (!sure.Empty()) {
      if (direction == TDirection::Up) {
        surely = sure.first;
        to = sure.first - 1;
      } else {
        surely = sure.last;
        from = sure.last + 1;
      }
    }
    if (from > to) {
      if (!wholeRange) Note(TSearchPath::BandBounds);
      return surely;
    }
    const auto found = wholeRange ? SearchBands(level, from, to, direction)
                                  : SearchOpen(level, from, to, direction, band);
    return found ? found : surely;
  }

  std::optional<std::int64_t> SearchBands(Extended level, std::int64_t from, std::int64_t to,
                                          TDirection direction) {
    if (to - from + 1 <= tuning_.scanOpenBandsUpTo) return Scan(level, from, to, direction);
    MakeBands();
    const auto bandOf = [this](std::int64_t x) {
      return static_cast<std::size_t>(std::upper_bound(bandStarts_.begin(), bandStarts_.end(), x) -
                                      bandStarts_.begin() - 1);
    };
    const std::size_t firstBand = bandOf(from), lastBand = bandOf(to);
    for (std::size_t i = 0; i <= lastBand - firstBand; ++i) {
      const std::size_t k = direction == TDirection::Up ? firstBand + i : lastBand - i;
      const std::int64_t bandLast = k + 1 < bandStarts_.size() ? bandStarts_[k + 1] - 1 : high_;
      if (!bands_[k]) bands_[k] = Model(bandStarts_[k], bandLast);
      const auto found = FindIn(level, std::max(from, bandStarts_[k]), std::min(to, bandLast),
                                direction, *bands_[k], false);
      if (found) return found;
    }
    return std::nullopt;
  }

  std::optional<std::int64_t> SearchOpen(Extended level, std::int64_t from, std::int64_t to,
                                         TDirection direction, TBand& band) {
    const std::int64_t plans = to - from + 1;
    if (plans > tuning_.scanOpenBandsUpTo && band.steady &&
        band.liveLargestUlp != std::numeric_limits<int>::min()) {
      const TRouteSet& set = RouteSet(band.live);
      if (!band.classesTried) {
        band.classesTried = true;
        band.classes = ClassesOf(band, set);
      }
      // Far groups whose bound leaves the level open are left to the period
      // or the scan: the rectangles cannot tell which plans reach it.
      if (band.classes && (!band.classes->farGroups || Excludes(*band.classes, level))) {
        return ByClasses(level, from, to, direction, *band.classes, set);
      }
      // Where every step rounds below the least bit of the costs, the period is 1.
      const int periodBits = std::max(0, band.liveLargestUlp - set.leastExponent + 1);
      if (periodBits < kLargestModulusBits) {
        // Flat totals need one period, sloped ones two.
        const std::int64_t period = std::int64_t{1} << periodBits;
        if (set.slopeSign == 0 ? period < plans : period <= plans / 2) {
          return ByPeriod(level, from, to, direction, periodBits, band, set);
        }
      }
    }
    return Scan(level, from, to, direction);
  }

  std::optional<std::int64_t> Scan(Extended level, std::int64_t from, std::int64_t to,
                                   TDirection direction) {
    Note(TSearchPath::OpenBandsScanned);
    constexpr std::int64_t kChunk = 1 << 16;  // plans scanned between looks at the budget
    while (from <= to) {
      const std::int64_t plans = std::min(kChunk, to - from + 1);
      Spend(plans);
      if (direction == TDirection::Up) {
        for (const std::int64_t end = from + plans; from < end; ++from) {
          if (Total(from) <= level) return from;
        }
      } else {
        for (const std::int64_t end = to - plans; to > end; --to) {
          if (Total(to) <= level) return to;
        }
      }
    }
    return std::nullopt;
  }

  // The band [from, to] repeats with the period 2^periodBits: t(x + P) =
  // t(x) + P * slope. Going down, with totals that do not rise, the last plan
  // at or below level, if any, lies in the top period; with rising totals, a
  // plan x of the top period stands for x - P, x - 2P, ..., the first of them
  // at or below level being x - k(x) P, so the answer lies in the period
  // where k is least, k* from the least total of the top period. Going up,
  // mirrored.
  struct TPeriodScan {
    std::optional<std::int64_t> found;  // the first plan met at or below level
    Extended least;                     // the least total of the plans scanned
  };

  // Scans count plans up or down from start, noting their least total, and
  // stops at the first at or below level where asked to. Four minima in turn:
  // one would tie every total to the comparison before it.
  TPeriodScan ScanPeriod(Extended level, std::int64_t start, std::int64_t count,
                         TDirection direction, bool stopAtLevel) {
    Spend(count);
    const std::int64_t step = direction == TDirection::Up ? 1 : -1;
    std::array<Extended, 4> least;
    least.fill(std::numeric_limits<Extended>::infinity());
    for (std::int64_t i = 0; i < count; ++i) {
      const std::int64_t x = start + step * i;
      const Extended total = Total(x);
      if (stopAtLevel && total <= level) return {x, total};
      Extended& slot = least[static_cast<std::size_t>(i & 3)];
      if (total < slot) slot = total;
    }
    return {std::nullopt, std::min(std::min(least[0], least[1]), std::min(least[2], least[3]))};
  }

  std::optional<std::int64_t> ByPeriod(Extended level, std::int64_t from, std::int64_t to,
                                       TDirection direction, int periodBits, TBand& band,
                                       const TRouteSet& set) {
    Note(TSearchPath::PeriodScanned);
    const std::int64_t period = std::int64_t{1} << periodBits;
    const bool down = direction == TDirection::Down;
    const int slope = set.slopeSign;
    if (slope == 0) {
      // Every period of the band holds the same totals: the least of one
      // tells whether any lies at or below level, and then one lies in the
      // first period searched.
      if (std::isnan(band.periodLeast)) {
        band.periodLeast = ScanPeriod(level, band.first, period, TDirection::Up, false).least;
      }
      if (band.periodLeast > level) return std::nullopt;
    }
    if (down ? slope <= 0 : slope >= 0) {
      return down ? Scan(level, to - period + 1, to, direction)
                  : Scan(level, from, from + period - 1, direction);
    }
    const TPeriodScan scan = ScanPeriod(level, down ? to : from, period, direction, true);
    if (scan.found) return scan.found;
    const Extended least = scan.least;
    // The least k >= 1 with k P |slope| >= least - level.
    TExactSum gap;
    gap.AddExtended(least, true);
    gap.AddExtended(level);
    auto enough = [&](std::int64_t k) {
      TExactSum sum = gap;
      for (std::size_t i = 0; i < 4; ++i) {
        if ((band.live >> i & 1) == 0) continue;
        const TRoute& route = routes_[i];
        // slope = sum of +-costs; going up it is negative, so -slope is added.
        sum.Add(TUint128{static_cast<std::uint64_t>(k)} * route.parts.significand,
                route.parts.exponent + periodBits, route.falls == down);
      }
      return sum.Sign() >= 0;
    };
    const std::int64_t most = (to - from) / period + 1;
    // A guess for the galloping, guarded as in Holding: the rounded slope may
    // be zero or the quotient infinite where the exact ones are not.
    const Extended ratio =
        (least - level) / (std::fabs(set.slopeApprox) * static_cast<Extended>(period));
    const std::int64_t guess =
        std::isfinite(ratio)
            ? static_cast<std::int64_t>(std::clamp(ratio, Extended(1), Extended(most)))
            : 1;
    const std::int64_t k = FirstHolding(1, most, guess, enough);
    if (down) {
      const std::int64_t top = to - k * period;
      if (top < from) return std::nullopt;
      return Scan(level, std::max(from, top - period + 1), top, direction);
    }
    const std::int64_t bottom = from + k * period;
    if (bottom > to) return std::nullopt;
    return Scan(level, bottom, std::min(to, bottom + period - 1), direction);
  }

  // Where every group of routes with one cost significand M has a flat
  // partial total (so the totals are flat), and every product with a cost
  // rounds: in units of 2^q (q the least exponent of the costs), a product of
  // count n = +-x + b and cost M 2^s rounds at bit k, and how depends only on
  // r = x * M modulo 2^J (J = modulusBits, above every step's rounding bit):
  // its input is +-2^s r + c modulo 2^J. Its rounded value changes at the
  // values of r where the input crosses a midpoint between multiples of 2^k;
  // between them every rounded product keeps its value modulo 2^J, and with
  // them every sum and the total (an exact product would move with r, and
  // the sums with it; and the errors of a group cancel as its total is
  // flat). So the total is one number on each class of residues between such
  // values, or with two groups on each rectangle of a class of each: one plan
  // of it decides it. With one group the plans of a class in the band are
  // found by the Euclid-like search; with two, whether a rectangle holds a
  // plan: y = x * Ma runs through all residues in any 2^J plans, and x * Mb
  // is c y + g with c = Mb / Ma modulo 2^J. Empty where this does not apply,
  // or there are too many classes.
  std::optional<TClasses> ClassesOf(const TBand& band, const TRouteSet& set) {
    if (!set.groupsCancel) return std::nullopt;
    TClasses classes;
    classes.groups = set.groupCount;
    classes.modulusBits = band.liveLargestUlp - set.leastExponent + 1;
    // (Below 1 every rounding is the same on every plan: periods handle it.)
    if (classes.modulusBits < 1 || classes.modulusBits > kLargestModulusBits) return std::nullopt;
    const std::uint64_t modulus = std::uint64_t{1} << classes.modulusBits;
    for (std::size_t j = 1; j < 4; ++j) {
      const TStep& sum = band.steps[kFirstSum + j - 1];
      if (sum.rounds && !sum.oneBinade && !set.partialsCancel[j]) return std::nullopt;
    }
    // Rectangles that no plan of a band shorter than 2^J meets cannot be
    // told from those that some plan meets: their totals are worked out from
    // residues instead, for a lower bound.
    classes.bounding =
        set.groupCount == 2 && band.last - band.first + 1 < static_cast<std::int64_t>(modulus);
    // A class decided by a plan costs some 0.3 us, a rectangle worked out
    // from residues some 0.1 us, a plan scanned some 3 ns: on long bands
    // more of them are worth it.
    const std::int64_t plansPerClass = classes.bounding ? 32 : 256;
    const auto limit = static_cast<std::size_t>(std::clamp<std::int64_t>(
        (band.last - band.first + 1) / plansPerClass, tuning_.residueClassesUpTo, kMostClasses));
    std::size_t rectangles = 1;
    // Worked out from residues, a rectangle costs what some 32 plans scanned do.
    const auto farLimit = static_cast<std::size_t>((band.last - band.first + 1) / 32);
    const bool far =
        classes.bounding && FarGroupCuts(band, set, classes, std::min(limit, farLimit));
    if (far) {
      classes.farGroups = true;
      rectangles = classes.starts[0].size() * classes.starts[1].size();
    }
    for (int g = 0; g < set.groupCount && !far; ++g) {
      auto cuts = GroupCuts(band, set, g, classes.modulusBits, limit);
      if (!cuts) return std::nullopt;
      rectangles *= cuts->size();
      if (rectangles > limit) return std::nullopt;
      classes.starts[static_cast<std::size_t>(g)] = std::move(*cuts);
    }
    const auto end = [modulus](const std::vector<std::uint64_t>& cuts, std::size_t c) {
      return c + 1 < cuts.size() ? cuts[c + 1] - 1 : modulus - 1;
    };
    const std::vector<std::uint64_t>& first = classes.starts[0];
    const std::vector<std::uint64_t>& second = classes.starts[1];
    Spend(static_cast<std::int64_t>(rectangles));
    if (set.groupCount == 2) {
      classes.bounded = LeastByResidues(band, set, classes);
      if (classes.bounding) {
        if (!classes.bounded) return std::nullopt;
        return classes;
      }
    }
    classes.totals.assign(rectangles, std::numeric_limits<Extended>::quiet_NaN());
    auto decide = [&](std::size_t k, std::int64_t plan) {
      classes.totals[k] = Total(plan);
      classes.least = std::min(classes.least, classes.totals[k]);
    };
    const std::uint64_t ma = set.groups[0] % modulus;
    if (set.groupCount == 1) {
      for (std::size_t c = 0; c < first.size(); ++c) {
        const auto plan =
            FirstInResidues(band.first, band.last, ma, modulus, first[c], end(first, c));
        if (plan) decide(c, *plan);
      }
      return classes;
    }
    const std::uint64_t mask = modulus - 1;
    const std::uint64_t inverse = InverseOfOdd(ma) & mask;
    const std::uint64_t ratio =
        static_cast<std::uint64_t>(TUint128{set.groups[1] % modulus} * inverse) & mask;
    const auto at = [&](std::uint64_t factor) {
      return static_cast<std::uint64_t>(TUint128{static_cast<std::uint64_t>(band.first)} * factor) &
             mask;
    };
    const std::uint64_t startA = at(ma), startB = at(set.groups[1] % modulus);
    const std::uint64_t shift =
        (startB + modulus - (static_cast<std::uint64_t>(TUint128{ratio} * startA) & mask)) & mask;
    for (std::size_t a = 0; a < first.size(); ++a) {
      const std::uint64_t low = first[a], high = end(first, a);
      const std::uint64_t lowImage =
          static_cast<std::uint64_t>(TUint128{ratio} * low + shift) & mask;
      for (std::size_t b = 0; b < second.size(); ++b) {
        const auto step = FirstStepInto(ratio, lowImage, modulus, second[b], end(second, b));
        if (!step || *step > high - low) continue;
        const std::uint64_t y = low + *step;
        const auto offset = static_cast<std::int64_t>(
            static_cast<std::uint64_t>(TUint128{(y + modulus - startA) & mask} * inverse) & mask);
        decide(a * second.size() + b, band.first + offset);
      }
    }
    return classes;
  }

  // A product's input as a function of r in [0, 2^J) that is congruent to
  // it modulo 2^J, in units of 2^q: start + step r where the count rises
  // with x, start + step (2^J - r) where it falls (never below zero).
  struct TProxy {
    TUint128 start, step;
    bool falls;
    std::uint64_t modulus;
    TUint128 At(std::uint64_t r) const {
      return falls ? start + step * (modulus - r) : start + step * r;
    }
  };

  // With residueBits, for r in [0, 2^residueBits) only, where the step is a
  // multiple of 2^(J - residueBits): r and r + 2^residueBits give congruent inputs.
  TProxy ProxyOf(const TRoute& route, int leastExponent, int modulusBits,
                 int residueBits = 0) const {
    const std::uint64_t modulus = std::uint64_t{1} << modulusBits;
    const auto signedModulus = static_cast<std::int64_t>(modulus);
    const auto offset = static_cast<std::uint64_t>(
        ((route.offset % signedModulus) + signedModulus) % signedModulus);
    const TUint128 step = TUint128{1} << (route.parts.exponent - leastExponent);
    const TUint128 start = (TUint128{offset} * route.parts.significand % modulus) * step % modulus;
    return {start, step, route.falls, residueBits > 0 ? std::uint64_t{1} << residueBits : modulus};
  }

  // v rounded to a multiple of 2^bit, ties to even (bit >= 1).
  static TUint128 RoundAt(TUint128 v, int bit) {
    const TUint128 grid = TUint128{1} << bit, half = grid / 2;
    const TUint128 down = v >> bit << bit, rest = v - down;
    const bool up = rest > half || (rest == half && ((v >> bit) & 1) != 0);
    return up ? down + grid : down;
  }

  // The least v with RoundAt(v, bit) >= w.
  static TUint128 LeastRoundingTo(TUint128 w, int bit) {
    if (w == 0) return 0;
    const TUint128 grid = TUint128{1} << bit;
    const TUint128 index = (w + grid - 1) >> bit;  // of the least multiple of 2^bit at or above w
    // Its midpoint below rounds to it where its index is even.
    return index * grid - grid / 2 + ((index & 1) == 0 ? 0 : 1);
  }

  // The values of r in [1, 2^J) at which the rounded product with this proxy
  // changes, where it rounds at bit roundingBit (in units).
  static void AddChanges(std::vector<std::uint64_t>& cuts, const TProxy& proxy, int roundingBit) {
    const TUint128 grid = TUint128{1} << roundingBit, half = grid / 2;
    const TUint128 lowest = proxy.At(proxy.falls ? proxy.modulus - 1 : 0);
    const TUint128 highest = proxy.At(proxy.falls ? 0 : proxy.modulus - 1);
    // v(r) rounds up past the multiple j 2^k from LeastRoundingTo((j + 1) 2^k) on.
    for (TUint128 j = lowest >= half ? (lowest - half) / grid : 0; j * grid + half <= highest;
         ++j) {
      const TUint128 tie = LeastRoundingTo((j + 1) * grid, roundingBit);
      if (tie <= lowest || tie > highest) continue;
      if (const auto r = FirstPast(proxy, tie)) cuts.push_back(*r);
    }
  }

  // The first r in [1, 2^J) at which the proxy has passed v: risen to v or
  // more, or fallen below it.
  static std::optional<std::uint64_t> FirstPast(const TProxy& proxy, TUint128 v) {
    if (proxy.falls ? v > proxy.At(0) : v <= proxy.start) return std::nullopt;  // at r = 0
    const TUint128 r = proxy.falls ? (proxy.At(0) - v) / proxy.step + 1
                                   : (v - proxy.start + proxy.step - 1) / proxy.step;
    if (r < 1 || r >= proxy.modulus) return std::nullopt;
    return static_cast<std::uint64_t>(r);
  }

  // Where the rounded sum of a constant and a rounded product changes, for r
  // in [low, high]: within a class where the other operand keeps its value,
  // the sum's input is that plus a staircase of the product, and the rounded
  // sum changes only where the staircase passes its midpoints. False where
  // the cuts grow past limit.
  static bool AddSumChanges(std::vector<std::uint64_t>& cuts, std::uint64_t low, std::uint64_t high,
                            TUint128 other, const TProxy& product, int productBit, int sumBit,
                            std::size_t limit) {
    const TUint128 atLow = other + RoundAt(product.At(low), productBit);
    const TUint128 atHigh = other + RoundAt(product.At(high), productBit);
    const TUint128 least = std::min(atLow, atHigh), most = std::max(atLow, atHigh);
    const TUint128 grid = TUint128{1} << sumBit;
    for (TUint128 point = RoundAt(least, sumBit) + grid; point <= RoundAt(most, sumBit);
         point += grid) {
      // The sum rounds to point or above from input tie on, which the
      // rounded product reaches where its input passes the least value
      // rounding to tie - other.
      const TUint128 tie = LeastRoundingTo(point, sumBit);
      if (tie <= other) continue;
      const auto r = FirstPast(product, LeastRoundingTo(tie - other, productBit));
      if (r && *r > low && *r <= high) cuts.push_back(*r);
      if (cuts.size() > limit) return false;
    }
    return true;
  }

  static void SortCuts(std::vector<std::uint64_t>& cuts) {
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  }

  // The starts of the classes of residues of group g: where a rounded
  // product of the group changes. A product that changes more often than the
  // classes of what it is added to is stood for by its sum's changes within
  // each of them (AddSumChanges): routes 1-1 and 1-2 where both are in the
  // group and their sum rounds in one binade, and, where the group is every
  // live route, a later product and the partial sum before it. Empty where
  // there are too many.
  std::optional<std::vector<std::uint64_t>> GroupCuts(const TBand& band, const TRouteSet& set,
                                                      int g, int modulusBits,
                                                      std::size_t limit) const {
    const auto member = [&](std::size_t i) {
      return (band.live >> i & 1) != 0 && set.group[i] == g;
    };
    const auto changes = [&](std::size_t i) {
      const int bits = modulusBits + routes_[i].parts.exponent - band.steps[i].ulp;
      return bits > 30 ? limit + 1 : std::size_t{1} << bits;
    };
    const auto proxy = [&](std::size_t i) {
      return ProxyOf(routes_[i], set.leastExponent, modulusBits);
    };
    const auto bitOf = [&](std::size_t s) { return band.steps[s].ulp - set.leastExponent; };
    // An exact product moves with r, and the sums with it.
    for (std::size_t i = 0; i < 4; ++i) {
      if (member(i) && !band.steps[i].rounds) return std::nullopt;
    }
    const auto summable = [&](std::size_t s) {
      const TStep& sum = band.steps[s];
      return sum.rounds && sum.oneBinade && sum.absorbs == 0;
    };
    const bool bySum = member(0) && member(1) && summable(kFirstSum);
    // The later products stood for by their sums, where the partial sums
    // before them can be worked out from the residues.
    std::array<bool, 4> byLaterSum{};
    const std::optional<TProxyChain> chain =
        set.groupCount == 1 ? ChainOf(band, set, modulusBits) : std::nullopt;
    for (std::size_t j = 2; j < 4 && chain; ++j) {
      const std::size_t sum = kFirstSum + j - 1;
      byLaterSum[j] = member(j) && summable(sum) && !band.steps[sum - 1].zero && changes(j) > 64;
    }
    std::size_t planned = 1;
    for (std::size_t i = bySum ? 2 : 0; i < 4; ++i) {
      if (member(i) && !byLaterSum[i]) planned += changes(i);
    }
    const std::size_t outer = bySum && changes(1) < changes(0) ? 1 : 0, inner = 1 - outer;
    if (bySum) planned += changes(outer);
    if (planned > limit) return std::nullopt;
    std::vector<std::uint64_t> cuts{0};
    for (std::size_t i = 0; i < 2 && !bySum; ++i) {
      if (member(i)) AddChanges(cuts, proxy(i), bitOf(i));
    }
    if (bySum) {
      const TProxy outerProxy = proxy(outer);
      std::vector<std::uint64_t> outerCuts{0};
      AddChanges(outerCuts, outerProxy, bitOf(outer));
      SortCuts(outerCuts);
      for (std::size_t c = 0; c < outerCuts.size(); ++c) {
        const std::uint64_t low = outerCuts[c];
        const std::uint64_t high =
            c + 1 < outerCuts.size() ? outerCuts[c + 1] - 1 : outerProxy.modulus - 1;
        cuts.push_back(low);
        if (!AddSumChanges(cuts, low, high, RoundAt(outerProxy.At(low), bitOf(outer)), proxy(inner),
                           bitOf(inner), bitOf(kFirstSum), limit)) {
          return std::nullopt;
        }
      }
    }
    for (std::size_t j = 2; j < 4; ++j) {
      if (!member(j)) continue;
      if (!byLaterSum[j]) {
        AddChanges(cuts, proxy(j), bitOf(j));
        continue;
      }
      // Within each class so far the partial sum before keeps its value.
      SortCuts(cuts);
      const std::vector<std::uint64_t> before = cuts;
      const TProxy product = proxy(j);
      for (std::size_t c = 0; c < before.size(); ++c) {
        const std::uint64_t low = before[c];
        const std::uint64_t high = c + 1 < before.size() ? before[c + 1] - 1 : product.modulus - 1;
        std::array<TUint128, kSteps> value{};
        TInt128 error = 0;
        ChainValues(band, set, *chain, {low, low}, kFirstSum + j - 2, value, error);
        if (!AddSumChanges(cuts, low, high, value[kFirstSum + j - 2], product, bitOf(j),
                           bitOf(kFirstSum + j - 1), limit)) {
          return std::nullopt;
        }
      }
    }
    SortCuts(cuts);
    if (cuts.size() > limit) return std::nullopt;
    return cuts;
  }

  // Classes for a band shorter than 2^J with two groups, tried before
  // GroupCuts, which finds far too many where the significands lie far
  // apart (and sorts them before it knows): each group's residue is
  // taken modulo 2^(J - shift), shift the least exponent of its costs above
  // q, beyond which it no longer moves the inputs modulo 2^J; and a product
  // added to a partial sum on the grid of the sum (its ulp at least the
  // sum's) is stood for by the sum, which is that partial sum plus the
  // product rounded at the sum's bit: its changes, for either parity of the
  // partial sum (where the tie goes), not the product's own. Every step is
  // then fixed modulo 2^J on a rectangle, and so is the total; J is raised
  // above twice the sum of the steps' half ulps, so the total and the one
  // worked out from the rectangle's residues, both within that of T and
  // congruent, are one number. Only where every route reaches the total and
  // every product rounds. False where this does not apply or the cuts are
  // too many.
  bool FarGroupCuts(const TBand& band, const TRouteSet& set, TClasses& classes,
                    std::size_t limit) const {
    if (set.groupCount != 2) return false;
    for (std::size_t s = 0; s < kSteps; ++s) {
      if (!band.reaches[s] || band.steps[s].zero || band.steps[s].absorbs != 0) return false;
      if (s < kFirstSum && !band.steps[s].rounds) return false;
    }
    const auto bitOf = [&](std::size_t s) { return band.steps[s].ulp - set.leastExponent; };
    TUint128 errors = 0;  // twice the half ulps, in units
    for (std::size_t s = 0; s < kSteps; ++s) {
      if (band.steps[s].rounds) errors += TUint128{1} << bitOf(s);
    }
    int modulusBits = classes.modulusBits;
    while (modulusBits < kLargestModulusBits && (TUint128{1} << modulusBits) <= errors) {
      ++modulusBits;
    }
    if ((TUint128{1} << modulusBits) <= errors) return false;
    const auto onGrid = [&](std::size_t i) {
      if (i == 0) return false;
      const std::size_t s = kFirstSum + i - 1, before = i == 1 ? 0 : s - 1;
      const TStep& sum = band.steps[s];
      const TStep& partial = band.steps[before];
      return sum.rounds && sum.oneBinade && partial.rounds && partial.oneBinade &&
             partial.ulp >= sum.ulp;
    };
    // Each group's residue bits, and the changes planned, before any is found.
    std::array<int, 2> residueBits{};
    std::size_t planned = 1;
    for (int g = 0; g < 2; ++g) {
      int shift = std::numeric_limits<int>::max();
      for (std::size_t i = 0; i < 4; ++i) {
        if (set.group[i] == g) {
          shift = std::min(shift, routes_[i].parts.exponent - set.leastExponent);
        }
      }
      residueBits[static_cast<std::size_t>(g)] = modulusBits - shift;
      if (modulusBits - shift < 1) return false;
      std::size_t changes = 1;
      for (std::size_t i = 0; i < 4; ++i) {
        if (set.group[i] != g) continue;
        const int span = modulusBits - shift + routes_[i].parts.exponent - set.leastExponent;
        const int bit = onGrid(i) ? bitOf(kFirstSum + i - 1) : bitOf(i);
        const int changeBits = std::max(0, span - bit);  // give or take one
        if (changeBits > 30) return false;
        changes += std::size_t{2} << changeBits;
      }
      planned *= changes;
      if (planned > limit) return false;
    }
    for (int g = 0; g < 2; ++g) {
      const int bits = residueBits[static_cast<std::size_t>(g)];
      std::vector<std::uint64_t> cuts{0};
      for (std::size_t i = 0; i < 4; ++i) {
        if (set.group[i] != g) continue;
        const TProxy proxy = ProxyOf(routes_[i], set.leastExponent, modulusBits, bits);
        if (!onGrid(i)) {
          AddChanges(cuts, proxy, bitOf(i));
          continue;
        }
        const int bit = bitOf(kFirstSum + i - 1);
        for (const TUint128 other : {TUint128{0}, TUint128{1} << bit}) {
          if (!AddSumChanges(cuts, 0, proxy.modulus - 1, other, proxy, bitOf(i), bit, limit)) {
            return false;
          }
        }
      }
      SortCuts(cuts);
      classes.starts[static_cast<std::size_t>(g)] = std::move(cuts);
    }
    classes.modulusBits = modulusBits;
    return true;
  }

  // What working out the steps from residues needs: the proxies of the live
  // routes, and for the sums that add a constant, its residue in units and
  // the sum of the constants.
  struct TProxyChain {
    std::array<TProxy, 4> proxies{};
    std::array<TUint128, kSteps> offsets{};
    TExactSum constant;
  };

  // Empty where a sum that reaches the total straddles binades, or a
  // constant has bits below the least bit of the costs.
  std::optional<TProxyChain> ChainOf(const TBand& band, const TRouteSet& set,
                                     int modulusBits) const {
    TProxyChain chain;
    for (std::size_t s = kFirstSum; s < kSteps; ++s) {
      const TStep& step = band.steps[s];
      if (!band.reaches[s]) continue;
      if (step.rounds && step.absorbs == 0 && !step.oneBinade) return std::nullopt;
      if (step.absorbs == 0 || step.offset == 0) continue;
      const int shift = step.ulp - set.leastExponent;
      if (shift < 0) return std::nullopt;
      chain.constant.Add(step.offset, step.ulp);
      if (shift < modulusBits) {
        const TUint128 units = (TUint128{1} << (modulusBits - shift)) - 1;
        chain.offsets[s] = (step.offset & units) << shift;
      }
    }
    for (std::size_t i = 0; i < 4; ++i) {
      if ((band.live >> i & 1) != 0) {
        chain.proxies[i] = ProxyOf(routes_[i], set.leastExponent, modulusBits);
      }
    }
    return chain;
  }

  // The values of the steps up to last, in units and congruent to theirs
  // modulo 2^J, at the residues of the groups (where every product reaching
  // the total rounds); adds their rounding errors, each RN(v) - v for v the
  // input's proxy, to error.
  void ChainValues(const TBand& band, const TRouteSet& set, const TProxyChain& chain,
                   std::array<std::uint64_t, 2> residues, std::size_t last,
                   std::array<TUint128, kSteps>& value, TInt128& error) const {
    auto bitOf = [&](std::size_t s) { return band.steps[s].ulp - set.leastExponent; };
    for (std::size_t i = 0; i < 4; ++i) {
      if ((band.live >> i & 1) == 0) continue;
      const TUint128 input = chain.proxies[i].At(residues[static_cast<std::size_t>(set.group[i])]);
      value[i] = RoundAt(input, bitOf(i));
      error += static_cast<TInt128>(value[i]) - static_cast<TInt128>(input);
    }
    for (std::size_t s = kFirstSum; s <= last; ++s) {
      const TStep& step = band.steps[s];
      if (!band.reaches[s] || step.zero) continue;
      const std::size_t before = s == kFirstSum ? 0 : s - 1, product = s - kFirstSum + 1;
      const bool withBefore = !band.steps[before].zero && step.absorbs != 2;
      const bool withProduct = !band.steps[product].zero && step.absorbs != 1;
      const TUint128 input = (withBefore ? value[before] : 0) + (withProduct ? value[product] : 0);
      value[s] = input + chain.offsets[s];
      if (withBefore && withProduct && step.rounds) {
        value[s] = RoundAt(input, bitOf(s));
        error += static_cast<TInt128>(value[s]) - static_cast<TInt128>(input);
      }
    }
  }

  // The least total over the rectangles of classes, worked out from their
  // residues: with every product reaching the total rounding (in one binade),
  // every step's error is RN(v) - v for v its input's congruent proxy, so the
  // total is T of those routes (flat) plus the errors and the constants.
  // False where a sum straddles binades.
  bool LeastByResidues(const TBand& band, const TRouteSet& set, TClasses& classes) const {
    const std::optional<TProxyChain> chain = ChainOf(band, set, classes.modulusBits);
    if (!chain) return false;
    bool any = false;
    TInt128 leastError = 0;
    for (std::uint64_t residueA : classes.starts[0]) {
      for (std::uint64_t residueB : classes.starts[1]) {
        std::array<TUint128, kSteps> value{};
        TInt128 error = 0;
        ChainValues(band, set, *chain, {residueA, residueB}, kSteps - 1, value, error);
        if (!any || error < leastError) leastError = error;
        any = true;
      }
    }
    TExactSum bound;
    for (std::size_t i = 0; i < 4; ++i) {
      if ((band.live >> i & 1) == 0) continue;
      const TRoute& route = routes_[i];
      bound.Add(TUint128{Count(route, band.first)} * route.parts.significand, route.parts.exponent);
    }
    bound.Add(static_cast<TUint128>(leastError < 0 ? -leastError : leastError), set.leastExponent,
              leastError < 0);
    bound.Add(chain->constant);
    classes.leastBound = bound;
    return true;
  }

  static std::uint64_t InverseOfOdd(std::uint64_t odd) {
    std::uint64_t inverse = odd;  // right to 3 bits; each step doubles them
    for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
    return inverse;
  }

  // The least total of the rectangles lies above level: no plan of the band reaches it.
  static bool Excludes(const TClasses& classes, Extended level) {
    if (!classes.bounded) return false;
    TExactSum gap = classes.leastBound;
    gap.AddExtended(level, true);
    return gap.Sign() > 0;
  }

  std::optional<std::int64_t> ByClasses(Extended level, std::int64_t from, std::int64_t to,
                                        TDirection direction, const TClasses& classes,
                                        const TRouteSet& set) {
    Note(classes.groups == 2 ? TSearchPath::ResidueRectangles : TSearchPath::ResidueClasses);
    if (classes.bounded) {
      if (Excludes(classes, level)) return std::nullopt;
      if (classes.bounding) return Scan(level, from, to, direction);
    }
    if (!(classes.least <= level)) return std::nullopt;
    const std::uint64_t modulus = std::uint64_t{1} << classes.modulusBits;
    if (classes.groups == 2) {
      // A rectangle at or below level holds a plan in any 2^J plans of the band.
      const auto period = static_cast<std::int64_t>(modulus);
      return direction == TDirection::Up
                 ? Scan(level, from, std::min(to, from + period - 1), direction)
                 : Scan(level, std::max(from, to - period + 1), to, direction);
    }
    const std::vector<std::uint64_t>& starts = classes.starts[0];
    std::optional<std::int64_t> best;
    for (std::size_t c = 0; c < starts.size(); ++c) {
      if (!(classes.totals[c] <= level)) continue;
      const std::uint64_t low = starts[c];
      const std::uint64_t high = c + 1 < starts.size() ? starts[c + 1] - 1 : modulus - 1;
      const std::uint64_t factor = set.groups[0] % modulus;
      const auto plan = direction == TDirection::Up
                            ? FirstInResidues(from, to, factor, modulus, low, high)
                            : LastInResidues(from, to, factor, modulus, low, high);
      if (plan && (!best || (direction == TDirection::Up ? *plan < *best : *plan > *best))) {
        best = plan;
      }
    }
    return best;
  }

  // Cuts the range into bands where no product changes binade, and where no
  // partial sum can change binade but close to its crossings of powers of
  // two, which get bands of their own.
  void MakeBands() {
    if (!bandStarts_.empty()) return;
    std::vector<std::int64_t> starts{low_};
    auto cutAt = [&](std::int64_t x) {
      if (x > low_ && x <= high_) starts.push_back(x);
    };
    for (const TRoute& route : routes_) {
      const std::uint64_t significand = route.parts.significand;
      if (significand == 0) continue;
      const std::uint64_t most = std::max(Count(route, low_), Count(route, high_));
      // n * significand gains a bit at n = ceil(2^w / significand).
      for (int w = BitWidth(significand) - 1; w < 100; ++w) {
        const TUint128 n = ((TUint128{1} << w) + significand - 1) / significand;
        if (n > most) break;
        const auto count = static_cast<std::int64_t>(n);
        cutAt(route.falls ? route.offset - count + 1 : count - route.offset);
      }
    }
    for (std::size_t j = 1; j < 4; ++j) {
      if (slopeSigns_[j] == 0) continue;
      const Extended atLow = ApproxTotal(low_, j + 1), atHigh = ApproxTotal(high_, j + 1);
      const Extended slope = (atHigh - atLow) / static_cast<Extended>(high_ - low_);
      const Extended width = global_.errorApprox / std::fabs(slope) + 2;
      const Extended least =
          std::max(std::min(atLow, atHigh), std::numeric_limits<Extended>::min());
      const Extended most = std::max(atLow, atHigh);
      // Cuts only place bands (the bounds of every band are exact whatever the
      // cuts); where the rounded slope vanishes or the transition would
      // cover the range, none are worth placing.
      if (!std::isfinite(most) || !std::isfinite(width) || slope == 0 ||
          width > static_cast<Extended>(high_ - low_)) {
        continue;
      }
      // Crossings far below the largest value all lie next to where the
      // partial sum is zero: a few bands there are enough.
      const int top = std::ilogb(most);
      for (int binade = std::max(std::ilogb(least) + 1, top - 80); binade <= top; ++binade) {
        const Extended crossing =
            static_cast<Extended>(low_) + (std::ldexp(Extended(1), binade) - atLow) / slope;
        cutAt(static_cast<std::int64_t>(std::floor(crossing - width)));
        cutAt(static_cast<std::int64_t>(std::floor(crossing + width)) + 1);
      }
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    bandStarts_ = std::move(starts);
    bands_.resize(bandStarts_.size());
  }

  // A lower bound of every total: the larger of two. One from the bounds over
  // the whole range, min(T(low), T(high)) - E. The other from the plan m of
  // least T: every step errs by at most u = 2^-kDigits times its input (which
  // is at most T + |t - T|), plus half the least ulp h, so |t - T| <= 8 (u T +
  // h) for every plan, and t(x) >= T(m)(1 - 8u) - 8h >= t(m)(1 - 16u) - 16h.
  // Evaluated as below, with a margin of 32u for its own rounding.
  TExactSum LeastBound() const {
    TExactSum atLow, atHigh;
    AddTotal(atLow, low_);
    AddTotal(atHigh, high_);
    TExactSum least = CompareExact(atLow, atHigh) <= 0 ? atLow : atHigh;
    least.Add(global_.error, true);
    const Extended cheapest = Total(slopeSigns_[3] >= 0 ? low_ : high_);
    if (!std::isfinite(cheapest)) return least;  // only where Extended is double
    const Extended relative =
        cheapest - std::ldexp(cheapest, 5 - kDigits) - std::ldexp(Extended(1), kLeastUlp + 4);
    TExactSum other;
    if (relative > 0) other.AddExtended(relative);
    return CompareExact(other, least) > 0 ? other : least;
  }

  static bool Below(Extended value, const TExactSum& bound) {
    TExactSum exact;
    exact.AddExtended(value);
    return CompareExact(exact, bound) < 0;
  }

  std::int64_t Winner() {
    const Extended leastSeen = std::min(Total(low_), Total(high_));
    const TExactSum bound = LeastBound();
    // The doubles D may be: from the least one that a total at or above the
    // bound can round to, up to the rounded least total seen.
    const double top = static_cast<double>(leastSeen);
    // The bound lies within 32u of leastSeen, or closer: a few doubles below top.
    std::vector<double> ladder{top};
    while (ladder.back() > 0 &&
           !Below(LargestRoundingTo(std::nextafter(ladder.back(), 0.0)), bound)) {
      if (ladder.size() == 128) throw TOverBudget{};  // bounds far looser than they can be
      ladder.push_back(std::nextafter(ladder.back(), 0.0));
    }
    std::reverse(ladder.begin(), ladder.end());
    // The least rung that some total rounds to, with its first plan F.
    std::size_t lowRung = 0, highRung = ladder.size() - 1;
    std::optional<std::int64_t> firstPlan;
    while (lowRung < highRung) {
      const std::size_t middle = (lowRung + highRung) / 2;
      const auto found = Find(LargestRoundingTo(ladder[middle]), low_, high_, TDirection::Up);
      if (found) {
        highRung = middle;
        firstPlan = found;
      } else {
        lowRung = middle + 1;
      }
    }
    const double stored = ladder[highRung];  // D
    if (std::isinf(stored)) {
      // Every plan is beyond the double range. With double totals they are
      // all infinite and the first stays; else the first of the cheapest wins.
      return kHasExtendedPrecision ? FirstOfTheCheapest(bound, leastSeen) : low_;
    }
    if (!firstPlan || highRung == ladder.size() - 1) {
      firstPlan = Find(LargestRoundingTo(stored), low_, high_, TDirection::Up);
    }
    if (!kHasExtendedPrecision) return *firstPlan;  // a double total is never below D
    const auto lastBelow = Find(std::nextafter(Extended(stored), Extended(-1)), *firstPlan + 1,
                                high_, TDirection::Down);
    return lastBelow ? *lastBelow : *firstPlan;
  }

  // The first plan of the least Extended total, which lies from the bound up
  // to leastSeen.
  std::int64_t FirstOfTheCheapest(const TExactSum& bound, Extended leastSeen) {
    // The bound lies a few Extended ulps below leastSeen.
    std::vector<Extended> ladder{leastSeen};
    while (!Below(std::nextafter(ladder.back(), Extended(0)), bound)) {
      if (ladder.size() == 256) throw TOverBudget{};  // bounds far looser than they can be
      ladder.push_back(std::nextafter(ladder.back(), Extended(0)));
    }
    std::reverse(ladder.begin(), ladder.end());
    std::size_t lowRung = 0, highRung = ladder.size() - 1;
    std::optional<std::int64_t> found = Find(ladder[highRung], low_, high_, TDirection::Up);
    while (lowRung < highRung) {
      const std::size_t middle = (lowRung + highRung) / 2;
      const auto plan = Find(ladder[middle], low_, high_, TDirection::Up);
      if (plan) {
        highRung = middle;
        found = plan;
      } else {
        lowRung = middle + 1;
      }
    }
    return *found;
  }

  const TTransportTask& task_;
  const TSearchTuning tuning_;
  const std::int64_t low_, high_;
  std::array<TRoute, 4> routes_{};
  bool finite_ = true;
  std::array<std::optional<TRouteSet>, 16> routeSets_;  // by the mask of their routes
  std::array<int, 4> slopeSigns_{};                     // of the partial totals over routes 0..j
  Extended slopeApprox_ = 0;
  TBand global_;
  std::vector<std::int64_t> bandStarts_;
  std::vector<std::optional<TBand>> bands_;
  std::int64_t budget_ = 0, spent_ = 0;
  TSearchPath path_ = TSearchPath::ScanOfFewPlans;
  std::uint32_t paths_ = 0;
};

}  // namespace

TSearchOutcome RunPlanSearch(const TTransportTask& task, const TSearchTuning& tuning) {
  return PlanSearch(task, tuning).Run();
}

TCheapestPlan FindCheapestPlanWithTotal(const TTransportTask& task) {
  return RunPlanSearch(task, TSearchTuning{}).cheapest;
}

TTransportPlan FindCheapestPlan(const TTransportTask& task) {
  return FindCheapestPlanWithTotal(task).Plan;
}

}  // namespace transport

#include "core/plan_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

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

// The state of the reference scan after some plans: the best plan so far
// and its total, stored as a double as well as in Extended.
class ScanState {
 public:
  ScanState(std::int64_t x11, Extended total)
      : best_(x11), bestExtended_(total), stored_(static_cast<double>(total)) {}

  void Visit(std::int64_t x11, Extended total) {
    if (std::isinf(stored_) ? total < bestExtended_ : total < stored_) {
      best_ = x11;
      bestExtended_ = total;
      stored_ = static_cast<double>(total);
    }
  }

  std::int64_t best() const { return best_; }
  double stored() const { return stored_; }

 private:
  std::int64_t best_;
  Extended bestExtended_;
  double stored_;
};

TTransportPlan MakePlan(const TTransportTask& task, std::int64_t x11, double total) {
  TTransportPlan plan = PlanWithX11(task, static_cast<std::int32_t>(x11));
  plan.Total = total;
  return plan;
}

// Scans from `first` to `last` (64-bit, so that the loop ends at INT32_MAX).
ScanState Scan(const TTransportTask& task, std::int64_t first, std::int64_t last) {
  ScanState state(first, PlanTotal(task, static_cast<std::int32_t>(first)));
  for (std::int64_t x11 = first + 1; x11 <= last; ++x11) {
    state.Visit(x11, PlanTotal(task, static_cast<std::int32_t>(x11)));
  }
  return state;
}

constexpr int kPrecision = std::numeric_limits<Extended>::digits;

// u, the unit roundoff of Extended: 2^-kPrecision.
constexpr Extended kUnitRoundoff =
    Extended(1) / static_cast<Extended>(std::uint64_t{1} << (kPrecision - 1)) / 2;

// An evaluated total t of the exact total T (four non-negative products,
// three sums) obeys |t - T| <= 4u/(1-4u) * T. So T(1 + 4u/(1-4u)) <= t/(1-8u), and the same
// ratio below; t + t*16u, evaluated, is still above t/(1-8u) after its own
// rounding, and t - t*16u below t(1-8u).
constexpr Extended kNoiseMargin = 16 * kUnitRoundoff;

// Exponent e of the lowest set bit of a positive double: value = odd * 2^e.
int LowestBitExponent(double value) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return exponent - 53 + std::countr_zero(mantissa);
}

// True when every product and partial sum of every plan's total is exactly
// representable in Extended, so that evaluated totals are exact: all of them
// are multiples of 2^e0 (e0 the lowest bit among the costs) and below
// (Supply1 + Supply2) * max cost < 2^(kPrecision + e0).
bool TotalsAreExact(const TTransportTask& task) {
  const double costs[] = {task.Cost11, task.Cost12, task.Cost21, task.Cost22};
  int lowest = std::numeric_limits<int>::max();
  double largest = 0;
  for (double cost : costs) {
    if (cost == 0) continue;
    lowest = std::min(lowest, LowestBitExponent(cost));
    largest = std::max(largest, cost);
  }
  if (largest == 0) return true;
  const auto units = static_cast<std::uint64_t>(std::int64_t{task.Supply1} + task.Supply2);
  const auto unitsBits = static_cast<int>(std::bit_width(units));
  return std::ilogb(largest) + 1 + unitsBits <= kPrecision + lowest;
}

// Without an extended format, products of small costs and the margins of
// small totals may underflow, and large totals overflow, where the error
// bounds here do not hold.
bool ErrorBoundHolds(const TTransportTask& task) {
  if constexpr (kHasExtendedPrecision) {
    return true;  // counts times doubles stay far inside the extended range
  } else {
    double largest = 0;
    for (double cost : {task.Cost11, task.Cost12, task.Cost21, task.Cost22}) {
      if (cost != 0 && cost < 0x1p-900) return false;
      largest = std::max(largest, cost);
    }
    return largest < std::numeric_limits<double>::max() / 8 / 4294967296.0;
  }
}

// Half the distance from a finite non-negative double to the next one up
// (for DBL_MAX, to 2^1024), exact in Extended where that is extended.
Extended HalfUlpAbove(double value) {
  constexpr int kLeastExponent = std::numeric_limits<double>::min_exponent - 1;  // -1022
  const int exponent = value == 0 ? kLeastExponent : std::max(kLeastExponent, std::ilogb(value));
  return std::ldexp(Extended(1), exponent - std::numeric_limits<double>::digits);
}

// The largest x in [first, last] where holds(x) is true, found by galloping
// from guess and bisecting; first - 1 when none was met. holds must be sound
// for a prefix: true at x means the property holds everywhere up to x.
template <typename Holds>
std::int64_t LastHolding(std::int64_t first, std::int64_t last, std::int64_t guess, Holds holds) {
  if (first > last) return first - 1;
  guess = std::clamp(guess, first, last);
  std::int64_t yes = first - 1;  // holds here (or before the range)
  std::int64_t no = last + 1;    // found not holding here (or past the range)
  if (holds(guess)) {
    yes = guess;
    for (std::int64_t step = 1; yes < last; step *= 2) {
      const std::int64_t x = std::min(last, guess + step);
      if (!holds(x)) {
        no = x;
        break;
      }
      yes = x;
    }
  } else {
    no = guess;
    for (std::int64_t step = 1; no > first; step *= 2) {
      const std::int64_t x = std::max(first, guess - step);
      if (holds(x)) {
        yes = x;
        break;
      }
      no = x;
    }
  }
  while (no - yes > 1) {
    const std::int64_t middle = yes + (no - yes) / 2;
    (holds(middle) ? yes : no) = middle;
  }
  return yes;
}

// The smallest x in [first, last] where holds(x) is true; last + 1 when none
// was met. holds must be sound for a suffix.
template <typename Holds>
std::int64_t FirstHolding(std::int64_t first, std::int64_t last, std::int64_t guess, Holds holds) {
  // Mirror the range: x -> -x.
  return -LastHolding(-last, -first, -guess, [&](std::int64_t x) { return holds(-x); });
}

// a + b == sum + error exactly (Knuth's TwoSum, round to nearest).
struct TSumWithError {
  Extended sum, error;
};

TSumWithError TwoSum(Extended a, Extended b) {
  const Extended sum = a + b;
  const Extended bPart = sum - a;
  const Extended aPart = sum - bPart;
  return {sum, (a - aPart) + (b - bPart)};
}

// The sign of (terms[0] + terms[1] + ...) - level, evaluated exactly up to a
// doubt of a few units of Extended squared: 1 or -1, or 0 when too close.
template <std::size_t N>
int SignOfSumMinus(const std::array<Extended, N>& terms, Extended level) {
  Extended sum = -level;
  Extended errors = 0;
  Extended errorsMagnitude = 0;
  for (Extended term : terms) {
    const auto [next, error] = TwoSum(sum, term);
    sum = next;
    errors += error;
    errorsMagnitude += std::fabs(error);
  }
  // The exact value is sum plus the exact errors; adding up the errors and
  // adding them to sum cost (N + 1) u errorsMagnitude and 2u |value| at most.
  const Extended value = sum + errors;
  const Extended doubt =
      4 * kUnitRoundoff * (std::fabs(value) + static_cast<Extended>(N + 1) * errorsMagnitude);
  return value > doubt ? 1 : value < -doubt ? -1 : 0;
}

// A count below 2^31 times a piece of a cost with at most kPieceBits
// significant bits is exact in Extended.
constexpr int kPieceBits = kPrecision - 31;
constexpr std::size_t kPieces = (53 + kPieceBits - 1) / kPieceBits;

// Doubles of at most kPieceBits significant bits each that add up to cost.
std::array<double, kPieces> SplitCost(double cost) {
  std::array<double, kPieces> pieces{};
  for (double& piece : pieces) {
    // Clearing the low 53 - kPieceBits bits of the significand leaves the top
    // kPieceBits; what they held is again a double, and exact.
    constexpr std::uint64_t kLowBits = (std::uint64_t{1} << (53 - kPieceBits)) - 1;
    piece = std::bit_cast<double>(std::bit_cast<std::uint64_t>(cost) & ~kLowBits);
    cost -= piece;
  }
  return pieces;
}

class PlanSearch {
 public:
  explicit PlanSearch(const TTransportTask& task)
      : task_(task),
        margin_(TotalsAreExact(task) ? 0 : kNoiseMargin),
        low_(FeasibleRange(task).Low),
        high_(FeasibleRange(task).High),
        lowTotal_(Total(low_)),
        highTotal_(Total(high_)),
        pieces_{SplitCost(task.Cost11), SplitCost(task.Cost12), SplitCost(task.Cost21),
                SplitCost(task.Cost22)},
        slope_(SignOfSumMinus(
            std::array<Extended, 4>{task.Cost11, task.Cost22, -task.Cost12, -task.Cost21}, 0)) {}

  TTransportPlan Run(TSearchPath& path) {
    if (high_ - low_ < kShortRange) {
      path = TSearchPath::ShortRange;
      return FromScan(Scan(task_, low_, high_));
    }
    if (!ErrorBoundHolds(task_)) {
      path = TSearchPath::Scan;
      return FromScan(Scan(task_, low_, high_));
    }
    // T is affine in X11, so every total lies within the bounds of the end
    // totals. When all of them round to the same double D, the first plan is
    // the first to round to D, and the scan's winner is the last plan whose
    // total lies below D, if there is one.
    const Extended lower = Below(std::min(lowTotal_, highTotal_));
    const Extended upper = Above(std::max(lowTotal_, highTotal_));
    const auto d = static_cast<double>(lower);
    if (static_cast<double>(upper) == d && !std::isinf(d)) {
      if (upper < d || lower >= d) {
        path = TSearchPath::FlatDecided;
        return MakePlan(task_, upper < d ? high_ : low_, d);
      }
      path = slope_ > 0   ? TSearchPath::Rising
             : slope_ < 0 ? TSearchPath::Falling
                          : TSearchPath::FlatFromTop;
      return MakePlan(task_, std::max(low_, LastBelow(low_, d)), d);
    }
    if (slope_ > 0) {
      path = TSearchPath::Rising;
      return Rising();
    }
    if (slope_ < 0) {
      path = TSearchPath::Falling;
      return Falling();
    }
    path = TSearchPath::Scan;  // flat, and straddling a rounding boundary
    return FromScan(Scan(task_, low_, high_));
  }

 private:
  static constexpr std::int64_t kShortRange = 16;

  Extended Total(std::int64_t x11) const {
    return PlanTotal(task_, static_cast<std::int32_t>(x11));
  }

  // Bounds for the totals of all plans, given the evaluated total v of one
  // end: margin_ covers the rounding of v and of every other total.
  Extended Above(Extended v) const { return v + v * margin_; }
  Extended Below(Extended v) const { return v - v * margin_; }

  // The exact total T(x11) as a sum of products that are exact in Extended.
  // One more term, left zero, takes a margin.
  std::array<Extended, 4 * kPieces + 1> ExactTerms(std::int64_t x11) const {
    const TTransportPlan plan = PlanWithX11(task_, static_cast<std::int32_t>(x11));
    const std::int32_t counts[] = {plan.X11, plan.X12, plan.X21, plan.X22};
    std::array<Extended, 4 * kPieces + 1> terms{};
    for (std::size_t route = 0; route < 4; ++route) {
      for (std::size_t piece = 0; piece < kPieces; ++piece) {
        terms[route * kPieces + piece] = Extended(counts[route]) * Extended(pieces_[route][piece]);
      }
    }
    return terms;
  }

  // An evaluated total t(y) lies within T(y)(1 -+ g), g = 4u/(1-4u). These
  // tell, from the exact total of plan x alone, that every plan y at least
  // as cheap in exact terms has t(y) < level; or that every plan y at least
  // as dear has t(y) > level.
  bool CheaperAllBelow(std::int64_t x11, Extended level) const {
    // T(x)(1 + g) < level  <=>  T(x) + 4u level < level.
    auto terms = ExactTerms(x11);
    terms.back() = level * 4 * kUnitRoundoff;
    return SignOfSumMinus(terms, level) < 0;
  }
  bool DearerAllAbove(std::int64_t x11, Extended level) const {
    // T(x)(1 - g) > level  <=  T(x) - 4u level (1 + 16u) > level, as
    // level (1 - 4u) / (1 - 8u) < level (1 + 4u + 36u^2).
    auto terms = ExactTerms(x11);
    terms.back() = -(level * 4 * kUnitRoundoff) * (1 + 16 * kUnitRoundoff);
    return SignOfSumMinus(terms, level) > 0;
  }

  // The X11 where the line through the end totals meets level; a guess.
  std::int64_t Crossing(Extended level) const {
    const Extended fraction = (level - lowTotal_) / (highTotal_ - lowTotal_);
    if (!(fraction > 0)) return low_;
    if (!(fraction < 1)) return high_;
    return low_ + std::llround(fraction * Extended(high_ - low_));
  }

  TTransportPlan FromScan(const ScanState& state) const {
    return MakePlan(task_, state.best(), state.stored());
  }

  // The last plan in [first, high] whose total lies below level, or first - 1.
  // Only the band where the totals cross level, blurred by rounding, is
  // scanned.
  std::int64_t LastBelow(std::int64_t first, Extended level) const {
    if (slope_ > 0) {
      const std::int64_t guess = Crossing(level);
      const std::int64_t below = LastHolding(
          first, high_, guess, [&](std::int64_t x) { return CheaperAllBelow(x, level); });
      const std::int64_t above = FirstHolding(
          first, high_, guess, [&](std::int64_t x) { return DearerAllAbove(x, level); });
      for (std::int64_t x = above - 1; x > below; --x) {
        if (Total(x) < level) return x;
      }
      return below;
    }
    const std::int64_t above =
        slope_ < 0 ? LastHolding(first, high_, high_,
                                 [&](std::int64_t x) { return DearerAllAbove(x, level); })
                   : first - 1;
    for (std::int64_t x = high_; x > above; --x) {
      if (Total(x) < level) return x;
    }
    return first - 1;
  }

  // Totals rise with X11. Before e no total is known to be at least the
  // first one, so the cheapest plans lie there; scanning [low, e) leaves the
  // cheapest total, rounded, stored as D. After e the scan takes only plans
  // below D, and the last of them wins.
  TTransportPlan Rising() const {
    const std::int64_t e = FirstHolding(
        low_ + 1, high_, low_ + 1, [this](std::int64_t x) { return DearerAllAbove(x, lowTotal_); });
    const ScanState state = Scan(task_, low_, e - 1);
    const double d = state.stored();
    if (e > high_ || std::isinf(d)) return FromScan(state);
    const std::int64_t last = LastBelow(e, d);
    return last >= e ? MakePlan(task_, last, d) : FromScan(state);
  }

  // Totals fall with X11. Up to c every total is above the last one, so the
  // cheapest plans lie after c. The scan's winner is the later of F, the
  // first plan whose total rounds to D, and L, the last plan whose total lies
  // below D. One pass down (c, high] finds the cheapest total, L, and F if it
  // lies there; before c, F lies where the totals cross the midpoint between
  // D and the next double up.
  TTransportPlan Falling() const {
    const std::int64_t c = LastHolding(low_, high_ - 1, high_ - 1, [this](std::int64_t x) {
      return DearerAllAbove(x, highTotal_);
    });
    Extended cheapest = Total(high_);
    std::int64_t firstCheapest = high_;
    double d = static_cast<double>(cheapest);            // rounds the cheapest total so far
    std::int64_t firstRounding = high_;                  // the first plan so far rounding to d
    std::int64_t lastBelow = cheapest < d ? high_ : -1;  // the last plan so far below d
    for (std::int64_t x = high_ - 1; x > c; --x) {
      const Extended total = Total(x);
      const auto rounded = static_cast<double>(total);
      if (rounded > d) continue;  // dearer than the cheapest so far: no candidate
      if (total <= cheapest) {
        cheapest = total;
        firstCheapest = x;
      }
      if (rounded < d) {  // a new cheapest total; all plans seen so far round above it
        d = rounded;
        lastBelow = -1;
      }
      firstRounding = x;
      if (lastBelow < 0 && total < d) lastBelow = x;
    }
    // Beyond the double range the scan keeps the first of the cheapest.
    if (std::isinf(d)) return MakePlan(task_, firstCheapest, d);

    // No plan up to surelyAbove rounds to d: their totals lie surely above the
    // midpoint between d and the next double up (above that double itself,
    // where the midpoint is no double). F is the first plan after them that
    // rounds to d, or the first one in the band.
    const Extended midpoint = Extended(d) + (kHasExtendedPrecision ? 1 : 2) * HalfUlpAbove(d);
    const std::int64_t surelyAbove = LastHolding(
        low_, c, Crossing(midpoint), [&](std::int64_t x) { return DearerAllAbove(x, midpoint); });
    std::int64_t first = firstRounding;  // F
    for (std::int64_t x = surelyAbove + 1; x <= c; ++x) {
      if (static_cast<double>(Total(x)) == d) {
        first = x;
        break;
      }
    }
    return MakePlan(task_, std::max(first, lastBelow), d);
  }

  const TTransportTask& task_;
  const Extended margin_;  // zero when every total is exact
  const std::int64_t low_, high_;
  const Extended lowTotal_, highTotal_;
  const std::array<std::array<double, kPieces>, 4> pieces_;  // of the costs 1-1, 1-2, 2-1, 2-2
  const int slope_;  // sign of T(x + 1) - T(x); 0 when too small to tell from zero
};

}  // namespace

TTransportPlan ScanCheapestPlan(const TTransportTask& task) {
  const TFeasibleRange range = FeasibleRange(task);
  const ScanState state = Scan(task, range.Low, range.High);
  return MakePlan(task, state.best(), state.stored());
}

TTransportPlan FindCheapestPlan(const TTransportTask& task, TSearchPath& path) {
  return PlanSearch(task).Run(path);
}

TTransportPlan FindCheapestPlan(const TTransportTask& task) {
  TSearchPath path{};
  return FindCheapestPlan(task, path);
}

}  // namespace transport

#include "core/plan_search.h"

#include <algorithm>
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

// With u the unit roundoff of Extended, an evaluated total t of the exact
// total T (four non-negative products, three sums) obeys
// |t - T| <= 4u/(1-4u) * T. So T(1 + 4u/(1-4u)) <= t/(1-8u), and the same
// ratio below; t + t*16u, evaluated, is still above t/(1-8u) after its own
// rounding, and t - t*16u below t(1-8u).
constexpr Extended kNoiseMargin =
    Extended(1) / static_cast<Extended>(std::uint64_t{1} << (kPrecision - 4));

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

// Without an extended format, products of small costs may underflow and
// large totals overflow, where the error bound above does not hold.
bool ErrorBoundHolds(const TTransportTask& task) {
  if constexpr (kHasExtendedPrecision) {
    return true;  // counts times doubles stay far inside the extended range
  } else {
    double largest = 0;
    for (double cost : {task.Cost11, task.Cost12, task.Cost21, task.Cost22}) {
      if (cost != 0 && cost < std::numeric_limits<double>::min()) return false;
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

class PlanSearch {
 public:
  explicit PlanSearch(const TTransportTask& task)
      : task_(task),
        range_(FeasibleRange(task)),
        margin_(TotalsAreExact(task) ? 0 : kNoiseMargin),
        low_(range_.Low),
        high_(range_.High),
        lowTotal_(Total(low_)),
        highTotal_(Total(high_)) {}

  TTransportPlan Run(TSearchPath& path) {
    if (high_ - low_ < kShortRange) {
      path = TSearchPath::ShortRange;
      return FromScan(Scan(task_, low_, high_));
    }
    if (margin_ != 0 && !ErrorBoundHolds(task_)) {
      path = TSearchPath::Scan;
      return FromScan(Scan(task_, low_, high_));
    }
    if (Above(lowTotal_) < Below(highTotal_)) {
      path = TSearchPath::Rising;
      return Rising();
    }
    if (Above(highTotal_) < Below(lowTotal_)) {
      path = TSearchPath::Falling;
      return Falling();
    }
    return Flat(path);
  }

 private:
  static constexpr std::int64_t kShortRange = 16;

  Extended Total(std::int64_t x11) const {
    return PlanTotal(task_, static_cast<std::int32_t>(x11));
  }
  // Bounds that the exact total of a plan keeps, whatever the rounding of
  // its evaluated total v, relative to the evaluated totals of other plans.
  Extended Above(Extended v) const { return v + v * margin_; }
  Extended Below(Extended v) const { return v - v * margin_; }

  // The X11 where the line through the end totals meets level; a guess.
  std::int64_t Crossing(Extended level) const {
    const Extended rise = highTotal_ - lowTotal_;
    const Extended fraction = (level - lowTotal_) / rise;
    if (!(fraction > 0)) return low_;
    if (!(fraction < 1)) return high_;
    return low_ + std::llround(fraction * Extended(high_ - low_));
  }

  TTransportPlan FromScan(const ScanState& state) const {
    return MakePlan(task_, state.best(), state.stored());
  }

  // Totals rise with X11. Below e no total is known to be at least the first
  // one, so the cheapest plans lie there: the scan over [low, e) ends with the
  // best total stored as D, the cheapest total rounded. Above, the scan takes
  // only plans below D, and the last of them wins; the totals cross D once,
  // within a band that rounding blurs.
  TTransportPlan Rising() const {
    const std::int64_t e = FirstHolding(
        low_ + 1, high_, low_ + 1, [this](std::int64_t x) { return Below(Total(x)) >= lowTotal_; });
    const ScanState state = Scan(task_, low_, e - 1);
    const double d = state.stored();
    if (e > high_ || std::isinf(d)) return FromScan(state);

    const std::int64_t guess = Crossing(d);
    const std::int64_t surelyBelow =
        LastHolding(e, high_, guess, [&](std::int64_t x) { return Above(Total(x)) < d; });
    const std::int64_t surelyNotBelow =
        FirstHolding(e, high_, guess, [&](std::int64_t x) { return Below(Total(x)) >= d; });
    for (std::int64_t x = surelyNotBelow - 1; x > surelyBelow; --x) {
      if (Total(x) < d) return MakePlan(task_, x, d);
    }
    return surelyBelow >= e ? MakePlan(task_, surelyBelow, d) : FromScan(state);
  }

  // Totals fall with X11. Above c no total is known to exceed the last one,
  // so the cheapest plans lie there. The scan's winner is the later of F, the
  // first plan whose total rounds to D, and L, the last plan whose total lies
  // below D; L lies in (c, high], F where the totals cross the midpoint
  // between D and the next double.
  TTransportPlan Falling() const {
    const std::int64_t c = LastHolding(low_, high_ - 1, high_ - 1, [this](std::int64_t x) {
      return Below(Total(x)) > highTotal_;
    });
    std::int64_t firstCheapest = c + 1;
    Extended cheapest = Total(firstCheapest);
    for (std::int64_t x = c + 2; x <= high_; ++x) {
      if (const Extended total = Total(x); total < cheapest) {
        cheapest = total;
        firstCheapest = x;
      }
    }
    const auto d = static_cast<double>(cheapest);
    // Beyond the double range the scan keeps the first of the cheapest.
    if (std::isinf(d)) return MakePlan(task_, firstCheapest, d);

    std::int64_t last = -1;  // L
    for (std::int64_t x = high_; x > c && last < 0; --x) {
      if (Total(x) < d) last = x;
    }

    // Totals below the midpoint between D and the next double up round to D,
    // totals above it to a higher double (or to infinity past DBL_MAX).
    const Extended midpoint = Extended(d) + HalfUlpAbove(d);
    auto surelyAbove = [&](Extended v) {
      if constexpr (kHasExtendedPrecision) return v > midpoint;
      return v >= Extended(d) + 2 * HalfUlpAbove(d);  // the midpoint is no double
    };
    auto surelyAtMost = [&](Extended v) {
      if constexpr (kHasExtendedPrecision) return v < midpoint;
      return v <= d;
    };
    const std::int64_t guess = Crossing(midpoint);
    const std::int64_t notYet = LastHolding(
        low_, high_, guess, [&](std::int64_t x) { return surelyAbove(Below(Total(x))); });
    const std::int64_t rounds = std::min(
        firstCheapest, FirstHolding(low_, high_, guess,
                                    [&](std::int64_t x) { return surelyAtMost(Above(Total(x))); }));
    std::int64_t first = rounds;  // F
    for (std::int64_t x = notYet + 1; x < rounds; ++x) {
      if (static_cast<double>(Total(x)) == d) {
        first = x;
        break;
      }
    }
    return MakePlan(task_, std::max(first, last), d);
  }

  // The totals may rise or fall, but by no more than rounding noise: every
  // total lies within [lower, upper].
  TTransportPlan Flat(TSearchPath& path) const {
    const Extended lower = Below(std::min(lowTotal_, highTotal_));
    const Extended upper = Above(std::max(lowTotal_, highTotal_));
    const auto d = static_cast<double>(lower);
    if (static_cast<double>(upper) != d || std::isinf(d)) {
      path = TSearchPath::Scan;
      return FromScan(Scan(task_, low_, high_));
    }
    // Every total rounds to D, so F is the first plan; the answer is L, the
    // last plan below D, if there is one.
    if (upper < d || lower >= d) {
      path = TSearchPath::FlatDecided;
      return MakePlan(task_, upper < d ? high_ : low_, d);
    }
    path = TSearchPath::FlatFromTop;
    for (std::int64_t x = high_; x > low_; --x) {
      if (Total(x) < d) return MakePlan(task_, x, d);
    }
    return MakePlan(task_, low_, d);
  }

  const TTransportTask& task_;
  const TFeasibleRange range_;
  const Extended margin_;  // zero when every total is exact
  const std::int64_t low_, high_;
  const Extended lowTotal_, highTotal_;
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

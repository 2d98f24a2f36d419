// The plan search returns what the reference scan returns, bit for bit. The
// rule it rests on: the scan stores its best total as a double and takes a
// later plan only when that plan's total t(x), in Extended, lies strictly
// below the stored double. So the stored double never grows; it is
// D = (double) min t from the first plan that rounds to D on, and from then on
// every plan whose total lies below D takes over. The scan's winner is
//
//   W = max(F, L)   F = the smallest x with (double) t(x) == D,
//                   L = the largest x with t(x) < D (W = F when there is none).
//
// (Where D is infinite the scan compares the Extended totals instead, and
// keeps the first of the cheapest.) Every path below finds F and L from a few
// totals wherever the rounding error bounds decide them, and evaluates every
// plan in the bands that the bounds leave open.
#include "core/plan_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "core/exact_arithmetic.h"
#include "core/plan_search_path.h"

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
    // totals. When all of them round to the same double, that double is D and
    // F is the first plan; the winner is L, if there is one.
    const Extended lower = Below(std::min(lowTotal_, highTotal_));
    const Extended upper = Above(std::max(lowTotal_, highTotal_));
    const auto common = static_cast<double>(lower);
    if (static_cast<double>(upper) == common && !std::isinf(common)) {
      if (upper < common || lower >= common) {
        path = TSearchPath::FlatDecided;
        return Winner(upper < common ? high_ : low_);
      }
      path = slope_ > 0   ? TSearchPath::Rising
             : slope_ < 0 ? TSearchPath::Falling
                          : TSearchPath::FlatFromTop;
      return Winner(std::max(low_, LastBelow(low_, common)));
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
  std::array<Extended, 4 * kCostPieces + 1> ExactTerms(std::int64_t x11) const {
    const TTransportPlan plan = PlanWithX11(task_, static_cast<std::int32_t>(x11));
    const std::int32_t counts[] = {plan.X11, plan.X12, plan.X21, plan.X22};
    std::array<Extended, 4 * kCostPieces + 1> terms{};
    for (std::size_t route = 0; route < 4; ++route) {
      for (std::size_t piece = 0; piece < kCostPieces; ++piece) {
        terms[route * kCostPieces + piece] =
            Extended(counts[route]) * Extended(pieces_[route][piece]);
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

  // The plan W with the total that the scan stores for it: its own, rounded
  // to double. (D has the same value, but a bound such as lower above turns
  // a total of -0 into +0.)
  TTransportPlan Winner(std::int64_t x11) const {
    return MakePlan(task_, x11, static_cast<double>(Total(x11)));
  }

  // The last plan in [first, high] whose total lies below level, or first - 1.
  // Where the totals rise, only the band where they cross level, blurred by
  // rounding, is scanned; where they fall, only the plans after the last one
  // surely above level; with no slope to tell, plans from the top down until
  // one lies below level.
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

  // Totals rise with X11. From firstDearer on every total lies surely above
  // the first one, so the cheapest plans, and F, lie before it; scanning them
  // leaves D stored. (Where rounding noise hides the slope, firstDearer is past
  // the range and every plan is scanned.) After it only L may lie.
  TTransportPlan Rising() const {
    const std::int64_t firstDearer = FirstHolding(
        low_ + 1, high_, low_ + 1, [this](std::int64_t x) { return DearerAllAbove(x, lowTotal_); });
    const ScanState state = Scan(task_, low_, firstDearer - 1);
    const double stored = state.stored();  // D
    if (firstDearer > high_ || std::isinf(stored)) return FromScan(state);
    const std::int64_t lastBelow = LastBelow(firstDearer, stored);
    return lastBelow >= firstDearer ? Winner(lastBelow) : FromScan(state);
  }

  // Totals fall with X11. Up to lastDearer every total lies surely above the
  // last one, so the cheapest plans, and L, lie after it. One pass down
  // (lastDearer, high] finds D, L, and F if it lies there; before lastDearer,
  // F lies where the totals cross the midpoint between D and the next double up.
  TTransportPlan Falling() const {
    const std::int64_t lastDearer = LastHolding(low_, high_ - 1, high_ - 1, [this](std::int64_t x) {
      return DearerAllAbove(x, highTotal_);
    });
    Extended cheapest = Total(high_);
    std::int64_t firstCheapest = high_;
    double stored = static_cast<double>(cheapest);            // D of the plans passed so far
    std::int64_t firstRounding = high_;                       // F of the plans passed so far
    std::int64_t lastBelow = cheapest < stored ? high_ : -1;  // L so far, -1 for none
    for (std::int64_t x = high_ - 1; x > lastDearer; --x) {
      const Extended total = Total(x);
      const auto rounded = static_cast<double>(total);
      if (rounded > stored) continue;  // dearer than the cheapest so far: no candidate
      if (total <= cheapest) {
        cheapest = total;
        firstCheapest = x;
      }
      if (rounded < stored) {  // a new cheapest total; all plans passed round above it
        stored = rounded;
        lastBelow = -1;
      }
      firstRounding = x;
      if (lastBelow < 0 && total < stored) lastBelow = x;
    }
    // Beyond the double range the scan keeps the first of the cheapest.
    if (std::isinf(stored)) return Winner(firstCheapest);

    // No plan up to surelyAbove rounds to D: their totals lie surely above the
    // midpoint between D and the next double up (above that double itself,
    // where the midpoint is no double). F is the first plan after them that
    // rounds to D, or the one the pass found.
    const Extended midpoint =
        Extended(stored) + (kHasExtendedPrecision ? 1 : 2) * HalfUlpAbove(stored);
    const std::int64_t surelyAbove =
        LastHolding(low_, lastDearer, Crossing(midpoint),
                    [&](std::int64_t x) { return DearerAllAbove(x, midpoint); });
    for (std::int64_t x = surelyAbove + 1; x <= lastDearer; ++x) {
      if (static_cast<double>(Total(x)) == stored) {
        firstRounding = x;
        break;
      }
    }
    return Winner(std::max(firstRounding, lastBelow));
  }

  const TTransportTask& task_;
  const Extended margin_;  // zero when every total is exact
  const std::int64_t low_, high_;
  const Extended lowTotal_, highTotal_;
  const std::array<TCostPieces, 4> pieces_;  // of the costs 1-1, 1-2, 2-1, 2-2
  const int slope_;  // sign of T(x + 1) - T(x); 0 when too small to tell from zero
};

}  // namespace

TTransportPlan ScanCheapestPlan(const TTransportTask& task) {
  const TFeasibleRange range = FeasibleRange(task);
  const ScanState state = Scan(task, range.Low, range.High);
  return MakePlan(task, state.best(), state.stored());
}

const char* SearchPathName(TSearchPath path) {
  switch (path) {
    case TSearchPath::ShortRange:
      return "ShortRange";
    case TSearchPath::Rising:
      return "Rising";
    case TSearchPath::Falling:
      return "Falling";
    case TSearchPath::FlatDecided:
      return "FlatDecided";
    case TSearchPath::FlatFromTop:
      return "FlatFromTop";
    case TSearchPath::Scan:
      return "Scan";
  }
  return "?";
}

TTransportPlan FindCheapestPlan(const TTransportTask& task, TSearchPath& path) {
  return PlanSearch(task).Run(path);
}

TTransportPlan FindCheapestPlan(const TTransportTask& task) {
  TSearchPath path{};
  return FindCheapestPlan(task, path);
}

}  // namespace transport

// Floating-point numbers as the rungs of a ladder, for the levels the plan
// search asks about (doc/plan-search.md, "The ladders"): the non-negative
// doubles and the positive normal Extended numbers numbered in increasing
// order, and the least rung between two at which a predicate holds, found by
// galloping down from the top and bisecting. No list of rungs is kept.
#pragma once

#include <algorithm>

#include "core/extended.h"
#include "core/plan_search/wide_integers.h"

namespace transport {

// The position of value among the non-negative doubles (+infinity last).
// Precondition: value >= 0, not NaN.
TInt128 RungOf(double value);
// The double at that position. Precondition: rung between RungOf(0.0) and
// RungOf(+infinity).
double DoubleOfRung(TInt128 rung);

// The position of value among the positive normal finite Extended numbers.
TInt128 RungOfExtended(Extended value);
// The Extended number at that position. Precondition: rung between the
// positions of the least normal and the largest finite Extended numbers.
Extended ExtendedOfRung(TInt128 rung);
// The position of the least positive normal Extended number.
TInt128 LeastExtendedRung();

// The least rung in [low, high] at which holds(rung) is true, where holds is
// false below some rung and true from it on, and true at high (which it is
// not asked about). Asks holds at most 2 log2(high - low + 1) + 2 times.
template <typename Holds>
TInt128 LeastRungHolding(TInt128 low, TInt128 high, Holds holds) {
  TInt128 yes = high, no = low - 1;
  for (TInt128 step = 1; yes > low; step *= 2) {
    const TInt128 rung = std::max(low, high - step);
    if (!holds(rung)) {
      no = rung;
      break;
    }
    yes = rung;
  }
  while (yes - no > 1) {
    const TInt128 middle = no + (yes - no) / 2;
    (holds(middle) ? yes : no) = middle;
  }
  return yes;
}

}  // namespace transport

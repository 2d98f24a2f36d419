#include "core/plan_search/bands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/plan_search/exact_arithmetic.h"
#include "core/plan_search/rounding.h"

namespace transport {

int PartialSlopeSign(const TRoutes& routes, std::size_t j) {
  TExactSum slope;
  for (std::size_t i = 0; i <= j; ++i) {
    slope.Add(routes[i].parts.significand, routes[i].parts.exponent, routes[i].CountSign());
  }
  return slope.Sign();
}

namespace {

// The slope of T in Extended, for guesses.
Extended ApproxSlope(const TRoutes& routes) {
  Extended slope = 0;
  for (const TRoute& route : routes) {
    slope +=
        route.direction == TCountDirection::Falls ? -Extended(route.cost) : Extended(route.cost);
  }
  return slope;
}

// n * significand gains a bit at n = ceil(2^w / significand): the plans
// where a product changes binade.
void AddProductCuts(const TRoute& route, std::int64_t low, std::int64_t high,
                    std::vector<std::int64_t>& starts) {
  const std::uint64_t significand = route.parts.significand;
  if (significand == 0) return;
  const std::uint64_t most = std::max(route.Count(low), route.Count(high));
  // Counts below 2^33 times a significand below 2^53 stay below 2^86.
  constexpr int kWidestProduct = 86;
  for (int w = BitWidth(significand) - 1; w <= kWidestProduct; ++w) {
    const TUint128 n = ((TUint128{1} << w) + significand - 1) / significand;
    if (n > most) break;
    const auto count = static_cast<std::int64_t>(n);
    const std::int64_t x =
        route.direction == TCountDirection::Falls ? route.offset - count + 1 : count - route.offset;
    if (x > low && x <= high) starts.push_back(x);
  }
}

// Where the partial total of routes 0 to j crosses a power of two, within
// the error bound: bands of their own, so that the sum keeps one binade
// outside them. Cuts only place bands (every band's bounds are exact
// whatever the cuts), so guesses in Extended serve.
void AddSumCuts(const TRoutes& routes, std::size_t j, std::int64_t low, std::int64_t high,
                Extended errorApprox, std::vector<std::int64_t>& starts) {
  if (PartialSlopeSign(routes, j) == 0) return;
  const Extended atLow = ApproxTotal(routes, low, j + 1), atHigh = ApproxTotal(routes, high, j + 1);
  const Extended slope = (atHigh - atLow) / static_cast<Extended>(high - low);
  const Extended width = errorApprox / std::fabs(slope) + 2;
  const Extended least = std::max(std::min(atLow, atHigh), std::numeric_limits<Extended>::min());
  const Extended most = std::max(atLow, atHigh);
  // Where the rounded slope vanishes or the transition would cover the
  // range, no cut is worth placing.
  if (!std::isfinite(most) || !std::isfinite(width) || slope == 0 ||
      width > static_cast<Extended>(high - low)) {
    return;
  }
  // Crossings far below the largest value all lie next to where the partial
  // sum is zero: the 80 binades below the top give bands enough there.
  constexpr int kBinadesBelowTop = 80;
  const int top = std::ilogb(most);
  for (int binade = std::max(std::ilogb(least) + 1, top - kBinadesBelowTop); binade <= top;
       ++binade) {
    const Extended crossing =
        static_cast<Extended>(low) + (std::ldexp(Extended(1), binade) - atLow) / slope;
    for (const Extended edge : {std::floor(crossing - width), std::floor(crossing + width) + 1}) {
      const auto x = static_cast<std::int64_t>(edge);
      if (x > low && x <= high) starts.push_back(x);
    }
  }
}

}  // namespace

std::vector<std::int64_t> BandStarts(const TRoutes& routes, std::int64_t low, std::int64_t high,
                                     Extended errorApprox) {
  std::vector<std::int64_t> starts{low};
  if (low == high) return starts;
  for (const TRoute& route : routes) AddProductCuts(route, low, high, starts);
  for (std::size_t j = 1; j < 4; ++j) AddSumCuts(routes, j, low, high, errorApprox, starts);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

TInterval Holding(const TRoutes& routes, const TBand& band, TBoundSide side, Extended level,
                  std::int64_t first, std::int64_t last, std::int64_t* evaluations) {
  TExactSum base;
  base.Add(band.error, side == TBoundSide::Upper ? TSign::Plus : TSign::Minus);
  base.AddExtended(level, TSign::Minus);
  auto holds = [&](std::int64_t x) {
    if (evaluations != nullptr) ++*evaluations;
    TExactSum sum = base;
    AddTotal(routes, sum, x);
    return sum.Sign() <= 0;
  };
  const int slope = PartialSlopeSign(routes, 3);
  if (slope == 0) return holds(first) ? TInterval{first, last} : TInterval{first, first - 1};
  // A guess where the line crosses level, for the galloping to start from.
  // The division is guarded: the rounded slope may be zero, or the quotient
  // beyond the range (even infinite) where the exact one is not.
  const Extended offset = side == TBoundSide::Upper ? band.errorApprox : -band.errorApprox;
  const Extended steps = (level - offset - ApproxTotal(routes, first)) / ApproxSlope(routes);
  std::int64_t guess = first;
  if (std::isfinite(steps)) {
    guess = first + static_cast<std::int64_t>(
                        std::clamp(steps, Extended(0), static_cast<Extended>(last - first)));
  }
  if (slope > 0) return {first, LastHolding(first, last, guess, holds)};
  return {FirstHolding(first, last, guess, holds), last};
}

}  // namespace transport

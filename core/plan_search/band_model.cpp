#include "core/plan_search/band_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/plan_search/rounding.h"

namespace transport {

TRoutes RoutesOf(const TTransportTask& task) {
  const double costs[] = {task.Cost11, task.Cost12, task.Cost21, task.Cost22};
  const std::int64_t offsets[] = {0, task.Supply1, task.Demand1,
                                  std::int64_t{task.Demand2} - task.Supply1};
  TRoutes routes{};
  for (std::size_t i = 0; i < 4; ++i) {
    const bool falls = i == 1 || i == 2;  // X12 and X21 fall as X11 rises
    routes[i] = {costs[i], SplitDouble(std::fabs(costs[i])),
                 falls ? TCountDirection::Falls : TCountDirection::Rises, offsets[i]};
  }
  return routes;
}

void AddTotal(const TRoutes& routes, TExactSum& sum, std::int64_t x, TSign sign,
              std::size_t routeCount) {
  for (std::size_t i = 0; i < routeCount; ++i) {
    const TRoute& route = routes[i];
    sum.Add(TUint128{route.Count(x)} * route.parts.significand, route.parts.exponent, sign);
  }
}

Extended ApproxTotal(const TRoutes& routes, std::int64_t x, std::size_t routeCount) {
  Extended total = 0;
  for (std::size_t i = 0; i < routeCount; ++i) {
    total += static_cast<Extended>(routes[i].Count(x)) * Extended(routes[i].cost);
  }
  return total;
}

namespace {

constexpr int kMayBeZero = std::numeric_limits<int>::min();

// A binade of an input, as the model reasons about it: at most the top one
// of Extended, the only ones a plan whose total is finite reaches.
int CappedBinade(int binade) { return std::min(binade, kOverflowBinade - 1); }

// What the bounds know of each step's result over the band, besides its
// kind: it is a multiple of 2^lowest, below 2^bound, and at least 2^floor
// (kMayBeZero where it may be 0 or the bound is not known).
struct TResults {
  std::array<int, kSteps> lowest{}, bound{}, floor{};
};

class TBandModeller {
 public:
  TBandModeller(const TRoutes& routes, std::int64_t first, std::int64_t last) : routes_(routes) {
    band_.first = first;
    band_.last = last;
    results_.floor.fill(kMayBeZero);
  }

  TBand Run() {
    for (std::size_t i = 0; i < 4; ++i) ModelProduct(i);
    ModelSums();
    return band_;
  }

 private:
  void MarkRounding(TStep& step, int leastGrid, int mostGrid, int errorExponent, int inputLowest) {
    step.kind = TStepKind::Rounds;
    step.leastGrid = leastGrid;
    step.mostGrid = mostGrid;
    step.errorExponent = errorExponent;
    step.inputLowest = inputLowest;
    band_.exact = false;
    band_.error.AddPowerOfTwo(errorExponent);
    band_.errorApprox += std::ldexp(Extended(1), errorExponent);
  }

  // A product n * M * 2^e (M odd) is a multiple of 2^e, and exact where it
  // stays below 2^(e + digits); else it rounds to the grid of its binade,
  // within half an ulp of the largest (doc: "Bands and their error model").
  void ModelProduct(std::size_t i) {
    const TRoute& route = routes_[i];
    const std::uint64_t atFirst = route.Count(band_.first), atLast = route.Count(band_.last);
    const std::uint64_t most = std::max(atFirst, atLast), least = std::min(atFirst, atLast);
    TStep& step = band_.steps[i];
    if (route.parts.significand == 0 || most == 0) return;  // zero
    step.kind = TStepKind::Exact;
    const int exponent = route.parts.exponent;
    results_.lowest[i] = exponent;
    const int rawTop = BitWidth(TUint128{most} * route.parts.significand) - 1 + exponent;
    band_.mayOverflow = band_.mayOverflow || rawTop >= kOverflowBinade - 1;
    // The binades are capped at the top one: a plan whose total is finite
    // overflows nowhere (doc: "Overflow").
    const int top = CappedBinade(rawTop);
    // The least positive product: of the least count, or of 1 where it may be 0.
    const int floor = CappedBinade(
        BitWidth(TUint128{std::max<std::uint64_t>(least, 1)} * route.parts.significand) - 1 +
        exponent);
    results_.bound[i] = top + 1;
    if (least > 0) results_.floor[i] = floor;
    const int ulp = UlpExponent(top);
    if (ulp <= exponent) return;
    MarkRounding(step, UlpExponent(floor), ulp, ulp - 1, exponent);
    productError_[i] = ulp - 1;
    // A rounded product of at least 2^floor is a multiple of that binade's
    // ulp (and 0 of any).
    results_.lowest[i] = std::max(exponent, UlpExponent(floor));
  }

  // The input of sum step s (4 to 6) is the exact partial total of routes
  // 0 to s - 3, give or take the errors of the steps before it.
  void ModelSums() {
    TExactSum atFirst, atLast;
    AddTotal(routes_, atFirst, band_.first, TSign::Plus, 1);
    AddTotal(routes_, atLast, band_.last, TSign::Plus, 1);
    TExactSum beforeError;  // the errors of the steps up to the one before step s
    if (productError_[0]) beforeError.AddPowerOfTwo(*productError_[0]);
    for (std::size_t s = kFirstSum; s < kSteps; ++s) {
      const std::size_t added = s - 3;  // the product step s adds
      TExactSum feeding = beforeError;  // and of that product
      if (productError_[added]) feeding.AddPowerOfTwo(*productError_[added]);
      const TRoute& route = routes_[added];
      atFirst.Add(TUint128{route.Count(band_.first)} * route.parts.significand,
                  route.parts.exponent);
      atLast.Add(TUint128{route.Count(band_.last)} * route.parts.significand, route.parts.exponent);
      if (const auto error = ModelSum(s, atFirst, atLast, feeding)) feeding.AddPowerOfTwo(*error);
      beforeError = feeding;
    }
  }

  // Sum step s, whose exact input lies within feeding of atFirst or atLast
  // (the partial totals are affine in x: the extremes lie at the band's
  // ends). Returns its error's exponent where it rounds.
  std::optional<int> ModelSum(std::size_t s, const TExactSum& atFirst, const TExactSum& atLast,
                              const TExactSum& feeding) {
    // It adds product s - 3 to the result of step s - 1 (of product 0, step
    // 0, for the first sum).
    const std::size_t product = s - 3, before = s == kFirstSum ? 0 : s - 1;
    TStep& step = band_.steps[s];
    const bool zeroBefore = band_.steps[before].kind == TStepKind::Zero;
    const bool zeroHere = band_.steps[product].kind == TStepKind::Zero;
    if (zeroBefore || zeroHere) {  // passes the other operand on, exactly
      if (zeroBefore && zeroHere) return std::nullopt;
      const std::size_t passed = zeroBefore ? product : before;
      step.kind = TStepKind::Exact;
      results_.lowest[s] = results_.lowest[passed];
      results_.bound[s] = results_.bound[passed];
      results_.floor[s] = results_.floor[passed];
      return std::nullopt;
    }
    step.kind = TStepKind::Exact;
    int lowest = std::min(results_.lowest[before], results_.lowest[product]);
    TExactSum upperFirst = atFirst, upperLast = atLast, lowerFirst = atFirst, lowerLast = atLast;
    upperFirst.Add(feeding);
    upperLast.Add(feeding);
    lowerFirst.Add(feeding, TSign::Minus);
    lowerLast.Add(feeding, TSign::Minus);
    const int rawTop = std::max(upperFirst.TopBitExponent(), upperLast.TopBitExponent());
    band_.mayOverflow = band_.mayOverflow || rawTop >= kOverflowBinade - 1;
    const int top = CappedBinade(rawTop);
    results_.bound[s] = top + 1;
    int floor = kMayBeZero;
    if (lowerFirst.Sign() > 0 && lowerLast.Sign() > 0) {
      floor = CappedBinade(std::min(lowerFirst.TopBitExponent(), lowerLast.TopBitExponent()));
    }
    results_.floor[s] = floor;
    const int ulp = UlpExponent(top);
    if (ulp <= lowest) {
      results_.lowest[s] = lowest;
      return std::nullopt;
    }
    // Half an ulp of the largest binade, and never more than the smaller
    // operand: the larger is an Extended number that the result can stay at.
    const int error = std::min({ulp - 1, results_.bound[before], results_.bound[product]});
    MarkRounding(step, floor == kMayBeZero ? kLeastUlp : UlpExponent(floor), ulp, error, lowest);
    if (floor != kMayBeZero) lowest = std::max(lowest, UlpExponent(floor));
    results_.lowest[s] = lowest;
    return error;
  }

  const TRoutes& routes_;
  TBand band_;
  TResults results_;
  std::array<std::optional<int>, 4> productError_{};
};

}  // namespace

TBand ModelBand(const TRoutes& routes, std::int64_t first, std::int64_t last) {
  return TBandModeller(routes, first, last).Run();
}

}  // namespace transport

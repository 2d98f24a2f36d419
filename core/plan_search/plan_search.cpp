// The driver of the plan search: the scan's rule, the levels it asks about,
// the bands, the budget and the hand-over to the scan (doc/plan-search.md,
// "The scan's winner", "The search" and "The cost of the search").
#include "core/plan_search/plan_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "core/plan_search/band_model.h"
#include "core/plan_search/bands.h"
#include "core/plan_search/exact_arithmetic.h"
#include "core/plan_search/ladder.h"
#include "core/plan_search/rounding.h"
#include "core/plan_search/rounding_lattice.h"
#include "core/plan_search/search_tuning.h"
#include "core/plan_search/work.h"
#include "core/reference_scan.h"

namespace transport {
namespace {

enum class TDirection : unsigned char { Up, Down };  // the first or the last plan that holds

// Thrown when the next piece of work would pass the budget: the search
// then hands the plans it has not decided to the scan.
struct TOverBudget {};

// A window whose lattice takes too much work is cut to a quarter: a few
// listings at most before one fits, each costing the work allowed.
constexpr std::int64_t kShrinkOfWindows = 4;

// A listing that took too much work is tried again on a wider window only
// after windows cheaper to scan have scanned this many times its work: the
// work of such listings stays within a quarter of those scans.
constexpr std::int64_t kRegrowAfterScansOf = 4;

// Band models kept: the bands a few searches of the ladder visit again.
constexpr std::size_t kKeptBands = 8;

bool Before(std::int64_t a, std::int64_t b, TDirection direction) {
  return direction == TDirection::Up ? a < b : a > b;
}

// The budget of one search (doc: "The cost of the search"): the work spent
// so far, in units of the scan's cost per plan, against a limit of a
// thirty-second of the range's plans and a thirty-second of those not yet
// decided (with the default sizes), and a constant.
class TBudget {
 public:
  explicit TBudget(const TSearchTuning& tuning) : tuning_(tuning) {}

  // Spends units on work about to be done; throws TOverBudget, spending
  // nothing, where that would pass the limit.
  void Spend(std::int64_t units) {
    if (units > Left()) throw TOverBudget{};
    spent_ += units;
  }
  // Spends units on work done (whose cost was known only after it, and is
  // at most a constant); throws TOverBudget where the limit is passed.
  void Charge(std::int64_t units) {
    spent_ += units;
    if (Left() < 0) throw TOverBudget{};
  }
  std::int64_t Left() const { return Limit() - spent_; }
  // The range's plans; the plans not yet decided are all of them.
  void SetRange(std::int64_t plans) { range_ = undecided_ = plans; }
  void SetUndecided(std::int64_t plans) { undecided_ = plans; }

 private:
  std::int64_t Limit() const {
    return (range_ + undecided_) / (2 * tuning_.giveUpAfterOneIn) + tuning_.constantWork;
  }

  const TSearchTuning& tuning_;
  std::int64_t range_ = 0, undecided_ = 0, spent_ = 0;
};

class TPlanSearch {
 public:
  TPlanSearch(const TTransportTask& task, const TSearchTuning& tuning)
      : task_(task),
        tuning_(tuning),
        low_(FeasibleRange(task).Low),
        high_(FeasibleRange(task).High),
        routes_(RoutesOf(task)),
        budget_(tuning),
        undecided_{low_, high_} {}

  TSearchOutcome Run() {
    const std::int64_t plans = high_ - low_ + 1;
    if (plans <= tuning_.scanPlansUpTo) return Scanned(TSearchPath::ScanOfFewPlans);
    const bool finite = std::all_of(routes_.begin(), routes_.end(),
                                    [](const TRoute& route) { return std::isfinite(route.cost); });
    if (!finite) return Scanned(TSearchPath::FullScan);
    budget_.SetRange(plans);
    try {
      budget_.Spend(work::kBandModel);
      global_ = ModelBand(routes_, low_, high_);
      Note(global_.exact ? TSearchPath::ExactTotals : TSearchPath::ErrorBounds);
      const std::int64_t winner = Winner();
      TTransportPlan plan = PlanWithX11(task_, static_cast<std::int32_t>(winner));
      const Extended total = Total(winner);
      plan.Total = static_cast<double>(total);
      return {{plan, total}, path_, paths_};
    } catch (const TExactRangeError&) {
      // Not met (doc: "Its range"); the scan is right whatever happens.
      return Scanned(TSearchPath::FullScan);
    } catch (const TOverBudget&) {
      Note(TSearchPath::FullScan);
      // The plans not decided, from the scan's state where one is known.
      const TCheapestPlan cheapest =
          handover_ ? CheapestOf(task_,
                                 ContinueScan(task_, *handover_, undecided_.first, undecided_.last))
                    : ScanCheapestPlan(task_, low_, high_);
      const std::int64_t handedOver =
          handover_ ? undecided_.last - undecided_.first + 1 : high_ - low_ + 1;
      return {cheapest, path_, paths_, handedOver};
    }
  }

 private:
  TSearchOutcome Scanned(TSearchPath path) {
    Note(path);
    return {ScanCheapestPlan(task_, low_, high_), path_, paths_, high_ - low_ + 1};
  }

  // t(x), charged.
  Extended Total(std::int64_t x) {
    budget_.Spend(work::kPlan);
    return PlanTotal(task_, static_cast<std::int32_t>(x));
  }

  void Note(TSearchPath path) {
    path_ = std::max(path_, path);
    paths_ |= 1u << static_cast<unsigned>(path);
  }

  // The scan's winner, W = max(F, L) (doc: "The scan's winner"): D is the
  // least double that some total rounds to, F the first plan whose total
  // rounds to D, L the last whose total lies below D.
  std::int64_t Winner() {
    const Extended leastSeen = std::min(Total(low_), Total(high_));
    const TExactSum bound = LeastBound();
    // A total of -0 (all costs -0) has the rung of +0.
    const double top = static_cast<double>(leastSeen) + 0.0;
    // The rungs are the doubles from the first whose largest rounding is not
    // below the bound up to top (doc: "The ladders"); top holds a plan.
    const TInt128 topRung = RungOf(top);
    TInt128 lowRung = LeastRungHolding(0, topRung, [&](TInt128 rung) {
      return !Below(LargestRoundingTo(DoubleOfRung(rung)), bound);
    });
    TInt128 highRung = topRung;
    std::optional<std::int64_t> firstPlan;
    while (lowRung < highRung) {
      const TInt128 middle = lowRung + (highRung - lowRung) / 2;
      const auto found = Find(LargestRoundingTo(DoubleOfRung(middle)), low_, high_, TDirection::Up);
      if (found) {
        highRung = middle;
        firstPlan = found;
      } else {
        lowRung = middle + 1;
      }
    }
    const double stored = DoubleOfRung(highRung);  // D
    if (std::isinf(stored)) {
      // Every plan is beyond the double range. With double totals they are
      // all infinite and the first stays; else the first of the cheapest wins.
      return kHasExtendedPrecision ? FirstOfTheCheapest(bound, leastSeen) : low_;
    }
    if (!firstPlan || highRung == topRung) {
      firstPlan = Find(LargestRoundingTo(stored), low_, high_, TDirection::Up);
    }
    if (!kHasExtendedPrecision) return *firstPlan;  // a double total is never below D
    // From here the scan's state after F is known: the best plan F, the
    // stored total D; the plans after F are what is left to decide.
    HandOverFrom({*firstPlan, Total(*firstPlan), stored});
    const auto lastBelow = Find(std::nextafter(Extended(stored), Extended(-1)), *firstPlan + 1,
                                high_, TDirection::Down);
    return lastBelow ? *lastBelow : *firstPlan;
  }

  bool Below(Extended value, const TExactSum& bound) {
    budget_.Spend(work::kExactTotal);
    TExactSum exact;
    exact.AddExtended(value);
    return CompareExact(exact, bound) < 0;
  }

  // The first plan of the least Extended total, which lies from the bound
  // up to leastSeen, both beyond the double range: a binary search over the
  // Extended numbers between them (doc: "The ladders").
  std::int64_t FirstOfTheCheapest(const TExactSum& bound, Extended leastSeen) {
    const TInt128 topRung = RungOfExtended(leastSeen);
    TInt128 lowRung = LeastRungHolding(LeastExtendedRung(), topRung, [&](TInt128 rung) {
      return !Below(ExtendedOfRung(rung), bound);
    });
    TInt128 highRung = topRung;
    std::optional<std::int64_t> found = Find(leastSeen, low_, high_, TDirection::Up);
    while (lowRung < highRung) {
      const TInt128 middle = lowRung + (highRung - lowRung) / 2;
      const auto plan = Find(ExtendedOfRung(middle), low_, high_, TDirection::Up);
      if (plan) {
        highRung = middle;
        found = plan;
      } else {
        lowRung = middle + 1;
      }
    }
    return *found;
  }

  // A lower bound of every total (doc: "The lower bound"): the larger of
  // min(T(low), T(high)) - E and T(m)(1 - 4u) - 7h, m the end of least T,
  // u = 2^-digits, h half the least subnormal ulp where a step's result
  // can be subnormal (with double totals only).
  TExactSum LeastBound() {
    budget_.Spend(4 * work::kExactTotal);
    TExactSum atLow, atHigh;
    AddTotal(routes_, atLow, low_);
    AddTotal(routes_, atHigh, high_);
    const bool lowIsLeast = CompareExact(atLow, atHigh) <= 0;
    TExactSum least = lowIsLeast ? atLow : atHigh;
    TExactSum relative = least;
    const std::int64_t cheapest = lowIsLeast ? low_ : high_;
    for (const TRoute& route : routes_) {
      relative.Add(TUint128{route.Count(cheapest)} * route.parts.significand,
                   route.parts.exponent + 2 - kExtendedDigits, TSign::Minus);
    }
    // The least positive input, 2^-1074, is subnormal only where Extended is double.
    constexpr int kLeastInputBinade = -1074;
    if (std::numeric_limits<Extended>::min_exponent - 1 > kLeastInputBinade) {
      constexpr int kHalfLeastUlp = kLeastUlp - 1;
      relative.Add(7, kHalfLeastUlp, TSign::Minus);
    }
    least.Add(global_.error, TSign::Minus);
    return CompareExact(relative, least) > 0 ? relative : least;
  }

  // The plans still to decide are those after state.best, where the scan
  // stands in state (doc: "The cost of the search").
  void HandOverFrom(const TScanState& state) {
    handover_ = state;
    undecided_ = {state.best + 1, high_};
    budget_.SetUndecided(undecided_.last - undecided_.first + 1);
  }

  // The plans first to last hold no plan the search looks for, which
  // searches downwards for the last plan below D (the scan's state at the
  // hand-over does not change past them): where they end the plans still to
  // decide, those are fewer.
  void RuledOut(std::int64_t first, std::int64_t last, TDirection direction) {
    if (!handover_ || direction != TDirection::Down || first > last) return;
    if (last >= undecided_.last && first <= undecided_.last) {
      undecided_.last = std::max(first - 1, undecided_.first - 1);
      budget_.SetUndecided(undecided_.last - undecided_.first + 1);
    }
  }

  // Plan x lies below D (a plan the downward search looks for): the scan's
  // best from x on, so the plans to decide start after it.
  void Met(std::int64_t x, TDirection direction) {
    if (!handover_ || direction != TDirection::Down || x < undecided_.first) return;
    if (x > undecided_.last) return;
    HandOverFrom({x, Total(x), handover_->stored});
  }

  // The first (Up) or last (Down) x in [first, last] with t(x) <= level.
  std::optional<std::int64_t> Find(Extended level, std::int64_t first, std::int64_t last,
                                   TDirection direction) {
    if (first > last || !(level >= 0)) return std::nullopt;  // no total lies below 0
    if (std::isinf(level)) return direction == TDirection::Up ? first : last;
    return FindIn(level, first, last, direction, global_);
  }

  TInterval Holding(const TBand& band, TBoundSide side, Extended level, std::int64_t first,
                    std::int64_t last) {
    budget_.Spend(work::kExactTotal);  // the set-up and the slope's sign
    std::int64_t evaluations = 0;
    const TInterval holding =
        transport::Holding(routes_, band, side, level, first, last, &evaluations);
    budget_.Charge(evaluations * work::kExactTotal);
    return holding;
  }

  // Find with the bounds of band, which holds [first, last]: the bounds
  // decide where T - E lies above the level (no plan) and where T + E
  // lies at or below it (every plan); over the whole range, what they leave
  // open is searched band by band, in a band by the lattice.
  std::optional<std::int64_t> FindIn(Extended level, std::int64_t first, std::int64_t last,
                                     TDirection direction, const TBand& band) {
    const bool wholeRange = &band == &global_;
    const TInterval maybe = Holding(band, TBoundSide::Lower, level, first, last);
    if (maybe.Empty()) {
      RuledOut(first, last, direction);
      if (!wholeRange) Note(TSearchPath::BandBounds);
      return std::nullopt;
    }
    RuledOut(maybe.last + 1, last, direction);
    const TInterval sure =
        band.exact ? maybe : Holding(band, TBoundSide::Upper, level, maybe.first, maybe.last);
    std::int64_t from = maybe.first, to = maybe.last;
    std::optional<std::int64_t> surely;  // a plan surely at or below level
    if (!sure.Empty()) {
      surely = direction == TDirection::Up ? sure.first : sure.last;
      (direction == TDirection::Up ? to : from) = *surely + (direction == TDirection::Up ? -1 : 1);
      Met(*surely, direction);
    }
    if (from > to) {
      if (!wholeRange) Note(TSearchPath::BandBounds);
      return surely;
    }
    const auto found = wholeRange ? SearchBands(level, from, to, direction)
                                  : SearchOpen(level, from, to, direction, band);
    return found ? found : surely;
  }

  // The model of band k, kept among the last few.
  const TBand& BandModel(std::size_t k) {
    for (std::size_t i = 0; i < keptBands_; ++i) {
      if (bandIndex_[i] == k) return bands_[i];
    }
    budget_.Spend(work::kBandModel);
    const std::int64_t last = k + 1 < bandStarts_.size() ? bandStarts_[k + 1] - 1 : high_;
    const std::size_t slot = nextBand_;
    nextBand_ = (nextBand_ + 1) % kKeptBands;
    keptBands_ = std::min(keptBands_ + 1, kKeptBands);
    bandIndex_[slot] = k;
    bands_[slot] = ModelBand(routes_, bandStarts_[k], last);
    return bands_[slot];
  }

  std::optional<std::int64_t> SearchBands(Extended level, std::int64_t from, std::int64_t to,
                                          TDirection direction) {
    if (to - from + 1 <= std::max<std::int64_t>(1, tuning_.scanOpenPlansUpTo)) {
      return Scan(level, from, to, direction);
    }
    if (bandStarts_.empty()) {
      budget_.Spend(work::kBandStarts);
      // At most some 4 * 86 product cuts and 3 * 162 around crossings.
      bandStarts_ = BandStarts(routes_, low_, high_, global_.errorApprox);
    }
    const auto bandOf = [this](std::int64_t x) {
      return static_cast<std::size_t>(std::upper_bound(bandStarts_.begin(), bandStarts_.end(), x) -
                                      bandStarts_.begin() - 1);
    };
    const std::size_t firstBand = bandOf(from), lastBand = bandOf(to);
    for (std::size_t i = 0; i <= lastBand - firstBand; ++i) {
      const std::size_t k = direction == TDirection::Up ? firstBand + i : lastBand - i;
      const std::int64_t bandLast = k + 1 < bandStarts_.size() ? bandStarts_[k + 1] - 1 : high_;
      const std::int64_t first = std::max(from, bandStarts_[k]), last = std::min(to, bandLast);
      // A part shorter than what a band's model and bounds cost is scanned.
      const bool shortPart = last - first + 1 <= tuning_.scanBandPartsUpTo;
      const auto found = shortPart ? Scan(level, first, last, direction)
                                   : FindIn(level, first, last, direction, BandModel(k));
      if (found) return found;
      RuledOut(first, last, direction);
    }
    return std::nullopt;
  }

  // The first `plans` plans of open from the side the direction starts at.
  static TInterval Front(const TInterval& open, std::int64_t plans, TDirection direction) {
    plans = std::min(plans, open.last - open.first + 1);
    return direction == TDirection::Up ? TInterval{open.first, open.first + plans - 1}
                                       : TInterval{open.last - plans + 1, open.last};
  }

  // open without its front part.
  static void DropFront(TInterval& open, const TInterval& front, TDirection direction) {
    (direction == TDirection::Up ? open.first : open.last) =
        direction == TDirection::Up ? front.last + 1 : front.first - 1;
  }

  // The width of the window after one of width window whose listing took
  // tries of the work allowed: the tries grow with the window (the cells'
  // set-up does not), so the next is sized for tries of half the work
  // allowed, at most eight times as wide (a window of few candidates says
  // little of one far wider). At least one plan.
  static std::int64_t NextWindow(std::int64_t window, std::int64_t tries, std::int64_t allowed) {
    constexpr std::int64_t kMostGrowth = 8;
    const std::int64_t wanted = allowed / 2, triesWork = tries * work::kTry;
    if (triesWork * kMostGrowth <= wanted) return window * kMostGrowth;
    return std::max<std::int64_t>(1,
                                  static_cast<std::int64_t>(TInt128{window} * wanted / triesWork));
  }

  // Candidates met in a sixteenth of the tries or more are dense: the
  // answer is near, or many plans are.
  static bool Dense(const TCandidates& candidates) {
    constexpr std::int64_t kDenseShare = 16;
    return static_cast<std::int64_t>(candidates.plans.size()) * kDenseShare >= candidates.tries;
  }

  // The width of the window after one of width window whose lattice took
  // too much work: where its candidates are dense, narrow, for the near
  // ones; else a quarter as wide. Never empty.
  std::int64_t WindowAfterTooMuch(std::int64_t window, const TCandidates& candidates) const {
    window = std::max<std::int64_t>(1, window / kShrinkOfWindows);
    return Dense(candidates) ? std::min(window, std::max<std::int64_t>(1, tuning_.denseWindow))
                             : window;
  }

  // Where the search of a band's open plans stands.
  struct TOpenSearch {
    TInterval open;       // the plans not yet ruled out
    std::int64_t window;  // the width of the next window
    // A plan at or below the level met among the candidates of a window
    // that took too much work: the answer is it, or one past it.
    std::optional<std::int64_t> known;
    TNegligibleSteps negligible = TNegligibleSteps::LeftFree;
    bool triedEveryStep = false;
  };

  // The open plans [from, to] of a band: first a probe, a few plans
  // scanned from the side the direction starts at (where plans at or below
  // the level are dense, one lies there, and a lattice costs more than
  // finding it); then windows from that side, each window's candidates
  // from the lattice, checked one by one. The first window is all of it;
  // where its lattice would take too much work, the candidates are dense,
  // and the next is narrow; one listed with little work lets the next grow.
  // Every turn decides a plan or spends work (doc: "The cost of the search").
  std::optional<std::int64_t> SearchOpen(Extended level, std::int64_t from, std::int64_t to,
                                         TDirection direction, const TBand& band) {
    TOpenSearch search{{from, to}, 0, std::nullopt};
    const TInterval probe =
        Front(search.open, std::max<std::int64_t>(1, tuning_.probePlans), direction);
    if (const auto found = Scan(level, probe.first, probe.last, direction)) return found;
    DropFront(search.open, probe, direction);
    search.window = search.open.last - search.open.first + 1;
    while (!search.open.Empty()) {
      const TInterval part = Front(search.open, search.window, direction);
      search.window = part.last - part.first + 1;
      std::optional<std::int64_t> found;
      if (search.window <= std::max<std::int64_t>(1, tuning_.scanOpenPlansUpTo)) {
        found = Scan(level, part.first, part.last, direction);
      } else if (!ListWindow(level, part, direction, band, search, found)) {
        continue;  // the window took too much work: a narrower one, same place
      }
      if (found) return found;
      DropFront(search.open, part, direction);
    }
    return search.known;
  }

  // Lists the candidates of a window and looks for the first at or below
  // the level among them (found); false where the listing took too much
  // work, so that the open plans stay as they were but for a plan met.
  bool ListWindow(Extended level, const TInterval& part, TDirection direction, const TBand& band,
                  TOpenSearch& search, std::optional<std::int64_t>& found) {
    // Tries in proportion to the window, and at least a listing's worth;
    // the set-up of its cells and lattices on top, within the budget.
    const std::int64_t window = part.last - part.first + 1;
    const std::int64_t allowed =
        std::max(tuning_.workPerListing, window / tuning_.listingShareOfWindow);
    // The residues' bounds are done whatever the work allowed.
    if (budget_.Left() < work::kResidueQuestion) throw TOverBudget{};
    const TCandidates candidates =
        CandidatesAtOrBelow(routes_, band, level, part.first, part.last, budget_.Left(),
                            static_cast<std::size_t>(tuning_.candidatesPerListing),
                            search.negligible, bases_, allowed / work::kTry,
                            tuning_.scanCheaperWindows ? window * work::kScannedPlan
                                                       : std::numeric_limits<std::int64_t>::max());
    budget_.Charge(candidates.work);
    switch (candidates.listing) {
      case TCandidateListing::Unmodelled:
      case TCandidateListing::Unconstrained:
        // The lattice says nothing of these plans: they are scanned.
        found = Scan(level, part.first, part.last, direction);
        return true;
      case TCandidateListing::CheaperToScan:
        // The set-up does not grow with the window, the scan does: once
        // the plans so scanned pay for the last listing that took too much
        // work, the next window is wider (doc: "Windows after a scan").
        found = Scan(level, part.first, part.last, direction);
        scannedToRegrow_ -= window;
        if (scannedToRegrow_ <= 0) search.window = NextWindow(search.window, 0, allowed);
        return true;
      case TCandidateListing::TooMuchWork:
        scannedToRegrow_ = kRegrowAfterScansOf * candidates.work;
        AfterTooMuchWork(level, candidates, direction, search);
        return false;
      case TCandidateListing::Listed:
        Note(TSearchPath::LatticePoints);
        found = FirstAtOrBelow(level, candidates.plans, direction);
        if (!found) RuledOut(part.first, part.last, direction);
        search.window = NextWindow(search.window, candidates.tries, allowed);
        return true;
    }
    return true;
  }

  // After a window whose lattice took too much work: a plan at or below
  // the level among its candidates cuts the open plans there; dense
  // candidates with none at or below the level mean the steps left free may
  // let plans through that the lattice of every step stops, so the window
  // is listed again with that lattice, once (where it does no better, back
  // to the smaller one, for good); else the window narrows.
  void AfterTooMuchWork(Extended level, const TCandidates& candidates, TDirection direction,
                        TOpenSearch& search) {
    if (const auto hit = FirstAtOrBelow(level, candidates.plans, direction)) {
      search.known = hit;
      Met(*hit, direction);
      (direction == TDirection::Up ? search.open.last : search.open.first) =
          *hit + (direction == TDirection::Up ? -1 : 1);
    } else if (Dense(candidates)) {
      const bool retry = !search.triedEveryStep;
      search.triedEveryStep = true;
      search.negligible = retry ? TNegligibleSteps::InTheLattice : TNegligibleSteps::LeftFree;
      if (retry) return;
    }
    search.window = WindowAfterTooMuch(search.window, candidates);
  }

  // The first (Up) or last (Down) of the plans with t(x) <= level.
  std::optional<std::int64_t> FirstAtOrBelow(Extended level, const std::vector<std::int64_t>& plans,
                                             TDirection direction) {
    budget_.Spend(static_cast<std::int64_t>(plans.size()) * work::kPlan);
    std::optional<std::int64_t> best;
    for (const std::int64_t x : plans) {
      if ((!best || Before(x, *best, direction)) &&
          PlanTotal(task_, static_cast<std::int32_t>(x)) <= level) {
        best = x;
      }
    }
    return best;
  }

  // The first (Up) or last (Down) plan of [from, to] with t(x) <= level, by
  // the scan's loop, in chunks charged before they run; the plans passed are
  // ruled out.
  std::optional<std::int64_t> Scan(Extended level, std::int64_t from, std::int64_t to,
                                   TDirection direction) {
    Note(TSearchPath::OpenBandsScanned);
    constexpr std::int64_t kChunk = 1 << 16;  // plans scanned between looks at the budget
    while (from <= to) {
      const std::int64_t plans = std::min(kChunk, to - from + 1);
      budget_.Spend(plans * work::kScannedPlan);
      if (direction == TDirection::Up) {
        for (const std::int64_t end = from + plans; from < end; ++from) {
          if (PlanTotal(task_, static_cast<std::int32_t>(from)) <= level) return from;
        }
      } else {
        for (const std::int64_t end = to - plans; to > end; --to) {
          if (PlanTotal(task_, static_cast<std::int32_t>(to)) <= level) return to;
        }
        RuledOut(to + 1, to + plans, direction);
      }
    }
    return std::nullopt;
  }

  const TTransportTask& task_;
  const TSearchTuning tuning_;
  const std::int64_t low_, high_;
  const TRoutes routes_;
  TBudget budget_;
  // The plans the search has not decided, and where the scan stands before
  // them once that is known (doc: "The cost of the search").
  TInterval undecided_;
  std::optional<TScanState> handover_;
  TBand global_;
  std::vector<std::int64_t> bandStarts_;
  std::array<TBand, kKeptBands> bands_{};
  std::array<std::size_t, kKeptBands> bandIndex_{};
  std::size_t keptBands_ = 0, nextBand_ = 0;
  TReducedBases bases_;
  // The plans that windows cheaper to scan than to list must still scan
  // before the next window grows past them: kRegrowAfterScansOf times the
  // work of the last listing that took too much.
  std::int64_t scannedToRegrow_ = 0;
  TSearchPath path_ = TSearchPath::ScanOfFewPlans;
  std::uint32_t paths_ = 0;
};

}  // namespace

TSearchOutcome RunPlanSearch(const TTransportTask& task, const TSearchTuning& tuning) {
  return TPlanSearch(task, tuning).Run();
}

TCheapestPlan FindCheapestPlanWithTotal(const TTransportTask& task) {
  return RunPlanSearch(task, TSearchTuning{}).cheapest;
}

TTransportPlan FindCheapestPlan(const TTransportTask& task) {
  return FindCheapestPlanWithTotal(task).Plan;
}

}  // namespace transport

#include "core/plan_search/rounding_lattice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "core/plan_search/bands.h"
#include "core/plans.h"
#include "core/testing/random_tasks.h"

namespace transport {
namespace {

// The lattices kept for one task, with the negligible steps free and in
// the lattice, from window to window as a search keeps them.
using TKeptBases = std::array<TReducedBases, 2>;

// Checks that the candidates of [first, last] at level, with the
// negligible steps free and in the lattice, hold every plan there whose
// total is at or below it, and no plan outside. listed counts the listings
// checked, of each kind; with the negligible steps in the lattice a
// listing may be incomplete (a step whose offsets pass its modulus gives
// each plan many points, and no use is made of that lattice after a few
// thousand tries), and is then not checked.
::testing::AssertionResult ListsEveryPlanAtOrBelow(const TTransportTask& task,
                                                   const TRoutes& routes, const TBand& band,
                                                   Extended level, std::int64_t first,
                                                   std::int64_t last, std::array<int, 2>& listed,
                                                   TKeptBases& kept) {
  // The search asks about finite levels only: it answers an infinite one at once.
  if (!std::isfinite(level)) return ::testing::AssertionSuccess();
  for (const TNegligibleSteps negligible :
       {TNegligibleSteps::LeftFree, TNegligibleSteps::InTheLattice}) {
    TReducedBases& bases = kept[static_cast<std::size_t>(negligible)];
    const std::int64_t mostWork = negligible == TNegligibleSteps::LeftFree ? 1 << 22 : 1 << 15;
    const TCandidates candidates =
        CandidatesAtOrBelow(routes, band, level, first, last, mostWork,
                            static_cast<std::size_t>(8 * mostWork), negligible, bases);
    if (candidates.listing == TCandidateListing::Unconstrained ||
        candidates.listing == TCandidateListing::Unmodelled) {
      continue;  // every plan stays a candidate
    }
    if (candidates.listing != TCandidateListing::Listed) {
      if (negligible == TNegligibleSteps::InTheLattice) continue;
      return ::testing::AssertionFailure() << "not listed with " << mostWork << " tries";
    }
    ++listed[static_cast<std::size_t>(negligible)];
    const std::set<std::int64_t> plans(candidates.plans.begin(), candidates.plans.end());
    if (!plans.empty() && (*plans.begin() < first || *plans.rbegin() > last)) {
      return ::testing::AssertionFailure()
             << "a candidate outside the window " << first << ".." << last;
    }
    for (std::int64_t x = first; x <= last; ++x) {
      if (PlanTotal(task, static_cast<std::int32_t>(x)) <= level && !plans.contains(x)) {
        return ::testing::AssertionFailure()
               << "plan " << x << " at or below the level is missing, window " << first << ".."
               << last << (negligible == TNegligibleSteps::LeftFree ? "" : ", every step in");
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// The levels a search asks about: the least total of the window, the
// Extended numbers just below and above it, and a few above that.
std::vector<Extended> LevelsOf(const TTransportTask& task, std::int64_t first, std::int64_t last) {
  std::vector<Extended> totals;
  for (std::int64_t x = first; x <= last; ++x) {
    totals.push_back(PlanTotal(task, static_cast<std::int32_t>(x)));
  }
  std::sort(totals.begin(), totals.end());
  const Extended least = totals.front();
  return {least,
          std::nextafter(least, Extended(0)),
          std::nextafter(least, Extended(INFINITY)),
          totals[totals.size() / 100],
          totals[totals.size() / 10],
          totals[totals.size() / 2]};
}

TEST(CandidatesAtOrBelow, ListEveryPlanAtOrBelowTheLevel) {
  // Windows of up to 2000 plans in the bands of random tasks of the kinds
  // whose rounding is noise; each at the levels a search asks about.
  test_support::TTaskMaker maker(20261227);
  std::array<int, 2> listed{};  // with the negligible steps free, and in the lattice
  for (int round = 0; round < 4; ++round) {
    for (const auto& kind : test_support::kCostKinds) {
      if (!kind.longRanges) continue;
      const TTransportTask task = maker.Make(kind.kind, round % 2 == 0 ? 1 << 20 : 1 << 14);
      if (!std::isfinite(task.Cost11 + task.Cost12 + task.Cost21 + task.Cost22)) continue;
      const TRoutes routes = RoutesOf(task);
      const TFeasibleRange range = FeasibleRange(task);
      const TBand global = ModelBand(routes, range.Low, range.High);
      const std::vector<std::int64_t> starts =
          BandStarts(routes, range.Low, range.High, global.errorApprox);
      // A band in four, the bands of a task are much alike.
      for (std::size_t b = static_cast<std::size_t>(round) % 4; b < starts.size(); b += 4) {
        const std::int64_t first = starts[b];
        const std::int64_t bandLast = b + 1 < starts.size() ? starts[b + 1] - 1 : range.High;
        constexpr std::int64_t kWindow = 2000;
        const std::int64_t last = std::min(bandLast, first + kWindow - 1);
        if (last - first < 100) continue;
        const TBand band = ModelBand(routes, first, bandLast);
        for (const Extended level : LevelsOf(task, first, last)) {
          TKeptBases kept;
          ASSERT_TRUE(ListsEveryPlanAtOrBelow(task, routes, band, level, first, last, listed, kept))
              << kind.name << " " << test_support::Describe(task);
        }
      }
    }
  }
  EXPECT_GT(listed[0], 200);
  EXPECT_GT(listed[1], 200);
}

// A double of the given bits of significand (odd), times 2^exponent.
double Significand(std::mt19937_64& random, int bits, int exponent) {
  const std::uint64_t top = std::uint64_t{1} << (bits - 1);
  return std::ldexp(static_cast<double>(top | (random() & (top - 1)) | 1), exponent);
}

std::int64_t Uniform(std::mt19937_64& random, std::int64_t low, std::int64_t high) {
  return std::uniform_int_distribution<std::int64_t>(low, high)(random);
}

// Stocks and demands of about n each, with some of them uneven.
void SetCounts(std::mt19937_64& random, TTransportTask& task, std::int32_t n) {
  task.Supply1 = n;
  task.Supply2 = n + static_cast<std::int32_t>(Uniform(random, 0, n / 4));
  task.Demand1 = n + static_cast<std::int32_t>(Uniform(random, 0, task.Supply2 - n));
  task.Demand2 = task.Supply1 + task.Supply2 - task.Demand1;
}

// {b + c, b, c, 0} with counts of 2^11 to 2^14: b and c of 50 bits in
// nearby binades, their sum exact (at most 54 bits apart); exponent is b's.
TTransportTask SumOfTwoCosts(std::mt19937_64& random, int& exponent) {
  TTransportTask task{};
  SetCounts(random, task, static_cast<std::int32_t>(Uniform(random, 1 << 11, 1 << 14)));
  exponent = static_cast<int>(Uniform(random, -60, 20));
  task.Cost12 = Significand(random, 50, exponent);
  task.Cost21 = Significand(random, 50, exponent + static_cast<int>(Uniform(random, -3, 3)));
  task.Cost11 = task.Cost12 + task.Cost21;
  task.Cost22 = 0;
  return task;
}

// Families of flat tasks (T nearly constant, so that rounding decides and
// the plan at a level meets the bounds of its residues), each for a case
// that random tasks of the usual kinds hardly reach. The ties and the
// spreads differ between the precisions; each family holds tasks for both.
struct Family {
  const char* name;
  TTransportTask (*make)(std::mt19937_64& random);
};

const Family kFamilies[] = {
    // Sums that add a product some 60 to 75 binades below the others: the
    // grids of a step span more than 61 bits above its least cost bit, so
    // the lattice's unit lies above that bit and the costs have fractions
    // of a unit.
    {"{a, a, b, b}, b 60 to 75 binades below a: costs spread over more than 61 bits",
     [](std::mt19937_64& random) {
       TTransportTask task{};
       SetCounts(random, task, static_cast<std::int32_t>(Uniform(random, 1 << 11, 1 << 13)));
       const int exponent = static_cast<int>(Uniform(random, -40, 40));
       const int bits = static_cast<int>(Uniform(random, 44, 53));
       const double a = Significand(random, 53, exponent);
       const double b = Significand(
           random, bits, exponent - 9 - bits + static_cast<int>(Uniform(random, -10, 12)));
       task.Cost11 = task.Cost12 = a;
       task.Cost21 = task.Cost22 = b;
       return task;
     }},
    // {t, a, a, 2a}, every plan's T the same but for x t: t lies more than 86
    // bits below the lattice's unit, its fraction of a unit times any count
    // below 1 but not 0.
    {"{t, a, a, 2a}, t 150 to 200 binades below a: a cost far below the unit",
     [](std::mt19937_64& random) {
       TTransportTask task{};
       SetCounts(random, task, static_cast<std::int32_t>(Uniform(random, 1 << 11, 1 << 13)));
       const int exponent = static_cast<int>(Uniform(random, -40, 40));
       const double a = Significand(random, 53, exponent);
       task.Cost11 =
           Significand(random, 53, exponent - static_cast<int>(Uniform(random, 150, 200)));
       task.Cost12 = task.Cost21 = a;
       task.Cost22 = 2 * a;
       return task;
     }},
    // {2, 1, 1, c} with c tiny: products and the first two sums exact, the
    // last sum the only step that rounds, so that its residue alone meets
    // the slack.
    {"{2, 1, 1, c}: the last sum the only step that rounds",
     [](std::mt19937_64& random) {
       TTransportTask task{};
       SetCounts(random, task, static_cast<std::int32_t>(Uniform(random, 1 << 9, 1 << 11)));
       task.Cost11 = 2;
       task.Cost12 = task.Cost21 = 1;
       task.Cost22 = Significand(random, static_cast<int>(Uniform(random, 30, 53)),
                                 -static_cast<int>(Uniform(random, 60, 110)));
       return task;
     }},
    // {b + c, b, c, 0}: the last sum passes its operand on, so the last step
    // that rounds is the sum before it.
    {"{b + c, b, c, 0}: the last sum exact, the one before it the last that rounds",
     [](std::mt19937_64& random) {
       int exponent = 0;
       return SumOfTwoCosts(random, exponent);
     }},
    // {b + c, b, c, t} with t far below: the last sum's error is negligible
    // beside the slack, so the last step that rounds is left free.
    {"{b + c, b, c, t}, t far below: the last step that rounds left free",
     [](std::mt19937_64& random) {
       int exponent = 0;
       TTransportTask task = SumOfTwoCosts(random, exponent);
       task.Cost22 = Significand(random, 53, exponent - static_cast<int>(Uniform(random, 70, 90)));
       return task;
     }},
    // {4b, b, 5b, 2b}: the first sum, x 4b + (S1 - x) b, rises across two
    // powers of two over the range, and a window may hold one crossing (the
    // sum has two grids) or both (three: left to a scan).
    {"{4b, b, 5b, 2b}: a sum rising across powers of two",
     [](std::mt19937_64& random) {
       TTransportTask task{};
       SetCounts(random, task, static_cast<std::int32_t>(Uniform(random, 1 << 10, 1 << 12)));
       const double b = Significand(random, 53, static_cast<int>(Uniform(random, -60, 20)));
       task.Cost11 = 4 * b;
       task.Cost12 = b;
       task.Cost21 = 5 * b;
       task.Cost22 = 2 * b;
       return task;
     }},
    // {a, a, b, b} of one exponent whose products drop one bit or a few
    // (53-bit significands with extended totals, 42 to 44 bits with double
    // ones, counts of 2^11 to 2^12): inputs a half grid off are frequent.
    {"{a, a, b, b}, products a bit or a few over the format: frequent ties",
     [](std::mt19937_64& random) {
       TTransportTask task{};
       SetCounts(random, task, static_cast<std::int32_t>(Uniform(random, 1 << 11, (1 << 12) - 1)));
       const int exponent = static_cast<int>(Uniform(random, -40, 40));
       const int bits = Uniform(random, 0, 1) == 0 ? 53 : static_cast<int>(Uniform(random, 42, 44));
       task.Cost11 = task.Cost12 = Significand(random, bits, exponent);
       task.Cost21 = task.Cost22 = Significand(random, bits, exponent);
       return task;
     }},
    // {a, b, b, a} (or all four equal) with the four counts alike: routes 0
    // and 3 carry one product at every plan, and so do 1 and 2, and those
    // products tie often; a cell that gives alike products two parities
    // holds no plan, and the others must hold every one.
    {"{a, b, b, a}, the counts alike: alike products that tie often",
     [](std::mt19937_64& random) {
       TTransportTask task{};
       task.Supply1 = task.Supply2 = task.Demand1 = task.Demand2 =
           static_cast<std::int32_t>(Uniform(random, 1 << 11, (1 << 12) - 1));
       const int exponent = static_cast<int>(Uniform(random, -40, 40));
       const int bits = Uniform(random, 0, 1) == 0 ? 53 : static_cast<int>(Uniform(random, 42, 44));
       task.Cost11 = task.Cost22 = Significand(random, bits, exponent);
       task.Cost12 = task.Cost21 =
           Uniform(random, 0, 1) == 0 ? task.Cost11 : Significand(random, bits, exponent);
       return task;
     }},
};

// Checks the candidates of [first, last] within band at the levels a
// search asks about, and at the totals of the window's ends and of two
// plans inside it: a plan whose total is the level has its residues at the
// edge of what the slack allows, and at an end of the window its counts
// are at their extremes, where the bounds of the costs' fractions are.
::testing::AssertionResult ListsAtTheLevels(const TTransportTask& task, const TRoutes& routes,
                                            const TBand& band, std::int64_t first,
                                            std::int64_t last, std::mt19937_64& random,
                                            std::array<int, 2>& listed, TKeptBases& kept) {
  std::vector<Extended> levels = LevelsOf(task, first, last);
  levels.push_back(PlanTotal(task, static_cast<std::int32_t>(first)));
  levels.push_back(PlanTotal(task, static_cast<std::int32_t>(last)));
  for (int k = 0; k < 2; ++k) {
    levels.push_back(PlanTotal(task, static_cast<std::int32_t>(Uniform(random, first, last))));
  }
  for (const Extended level : levels) {
    ::testing::AssertionResult lists =
        ListsEveryPlanAtOrBelow(task, routes, band, level, first, last, listed, kept);
    if (!lists) return lists;
  }
  return ::testing::AssertionSuccess();
}

TEST(CandidatesAtOrBelow, ListEveryPlanOfFamiliesBuiltForTheirBounds) {
  // Of a few tasks of each family: three bands (the first, one in the
  // middle, the last), a window of up to 1000 plans from each band's start;
  // and three windows of 100 to 1500 plans at random places, modelled as
  // bands of their own, where sums may cross powers of two.
  for (const Family& family : kFamilies) {
    std::mt19937_64 random(20261230);
    std::array<int, 2> listed{};
    for (int round = 0; round < 8; ++round) {
      const TTransportTask task = family.make(random);
      const TRoutes routes = RoutesOf(task);
      const TFeasibleRange range = FeasibleRange(task);
      const TBand global = ModelBand(routes, range.Low, range.High);
      const std::vector<std::int64_t> starts =
          BandStarts(routes, range.Low, range.High, global.errorApprox);
      TKeptBases kept;
      for (const std::size_t b : {std::size_t{0}, starts.size() / 2, starts.size() - 1}) {
        const std::int64_t first = starts[b];
        const std::int64_t bandLast = b + 1 < starts.size() ? starts[b + 1] - 1 : range.High;
        const std::int64_t last = std::min<std::int64_t>(bandLast, first + 999);
        if (last - first < 50) continue;
        ASSERT_TRUE(ListsAtTheLevels(task, routes, ModelBand(routes, first, bandLast), first, last,
                                     random, listed, kept))
            << family.name << ": " << test_support::Describe(task);
      }
      // Narrow windows, where the counts hardly move and the bounds of the
      // costs' fractions are tight, at the totals of each of their plans.
      for (const std::int64_t width : {2, 3, 5}) {
        const std::int64_t first =
            Uniform(random, range.Low, std::max<std::int64_t>(range.Low, range.High - width + 1));
        const std::int64_t last = std::min<std::int64_t>(range.High, first + width - 1);
        const TBand band = ModelBand(routes, first, last);
        for (std::int64_t x = first; x <= last; ++x) {
          ASSERT_TRUE(ListsEveryPlanAtOrBelow(task, routes, band,
                                              PlanTotal(task, static_cast<std::int32_t>(x)), first,
                                              last, listed, kept))
              << family.name << ": " << test_support::Describe(task) << ", window " << first << ".."
              << last;
        }
      }
      for (int window = 0; window < 3; ++window) {
        const std::int64_t first =
            Uniform(random, range.Low, std::max(range.Low, range.High - 100));
        const std::int64_t last =
            std::min<std::int64_t>(range.High, first + Uniform(random, 99, 1499));
        ASSERT_TRUE(ListsAtTheLevels(task, routes, ModelBand(routes, first, last), first, last,
                                     random, listed, kept))
            << family.name << ": " << test_support::Describe(task) << ", window " << first << ".."
            << last;
      }
    }
    // The family reaches the lattice.
    EXPECT_GT(listed[0] + listed[1], 20) << family.name;
  }
}

TEST(CandidatesAtOrBelow, ListEveryPlanOfWindowsWhereABoundIsTight) {
  // Windows of tasks of the families above where a bound one unit (or one
  // grid) tighter than the code's loses a plan; each at the totals of the
  // window's plans (of a wide window: the least sixteen, its ends', and the
  // levels a search asks about). In a narrow window the counts hardly move,
  // so the bounds of the costs' fractions of a unit are tight.
  struct Case {
    const char* name;
    TTransportTask task;
    std::int64_t bandFirst, bandLast;  // the band modelled
    std::int64_t first, last;          // the window listed
  };
  const Case cases[] = {
      {"{a, a, b, b}, b 71 binades below: the fractions of b at one plan",
       {5084, 6042, 6030, 5096, 0x1.223d4862e1ad1p+67, 0x1.223d4862e1ad1p+67, 0x1.acb286c34e007p-5,
        0x1.acb286c34e007p-5},
       141,
       225,
       179,
       180},
      {"the same task, a window of three plans",
       {5084, 6042, 6030, 5096, 0x1.223d4862e1ad1p+67, 0x1.223d4862e1ad1p+67, 0x1.acb286c34e007p-5,
        0x1.acb286c34e007p-5},
       141,
       225,
       216,
       218},
      {"the same task, an error below the unit",
       {5084, 6042, 6030, 5096, 0x1.223d4862e1ad1p+67, 0x1.223d4862e1ad1p+67, 0x1.acb286c34e007p-5,
        0x1.acb286c34e007p-5},
       2434,
       3277,
       2645,
       2646},
      {"{a, b, a, b}, b 68 binades below: the fractions of b at one plan",
       {6010, 7512, 7457, 6065, 0x1.7bdcfb7fbd86fp+19, 0x1.30eb0e19b184p-49, 0x1.7bdcfb7fbd86fp+19,
        0x1.30eb0e19b184p-49},
       89,
       159,
       133,
       134},
      {"{b + c, b, c, 0}, b + c rounded: the sloped sum at its lower bound",
       {5760, 6559, 5906, 6413, 0x1.010efbbeeaf1ap+12, 0x1.dc144d04ab9b8p+11, 0x1.304d53c9523d8p+8,
        0},
       1020,
       1354,
       1020,
       1354},
      {"{4b, b, 5b, 2b}, 5b rounded: the sloped sum at its lower bound",
       {1995, 2250, 2127, 2118, 0x1.6b63bfd09f83fp+28, 0x1.6b63bfd09f83fp+26, 0x1.c63cafc4c764fp+28,
        0x1.6b63bfd09f83fp+27},
       91,
       180,
       91,
       180},
      {"{b + c, b, c, t}, t 70 binades below: the sum's bound with the offsets",
       {8745, 9134, 8790, 9089, 0x1.076798d44d796p-5, 0x1.3af8ab1371718p-9, 0x1.e7701c462cc48p-6,
        0x1.d5e634f9c9b33p-76},
       2087,
       3593,
       2087,
       3086},
      {"{a, b, a, b}, b 72 binades below: the sum's bound with the offsets",
       {4843, 5563, 4996, 5410, 0x1.dc65c8b67c613p+23, 0x1.5cb554c3c3c58p-49, 0x1.dc65c8b67c613p+23,
        0x1.5cb554c3c3c58p-49},
       71,
       134,
       71,
       134},
      {"{b + c, b, c, 0}: a sum over three binades",
       {7134, 7732, 7717, 7149, 0x1.1c68256a432d5p+2, 0x1.37eb9bacdddc8p-1, 0x1.ead563e94ee38p+1,
        0},
       458,
       958,
       458,
       958},
      {"{b + c, b, c, 0}: a sum over three binades, a wider window",
       {5826, 6518, 6267, 6077, 0x1.1ca9b4de09576p+15, 0x1.92c0005ca0428p+13, 0x1.6ff3698dc28d8p+14,
        0},
       749,
       2228,
       749,
       2228},
  };
  for (const Case& c : cases) {
    const TRoutes routes = RoutesOf(c.task);
    const TBand band = ModelBand(routes, c.bandFirst, c.bandLast);
    std::vector<Extended> totals;
    for (std::int64_t x = c.first; x <= c.last; ++x) {
      totals.push_back(PlanTotal(c.task, static_cast<std::int32_t>(x)));
    }
    std::vector<Extended> levels = totals;
    if (totals.size() > 32) {
      std::sort(totals.begin(), totals.end());
      totals.erase(std::unique(totals.begin(), totals.end()), totals.end());
      levels = LevelsOf(c.task, c.first, c.last);
      levels.insert(levels.end(), totals.begin(),
                    totals.begin() + std::min<std::ptrdiff_t>(16, std::ssize(totals)));
      levels.push_back(PlanTotal(c.task, static_cast<std::int32_t>(c.first)));
      levels.push_back(PlanTotal(c.task, static_cast<std::int32_t>(c.last)));
    }
    std::array<int, 2> listed{};
    TKeptBases kept;
    for (const Extended level : levels) {
      EXPECT_TRUE(
          ListsEveryPlanAtOrBelow(c.task, routes, band, level, c.first, c.last, listed, kept))
          << c.name;
    }
  }
}

TEST(CandidatesAtOrBelow, TellsWhereTheLatticeSaysNothing) {
  // Integer costs: nothing rounds. A level above every total: nothing is
  // ruled out. A level below every total: no candidate.
  const TTransportTask integers{3000, 3000, 3000, 3000, 4, 6, 5, 3};
  TReducedBases bases;
  const TRoutes exactRoutes = RoutesOf(integers);
  EXPECT_EQ(CandidatesAtOrBelow(exactRoutes, ModelBand(exactRoutes, 0, 3000), 1e9, 0, 3000, 1000,
                                100, TNegligibleSteps::LeftFree, bases)
                .listing,
            TCandidateListing::Unconstrained);
  const TTransportTask tenths{1 << 20, 1 << 20, 1 << 20, 1 << 20, 0.1, 0.1, 0.1, 0.1};
  const TRoutes routes = RoutesOf(tenths);
  const TBand band = ModelBand(routes, 1 << 19, (1 << 19) + 5000);
  EXPECT_EQ(CandidatesAtOrBelow(routes, band, 1e12, 1 << 19, (1 << 19) + 5000, 1000, 100,
                                TNegligibleSteps::LeftFree, bases)
                .listing,
            TCandidateListing::Unconstrained);
  const TCandidates none = CandidatesAtOrBelow(routes, band, 1, 1 << 19, (1 << 19) + 5000, 1000,
                                               100, TNegligibleSteps::LeftFree, bases);
  EXPECT_EQ(none.listing, TCandidateListing::Listed);
  EXPECT_TRUE(none.plans.empty());
}

TEST(CandidatesAtOrBelow, StopsWhereTheWorkOrTheCandidatesAreTooMany) {
  // All costs 0.1 and counts 2^20: every total is one double, the plans
  // below it many.
  const TTransportTask task{1 << 20, 1 << 20, 1 << 20, 1 << 20, 0.1, 0.1, 0.1, 0.1};
  const TRoutes routes = RoutesOf(task);
  const std::int64_t first = 1 << 19, last = (1 << 19) + 60000;
  const TBand band = ModelBand(routes, first, last);
  const Extended level = PlanTotal(task, static_cast<std::int32_t>(first));
  TReducedBases bases;
  const TCandidates all = CandidatesAtOrBelow(routes, band, level, first, last, 1 << 30, 1 << 30,
                                              TNegligibleSteps::LeftFree, bases);
  ASSERT_EQ(all.listing, TCandidateListing::Listed);
  ASSERT_GT(all.plans.size(), 40u);
  const TCandidates fewWork = CandidatesAtOrBelow(routes, band, level, first, last, 4, 1 << 30,
                                                  TNegligibleSteps::LeftFree, bases);
  EXPECT_EQ(fewWork.listing, TCandidateListing::TooMuchWork);
  const TCandidates fewPlans = CandidatesAtOrBelow(routes, band, level, first, last, 1 << 30, 10,
                                                   TNegligibleSteps::LeftFree, bases);
  EXPECT_EQ(fewPlans.listing, TCandidateListing::TooMuchWork);
  EXPECT_GE(fewPlans.plans.size(), 10u);
  EXPECT_LT(fewPlans.plans.size(), all.plans.size());
}

TEST(CandidatesAtOrBelow, ListBandsWhereTotalsPassTheDoubleRange) {
  if (kHasExtendedPrecision) GTEST_SKIP() << "extended totals do not overflow here";
  // Double totals: the last 550 plans' totals are infinite, the others
  // finite. The model holds for every plan whose total is finite (doc:
  // "Overflow"), so the lattice lists such bands as any other.
  const TTransportTask task{3000,
                            2995,
                            3000,
                            2995,
                            0x1.5e00000000003p+1011,
                            0x1.5d00000000001p+1011,
                            0x1.5d00000000001p+1011,
                            0x1.5e00000000003p+1011};
  const TRoutes routes = RoutesOf(task);
  const TFeasibleRange range = FeasibleRange(task);
  const TBand global = ModelBand(routes, range.Low, range.High);
  const std::vector<std::int64_t> starts =
      BandStarts(routes, range.Low, range.High, global.errorApprox);
  std::array<int, 2> listed{};
  for (std::size_t b = 0; b < starts.size(); ++b) {
    const std::int64_t first = starts[b];
    const std::int64_t last = b + 1 < starts.size() ? starts[b + 1] - 1 : range.High;
    const TBand band = ModelBand(routes, first, last);
    for (const Extended level : LevelsOf(task, first, last)) {
      TKeptBases kept;
      EXPECT_TRUE(ListsEveryPlanAtOrBelow(task, routes, band, level, first, last, listed, kept));
    }
  }
  EXPECT_GT(listed[0], 0);
}

}  // namespace
}  // namespace transport

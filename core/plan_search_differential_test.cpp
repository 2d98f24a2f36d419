// FindCheapestPlan against the reference scan on random tasks of every kind
// of cost, and on the widest ranges against results stored from the scan.
// Half the random tasks run the search with its method sizes set small, so
// that every method (error bounds, bands, periods, residue classes) meets
// ranges that the scan can check.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "core/number_text.h"
#include "core/plan_search.h"
#include "core/reference_scan.h"
#include "core/testing/search_paths.h"
#include "core/testing/widest_tasks.h"

namespace transport {
namespace {

std::string Describe(const TTransportTask& t) {
  char text[256];
  std::snprintf(text, sizeof text, "{%d, %d, %d, %d, %a, %a, %a, %a}", t.Supply1, t.Supply2,
                t.Demand1, t.Demand2, t.Cost11, t.Cost12, t.Cost21, t.Cost22);
  return text;
}

enum class CostKind {
  Integers,
  BinaryFractions,
  Decimals,
  FlatDecimals,
  AllEqual,
  Magnitudes,
  NoiseDecides,       // a large cost on two routes, the others one unit apart
  TinyClose,          // below 2^-1002, subnormals included, all four close together
  TinyFlatDecimals,   // decimals typed with exponents near -320: flat in decimal
  UlpApart,           // one double at any magnitude and its neighbours
  NegativeZeros,      // -0 among zeros and small integers; now and then all four -0
  EqualInexact,       // all four the same double of 30 to 53 bits, at any magnitude
  EqualOnADouble,     // the same, with stocks adding up to a power of two, so that T is a
                      // double; now and then all four counts alike, where the last plan
                      // below T lies deep inside the range
  OneSignificand,     // flat, as M 2^e with one odd M: {a, a, b, b}, {a, b, a, b}, ...
  TwoSignificands,    // flat, {a, b, a, b} or {a, a, b, b} of two significands; now and
                      // then all four counts alike, where T is a double
  FlatThousands,      // FlatDecimals with costs in the thousands
  SubnormalHalves,    // a subnormal, a zero and two halves, in any order
  BeyondTheRange,     // decimals near 1e300, flat in decimal, or fractions of DBL_MAX
  ShortSignificands,  // three of 20 to 53 bits, the fourth making the totals nearly flat
};

class TaskMaker {
 public:
  explicit TaskMaker(std::uint64_t seed) : random_(seed) {}

  TTransportTask Make(CostKind kind, std::int32_t maxCount) {
    TTransportTask task{};
    task.Supply1 = Count(maxCount);
    task.Supply2 = Count(maxCount);
    std::int64_t units = std::int64_t{task.Supply1} + task.Supply2;
    bool even = false;  // all four counts the same
    if (kind == CostKind::EqualOnADouble || kind == CostKind::TwoSignificands) {
      units = std::int64_t{1} << (std::bit_width(static_cast<std::uint64_t>(units)) - 1);
      even = Uniform(0, 1) == 0;
      task.Supply1 = even ? static_cast<std::int32_t>(units / 2)
                          : static_cast<std::int32_t>(Uniform(1, units - 1));
      task.Supply2 = static_cast<std::int32_t>(units - task.Supply1);
    }
    task.Demand1 = even ? task.Supply1 : static_cast<std::int32_t>(Uniform(1, units - 1));
    task.Demand2 = static_cast<std::int32_t>(units - task.Demand1);
    double* costs[] = {&task.Cost11, &task.Cost12, &task.Cost21, &task.Cost22};
    switch (kind) {
      case CostKind::Integers:
        for (double* c : costs) *c = static_cast<double>(Uniform(0, 1000));
        break;
      case CostKind::BinaryFractions:
        for (double* c : costs) *c = static_cast<double>(Uniform(0, 4000)) / 16;
        break;
      case CostKind::Decimals:
        for (double* c : costs) *c = Hundredths(Uniform(0, 10000));
        break;
      case CostKind::FlatDecimals: {
        // 1-1 + 2-2 = 1-2 + 2-1 in hundredths: every plan costs the same in decimal.
        std::int64_t k12 = Uniform(0, 10000), k21 = Uniform(0, 10000);
        std::int64_t k11 = Uniform(0, k12 + k21);
        task.Cost11 = Hundredths(k11);
        task.Cost12 = Hundredths(k12);
        task.Cost21 = Hundredths(k21);
        task.Cost22 = Hundredths(k12 + k21 - k11);
        break;
      }
      case CostKind::AllEqual: {
        const double c =
            Uniform(0, 1) ? Hundredths(Uniform(0, 10000)) : static_cast<double>(Uniform(0, 100));
        for (double* cost : costs) *cost = c;
        break;
      }
      case CostKind::Magnitudes:
        for (double* c : costs) {
          const auto exponent = static_cast<int>(Uniform(-320, 305));
          *c = Uniform(0, 9) == 0 ? 0 : Unit() * std::pow(10.0, exponent);
        }
        if (Uniform(0, 4) == 0) {
          *costs[Uniform(0, 3)] = DBL_MAX / static_cast<double>(Uniform(1, 4));
        }
        break;
      case CostKind::NoiseDecides: {
        // The slope is one unit of the small cost, far below the rounding
        // noise of totals made of the large one.
        const double large = Hundredths(Uniform(10'000'000, 10'000'000'000));
        const double small = Hundredths(Uniform(1, 10000));
        const double neighbour = std::nextafter(small, Uniform(0, 1) ? 0.0 : 1e9);
        const bool rowsShareLarge = Uniform(0, 1) == 0;
        *costs[0] = large;
        *costs[rowsShareLarge ? 1 : 2] = large;
        *costs[rowsShareLarge ? 2 : 1] = small;
        *costs[3] = neighbour;
        break;
      }
      case CostKind::TinyClose: {
        // value = significand * 2^scale with the top bit at 2^top, and the
        // four costs a few units of the lowest bit apart, or more.
        const auto top = static_cast<int>(Uniform(-1074, -1003));
        const int scale = std::max(-1074, top - 52);
        const std::int64_t least = std::int64_t{1} << (top - scale);
        const std::int64_t significand = Uniform(least, 2 * least - 1);
        const auto spread = static_cast<int>(Uniform(0, top - scale));
        for (double* c : costs) {
          const std::int64_t offset =
              Uniform(-(std::int64_t{1} << spread) / 2, (std::int64_t{1} << spread) / 2);
          *c = std::ldexp(static_cast<double>(significand + offset), scale);
        }
        break;
      }
      case CostKind::TinyFlatDecimals: {
        // As FlatDecimals, but typed as k * 10^-exponent with one exponent
        // for all four: far below 2^-1002 and into the subnormals.
        const std::string exponent = "e-" + std::to_string(Uniform(305, 321));
        std::int64_t k12 = Uniform(1, 10000), k21 = Uniform(1, 10000);
        std::int64_t k11 = Uniform(0, k12 + k21);
        const std::int64_t ks[] = {k11, k12, k21, k12 + k21 - k11};
        for (std::size_t route = 0; route < 4; ++route) {
          *costs[route] = *ParseCost(std::to_string(ks[route]) + exponent, ".");
        }
        break;
      }
      case CostKind::UlpApart: {
        const auto exponent = static_cast<int>(Uniform(-323, 300));
        const double base = std::max(Unit() * std::pow(10.0, exponent), DBL_TRUE_MIN);
        for (double* c : costs) {
          switch (Uniform(0, 2)) {
            case 0:
              *c = std::nextafter(base, 0.0);
              break;
            case 1:
              *c = base;
              break;
            default:
              *c = std::nextafter(base, HUGE_VAL);
          }
        }
        break;
      }
      case CostKind::NegativeZeros: {
        const bool allNegativeZero = Uniform(0, 3) == 0;
        for (double* c : costs) {
          const std::int64_t pick = allNegativeZero ? 0 : Uniform(0, 3);
          *c = pick == 0 ? -0.0 : pick == 1 ? 0.0 : static_cast<double>(Uniform(1, 5));
        }
        break;
      }
      case CostKind::EqualInexact:
      case CostKind::EqualOnADouble: {
        const double c = kind == CostKind::EqualInexact
                             ? Significand(static_cast<int>(Uniform(30, 53)), Uniform(-1100, 960))
                             : Significand(static_cast<int>(Uniform(50, 53)), Uniform(-200, 200));
        for (double* cost : costs) *cost = c;
        break;
      }
      case CostKind::OneSignificand: {
        const double a = Significand(static_cast<int>(Uniform(40, 53)), Uniform(-60, 40));
        const double b = std::ldexp(a, static_cast<int>(Uniform(-6, 6)));
        const std::array<std::array<double, 4>, 4> patterns{
            {{a, a, b, b}, {a, b, a, b}, {a, 0, 2 * a, a}, {2 * a, a, a, 0}}};
        const auto& pattern = patterns[static_cast<std::size_t>(Uniform(0, 3))];
        for (std::size_t route = 0; route < 4; ++route) *costs[route] = pattern[route];
        break;
      }
      case CostKind::TwoSignificands: {
        // With even counts, 53 bits at one exponent: T = 2^k (a + b) is a double.
        const std::int64_t exponent = Uniform(-60, 40);
        const double a = Significand(even ? 53 : static_cast<int>(Uniform(40, 53)), exponent);
        const double b = Significand(even ? 53 : static_cast<int>(Uniform(40, 53)),
                                     even ? exponent : Uniform(-60, 40));
        const bool rows = Uniform(0, 1) == 0;
        *costs[0] = a;
        *costs[1] = rows ? a : b;
        *costs[2] = rows ? b : a;
        *costs[3] = b;
        break;
      }
      case CostKind::FlatThousands: {
        const std::int64_t k12 = Uniform(0, 1'000'000), k21 = Uniform(0, 1'000'000);
        const std::int64_t k11 = Uniform(0, k12 + k21);
        task.Cost11 = Hundredths(k11);
        task.Cost12 = Hundredths(k12);
        task.Cost21 = Hundredths(k21);
        task.Cost22 = Hundredths(k12 + k21 - k11);
        break;
      }
      case CostKind::SubnormalHalves: {
        std::array<double, 4> values{std::ldexp(static_cast<double>(Uniform(1, 1 << 20)), -1074),
                                     0.0, 0.5, 0.5};
        std::shuffle(values.begin(), values.end(), random_);
        for (std::size_t route = 0; route < 4; ++route) *costs[route] = values[route];
        break;
      }
      case CostKind::BeyondTheRange: {
        if (Uniform(0, 3) == 0) {
          for (double* c : costs) *c = DBL_MAX / static_cast<double>(Uniform(1, 3));
          break;
        }
        const std::string exponent = "e" + std::to_string(Uniform(296, 304));
        const std::int64_t k12 = Uniform(1, 10000), k21 = Uniform(1, 10000);
        const std::int64_t k11 = Uniform(0, k12 + k21);
        const std::int64_t ks[] = {k11, k12, k21, k12 + k21 - k11};
        for (std::size_t route = 0; route < 4; ++route) {
          *costs[route] = ParseCost(std::to_string(ks[route]) + exponent, ".").value_or(DBL_MAX);
        }
        break;
      }
      case CostKind::ShortSignificands: {
        const double a = Significand(static_cast<int>(Uniform(20, 53)), Uniform(-40, 0));
        const double b = Significand(static_cast<int>(Uniform(20, 53)), Uniform(-40, 0));
        const double c = Significand(static_cast<int>(Uniform(20, 53)), Uniform(-40, 0));
        task.Cost11 = a;
        task.Cost12 = b;
        task.Cost21 = c;
        task.Cost22 = std::fabs((b + c) - a);  // T(x + 1) - T(x) within rounding of zero
        break;
      }
    }
    return task;
  }

 private:
  std::int64_t Uniform(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
  }
  double Unit() { return std::uniform_real_distribution<double>(1, 10)(random_); }
  // A double with a random odd significand of the given bits, times 2^exponent.
  double Significand(int bits, std::int64_t exponent) {
    const std::uint64_t top = std::uint64_t{1} << (bits - 1);
    const std::uint64_t significand = top | (random_() & (top - 1)) | 1;
    return std::ldexp(static_cast<double>(significand), static_cast<int>(exponent));
  }
  std::int32_t Count(std::int32_t maxCount) {
    return static_cast<std::int32_t>(Uniform(1, maxCount));
  }
  // The double nearest to k/100, as typed.
  static double Hundredths(std::int64_t k) {
    return std::stod(std::to_string(k / 100) + "." + std::to_string(100 + k % 100).substr(1));
  }

  std::mt19937_64 random_;
};

// How many random tasks of each kind: TRANSPORT_DIFFERENTIAL_TASKS where set
// (fewer for the emulated builds), else 9,000.
int TasksPerKind() {
  const char* text = std::getenv("TRANSPORT_DIFFERENTIAL_TASKS");
  return text != nullptr && *text != '\0' ? std::atoi(text) : 9'000;
}

// Method sizes so small that every method runs on short ranges.
constexpr TSearchTuning kSmallSizes{2, 2, 1 << 14};

TEST(PlanSearchDifferential, AgreesWithTheScanOnRandomTasks) {
  // Costs of many bits (the later kinds) round in products only where counts
  // have some 11 bits or more; from some 2^12 plans on, the periods and
  // residue classes of their rounding are short enough for small ranges.
  struct Kind {
    const char* name;
    CostKind kind;
    bool longRanges;
  };
  const Kind kinds[] = {
      {"integers", CostKind::Integers, false},
      {"binary fractions", CostKind::BinaryFractions, false},
      {"decimals", CostKind::Decimals, false},
      {"flat decimals", CostKind::FlatDecimals, false},
      {"all equal", CostKind::AllEqual, false},
      {"magnitudes", CostKind::Magnitudes, false},
      {"noise decides", CostKind::NoiseDecides, false},
      {"tiny, close", CostKind::TinyClose, false},
      {"tiny flat decimals", CostKind::TinyFlatDecimals, false},
      {"one ulp apart", CostKind::UlpApart, false},
      {"negative zeros", CostKind::NegativeZeros, false},
      {"equal, inexact", CostKind::EqualInexact, true},
      {"equal, T a double", CostKind::EqualOnADouble, true},
      {"one significand", CostKind::OneSignificand, true},
      {"two significands", CostKind::TwoSignificands, true},
      {"flat thousands", CostKind::FlatThousands, true},
      {"subnormal, halves", CostKind::SubnormalHalves, true},
      {"beyond the range", CostKind::BeyondTheRange, true},
      {"short significands", CostKind::ShortSignificands, true},
  };
  TaskMaker maker(20261222);
  std::map<std::string, int> paths;
  std::map<std::string, std::map<std::string, int>> pathsByKind;
  int failures = 0;
  // Of each kind in turn: with short ranges, one task in ten has counts up
  // to 10^4, one in a thousand up to 10^6; with long ranges (a tenth as many
  // tasks), counts up to 2^12 or 2^14, one in a hundred up to 10^6.
  const int rounds = TasksPerKind();
  int i = 0;
  for (int round = 0; round < rounds && failures < 10; ++round) {
    for (const Kind& kind : kinds) {
      if (kind.longRanges && round % 10 != 0) continue;
      const int turn = kind.longRanges ? round / 10 : round;
      const std::int32_t maxCount = kind.longRanges ? (turn % 100 == 0 ? 1'000'000
                                                       : turn % 2 == 0 ? 1 << 14
                                                                       : 1 << 12)
                                                    : (turn % 1000 == 0 ? 1'000'000
                                                       : turn % 10 == 0 ? 10'000
                                                                        : 200);
      ++i;
      const TTransportTask task = maker.Make(kind.kind, maxCount);
      const bool small = turn % 2 == 0;
      const TSearchOutcome outcome = RunPlanSearch(task, small ? kSmallSizes : TSearchTuning{});
      const TTransportPlan& fast = outcome.cheapest.Plan;
      const TCheapestPlan scanned = ScanCheapestPlan(task);
      const TTransportPlan& scan = scanned.Plan;
      const char* path = SearchPathName(outcome.path);
      for (int p = 0; p <= static_cast<int>(TSearchPath::FullScan); ++p) {
        if ((outcome.paths >> p & 1) == 0) continue;
        const char* used = SearchPathName(static_cast<TSearchPath>(p));
        ++paths[used];
        ++pathsByKind[kind.name][used];
      }
      const bool same = fast.X11 == scan.X11 && fast.X12 == scan.X12 && fast.X21 == scan.X21 &&
                        fast.X22 == scan.X22 &&
                        std::memcmp(&fast.Total, &scan.Total, sizeof(double)) == 0 &&
                        outcome.cheapest.ExtendedTotal == scanned.ExtendedTotal;
      if (!same) {
        ++failures;
        ADD_FAILURE() << "task " << i << " (" << kind.name << (small ? ", small sizes" : "") << ") "
                      << Describe(task) << " via " << path << ": fast X11 " << fast.X11 << " total "
                      << fast.Total << ", scan X11 " << scan.X11 << " total " << scan.Total;
      }
    }
  }
  for (const auto& [kind, counts] : pathsByKind) {
    std::printf("%-20s", kind.c_str());
    for (const auto& [name, count] : counts) std::printf(" %s %d", name.c_str(), count);
    std::printf("\n");
  }
  // Every method was used on several tasks (a task may use several).
  for (int path = 0; path <= static_cast<int>(TSearchPath::FullScan); ++path) {
    const char* name = SearchPathName(static_cast<TSearchPath>(path));
    EXPECT_GE(paths[name], 5) << "path " << name << " hardly exercised";
  }
}

TEST(PlanSearchDifferential, AgreesWithTheScanOnTheWidestRanges) {
  // The scan's results, printed by bench/reference_plans (a Release build on
  // x86-64 with g++ 12, where the scan takes 6 to 9 seconds a task). Built
  // with -mlong-double-64, it prints the same for the first five, where the
  // totals are exact or clearly sloped, and these run with double totals
  // too; on the others double totals differ, and the search with them
  // evaluates most plans, seconds each.
  struct Expected {
    const char* name;
    std::int32_t x11;
    double total;
    bool sameInDouble;
  };
  const Expected expected[] = {
      {"integers", 2147483647, 0x1.bffffffc8p+33, true},
      {"integers, uneven", 0, 0x1.9b9ac9fd4p+34, true},
      {"binary fractions", 2147483647, 0x1.3ffffffd8p+34, true},
      {"decimals, clear slope", 0, 0x1.1999999766666p+30, true},
      {"decimals, uneven", 1600000000, 0x1.9a6bc857e6666p+32, true},
      {"decimals, flat", 0, 0x1.4a3d70a1428f5p+31, false},
      {"decimals, flat, uneven", 4, 0x1.ffffffe8p+29, false},
      {"decimals, flat, inner winner", 773994743, 0x1.107ae1458d1ebp+35, false},
      {"decimals, flat, inner winner, uneven", 305512679, 0x1.65bcbfa06b852p+32, false},
      {"all costs equal", 2147483647, 0x1.9999999666667p+28, false},
      {"tiny and huge", 0, 0x1.0c2aac079782dp+863, false},
      {"near the double limit", 2147483647, HUGE_VAL, false},
      {"tiny, close together", 0, 0x1.d2469ed85b72cp-992, false},
      {"tiny, close together, uneven", 472438910, 0x1.9efc80d0f7b5fp-992, false},
      {"tiny decimals, flat", 0, 0x1.7bf2ec21824a2p-999, false},
      {"one ulp apart", 2147483647, 0x1.9999999666667p+28, false},
  };
  ASSERT_EQ(std::size(expected), std::size(test_support::kWidestTasks));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const auto& [name, task] = test_support::kWidestTasks[i];
    ASSERT_STREQ(name, expected[i].name);
    if (!kHasExtendedPrecision && !expected[i].sameInDouble) continue;
    const TTransportPlan plan = FindCheapestPlan(task);
    EXPECT_EQ(plan.X11, expected[i].x11) << name;
    EXPECT_EQ(plan.Total, expected[i].total) << name;
  }
}

}  // namespace
}  // namespace transport

// FindCheapestPlan against the reference scan on random tasks of every kind
// of cost, and on the widest ranges against results stored from the scan.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "core/plan_search_path.h"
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
  NoiseDecides,      // a large cost on two routes, the others one unit apart
  TinyClose,         // below 2^-1002, subnormals included, all four close together
  TinyFlatDecimals,  // decimals typed with exponents near -320: flat in decimal
  UlpApart,          // one double at any magnitude and its neighbours
  NegativeZeros,     // -0 among zeros and small integers; now and then all four -0
};

class TaskMaker {
 public:
  explicit TaskMaker(std::uint64_t seed) : random_(seed) {}

  TTransportTask Make(CostKind kind, std::int32_t maxCount) {
    TTransportTask task{};
    task.Supply1 = Count(maxCount);
    task.Supply2 = Count(maxCount);
    const std::int64_t units = std::int64_t{task.Supply1} + task.Supply2;
    task.Demand1 = static_cast<std::int32_t>(Uniform(1, units - 1));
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
    }
    return task;
  }

 private:
  std::int64_t Uniform(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
  }
  double Unit() { return std::uniform_real_distribution<double>(1, 10)(random_); }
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
// (fewer for the emulated builds), else 15,000.
int TasksPerKind() {
  const char* text = std::getenv("TRANSPORT_DIFFERENTIAL_TASKS");
  return text != nullptr && *text != '\0' ? std::atoi(text) : 15'000;
}

TEST(PlanSearchDifferential, AgreesWithTheScanOnRandomTasks) {
  struct Kind {
    const char* name;
    CostKind kind;
  };
  const Kind kinds[] = {
      {"integers", CostKind::Integers},
      {"binary fractions", CostKind::BinaryFractions},
      {"decimals", CostKind::Decimals},
      {"flat decimals", CostKind::FlatDecimals},
      {"all equal", CostKind::AllEqual},
      {"magnitudes", CostKind::Magnitudes},
      {"noise decides", CostKind::NoiseDecides},
      {"tiny, close", CostKind::TinyClose},
      {"tiny flat decimals", CostKind::TinyFlatDecimals},
      {"one ulp apart", CostKind::UlpApart},
      {"negative zeros", CostKind::NegativeZeros},
  };
  TaskMaker maker(20261222);
  std::map<std::string, int> paths;
  std::map<std::string, std::map<std::string, int>> pathsByKind;
  const int tasks = TasksPerKind() * static_cast<int>(std::size(kinds));
  int failures = 0;
  for (int i = 0; i < tasks && failures < 10; ++i) {
    // Every kind in turn; of each kind, one task in ten has counts up to 10^4,
    // one in a thousand up to 10^6.
    const Kind& kind = kinds[static_cast<std::size_t>(i) % std::size(kinds)];
    const int round = i / static_cast<int>(std::size(kinds));
    const std::int32_t maxCount = round % 1000 == 0 ? 1'000'000 : round % 10 == 0 ? 10'000 : 200;
    const TTransportTask task = maker.Make(kind.kind, maxCount);
    TSearchPath path{};
    const TTransportPlan fast = FindCheapestPlan(task, path);
    const TTransportPlan scan = ScanCheapestPlan(task);
    ++paths[SearchPathName(path)];
    ++pathsByKind[kind.name][SearchPathName(path)];
    const bool same = fast.X11 == scan.X11 && fast.X12 == scan.X12 && fast.X21 == scan.X21 &&
                      fast.X22 == scan.X22 &&
                      std::memcmp(&fast.Total, &scan.Total, sizeof(double)) == 0;
    if (!same) {
      ++failures;
      ADD_FAILURE() << "task " << i << " (" << kind.name << ") " << Describe(task) << " via "
                    << SearchPathName(path) << ": fast X11 " << fast.X11 << " total " << fast.Total
                    << ", scan X11 " << scan.X11 << " total " << scan.Total;
    }
  }
  for (const auto& [kind, counts] : pathsByKind) {
    std::printf("%-20s", kind.c_str());
    for (const auto& [name, count] : counts) std::printf(" %s %d", name.c_str(), count);
    std::printf("\n");
  }
  for (const char* path : {"ShortRange", "Rising", "Falling", "FlatDecided", "Scan"}) {
    EXPECT_GE(paths[path], 5) << "path " << path << " hardly exercised";
  }
  // With double totals the noise bounds of any inexact total span several
  // doubles, so they never all round alike: FlatFromTop needs extended ones.
  if (kHasExtendedPrecision) {
    EXPECT_GE(paths["FlatFromTop"], 5) << "path FlatFromTop hardly exercised";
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

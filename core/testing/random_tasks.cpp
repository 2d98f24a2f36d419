/*
 * Draws transport tasks with balanced counts and costs shaped to strain the evaluation of totals:
 * rounding noise, equal totals, subnormals, sums beyond the double range. Make draws counts and
 * then costs by kind; MakeWidest and MakeWithPlans call it with small counts, keep its costs and
 * set counts of their own. Each draw comes from the one generator random_, so adding, dropping or
 * reordering a draw changes the tasks that follow. Costs are called flat below when Cost11 +
 * Cost22 equals Cost12 + Cost21, as a step of X11 then leaves the exact total unchanged.
 */
#include "core/testing/random_tasks.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/number_text.h"

namespace transport::test_support {

// Needs maxCount of at most 2^30, so that Demand1, which can reach 2 * maxCount - 1, fits 32 bits.
TTransportTask TTaskMaker::Make(TCostKind kind, std::int32_t maxCount) {
  TTransportTask task{};
  task.Supply1 = Count(maxCount);
  task.Supply2 = Count(maxCount);
  std::int64_t units = std::int64_t{task.Supply1} + task.Supply2;
  bool even = false;  // all four counts the same
  if (kind == TCostKind::EqualOnADouble || kind == TCostKind::TwoSignificands) {
    // Rounds the units down to a power of two: 437 has a bit width of 9 and becomes 256. A cost
    // shared by all routes is then multiplied by 2^k, which changes only its exponent.
    units = std::int64_t{1} << (std::bit_width(static_cast<std::uint64_t>(units)) - 1);
    even = Uniform(0, 1) == 0;
    task.Supply1 = even ? static_cast<std::int32_t>(units / 2)
                        : static_cast<std::int32_t>(Uniform(1, units - 1));
    task.Supply2 = static_cast<std::int32_t>(units - task.Supply1);
  }
  task.Demand1 = even ? task.Supply1 : static_cast<std::int32_t>(Uniform(1, units - 1));
  task.Demand2 = static_cast<std::int32_t>(units - task.Demand1);
  // The order is 1-1, 1-2, 2-1, 2-2, unlike TInputTexts, where 2-2 comes before 2-1. The tables ks
  // and patterns below rely on it.
  double* costs[] = {&task.Cost11, &task.Cost12, &task.Cost21, &task.Cost22};
  switch (kind) {
    case TCostKind::Integers:
      for (double* c : costs) *c = static_cast<double>(Uniform(0, 1000));
      break;
    case TCostKind::BinaryFractions:
      for (double* c : costs) *c = static_cast<double>(Uniform(0, 4000)) / 16;
      break;
    case TCostKind::Decimals:
      for (double* c : costs) *c = Hundredths(Uniform(0, 10000));
      break;
    case TCostKind::FlatDecimals:
      SetFlatHundredths(task, 10000);
      break;
    case TCostKind::AllEqual: {
      const double c =
          Uniform(0, 1) ? Hundredths(Uniform(0, 10000)) : static_cast<double>(Uniform(0, 100));
      for (double* cost : costs) *cost = c;
      break;
    }
    case TCostKind::Magnitudes:
      for (double* c : costs) {
        const auto exponent = static_cast<int>(Uniform(-320, 305));
        *c = Uniform(0, 9) == 0 ? 0 : Unit() * std::pow(10.0, exponent);
      }
      // One task in five gets a cost of which a few units exceed the double range: DBL_MAX / 4
      // does so at 5 units.
      if (Uniform(0, 4) == 0) {
        *costs[Uniform(0, 3)] = DBL_MAX / static_cast<double>(Uniform(1, 4));
      }
      break;
    case TCostKind::NoiseDecides: {
      // The slope is one unit of the small cost, far below the rounding
      // noise of totals made of the large one.
      const double large = Hundredths(Uniform(10'000'000, 10'000'000'000));
      const double small = Hundredths(Uniform(1, 10000));
      const double neighbour = std::nextafter(small, Uniform(0, 1) ? 0.0 : 1e9);
      // A step of X11 changes the total by Cost11 - Cost12 - Cost21 + Cost22. In either layout the
      // large cost cancels there, leaving neighbour - small.
      const bool rowsShareLarge = Uniform(0, 1) == 0;
      *costs[0] = large;
      *costs[rowsShareLarge ? 1 : 2] = large;
      *costs[rowsShareLarge ? 2 : 1] = small;
      *costs[3] = neighbour;
      break;
    }
    case TCostKind::TinyClose: {
      // value = significand * 2^scale with the top bit at 2^top, and the
      // four costs a few units of the lowest bit apart, or more.
      const auto top = static_cast<int>(Uniform(-1074, -1003));
      // scale stops at -1074, the lowest bit of a subnormal: top = -1003 gives scale -1055 and
      // 53-bit significands, top = -1074 leaves only the significand 1.
      const int scale = std::max(-1074, top - 52);
      const std::int64_t least = std::int64_t{1} << (top - scale);
      const std::int64_t significand = Uniform(least, 2 * least - 1);
      // As spread is at most top - scale, the offset is at most half of least, and significand +
      // offset stays positive.
      const auto spread = static_cast<int>(Uniform(0, top - scale));
      for (double* c : costs) {
        const std::int64_t offset =
            Uniform(-(std::int64_t{1} << spread) / 2, (std::int64_t{1} << spread) / 2);
        *c = std::ldexp(static_cast<double>(significand + offset), scale);
      }
      break;
    }
    case TCostKind::TinyFlatDecimals: {
      // As FlatDecimals, but typed as k * 10^-exponent with one exponent
      // for all four: far below 2^-1002 and into the subnormals.
      std::string exponent = "e-";
      exponent += std::to_string(Uniform(305, 321));
      std::int64_t k12 = Uniform(1, 10000), k21 = Uniform(1, 10000);
      // Capping k11 at k12 + k21 keeps the fourth number from falling below zero: 30, 20 and 45
      // leave 5, and 45 + 5 = 30 + 20.
      std::int64_t k11 = Uniform(0, k12 + k21);
      const std::int64_t ks[] = {k11, k12, k21, k12 + k21 - k11};
      for (std::size_t route = 0; route < 4; ++route) {
        *costs[route] = *ParseCost(std::to_string(ks[route]) + exponent, ".");
      }
      break;
    }
    case TCostKind::UlpApart: {
      const auto exponent = static_cast<int>(Uniform(-323, 300));
      // The max keeps base above zero should the product underflow, and nextafter towards 0 stops
      // at 0, so no cost here is negative.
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
    case TCostKind::NegativeZeros: {
      const bool allNegativeZero = Uniform(0, 3) == 0;
      for (double* c : costs) {
        const std::int64_t pick = allNegativeZero ? 0 : Uniform(0, 3);
        *c = pick == 0 ? -0.0 : pick == 1 ? 0.0 : static_cast<double>(Uniform(1, 5));
      }
      break;
    }
    case TCostKind::EqualInexact:
    case TCostKind::EqualOnADouble: {
      // For EqualOnADouble the narrow exponents keep 2^k times the cost far from underflow and
      // overflow, so the exact total is itself a double.
      const double c = kind == TCostKind::EqualInexact
                           ? Significand(static_cast<int>(Uniform(30, 53)), Uniform(-1100, 960))
                           : Significand(static_cast<int>(Uniform(50, 53)), Uniform(-200, 200));
      for (double* cost : costs) *cost = c;
      break;
    }
    case TCostKind::OneSignificand: {
      const double a = Significand(static_cast<int>(Uniform(40, 53)), Uniform(-60, 40));
      const double b = std::ldexp(a, static_cast<int>(Uniform(-6, 6)));
      // Each pattern is flat: in the third, Cost11 + Cost22 = a + a and Cost12 + Cost21 = 0 + 2a.
      const std::array<std::array<double, 4>, 4> patterns{
          {{a, a, b, b}, {a, b, a, b}, {a, 0, 2 * a, a}, {2 * a, a, a, 0}}};
      const auto& pattern = patterns[static_cast<std::size_t>(Uniform(0, 3))];
      for (std::size_t route = 0; route < 4; ++route) *costs[route] = pattern[route];
      break;
    }
    case TCostKind::TwoSignificands: {
      // With even counts, 53 bits at one exponent: T = 2^k (a + b) is a double.
      const std::int64_t exponent = Uniform(-60, 40);
      // In the even case both significands are odd and in [2^52, 2^53), so their sum has 54 bits
      // with the lowest one zero, and fits the 53 bits of a double.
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
    case TCostKind::FlatThousands:
      SetFlatHundredths(task, 1'000'000);
      break;
    case TCostKind::SubnormalHalves: {
      std::array<double, 4> values{std::ldexp(static_cast<double>(Uniform(1, 1 << 20)), -1074), 0.0,
                                   0.5, 0.5};
      // The shuffle decides the slope: with one half on 1-1 or 2-2 and the other on 1-2 or 2-1
      // they cancel, and only the subnormal cost is left.
      std::shuffle(values.begin(), values.end(), random_);
      for (std::size_t route = 0; route < 4; ++route) *costs[route] = values[route];
      break;
    }
    case TCostKind::BeyondTheRange: {
      if (Uniform(0, 3) == 0) {
        for (double* c : costs) *c = DBL_MAX / static_cast<double>(Uniform(1, 3));
        break;
      }
      if (Uniform(0, 2) == 0) {
        // Flat, {a, a, b, b} of 53 bits with a a few binades below b: the
        // first sum comes to a near-constant far below the second's ulp.
        const std::int64_t exponent = Uniform(950, 960);
        const double a = Significand(53, exponent);
        const double b = Significand(53, std::min<std::int64_t>(970, exponent + Uniform(1, 10)));
        *costs[0] = *costs[1] = a;
        *costs[2] = *costs[3] = b;
        if (Uniform(0, 1) == 0) {
          // {a, b, a, b} with b far below a: each product of b is added to a
          // partial sum on the sum's grid.
          *costs[1] = *costs[3] = std::ldexp(b, -static_cast<int>(Uniform(15, 35)));
          *costs[2] = a;
        }
        break;
      }
      std::string exponent = "e";
      exponent += std::to_string(Uniform(296, 304));
      const std::int64_t k12 = Uniform(1, 10000), k21 = Uniform(1, 10000);
      const std::int64_t k11 = Uniform(0, k12 + k21);
      const std::int64_t ks[] = {k11, k12, k21, k12 + k21 - k11};
      // The largest value possible, 20000e304, is 2e308 and above DBL_MAX. Where ParseCost returns
      // nothing the cost becomes DBL_MAX, and the four need not be flat any more.
      for (std::size_t route = 0; route < 4; ++route) {
        *costs[route] = ParseCost(std::to_string(ks[route]) + exponent, ".").value_or(DBL_MAX);
      }
      break;
    }
    case TCostKind::TypedTenths: {
      // 1-1 + 2-2 = 1-2 + 2-1 in tenths, as a person types them.
      const std::int64_t k12 = Uniform(1, 10000), k21 = Uniform(1, 10000);
      const std::int64_t k11 = Uniform(0, k12 + k21);
      const std::int64_t ks[] = {k11, k12, k21, k12 + k21 - k11};
      for (std::size_t route = 0; route < 4; ++route) {
        const std::string typed =
            std::to_string(ks[route] / 10) + "." + std::to_string(ks[route] % 10);
        *costs[route] = *ParseCost(typed, ".");
      }
      break;
    }
    case TCostKind::FarSignificands: {
      // a at an exponent inside the double range, near 2^-117 or 2^470, or
      // so high that totals leave it; b 13 to 40 binades below.
      const std::int64_t places[] = {Uniform(-40, 40), Uniform(-130, -100), Uniform(460, 480),
                                     Uniform(960, 970)};
      // All four ranges are drawn though one is used, so the number of Uniform calls does not
      // depend on the pick.
      const std::int64_t exponent = places[Uniform(0, 3)];
      const double a = Significand(53, exponent);
      const double b = Significand(53, exponent - Uniform(13, 40));
      const std::array<std::array<double, 4>, 3> patterns{
          {{a, b, a, b}, {a, a, b, b}, {b, a, b, a}}};
      const auto& pattern = patterns[static_cast<std::size_t>(Uniform(0, 2))];
      for (std::size_t route = 0; route < 4; ++route) *costs[route] = pattern[route];
      break;
    }
    case TCostKind::ZerosBesideHuge: {
      for (double* c : costs) {
        switch (Uniform(0, 2)) {
          case 0:
            *c = 0;
            break;
          case 1:
            *c = DBL_MAX / static_cast<double>(Uniform(1, 1000));
            break;
          default:
            *c = Significand(53, Uniform(900, 970));
        }
      }
      break;
    }
    case TCostKind::FewUlpsApart: {
      const double base = Significand(53, Uniform(-80, 60));
      for (double* c : costs) {
        double value = base;
        // step counts towards zero from either side: -3 moves three doubles down, 2 moves two up.
        for (std::int64_t step = Uniform(-4, 4); step != 0; step += step > 0 ? -1 : 1) {
          value = std::nextafter(value, step > 0 ? HUGE_VAL : 0.0);
        }
        *c = value;
      }
      break;
    }
    case TCostKind::SubnormalAndNormal:
      // Both branches use exponents of -1074 or more, so ldexp loses no bits. The first reaches
      // from 2^-1074 to 2^-1022, the smallest normal double.
      for (double* c : costs) {
        *c = Uniform(0, 1) == 0
                 ? std::ldexp(static_cast<double>(Uniform(1, std::int64_t{1} << 52)), -1074)
                 : Significand(static_cast<int>(Uniform(30, 53)), Uniform(-1074, -1000));
      }
      break;
    case TCostKind::FlatUlpPairs: {
      // {a, a, b, b} or {a, b, a, b}: each pair's part of T is flat.
      const double significand = Uniform(0, 1) == 0 ? 1 + 0x1p-52 : 2 - 0x1p-52;
      const double a = std::ldexp(significand, static_cast<int>(Uniform(-20, 45)));
      const double b = std::ldexp(significand, static_cast<int>(Uniform(-20, 45)));
      const bool rows = Uniform(0, 1) == 0;
      task.Cost11 = a;
      task.Cost12 = rows ? a : b;
      task.Cost21 = rows ? b : a;
      task.Cost22 = b;
      break;
    }
    case TCostKind::ShortSignificands: {
      const double a = Significand(static_cast<int>(Uniform(20, 53)), Uniform(-40, 0));
      const double b = Significand(static_cast<int>(Uniform(20, 53)), Uniform(-40, 0));
      const double c = Significand(static_cast<int>(Uniform(20, 53)), Uniform(-40, 0));
      task.Cost11 = a;
      task.Cost12 = b;
      task.Cost21 = c;
      // In round numbers, a = 3, b = 4 and c = 5 give 6, and 3 + 6 = 4 + 5. Where a exceeds b + c,
      // fabs keeps the cost non-negative and the totals slope.
      task.Cost22 = std::fabs((b + c) - a);  // T(x + 1) - T(x) within rounding of zero
      break;
    }
  }
  return task;
}

TTransportTask TTaskMaker::MakeWidest(TCostKind kind) {
  constexpr std::int64_t kMax = INT32_MAX;
  TTransportTask task = Make(kind, 300);  // its costs
  auto below = [this](std::int64_t limit) {
    return Uniform(0, 3) == 0 ? Uniform(0, 1'000'000'000) : Uniform(0, limit);
  };
  const std::int64_t supply1 = kMax - below(20), supply2 = kMax - below(20);
  const std::int64_t units = supply1 + supply2;
  // The second form is always above INT32_MAX, as units is at least 2 * (2^31 - 1 - 10^9) =
  // 2294967294, so the clamp turns it into INT32_MAX.
  std::int64_t demand1 = Uniform(0, 1) == 0 ? units / 2 + Uniform(-1'000'000'000, 1'000'000'000)
                                            : units - 1 - Uniform(0, 20);
  // Above kMax Demand1 would not fit 32 bits, below units - kMax Demand2 would not. With both
  // supplies at INT32_MAX the bounds meet.
  demand1 = std::clamp(demand1, units - kMax, kMax);
  task.Supply1 = static_cast<std::int32_t>(supply1);
  task.Supply2 = static_cast<std::int32_t>(supply2);
  task.Demand1 = static_cast<std::int32_t>(demand1);
  task.Demand2 = static_cast<std::int32_t>(units - demand1);
  const bool evenKind = kind == TCostKind::EqualOnADouble || kind == TCostKind::TwoSignificands;
  if (evenKind && Uniform(0, 1) == 0) {
    task.Supply1 = task.Supply2 = task.Demand1 = task.Demand2 = 1 << 30;  // T may be a double
  }
  return task;
}

// Needs least of at least 2, since a single plan makes Demand2 zero, and most of at most
// 715827883, since Demand1 can reach 3 * (most - 1).
TTransportTask TTaskMaker::MakeWithPlans(TCostKind kind, std::int64_t least, std::int64_t most) {
  TTransportTask task = Make(kind, 300);  // its costs
  // Drawing the logarithm evenly gives short ranges their share: between 2^10 and 2^20, half the
  // draws fall below 2^15. The clamp below catches what rounding pushes outside.
  const double bits = std::uniform_real_distribution<double>(
      std::log2(static_cast<double>(least)), std::log2(static_cast<double>(most)))(random_);
  const std::int64_t plans = std::clamp<std::int64_t>(std::llround(std::exp2(bits)), least, most);
  const bool evenKind = kind == TCostKind::EqualOnADouble || kind == TCostKind::TwoSignificands;
  if (evenKind && Uniform(0, 1) == 0) {
    // Plans 0 to 2^k: the counts add up to a power of two.
    const auto count =
        static_cast<std::int32_t>(std::bit_floor(static_cast<std::uint64_t>(plans - 1)));
    // 1000 plans give bit_floor(999) = 512, so X11 runs from 0 to 512: 513 plans, with 1024 units
    // in all.
    task.Supply1 = task.Supply2 = task.Demand1 = task.Demand2 = count;
    return task;
  }
  // X11 from a to a + n: X22 = X11 - a, X12 = a + n - X11, X21 = a + n + d - X11.
  const std::int64_t n = plans - 1;
  const std::int64_t a = Uniform(0, 1) == 0 ? 0 : Uniform(0, n);
  const std::int64_t d = Uniform(0, n);
  // With n = 9, a = 4 and d = 2 the supplies are 13 and 11, the demands 15 and 9; X11 runs from 13
  // - 9 = 4 to 13, which is 10 plans.
  task.Supply1 = static_cast<std::int32_t>(a + n);
  task.Supply2 = static_cast<std::int32_t>(n + d);
  task.Demand1 = static_cast<std::int32_t>(a + n + d);
  task.Demand2 = static_cast<std::int32_t>(n);
  return task;
}

std::int64_t TTaskMaker::Uniform(std::int64_t low, std::int64_t high) {
  return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
}

double TTaskMaker::Unit() { return std::uniform_real_distribution<double>(1, 10)(random_); }

double TTaskMaker::Significand(int bits, std::int64_t exponent) {
  const std::uint64_t top = std::uint64_t{1} << (bits - 1);
  // Setting the highest and lowest bits makes the number need exactly bits bits: for 3, top is 4
  // and the result 5 or 7. Beyond 53 the cast to double could round.
  const std::uint64_t significand = top | (random_() & (top - 1)) | 1;
  return std::ldexp(static_cast<double>(significand), static_cast<int>(exponent));
}

std::int32_t TTaskMaker::Count(std::int32_t maxCount) {
  return static_cast<std::int32_t>(Uniform(1, maxCount));
}

void TTaskMaker::SetFlatHundredths(TTransportTask& task, std::int64_t most) {
  // 1-1 + 2-2 = 1-2 + 2-1 in hundredths: every plan costs the same in decimal.
  const std::int64_t k12 = Uniform(0, most), k21 = Uniform(0, most);
  const std::int64_t k11 = Uniform(0, k12 + k21);
  // Each decimal is rounded to a double on its own, so the stored costs may miss the equality by a
  // few last bits.
  task.Cost11 = Hundredths(k11);
  task.Cost12 = Hundredths(k12);
  task.Cost21 = Hundredths(k21);
  task.Cost22 = Hundredths(k12 + k21 - k11);
}

double TTaskMaker::Hundredths(std::int64_t k) {
  // Adding 100 and dropping the first digit pads the fraction to two places: 1205 gives "12" and
  // "105", hence "12.05". k must not be negative.
  return std::stod(std::to_string(k / 100) + "." + std::to_string(100 + k % 100).substr(1));
}

std::string Describe(const TTransportTask& task) {
  char text[256];
  // %a writes each double exactly, and the fields stand in the order of TTransportTask, so the
  // text can serve as its initializer.
  std::snprintf(text, sizeof text, "{%d, %d, %d, %d, %a, %a, %a, %a}", task.Supply1, task.Supply2,
                task.Demand1, task.Demand2, task.Cost11, task.Cost12, task.Cost21, task.Cost22);
  return text;
}

}  // namespace transport::test_support

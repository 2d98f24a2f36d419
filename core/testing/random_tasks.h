// Random tasks of every kind of cost: the differential test checks the plan
// search against the scan on them, and the benchmark's sweep times the search
// on the widest ranges with them. Test support only; the core never uses it.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "core/task.h"

namespace transport::test_support {

enum class TCostKind {
  Integers,
  BinaryFractions,
  Decimals,
  FlatDecimals,
  AllEqual,
  Magnitudes,
  NoiseDecides,        // a large cost on two routes, the others one unit apart
  TinyClose,           // below 2^-1002, subnormals included, all four close together
  TinyFlatDecimals,    // decimals typed with exponents near -320: flat in decimal
  UlpApart,            // one double at any magnitude and its neighbours
  NegativeZeros,       // -0 among zeros and small integers; now and then all four -0
  EqualInexact,        // all four the same double of 30 to 53 bits, at any magnitude
  EqualOnADouble,      // the same, with stocks adding up to a power of two, so that T is a
                       // double; now and then all four counts alike, where the last plan
                       // below T lies deep inside the range
  OneSignificand,      // flat, as M 2^e with one odd M: {a, a, b, b}, {a, b, a, b}, ...
  TwoSignificands,     // flat, {a, b, a, b} or {a, a, b, b} of two significands; now and
                       // then all four counts alike, where T is a double
  FlatThousands,       // FlatDecimals with costs in the thousands
  SubnormalHalves,     // a subnormal, a zero and two halves, in any order
  BeyondTheRange,      // decimals near 1e300, flat in decimal, fractions of DBL_MAX, or
                       // {a, a, b, b} of 53 bits near 2^1010, a below b
  ShortSignificands,   // three of 20 to 53 bits, the fourth making the totals nearly flat
  TypedTenths,         // typed with one decimal (387.3, 693, 83.5, 389.2), flat in decimal
  FarSignificands,     // {a, b, a, b}, {a, a, b, b} or {b, a, b, a}, two 53-bit significands 13
                       // to 40 binades apart, inside the double range or beyond it
  ZerosBesideHuge,     // zeros and costs near the double limit or far below it
  FewUlpsApart,        // one double and others up to 4 ulps from it
  SubnormalAndNormal,  // subnormals beside the least normal doubles and a little above
  FlatUlpPairs,        // 1 + 2^-52 or 2 - 2^-52 at two exponents, each pair flat
};

struct TCostKindName {
  const char* name;
  TCostKind kind;
  // Costs of many bits round in products only where counts have some 11 bits
  // or more: these kinds need ranges of some 2^12 plans for their methods.
  bool longRanges;
};

inline constexpr TCostKindName kCostKinds[] = {
    {"integers", TCostKind::Integers, false},
    {"binary fractions", TCostKind::BinaryFractions, false},
    {"decimals", TCostKind::Decimals, false},
    {"flat decimals", TCostKind::FlatDecimals, false},
    {"all equal", TCostKind::AllEqual, false},
    {"magnitudes", TCostKind::Magnitudes, false},
    {"noise decides", TCostKind::NoiseDecides, false},
    {"tiny, close", TCostKind::TinyClose, false},
    {"tiny flat decimals", TCostKind::TinyFlatDecimals, false},
    {"one ulp apart", TCostKind::UlpApart, false},
    {"negative zeros", TCostKind::NegativeZeros, false},
    {"equal, inexact", TCostKind::EqualInexact, true},
    {"equal, T a double", TCostKind::EqualOnADouble, true},
    {"one significand", TCostKind::OneSignificand, true},
    {"two significands", TCostKind::TwoSignificands, true},
    {"flat thousands", TCostKind::FlatThousands, true},
    {"subnormal, halves", TCostKind::SubnormalHalves, true},
    {"beyond the range", TCostKind::BeyondTheRange, true},
    {"short significands", TCostKind::ShortSignificands, true},
    {"typed tenths", TCostKind::TypedTenths, true},
    {"far significands", TCostKind::FarSignificands, true},
    {"zeros beside huge", TCostKind::ZerosBesideHuge, true},
    {"few ulps apart", TCostKind::FewUlpsApart, true},
    {"subnormal and normal", TCostKind::SubnormalAndNormal, true},
    {"flat ulp pairs", TCostKind::FlatUlpPairs, true},
};

class TTaskMaker {
 public:
  explicit TTaskMaker(std::uint64_t seed) : random_(seed) {}

  // A task with costs of the kind and stocks of 1 to maxCount.
  TTransportTask Make(TCostKind kind, std::int32_t maxCount);
  // A task with costs of the kind and the widest ranges: stocks and demands
  // at or near INT32_MAX, now and then a billion less.
  TTransportTask MakeWidest(TCostKind kind);
  // A task with costs of the kind and from least to most plans, their
  // number spread evenly in its logarithm; the range starts at 0 or above,
  // and for the kinds whose T may be a double, now and then all four counts
  // are one power of two. Precondition: 2 <= least <= most <= 2^29.
  TTransportTask MakeWithPlans(TCostKind kind, std::int64_t least, std::int64_t most);

 private:
  std::int64_t Uniform(std::int64_t low, std::int64_t high);
  double Unit();
  // A double with a random odd significand of the given bits, times 2^exponent.
  double Significand(int bits, std::int64_t exponent);
  std::int32_t Count(std::int32_t maxCount);
  // Costs of 0 to `most` hundredths whose plans all cost the same in decimal.
  void SetFlatHundredths(TTransportTask& task, std::int64_t most);
  // The double nearest to k/100, as typed.
  static double Hundredths(std::int64_t k);

  std::mt19937_64 random_;
};

// The task as C++ source: {1, 2, 3, 4, 0x1p-1, ...}.
std::string Describe(const TTransportTask& task);

}  // namespace transport::test_support

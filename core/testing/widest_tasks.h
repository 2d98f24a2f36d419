// Tasks with the widest feasible ranges, one or two for each kind of cost:
// shared by the differential test, the benchmark and the tool that prints
// the scan's results for them. Test support only; the core never uses it.
#pragma once

#include <cfloat>

#include "core/task.h"

namespace transport::test_support {

struct TNamedTask {
  const char* name;
  TTransportTask task;
};

inline constexpr std::int32_t kMax = 2147483647;

inline constexpr TNamedTask kWidestTasks[] = {
    {"integers", {kMax, kMax, kMax, kMax, 4, 6, 5, 3}},
    {"integers, uneven", {2000000000, kMax, kMax, 2000000000, 17, 2, 11, 9}},
    {"binary fractions", {kMax, kMax, kMax, kMax, 2.5, 12.75, 0.125, 7.5}},
    {"decimals, clear slope", {kMax, kMax, kMax, kMax, 0.1, 0.35, 0.2, 0.7}},
    {"decimals, uneven", {kMax, 1500000000, 1600000000, kMax - 100000000, 3.3, 1.7, 2.9, 0.45}},
    {"decimals, flat", {kMax, kMax, kMax, kMax, 0.63, 0.6, 0.69, 0.66}},
    {"decimals, flat, uneven", {kMax, kMax - 7, kMax - 3, kMax - 4, 0.1, 0.2, 0.3, 0.4}},
    // Every plan costs the same in decimal; rounding picks a winner inside.
    {"decimals, flat, inner winner", {kMax, kMax, kMax, kMax, 2, 7.54, 9.49, 15.03}},
    {"decimals, flat, inner winner, uneven",
     {kMax, 1500000000, 1600000000, kMax - 100000000, 0.26, 0.86, 2.81, 3.41}},
    {"all costs equal", {kMax, kMax, kMax, kMax, 0.1, 0.1, 0.1, 0.1}},
    {"tiny and huge", {kMax, kMax, kMax, kMax, 1e-300, 3e250, 7.5e-310, 2e299}},
    {"near the double limit", {kMax, kMax, kMax, kMax, DBL_MAX / 4, 1e-5, DBL_MAX, 1e300}},
    // Subnormal costs that share their top 32 bits: the exact totals at the
    // probes need pieces that add up below the normal range.
    {"tiny, close together",
     {kMax, kMax, kMax, kMax, 0x0.7491a7b72e5ccp-1022, 0x0.7491a7b7p-1022, 0x0.7491a7b7p-1022,
      0x0.7491a7b8f04ccp-1022}},
    {"tiny, close together, uneven",
     {kMax, 1675044835, kMax, 1675044835, 0x0.7491a7b72e5ccp-1022, 0x0.7491a7b7p-1022,
      0x0.7491a7b7p-1022, 0x0.7491a7b8f04ccp-1022}},
    {"tiny decimals, flat", {kMax, kMax, kMax, kMax, 0.63e-310, 0.6e-310, 0.69e-310, 0.66e-310}},
    {"one ulp apart",
     {kMax, kMax, kMax, kMax, 0.1, 0x1.999999999999bp-4, 0x1.999999999999bp-4, 0.1}},
};

// Where the search evaluates most plans; only the benchmark runs these
// (seconds each). Rounding noise decides across the whole range: a large
// cost on two routes, the other two one unit of 0.1 apart, and totals that
// straddle a rounding boundary. And all costs equal, where every total is
// exactly a double but the evaluated ones scatter around it: FlatFromTop
// scans down from the top for one below.
inline const TNamedTask kSlowTasks[] = {
    {"noise decides, rising",
     {kMax, kMax - 2, kMax - 2, kMax, 1e6, 1e6, 0.1, 0x1.999999999999bp-4}},
    {"noise decides, falling",
     {kMax, kMax - 2, kMax - 2, kMax, 1e6, 1e6, 0x1.999999999999bp-4, 0.1}},
    {"all costs equal, counts 2^30", {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0.1, 0.1, 0.1, 0.1}},
};

}  // namespace transport::test_support

// Tasks with the widest feasible ranges, one or two for each kind of cost,
// and the ones where rounding noise decides: shared by the differential test,
// the benchmark and the tool that prints the scan's results for them. Test
// support only; the core never uses it.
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
    // Rounding noise decides across the whole range: a large cost on two
    // routes, the other two one unit of 0.1 apart.
    {"noise decides, rising",
     {kMax, kMax - 2, kMax - 2, kMax, 1e6, 1e6, 0.1, 0x1.999999999999bp-4}},
    {"noise decides, falling",
     {kMax, kMax - 2, kMax - 2, kMax, 1e6, 1e6, 0x1.999999999999bp-4, 0.1}},
    // Every total is exactly the same double; the evaluated ones scatter
    // around it, and the last one below it lies deep inside the range.
    {"all costs 0.1, counts 2^30", {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0.1, 0.1, 0.1, 0.1}},
    // All four costs equal and inexact, with totals a fraction of an
    // extended ulp from a double.
    {"all costs equal, about 4.8e26",
     {kMax, kMax - 10, kMax - 10, kMax, 0x1.8fd62d5555598p+88, 0x1.8fd62d5555598p+88,
      0x1.8fd62d5555598p+88, 0x1.8fd62d5555598p+88}},
    {"all costs equal, about 8.3e99",
     {kMax, kMax - 10, kMax - 10, kMax, 0x1.e678abffff462p+331, 0x1.e678abffff462p+331,
      0x1.e678abffff462p+331, 0x1.e678abffff462p+331}},
    {"a subnormal cost, a zero and two halves",
     {kMax - 20, 2061689585, kMax, 2061689565, 0x0.000000003daeep-1022, 0.5, 0, 0.5}},
    // Totals beyond the double range: the first of the cheapest Extended
    // totals wins.
    {"beyond the double range, decimals near 1e300, flat",
     {kMax, kMax, kMax, kMax, 1.23e300, 4.56e300, 7.89e300, 11.22e300}},
    {"decimals in the thousands, every plan costs the same",
     {kMax, kMax, kMax, kMax, 1234.56, 4321.09, 2222.22, 5308.75}},
    {"the same, uneven",
     {kMax, 1500000000, 1600000000, kMax - 100000000, 2718.28, 3141.59, 1414.21, 1837.52}},
    // Costs as a person types them, with one decimal, flat: 387.3 + 389.2
    // = 693 + 83.5.
    {"typed decimals, flat", {kMax, kMax, kMax, kMax, 387.3, 693, 83.5, 389.2}},
    {"typed decimals, flat, counts 2^30",
     {1 << 30, 1 << 30, 1 << 30, 1 << 30, 387.3, 693, 83.5, 389.2}},
    // Two 53-bit significands far apart, in the three flat patterns.
    {"{a, b, a, b} of 53 bits, 27 binades apart, near 2^470",
     {kMax - 3, kMax - 12, kMax, kMax - 15, 0x1.655debd1b28dfp+470, 0x1.a6c89d9c1f965p+443,
      0x1.655debd1b28dfp+470, 0x1.a6c89d9c1f965p+443}},
    {"{a, a, b, b} of 53 bits, 13 binades apart, near 2^-117",
     {kMax - 4, kMax - 3, kMax, kMax - 7, 0x1.17fa1b1ec0af9p-104, 0x1.17fa1b1ec0af9p-104,
      0x1.3403444e7b539p-117, 0x1.3403444e7b539p-117}},
    {"beyond the double range, {b, a, b, a} of 53 bits, 40 binades apart",
     {kMax, kMax - 9, kMax - 2, kMax - 11, 0x1.a6c89d9c1f965p+960, 0x1.655debd1b28dfp+1000,
      0x1.a6c89d9c1f965p+960, 0x1.655debd1b28dfp+1000}},
    {"zeros beside huge costs",
     {kMax, kMax, kMax, kMax, 0, 0x1.3ae0f7d6b7a3bp+960, 0, 0x1.3ae0f7d6b7a3bp+960}},
    {"costs a few ulps apart",
     {kMax, kMax, kMax, kMax, 0x1.6a09e667f3bd0p-1, 0x1.6a09e667f3bcbp-1, 0x1.6a09e667f3bcep-1,
      0x1.6a09e667f3bcdp-1}},
    {"subnormal and normal costs",
     {kMax, kMax, kMax, kMax, 0x0.0000000b3c2d1p-1022, 0x1.4f8b588e368f1p-1010,
      0x0.000a1b2c3d4e5p-1022, 0x1.0000000000001p-1020}},
    // Flat pairs of the significand 1 + 2^-52 or 2 - 2^-52, whose products'
    // residues drift by one unit a plan.
    {"flat pairs of 1 + 2^-52, counts 2^30",
     {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0x1.0000000000001p+41, 0x1.0000000000001p+41,
      0x1.0000000000001p+3, 0x1.0000000000001p+3}},
    {"flat pairs of 1 + 2^-52",
     {kMax, kMax, kMax, kMax, 0x1.0000000000001p+41, 0x1.0000000000001p+41, 0x1.0000000000001p+3,
      0x1.0000000000001p+3}},
    {"flat pairs of 2 - 2^-52, {a, b, a, b}",
     {kMax - 1, kMax - 8, kMax, kMax - 9, 0x1.fffffffffffffp+29, 0x1.fffffffffffffp+41,
      0x1.fffffffffffffp+29, 0x1.fffffffffffffp+41}},
    // Once the slowest for the search, now ordinary.
    {"beyond the double range, DBL_MAX and DBL_MAX / 3, flat",
     {kMax - 14, 1477005881, kMax, 1477005867, DBL_MAX, DBL_MAX, DBL_MAX / 3, DBL_MAX / 3}},
    {"beyond the double range, four significands, flat",
     {kMax - 13, 2054397578, 2054397565, kMax, 0x1.1684a356ba661p+995, 0x1.110d3e3e92f8ep+996,
      0x1.508bc0cd493c7p+995, 0x1.2e10ccf9da641p+996}},
    {"beyond the double range, {a, a, b, b} of 53 bits, a 9 binades below b",
     {kMax - 4, kMax - 3, kMax, kMax - 7, 0x1.17fa1b1ec0af9p+1006, 0x1.17fa1b1ec0af9p+1006,
      0x1.3403444e7b539p+1015, 0x1.3403444e7b539p+1015}},
    {"beyond the double range, {a, b, a, b} of 53 bits, 27 binades apart",
     {kMax - 3, kMax - 12, kMax, kMax - 15, 0x1.655debd1b28dfp+1020, 0x1.a6c89d9c1f965p+993,
      0x1.655debd1b28dfp+1020, 0x1.a6c89d9c1f965p+993}},
};

// The slowest widest tasks known for the search, from sweeps of random
// widest tasks: up to seconds optimised, far more in a debug build, so only
// the benchmark runs them (and checks them against the scan). Two
// significands in flat pairs, where the lattice lists many points for few
// plans; the last two are the slowest with double totals.
inline constexpr TNamedTask kHeavyTasks[] = {
    {"{a, a, b, b} of 41 and 45 bits, 7 binades apart, counts 2^30",
     {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0x1.0dc527e533p+62, 0x1.0dc527e533p+62,
      0x1.50388cc9d61p+55, 0x1.50388cc9d61p+55}},
    {"{a, a, b, b} of 53 bits, one binade, counts 2^30",
     {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0x1.a4dc48f256425p+46, 0x1.a4dc48f256425p+46,
      0x1.e7fb074a00227p+46, 0x1.e7fb074a00227p+46}},
    {"beyond the double range, {a, a, b, b} of 53 bits, 28 binades apart",
     {1531508110, kMax - 18, kMax, 1531508092, 0x1.48161fab8d121p+1020, 0x1.48161fab8d121p+1020,
      0x1.d41808579ea5fp+992, 0x1.d41808579ea5fp+992}},
    {"{a, a, b, b} of 53 bits, 29 binades apart, near 2^-57",
     {1370845732, kMax, kMax, 1370845732, 0x1.497d91c11dd81p-57, 0x1.497d91c11dd81p-57,
      0x1.7274300941c8fp-86, 0x1.7274300941c8fp-86}},
    {"{a, b, a, b} of 53 bits, 29 binades apart, near 2^503",
     {kMax - 6, kMax, kMax, kMax - 6, 0x1.3265e202e0103p+503, 0x1.c4b190bc47ae3p+532,
      0x1.3265e202e0103p+503, 0x1.c4b190bc47ae3p+532}},
};

// Tasks that once broke the search's bounds of time or memory, found by
// adversarial sweeps; only the benchmark runs them (and checks them against
// the scan), each within a limit of time and memory.
inline constexpr TNamedTask kAdversarialTasks[] = {
    // With double totals, products that overflow only by rounding (3 times
    // 0x1.5555555555555p+1022 is 2^1024 less half an ulp, a tie that goes to
    // 2^1024) or land exactly on 2^1024: the search once asked for gigabytes,
    // some 16 bytes a plan.
    {"a product rounding to 2^1024, counts near 2^30",
     {1073741827, 1073741824, 1073741827, 1073741824, 0x1.5555555555555p+1022, 0x1p+0, 0x1p+0,
      0x1.5555555555555p+1022}},
    {"a product landing on 2^1024, counts near 2^30",
     {1073741826, 1073741824, 1073741826, 1073741824, 0x1p+1023, 0x1p+0, 0x1p+0, 0x1p+1023}},
    {"a product rounding to 2^1024, 2^24 plans",
     {(1 << 24) + 3, 1 << 24, (1 << 24) + 3, 1 << 24, 0x1.5555555555555p+1022, 0, 0,
      0x1.5555555555555p+1022}},
    {"a product rounding to 2^1024, 1025 plans",
     {1027, 1024, 1027, 1024, 0x1.5555555555555p+1022, 0, 0, 0x1.5555555555555p+1022}},
    {"a product rounding to 2^1024, 1 + 2^-52 and ones, 2^20 plans",
     {(1 << 20) + 3, 1 << 20, (1 << 20) + 3, 1 << 20, 0x1.0000000000001p+1023, 1, 1,
      0x1.0000000000001p+1023}},
    // Bands that "may overflow" near the double limit, with double totals.
    {"near the double limit, four close costs",
     {2147483647, 2147483642, 2147483647, 2147483642, 0x1.934f15c83d668p+991,
      0x1.934f15c83d666p+991, 0x1.934f15c83d668p+991, 0x1.934f15c83d667p+991}},
    // Where the search gave up and scanned.
    {"{a, a, b, b} of 29 and 49 bits, 7 binades apart, counts 2^30",
     {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0x1.9f85732p-158, 0x1.9f85732p-158, 0x1.8bcb67dac67ap-165,
      0x1.8bcb67dac67ap-165}},
    {"typed decimals {0.3, 0.3, 0.2, 0.2}, counts 2^30",
     {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0.3, 0.3, 0.2, 0.2}},
    {"typed decimals {0.1, 0.2, 0.3, 0.4}, counts 2^30",
     {1 << 30, 1 << 30, 1 << 30, 1 << 30, 0.1, 0.2, 0.3, 0.4}},
    // Slower than the scan on middle ranges.
    {"all costs 2.3, 2^18 plans", {1 << 18, 1 << 18, 1 << 18, 1 << 18, 2.3, 2.3, 2.3, 2.3}},
    {"typed decimals {0.3, 0.3, 0.2, 0.2}, 2^20 plans",
     {1 << 20, 1 << 20, 1 << 20, 1 << 20, 0.3, 0.3, 0.2, 0.2}},
};

// A task whose search, with extended totals and kSmallSearchSizes but one
// candidate a listing, looped: a window of 3 plans took too many tries and
// shrank to none, again and again.
inline constexpr TNamedTask kLoopTask = {"a window shrunk to no plan, one candidate a listing",
                                         {126, 68, 89, 105, 0x1.48p+1023, 0x1.1eb06f372ce93p+1017,
                                          0x1.48p+1023, 0x1.1eb06f372ce93p+1017}};

}  // namespace transport::test_support

// The work of the plan search, in units of the reference scan's cost per
// plan (the time its loop takes for one plan): what each piece of the
// search costs, measured on Release builds of both precisions and rounded
// up (doc/plan-search.md, "Choices and measurements"). The search charges
// every piece to one budget; the pieces' costs are all here.
#pragma once

#include <cstdint>

namespace transport::work {

// A plan's total evaluated on its own (PlanTotal and a comparison):
// measured 1.0 to 1.5.
inline constexpr std::int64_t kPlan = 2;
// A plan of a scan inside the search, a loop like the scan's: measured
// 0.7 to 1.1.
inline constexpr std::int64_t kScannedPlan = 1;
// An exact total or bound set up and compared (TExactSum, 36 limbs):
// measured 27 to 32.
inline constexpr std::int64_t kExactTotal = 32;
// The model of a band (ModelBand): measured 260 to 310 on average, 650 at
// the 99th percentile.
inline constexpr std::int64_t kBandModel = 400;
// A band visited: its model and its two bounds (kBandModel and some ten
// exact totals); TSearchTuning::scanBandPartsUpTo scans shorter parts.
inline constexpr std::int64_t kBandVisit = 700;
// The cuts of the range into bands (BandStarts): measured 1,100 to 1,200,
// 5,000 at the 99th percentile.
inline constexpr std::int64_t kBandStarts = 2000;
// The residues' bounds of one window and level: measured 170 to 250.
inline constexpr std::int64_t kResidueQuestion = 300;
// One cell's box and the bounds of its listing: measured 1,400 on average,
// 2,400 at the 90th percentile.
inline constexpr std::int64_t kCell = 1600;
// A lattice of n dimensions reduced, with its forms and its top level's
// vertex forms: 200 n^2 (measured at n = 8: 8,300 on average, 10,000 to
// 12,000 at the 90th percentile; at n = 4 about 1,200). The next level's
// forms are counted as tries when a listing first needs them.
inline constexpr std::int64_t kPreparationPerDimensionSquared = 200;
// A try of a listing (a value of one coefficient): measured 6.8 to 8.4.
// A vertex level's bounds count a try for every eight forms, a form's
// range over a box a quarter of a try, a form made four (lattice.cpp).
inline constexpr std::int64_t kTry = 8;

}  // namespace transport::work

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
// The residues' bounds of one window and level: measured 274 to 343 on
// average.
inline constexpr std::int64_t kResidueQuestion = 360;
// One cell's box and the bounds and set-up of its listing: measured 1,450
// to 1,800 on average (the box 98 to 114, the forms' ranges and the
// coefficients' bounds 870 to 1,280, the search's set-up some 450).
inline constexpr std::int64_t kCell = 2000;
// A lattice of n dimensions reduced, with its forms and its top level's
// vertex forms: measured 99 to 114 n^2 on average (some 7,000 at n = 8).
inline constexpr std::int64_t kPreparationPerDimensionSquared = 125;
// A try of a listing (a value of one coefficient): measured 6.8 to 8.4.
inline constexpr std::int64_t kTry = 8;
// A vertex form's bound on a coefficient (two divisions, a few 128-bit
// products): measured 10 to 12 on average. Its range over a box: 14 to 20.
// A vertex form made, with its values on the basis, where a listing first
// needs a level's forms: 46 to 60.
inline constexpr std::int64_t kVertexBound = 13;
inline constexpr std::int64_t kVertexRange = 22;
inline constexpr std::int64_t kVertexFormMade = 64;

}  // namespace transport::work

// Which way FindCheapestPlan reached its answer: for the tests and the
// benchmarks, which check that every path is taken and agrees with the scan.
// Not part of the core's interface to the window.
#pragma once

#include "core/plan_search.h"

namespace transport {

enum class TSearchPath {
  ShortRange,   // few plans: all scanned
  Rising,       // totals rise with X11: the plans up to the first one surely dearer than
                // the lowest are scanned (all of them where rounding noise hides the
                // slope), then only the band where the totals cross the stored best
  Falling,      // totals fall with X11: the plans after the last one surely dearer than
                // the highest are scanned, then only the band where the totals cross
                // the midpoint above the stored best
  FlatDecided,  // all totals round alike and lie on one side of that double: an end wins
  FlatFromTop,  // all totals round alike, slope too small to tell from zero: scanned
                // down from the top for the last total below that double
  Scan,         // flat and straddling a rounding boundary, or no error bound: all scanned
};

// The enumerator's name, such as "Rising".
const char* SearchPathName(TSearchPath path);

// FindCheapestPlan(task), also telling the path it took.
TTransportPlan FindCheapestPlan(const TTransportTask& task, TSearchPath& path);

}  // namespace transport

// Whether a search found what the reference scan finds: the same plan, the
// same stored total bit for bit (infinity and the sign of zero included),
// the same total before it was stored (compared by value and sign, as an
// x87 long double has padding bits). Test support only.
#pragma once

#include "core/plans.h"

namespace transport::test_support {

bool SameResult(const TCheapestPlan& found, const TCheapestPlan& scanned);

}  // namespace transport::test_support

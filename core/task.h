// The records of one calculation: the task as typed by the user and a
// shipping plan for it. In every name the first digit is the bakery, the
// second the warehouse: Cost12 is the unit cost from bakery 1 to warehouse 2.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/float_guard.h"

namespace transport {

struct TTransportTask {
  std::int32_t Supply1, Supply2;          // units in stock at the bakeries
  std::int32_t Demand1, Demand2;          // units required at the warehouses
  double Cost11, Cost12, Cost21, Cost22;  // cost of carrying one unit
};

struct TTransportPlan {
  std::int32_t X11, X12, X21, X22;  // units carried on each route
  double Total;                     // the plan's cost; +infinity when beyond the double range
};

// The texts of the input boxes in reading order: stock 1, stock 2, demand 1,
// demand 2, cost 1-1, cost 1-2, cost 2-2, cost 2-1 (Edit5, Edit6, Edit7,
// Edit8, Edit1, Edit4, Edit2, Edit3). UTF-8.
using TInputTexts = std::array<std::string, 8>;

}  // namespace transport

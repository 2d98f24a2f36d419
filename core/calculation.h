// One calculation request: from the eight typed texts to either a message
// for the user or the cheapest plan with the texts that show it.
//
// The window's one entry to the calculation core (core/), which knows
// nothing of any window.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/plan_search/plan_search.h"
#include "core/reading.h"
#include "core/task.h"

namespace transport {

// The display texts of a plan.
struct TOutcomeTexts {
  std::string TotalText;                 // "F min=" and the total
  std::array<std::string, 4> CellTexts;  // shipments 1-1, 1-2, 2-2, 2-1
};

struct TCalcOutcome {
  std::string MessageText;  // empty when a plan was found
  TTransportPlan Plan;      // meaningful only when MessageText is empty
  TOutcomeTexts Texts;      // empty unless a plan was found
};

// The display texts of the cheapest plan: "F min=" followed by its total in
// the general format, and the shipments 1-1, 1-2, 2-2, 2-1 as integers. The
// total is written from its extended value, which differs from Plan.Total
// only where that is beyond the double range.
TOutcomeTexts FormatOutcome(const TCheapestPlan& cheapest, std::string_view decimalSeparator);

// Reads, checks and solves the task typed as texts. Every fault of the input
// comes back as MessageText; nothing is thrown.
TCalcOutcome CalculateRequest(const TInputTexts& texts, std::string_view decimalSeparator);

}  // namespace transport

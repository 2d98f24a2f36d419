// One calculation request: from the eight typed texts to either a message
// for the user or the cheapest plan with the texts that show it.
//
// This is the whole calculation core; it knows nothing of any window.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/plan_search.h"
#include "core/reading.h"
#include "core/task.h"

namespace transport {

struct TCalcOutcome {
  std::string MessageText;               // empty when a plan was found
  TTransportPlan Plan;                   // meaningful only when MessageText is empty
  std::string TotalText;                 // "F min=" and the total
  std::array<std::string, 4> CellTexts;  // shipments 1-1, 1-2, 2-2, 2-1
};

struct TOutcomeTexts {
  std::string TotalText;
  std::array<std::string, 4> CellTexts;
};

// The display texts of plan, a plan for task: "F min=" followed by its total
// in the general format, and the shipments 1-1, 1-2, 2-2, 2-1 as integers.
// A total beyond the double range is written from its extended value.
TOutcomeTexts FormatOutcome(const TTransportTask& task, const TTransportPlan& plan,
                            std::string_view decimalSeparator);

// Reads, checks and solves the task typed as texts. Every fault of the input
// comes back as MessageText; nothing is thrown.
TCalcOutcome CalculateRequest(const TInputTexts& texts, std::string_view decimalSeparator);

}  // namespace transport

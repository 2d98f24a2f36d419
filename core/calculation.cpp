#include "core/calculation.h"

#include <cmath>
#include <optional>

#include "core/number_text.h"

namespace transport {

TOutcomeTexts FormatOutcome(const TCheapestPlan& cheapest, std::string_view decimalSeparator) {
  const TTransportPlan& plan = cheapest.Plan;
  // The stored total is the extended one rounded to double: the same digits
  // wherever it is finite.
  const Extended total = std::isinf(plan.Total) ? cheapest.ExtendedTotal : Extended(plan.Total);
  return {"F min=" + FormatGeneral(total, decimalSeparator),
          {std::to_string(plan.X11), std::to_string(plan.X12), std::to_string(plan.X22),
           std::to_string(plan.X21)}};
}

TCalcOutcome CalculateRequest(const TInputTexts& texts, std::string_view decimalSeparator) {
  TCalcOutcome outcome{};
  std::optional<TTransportTask> task;
  try {
    task = ReadTask(texts, decimalSeparator);
  } catch (...) {
    // Whatever goes wrong while reading (memory for an absurdly long text,
    // say) is bad input to the user, never a crash.
    task.reset();
  }
  if (!task) {
    outcome.MessageText = kInputErrorMessage;
    return outcome;
  }
  if (const auto fault = CheckTask(*task)) {
    outcome.MessageText = *fault;
    return outcome;
  }
  const TCheapestPlan cheapest = FindCheapestPlanWithTotal(*task);
  outcome.Plan = cheapest.Plan;
  outcome.Texts = FormatOutcome(cheapest, decimalSeparator);
  return outcome;
}

}  // namespace transport

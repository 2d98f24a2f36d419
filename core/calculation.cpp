#include "core/calculation.h"

#include <cmath>
#include <optional>

#include "core/number_text.h"

namespace transport {

TOutcomeTexts FormatOutcome(const TTransportTask& task, const TTransportPlan& plan,
                            std::string_view decimalSeparator) {
  const Extended total = std::isinf(plan.Total) ? PlanTotal(task, plan.X11) : Extended(plan.Total);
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
  outcome.Plan = FindCheapestPlan(*task);
  auto [totalText, cellTexts] = FormatOutcome(*task, outcome.Plan, decimalSeparator);
  outcome.TotalText = std::move(totalText);
  outcome.CellTexts = std::move(cellTexts);
  return outcome;
}

}  // namespace transport

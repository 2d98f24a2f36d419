// Feeds arbitrary texts and separators to CalculateRequest and checks what
// every outcome must satisfy. Input: lines "separator\ntext1\n...\ntext8".
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/calculation.h"
#include "core/plan_search/search_tuning.h"
#include "core/reference_scan.h"
#include "core/testing/same_result.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsOneOfTheMessages(std::string_view text) {
  using namespace transport;
  return text == kInputErrorMessage || text == kBalanceMessage || text == kPositivityMessage ||
         text == kCostSignMessage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto nextLine = [&input] {
    const std::size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
    return line;
  };
  const std::string_view separator = nextLine();
  transport::TInputTexts texts;
  for (std::string& text : texts) text = nextLine();

  const transport::TCalcOutcome outcome = transport::CalculateRequest(texts, separator);
  if (!outcome.MessageText.empty()) {
    Require(IsOneOfTheMessages(outcome.MessageText));
    return 0;
  }
  const transport::TTransportPlan& plan = outcome.Plan;
  Require(plan.X11 >= 0 && plan.X12 >= 0 && plan.X21 >= 0 && plan.X22 >= 0);
  Require(outcome.Texts.TotalText.starts_with("F min="));
  const auto task = transport::ReadTask(texts, separator);
  Require(task.has_value());
  Require(plan.X11 + plan.X12 == task->Supply1 && plan.X21 + plan.X22 == task->Supply2);
  Require(plan.X11 + plan.X21 == task->Demand1 && plan.X12 + plan.X22 == task->Demand2);
  // The fast search must agree with the reference scan, bit for bit; so must
  // the search with its method sizes set so small that every method runs on
  // these short ranges.
  const transport::TFeasibleRange range = transport::FeasibleRange(*task);
  if (range.High - range.Low <= 100'000) {
    using transport::test_support::SameResult;
    const transport::TCheapestPlan scanned = transport::ScanCheapestPlan(*task);
    Require(scanned.Plan.X11 == plan.X11 &&
            std::memcmp(&scanned.Plan.Total, &plan.Total, sizeof(double)) == 0);
    Require(SameResult(transport::FindCheapestPlanWithTotal(*task), scanned));
    Require(SameResult(transport::RunPlanSearch(*task, transport::kSmallSearchSizes).cheapest,
                       scanned));
  }
  return 0;
}

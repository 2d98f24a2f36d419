#include "core/reading.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/number_text.h"

namespace transport {

std::optional<TTransportTask> ReadTask(const TInputTexts& texts,
                                       std::string_view decimalSeparator) {
  TTransportTask task{};
  // Texts 0 to 3 are counts, 4 to 7 costs, in the order of TInputTexts.
  const std::array counts{&task.Supply1, &task.Supply2, &task.Demand1, &task.Demand2};
  const std::array costs{&task.Cost11, &task.Cost12, &task.Cost22, &task.Cost21};
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const auto value = ParseCount(texts[i]);
    if (!value) return std::nullopt;
    *counts[i] = *value;
  }
  for (std::size_t i = 0; i < costs.size(); ++i) {
    const auto value = ParseCost(texts[counts.size() + i], decimalSeparator);
    if (!value) return std::nullopt;
    *costs[i] = *value;
  }
  return task;
}

std::optional<std::string_view> CheckTask(const TTransportTask& task) {
  // 64-bit sums: counts near the int32 limits must not overflow.
  if (std::int64_t{task.Demand1} + task.Demand2 != std::int64_t{task.Supply1} + task.Supply2) {
    return kBalanceMessage;
  }
  if (task.Supply1 <= 0 || task.Demand1 <= 0 || task.Supply2 <= 0 || task.Demand2 <= 0) {
    return kPositivityMessage;
  }
  // Written as "not >= 0" so that a NaN in a hand-made task is refused too;
  // -0 passes.
  for (double cost : {task.Cost11, task.Cost12, task.Cost21, task.Cost22}) {
    if (!(cost >= 0)) return kCostSignMessage;
  }
  return std::nullopt;
}

}  // namespace transport

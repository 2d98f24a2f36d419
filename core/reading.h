// Reading the typed texts into a task, and checking that the task can be
// solved. Each failure is one of the four user messages below (UTF-8).
#pragma once

#include <optional>
#include <string_view>

#include "core/task.h"

namespace transport {

inline constexpr std::string_view kInputErrorMessage = "Неправильный ввод данных!";
inline constexpr std::string_view kBalanceMessage =
    "Количество товара на заводе не равняется требуемому на складах!";
inline constexpr std::string_view kPositivityMessage =
    "Количество запасов и количество требуемого товара - величины строго "
    "положительные!";
inline constexpr std::string_view kCostSignMessage =
    "Себестоимость доставки товара для любого завода в любой склад - величина "
    "неотрицательная!";

// Converts the texts in their reading order, stopping at the first that does
// not convert; empty then (which text failed is not told).
std::optional<TTransportTask> ReadTask(const TInputTexts& texts, std::string_view decimalSeparator);

// Tests balance, then positive counts, then non-negative costs; returns the
// message of the first test that fails, or nothing when all pass.
std::optional<std::string_view> CheckTask(const TTransportTask& task);

}  // namespace transport

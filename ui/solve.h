// Solving without the window: one task from the command line's texts, or a
// file of tasks, one a line, each read and solved exactly as the window
// reads its boxes and solves (the core's CalculateRequest, the regional
// decimal separator). The answers go to standard output, one line each:
// a plan's shipments 1-1, 1-2, 2-1 and 2-2 and its total, separated by
// tabs, or the message the window would show. Needs no display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/calculation.h"

namespace transport {

// The eight texts of a task in the command line's order: the stocks of
// bakeries 1 and 2, the demands of warehouses 1 and 2, the costs 1-1, 1-2,
// 2-1 and 2-2.
using TTaskTexts = std::array<std::string, 8>;

// A task file's lines are kept up to this length; a longer one is answered
// as too long. Eight of the window's boxes (32767 characters each) fit.
inline constexpr std::size_t kLongestTaskLine = std::size_t{1} << 20;

// The texts in the order of the window's boxes, as CalculateRequest takes them.
TInputTexts InputTexts(const TTaskTexts& texts);

// The answer's text: a plan's shipments 1-1, 1-2, 2-1, 2-2 as the window's
// result boxes show them and its total as the window shows it after
// "F min=", separated by tabs; or the message.
std::string AnswerText(const TCalcOutcome& outcome);

// The fields of a task file's line: separated by tabs where it has one, else
// by semicolons. Empty where they are not eight; count is their number then.
std::optional<TTaskTexts> SplitTask(std::string_view line, std::size_t& count);

// The answer to line number (from 1) of a task file, without the line's end
// (a carriage return before it is dropped, and on line 1 a UTF-8 byte order
// mark): empty for an empty line, the answer's text for a task, and a line
// that names the line number where the fields are not eight.
struct TLineAnswer {
  std::string text;
  bool fault = false;  // a message, or a line that is no task
};
TLineAnswer AnswerTaskLine(std::string_view line, std::uint64_t number,
                           std::string_view decimalSeparator);

// --solve: prints the answer to the task; returns the exit status: 0 for a
// plan, 1 for a message, 2 where standard output cannot be written.
int SolveTask(const TTaskTexts& texts);

// --solve-file: answers the file's lines in order ("-" reads standard input),
// in constant memory, each answer flushed at once; where standard error is a
// terminal and the input is not, a progress line there once the work takes
// more than a moment. Returns 0 where every task got a plan, 1 where any
// line got a message or is no task, 2 where the file cannot be read or the
// answers cannot be written (one line on standard error says why).
int SolveFile(const std::string& fileName);

}  // namespace transport

#include "core/calculation.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace transport {
namespace {

TEST(CalculateRequest, GivesTheMessageOfTheFirstFault) {
  struct Case {
    const char* name;
    TInputTexts texts;
    std::string_view message;
  };
  const Case cases[] = {
      {"texts the window starts with",
       {"Товара в наличии", "Товара в наличии", "Требуется товара", "Требуется товара", "Edit1",
        "Edit1", "Edit1", "Edit1"},
       kInputErrorMessage},
      {"empty box", {"5", "5", "4", "", "4", "6", "3", "5"}, kInputErrorMessage},
      {"cost beyond the double range",
       {"5", "5", "4", "6", "1e400", "6", "3", "5"},
       kInputErrorMessage},
      {"unbalanced", {"3", "4", "5", "3", "4", "6", "3", "5"}, kBalanceMessage},
      {"zero stock", {"0", "5", "2", "3", "4", "6", "3", "5"}, kPositivityMessage},
      {"negative cost", {"5", "5", "4", "6", "4", "6", "-0,5", "5"}, kCostSignMessage},
  };
  for (const Case& c : cases) {
    const TCalcOutcome outcome = CalculateRequest(c.texts, ",");
    EXPECT_EQ(outcome.MessageText, c.message) << c.name;
    EXPECT_EQ(outcome.TotalText, "") << c.name;
  }
}

TEST(CalculateRequest, SolvesATypedTask) {
  const TCalcOutcome outcome = CalculateRequest({"5", "5", "4", "6", "4", "6", "3", "5"}, ",");
  EXPECT_EQ(outcome.MessageText, "");
  EXPECT_EQ(outcome.Plan.X11, 4);
  EXPECT_EQ(outcome.Plan.X21, 0);
  EXPECT_EQ(outcome.Plan.Total, 37);
  EXPECT_EQ(outcome.TotalText, "F min=37");
  // Boxes 1-1, 1-2, 2-2, 2-1.
  EXPECT_EQ(outcome.CellTexts, (std::array<std::string, 4>{"4", "1", "5", "0"}));
}

TEST(CalculateRequest, ReadsACostTooSmallForADoubleAsZero) {
  const TCalcOutcome outcome = CalculateRequest({"5", "5", "4", "6", "1e-325", "6", "3", "5"}, ",");
  EXPECT_EQ(outcome.MessageText, "");
  EXPECT_EQ(outcome.TotalText, "F min=21");  // X11 = 4 at no cost, X22 = 5 at 3
}

TEST(CalculateRequest, WritesTheTotalWithTheCallersSeparator) {
  const TInputTexts texts{"1", "1", "1", "1", "1,25", "1,25", "1,25", "1,25"};
  EXPECT_EQ(CalculateRequest(texts, ",").TotalText, "F min=2,5");
  const TInputTexts dotted{"1", "1", "1", "1", "1.25", "1.25", "1.25", "1.25"};
  EXPECT_EQ(CalculateRequest(dotted, ".").TotalText, "F min=2.5");
  EXPECT_EQ(CalculateRequest(texts, ".").MessageText, kInputErrorMessage);
}

TEST(CalculateRequest, WritesATotalBeyondTheDoubleRange) {
  if (!kHasExtendedPrecision) GTEST_SKIP() << "long double is not extended here";
  // Every plan costs at least twice DBL_MAX; the cheapest is X11 = 0.
  const TCalcOutcome outcome =
      CalculateRequest({"2", "2", "2", "2", "1,7976931348623157e308", "8,9884656743115785e307",
                        "1,7976931348623157e308", "8,9884656743115785e307"},
                       ",");
  EXPECT_EQ(outcome.MessageText, "");
  EXPECT_EQ(outcome.TotalText, "F min=3,59538626972463E308");
  EXPECT_EQ(outcome.CellTexts, (std::array<std::string, 4>{"0", "2", "0", "2"}));
}

}  // namespace
}  // namespace transport

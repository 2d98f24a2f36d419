/*
 * Drives the path from eight typed texts to either a message or a plan's display texts, then gives
 * the formatting step hand-made plans whose stored and extended totals can differ. The texts are
 * two supplies, two demands, then the costs of routes 1-1, 1-2, 2-2 and 2-1; the expected totals
 * depend on that order.
 */
#include "core/calculation.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <string>

namespace transport {
namespace {

TEST(CalculateRequest, GivesTheMessageOfTheFirstFault) {
  struct Case {
    const char* name;
    TInputTexts texts;
    std::string_view message;
  };
  // The last three rows read correctly and have one fault each, so their messages do not depend on
  // the order of the checks: 3 + 4 = 7 in stock against 5 + 3 = 8 required, then a zero stock that
  // still balances at 5, then a negative cost in a balanced task.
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
    // A fault returns before anything is formatted, so the total text stays empty.
    EXPECT_EQ(outcome.Texts.TotalText, "") << c.name;
  }
}

TEST(CalculateRequest, SolvesATypedTask) {
  const TCalcOutcome outcome = CalculateRequest({"5", "5", "4", "6", "4", "6", "3", "5"}, ",");
  EXPECT_EQ(outcome.MessageText, "");
  // Each unit put on route 1-1 changes the total by 4 - 6 + 3 - 5 = -4, so X11 rises to the whole
  // first demand, 4. The total is then 4 * 4 + 1 * 6 + 5 * 3 = 37.
  EXPECT_EQ(outcome.Plan.X11, 4);
  EXPECT_EQ(outcome.Plan.X21, 0);
  EXPECT_EQ(outcome.Plan.Total, 37);
  EXPECT_EQ(outcome.Texts.TotalText, "F min=37");
  // Boxes 1-1, 1-2, 2-2, 2-1.
  EXPECT_EQ(outcome.Texts.CellTexts, (std::array<std::string, 4>{"4", "1", "5", "0"}));
}

TEST(CalculateRequest, ReadsACostTooSmallForADoubleAsZero) {
  const TCalcOutcome outcome = CalculateRequest({"5", "5", "4", "6", "1e-325", "6", "3", "5"}, ",");
  EXPECT_EQ(outcome.MessageText, "");
  // The one unit left for route 1-2 adds 6 to the 15 of route 2-2.
  EXPECT_EQ(outcome.Texts.TotalText, "F min=21");  // X11 = 4 at no cost, X22 = 5 at 3
}

TEST(CalculateRequest, ReadsACostThatRoundsToTheLargestDoubleAtExtendedPrecision) {
  // Above DBL_MAX by less than half a 64-bit ulp: the largest double, on any
  // machine. The cheapest plan carries nothing on that route.
  const TCalcOutcome outcome =
      CalculateRequest({"5", "5", "4", "6", "1,79769313486231570815e308", "6", "3", "5"}, ",");
  EXPECT_EQ(outcome.MessageText, "");
  // With route 1-1 unused the total is 5 * 6 + 4 * 5 + 1 * 3 = 53. A cost read as infinite would
  // be refused as input instead.
  EXPECT_EQ(outcome.Plan.X11, 0);
  EXPECT_EQ(outcome.Texts.TotalText, "F min=53");
}

TEST(CalculateRequest, WritesTheTotalWithTheCallersSeparator) {
  // Either plan ships two units at 1.25, so the total is 2.5 whichever one wins.
  const TInputTexts texts{"1", "1", "1", "1", "1,25", "1,25", "1,25", "1,25"};
  EXPECT_EQ(CalculateRequest(texts, ",").Texts.TotalText, "F min=2,5");
  const TInputTexts dotted{"1", "1", "1", "1", "1.25", "1.25", "1.25", "1.25"};
  EXPECT_EQ(CalculateRequest(dotted, ".").Texts.TotalText, "F min=2.5");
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
  // With M for DBL_MAX, a plan costs (2 + X11) * M, so X11 = 0 gives 2M, which only the extended
  // total can hold.
  EXPECT_EQ(outcome.Texts.TotalText, "F min=3,59538626972463E308");
  EXPECT_EQ(outcome.Texts.CellTexts, (std::array<std::string, 4>{"0", "2", "0", "2"}));
}

TEST(FormatOutcome, WritesTheTotalFromTheSearchesExtendedValue) {
  // Beyond the double range only the extended total has digits to show;
  // elsewhere the stored double is written, as the scan stores it.
  struct Case {
    const char* name;
    double stored;
    Extended extended;
    const char* text;
  };
  // DBL_MAX is widened before it is doubled; doubled as a double it would already be infinite.
  const Extended twiceLargest = kHasExtendedPrecision ? Extended{DBL_MAX} * 2 : HUGE_VAL;
  // Totals show 15 significant digits, so the second row would read "F min=1" if the extended
  // total were written.
  const Case cases[] = {
      {"finite", 37, 37, "F min=37"},
      // The stored double lies above the half at the 16th digit, the
      // extended total below it.
      {"finite, written from the stored double", 1.000000000000005,
       static_cast<Extended>(1.0000000000000049L), "F min=1,00000000000001"},
      {"beyond the double range", HUGE_VAL, twiceLargest,
       kHasExtendedPrecision ? "F min=3,59538626972463E308" : "F min=INF"},
  };
  for (const Case& c : cases) {
    // The shipments are all different and stored as X11, X12, X21, X22, while the boxes put 2-2
    // before 2-1: hence 4 before 3 in the expected texts.
    const TCheapestPlan cheapest{{1, 2, 3, 4, c.stored}, c.extended};
    const TOutcomeTexts texts = FormatOutcome(cheapest, ",");
    EXPECT_EQ(texts.TotalText, c.text) << c.name;
    EXPECT_EQ(texts.CellTexts, (std::array<std::string, 4>{"1", "2", "4", "3"})) << c.name;
  }
}

}  // namespace
}  // namespace transport

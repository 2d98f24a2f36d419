/*
 * Checks the way from typed texts to a verdict on the task: ReadTask must put each text into its
 * own field or return nothing, and CheckTask must name the first rule that is broken. The cases of
 * CheckTask are written as texts and go through ReadTask first, so they also show that reading
 * itself refuses neither unbalanced nor negative values. Only the NaN cost is put straight into a
 * task.
 */
#include "core/reading.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string_view>

namespace transport {
namespace {

// Texts in reading order: stocks, demands, then costs 1-1, 1-2, 2-2, 2-1.
TInputTexts Texts(const char* s1, const char* s2, const char* d1, const char* d2,
                  const char* c11 = "4", const char* c12 = "6", const char* c22 = "3",
                  const char* c21 = "5") {
  // The default costs are valid, so a case about counts can leave them out.
  return {s1, s2, d1, d2, c11, c12, c22, c21};
}

TEST(ReadTask, TakesEachTextIntoItsField) {
  // The values all differ, so two swapped fields would show, and the costs are exact in binary, so
  // they can be compared with ==.
  const auto task = ReadTask(Texts("1", "2", "3", "4", "1,25", "2,5", "3e1", "0,5"), ",");
  ASSERT_TRUE(task.has_value());
  EXPECT_EQ(task->Supply1, 1);
  EXPECT_EQ(task->Supply2, 2);
  EXPECT_EQ(task->Demand1, 3);
  EXPECT_EQ(task->Demand2, 4);
  EXPECT_EQ(task->Cost11, 1.25);
  EXPECT_EQ(task->Cost12, 2.5);
  EXPECT_EQ(task->Cost22, 30);  // the seventh text is cost 2-2
  EXPECT_EQ(task->Cost21, 0.5);
}

TEST(ReadTask, FailsOnAnyTextThatDoesNotConvert) {
  const TInputTexts good = Texts("5", "5", "4", "6");
  // Without this, the failures expected below could come from the good texts themselves.
  ASSERT_TRUE(ReadTask(good, ",").has_value());
  for (std::size_t i = 0; i < good.size(); ++i) {
    // With a comma as separator "1.5" fails as a cost as well as a count, so the same three texts
    // suit all eight places.
    for (const char* bad : {"", "x", "1.5"}) {
      TInputTexts texts = good;
      texts[i] = bad;
      EXPECT_FALSE(ReadTask(texts, ",").has_value()) << "text " << i << " = \"" << bad << '"';
    }
  }
}

TEST(ReadTask, RefusesTheTextsTheWindowStartsWith) {
  const TInputTexts initial{"Товара в наличии",
                            "Товара в наличии",
                            "Требуется товара",
                            "Требуется товара",
                            "Edit1",
                            "Edit1",
                            "Edit1",
                            "Edit1"};
  EXPECT_FALSE(ReadTask(initial, ",").has_value());
}

TEST(CheckTask, ReportsTheFirstFailingTest) {
  struct Case {
    const char* name;
    TInputTexts texts;
    std::optional<std::string_view> message;
  };
  // Cases that break two rules fix the order of the tests: 0 + 5 against 2 + 4 has a zero stock
  // but reports the balance. In the last case the supplies add up to 4294967294, which in 32 bits
  // wraps to -2, the sum of the demands; only a 64-bit sum sees the difference.
  const Case cases[] = {
      {"valid", Texts("5", "5", "4", "6"), std::nullopt},
      {"zero costs", Texts("5", "5", "4", "6", "0", "0", "0", "0"), std::nullopt},
      {"negative zero cost", Texts("5", "5", "4", "6", "-0", "1", "1", "1"), std::nullopt},
      {"unbalanced", Texts("3", "4", "5", "3"), kBalanceMessage},
      {"zero stock, balanced", Texts("0", "5", "2", "3"), kPositivityMessage},
      {"zero stock, unbalanced", Texts("0", "5", "2", "4"), kBalanceMessage},
      {"negative demand", Texts("5", "5", "-1", "11"), kPositivityMessage},
      {"zero second stock", Texts("5", "0", "2", "3"), kPositivityMessage},
      {"zero second demand", Texts("5", "5", "10", "0"), kPositivityMessage},
      {"negative cost 1-1", Texts("5", "5", "4", "6", "-0,5"), kCostSignMessage},
      {"negative cost 2-1", Texts("5", "5", "4", "6", "1", "1", "1", "-1e-300"), kCostSignMessage},
      {"negative cost and zero stock", Texts("0", "5", "2", "3", "-1"), kPositivityMessage},
      {"sums beyond int32", Texts("2147483647", "2147483647", "2147483647", "2147483647"),
       std::nullopt},
      {"sums that wrap in int32", Texts("2147483647", "2147483647", "-2", "0"), kBalanceMessage},
  };
  for (const Case& c : cases) {
    const auto task = ReadTask(c.texts, ",");
    ASSERT_TRUE(task.has_value()) << c.name;
    EXPECT_EQ(CheckTask(*task), c.message) << c.name;
  }
}

TEST(CheckTask, RefusesANotANumberCost) {
  // The counts balance and are positive, so only the cost test can refuse this task.
  TTransportTask task{1, 1, 1, 1, 1, 1, 1, 1};
  task.Cost12 = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(CheckTask(task), kCostSignMessage);
}

}  // namespace
}  // namespace transport

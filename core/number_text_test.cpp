#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace transport {
namespace {

TEST(ParseCount, AcceptsAndRefusesTexts) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"7", 7},
      {" 7", 7},
      {"   +7", 7},
      {"007", 7},
      {"-12", -12},
      {"-0", 0},
      {"0000000000000000000000012", 12},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"7 ", std::nullopt},
      {"\t7", std::nullopt},
      {"- 7", std::nullopt},
      {"+-7", std::nullopt},
      {"7,0", std::nullopt},
      {"7.5", std::nullopt},
      {"1e3", std::nullopt},
      {"$1F", std::nullopt},
      {"0x10", std::nullopt},
      {"\xc2\xa0"
       "7",
       std::nullopt},  // no-break space
      {"Товара в наличии", std::nullopt},
      {"Требуется товара", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCount(c.text), c.value) << "text: \"" << c.text << '"';
  }
}

TEST(ParseCost, AcceptsAndRefusesTexts) {
  struct Case {
    const char* text;
    const char* separator;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"1,5", ",", 1.5},
      {"1.5", ",", std::nullopt},
      {"1.5", ".", 1.5},
      {"1,5", ".", std::nullopt},
      {"1\xd9\xab"
       "5",
       "\xd9\xab", 1.5},                    // U+066B, the Arabic decimal separator
      {"1\xd9", "\xd9\xab", std::nullopt},  // half of it
      {"2e3", ",", 2000},
      {"2E+3", ",", 2000},
      {"25e-1", ",", 2.5},
      {" 2,5 ", ",", 2.5},
      {"+4", ",", 4},
      {"0,1", ",", 0.1},
      {",5", ",", 0.5},
      {"5,", ",", 5},
      {"1e0000000000000000000000005", ",", 1e5},
      {"0e99999999999999999999", ",", 0},
      {"0,000000000000000000000000000000000000001e39", ",", 1},
      {"1,7976931348623157e308", ",", DBL_MAX},
      {"4,9406564584124654e-324", ",", std::numeric_limits<double>::denorm_min()},
      // Too small for a double: zero or the nearest subnormal, whatever the
      // precision of the reading.
      {"1e-310", ",", 1e-310},
      {"3e-324", ",", std::numeric_limits<double>::denorm_min()},
      {"2,4703282292062328e-324", ",", std::numeric_limits<double>::denorm_min()},  // above half
      {"2,4703282292062327e-324", ",", 0},  // just below half the least subnormal
      {"2e-324", ",", 0},
      {"1e-325", ",", 0},
      {"1e-400", ",", 0},
      {"1e-99999999999", ",", 0},
      {",", ",", std::nullopt},
      {"", ",", std::nullopt},
      {"  ", ",", std::nullopt},
      {"-", ",", std::nullopt},
      {"2e", ",", std::nullopt},
      {"2e+", ",", std::nullopt},
      {"e3", ",", std::nullopt},
      {"1e400", ",", std::nullopt},
      {"1e99999999999", ",", std::nullopt},
      {"1,7976931348623159e308", ",", std::nullopt},
      // Above DBL_MAX even read at extended precision, though it rounds to it.
      {"1,7976931348623158e308", ",", std::nullopt},
      // Above DBL_MAX by less than half an extended ulp: DBL_MAX at 64 bits.
      {"1,79769313486231570815e308", ",", DBL_MAX},
      {"-1,79769313486231570815e308", ",", -DBL_MAX},
      {"1,797693134862315708194e308", ",", DBL_MAX},
      {"1,797693134862315708195e308", ",", std::nullopt},
      {"1 000", ",", std::nullopt},
      {"1,000,5", ",", std::nullopt},
      {"1,5 0", ",", std::nullopt},
      {"\t1", ",", std::nullopt},
      {"1\t", ",", std::nullopt},
      {"- 1", ",", std::nullopt},
      {"inf", ",", std::nullopt},
      {"nan", ",", std::nullopt},
      {"0x1p3", ",", std::nullopt},
      {"Edit1", ",", std::nullopt},
      {"1,5", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCost(c.text, c.separator), c.value)
        << "text: \"" << c.text << "\", separator: \"" << c.separator << '"';
  }
}

TEST(ParseCost, RefusesExactlyTheValuesThatReadAboveTheLargestDouble) {
  // DBL_MAX and DBL_MAX + 2^959, written out: the second is the midpoint to
  // the next number of a 64-bit significand, and the tie goes to DBL_MAX.
  // Told from the digits, the same with double and with extended precision.
  const std::string largest =
      "17976931348623157081452742373170435679807056752584499659891747680315726078002853"
      "87605895586327668781715404589535143824642343213268894641827684675467035375169860"
      "49910576551282076245490090389328944075868508455133942304583236903222948165808559"
      "332123348274797826204144723168738177180919299881250404026184124858368";
  const std::string tie =
      "17976931348623157081940008073740435633824725871978259075435559023195476454346249"
      "19891960329781500912227732664864553875938469737850051685168601971316361390640093"
      "38904224707608786011128940367565459011263336200160766480983033642832137602651358"
      "294820785747671008011879205975152046582471438654791318321180081913856";
  struct Case {
    const char* name;
    std::string text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"DBL_MAX", largest, DBL_MAX},
      {"DBL_MAX with a fraction of zeros", largest + ",000", DBL_MAX},
      {"DBL_MAX with an exponent", "0,0" + largest + "e310", DBL_MAX},
      {"just above DBL_MAX", largest + ",0000001", DBL_MAX},
      {"one above DBL_MAX", largest.substr(0, 308) + "9", DBL_MAX},
      {"the tie", tie, DBL_MAX},
      {"the tie, negative", "-" + tie, -DBL_MAX},
      {"just above the tie", tie + ",0000001", std::nullopt},
      {"one above the tie", tie.substr(0, 308) + "7", std::nullopt},
      {"ten times DBL_MAX", largest + "0", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCost(c.text, ","), c.value) << c.name;
  }
}

TEST(ParseCost, KeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(ParseCost("-0", ",").value()));
  EXPECT_TRUE(std::signbit(ParseCost("-0,0e5", ",").value()));
  EXPECT_TRUE(std::signbit(ParseCost("-1e-325", ",").value()));
  EXPECT_TRUE(std::signbit(ParseCost("-1e-400", ",").value()));
  EXPECT_FALSE(std::signbit(ParseCost("0", ",").value()));
  EXPECT_EQ(ParseCost("-0,5", ","), -0.5);
}

TEST(ParseCost, RoundsToExtendedBeforeDouble) {
  // Just above the midpoint between 1 and the next double, by less than half
  // an extended unit: rounded once to double it would be the upper
  // neighbour; rounded to extended first it is the midpoint, whose tie goes
  // to the even 1.
  const char* text = "1,00000000000000011102230246251565404236316680908203125000001";
  const double expected = kHasExtendedPrecision ? 1.0 : std::nextafter(1.0, 2.0);
  EXPECT_EQ(ParseCost(text, ","), expected);
}

TEST(FormatGeneral, WritesFifteenSignificantDigits) {
  struct Case {
    Extended value;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {37, "37"},
      {2.5, "2,5"},
      {-2.5, "-2,5"},
      {12000, "12000"},
      {0.1, "0,1"},
      {0.1 + 0.2, "0,3"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {0.0001, "0,0001"},
      {0.00012345, "0,00012345"},
      {0.0000999, "9,99E-5"},
      {0.00001, "1E-5"},
      {100000000000000.0, "100000000000000"},
      {999999999999999.0, "999999999999999"},
      {999999999999999.5, "1E15"},  // rounds up across the boundary
      {1e15, "1E15"},
      {1234567890123456.0, "1,23456789012346E15"},
      {1234567890123445.0, "1,23456789012345E15"},  // exact half: away from zero
      {1.000000000000005, "1,00000000000001"},      // binary value just above the half
      {1.0000000000000049, "1"},
      {0.000099999999999999995, "0,0001"},  // rounds up into positional notation
      {DBL_MAX, "1,79769313486232E308"},
      {std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatGeneral(c.value, ","), c.text) << "expected " << c.text;
  }
}

TEST(FormatGeneral, UsesTheCallersSeparator) {
  EXPECT_EQ(FormatGeneral(2.5, "."), "2.5");
  EXPECT_EQ(FormatGeneral(2.5, "\xd9\xab"),
            "2\xd9\xab"
            "5");
  EXPECT_EQ(FormatGeneral(1.5e-7, "."), "1.5E-7");
}

TEST(FormatGeneral, WritesExtendedValuesBeyondTheDoubleRange) {
  if (!kHasExtendedPrecision) GTEST_SKIP() << "long double is not extended here";
  EXPECT_EQ(FormatGeneral(Extended{1.7e308} * 2, ","), "3,4E308");
  EXPECT_EQ(FormatGeneral(Extended{DBL_MAX} * 2, "."), "3.59538626972463E308");
}

}  // namespace
}  // namespace transport

#include "core/number_text.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace transport {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exact decimal digits of a finite positive binary number, with the
// exponent of its leading digit: value = d1.d2d3... * 10^exponent.
struct DecimalDigits {
  std::string digits;  // no leading zeros
  long exponent = 0;
};

// Unsigned big integer in base 10^9, least significant limb first; just
// enough to write m * 2^e exactly in decimal.
class DecimalBigInt {
 public:
  explicit DecimalBigInt(std::uint64_t value) {
    do {
      limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
      value /= kBase;
    } while (value != 0);
  }

  void MultiplyByPowerOf(std::uint32_t factor, long exponent) {
    // Chunks whose product with a limb stays below 2^64.
    const long chunkExponent = factor == 2 ? 29 : 12;
    std::uint64_t chunk = 1;
    for (long i = 0; i < chunkExponent; ++i) chunk *= factor;
    for (; exponent >= chunkExponent; exponent -= chunkExponent) Multiply(chunk);
    std::uint64_t rest = 1;
    for (long i = 0; i < exponent; ++i) rest *= factor;
    Multiply(rest);
  }

  std::string ToString() const {
    std::string text = std::to_string(limbs_.back());
    for (auto limb = limbs_.rbegin() + 1; limb != limbs_.rend(); ++limb) {
      const std::string part = std::to_string(*limb);
      text.append(9 - part.size(), '0').append(part);
    }
    return text;
  }

 private:
  static constexpr std::uint64_t kBase = 1'000'000'000;

  void Multiply(std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = limb * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    for (; carry != 0; carry /= kBase) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
    }
  }

  std::vector<std::uint32_t> limbs_;
};

DecimalDigits ExactDigits(Extended value) {
  int binaryExponent = 0;
  const Extended fraction = std::frexp(value, &binaryExponent);
  constexpr int kMantissaBits = std::numeric_limits<Extended>::digits;
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, kMantissaBits));
  const long e = static_cast<long>(binaryExponent) - kMantissaBits;

  DecimalBigInt number(mantissa);
  long decimalShift = 0;  // value = number * 10^-decimalShift
  if (e >= 0) {
    number.MultiplyByPowerOf(2, e);
  } else {
    number.MultiplyByPowerOf(5, -e);
    decimalShift = -e;
  }
  DecimalDigits result;
  result.digits = number.ToString();
  result.exponent = static_cast<long>(result.digits.size()) - 1 - decimalShift;
  return result;
}

// Rounds to at most `significant` digits, halves away from zero, and drops
// trailing zeros.
void RoundHalfAwayFromZero(DecimalDigits& number, std::size_t significant) {
  std::string& digits = number.digits;
  if (digits.size() > significant) {
    const bool roundUp = digits[significant] >= '5';
    digits.resize(significant);
    if (roundUp) {
      auto last = digits.find_last_not_of('9');
      if (last == std::string::npos) {
        digits.assign(1, '1');  // all nines: carried into a new digit
        ++number.exponent;
      } else {
        digits.resize(last + 1);
        ++digits[last];
      }
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);
}

// DBL_MAX, a whole number of 309 digits, written out.
constexpr std::string_view kLargestDouble =
    "17976931348623157081452742373170435679807056752584499659891747680315726078002853"
    "87605895586327668781715404589535143824642343213268894641827684675467035375169860"
    "49910576551282076245490090389328944075868508455133942304583236903222948165808559"
    "332123348274797826204144723168738177180919299881250404026184124858368";

// DBL_MAX + 2^959, the midpoint between DBL_MAX and the next number of a
// 64-bit significand: a tie that rounding to nearest gives to DBL_MAX, whose
// 64-bit significand is even. Values up to it read as DBL_MAX at extended
// precision; values above it read as more.
constexpr std::string_view kLastReadingAsLargestDouble =
    "17976931348623157081940008073740435633824725871978259075435559023195476454346249"
    "19891960329781500912227732664864553875938469737850051685168601971316361390640093"
    "38904224707608786011128940367565459011263336200160766480983033642832137602651358"
    "294820785747671008011879205975152046582471438654791318321180081913856";

// The sign of (the value with these significant digits, no leading zeros, and
// this order: it lies in [10^(order-1), 10^order)) minus the whole number
// written in number, told exactly, so that no reading precision decides.
int CompareWithWholeNumber(std::string_view significant, std::int64_t order,
                           std::string_view number) {
  const auto numberOrder = static_cast<std::int64_t>(number.size());
  if (order != numberOrder) return order > numberOrder ? 1 : -1;
  // Same order: compare the digits as decimal fractions.
  const std::string_view digits = significant.substr(0, significant.find_last_not_of('0') + 1);
  return digits > number ? 1 : digits < number ? -1 : 0;
}

}  // namespace

std::optional<std::int32_t> ParseCount(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  if (i == text.size()) return std::nullopt;
  // Hexadecimal forms ("$1F", "0x1F") are not taken: a student's "0x10"
  // is far more likely a typo than sixteen.
  const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

namespace {

// A cost as written: its sign and value = significant * 10^exponent, the
// significant digits without leading zeros (none for zero).
struct TWrittenCost {
  bool negative = false;
  std::string significant;
  std::int64_t exponent = 0;
};

enum class TDigitPlace : unsigned char { BeforeThePoint, AfterThePoint };

// Reads digits from text[i] on into cost, counting them as fraction digits
// after the point; true where it read any.
bool ReadDigits(std::string_view text, std::size_t& i, TDigitPlace place, TWrittenCost& cost) {
  const std::size_t first = i;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (!cost.significant.empty() || text[i] != '0') cost.significant.push_back(text[i]);
    if (place == TDigitPlace::AfterThePoint) --cost.exponent;
  }
  return i > first;
}

// Reads an exponent ("e" or "E", sign, digits) from text[i] on, where there
// is one, into cost; false where it has no digits ("2e" is refused). Any
// number of digits is read, saturating far beyond where the value leaves
// the double range.
bool ReadExponent(std::string_view text, std::size_t& i, TWrittenCost& cost) {
  if (i == text.size() || (text[i] != 'e' && text[i] != 'E')) return true;
  ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size() || !IsDigit(text[i])) return false;
  constexpr std::int64_t kSaturated = 1'000'000'000;
  std::int64_t written = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    written = std::min<std::int64_t>(written * 10 + (text[i] - '0'), kSaturated);
  }
  cost.exponent += negative ? -written : written;
  return true;
}

// The cost written in text, blanks around it already cut off; empty where
// the text has another form.
std::optional<TWrittenCost> ReadCost(std::string_view text, std::string_view decimalSeparator) {
  TWrittenCost cost;
  std::size_t i = 0;
  cost.negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  bool anyDigit = ReadDigits(text, i, TDigitPlace::BeforeThePoint, cost);
  // Either side of the separator may lack digits (",5" and "5," are read),
  // but a number needs at least one digit.
  if (!decimalSeparator.empty() && text.substr(i).starts_with(decimalSeparator)) {
    i += decimalSeparator.size();
    anyDigit = ReadDigits(text, i, TDigitPlace::AfterThePoint, cost) || anyDigit;
  }
  if (!anyDigit || !ReadExponent(text, i, cost) || i != text.size()) return std::nullopt;
  return cost;
}

// The double a written cost is stored as: read at extended precision, then
// rounded; empty beyond the double range.
std::optional<double> StoredCost(TWrittenCost cost) {
  const double zero = cost.negative ? -0.0 : 0.0;
  if (cost.significant.empty()) return zero;
  const std::int64_t order = static_cast<std::int64_t>(cost.significant.size()) + cost.exponent;
  // Beyond the double range where the reading at extended precision lies
  // above DBL_MAX; between DBL_MAX and that midpoint it reads as DBL_MAX,
  // on every machine, whatever the precision of its long double.
  if (CompareWithWholeNumber(cost.significant, order, kLastReadingAsLargestDouble) > 0) {
    return std::nullopt;
  }
  if (CompareWithWholeNumber(cost.significant, order, kLargestDouble) > 0) {
    return cost.negative ? -DBL_MAX : DBL_MAX;
  }
  // Far below half the least subnormal.
  constexpr std::int64_t kBelowTheLeast = DBL_MIN_10_EXP - 20;
  if (order < kBelowTheLeast) return zero;

  std::string& written = cost.significant;
  written += 'e';
  written += std::to_string(cost.exponent);
  Extended magnitude = 0;
  const auto [end, error] =
      std::from_chars(written.data(), written.data() + written.size(), magnitude);
  // from_chars reports a value that rounds to zero as out of range (where
  // Extended is double, 1e-325 is such a value); subnormals it rounds.
  if (error == std::errc::result_out_of_range && order < 0) return zero;
  if (error != std::errc{} || end != written.data() + written.size()) return std::nullopt;
  const auto stored = static_cast<double>(magnitude);
  return cost.negative ? -stored : stored;
}

}  // namespace

std::optional<double> ParseCost(std::string_view text, std::string_view decimalSeparator) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  const std::optional<TWrittenCost> cost = ReadCost(text, decimalSeparator);
  if (!cost) return std::nullopt;
  return StoredCost(*cost);
}

std::string FormatGeneral(Extended value, std::string_view decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  DecimalDigits number = ExactDigits(std::fabs(value));
  RoundHalfAwayFromZero(number, 15);
  const std::string& digits = number.digits;
  const long count = static_cast<long>(digits.size());

  std::string text = value < 0 ? "-" : "";
  if (number.exponent >= -4 && number.exponent < 15) {
    if (number.exponent < 0) {
      text += '0';
      text += decimalSeparator;
      text.append(static_cast<std::size_t>(-number.exponent - 1), '0');
      text += digits;
    } else {
      const long integerDigits = number.exponent + 1;
      text += digits.substr(0, static_cast<std::size_t>(std::min(count, integerDigits)));
      text.append(static_cast<std::size_t>(std::max(0L, integerDigits - count)), '0');
      if (count > integerDigits) {
        text += decimalSeparator;
        text += digits.substr(static_cast<std::size_t>(integerDigits));
      }
    }
  } else {
    text += digits[0];
    if (count > 1) {
      text += decimalSeparator;
      text += digits.substr(1);
    }
    text += 'E';
    if (number.exponent < 0) text += '-';
    text += std::to_string(std::labs(number.exponent));
  }
  return text;
}

}  // namespace transport

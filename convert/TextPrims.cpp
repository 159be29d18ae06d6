#include "TextPrims.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "Errors.h"

namespace wayferry {

std::ptrdiff_t FindText(std::string_view sought, std::string_view text) {
  if (sought.empty() || text.empty()) return 0;
  const auto at = text.find(sought);
  return at == std::string_view::npos ? 0 : static_cast<std::ptrdiff_t>(at) + 1;
}

std::string_view CopyText(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t count) {
  const auto length = static_cast<std::ptrdiff_t>(text.size());
  if (count <= 0 || start > length) return {};
  if (start < 1) start = 1;
  const std::ptrdiff_t available = length - start + 1;
  return text.substr(static_cast<std::size_t>(start - 1),
                     static_cast<std::size_t>(std::min(count, available)));
}

namespace {

// Significant digits kept of a long mantissa. A double is decided by at most 768 significant
// digits, so further digits only matter through whether any of them is non-zero (kept as a
// final sticky "1").
constexpr std::size_t kMaxSignificantDigits = 780;
// Exponents are saturated here; far beyond any double, far below overflow of the sums.
constexpr long long kExponentLimit = 1'000'000'000'000'000;

constexpr std::array<double, 23> kExactPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Collects the significant digits of a decimal mantissa (leading zeros dropped) so that its value
// is Digits() x 10^Scale().
class DecimalDigits {
 public:
  void Add(char digit) {
    if (count_ == 0 && digit == '0') return;  // leading zero: no significance
    if (count_ < kMaxSignificantDigits) {
      digits_[count_++] = digit;
      if (count_ <= 19) small_ = small_ * 10 + static_cast<std::uint64_t>(digit - '0');
    } else {
      ++dropped_;
      if (digit != '0') sticky_ = true;
    }
  }
  bool Empty() const { return count_ == 0; }

  // The value digits x 10^exponent10, correctly rounded.
  double Value(long long exponent10) const {
    if (count_ == 0) return 0.0;
    exponent10 += static_cast<long long>(dropped_);
    // Exact fast path: at most 15 digits are exact in a double, and so are 10^0 .. 10^22;
    // one correctly rounded multiplication or division then gives the correctly rounded value.
    if (count_ <= 15 && exponent10 >= -22 && exponent10 <= 22) {
      const auto mantissa = static_cast<double>(small_);
      return exponent10 >= 0 ? mantissa * kExactPowersOfTen[static_cast<std::size_t>(exponent10)]
                             : mantissa / kExactPowersOfTen[static_cast<std::size_t>(-exponent10)];
    }
    // Magnitude well beyond the double range either way (digits x 10^e lies in
    // [10^(e + count - 1), 10^(e + count))).
    const long long magnitude = exponent10 + static_cast<long long>(count_);
    if (magnitude > 400) return std::numeric_limits<double>::infinity();
    if (magnitude < -400) return 0.0;
    std::array<char, kMaxSignificantDigits + 32> text{};
    std::size_t length = count_;
    std::memcpy(text.data(), digits_.data(), count_);
    if (sticky_) {
      text[length++] = '1';
      --exponent10;
    }
    text[length++] = 'e';
    const auto written = std::to_chars(text.data() + length, text.data() + text.size(), exponent10);
    double value = 0.0;
    const auto parsed = std::from_chars(text.data(), written.ptr, value);
    if (parsed.ec == std::errc::result_out_of_range) {
      return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return value;
  }

 private:
  std::array<char, kMaxSignificantDigits> digits_{};
  std::size_t count_ = 0;
  std::size_t dropped_ = 0;
  bool sticky_ = false;
  std::uint64_t small_ = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

double DecimalValue(std::string_view text, std::ptrdiff_t& errorPos) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  DecimalDigits mantissa;
  const auto fail = [&](std::size_t at) {
    errorPos = static_cast<std::ptrdiff_t>(at) + 1;
    return mantissa.Value(0);
  };

  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  bool anyDigit = false;
  bool point = false;
  long long decimals = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      mantissa.Add(c);
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return fail(i);

  long long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i >= n || !IsDigit(text[i])) return fail(i);
    for (; i < n && IsDigit(text[i]); ++i) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (i != n) return fail(i);

  errorPos = 0;
  const double value = mantissa.Value(exponent - decimals);
  return negative ? -value : value;
}

namespace {

// Decimal form of a finite value: `digits` holds up to 18 significant digits (no leading zero
// unless the value is zero) and the value is 0.d1d2d3... x 10^pointPos.
struct Decimal18 {
  std::array<char, 19> digits{};
  int count = 0;
  int pointPos = 0;
  bool negative = false;
};

Decimal18 ToDecimal18(double value) {
  Decimal18 d;
  d.negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return d;
  // d.ddddddddddddddddde[+-]XXX: 18 significant digits, correctly rounded.
  std::array<char, 40> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                    std::chars_format::scientific, 17);
  const char* p = text.data();
  d.digits[d.count++] = *p++;
  if (*p == '.') ++p;
  while (p < result.ptr && *p != 'e') d.digits[d.count++] = *p++;
  ++p;  // 'e'
  int exponent = 0;
  std::from_chars(*p == '+' ? p + 1 : p, result.ptr, exponent);
  d.pointPos = exponent + 1;
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

// Cuts the digits so that `decimals` digits follow the point, rounding half away from zero.
void RoundToDecimals(Decimal18& d, int decimals) {
  const int keep = d.pointPos + decimals;  // digits that stay
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') --i;
    if (i < 0) {
      // Carry out of the first digit: 999.5 -> 1000.
      d.digits[0] = '1';
      d.count = 1;
      ++d.pointPos;
      return;
    }
    ++d.digits[i];
    d.count = i + 1;
  }
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
}

}  // namespace

void AppendFixedText(std::string& out, double value, int decimals) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }
  if (decimals < 0) decimals = 0;
  Decimal18 d = ToDecimal18(value);
  RoundToDecimals(d, decimals);
  const auto digitAt = [&d](int index) {  // index 0 is the first significant digit
    return index >= 0 && index < d.count ? d.digits[static_cast<std::size_t>(index)] : '0';
  };
  if (d.count > 0 && d.negative) out += '-';
  if (d.count == 0 || d.pointPos <= 0) {
    out += '0';
  } else {
    for (int i = 0; i < d.pointPos; ++i) out += digitAt(i);
  }
  if (decimals > 0) {
    out += '.';
    for (int i = 0; i < decimals; ++i) out += digitAt(d.pointPos + i);
  }
}

std::string FixedText(double value, int decimals) {
  std::string text;
  AppendFixedText(text, value, decimals);
  return text;
}

void AppendIntText(std::string& out, std::int32_t value) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

std::string IntText(std::int32_t value) {
  std::string text;
  AppendIntText(text, value);
  return text;
}

std::string HexText(std::uint32_t value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::array<char, 8> reversed{};
  int count = 0;
  do {
    reversed[static_cast<std::size_t>(count++)] = kHex[value & 0xF];
    value >>= 4;
  } while (value != 0);
  std::string text;
  if (digits > count) text.assign(static_cast<std::size_t>(digits - count), '0');
  while (count > 0) text += reversed[static_cast<std::size_t>(--count)];
  return text;
}

std::string_view TrimRightText(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(0, end);
}

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

[[noreturn]] void NotAnInteger(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 32);
  message += '\'';
  message += text;
  message += "' is not a valid integer value";
  throw EConvertError(message);
}

}  // namespace

std::int32_t IntValue(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  std::size_t hexStart = 0;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hexStart = i + 1;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hexStart = i + 2;
  }

  if (hexStart != 0) {
    const std::size_t digits = n - hexStart;
    if (digits == 0 || digits > 8) NotAnInteger(text);
    std::uint32_t pattern = 0;
    for (std::size_t k = hexStart; k < n; ++k) {
      const int digit = HexDigitValue(text[k]);
      if (digit < 0) NotAnInteger(text);
      pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    if (negative) pattern = 0u - pattern;
    return static_cast<std::int32_t>(pattern);
  }

  if (i >= n) NotAnInteger(text);
  std::int64_t magnitude = 0;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) NotAnInteger(text);
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > std::int64_t{1} << 31) NotAnInteger(text);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) NotAnInteger(text);
  return static_cast<std::int32_t>(value);
}

}  // namespace wayferry

#include "FixedPrecisionText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "SystemClock.h"

namespace wayferry {

namespace {

constexpr int kMaxDigits = 18;

// The magnitude of a finite value as up to 18 significant digits (no trailing zeros) and the
// number E of digits before the decimal point: value = 0.d1 d2 ... x 10^E.
struct Digits {
  std::array<char, kMaxDigits> digit{};
  int count = 0;  // 0 for zero
  int exponent = 0;
};

Digits SignificantDigits(double magnitude) {
  Digits d;
  if (magnitude == 0) return d;
  // d.ddddddddddddddddde[+-]XXX: 18 significant digits, correctly rounded.
  std::array<char, 32> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                     std::chars_format::scientific, kMaxDigits - 1);
  const char* p = text.data();
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digit[static_cast<std::size_t>(d.count++)] = *p;
  }
  ++p;  // 'e'
  if (*p == '+') ++p;
  std::from_chars(p, written.ptr, d.exponent);
  ++d.exponent;
  while (d.count > 0 && d.digit[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
  return d;
}

// Keeps the first `keep` digits (0 <= keep), rounding half away from zero; a carry out of the
// first digit leaves the single digit 1 one place higher.
void RoundDigits(Digits& d, int keep) {
  if (keep >= d.count) return;
  const bool up = d.digit[static_cast<std::size_t>(keep)] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digit[static_cast<std::size_t>(i)] == '9') --i;
    if (i < 0) {
      d.digit[0] = '1';
      d.count = 1;
      ++d.exponent;
      return;
    }
    ++d.digit[static_cast<std::size_t>(i)];
    d.count = i + 1;
  }
  while (d.count > 0 && d.digit[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
}

}  // namespace

std::string FixedPrecisionText(double value, int precision, int decimals, char separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 2, kMaxDigits);
  decimals = std::clamp(decimals, 0, kMaxDigits);

  Digits d = SignificantDigits(std::fabs(value));
  const int kept = d.exponent + decimals;
  if (kept < 0) {
    d.count = 0;
  } else {
    RoundDigits(d, std::min(kept, precision));
  }
  if (d.count == 0) d.exponent = 0;
  const bool negative = value < 0 && d.count > 0;
  const auto digitAt = [&d](int index) {
    return index >= 0 && index < d.count ? d.digit[static_cast<std::size_t>(index)] : '0';
  };

  std::string text;
  if (negative) text += '-';
  if (d.exponent > precision) {
    text += d.digit[0];
    if (d.count > 1) {
      text += separator;
      text.append(d.digit.data() + 1, static_cast<std::size_t>(d.count - 1));
    }
    text += 'E';
    std::array<char, 8> exponent{};
    const auto written =
        std::to_chars(exponent.data(), exponent.data() + exponent.size(), d.exponent - 1);
    text.append(exponent.data(), written.ptr);
    return text;
  }
  if (d.exponent <= 0) {
    text += '0';
  } else {
    for (int i = 0; i < d.exponent; ++i) text += digitAt(i);
  }
  if (decimals > 0) {
    text += separator;
    for (int i = 0; i < decimals; ++i) text += digitAt(d.exponent + i);
  }
  return text;
}

std::string FixedPrecisionText(double value, int precision, int decimals) {
  return FixedPrecisionText(value, precision, decimals, UserDecimalSeparator());
}

}  // namespace wayferry

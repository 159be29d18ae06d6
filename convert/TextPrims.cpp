// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/TextPrims.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/Characters.h"
#include "convert/Errors.h"

namespace wayferry {

std::ptrdiff_t FindText(std::string_view sought, std::string_view text) {
  const std::size_t n = sought.size();
  if (n == 0 || n > text.size()) return 0;
  const char* data = text.data();
  const std::size_t last = text.size() - n;  // the last place sought may begin
  const auto matchesAt = [&](std::size_t at) {
    return data[at] == sought[0] && data[at + n - 1] == sought[n - 1] &&
           (n <= 2 || std::memcmp(data + at + 1, sought.data() + 1, n - 2) == 0);
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen places at a time: candidates match the first and the last character of sought.
  const __m128i first = _mm_set1_epi8(sought[0]);
  const __m128i final = _mm_set1_epi8(sought[n - 1]);
  for (; i + 16 <= last + 1; i += 16) {
    const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i atFinal = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + n - 1));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atFinal, final))));
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (matchesAt(at)) return static_cast<std::ptrdiff_t>(at) + 1;
    }
  }
#endif
  for (; i <= last; ++i) {
    if (matchesAt(i)) return static_cast<std::ptrdiff_t>(i) + 1;
  }
  return 0;
}

SeparatorMasks FindSeparators(std::string_view text) {
  SeparatorMasks masks;
  const char* data = text.data();
  const std::size_t size = std::min(text.size(), kSeparatorBlock);
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: each comparison's byte mask, one bit a byte, in its place.
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i star = _mm_set1_epi8('*');
  for (; i + 16 <= size; i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const auto bitsOf = [&chunk](__m128i sought) {
      return static_cast<std::uint64_t>(
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, sought))));
    };
    masks.commas |= bitsOf(comma) << i;
    masks.stars |= bitsOf(star) << i;
  }
#endif
  for (; i < size; ++i) {
    masks.commas |= static_cast<std::uint64_t>(data[i] == ',') << i;
    masks.stars |= static_cast<std::uint64_t>(data[i] == '*') << i;
  }
  return masks;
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
    std::array<char, kMaxSignificantDigits + 32> text;  // filled up to its end mark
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
  std::array<char, kMaxSignificantDigits> digits_;  // the first count_ are set
  std::size_t count_ = 0;
  std::size_t dropped_ = 0;
  bool sticky_ = false;
  std::uint64_t small_ = 0;
};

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

// The magnitude of a finite value as up to 18 significant digits, correctly rounded, without
// trailing zeros, and the number E of digits before the decimal point: value = 0.d1 d2 ... x 10^E.
struct Decimal18 {
  std::array<char, 18> digits{};
  int count = 0;  // 0 for zero
  int exponent = 0;
};

Decimal18 ToDecimal18(double magnitude) {
  Decimal18 d;
  if (magnitude == 0.0) return d;
  // d.ddddddddddddddddde[+-]XXX: 18 significant digits, correctly rounded.
  std::array<char, 40> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                    std::chars_format::scientific, 17);
  const char* p = text.data();
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits[static_cast<std::size_t>(d.count++)] = *p;
  }
  ++p;  // 'e'
  if (*p == '+') ++p;
  std::from_chars(p, result.ptr, d.exponent);
  ++d.exponent;
  while (d.count > 0 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
  return d;
}

// Keeps the first `keep` digits (keep may be negative: nothing is kept), rounding half away from
// zero; a carry out of the first digit leaves the single digit 1 one place higher (999.5 gives
// 1000).
void RoundDigits(Decimal18& d, int keep) {
  if (keep >= d.count) return;
  if (keep < 0) {
    d.count = 0;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') --i;
    if (i < 0) {
      d.digits[0] = '1';
      d.count = 1;
      ++d.exponent;
      return;
    }
    ++d.digits[static_cast<std::size_t>(i)];
    d.count = i + 1;
  }
  while (d.count > 0 && d.digits[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
}

// The common case in exact integer arithmetic: |value| = m x 2^-k with a 53-bit m and
// 0 <= k <= 100, and a cut coarser than the 18th significant digit. Then the value scaled by
// 10^decimals is q + r / 2^k, and the two roundings (to 18 significant digits, then half away
// from zero) round up exactly when r / 2^k >= 1/2 - 1/2 x 10^-g, where 10^-g is the unit of the
// 18th significant digit at that scale. Returns false, writing nothing, when it does not apply.
bool AppendFixedTextExact(std::string& out, double value, int decimals) {
  __extension__ typedef unsigned __int128 u128;  // GCC and Clang on 64-bit targets
  static constexpr std::array<std::uint64_t, 19> kPow10 = {1ULL,
                                                           10ULL,
                                                           100ULL,
                                                           1000ULL,
                                                           10000ULL,
                                                           100000ULL,
                                                           1000000ULL,
                                                           10000000ULL,
                                                           100000000ULL,
                                                           1000000000ULL,
                                                           10000000000ULL,
                                                           100000000000ULL,
                                                           1000000000000ULL,
                                                           10000000000000ULL,
                                                           100000000000000ULL,
                                                           1000000000000000ULL,
                                                           10000000000000000ULL,
                                                           100000000000000000ULL,
                                                           1000000000000000000ULL};
  if (decimals > 18) return false;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
  if (biasedExponent == 0 || biasedExponent == 0x7FF) return false;  // zero, subnormal, inf, NaN
  const std::uint64_t m = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const int k = 1075 - biasedExponent;
  if (k < 0 || k > 100) return false;

  const u128 scaled = static_cast<u128>(m) * kPow10[static_cast<std::size_t>(decimals)];
  const u128 q = scaled >> k;
  if (q >= kPow10[18]) return false;
  int digits = 0;
  while (digits < 18 && q >= kPow10[static_cast<std::size_t>(digits)]) ++digits;
  const int g = 18 - digits;  // 18 when q is 0: the cut lies before the first digit
  if (g <= 0 || k + (g * 3322 + 999) / 1000 > 126) return false;
  bool up = false;
  if (k > 0) {
    const u128 r = scaled & ((static_cast<u128>(1) << k) - 1);
    const u128 tenToG = kPow10[static_cast<std::size_t>(g)];
    up = r * tenToG >= (static_cast<u128>(1) << (k - 1)) * (tenToG - 1);
  }
  const auto units = static_cast<std::uint64_t>(q) + (up ? 1 : 0);

  char text[48];
  char* end = text + sizeof text;
  char* p = end;
  std::uint64_t rest = units;
  for (int i = 0; i < decimals; ++i, rest /= 10) *--p = static_cast<char>('0' + rest % 10);
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (units != 0 && (bits >> 63) != 0) *--p = '-';
  out.append(p, end);
  return true;
}

}  // namespace

void AppendDecimalText(std::string& out, double value, const DecimalStyle& style) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-INF" : "INF";
    return;
  }
  const int decimals = std::max(style.decimals, 0);
  Decimal18 d = ToDecimal18(std::fabs(value));
  RoundDigits(d, std::min(d.exponent + decimals, style.precision));
  if (d.count == 0) d.exponent = 0;
  const auto digitAt = [&d](int index) {  // index 0 is the first significant digit
    return index >= 0 && index < d.count ? d.digits[static_cast<std::size_t>(index)] : '0';
  };
  if (d.count > 0 && std::signbit(value)) out += '-';
  if (style.exponentForm && d.exponent > style.precision) {
    out += d.digits[0];
    if (d.count > 1) {
      out += style.separator;
      out.append(d.digits.data() + 1, static_cast<std::size_t>(d.count - 1));
    }
    out += 'E';
    AppendIntText(out, d.exponent - 1);
    return;
  }
  if (d.exponent <= 0) {
    out += '0';
  } else {
    for (int i = 0; i < d.exponent; ++i) out += digitAt(i);
  }
  if (decimals > 0) {
    out += style.separator;
    for (int i = 0; i < decimals; ++i) out += digitAt(d.exponent + i);
  }
}

namespace detail {

void AppendFixedTextByDigits(std::string& out, double value, int decimals) {
  AppendDecimalText(out, value, DecimalStyle{.decimals = decimals});
}

}  // namespace detail

void AppendFixedText(std::string& out, double value, int decimals) {
  if (decimals >= 0 && AppendFixedTextExact(out, value, decimals)) return;
  detail::AppendFixedTextByDigits(out, value, decimals);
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
  std::array<char, 8> reversed{};
  int count = 0;
  do {
    reversed[static_cast<std::size_t>(count++)] = kHexDigits[value & 0xF];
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

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view StemOf(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  const auto dot = name.find_last_of('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string Alternatives(const std::vector<std::string_view>& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Fuzz target: the text primitives of TextPrims.h over arbitrary text, numbers and positions.
//
// Byte 0 picks the primitive (its distance from "0", mod 7: "0" DecimalValue, "1" IntValue,
// "2" FixedText, "3" IntText and HexText, "4" FindText, "5" CopyText, "6" TrimRightText); then
// come the numbers the primitive takes, little-endian (FixedText: the double's 8 bytes, then
// 2 bytes of decimals mod 401; IntText/HexText: int32, uint32, 2 bytes of width mod 1041 less
// 16; FindText: 1 byte of sought length, its distance from "0" mod 65; CopyText: int64 start,
// int64 count), and the rest is the text. Texts are copied to heap blocks of their exact size,
// so that AddressSanitizer sees any read past them. Checked against the contracts of
// TextPrims.h:
// - DecimalValue: accepted exactly when the C library's strtod takes the whole text (for texts
//   of blanks, signs, digits, "." and "E"/"e", where the two grammars meet), and then equal to
//   strtod's correctly rounded value bit for bit; on failure errorPos lies in 1..length + 1 and
//   the value is the mantissa digits before errorPos read as one whole number.
// - IntValue: the value or the EConvertError of a plain reading of the contract, with the
//   message "'TEXT' is not a valid integer value", TEXT whole (a NUL byte included).
// - FixedText, for any 8-byte pattern as the double (so subnormals, -0, infinities and NaNs) and
//   0 to 400 decimals: equal to detail::AppendFixedTextByDigits; the form (sign only when a
//   non-zero digit is left, integer digits without leading zeros, exactly `decimals` decimals);
//   read back by DecimalValue within half a unit of the last decimal and the rounding of 18
//   significant digits.
// - IntText equal to std::to_string and read back by IntValue; HexText's width and digits, read
//   back by IntValue after "$".
// - FindText equal to std::string_view::find, from 1; CopyText equal to the substring the
//   contract describes, viewing the text; TrimRightText cuts exactly the trailing codes 0-32.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "convert/Errors.h"
#include "convert/TextPrims.h"

namespace {

using namespace wayferry;

void Require(bool holds, const char* what, std::string_view text = {}) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\ntext: %.*s\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

// A copy of text in a heap block of exactly its size.
class ExactText {
 public:
  explicit ExactText(std::string_view text)
      : data_(std::make_unique<char[]>(text.size())), size_(text.size()) {
    std::copy(text.begin(), text.end(), data_.get());
  }
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_;
};

// Takes the input from the front: fixed-size little-endian numbers (zeros where it has run out),
// counted bytes, then the rest.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size)
      : text_(reinterpret_cast<const char*>(data), size) {}
  template <typename T>
  T Take() {
    std::uint8_t bytes[sizeof(T)] = {};
    const std::size_t n = std::min(sizeof(T), text_.size());
    std::memcpy(bytes, text_.data(), n);
    text_.remove_prefix(n);
    return std::bit_cast<T>(bytes);
  }
  std::string_view Take(std::size_t count) {
    const std::string_view taken = text_.substr(0, count);
    text_.remove_prefix(taken.size());
    return taken;
  }
  std::string_view Rest() const { return text_; }

 private:
  std::string_view text_;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool SameDouble(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// ---------------------------------------------------------------------------------------------

void CheckDecimalValue(std::string_view text) {
  const ExactText exact(text);
  std::ptrdiff_t errorPos = -1;
  const double value = DecimalValue(exact.View(), errorPos);
  Require(SameDouble(DecimalValue(exact.View()), value), "the two forms of DecimalValue differ",
          text);
  const auto length = static_cast<std::ptrdiff_t>(text.size());
  Require(errorPos >= 0 && errorPos <= length + 1, "errorPos out of range", text);

  const std::string terminated(text);
  if (errorPos == 0) {
    char* end = nullptr;
    const double expected = std::strtod(terminated.c_str(), &end);
    Require(end == terminated.c_str() + terminated.size(), "accepted text strtod stops in", text);
    Require(SameDouble(value, expected), "accepted text read to another double than strtod's",
            text);
    return;
  }
  // The mantissa digits before the offending character, as one whole number.
  std::string digits;
  std::size_t i = 0;
  const auto before = static_cast<std::size_t>(errorPos - 1);
  while (i < before && text[i] == ' ') ++i;
  if (i < before && (text[i] == '+' || text[i] == '-')) ++i;
  for (; i < before && (IsDigit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] != '.') digits += text[i];
  }
  const double whole = digits.empty() ? 0.0 : std::strtod(digits.c_str(), nullptr);
  Require(SameDouble(value, whole), "a failed reading gives another value than its digits", text);

  // Where the two grammars meet, strtod must not take the whole text either.
  if (text.find_first_not_of(" +-.0123456789eE") == std::string_view::npos && !text.empty()) {
    char* end = nullptr;
    std::strtod(terminated.c_str(), &end);
    Require(end != terminated.c_str() + terminated.size(), "rejected text strtod reads whole",
            text);
  }
}

// ---------------------------------------------------------------------------------------------

// The contract of IntValue read plainly: the value, or nothing where EConvertError is due.
std::optional<std::int32_t> IntValueByContract(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::string_view rest = text.substr(i);
  std::string_view hexDigits;
  bool hex = true;
  if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
    hexDigits = rest.substr(1);
  } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    hexDigits = rest.substr(2);
  } else {
    hex = false;
  }
  if (hex) {
    if (hexDigits.empty() || hexDigits.size() > 8) return std::nullopt;
    if (hexDigits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
      return std::nullopt;
    }
    const auto pattern =
        static_cast<std::uint32_t>(std::strtoul(std::string(hexDigits).c_str(), nullptr, 16));
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
  }
  if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string signedDigits = (negative ? "-" : "") + std::string(rest);
  errno = 0;
  const long long value = std::strtoll(signedDigits.c_str(), nullptr, 10);
  if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

void CheckIntValue(std::string_view text) {
  const ExactText exact(text);
  const std::optional<std::int32_t> expected = IntValueByContract(text);
  try {
    const std::int32_t value = IntValue(exact.View());
    Require(expected.has_value(), "IntValue accepts what the contract rejects", text);
    Require(value == *expected, "IntValue reads another value", text);
  } catch (const EConvertError& error) {
    Require(!expected.has_value(), "IntValue rejects what the contract accepts", text);
    const std::string message = "'" + std::string(text) + "' is not a valid integer value";
    Require(error.Message() == message, "IntValue's message", error.Message());
  }
}

// ---------------------------------------------------------------------------------------------

void CheckFixedText(double value, int decimals) {
  const std::string text = FixedText(value, decimals);
  std::string byDigits;
  detail::AppendFixedTextByDigits(byDigits, value, decimals);
  Require(text == byDigits, "FixedText differs from AppendFixedTextByDigits",
          text + " / " + byDigits);
  std::string appended = "x";
  AppendFixedText(appended, value, decimals);
  Require(appended == "x" + text, "AppendFixedText differs from FixedText", appended);

  if (std::isnan(value)) return Require(text == "NAN", "NaN", text);
  if (std::isinf(value)) return Require(text == (value < 0 ? "-INF" : "INF"), "infinity", text);

  // Form: ["-"] integer digits ["." decimals].
  const bool minus = !text.empty() && text[0] == '-';
  const std::string_view number = std::string_view(text).substr(minus ? 1 : 0);
  const std::size_t point = number.find('.');
  const std::string_view integer = number.substr(0, point);
  Require(!integer.empty() && integer.find_first_not_of("0123456789") == std::string_view::npos,
          "integer digits", text);
  Require(integer.size() == 1 || integer[0] != '0', "leading zero", text);
  if (decimals == 0) {
    Require(point == std::string_view::npos, "a point without decimals", text);
  } else {
    Require(point != std::string_view::npos, "no point", text);
    const std::string_view fraction = number.substr(point + 1);
    Require(fraction.size() == static_cast<std::size_t>(decimals) &&
                fraction.find_first_not_of("0123456789") == std::string_view::npos,
            "decimals", text);
  }
  const bool nonZeroDigit = number.find_first_of("123456789") != std::string_view::npos;
  Require(minus == (nonZeroDigit && value < 0), "the sign", text);

  // Read back: within half a unit of the last decimal, the 18-digit rounding and the reading's.
  std::ptrdiff_t errorPos = -1;
  const double back = DecimalValue(text, errorPos);
  Require(errorPos == 0, "DecimalValue does not read FixedText", text);
  const long double v = value;
  const long double error = std::fabs(static_cast<long double>(back) - v);
  const long double bound = 0.5L * std::pow(10.0L, -decimals) * (1 + 1e-15L) +
                            2.5e-16L * std::fabs(v) + std::numeric_limits<double>::denorm_min();
  Require(error <= bound, "FixedText read back lies too far from the value", text);
}

// ---------------------------------------------------------------------------------------------

void CheckIntTexts(std::int32_t value, std::uint32_t pattern, int digits) {
  const std::string text = IntText(value);
  Require(text == std::to_string(value), "IntText differs from std::to_string", text);
  std::string appended = "x";
  AppendIntText(appended, value);
  Require(appended == "x" + text, "AppendIntText differs from IntText", appended);
  Require(IntValue(text) == value, "IntValue does not read IntText back", text);

  const std::string hex = HexText(pattern, digits);
  char plain[16];
  std::snprintf(plain, sizeof plain, "%X", pattern);
  const std::size_t width = std::max<std::size_t>(std::strlen(plain), std::max(digits, 0));
  Require(hex.size() == width, "HexText's width", hex);
  Require(hex.find_first_not_of("0123456789ABCDEF") == std::string::npos, "HexText's digits", hex);
  const std::size_t firstSignificant = std::min(hex.find_first_not_of('0'), hex.size() - 1);
  Require(hex.substr(firstSignificant) == plain, "HexText's value", hex);
  if (hex.size() <= 8) {
    Require(IntValue("$" + hex) == static_cast<std::int32_t>(pattern),
            "IntValue does not read HexText back", hex);
  }
}

// ---------------------------------------------------------------------------------------------

void CheckFindText(std::string_view sought, std::string_view text) {
  const ExactText exactSought(sought);
  const ExactText exactText(text);
  const std::ptrdiff_t at = FindText(exactSought.View(), exactText.View());
  const std::size_t found = text.find(sought);
  const std::ptrdiff_t expected = sought.empty() || found == std::string_view::npos
                                      ? 0
                                      : static_cast<std::ptrdiff_t>(found) + 1;
  Require(at == expected, "FindText differs from find", text);
}

void CheckCopyText(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t count) {
  const ExactText exact(text);
  const std::string_view copy = CopyText(exact.View(), start, count);
  const auto length = static_cast<std::ptrdiff_t>(text.size());
  std::string_view expected;
  if (count > 0 && length > 0 && start <= length) {
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(start, 1);
    expected = text.substr(static_cast<std::size_t>(from - 1),
                           static_cast<std::size_t>(std::min(count, length - from + 1)));
  }
  Require(copy == expected, "CopyText differs from the contract", text);
  if (!copy.empty()) {
    Require(copy.data() >= exact.View().data() &&
                copy.data() + copy.size() <= exact.View().data() + exact.View().size(),
            "CopyText does not view the text", text);
  }
}

void CheckTrimRightText(std::string_view text) {
  const ExactText exact(text);
  const std::string_view trimmed = TrimRightText(exact.View());
  Require(trimmed.data() == exact.View().data() && trimmed.size() <= text.size(),
          "TrimRightText is no prefix of the text", text);
  Require(trimmed.empty() || static_cast<unsigned char>(trimmed.back()) > 32,
          "TrimRightText leaves a trailing code up to 32", text);
  for (const char c : text.substr(trimmed.size())) {
    Require(static_cast<unsigned char>(c) <= 32, "TrimRightText cuts a code above 32", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader input(data, size);
  switch (static_cast<std::uint8_t>(input.Take<std::uint8_t>() - '0') % 7) {
    case 0:
      CheckDecimalValue(input.Rest());
      break;
    case 1:
      CheckIntValue(input.Rest());
      break;
    case 2: {
      const double value = std::bit_cast<double>(input.Take<std::uint64_t>());
      const int decimals = input.Take<std::uint16_t>() % 401;
      CheckFixedText(value, decimals);
      // The same decimals with a value read from the rest: a decimal text the fuzzer can shape.
      CheckFixedText(DecimalValue(input.Rest()), decimals);
      break;
    }
    case 3: {
      const auto value = input.Take<std::int32_t>();
      const auto pattern = input.Take<std::uint32_t>();
      CheckIntTexts(value, pattern, input.Take<std::uint16_t>() % 1041 - 16);
      break;
    }
    case 4: {
      const std::string_view sought =
          input.Take(static_cast<std::uint8_t>(input.Take<std::uint8_t>() - '0') % 65);
      CheckFindText(sought, input.Rest());
      break;
    }
    case 5: {
      const auto start = input.Take<std::int64_t>();
      const auto count = input.Take<std::int64_t>();
      CheckCopyText(input.Rest(), start, count);
      break;
    }
    case 6:
      CheckTrimRightText(input.Rest());
      break;
  }
  return 0;
}

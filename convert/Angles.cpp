// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/Angles.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "convert/Characters.h"
#include "convert/TextPrims.h"
#include "convert/XmlText.h"

namespace wayferry {

namespace {

// Turns decimal texts into angles and angles into texts of degrees or of degrees and minutes,
// working in integers where the text allows it. The readers trim blanks, split the text into sign,
// whole part and fraction, and join the digits into one integer; ReadDecimalDegrees also sets the
// exact flag, on which both writers then branch. The writers fill the caller's buffer, add no
// terminating null and return the end, so that the caller can go on writing there.
constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000};

// "000" to "999".
constexpr auto kThreeDigits = [] {
  std::array<std::array<char, 3>, 1000> table{};
  for (int i = 0; i < 1000; ++i) {
    // Entry 57 is 57 / 100 = 0, 57 / 10 % 10 = 5 and 57 % 10 = 7: "057".
    table[static_cast<std::size_t>(i)] = {static_cast<char>('0' + i / 100),
                                          static_cast<char>('0' + i / 10 % 10),
                                          static_cast<char>('0' + i % 10)};
  }
  return table;
}();

// A decimal text of the plain shape: an optional sign, digits, optionally "." and digits; at
// least one digit.
struct PlainDecimal {
  bool negative = false;
  std::string_view whole, fraction;
};

// Splits the text into views of it, so the text must outlive `decimal`. "5." and ".5" pass; "."
// alone and "1e3" do not. After false the fields may be partly filled.
bool ReadPlainDecimal(std::string_view text, PlainDecimal& decimal) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) decimal.negative = text[i++] == '-';
  const std::size_t wholeStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  decimal.whole = text.substr(wholeStart, i - wholeStart);
  decimal.fraction = {};
  if (i < text.size()) {
    if (text[i] != '.') return false;
    const std::size_t fractionStart = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i != text.size()) return false;
    decimal.fraction = text.substr(fractionStart);
  }
  return !decimal.whole.empty() || !decimal.fraction.empty();
}

// `value` is what the digits are appended to: "0576" after 32 gives 320576. The digits must be few
// enough for 64 bits.
std::uint64_t DigitsValue(std::string_view digits, std::uint64_t value = 0) {
  for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

// The digits come out lowest first and are copied backwards. `width` is a least width: 7 at width
// 3 gives "007", 1234 keeps its four digits. The do loop gives 0 its one digit.
void PutPadded(char*& out, std::uint64_t value, int width) {
  char digits[24];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = length; i < width; ++i) *out++ = '0';
  while (length > 0) *out++ = digits[--length];
}

}  // namespace

bool ReadDecimal(std::string_view text, double& value) {
  text = TrimXmlBlanks(text);
  PlainDecimal decimal;
  if (ReadPlainDecimal(text, decimal) && decimal.whole.size() + decimal.fraction.size() <= 15) {
    // Both the digits as an integer (below 2^53) and the power of ten are exact doubles, so the
    // one division is correctly rounded, as DecimalValue's result is.
    const auto mantissa =
        static_cast<double>(DigitsValue(decimal.fraction, DigitsValue(decimal.whole)));
    // "32.0576" is 320576 / 10^4. The limit of 15 digits also keeps the index inside kPowersOfTen,
    // which ends at 10^15.
    value = mantissa / static_cast<double>(kPowersOfTen[decimal.fraction.size()]);
    if (decimal.negative) value = -value;
    return true;
  }
  if (text.empty()) return false;
  std::ptrdiff_t errorPos = 0;
  value = DecimalValue(text, errorPos);
  return errorPos == 0 && std::isfinite(value);
}

bool ReadDecimalDegrees(std::string_view text, double maxDegrees, Angle& angle) {
  if (!ReadDecimal(text, angle.degrees) || std::fabs(angle.degrees) > maxDegrees) return false;
  PlainDecimal decimal;
  text = TrimXmlBlanks(text);
  // Nine digits on each side keep the sum below 10^18, which a signed 64-bit integer holds. When
  // this is false, nanodegrees is left as it was, so it means something only beside `exact`.
  angle.exact =
      ReadPlainDecimal(text, decimal) && decimal.fraction.size() <= 9 && decimal.whole.size() <= 9;
  if (angle.exact) {
    // The fraction is scaled by the digits it lacks of nine: "32.0576" gives 32 * 10^9 + 576 *
    // 10^5 = 32057600000.
    const std::uint64_t units =
        DigitsValue(decimal.whole) * kPowersOfTen[9] +
        DigitsValue(decimal.fraction) * kPowersOfTen[9 - decimal.fraction.size()];
    angle.nanodegrees = static_cast<std::int64_t>(units);
    if (decimal.negative) angle.nanodegrees = -angle.nanodegrees;
  }
  return true;
}

char* WriteDegrees(const Angle& angle, char* out) {
  if (!angle.exact) {
    std::string text;
    AppendFixedText(text, angle.degrees, 9);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  std::uint64_t value = static_cast<std::uint64_t>(std::llabs(angle.nanodegrees));
  if (angle.nanodegrees < 0) *out++ = '-';
  const std::uint64_t whole = value / 1000000000;
  const std::uint64_t part = value % 1000000000;
  PutPadded(out, whole, 1);
  *out++ = '.';
  // The nine decimals go out as three groups: a part of 57600000 gives 57, 600 and 0, written
  // "057", "600" and "000".
  std::memcpy(out, kThreeDigits[part / 1000000].data(), 3);
  std::memcpy(out + 3, kThreeDigits[part / 1000 % 1000].data(), 3);
  std::memcpy(out + 6, kThreeDigits[part % 1000].data(), 3);
  return out + 9;
}

char* WriteMinutes(const Angle& angle, bool latitude, int decimals, char* out) {
  const auto scale = kPowersOfTen[decimals];
  std::uint64_t units = 0;  // minutes in units of 10^-decimals
  bool done = false;
  if (angle.exact && decimals <= 7) {
    // minutes * 10^d = nanodegrees * 60 * 10^d / 10^9 = nanodegrees * 6 * 10^d / 10^8, below
    // 180 * 10^9 * 6 * 10^7 < 2^64.
    const std::uint64_t scaled =
        static_cast<std::uint64_t>(std::llabs(angle.nanodegrees)) * 6 * scale;
    const std::uint64_t remainder = scaled % 100000000;
    units = scaled / 100000000 + (remainder > 50000000 ? 1 : 0);
    // A remainder of exactly one half leaves `done` false, and the text of the double decides the
    // rounding.
    done = remainder != 50000000;
  }
  if (!done) {
    std::string text;
    AppendFixedText(text, std::fabs(angle.degrees) * 60.0, decimals);
    const std::size_t point = text.find('.');
    units = DigitsValue(std::string_view(text).substr(0, point));
    units = DigitsValue(std::string_view(text).substr(point + 1), units);
  }
  // Splitting after the rounding lets a carry through: 59.9996 minutes at three decimals are 60000
  // units, so 60 whole minutes, written as "0100.000" for a latitude.
  const std::uint64_t wholeMinutes = units / scale;
  PutPadded(out, wholeMinutes / 60, latitude ? 2 : 3);
  PutPadded(out, wholeMinutes % 60, 2);
  *out++ = '.';
  PutPadded(out, units % scale, decimals);
  *out++ = ',';
  // The sign is that of the angle before rounding, so a tiny southern latitude keeps its S even
  // when all its digits are zeros. Zero itself is N or E.
  const bool negative = angle.exact ? angle.nanodegrees < 0 : angle.degrees < 0;
  if (latitude) {
    *out++ = negative ? 'S' : 'N';
  } else {
    *out++ = negative ? 'W' : 'E';
  }
  return out;
}

}  // namespace wayferry

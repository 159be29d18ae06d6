// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Text primitives of the conversions.
//
// Texts are strings of 8-bit characters with 1-based positions; no character-set conversion takes
// place, and nothing here depends on the process locale: the decimal point is always ".".
// None of these raises an exception except IntValue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "convert/Characters.h"

namespace wayferry {

// Position (from 1) of the first occurrence of sought in text, comparing bytes exactly;
// 0 when it does not occur or when either text is empty.
std::ptrdiff_t FindText(std::string_view sought, std::string_view text);

// Where the commas and the stars of a text of at most 64 bytes are: bit i of `commas` is set
// when text[i] is ",", of `stars` when it is "*". The receiver's sentences are read by the places
// of these two: "," ends each field and "*" the sentence's body.
struct SeparatorMasks {
  std::uint64_t commas = 0;
  std::uint64_t stars = 0;
};
inline constexpr std::size_t kSeparatorBlock = 64;
SeparatorMasks FindSeparators(std::string_view text);

// The part of text that begins at start (from 1) and is count characters long, cut back at the
// end of the text. A start below 1 counts as 1 without shortening the count; an empty text, a
// start beyond the last character or a count of 0 or less give the empty text.
// The result views text.
std::string_view CopyText(std::string_view text, std::ptrdiff_t start, std::ptrdiff_t count);

// A real number read from text: leading blanks (space only), an optional sign, digits with at
// most one ".", then optionally "E"/"e", an optional sign and at least one digit, and nothing
// after. On success errorPos is 0 and the value is correctly rounded to a double (an exponent
// beyond the double range gives an infinity or zero). On failure errorPos is the position (from 1)
// of the offending character, or length + 1 when the text ends too early, and the value is the
// mantissa digits read before it taken as one whole number, without point, exponent or sign
// (0 when none was read): ".4x6" gives 4.
double DecimalValue(std::string_view text, std::ptrdiff_t& errorPos);
inline double DecimalValue(std::string_view text) {
  std::ptrdiff_t errorPos = 0;
  return DecimalValue(text, errorPos);
}

// How AppendDecimalText writes a number.
struct DecimalStyle {
  int precision = 18;         // significant digits kept, 1 to 18
  int decimals = 0;           // digits after the separator; negative counts as 0
  char separator = '.';       // the decimal separator
  bool exponentForm = false;  // an integer part of more than `precision` digits as d.dddEn
};

// The program's one decimal rounding, for every number text it writes:
// - The magnitude is taken to 18 significant digits (correctly rounded); E is the number of its
//   digits before the decimal point (0 or negative below 1).
// - The digits are rounded half away from zero after digit min(E + decimals, precision); a value
//   with no digit left is zero and has no sign. Digits beyond those kept print as 0.
// - With exponentForm, when E exceeds the precision: "-" for a negative value, the first digit,
//   the separator and the further digits if any (trailing zeros dropped), "E" and E - 1
//   (12345678 with precision 7 gives "1.234568E7").
// - Otherwise: "-" for a negative value, the integer digits ("0" below 1), and when decimals > 0
//   the separator and exactly `decimals` digits.
// NaN gives "NAN", the infinities "INF" and "-INF".
void AppendDecimalText(std::string& out, double value, const DecimalStyle& style);

// The value in fixed-point notation with exactly `decimals` decimals (0 to 400), "." as decimal
// point, at least one integer digit and no leading zeros; "-" in front of a negative value
// unless it rounds to zero. The value is first taken to 18 significant decimal digits, and that
// decimal is rounded half away from zero, so 0.0625 to 3 decimals is 0.063; digits beyond the
// 18th print as 0. Infinities and not-a-number give "INF", "-INF" and "NAN".
//
// The conversions write through AppendFixedText; FixedText itself, like IntText and HexText
// below, is the named primitive that the tests and fuzz targets hold the conversions' fast paths
// and the program's sentences to.
std::string FixedText(double value, int decimals);
// Appends FixedText(value, decimals) to out, without a temporary string.
void AppendFixedText(std::string& out, double value, int decimals);

namespace detail {
// FixedText by way of AppendDecimalText for every value. FixedText takes an exact integer path
// for most values instead; the two agree, which the tests and a fuzz target check.
void AppendFixedTextByDigits(std::string& out, double value, int decimals);
}  // namespace detail

// A 32-bit signed integer in decimal: "-" for negatives, no leading zeros, no grouping. (The
// string form serves the tests; the program appends with AppendIntText.)
std::string IntText(std::int32_t value);
void AppendIntText(std::string& out, std::int32_t value);

// The value taken as an unsigned 32-bit number in upper-case hexadecimal, filled with leading
// zeros to at least `digits` characters and never cut: HexText(26, 1) is "1A", HexText(10, 2)
// is "0A", HexText(256, 2) is "100". The sentences' checksums are written from kHexDigits as
// they go; the tests check them against HexText.
std::string HexText(std::uint32_t value, int digits);

// The text without its trailing characters of codes 0 to 32. The result views text.
std::string_view TrimRightText(std::string_view text);

// A 32-bit signed integer: leading blanks (space only), an optional sign, then decimal digits to
// the end of the text, or one to eight hexadecimal digits after "$", "x", "X", "0x" or "0X" (the
// eight digits taken as an unsigned 32-bit pattern). Anything else, an empty text or a decimal
// value outside the 32-bit signed range raises EConvertError with the message
// "'TEXT' is not a valid integer value".
std::int32_t IntValue(std::string_view text);

// The file's name in a path, without its folder: "/gps/trip.upt" gives "trip.upt".
std::string_view FileNameOf(std::string_view path);
// The file's name without its folder and its last extension: "/gps/trip.2005.log" gives
// "trip.2005"; a name that starts with its only dot keeps it (".log").
std::string_view StemOf(std::string_view path);

// The words as a sentence offers them: "a", "a or b", "a, b or c".
std::string Alternatives(const std::vector<std::string_view>& words);

// Copies a text of at most 16 bytes with fixed-size moves (two overlapping ones), which the
// compiler does without a call.
inline void CopySmall(char* to, std::string_view from) {
  const std::size_t size = from.size();
  if (size >= 8) {
    std::memcpy(to, from.data(), 8);
    std::memcpy(to + size - 8, from.data() + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from.data(), 4);
    std::memcpy(to + size - 4, from.data() + size - 4, 4);
  } else {
    for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
  }
}

}  // namespace wayferry

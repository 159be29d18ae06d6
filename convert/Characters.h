// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// What every reader and writer of text here asks of a single byte: is it an ASCII digit, and the
// upper-case hexadecimal digits that checksums and escapes are written with. Nothing else, so that
// the text primitives and the failures' messages can both use it.
#pragma once

#include <string_view>

namespace wayferry {

inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// "0" to "9".
constexpr bool IsDigit(char c) {
  return static_cast<unsigned char>(c - '0') < 10;
}

// Every byte of the text is a digit; true for the empty text.
constexpr bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

}  // namespace wayferry

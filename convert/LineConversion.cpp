// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/LineConversion.h"

#include <array>

namespace wayferry {

// Runs Convert into a stack buffer of kMaxConvertedLine bytes and copies the result; a skipped
// line leaves `out` unchanged, while an empty output line still returns true.
bool LineConversion::ConvertToString(std::string_view line, std::string& out) {
  std::array<char, kMaxConvertedLine> text;
  const std::size_t length = Convert(line, text.data());
  if (length == kSkipped) return false;
  out.assign(text.data(), length);
  return true;
}

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/RunClock.h"

namespace wayferry {

char NameLetterFromTime(std::uint32_t millisecondsSinceMidnight) {
  const std::uint32_t seed = millisecondsSinceMidnight * 134775813u + 1u;
  const auto index = static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * 26u) >> 32);
  return static_cast<char>('A' + index);
}

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The clock and locale seam of the text-to-device conversions: the name letter of their waypoint
// names and the date text of their route names, taken from the system clock and the user's locale
// by the programs (SystemRunClock) and fixed by the tests.
#pragma once

#include <cstdint>
#include <string>

namespace wayferry {

class RunClock {
 public:
  virtual ~RunClock() = default;
  // One capital letter, drawn once per text-to-device run after its output is opened.
  virtual char NameLetter() = 0;
  // The current local date in the user's short date format; asked for each route sentence.
  virtual std::string DateText() = 0;
};

// The name letter drawn from the time of day in UTC, in milliseconds since midnight: one step
// of the generator seed * 134775813 + 1 (mod 2^32), then "A" + seed * 26 / 2^32.
char NameLetterFromTime(std::uint32_t millisecondsSinceMidnight);

// The clock of a run whose name letters and route dates nobody keeps: a reading for the figures,
// or a conversion to GPX, which makes neither.
class UnusedRunClock final : public RunClock {
 public:
  char NameLetter() override { return 'A'; }
  std::string DateText() override { return {}; }
};

}  // namespace wayferry

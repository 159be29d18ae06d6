// What a conversion run asks of a kind's line conversion, and the clock/locale seam that gives
// the text-to-device kinds their name letter and date text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace wayferry {

// The name letter and the date text, taken from the system clock and the user's locale by the
// programs and fixed by the tests.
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

using LineWriter = std::function<void(std::string_view line)>;

class LineConversion {
 public:
  virtual ~LineConversion() = default;
  // Called once the output file is open, before the first line of the main pass.
  virtual void Begin(RunClock& clock) { static_cast<void>(clock); }
  // Converts one line of the main pass into `out` (replacing its content); false when the line
  // is skipped. May raise EConvertError, which ends the run at this line.
  virtual bool Convert(std::string_view line, std::string& out) = 0;
  // Writes the lines that follow the main pass (route sentences, terminator).
  virtual void WriteTrailer(const LineWriter& write) { static_cast<void>(write); }
};

}  // namespace wayferry

// What a conversion run asks of a kind's line conversion.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "RunClock.h"

namespace wayferry {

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

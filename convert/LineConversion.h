// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// What a conversion run asks of a kind's line conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/PointSink.h"
#include "convert/RunClock.h"

namespace wayferry {

using LineWriter = std::function<void(std::string_view line)>;

// A number of things a run wrote, and what one and several of them are called:
// {6, "route line", "route lines"}.
struct ResultCount {
  std::uint64_t number;
  std::string_view one, many;
};

// The longest line a conversion writes for one input line, its line end not counted. The formats
// bound it: a coordinate text line holds two fields of four characters and the seconds of a
// four-character number (at most 9E99 x 60, 110 characters), a sentence fields of fixed length
// and a waypoint name of at most 20 characters.
inline constexpr std::size_t kMaxConvertedLine = 256;

class LineConversion {
 public:
  // What Convert returns for a line that gives no output line.
  static constexpr std::size_t kSkipped = static_cast<std::size_t>(-1);

  virtual ~LineConversion() = default;
  // Called once the output file is open, before the first line of the main pass.
  virtual void Begin(RunClock& clock) { static_cast<void>(clock); }
  // Converts one line of the main pass: writes the output line (without its line end) to `out`,
  // room for kMaxConvertedLine bytes, and returns its length; kSkipped when the line is skipped.
  // May raise EConvertError, which ends the run at this line.
  virtual std::size_t Convert(std::string_view line, char* out) = 0;
  // Writes the lines that follow the main pass (route sentences, terminator).
  virtual void WriteTrailer(const LineWriter& write) { static_cast<void>(write); }
  // The points converted so far whose position the output cannot hold as the input has it: a
  // receiver file's points south or west, or at 100 degrees of longitude and beyond, which
  // coordinate text holds as north and east below 100 degrees.
  virtual std::uint64_t PointsTextCannotHold() const { return 0; }
  // Adds what the trailer wrote, when it is worth saying (the route file's route sentences).
  virtual void AddCounts(std::vector<ResultCount>& counts) const { static_cast<void>(counts); }

  // Convert, with the output line in a string (replacing its content); false when skipped.
  bool ConvertToString(std::string_view line, std::string& out);

  // Where the points the conversion reads go besides its output (the window's map page, the
  // command line's figures): set before Begin, or nullptr for nowhere.
  void SetPointSink(PointSink* sink) { points_ = sink; }

 protected:
  PointSink* points_ = nullptr;
};

}  // namespace wayferry

// The receiver's lines (waypoint, route and track files) turned into coordinate text.
//
// Only the position of a line is read, at fixed offsets before its hemisphere markers:
//
//   $PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D
//            ^^^^^^^^                                   latitude DDMM.mmm, before the first
//                                                       ",N" or ",S" of the line
//                     ^                                 hemisphere
//                       ^^^^^^^^^                       longitude DDDMM.mmm, before the first
//                                                       ",E" or ",W"
//                                 ^                     hemisphere
//                                   ^^^^ ^              altitude, unit
//                                          ^^^^^        waypoint name
//                                                ^      comment
//                                                 ^     symbol
//   $PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.00,A,,151226*6B
//            ^^^^^^^^ ^ ^^^^^^^^^ ^                     position, as in the waypoint sentence
//                                 ^^^^^ ^               altitude, unit
//                                         ^^^^^^^^^     UTC time hhmmss.ss
//                                                   ^   fix valid (A)
//                                                     ^ track name
//                                                      ^^^^^^ date ddmmyy
//
// The latitude field is "DDMM" and the minute fraction ".mmm" as seconds (x 60, six decimals),
// the longitude likewise from its last four digits before the point: 3203.456,N gives
// 320327.360000. Taking whichever hemisphere marker comes first keeps a southern point named
// NORTH (or a western one named EAST) at its own position: its name's ",N" stands after the
// latitude's ",S". Nothing is validated: a malformed line still gives one deterministic line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "LineConversion.h"

namespace wayferry {

// True for the lines that carry a position: waypoint sentences ("$PMGNWPL,") and track points
// ("$PMGNTRK,") at the start of the line.
bool IsPositionSentence(std::string_view line);

// Converts one line of a receiver file into a coordinate text line, written to `out` (replacing
// its content). Returns false when the line is skipped: a line that is not a position sentence
// and holds "END" anywhere (the terminator), and in a route file (routeFile true) one that holds
// "RTE" anywhere (the route sentences). A position sentence is never skipped, whatever its name
// or comment holds (LEGEND, FORTE).
bool DeviceLineToText(std::string_view line, bool routeFile, std::string& out);
// The same, writing the line to `out` (room for kMaxConvertedLine bytes); its length, or
// LineConversion::kSkipped.
std::size_t DeviceLineToText(std::string_view line, bool routeFile, char* out);

namespace detail {
// The two ways DeviceLineToText takes. The fast path takes the well-formed position sentences
// that make up nearly every receiver file, and writes their text from a table; it returns 0,
// writing nothing of use, for any other line. The general path takes every line by the rules
// above. For every line the fast path takes, the two give the same text: the tests check every
// minute fraction and every short fraction text, and a fuzz target arbitrary lines.
std::size_t DeviceLineToTextFast(std::string_view line, char* out);
bool DeviceLineToTextGeneral(std::string_view line, bool routeFile, std::string& out);
}  // namespace detail

// Waypoint, route (routeFile true) or track file to coordinate text, line by line.
std::unique_ptr<LineConversion> MakeDeviceToTextConversion(bool routeFile);

}  // namespace wayferry

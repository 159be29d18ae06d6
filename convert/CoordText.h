// The coordinate text format of the map program, and the line conversion that turns the
// receiver's lines (waypoint, route and track files) into it.
//
// Coordinate text: one point a line, every line ended by CR LF, no header, no trailer.
//
//   320327.360000 351220.700000
//   ^^^^                          latitude DDMM: degrees, whole minutes (columns 1-4)
//       ^^^^^^^^^                 latitude seconds, six decimals, no leading zero (col. 5 to blank)
//                ^                separator: the first blank of the line
//                 ^^^^            longitude DDMM: last two digits of the degrees, minutes
//                     ^^^^^^^^^   longitude seconds, to the end of the line
//
// 32 deg 03' 27.36" N, 35 deg 12' 20.70" E. A field is 12 characters when its seconds are below
// 10 (32031.020000) and 13 from 10 on. No hemisphere is written: readers take every point as
// north and east. Longitudes of 100 degrees and more lose their hundreds digit.
//
// The receiver's lines are read only where a position stands:
//
//   $PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D
//            ^^^^^^^^ latitude DDMM.mmm, directly before the first ",N" or ",S" of the line
//                       ^^^^^^^^^ longitude DDDMM.mmm, before the first ",E" or ",W"
//
// Taking whichever hemisphere marker comes first keeps a southern point named NORTH (or a western
// one named EAST) at its own position: its name's ",N" stands after the latitude's ",S".
// Nothing is validated: each field is cut at fixed offsets before its marker, so a malformed
// line still gives one deterministic output line.
#pragma once

#include <string>
#include <string_view>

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

}  // namespace wayferry

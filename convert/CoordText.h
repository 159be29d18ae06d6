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
//            ^^^^^^^^ latitude DDMM.mmm, directly before the first ",N" (else the first ",S")
//                       ^^^^^^^^^ longitude DDDMM.mmm, before the first ",E" (else ",W")
//
// Nothing is validated: each field is cut at fixed offsets before its marker, so a malformed
// line still gives one deterministic output line.
#pragma once

#include <string>
#include <string_view>

namespace wayferry {

// Converts one line of a receiver file into a coordinate text line, written to `out` (replacing
// its content). Returns false when the line is skipped: a line holding "END" anywhere, and in a
// route file (routeFile true) a line holding "RTE" anywhere.
bool DeviceLineToText(std::string_view line, bool routeFile, std::string& out);

}  // namespace wayferry

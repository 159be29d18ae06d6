// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The receiver's sentences that the program writes, and the two conversions that write them:
// coordinate text to a waypoint file (*.UPT) and to a route file (*.RTE).
//
// Every sentence is one line: "$", the name, each field preceded by ",", then "*" and the
// NMEA 0183 checksum: the exclusive-or of all characters between "$" and "*", as two upper-case
// hexadecimal digits. No blank stands around a field; an empty field is nothing between commas.
//
// Waypoint sentence:
//   $PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D
//            ^^^^^^^^                                  latitude DDMM.mmm: DDMM as the text has
//                                                      it, then the minutes fraction .mmm
//                     ^                                hemisphere, always N
//                       ^^^^^^^^^                      longitude DDDMM.mmm: "0", DDMM, fraction
//                                 ^                    hemisphere, always E
//                                   ^^^^ ^             altitude 0000, unit M
//                                          ^^^^^       waypoint name: letter, number padded to 4
//                                                ^     comment, empty
//                                                 ^    symbol a
//
// Route sentence (two-waypoint form; the one-waypoint form leaves the second name empty):
//   $PMGNRTE,2,1,c,1,Route 1 12/15/26,K0000,a,K0001,a*40
//            ^                                           sentences in this route (at most 21)
//              ^                                         place of this sentence in its route
//                ^                                       route type c
//                  ^                                     route number, from 1
//                    ^^^^^^^^^^^^^^^^                    "Route " number " " date text
//                                     ^^^^^ ^            first waypoint name and symbol
//                                             ^^^^^ ^    second waypoint name and symbol
//
// Terminator, the last line of every file written: $PMGNCMD,END*3D
//
// Waypoint names: the run's name letter, then the waypoint number (its line's place among the
// lines of points, from 0) padded with zeros to four digits: K0000, K0099, K1000, K12345. A line
// of blanks and control characters alone gives no sentence and takes no number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "convert/LineConversion.h"

namespace wayferry {

inline constexpr std::string_view kTerminator = "$PMGNCMD,END*3D";

// Routes hold at most this many route sentences, two waypoints each.
inline constexpr std::int64_t kSentencesPerRoute = 21;

// Appends "*" and the checksum of everything after the leading "$" of `sentence`.
void AppendChecksum(std::string& sentence);

// The date text as a route name carries it: without "," and "*", which would break the
// sentence's fields or its checksum, and without control characters (a CR or LF would end the
// sentence and start a line of its own).
std::string RouteDateText(std::string_view dateText);

// Coordinate text to waypoint file: one waypoint sentence per line of a point, then the
// terminator.
std::unique_ptr<LineConversion> MakeWaypointFileConversion();

// Coordinate text to route file: the waypoint sentences (with the duplicate nudge), the route
// sentences chaining them two by two in routes of at most 21 sentences, then the terminator.
std::unique_ptr<LineConversion> MakeRouteFileConversion();

namespace detail {
// The two conversions take a fast path for the lines of the common shape (four digits, seconds
// S.ffffff or SS.ffffff, a blank, four digits, seconds, nothing more), nearly every line of a
// real file: their seconds are whole microseconds, and the minute fractions come from integer
// arithmetic, the sentence is written in place with its checksum kept as the bytes go in. Every
// other line, and a common line whose fraction lies exactly on a half or whose longitude the
// duplicate nudge moved, takes the general path, which follows the rules above step by step.
// kGeneral makes every line take the general path: the tests and a fuzz target hold the fast
// path to it.
enum class Paths { kFast, kGeneral };
std::unique_ptr<LineConversion> MakeWaypointFileConversion(Paths paths);
std::unique_ptr<LineConversion> MakeRouteFileConversion(Paths paths);

// The fast path's minute fraction ".mmm" (four characters to out) of seconds given in whole
// microseconds below 10^8: the thousandths of a minute, microseconds / 60000 rounded half up,
// without the thousands. False, writing nothing, at an exact half and at a whole minute (1000
// thousandths, which carries into the minutes), which the general path takes.
bool MinuteFractionOfMicroseconds(std::uint32_t microseconds, char* out);
void WriteMinuteFraction(std::uint32_t thousandths, char* out);
}  // namespace detail

}  // namespace wayferry

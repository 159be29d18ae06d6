// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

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
//
// A track point ($PMGNTRK) holds its position as the waypoint sentence does; TrackLineLayout.h
// draws the whole sentence, and the fixed places of the shape the fast path takes.
//
// Each field becomes "DDMM" and its minutes' decimals as seconds (x 60, six decimals): 3203.456,N
// gives 320327.360000, and the longitude loses its hundreds digit. A field of four or more
// digits, a dot and decimals is cut at its own dot, so that the five decimals of the receiver's
// waypoint files and the four of other software keep their position (3402.77945,N gives
// 340246.767000); seconds that round to 60.000000 carry a whole minute. A field of any other
// shape is cut at fixed places: DDMM eight characters before the marker, the minutes four.
// Taking whichever hemisphere marker comes first keeps a southern point named NORTH (or a western
// one named EAST) at its own position: its name's ",N" stands after the latitude's ",S". Format
// headers ($PMGNFMT) and route sentences ($PMGNRTE) carry no point. Nothing is validated: a
// malformed line still gives one deterministic line.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "convert/LineConversion.h"

namespace wayferry {

// True for the lines that carry no point whatever they hold: the receiver's format header
// ("$PMGNFMT,", the first line of its waypoint and route files) and route sentences ("$PMGNRTE,").
bool IsLineWithoutPoint(std::string_view line);

// Converts one line of a receiver file into a coordinate text line, written to `out` (replacing
// its content). Returns false when the line is skipped: a format header or a route sentence
// (IsLineWithoutPoint), a line that is not a position sentence and holds "END" anywhere (the
// terminator), and in a route file (routeFile true) one that holds "RTE" anywhere. A position
// sentence (IsPositionSentence, TrackLineLayout.h) is never skipped, whatever its name or comment
// holds (LEGEND, FORTE).
bool DeviceLineToText(std::string_view line, bool routeFile, std::string& out);
// The same, writing the line to `out` (room for kMaxConvertedLine bytes); its length, or
// LineConversion::kSkipped. `losesPosition`, when given, is set for a converted line to whether
// its position is one the text cannot hold: south or west of zero, or at 100 degrees of longitude
// and beyond (the text reads every point as north and east, and keeps two digits of degrees).
std::size_t DeviceLineToText(std::string_view line, bool routeFile, char* out,
                             bool* losesPosition = nullptr);

namespace detail {
// The two ways DeviceLineToText takes. The fast path takes the position sentences of the fixed
// shape that make up nearly every receiver file (ReadFixedPosition, TrackLineLayout.h), and writes
// their text from a table; it returns 0, writing nothing of use, for any other line. The general path takes every line by the rules
// above. For every line the fast path takes, the two give the same text: the tests check every
// minute fraction and every short fraction text, and a fuzz target arbitrary lines.
std::size_t DeviceLineToTextFast(std::string_view line, char* out, bool* losesPosition = nullptr);
bool DeviceLineToTextGeneral(std::string_view line, bool routeFile, std::string& out,
                             bool* losesPosition = nullptr);
}  // namespace detail

// Waypoint, route (routeFile true) or track file to coordinate text, line by line.
std::unique_ptr<LineConversion> MakeDeviceToTextConversion(bool routeFile);

}  // namespace wayferry

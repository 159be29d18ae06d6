// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The lines made from the figures of a run: the window's figures line and scale bar, and the
// command line's `info` line.
#pragma once

#include <string>
#include <string_view>

#include "convert/Figures.h"

namespace wayferry {

// The figures line of the status panel, in its 8-bit (Latin-1) text: for routes "2 routes,
// 14.2 km" (the routes' length alone); for tracks "12.4 km, 3 h 05 min" (without times the length
// alone); for waypoints "9 waypoints, 2.1 \xD7 1.4 km" (east-west by north-south extent, × being
// Latin-1 0xD7; without extent the count alone). Routes before tracks before waypoints when a run
// read several; empty when nothing was read. With `eachKind` (a run whose waypoints, routes and
// tracks are each a part of what it wrote, as a GPX's are) and points of more than one kind, each
// kind is named, waypoints, routes, tracks, joined by " \xB7 " (Latin-1 0xB7, a middle dot):
// "2 waypoints \xB7 route 1.2 km \xB7 track 0.8 km, 12 min" ("2 routes 3.4 km" for several).
std::string ScreenLine(const Figures& figures, bool eachKind = false);

// The `info` line of a file: "FILE: N points, L km, from TIME to TIME, S..N, W..E", leaving out
// the parts without data (the length without tracks or routes, the times without times, the
// bounds without placed points; "to TIME" without a last time). Times in ISO 8601 UTC with the
// fraction as written (IsoTimeText); bounds with five decimals, signed; the file's bytes that are
// not UTF-8, and control characters, as \xHH.
std::string InfoLine(std::string_view file, const Figures& figures);

// Pieces of those lines, for the drawing's labels and the tests:
// "420 m" below 999.5 m, "12.4 km" below 99.95 km, "1234 km" beyond.
std::string DistanceText(double metres);
// Whole minutes, rounded: "42 min", "3 h 05 min".
std::string DurationText(double seconds);
// The text with bytes that are not part of a UTF-8 character, and control characters (C0, DEL,
// C1), as \xHH (upper-case digits).
std::string EscapedText(std::string_view text);
// A round length as the scale bar's label: "500 m", "1 km", "20 km".
std::string ScaleText(double metres);
// The largest 1, 2 or 5 times a power of ten metres, from 1 m, that is at most `metres`; 0 below
// 1 m. The scale bar's length.
double RoundLength(double metres);

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The coordinate text format of the map program: how a line is laid out, read and written.
//
// One point a line, every line ended by CR LF, no header, no trailer.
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
// Readers cut every line at these fixed places whatever it holds; nothing is validated.
#pragma once

#include <string>
#include <string_view>

namespace wayferry {

// The pieces of one coordinate text line L, cut around its first blank b (positions from 1):
//   latitude DDMM     CopyText(L, 1, 4)
//   latitude seconds  CopyText(L, 5, b - 5)                           up to the blank
//   longitude DDMM    CopyText(L, b + 1, 4)
//   longitude seconds TrimRightText(CopyText(L, b + 5, |L| - b + 6))  to the end of the line
// A line without a blank (b = 0) has empty latitude seconds, and its longitude pieces come from
// its first characters. The pieces view the line.
struct CoordinateLine {
  explicit CoordinateLine(std::string_view line);
  std::string_view latitudeDdmm;
  std::string_view latitudeSeconds;
  std::string_view longitudeDdmm;
  std::string_view longitudeSeconds;
};

// Appends one field: the four characters DDMM as given, then the seconds with six decimals.
void AppendCoordinateField(std::string& out, std::string_view ddmm, double seconds);

}  // namespace wayferry

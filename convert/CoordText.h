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
// Readers cut a line at these fixed places. The conversions that read coordinate text take a line
// of blanks and control characters alone (codes 0-32, as TrimRightText drops them) for no point,
// and refuse a file with any other line that is not a position as they cut it (ShapeOf).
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

// What a line of coordinate text is to the conversions that read it.
enum class LineShape {
  kBlank,     // nothing, or blanks (32) and control characters (0-31) alone: no point
  kPosition,  // four ASCII digits, seconds, one blank, four digits, seconds, then only blanks
              // and control characters; the seconds a number [0-9]+(\.[0-9]*)?|\.[0-9]+ (no
              // sign, no exponent, not a lone dot)
  kOther,     // anything else, which the conversions cannot cut into a position
};
LineShape ShapeOf(std::string_view line);

// Nothing, or blanks and control characters alone.
bool IsBlankLine(std::string_view line);

// What a line must look like, as messages show it.
inline constexpr std::string_view kCoordinateLineExample = "320327.360000 351220.700000";

// Appends one field: the four characters DDMM as given, then the seconds with six decimals.
void AppendCoordinateField(std::string& out, std::string_view ddmm, double seconds);

}  // namespace wayferry

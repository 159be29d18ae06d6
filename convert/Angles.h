// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Latitudes and longitudes in the texts of both formats: GPX's decimal degrees ("32.057600000")
// and the receiver's degrees and minutes ("3203.456,N").
//
// Each angle keeps, beside its double, its exact value in nanodegrees when the text it was read
// from has one (a receiver field of at most seven minute decimals, a GPX text of at most nine
// decimals of a degree). The texts written from such an angle are worked out from those
// integers, with the rounding FixedText would give the exact value: half away from zero. Other
// angles are written through FixedText of the double. Between the two, the digits differ only
// where the exact value lies on a half, which a double cannot tell: the exact path then rounds
// as FixedText rounds the double, for the one rounding the program has.
#pragma once

#include <cstdint>
#include <string_view>

namespace wayferry {

struct Angle {
  double degrees = 0;            // north and east positive
  std::int64_t nanodegrees = 0;  // units of 10^-9 degree, when exact
  bool exact = false;
};

// Reads a number of the shape xsd:decimal has (an optional sign, digits with at most one "."),
// or anything else DecimalValue reads; blanks (space, tab, CR, LF) around it are ignored. The
// value is the correctly rounded double. False for another text or a value that is not finite.
bool ReadDecimal(std::string_view text, double& value);

// Reads GPX decimal degrees (ReadDecimal's shapes); false for an unreadable text or a magnitude
// beyond `maxDegrees`.
bool ReadDecimalDegrees(std::string_view text, double maxDegrees, Angle& angle);

// Writes the angle in degrees with nine decimals ("-32.057600000"); returns the end. Needs room
// for 16 bytes when exact, else for FixedText's text of `degrees`.
char* WriteDegrees(const Angle& angle, char* out);
inline constexpr std::size_t kMaxDegreesText = 16;

// Writes the receiver's field and hemisphere: "DDMM.m...,N" or ",S" for a latitude (two digits
// of degrees), "DDDMM.m...,E" or ",W" for a longitude (three), with `decimals` (1 to 9) decimals
// of a minute, rounded half away from zero (a carry goes into the degrees). Returns the end;
// needs room for 16 + decimals bytes.
char* WriteMinutes(const Angle& angle, bool latitude, int decimals, char* out);

}  // namespace wayferry

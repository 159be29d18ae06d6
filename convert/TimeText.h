// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Moments of track points in the two texts that carry them: the receiver's "hhmmss[.f...]" and
// "ddmmyy" fields of a track sentence, and the ISO 8601 date and time of GPX
// ("2026-12-15T10:15:20.25Z"). Both are UTC; the fraction of a second is kept as the digits that
// were written, so that ".5" stays ".5" and ".123" stays ".123" on its way through.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/PointSink.h"

namespace wayferry {

// A moment in UTC, in the calendar: year 1 to 9999, month 1 to 12, day 1 to the month's length,
// hour 0 to 23, minute 0 to 59, second 0 to 59 (a leap second has no place in either text).
struct CivilTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  // The fraction of a second: its decimal digits as written, without the point; may be empty.
  // Views the text the time was read from.
  std::string_view fraction;
};

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
std::int64_t DaysFromCivil(int year, int month, int day);
void CivilFromDays(std::int64_t days, int& year, int& month, int& day);

// Seconds since 1970-01-01T00:00:00Z and the fraction as nanoseconds (digits beyond the ninth
// are cut).
UtcTime UtcTimeOf(const CivilTime& time);

// The moment of a time read from text, with the decimals of its fraction as written (the
// nanoseconds hold the first nine of them).
KeptTime KeptTimeOf(const CivilTime& time);

// The decimals a fraction of nanoseconds (0 to 999999999) needs: 0 for none, 1 for 500000000,
// 9 at most.
int SignificantDecimals(std::int32_t nanoseconds);

// Reads a receiver's time and date fields: "hhmmss", optionally "." and any number of digits,
// and "ddmmyy", where years 80 to 99 are 1980 to 1999 and 00 to 79 are 2000 to 2079. False when
// either does not have that shape or names no real moment (hour 24, 31 April); `time` is then
// unspecified. The fraction views `hhmmss`.
bool ReadReceiverTime(std::string_view hhmmss, std::string_view ddmmyy, CivilTime& time);

// A receiver's time and date fields as ReadReceiverTime reads them, with their decimals as
// written; nothing when they name no moment or the fraction has more than nine digits.
std::optional<KeptTime> ReceiverTime(std::string_view hhmmss, std::string_view ddmmyy);

// The receiver's two fields of a moment but the fraction, which the caller writes after a ".":
// "hhmmss" and "ddmmyy", six characters each. False, writing nothing, for a year outside 1980 to
// 2079, which the two-digit year cannot tell apart.
bool WriteReceiverTime(const CivilTime& time, char* hhmmss, char* ddmmyy);

// The moment of a time rounded to hundredths of a second, as the receiver logs it: halves up,
// carried into the seconds (and so the minutes, hours and date). A time without a fraction is
// its whole second.
UtcTime HundredthsOf(const CivilTime& time);
// The receiver's two fields of a moment of whole hundredths: "hhmmss.ss" (nine characters) and
// "ddmmyy". False, writing nothing, for a year outside 1980 to 2079.
bool WriteReceiverHundredths(const UtcTime& moment, char* hhmmss, char* ddmmyy);

// Reads an xsd:dateTime as GPX writes times: "YYYY-MM-DDThh:mm:ss", optionally "." and one or
// more digits, then "Z", an offset "+hh:mm" or "-hh:mm" (the moment is taken back to UTC), or
// nothing (taken as UTC, which GPX times are). Blanks around it are ignored. False for another
// shape, a moment that does not exist, an offset beyond 14 hours, or a UTC year outside 1 to
// 9999; `time` is then unspecified. The fraction views `text`.
bool ReadIsoTime(std::string_view text, CivilTime& time);

// Writes "YYYY-MM-DDThh:mm:ss", "." and the fraction when it has digits, and "Z"; returns the
// end. Needs room for kIsoTimeLength + fraction.size() bytes.
inline constexpr std::size_t kIsoTimeLength = 21;
char* WriteIsoTime(const CivilTime& time, char* out);
// A kept time as WriteIsoTime writes it, with as many decimals as it was given (nine at most):
// "1998-08-11T07:15:48Z", "2020-02-29T23:59:59.25Z".
std::string IsoTimeText(const KeptTime& time);
// True for a kept time that IsoTimeText writes as it was given: of the years 0 to 9999, with
// nanoseconds 0 to 999999999 and 0 to 9 decimals.
bool IsWritableTime(const KeptTime& time);

}  // namespace wayferry

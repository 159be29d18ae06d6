// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The calendar arithmetic is the days-from-civil algorithm of H. Hinnant ("chrono-Compatible
// Low-Level Date Algorithms"): eras of 400 years, each of 146097 days, counted from March so that
// a leap day falls at the end of a year.
#include "convert/TimeText.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "convert/Characters.h"

namespace wayferry {

namespace {

// Converts times between calendar fields, seconds since 1970 and the two written forms. The
// readers check shape and ranges and fill a CivilTime whose fraction still points into the input,
// so that text must outlive it; UtcTimeOf then makes seconds and nanoseconds of it. On the way
// back, a division rounded down splits the seconds into a day and a second of that day,
// CivilFromDays finds the date, and the writers put digits at fixed offsets in a buffer. The
// writers do not check the month, day or time of day, so these must already be in range.
constexpr std::int64_t kSecondsPerDay = 86400;
// The decimals of a second that nanoseconds hold.
constexpr std::size_t kNanosecondDigits = 9;

// The value of `count` digits at `text`, or -1 when one of them is not a digit.
int DigitsValue(const char* text, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    // -1 lies below each range that IsRealDate and IsRealTimeOfDay accept, so the readers can
    // store it in a field and leave the refusal to those tests.
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsRealDate(int year, int month, int day) {
  // The month is tested before DaysInMonth is called, which would index outside its table for 0,
  // 13 or the -1 of unreadable digits.
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsRealTimeOfDay(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// Takes 0 to 99 only: 100 would put the character after '9' in the first place.
void PutTwoDigits(char* out, int value) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  // Without this return, a text of blanks alone would call substr with npos, which throws.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::int64_t DaysFromCivil(int year, int month, int day) {
  // January and February count as the end of the year before, so 29 February 2000 is the last day
  // of year 1999 here.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  // Integer division cuts toward zero; taking 399 off first rounds down instead. Year -1 gives
  // -400 / 400 = -1, which leaves yearOfEra at 399 rather than negative.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yearOfEra = y - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m counted from March: 0 for March, 31 for
  // April, 61 for May.
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 719468 is the number of days from 1 March of year 0, where the eras start, to 1970-01-01.
  return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes 146096
  // - 100 + 4 - 1 = 145999 and so year 399; without the last term it would come out as year 400.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Inverts the month formula of DaysFromCivil: day 30 gives 152 / 153 = 0, still March, and day
  // 31 gives 157 / 153 = 1, April.
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  // Needs the month set just above: January and February belong to the next calendar year.
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

UtcTime UtcTimeOf(const CivilTime& time) {
  UtcTime utc;
  utc.seconds = DaysFromCivil(time.year, time.month, time.day) * kSecondsPerDay + time.hour * 3600 +
                time.minute * 60 + time.second;
  std::int32_t nanoseconds = 0;
  // Runs nine times whatever the length, so short fractions are filled with zeros ("25" gives
  // 250000000) and later digits are ignored. Nine digits fit in 32 bits.
  for (std::size_t i = 0; i < kNanosecondDigits; ++i) {
    nanoseconds = nanoseconds * 10 + (i < time.fraction.size() ? time.fraction[i] - '0' : 0);
  }
  utc.nanoseconds = nanoseconds;
  return utc;
}

KeptTime KeptTimeOf(const CivilTime& time) {
  // The count is not limited here: ten written decimals give 10, which IsWritableTime refuses and
  // IsoTimeText cuts to nine.
  return {UtcTimeOf(time), static_cast<int>(time.fraction.size())};
}

int SignificantDecimals(std::int32_t nanoseconds) {
  // Zero must leave here, since 0 % 10 stays 0 and the loop below would not end by itself. For
  // 250000000 the loop drops seven zeros and returns 2.
  if (nanoseconds == 0) return 0;
  auto digits = static_cast<int>(kNanosecondDigits);
  for (; nanoseconds % 10 == 0; nanoseconds /= 10) --digits;
  return digits;
}

bool ReadReceiverTime(std::string_view hhmmss, std::string_view ddmmyy, CivilTime& time) {
  // These sizes cover the reads through raw pointers below, which have no bounds check of their
  // own.
  if (hhmmss.size() < 6 || ddmmyy.size() != 6) return false;
  time.hour = DigitsValue(hhmmss.data(), 2);
  time.minute = DigitsValue(hhmmss.data() + 2, 2);
  time.second = DigitsValue(hhmmss.data() + 4, 2);
  time.fraction = {};
  if (hhmmss.size() > 6) {
    if (hhmmss[6] != '.' || !AllDigits(hhmmss.substr(7))) return false;
    time.fraction = hhmmss.substr(7);
  }
  time.day = DigitsValue(ddmmyy.data(), 2);
  time.month = DigitsValue(ddmmyy.data() + 2, 2);
  const int yy = DigitsValue(ddmmyy.data() + 4, 2);
  // Tested on its own because -1 would become 2000 - 1 = 1999, a year that the date check accepts.
  if (yy < 0) return false;
  time.year = yy >= 80 ? 1900 + yy : 2000 + yy;
  return IsRealTimeOfDay(time.hour, time.minute, time.second) &&
         IsRealDate(time.year, time.month, time.day);
}

std::optional<KeptTime> ReceiverTime(std::string_view hhmmss, std::string_view ddmmyy) {
  CivilTime time;
  if (!ReadReceiverTime(hhmmss, ddmmyy, time) || time.fraction.size() > kNanosecondDigits) {
    return std::nullopt;
  }
  return KeptTimeOf(time);
}

bool WriteReceiverTime(const CivilTime& time, char* hhmmss, char* ddmmyy) {
  // Comes before the first write, so that a refusal leaves both buffers as they were. Within these
  // hundred years, year % 100 reads back to the same year.
  if (time.year < 1980 || time.year > 2079) return false;
  PutTwoDigits(hhmmss, time.hour);
  PutTwoDigits(hhmmss + 2, time.minute);
  PutTwoDigits(hhmmss + 4, time.second);
  PutTwoDigits(ddmmyy, time.day);
  PutTwoDigits(ddmmyy + 2, time.month);
  PutTwoDigits(ddmmyy + 4, time.year % 100);
  return true;
}

UtcTime HundredthsOf(const CivilTime& time) {
  // Only the whole seconds of this are kept; the nanoseconds are replaced below by the rounded
  // hundredths.
  UtcTime moment = UtcTimeOf(time);
  const std::string_view fraction = time.fraction;
  int hundredths = 0;
  for (std::size_t i = 0; i < 2; ++i) {
    hundredths = hundredths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  }
  // The digits are the exact value: the third tells the half.
  if (fraction.size() > 2 && fraction[2] >= '5') ++hundredths;
  // Rounding can reach 100: ".996" gives 99, then 100, so one second is added and no hundredths
  // remain. 23:59:59.996 thus becomes midnight of the next day.
  moment.seconds += hundredths / 100;
  moment.nanoseconds = static_cast<std::int32_t>(hundredths % 100) * 10000000;
  return moment;
}

bool WriteReceiverHundredths(const UtcTime& moment, char* hhmmss, char* ddmmyy) {
  // Rounds down so that the second of the day stays within 0 to 86399 before 1970 too: -1 gives
  // day -1 and second 86399, which is 1969-12-31 23:59:59.
  const std::int64_t days =
      (moment.seconds >= 0 ? moment.seconds : moment.seconds - (kSecondsPerDay - 1)) /
      kSecondsPerDay;
  const auto ofDay = static_cast<int>(moment.seconds - days * kSecondsPerDay);
  CivilTime time;
  CivilFromDays(days, time.year, time.month, time.day);
  time.hour = ofDay / 3600;
  time.minute = ofDay / 60 % 60;
  time.second = ofDay % 60;
  if (!WriteReceiverTime(time, hhmmss, ddmmyy)) return false;
  hhmmss[6] = '.';
  PutTwoDigits(hhmmss + 7, moment.nanoseconds / 10000000);
  return true;
}

bool ReadIsoTime(std::string_view text, CivilTime& time) {
  text = TrimBlanks(text);
  // YYYY-MM-DDThh:mm:ss is 19 characters.
  if (text.size() < 19) return false;
  const char* p = text.data();
  if (p[4] != '-' || p[7] != '-' || p[10] != 'T' || p[13] != ':' || p[16] != ':') return false;
  time.year = DigitsValue(p, 4);
  time.month = DigitsValue(p + 5, 2);
  time.day = DigitsValue(p + 8, 2);
  time.hour = DigitsValue(p + 11, 2);
  time.minute = DigitsValue(p + 14, 2);
  time.second = DigitsValue(p + 17, 2);
  // The year test refuses both the year 0000 and the -1 of unreadable digits.
  if (time.year < 1 || !IsRealDate(time.year, time.month, time.day) ||
      !IsRealTimeOfDay(time.hour, time.minute, time.second)) {
    return false;
  }
  std::string_view rest = text.substr(19);
  time.fraction = {};
  if (!rest.empty() && rest[0] == '.') {
    std::size_t digits = 1;
    while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
    if (digits == 1) return false;
    time.fraction = rest.substr(1, digits - 1);
    rest.remove_prefix(digits);
  }
  if (rest.empty() || rest == "Z") return true;
  if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') || rest[3] != ':') return false;
  const int offsetHours = DigitsValue(rest.data() + 1, 2);
  const int offsetMinutes = DigitsValue(rest.data() + 4, 2);
  // Each part is tested for -1 before the sum, where it could hide: -1 hours and 30 minutes would
  // give -30, which is under the limit. 14:00 passes and 14:01 does not.
  if (offsetHours < 0 || offsetMinutes < 0 || offsetMinutes > 59 ||
      offsetHours * 60 + offsetMinutes > 14 * 60) {
    return false;
  }
  // Local time = UTC + offset, so UTC = local time - offset.
  const int offset = (rest[0] == '+' ? 1 : -1) * (offsetHours * 60 + offsetMinutes);
  // Offsets are whole minutes, so the seconds and the fraction stay as read. 2026-01-01T00:30 at
  // +01:00 becomes 2025-12-31T23:30.
  std::int64_t minutes =
      DaysFromCivil(time.year, time.month, time.day) * 1440 + time.hour * 60 + time.minute - offset;
  const std::int64_t days = (minutes >= 0 ? minutes : minutes - 1439) / 1440;
  minutes -= days * 1440;
  CivilFromDays(days, time.year, time.month, time.day);
  time.hour = static_cast<int>(minutes / 60);
  time.minute = static_cast<int>(minutes % 60);
  // The offset can push a valid local date out of range: 0001-01-01T00:00 at +01:00 falls in year
  // 0 and is refused.
  return time.year >= 1 && time.year <= 9999;
}

char* WriteIsoTime(const CivilTime& time, char* out) {
  PutTwoDigits(out, time.year / 100);
  PutTwoDigits(out + 2, time.year % 100);
  out[4] = '-';
  PutTwoDigits(out + 5, time.month);
  out[7] = '-';
  PutTwoDigits(out + 8, time.day);
  out[10] = 'T';
  PutTwoDigits(out + 11, time.hour);
  out[13] = ':';
  PutTwoDigits(out + 14, time.minute);
  out[16] = ':';
  PutTwoDigits(out + 17, time.second);
  out += 19;
  if (!time.fraction.empty()) {
    *out++ = '.';
    std::memcpy(out, time.fraction.data(), time.fraction.size());
    out += time.fraction.size();
  }
  *out++ = 'Z';
  return out;
}

std::string IsoTimeText(const KeptTime& kept) {
  const std::int64_t seconds = kept.time.seconds;
  const std::int64_t days =
      (seconds >= 0 ? seconds : seconds - (kSecondsPerDay - 1)) / kSecondsPerDay;
  const auto second = static_cast<int>(seconds - days * kSecondsPerDay);
  CivilTime time;
  CivilFromDays(days, time.year, time.month, time.day);
  time.hour = second / 3600;
  time.minute = second / 60 % 60;
  time.second = second % 60;
  // The nanoseconds' nine digits, of which the decimals given are written.
  std::array<char, kNanosecondDigits> fraction{};
  std::int32_t rest = kept.time.nanoseconds;
  // Fills from the last place, which keeps leading zeros: 5000000 becomes "005000000".
  for (std::size_t i = fraction.size(); i-- > 0; rest /= 10) {
    fraction[i] = static_cast<char>('0' + rest % 10);
  }
  // A negative count is raised to 0 before the conversion, which would otherwise make it a huge
  // unsigned number.
  const auto digits = static_cast<std::size_t>(std::max(kept.fractionDigits, 0));
  time.fraction = {fraction.data(), std::min(digits, kNanosecondDigits)};
  std::array<char, kIsoTimeLength + kNanosecondDigits> text;
  // No terminating zero is written, so the returned end marks the length. The string copies the
  // characters before both local arrays go.
  return std::string(text.data(), WriteIsoTime(time, text.data()));
}

bool IsWritableTime(const KeptTime& kept) {
  // The two bounds are the first second of year 0 and the last of 9999, the years that fit the
  // four digits WriteIsoTime has for them.
  static const std::int64_t kEarliest = DaysFromCivil(0, 1, 1) * kSecondsPerDay;
  static const std::int64_t kLatest = DaysFromCivil(10000, 1, 1) * kSecondsPerDay - 1;
  constexpr std::int32_t kLastNanosecond = 999'999'999;
  return kept.time.seconds >= kEarliest && kept.time.seconds <= kLatest &&
         kept.time.nanoseconds >= 0 && kept.time.nanoseconds <= kLastNanosecond &&
         kept.fractionDigits >= 0 && kept.fractionDigits <= static_cast<int>(kNanosecondDigits);
}

}  // namespace wayferry

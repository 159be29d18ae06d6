// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/ReceiverRecords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "convert/Characters.h"
#include "convert/TextPrims.h"

namespace wayferry {

namespace {

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A whole number of decimal digits (no sign, no blank); false for anything else or a value
// beyond 10^15.
bool ReadCount(std::string_view field, std::int64_t& value) {
  if (field.empty() || field.size() > 15) return false;
  value = 0;
  for (const char c : field) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

constexpr std::int64_t kPowersOfTen[] = {1,         10,         100,         1000,
                                         10000,     100000,     1000000,     10000000,
                                         100000000, 1000000000, 10000000000, 100000000000};

// Calls at(p) for each "," and "*" in [begin, end), in order.
template <typename At>
void ForEachSeparator(const char* begin, const char* end, At&& at) {
  for (const char* block = begin; block < end; block += kSeparatorBlock) {
    const auto size = std::min<std::size_t>(static_cast<std::size_t>(end - block), kSeparatorBlock);
    const SeparatorMasks masks = FindSeparators({block, size});
    for (std::uint64_t both = masks.commas | masks.stars; both != 0; both &= both - 1) {
      at(block + std::countr_zero(both));
    }
  }
}

// Most minute decimals whose angle has exact nanodegree digits: see ReadReceiverAngle.
constexpr std::size_t kExactMinuteDecimals = 7;

// A rating of a geocache, "2.5": digits with at most one "."; empty for none.
bool IsRating(std::string_view field) {
  const std::size_t point = field.find('.');
  if (point == std::string_view::npos) return AllDigits(field);
  return point > 0 && AllDigits(field.substr(0, point)) && AllDigits(field.substr(point + 1));
}

}  // namespace

bool ReadGeocacheDate(std::string_view field, GeocacheDate& date) {
  date = {};
  if (field.empty()) return true;
  if (field.size() < 5 || field.size() > 7 || !AllDigits(field)) return false;
  const int day = (field[0] - '0') * 10 + (field[1] - '0');
  const int month = (field[2] - '0') * 10 + (field[3] - '0');
  int year = 1900;
  int sinceBase = 0;
  for (const char c : field.substr(4)) sinceBase = sinceBase * 10 + (c - '0');
  year += sinceBase;
  if (month < 1 || month > 12 || day < 1) return false;
  int y, m, d;
  CivilFromDays(DaysFromCivil(year, month, day), y, m, d);
  if (d != day) return false;  // 31 April, 29 February of a common year
  date = {year, month, day};
  return true;
}

unsigned char XorOfBytes(std::string_view text) {
  const char* bytes = text.data();
  const std::size_t size = text.size();
  std::uint64_t wide = 0;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    wide ^= word;
  }
  for (; i < size; ++i) wide ^= static_cast<unsigned char>(bytes[i]);
  wide ^= wide >> 32;
  wide ^= wide >> 16;
  wide ^= wide >> 8;
  return static_cast<unsigned char>(wide);
}

bool ReadReceiverAngle(std::string_view field, std::string_view hemisphere, int maxDegrees,
                       Angle& angle) {
  if (hemisphere.size() != 1) return false;
  const char letter = hemisphere[0];
  bool negative;
  if (maxDegrees == 90) {
    if (letter != 'N' && letter != 'S') return false;
    negative = letter == 'S';
  } else {
    if (letter != 'E' && letter != 'W') return false;
    negative = letter == 'W';
  }
  // One pass: the integer part as one number, degrees times 100 plus whole minutes, so that
  // degrees are every digit before the last two (leading zeros allowed); then the fraction.
  const char* p = field.data();
  const char* const end = p + field.size();
  const char* const wholeBegin = p;
  std::int64_t whole = 0;
  for (; p != end && IsDigit(*p); ++p) {
    whole = whole * 10 + (*p - '0');
    if (whole > maxDegrees * 100 + 99) return false;
  }
  if (p == wholeBegin) return false;
  const char* const minutesBegin = p - wholeBegin > 2 ? p - 2 : wholeBegin;
  const std::int64_t degrees = whole / 100;
  const std::int64_t wholeMinutes = whole % 100;
  if (wholeMinutes >= 60) return false;
  std::int64_t scaled = wholeMinutes;  // minutes in units of 10^-decimals, up to seven decimals
  std::size_t decimals = 0;
  bool fractionZero = true;
  if (p != end) {
    if (*p++ != '.') return false;
    for (; p != end; ++p) {
      if (!IsDigit(*p)) return false;
      if (decimals < kExactMinuteDecimals) scaled = scaled * 10 + (*p - '0');
      fractionZero = fractionZero && *p == '0';
      ++decimals;
    }
  }
  if (degrees == maxDegrees) {
    if (wholeMinutes != 0 || !fractionZero) return false;
    // A longitude of 180 degrees is written as -180, the one GPX allows.
    if (maxDegrees == 180) negative = true;
  }

  angle.exact = decimals <= kExactMinuteDecimals;
  if (angle.exact) {
    // Nanodegrees of M minutes in units of 10^-k are M * 10^(8-k) / 6, never a half for k <= 7,
    // so adding 3 before the division rounds to the nearest.
    angle.nanodegrees = degrees * 1000000000 + (scaled * kPowersOfTen[8 - decimals] + 3) / 6;
    if (negative) angle.nanodegrees = -angle.nanodegrees;
    angle.degrees = static_cast<double>(angle.nanodegrees) * 1e-9;
    return true;
  }
  const double minutes = DecimalValue({minutesBegin, static_cast<std::size_t>(end - minutesBegin)});
  const double value = static_cast<double>(degrees) + minutes / 60.0;
  // A longitude that nine decimals round to 180 is written as -180 too.
  if (maxDegrees == 180 && value >= 179.9999999995) {
    angle.degrees = -180;
    return true;
  }
  angle.degrees = negative ? -value : value;
  return true;
}

ReceiverAltitude ReadReceiverAltitude(std::string_view field, std::string_view unit) {
  ReceiverAltitude altitude;
  const bool feet = unit == "F";
  if (field.empty() || (!feet && unit != "M")) return altitude;
  altitude.feet = feet;
  std::int64_t whole = 0;
  if (ReadCount(field, whole)) {
    // The common shape, whole metres or feet in digits: exact without the general reading.
    altitude.known = true;
    altitude.metres = feet ? static_cast<double>(whole) * 0.3048 : static_cast<double>(whole);
    altitude.decimals = feet ? 4 : 0;
    return altitude;
  }
  std::ptrdiff_t errorPos = 0;
  const double value = DecimalValue(field, errorPos);
  if (errorPos != 0 || !std::isfinite(value)) return altitude;
  const std::size_t point = field.find('.');
  std::size_t decimals = 0;
  if (point != std::string_view::npos) {
    while (point + 1 + decimals < field.size() && IsDigit(field[point + 1 + decimals])) {
      ++decimals;
    }
  }
  altitude.known = true;
  altitude.metres = feet ? value * 0.3048 : value;
  altitude.decimals = static_cast<int>(std::min<std::size_t>(decimals + (feet ? 4 : 0), 18));
  return altitude;
}

void AppendMetres(std::string& out, const ReceiverAltitude& altitude) {
  if (altitude.decimals <= 6 && std::fabs(altitude.metres) < 1e9) {
    // Far from a half of the last decimal, the double's nearest integer in those units is what
    // the rounding of AppendDecimalText gives; digits straight from it.
    const double scaled = altitude.metres * static_cast<double>(kPowersOfTen[altitude.decimals]);
    const double nearest = std::nearbyint(scaled);
    if (std::fabs(scaled - nearest) < 0.25) {
      const auto units = static_cast<std::int64_t>(nearest);
      if (units < 0) out += '-';
      const std::int64_t magnitude = units < 0 ? -units : units;
      const std::int64_t scale = kPowersOfTen[altitude.decimals];
      char digits[24];
      out.append(digits, std::to_chars(digits, digits + sizeof digits, magnitude / scale).ptr);
      std::int64_t fraction = magnitude % scale;
      if (fraction == 0) return;
      int length = altitude.decimals;
      while (fraction % 10 == 0) {
        fraction /= 10;
        --length;
      }
      out += '.';
      char* end = std::to_chars(digits, digits + sizeof digits, fraction).ptr;
      out.append(static_cast<std::size_t>(length - (end - digits)), '0');
      out.append(digits, end);
      return;
    }
  }
  const std::size_t start = out.size();
  AppendDecimalText(out, altitude.metres, {.precision = 18, .decimals = altitude.decimals});
  const std::size_t point = out.find('.', start);
  if (point == std::string::npos) return;
  std::size_t end = out.size();
  while (end > point + 1 && out[end - 1] == '0') --end;
  if (end == point + 1) --end;
  out.resize(end);
}

const ReceiverRecord& ReceiverLineReader::Read(std::string_view line) {
  ReceiverRecord& record = record_;
  record.kind = ReceiverSentence::kMalformed;
  record.checksumGood = false;
  line = TrimRightText(line);
  if (line.empty()) {
    record.kind = ReceiverSentence::kPassed;
    return record;
  }
  if (line[0] != '$') return record;

  // The fields end at each "," and at the last "*", which ends the sentence's body.
  fields_.clear();
  const char* const end = line.data() + line.size();
  const char* fieldStart = line.data() + 1;
  const char* star = nullptr;
  const char* lastFieldStart = nullptr;
  std::size_t fieldsBeforeStar = 0;
  ForEachSeparator(fieldStart, end, [&](const char* at) {
    if (*at == ',') {
      fields_.emplace_back(fieldStart, static_cast<std::size_t>(at - fieldStart));
      fieldStart = at + 1;
    } else {
      star = at;
      fieldsBeforeStar = fields_.size();
      lastFieldStart = fieldStart;
    }
  });
  if (star == nullptr) {
    fields_.emplace_back(fieldStart, static_cast<std::size_t>(end - fieldStart));
  } else {
    fields_.resize(fieldsBeforeStar);
    fields_.emplace_back(lastFieldStart, static_cast<std::size_t>(star - lastFieldStart));
    const int high = end - star == 3 ? HexValue(star[1]) : -1;
    const int low = end - star == 3 ? HexValue(star[2]) : -1;
    record.checksumGood =
        high >= 0 && low >= 0 &&
        (high << 4 | low) ==
            XorOfBytes({line.data() + 1, static_cast<std::size_t>(star - line.data() - 1)});
  }

  const std::string_view name = fields_[0];
  if (name == "PMGNWPL") {
    ReadWaypoint();
  } else if (name == "PMGNTRK") {
    ReadTrackPoint();
  } else if (name == "PMGNRTE") {
    ReadRoute();
  } else if (name == "PMGNGEO") {
    ReadGeocache();
  } else if (name == "PMGNFMT" ||
             (name == "PMGNCMD" && fields_.size() == 2 && fields_[1] == "END")) {
    record.kind = ReceiverSentence::kPassed;
  }
  return record;
}

bool ReceiverLineReader::ReadPosition(Angle& latitude, Angle& longitude,
                                      ReceiverAltitude& altitude) const {
  if (!ReadReceiverAngle(fields_[1], fields_[2], 90, latitude) ||
      !ReadReceiverAngle(fields_[3], fields_[4], 180, longitude)) {
    return false;
  }
  altitude = ReadReceiverAltitude(fields_[5], fields_[6]);
  return true;
}

std::string_view ReceiverLineReader::FieldsFrom(std::size_t first) const {
  const std::string_view from = fields_[first];
  const std::string_view last = fields_[fields_.size() - 2];
  return {from.data(), static_cast<std::size_t>(last.data() + last.size() - from.data())};
}

void ReceiverLineReader::ReadWaypoint() {
  // Name, then latitude to icon: at least nine fields; more means commas inside the comment.
  if (fields_.size() < 10) return;
  WaypointRecord& waypoint = record_.waypoint;
  if (!ReadPosition(waypoint.latitude, waypoint.longitude, waypoint.altitude)) return;
  waypoint.name = fields_[7];
  waypoint.comment = FieldsFrom(8);
  waypoint.icon = fields_.back();
  record_.kind = ReceiverSentence::kWaypoint;
}

void ReceiverLineReader::ReadTrackPoint() {
  // Name, then latitude to date: at least eleven fields; more means commas inside the track name.
  if (fields_.size() < 11) return;
  TrackPointRecord& point = record_.trackPoint;
  if (!ReadPosition(point.latitude, point.longitude, point.altitude)) return;
  point.timeField = fields_[7];
  point.dateField = fields_.back();
  point.hasTime = !point.timeField.empty() && !point.dateField.empty();
  if (point.hasTime && !ReadReceiverTime(point.timeField, point.dateField, point.time)) return;
  if (!point.hasTime && !point.timeField.empty() &&
      !ReadReceiverTime(point.timeField, "010100", point.time)) {
    return;  // a time without a date must still be a time
  }
  if (!point.hasTime && !point.dateField.empty() &&
      !ReadReceiverTime("000000", point.dateField, point.time)) {
    return;
  }
  point.noFix = fields_[8] == "V";
  point.trackName = FieldsFrom(9);
  record_.kind = ReceiverSentence::kTrackPoint;
}

void ReceiverLineReader::ReadRoute() {
  if (fields_.size() < 5) return;
  RouteRecord& route = record_.route;
  if (!ReadCount(fields_[1], route.sentences) || !ReadCount(fields_[2], route.place) ||
      fields_[3].size() != 1 || (fields_[3][0] != 'c' && fields_[3][0] != 'm') ||
      !ReadCount(fields_[4], route.number)) {
    return;
  }
  route.type = fields_[3][0];
  std::size_t next = 5;
  const std::size_t after = fields_.size() - next;
  route.fieldsAfterNumber = after;
  route.lastFieldEmpty = after > 0 && fields_.back().empty();
  route.hasName = routeShape_ == RouteShape::kByParity ? after % 2 == 1
                                                       : routeShape_ == RouteShape::kNamed;
  route.name = {};
  if (route.hasName) route.name = fields_[next++];
  route.stops.clear();
  for (; next + 1 < fields_.size(); next += 2) {
    if (fields_[next].empty()) continue;
    route.stops.push_back({fields_[next], fields_[next + 1]});
  }
  record_.kind = ReceiverSentence::kRoute;
}

void ReceiverLineReader::ReadGeocache() {
  // Name, latitude to altitude unit, id, name, owner, hint, then type to terrain: at least
  // sixteen fields; more means commas inside the hint.
  if (fields_.size() < 16) return;
  GeocacheRecord& cache = record_.geocache;
  if (!ReadPosition(cache.latitude, cache.longitude, cache.altitude)) return;
  if (fields_[6] == "F" && cache.altitude.known && cache.altitude.metres == 0) {
    cache.altitude.known = false;  // the unit's own "no altitude"
  }
  const std::size_t last = fields_.size() - 1;
  if (!ReadGeocacheDate(fields_[last - 3], cache.placed) ||
      !ReadGeocacheDate(fields_[last - 2], cache.lastFound) || !IsRating(fields_[last - 1]) ||
      !IsRating(fields_[last])) {
    return;
  }
  cache.id = fields_[7];
  cache.name = fields_[8];
  cache.owner = fields_[9];
  const std::string_view hintEnd = fields_[last - 5];
  cache.hint = {fields_[10].data(),
                static_cast<std::size_t>(hintEnd.data() + hintEnd.size() - fields_[10].data())};
  cache.type = fields_[last - 4];
  cache.difficulty = fields_[last - 1];
  cache.terrain = fields_[last];
  record_.kind = ReceiverSentence::kGeocache;
}

}  // namespace wayferry

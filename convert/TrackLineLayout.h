// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The fixed places of the receiver's position sentences in the shape its own files hold them,
// which nearly every line of a track log (and of a waypoint file, up to the position) has. A line
// of the text conversion (DeviceLines.cpp) is tested for the shape and read from these places
// once, by ReadFixedPosition, and handed so to the point reader (ReceiverPoints.h) when a run has
// a sink; any other line they read field by field.
//
//   $PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.00,A,,151226*77
//   ^^^^^^^^^                                                        sentence, 0-8: "$PMGNTRK,"
//                                                                    or "$PMGNWPL,"
//            ^^^^^^^^                                                latitude DDMM.mmm, 9-16
//                     ^                                              hemisphere N or S, 18
//                       ^^^^^^^^^                                    longitude DDDMM.mmm, 20-28
//                                 ^                                  hemisphere E or W, 30
//   The position's shape ends with the longitude's hemisphere (31 bytes, whatever follows); a
//   common track point goes on at fixed places too:
//                                   ^^^^^ ^                          altitude and unit, 32-38
//                                           ^^^^^^^^^                UTC time hhmmss.ss, 40-48
//                                                     ^              status A or V, 50
//                                                      ^^            no track name: commas 51, 52
//                                                        ^^^^^^      UTC date ddmmyy, 53-58
//                                                              ^     "*" of the checksum, 59,
//                                                                    or the line's end
//
// Each position field is read from its digits' places, any digit at each (so "9999.999,N" has
// the shape and reads as 166.67 degrees): DD(D) degrees, MM whole minutes, mmm thousandths of a
// minute. The text conversion copies DDMM as it stands and writes the seconds of mmm; the point
// reader takes the degrees of the whole field. The rest of a common track point is not read here
// but kept as text; its time and date are read only for a file's first and last point
// (ReceiverTime).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/Characters.h"

namespace wayferry {

namespace track_line {

inline constexpr std::string_view kTrackSentence = "$PMGNTRK,";
inline constexpr std::string_view kWaypointSentence = "$PMGNWPL,";
inline constexpr std::size_t kLatitude = 9;  // DDMM.mmm
inline constexpr std::size_t kLatitudeDot = 13;
inline constexpr std::size_t kLatitudeHemisphere = 18;
inline constexpr std::size_t kLongitude = 20;  // DDDMM.mmm
inline constexpr std::size_t kLongitudeDot = 25;
inline constexpr std::size_t kLongitudeHemisphere = 30;
inline constexpr std::size_t kPositionShapeSize = 31;
inline constexpr std::size_t kMinuteDigits = 2;       // MM, before the dot
inline constexpr std::size_t kThousandthsDigits = 3;  // mmm, after it
inline constexpr std::int32_t kMinutesPerDegree = 60;
inline constexpr std::int32_t kThousandthsPerMinute = 1000;

// A common track point: its commas after the position, its time and date, and its size without
// the checksum ("*" and two digits) that may follow.
inline constexpr std::array<std::size_t, 6> kCommonTrackCommas = {31, 37, 39, 49, 51, 52};
inline constexpr std::size_t kTime = 40;  // hhmmss.ss
inline constexpr std::size_t kTimeSize = 9;
inline constexpr std::size_t kDate = 53;  // ddmmyy
inline constexpr std::size_t kDateSize = 6;
inline constexpr std::size_t kCommonTrackSize = 59;

// The value of the `count` digits at `at`, which the caller has checked.
inline std::int32_t DigitsValue(const char* at, std::size_t count) {
  std::int32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value * 10 + (at[i] - '0');
  return value;
}

inline bool AllDigits(const char* at, std::size_t count) {
  return wayferry::AllDigits(std::string_view(at, count));
}

}  // namespace track_line

// A position field read from its fixed places: DD(D)MM.mmm and its hemisphere letter. The
// thousandths of a minute, which the text conversion and the point reader both need, are read at
// once; the whole minutes, which only the point reader needs, when it asks for them.
struct FixedAngle {
  const char* wholeDigits = nullptr;  // DD(D)MM in the line, digits checked
  std::size_t degreeDigits = 0;       // 2 for a latitude, 3 for a longitude
  std::int32_t thousandths = 0;       // of a minute: mmm, 0 to 999
  bool away = false;                  // S or W

  // DD(D) x 60 + MM.
  std::int32_t WholeMinutes() const {
    using namespace track_line;
    return DigitsValue(wholeDigits, degreeDigits) * kMinutesPerDegree +
           DigitsValue(wholeDigits + degreeDigits, kMinuteDigits);
  }
  // The angle in degrees, negative (-0 for 0) when away: the thousandths of a minute it holds
  // over 60000.
  double Degrees() const {
    using namespace track_line;
    constexpr double kDegreesPerThousandth = 1.0 / (kMinutesPerDegree * kThousandthsPerMinute);
    const double degrees =
        (WholeMinutes() * kThousandthsPerMinute + thousandths) * kDegreesPerThousandth;
    return away ? -degrees : degrees;
  }
  bool IsZero() const { return thousandths == 0 && WholeMinutes() == 0; }
};

struct FixedPosition {
  FixedAngle latitude, longitude;
};

// True for the lines that carry a position: waypoint sentences ("$PMGNWPL,") and track points
// ("$PMGNTRK,") at the start of the line.
inline bool IsPositionSentence(std::string_view line) {
  return line.starts_with(track_line::kTrackSentence) ||
         line.starts_with(track_line::kWaypointSentence);
}

// Whether the line has the position's fixed shape: a position sentence, then DDMM.mmm, ",N" or
// ",S", ",", DDDMM.mmm and ",E" or ",W" at their places (anything may follow).
inline bool HasFixedShape(std::string_view line) {
  using namespace track_line;
  if (line.size() < kPositionShapeSize || !IsPositionSentence(line)) return false;
  const char* p = line.data();
  const char north = p[kLatitudeHemisphere], east = p[kLongitudeHemisphere];
  return AllDigits(p + kLatitude, kLatitudeDot - kLatitude) && p[kLatitudeDot] == '.' &&
         AllDigits(p + kLatitudeDot + 1, kThousandthsDigits) && p[kLatitudeHemisphere - 1] == ',' &&
         (north == 'N' || north == 'S') && p[kLongitude - 1] == ',' &&
         AllDigits(p + kLongitude, kLongitudeDot - kLongitude) && p[kLongitudeDot] == '.' &&
         AllDigits(p + kLongitudeDot + 1, kThousandthsDigits) &&
         p[kLongitudeHemisphere - 1] == ',' && (east == 'E' || east == 'W');
}

// The position of a line of the fixed shape (HasFixedShape), read from its places, into
// `position`; false, leaving it, for a line of another shape. The position views the line.
inline bool ReadFixedPosition(std::string_view line, FixedPosition& position) {
  using namespace track_line;
  if (!HasFixedShape(line)) return false;
  const char* p = line.data();
  const auto field = [p](std::size_t start, std::size_t dot, std::size_t hemisphere, char away) {
    FixedAngle angle;
    angle.wholeDigits = p + start;
    angle.degreeDigits = dot - start - kMinuteDigits;
    angle.thousandths = DigitsValue(p + dot + 1, kThousandthsDigits);
    angle.away = p[hemisphere] == away;
    return angle;
  };
  position.latitude = field(kLatitude, kLatitudeDot, kLatitudeHemisphere, 'S');
  position.longitude = field(kLongitude, kLongitudeDot, kLongitudeHemisphere, 'W');
  return true;
}

// Whether a line of the fixed shape is a common track point: a track point whose commas after the
// position are at kCommonTrackCommas, which ends at kCommonTrackSize or has "*" there.
inline bool IsCommonTrackPoint(std::string_view line) {
  using namespace track_line;
  if (line.size() < kCommonTrackSize || !line.starts_with(kTrackSentence)) return false;
  bool commas = true;
  for (const std::size_t at : kCommonTrackCommas) commas &= line[at] == ',';
  return commas && (line.size() == kCommonTrackSize || line[kCommonTrackSize] == '*');
}

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/FiguresText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "convert/Geodesy.h"
#include "convert/TextPrims.h"
#include "convert/TimeText.h"
#include "convert/XmlText.h"

namespace wayferry {
namespace {

// Turns the figures of a run into display text by appending pieces to one string. ScreenLine and
// InfoLine read counts, lengths, times and bounds from a const Figures and hand the numbers to
// small helpers, which pick unit and decimals before FixedText or AppendFixedText writes them.
// Nothing is kept between calls, so they may come in any order. ScreenLine's separators are single
// Latin-1 bytes, so a line holding one is not valid UTF-8, whereas InfoLine escapes the file name
// by UTF-8 characters.
void AppendTwoDigits(std::string& out, std::int64_t value) {
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

// How a distance is written: whole metres, kilometres with one decimal, or whole kilometres.
struct DistanceUnit {
  // The divisor from metres to the unit. The name below carries its own leading space.
  double metres;
  int decimals;
  std::string_view name;
};

// The limits lie where rounding would spill into another digit: 999.5 m would round to "1000 m"
// and becomes "1.0 km" instead, and 99950 m would round to "100.0 km" and becomes "100 km".
DistanceUnit UnitFor(double metres) {
  if (metres < 999.5) return {1, 0, " m"};
  if (metres < 99950) return {1000, 1, " km"};
  return {1000, 0, " km"};
}

void AppendCount(std::string& out, std::uint64_t count, std::string_view one,
                 std::string_view many) {
  // The detour through double is exact for counts up to 2^53.
  AppendFixedText(out, static_cast<double>(count), 0);
  out += ' ';
  out += count == 1 ? one : many;
}

}  // namespace

std::string DistanceText(double metres) {
  const DistanceUnit unit = UnitFor(metres);
  std::string text = FixedText(metres / unit.metres, unit.decimals);
  text += unit.name;
  return text;
}

std::string DurationText(double seconds) {
  // Rounded half away from zero, as every number the program writes.
  const std::int64_t minutes = std::llround(seconds / 60);
  std::string text;
  if (minutes >= 60) {
    AppendFixedText(text, static_cast<double>(minutes / 60), 0);
    text += " h ";
    AppendTwoDigits(text, minutes % 60);
  } else {
    AppendFixedText(text, static_cast<double>(minutes), 0);
  }
  text += " min";
  return text;
}

std::string EscapedText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape = [&out](char byte) {
    // Where char is signed, a byte from 0x80 up is negative and would index before the digits.
    const auto code = static_cast<unsigned char>(byte);
    out += "\\x";
    out += kHexDigits[code >> 4];
    out += kHexDigits[code & 15];
  };
  for (std::size_t i = 0; i < text.size();) {
    char32_t character = 0;
    const std::size_t length = Utf8SequenceLength(text, i, character);
    if (length == 0) {
      // Only one byte is consumed, so a whole character right after a stray byte survives: 41 FF
      // 42 becomes A\xFFB.
      escape(text[i++]);  // a byte of no character
    } else if (character < 0x20 || (character >= 0x7F && character < 0xA0)) {
      // A control character: C0, DEL, or C1 (U+0080 to U+009F, written C2 80 to C2 9F).
      for (const char byte : text.substr(i, length)) escape(byte);
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

std::string ScaleText(double metres) {
  // Suits lengths from RoundLength, which are whole kilometres from 1000 m up; 1500 would lose its
  // half.
  std::string text = metres < 1000 ? FixedText(metres, 0) : FixedText(metres / 1000, 0);
  text += metres < 1000 ? " m" : " km";
  return text;
}

double RoundLength(double metres) {
  // Written as a negation so that a NaN also gives 0.
  if (!(metres >= 1)) return 0;
  double power = 1;
  while (power * 10 <= metres) power *= 10;
  // The larger step is tried first, so the first that fits is the largest: 730 has power 100 and
  // gives 500, 350 gives 200, and 150 falls through to 100.
  for (const double step : {5.0, 2.0}) {
    if (step * power <= metres) return step * power;
  }
  return power;
}

namespace {

// A part of a line that names each kind: "route 1.2 km", "2 tracks 0.8 km, 12 min".
void AppendPathPart(std::string& line, const Figures& figures, PathKind kind) {
  const std::uint64_t paths = figures.Paths(kind);
  const std::string_view name = kind == PathKind::kRoute ? "route" : "track";
  // A single path is named without its count.
  if (paths > 1) {
    AppendCount(line, paths, name, kind == PathKind::kRoute ? "routes" : "tracks");
  } else {
    line += name;
  }
  line += ' ';
  line += DistanceText(figures.LengthMetres(kind));
  // The duration spans the times of the whole run, and is written with the tracks only.
  if (kind == PathKind::kTrack) {
    if (const std::optional<double> seconds = figures.DurationSeconds()) {
      line += ", ";
      line += DurationText(*seconds);
    }
  }
}

}  // namespace

std::string ScreenLine(const Figures& figures, bool eachKind) {
  std::string line;
  const bool waypoints = figures.Points(PathKind::kWaypoints) > 0;
  const bool routes = figures.Paths(PathKind::kRoute) > 0;
  const bool tracks = figures.Points(PathKind::kTrack) > 0;
  // Each bool adds 0 or 1, so the sum is the number of kinds present. With one kind the line falls
  // through to the plain forms below.
  if (eachKind && waypoints + routes + tracks > 1) {
    const auto separate = [&line] {
      if (!line.empty()) line += " \xB7 ";
    };
    if (waypoints) {
      AppendCount(line, figures.Points(PathKind::kWaypoints), "waypoint", "waypoints");
    }
    for (const PathKind kind : {PathKind::kRoute, PathKind::kTrack}) {
      if (kind == PathKind::kRoute ? !routes : !tracks) continue;
      separate();
      AppendPathPart(line, figures, kind);
    }
    return line;
  }
  // Only the first kind present is written here; the others are left out of the line.
  if (figures.Paths(PathKind::kRoute) > 0) {
    AppendCount(line, figures.Paths(PathKind::kRoute), "route", "routes");
    line += ", ";
    line += DistanceText(figures.LengthMetres(PathKind::kRoute));
  } else if (figures.Points(PathKind::kTrack) > 0) {
    line += DistanceText(figures.LengthMetres(PathKind::kTrack));
    if (const std::optional<double> seconds = figures.DurationSeconds()) {
      line += ", ";
      line += DurationText(*seconds);
    }
  } else if (figures.Points(PathKind::kWaypoints) > 0) {
    AppendCount(line, figures.Points(PathKind::kWaypoints), "waypoint", "waypoints");
    if (const std::optional<GeoBounds> bounds = figures.Bounds()) {
      // A degree of longitude shrinks towards the poles, so the width is measured with the scale
      // halfway between south and north.
      const double middle = (bounds->south + bounds->north) / 2;
      const double width = LongitudeSpan(*bounds) * LocalScaleAt(middle).metresPerDegreeLongitude;
      const double height =
          LongLineLength({bounds->south, bounds->west}, {bounds->north, bounds->west});
      // The larger side picks the unit for both, as the unit is named once: 2140 by 380 m reads
      // 2.1 by 0.4 km.
      const double larger = std::max(width, height);
      // Below half a metre both sides would round to 0, as for a single waypoint.
      if (larger >= 0.5) {
        const DistanceUnit unit = UnitFor(larger);
        line += ", ";
        AppendFixedText(line, width / unit.metres, unit.decimals);
        line += " \xD7 ";
        AppendFixedText(line, height / unit.metres, unit.decimals);
        line += unit.name;
      }
    }
  }
  return line;
}

std::string InfoLine(std::string_view file, const Figures& figures) {
  std::string line = EscapedText(file);
  line += ": ";
  AppendCount(line, figures.Points(), "point", "points");
  if (figures.Points(PathKind::kTrack) + figures.Points(PathKind::kRoute) > 0) {
    line += ", ";
    // Kilometres with one decimal at every size, unlike DistanceText: 420 m reads "0.4 km".
    AppendFixedText(line, figures.LengthMetres() / 1000, 1);
    line += " km";
  }
  if (const std::optional<KeptTime> first = figures.FirstTime()) {
    line += ", from ";
    line += IsoTimeText(*first);
    // A first time can stand without a last one, since the time given last may be none.
    if (const std::optional<KeptTime> last = figures.LastTime()) {
      line += " to ";
      line += IsoTimeText(*last);
    }
  }
  if (const std::optional<GeoBounds> bounds = figures.Bounds()) {
    const auto appendRange = [&line](double from, double to) {
      line += ", ";
      AppendFixedText(line, from, 5);
      line += "..";
      AppendFixedText(line, to, 5);
    };
    appendRange(bounds->south, bounds->north);
    // The first number may be the greater: a box across the antimeridian reads like
    // 179.50000..-179.50000.
    appendRange(bounds->west, bounds->east);
  }
  return line;
}

}  // namespace wayferry

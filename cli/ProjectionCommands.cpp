// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "cli/ProjectionCommands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <numbers>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "MapConv/DatumShifts.h"
#include "MapConv/Ellipsoid.h"
#include "MapConv/IsraeliTransverseMercator.h"
#include "MapConv/MapConv.h"
#include "cli/Messages.h"
#include "MapConv/PalestineGrid.h"
#include "convert/TextPrims.h"

namespace wayferry::cli {

// Projects points between latitude and longitude and the UTM, ITM and Palestine grids.
// RunProjection drives all four commands: Parse fills Options and the coordinates, the Command's
// mode function turns the options into a Mode, and the point given, or each line that ProjectLines
// reads, passes through ParsePoint, the range check in Project and the Mode's own project
// function, which appends the result text. A problem travels back as text, and empty text means
// success. The help is data too: ProjectionHelp cuts it up by how its lines begin, so its
// indentation has to be kept.
const std::string_view kProjectionHelp =
    R"help(wayferry-cli utm [--bessel] [--zone Z] [--hemisphere] [-p N] [LAT LON]
wayferry-cli latlon [--bessel] [--south] [-p N] [ZONE [north|south] NORTHING EASTING]
wayferry-cli itm [--inverse] [-p N] [LAT LON | EASTING NORTHING]
wayferry-cli palgrid [--wgs84] [--palestine-grid] [--lat-lon] [-p N] [LON LAT]
wayferry-cli palgrid --inverse [--wgs84] [--palestine-grid] [--lat-lon] [-p N] [X Y]

  utm      latitude and longitude (degrees, north and east positive) to a UTM zone, northing
           and easting (metres); prints ZONE NORTHING EASTING. The zone follows from the
           longitude (a longitude on a zone boundary falls in the zone east of it) unless
           --zone Z imposes one; either way it is clamped to 1-60. A southern point gets the
           10000000 m false northing. --hemisphere writes the hemisphere as a word after the
           zone, as latlon reads it back:
             $ wayferry-cli utm --hemisphere -33.8568 151.2153
             56 south 6252288.753 334900.570
  latlon   a UTM zone, northing and easting back to latitude and longitude; prints LAT LON.
           A southern point is given with its northing negated (-6439888.020, not
           6439888.020), or as utm prints it after the word "south" ("north" marks a northern
           one), or as utm prints it on a line without such a word when --south is given. The
           zone is taken as it is (0 and 61 give central meridians -183 and 183).
             $ wayferry-cli latlon 56 south 6252288.753 334900.570
             -33.856799999 151.215300004
             $ wayferry-cli latlon --south 56 6252288.753 334900.570
             -33.856799999 151.215300004
  itm      WGS 84 latitude and longitude to the Israeli Transverse Mercator grid (ITM,
           EPSG:2039); prints EASTING NORTHING (metres). --inverse takes EASTING NORTHING back
           to LAT LON.
             $ wayferry-cli itm 31.778 35.2354
             222388.824 631702.092
             $ wayferry-cli itm --inverse 222388.824 631702.092
             31.778000004 35.235399998
  palgrid  longitude and latitude (degrees, Palestine 1923 datum) to the Palestine 1923
           Cassini-Soldner grid; prints X Y (metres). Y carries the false northing of the
           Israeli Cassini-Soldner grid, 1126867.909 m (EPSG:28193); --palestine-grid gives
           the Palestine grid's own, 126867.909 m (EPSG:28191). --wgs84 takes WGS 84 latitude
           and longitude, shifted to Palestine 1923 first; --lat-lon takes latitude first;
           --inverse takes X Y back to LON LAT (LAT LON with --lat-lon, WGS 84 with --wgs84).
             $ wayferry-cli palgrid 34.817094582 32.164462054
             132993.414 1174655.885
             $ wayferry-cli palgrid --wgs84 --lat-lon 31.778 35.2354
             172387.937 1131700.128
             $ wayferry-cli palgrid --wgs84 --lat-lon --palestine-grid 31.778 35.2354
             172387.937 131700.128
             $ wayferry-cli palgrid --inverse --wgs84 --lat-lon 172387.937 1131700.128
             31.777999996 35.235399996

  Coordinate order: utm, latlon and itm take latitude before longitude, palgrid longitude
  before latitude unless --lat-lon is given. utm prints the northing before the easting, and
  latlon reads them in that order; itm and palgrid print and read the easting first.

  Datums: utm and latlon work on the ellipsoid chosen, palgrid on Palestine 1923 unless
  --wgs84 is given, itm on WGS 84. itm and palgrid --wgs84 shift between WGS 84 and the grid's
  datum by a seven-parameter Helmert transformation as EPSG defines it: Israel 1993 by
  EPSG:9676, "Israel 1993 to WGS 84 (2)", accurate to 0.5 m; Palestine 1923 by EPSG:1074,
  "Palestine 1923 to WGS 84 (1)", accurate to 2 m (1 m north of Beersheba, 5 m south of it).
  Both were fitted over Israel's onshore area; the results agree there with PROJ's to 1 mm
  (itm) and 2 cm (palgrid --wgs84).

  --bessel          the Bessel 1841 ellipsoid instead of WGS 84 (utm, latlon)
  --zone Z          project into zone Z (utm)
  --hemisphere      write "north" or "south" after the zone (utm)
  --south           a northing without "north" or "south" is a southern one as utm prints it
                    (latlon)
  --inverse         from the grid back to latitude and longitude (itm, palgrid)
  --wgs84           latitude and longitude on WGS 84 instead of Palestine 1923 (palgrid)
  --palestine-grid  the Palestine grid's own false northing, 126867.909 m (palgrid)
  --lat-lon         latitude before longitude (palgrid)
  -p N              N decimals in every number printed (0-400; digits beyond the 18th
                    significant one print as 0); by default 3 for metres and 9 for degrees
  --                ends the options: every later word is a coordinate (negative numbers are
                    coordinates anyway)

  Numbers are read and written with "." as decimal point whatever the locale. Without
  coordinates on the command line each line of standard input holds one point as numbers
  separated by blanks (a terminal is told which), and one result line is written for it. A
  line that does not hold the command's numbers, or holds a latitude beyond -90..90 or a
  longitude beyond -180..180, is reported as "wayferry-cli: line N: ..." on standard error,
  writes no result line, and the next line follows. A point on the command line is reported
  the same way, without the line number.

  Exit status: 0 all projected, 1 some point failed, 2 usage error.
)help";

// Sorts the lines of the help into three parts in one pass. For "itm" the synopsis is the line
// that begins "wayferry-cli itm ", the description runs from "  itm " up to "  palgrid ", and the
// shared part is the same for every command. A name the help does not hold gets the shared part
// alone, after two line ends.
std::string ProjectionHelp(std::string_view command) {
  std::string synopsis, description, shared;
  const std::string prefix = "wayferry-cli " + std::string(command) + " ";
  const std::string heading = "  " + std::string(command) + " ";
  bool inDescription = false, inShared = false;
  std::size_t start = 0;
  while (start < kProjectionHelp.size()) {
    // The help has to end with a line end. Without one, find would give npos, end + 1 would wrap
    // to 0 and the loop would start over without end.
    const std::size_t end = kProjectionHelp.find('\n', start);
    const std::string_view line = kProjectionHelp.substr(start, end - start + 1);
    start = end + 1;
    if (line.starts_with(prefix)) synopsis += line;
    // Nothing switches this off again: all from this line to the end of the help is shared.
    if (line.starts_with("  Coordinate order:")) inShared = true;
    if (inShared) {
      shared += line;
      continue;
    }
    // A command's description runs from its name at the margin to the next one's.
    if (line.size() > 2 && line[2] != ' ') inDescription = line.starts_with(heading);
    // An empty line is a single '\n' and leaves inDescription as it was, and so does a line
    // indented by more than two blanks; the examples therefore stay with their command.
    if (inDescription) description += line;
  }
  return synopsis + "\n" + description + "\n" + shared;
}

namespace {

constexpr int kMaxDecimals = 400;  // what FixedText prints
// Results are handed to the output stream once this many bytes, 65536, have gathered.
constexpr std::size_t kOutputBlock = 1 << 16;
// The starting size of the line buffer, not a limit: ProjectLines doubles the buffer when one line
// fills it.
constexpr std::size_t kInputBlock = 1 << 16;
constexpr std::size_t kMaxWords = 4;  // ZONE north NORTHING EASTING

// One set of options for all four commands. A member whose option a command does not take keeps
// its default there, since Parse refuses the word.
struct Options {
  bool bessel = false;
  // Empty unless --zone is given, and then the longitude decides the zone.
  std::optional<std::int32_t> zone;
  bool hemisphere = false;     // utm: the hemisphere as a word after the zone
  bool south = false;          // latlon: northings without a word are southern grid northings
  bool inverse = false;        // itm, palgrid: grid to latitude and longitude
  bool wgs84 = false;          // palgrid: latitude and longitude on WGS 84
  bool palestineGrid = false;  // palgrid: the EPSG:28191 false northing
  bool latLon = false;         // palgrid: latitude first
  // -p sets this and degreeDecimals alike; a result line holds either metres or degrees, so only
  // one of the two is used for it.
  int metreDecimals = 3;
  int degreeDecimals = 9;
};

// kUnstated is kept apart from kNorth because --south applies only to a point without a word, and
// because the sign of the northing counts only there.
enum class Hemisphere { kUnstated, kNorth, kSouth };

// The numbers of one point: the zone and the hemisphere word when the command reads them, then
// two reals in the order the command reads them.
struct Point {
  // Set for latlon alone; the other commands leave it and the hemisphere at their defaults.
  std::int32_t zone = 0;
  Hemisphere hemisphere = Hemisphere::kUnstated;
  // Held in the order of the input, not by meaning: real[0] is the northing for latlon, but the
  // longitude for palgrid without --lat-lon. The Mode made from the same options knows which is
  // which.
  std::array<double, 2> real{};
};

// What one point is for a command with its options, and what becomes of it.
struct Mode {
  std::string_view fields;  // what one point is, for the messages
  bool utmGrid;             // ZONE [north|south] NORTHING EASTING; otherwise two reals
  int latitudeAt;           // the real held to -90..90, or -1
  int longitudeAt;          // the real held to -180..180, or -1
  // Appends the result line to out; or returns what is wrong with the point, appending nothing.
  std::string_view (*project)(const Options& options, const Point& point, std::string& out);
};

// An option without a value, and the member of Options it sets.
struct Flag {
  std::string_view name;
  // A pointer to member lets Parse set the option from the table, with no branch for each name.
  bool Options::*member;
};

// The fixed part of a command. The spans refer to the constexpr arrays below, which last as long
// as the program. The Mode comes from a function because it depends on the options: itm reads LAT
// LON held to their ranges, but with --inverse EASTING NORTHING held to none.
struct Command {
  std::span<const std::string_view> synopsis;  // after "wayferry-cli ", one line a form
  std::span<const Flag> flags;
  // When false, Parse answers --zone as an unknown option.
  bool takesZone;
  Mode (*mode)(const Options& options);
};

// A real number: an optional sign, digits with an optional "." and exponent; finite only.
std::optional<double> ParseReal(std::string_view word) {
  // from_chars takes no leading "+", so it is dropped here. The test for "-" keeps "+-5" from
  // being read as -5, and a lone "+" stays and fails below.
  if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Refuses a word that is no number or is out of range (ec), one with something left over such as
  // "12x", and "inf" or "nan", which from_chars accepts.
  if (ec != std::errc{} || end != word.data() + word.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A 32-bit integer in decimal, with an optional sign.
std::optional<std::int32_t> ParseInteger(std::string_view word) {
  if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // A number beyond 32 bits sets ec, so "3000000000" is refused and not wrapped. "3.5" fails
  // because the reading stops at the dot.
  if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// "north" or "south", in any case.
std::optional<Hemisphere> ParseHemisphere(std::string_view word) {
  const auto is = [word](std::string_view name) {
    // Setting bit 0x20 turns an ASCII capital into its small letter: 'N' (0x4E) becomes 'n'
    // (0x6E). The name compared with must be in small letters, and the size test keeps std::equal
    // inside it.
    return word.size() == name.size() && std::equal(word.begin(), word.end(), name.begin(),
                                                    [](char a, char b) { return (a | 0x20) == b; });
  };
  if (is("north")) return Hemisphere::kNorth;
  if (is("south")) return Hemisphere::kSouth;
  return std::nullopt;
}

// Reads words that must fit the Mode's form exactly. "56 6252288.753 334900.570" leaves the
// hemisphere unstated, and a fourth word has to be north or south in second place. Ranges are left
// to Project. After false the point may be half filled and must not be used.
bool ParsePoint(const Mode& mode, std::span<const std::string_view> words, Point& point) {
  std::size_t next = 0;
  if (mode.utmGrid) {
    if (words.size() != 3 && words.size() != 4) return false;
    const auto zone = ParseInteger(words[next++]);
    if (!zone) return false;
    point.zone = *zone;
    if (words.size() == 4) {
      const auto hemisphere = ParseHemisphere(words[next++]);
      if (!hemisphere) return false;
      point.hemisphere = *hemisphere;
    }
  } else if (words.size() != 2) {
    return false;
  }
  // Two words are left here in every case: next is 0 for two reals, 1 after a zone and 2 after a
  // zone and a hemisphere.
  for (double& real : point.real) {
    const auto value = ParseReal(words[next++]);
    if (!value) return false;
    real = *value;
  }
  return true;
}

// Appends two numbers and a line end, by the program's one decimal rounding.
void AppendPair(std::string& out, double first, double second, int decimals) {
  AppendFixedText(out, first, decimals);
  out += ' ';
  AppendFixedText(out, second, decimals);
  out += '\n';
}

std::string_view ProjectUtm(const Options& options, const Point& point, std::string& out) {
  const double latitude = point.real[0];
  // Goes in as the zone imposed, or 0, and comes back as the zone used, which is the one printed.
  std::int32_t zone = options.zone.value_or(0);
  double northing = 0;
  double easting = 0;
  // The last argument says whether the zone is imposed (1) or follows from the longitude (0). For
  // 151.2153 it follows as (151.2153 + 180) / 6 = 55.2, which lies in the 56th zone.
  LatLonToUTM(options.bessel ? kBessel1841 : 0, latitude, point.real[1], zone, northing, easting,
              options.zone ? 1 : 0);
  AppendIntText(out, zone);
  out += ' ';
  if (options.hemisphere) {
    // The word follows LatLonToUTM's own choice of false northing: its latitude in radians
    // below 0 (a negative latitude too small to survive the conversion counts as northern).
    out += latitude / 180 * std::numbers::pi < 0 ? "south " : "north ";
  }
  AppendPair(out, northing, easting, options.metreDecimals);
  return {};
}

std::string_view ProjectLatLon(const Options& options, const Point& point, std::string& out) {
  Hemisphere hemisphere = point.hemisphere;
  // A word in the input wins over --south: "56 north ..." stays northern.
  if (hemisphere == Hemisphere::kUnstated && options.south) hemisphere = Hemisphere::kSouth;
  double northing = point.real[0];
  // Only the word "north" rules out a negative northing. Without a word the minus sign is itself
  // the mark of a southern point and passes through.
  if (hemisphere == Hemisphere::kNorth && northing < 0) {
    return "a northern grid northing is 0 or more";
  }
  if (hemisphere == Hemisphere::kSouth) {
    // 0 is refused too: negated it would be -0.0, which does not compare below 0, and the sign
    // could no longer tell the south.
    if (!(northing > 0)) return "a southern grid northing is above 0";
    northing = -northing;  // how UTMToLatLon tells the south
  }
  double latitude = 0;
  double longitude = 0;
  UTMToLatLon(options.bessel ? kBessel1841 : 0, latitude, longitude, point.zone, northing,
              point.real[1]);
  AppendPair(out, latitude, longitude, options.degreeDecimals);
  return {};
}

std::string_view ProjectItm(const Options& options, const Point& point, std::string& out) {
  if (options.inverse) {
    // Grid coordinates are read easting first, the order GridPoint has as well, so they go in as
    // they come.
    const LonLat position = ItmToWgs84(GridPoint{point.real[0], point.real[1]});
    AppendPair(out, position.latitude, position.longitude, options.degreeDecimals);
  } else {
    // LonLat begins with the longitude while the command reads latitude first, hence the swap:
    // "31.778 35.2354" becomes LonLat{35.2354, 31.778}.
    const GridPoint grid = Wgs84ToItm(LonLat{point.real[1], point.real[0]});
    AppendPair(out, grid.x, grid.y, options.metreDecimals);
  }
  return {};
}

// Both directions project on Palestine 1923 with the Israeli grid's false northing, and the
// options add steps around that. Forward, the order is datum shift, projection, northing; the
// inverse undoes them from the last to the first, and a change to one direction needs its
// counterpart in the other.
std::string_view ProjectPalGrid(const Options& options, const Point& point, std::string& out) {
  if (options.inverse) {
    GridPoint grid{point.real[0], point.real[1]};
    // Lifts a Palestine grid Y to the northing the projection works with, before it is used:
    // 131700.128 becomes 1131700.128.
    if (options.palestineGrid) grid.y += kPalestineGridNorthingDifference;
    LonLat position = PalestineGridToLatLon(grid);
    // The projection gives positions on Palestine 1923, so the shift can only follow it.
    if (options.wgs84) position = Palestine1923ToWgs84(position);
    if (options.latLon) {
      AppendPair(out, position.latitude, position.longitude, options.degreeDecimals);
    } else {
      AppendPair(out, position.longitude, position.latitude, options.degreeDecimals);
    }
    return {};
  }
  // The same option decides in kPalGrid which real is held to the latitude's range; the two
  // choices have to agree.
  LonLat position =
      options.latLon ? LonLat{point.real[1], point.real[0]} : LonLat{point.real[0], point.real[1]};
  // Must come before the projection, which would otherwise take the WGS 84 position for one on
  // Palestine 1923.
  if (options.wgs84) position = Wgs84ToPalestine1923(position);
  GridPoint grid{};
  LatLonToPalestineGrid(position, grid);
  // Takes off what the inverse adds: 1131700.128 becomes 131700.128.
  if (options.palestineGrid) grid.y -= kPalestineGridNorthingDifference;
  AppendPair(out, grid.x, grid.y, options.metreDecimals);
  return {};
}

// Latitude and longitude are held to their ranges before any projection sees them.
std::string_view Project(const Mode& mode, const Options& options, const Point& point,
                         std::string& out) {
  // An index of -1 skips the check, as for grid coordinates. The limits themselves pass: 90 is a
  // latitude, 90.1 is not.
  if (mode.latitudeAt >= 0 && !(std::fabs(point.real[mode.latitudeAt]) <= 90)) {
    return "latitude out of range -90 to 90";
  }
  if (mode.longitudeAt >= 0 && !(std::fabs(point.real[mode.longitudeAt]) <= 180)) {
    return "longitude out of range -180 to 180";
  }
  // Nothing has been appended up to here. ProjectLines relies on that, because its out already
  // holds the results of earlier lines.
  return mode.project(options, point, out);
}

// utm and latlon share this flag, and itm and palgrid the next one.
constexpr Flag kBessel{"--bessel", &Options::bessel};
constexpr Flag kInverse{"--inverse", &Options::inverse};

// The same forms stand at the top of kProjectionHelp. Neither text is made from the other, so a
// new option has to be written in both.
constexpr std::array<std::string_view, 1> kUtmSynopsis = {
    "utm [--bessel] [--zone Z] [--hemisphere] [-p N] [LAT LON]"};
constexpr std::array kUtmFlags = {kBessel, Flag{"--hemisphere", &Options::hemisphere}};
// The one command with takesZone set. Latitude is real[0] and longitude real[1].
constexpr Command kUtm{kUtmSynopsis, kUtmFlags, true, [](const Options&) {
                         return Mode{"LAT LON", false, 0, 1, ProjectUtm};
                       }};

constexpr std::array<std::string_view, 1> kLatLonSynopsis = {
    "latlon [--bessel] [--south] [-p N] [ZONE [north|south] NORTHING EASTING]"};
constexpr std::array kLatLonFlags = {kBessel, Flag{"--south", &Options::south}};
// The reals are metres here, so neither has a range to keep; ProjectLatLon tests the sign of the
// northing itself.
constexpr Command kLatLon{
    kLatLonSynopsis, kLatLonFlags, false, [](const Options&) {
      return Mode{"ZONE [north|south] NORTHING EASTING", true, -1, -1, ProjectLatLon};
    }};

constexpr std::array<std::string_view, 1> kItmSynopsis = {
    "itm [--inverse] [-p N] [LAT LON | EASTING NORTHING]"};
constexpr std::array kItmFlags = {kInverse};
// One function projects both ways, but the Mode differs: with --inverse the input is metres and
// the degree ranges must not apply.
constexpr Command kItm{kItmSynopsis, kItmFlags, false, [](const Options& options) {
                         return options.inverse
                                    ? Mode{"EASTING NORTHING", false, -1, -1, ProjectItm}
                                    : Mode{"LAT LON", false, 0, 1, ProjectItm};
                       }};

constexpr std::array<std::string_view, 2> kPalGridSynopsis = {
    "palgrid [--wgs84] [--palestine-grid] [--lat-lon] [-p N] [LON LAT]",
    "palgrid --inverse [--wgs84] [--palestine-grid] [--lat-lon] [-p N] [X Y]"};
constexpr std::array kPalGridFlags = {kInverse, Flag{"--wgs84", &Options::wgs84},
                                      Flag{"--palestine-grid", &Options::palestineGrid},
                                      Flag{"--lat-lon", &Options::latLon}};
// Without --lat-lon the longitude comes first, so the indexes change places: in "34.8 95" it is
// the 95 that is refused as a latitude.
constexpr Command kPalGrid{kPalGridSynopsis, kPalGridFlags, false, [](const Options& options) {
                             if (options.inverse) return Mode{"X Y", false, -1, -1, ProjectPalGrid};
                             return options.latLon ? Mode{"LAT LON", false, 0, 1, ProjectPalGrid}
                                                   : Mode{"LON LAT", false, 1, 0, ProjectPalGrid};
                           }};

int UsageError(const Command& command, std::ostream& err, std::string_view problem) {
  PrintMessage(err, problem);
  std::string_view lead = "usage: ";
  for (const std::string_view form : command.synopsis) {
    err << lead << "wayferry-cli " << form << '\n';
    // Blanks as wide as "usage: ", so that the second form of palgrid lines up under the first.
    lead = "       ";
  }
  err << "       (see wayferry-cli --help)\n";
  return 2;
}

// Parses the words after the command name into options and coordinates; an error message, or
// nothing when they are sound.
std::optional<std::string> Parse(const Command& command, std::span<const std::string_view> args,
                                 Options& options, std::vector<std::string_view>& coordinates) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A word that is a number is a coordinate even when it starts with "-".
    if (optionsEnded || !arg.starts_with('-') || arg.size() < 2 || ParseReal(arg)) {
      // Kept unchecked: a word such as "abc" is refused later, by ParsePoint. The words are views
      // of args, which has to outlive them.
      coordinates.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // Only the command's own table is searched, and for the whole word, so --south is unknown to
    // utm.
    const auto flag = std::find_if(command.flags.begin(), command.flags.end(),
                                   [arg](const Flag& f) { return f.name == arg; });
    if (flag != command.flags.end()) {
      options.*(flag->member) = true;
      continue;
    }
    // Options with a value: "-p N", "-pN", "--zone Z", "--zone=Z".
    std::string_view name;
    std::optional<std::string_view> value;
    // Takes in every word that begins "-p": "-p3" carries the value "3", and "-px" is answered as
    // a bad number of decimals, not as an unknown option.
    if (arg.starts_with("-p")) {
      name = "-p";
      if (arg.size() > 2) value = arg.substr(2);
    } else if (arg.starts_with("--zone") && command.takesZone) {
      name = "--zone";
      // 6 is the length of "--zone". "--zone=36" gives the value "36", "--zone=" an empty one that
      // ParseInteger refuses, and "--zones" is an unknown option.
      if (arg.size() > 6) {
        if (arg[6] != '=') return "unknown option " + std::string(arg);
        value = arg.substr(7);
      }
    } else {
      return "unknown option " + std::string(arg);
    }
    if (!value) {
      if (i + 1 >= args.size()) return "option " + std::string(name) + " needs a value";
      // Takes the next word whatever it looks like and moves past it, so "--zone -5" reads -5 as
      // the zone and not as a coordinate.
      value = args[++i];
    }
    const auto number = ParseInteger(*value);
    if (name == "-p") {
      if (!number || *number < 0 || *number > kMaxDecimals) {
        return "-p takes a number of decimals from 0 to " + std::to_string(kMaxDecimals);
      }
      // Both are set since the command's direction may not be known yet: --inverse can still
      // follow. A later -p replaces an earlier one.
      options.metreDecimals = *number;
      options.degreeDecimals = *number;
    } else {
      if (!number) return "--zone takes a zone number, not " + std::string(*value);
      // Any 32-bit number is accepted here; the zone goes to LatLonToUTM as it was given.
      options.zone = *number;
    }
  }
  return std::nullopt;
}

// Splits a line at blanks (space, tab, CR, VT, FF) into at most words.size() words; returns how
// many it found, or words.size() + 1 when there are more.
std::size_t SplitWords(std::string_view line, std::span<std::string_view> words) {
  // With '\r' among the blanks, a line that ends in CR LF splits like one that ends in LF.
  constexpr std::string_view kBlanks = " \t\r\v\f";
  std::size_t count = 0;
  std::size_t at = line.find_first_not_of(kBlanks);
  while (at != std::string_view::npos) {
    // A word too many is counted but not stored: with room for four words the answer is 5, and the
    // caller can tell.
    if (count == words.size()) return count + 1;
    // The last word may run to the end of the line, where find_first_of gives npos; min turns that
    // into the line's size.
    const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    words[count++] = line.substr(at, end - at);
    at = line.find_first_not_of(kBlanks, end);
  }
  return count;
}

// Projects every line of `in`, with the result lines gathered into large writes to `out`. What is
// gathered is handed on (and `out` flushed) only when a block is full or before reading would
// wait for more input: a file or a fast pipe goes through in large blocks, while a terminal gets
// each answer as soon as its line is entered.
int ProjectLines(const Mode& mode, const Options& options, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  std::string results;
  // A block is handed on only after the line that fills it, and the extra 1024 bytes leave room
  // for that line.
  results.reserve(kOutputBlock + 1024);
  // Passes the results to out but does not flush it; where they have to be seen at once,
  // out.flush() follows.
  const auto handOn = [&] {
    out.write(results.data(), static_cast<std::streamsize>(results.size()));
    results.clear();
  };

  int status = 0;
  std::uintmax_t lineNumber = 0;
  // Reused for every line. The words are views into the read buffer and hold only while their line
  // is being projected.
  std::array<std::string_view, kMaxWords> words;
  const auto projectLine = [&](std::string_view line) {
    // Counted before any check, so that the numbers in messages match the input. An empty line
    // counts as well and is reported, since it holds no point.
    ++lineNumber;
    Point point;
    const std::size_t count = SplitWords(line, words);
    std::string_view problem;
    // Declared out here because problem is only a view: the text it shows has to last until the
    // message is printed.
    std::string expected;
    // The count has to be tested first: SplitWords may answer 5, and a span of 5 would reach past
    // the four words.
    if (count > words.size() || !ParsePoint(mode, std::span(words.data(), count), point)) {
      expected = "expected " + std::string(mode.fields);
      problem = expected;
    } else {
      problem = Project(mode, options, point, results);
    }
    if (!problem.empty()) {
      // The results of earlier lines go out before the message, so that where both streams share a
      // screen the message stands in its line's place.
      handOn();
      out.flush();
      // SplitWords took the CR for a blank, but the message quotes the whole line and would show
      // it as \x0D.
      if (line.ends_with('\r')) line.remove_suffix(1);
      PrintMessage(err, "line " + std::to_string(lineNumber) + ": " + std::string(problem) +
                            ", got \"" + std::string(line) + "\"");
      status = 1;
      return;
    }
    if (results.size() >= kOutputBlock) handOn();
  };

  // Reads from the stream buffer itself, because in_avail can tell whether bytes are at hand
  // without waiting for them. The state flags of in are not updated.
  std::streambuf& source = *in.rdbuf();
  std::vector<char> buffer(kInputBlock);
  std::size_t held = 0;  // bytes of an unfinished line at the start of the buffer
  for (;;) {
    std::streamsize available = source.in_avail();
    // 0 or less means that no bytes are known to be at hand, which is not yet the end of the
    // input. What has gathered is shown first, and then sgetc waits and decides.
    if (available <= 0) {
      handOn();
      out.flush();
      if (source.sgetc() == std::char_traits<char>::eof()) break;  // waits for input
      // sgetc has just seen a character, so at least one can be read even if in_avail still
      // answers 0.
      available = std::max<std::streamsize>(source.in_avail(), 1);
    }
    // Without more room sgetn would be asked for 0 bytes, and the loop would end in the middle of
    // the line.
    if (held == buffer.size()) buffer.resize(buffer.size() * 2);  // a very long line
    const auto room = static_cast<std::streamsize>(buffer.size() - held);
    // Asks for no more than is at hand: sgetn would otherwise wait until the whole amount had
    // come, and a line typed at a terminal would get no answer.
    const std::streamsize got = source.sgetn(buffer.data() + held, std::min(available, room));
    if (got <= 0) break;
    const std::size_t end = held + static_cast<std::size_t>(got);
    std::size_t start = 0;
    // Projects each whole line in the buffer. With "1 2\n3 4\n5" the lines "1 2" and "3 4" are
    // projected, start ends at 8, and the "5" is held over until the rest of its line arrives.
    while (const void* found = std::memchr(buffer.data() + start, '\n', end - start)) {
      const auto newline =
          static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data());
      projectLine(std::string_view(buffer.data() + start, newline - start));
      start = newline + 1;
    }
    held = end - start;
    // Moves the unfinished line to the front, where the next bytes join it. This has to wait until
    // the lines are projected, as they are views into the buffer; memmove allows the two places to
    // overlap.
    std::memmove(buffer.data(), buffer.data() + start, held);
  }
  if (held > 0) projectLine(std::string_view(buffer.data(), held));  // last line without "\n"
  handOn();
  out.flush();
  return status;
}

int RunProjection(const Command& command, std::span<const std::string_view> args, std::istream& in,
                  std::ostream& out, std::ostream& err, bool inputIsTerminal) {
  Options options;
  std::vector<std::string_view> coordinates;
  if (const auto problem = Parse(command, args, options, coordinates)) {
    return UsageError(command, err, *problem);
  }
  // Asked only after all the words are parsed, so an option written after the coordinates still
  // counts.
  const Mode mode = command.mode(options);
  if (coordinates.empty()) {
    // The hint goes to err and leaves only results on out.
    if (inputIsTerminal) {
      PrintMessage(err, "reading " + std::string(mode.fields) +
                            " from the terminal, one point a line (Ctrl-D ends)");
    }
    return ProjectLines(mode, options, in, out, err);
  }
  // ParsePoint would refuse a wrong count too; testing it here gives a message of its own.
  const bool countFits =
      mode.utmGrid ? coordinates.size() == 3 || coordinates.size() == 4 : coordinates.size() == 2;
  if (!countFits) {
    return UsageError(command, err,
                      "expected " + std::string(mode.fields) + " or no coordinates at all");
  }
  Point point;
  // A word that is no number is a usage error here, with status 2. The same word in a line of
  // input is a failed point, with status 1.
  if (!ParsePoint(mode, coordinates, point)) {
    return UsageError(command, err, "expected " + std::string(mode.fields) + " as numbers");
  }
  std::string result;
  if (const std::string_view problem = Project(mode, options, point, result); !problem.empty()) {
    // The words are put together again with single blanks, only to quote them in the message.
    std::string given;
    for (const std::string_view word : coordinates) {
      if (!given.empty()) given += ' ';
      given += word;
    }
    PrintMessage(err, std::string(problem) + ", got \"" + given + "\"");
    return 1;
  }
  // The result already ends with a line end, from AppendPair.
  out << result;
  out.flush();
  return 0;
}

}  // namespace

// The four commands differ only in the Command they hand to RunProjection. inputIsTerminal decides
// nothing but whether the hint about typing points is shown.
int RunUtmCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                  std::ostream& err, bool inputIsTerminal) {
  return RunProjection(kUtm, args, in, out, err, inputIsTerminal);
}

int RunLatLonCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                     std::ostream& err, bool inputIsTerminal) {
  return RunProjection(kLatLon, args, in, out, err, inputIsTerminal);
}

int RunItmCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                  std::ostream& err, bool inputIsTerminal) {
  return RunProjection(kItm, args, in, out, err, inputIsTerminal);
}

int RunPalGridCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                      std::ostream& err, bool inputIsTerminal) {
  return RunProjection(kPalGrid, args, in, out, err, inputIsTerminal);
}

}  // namespace wayferry::cli

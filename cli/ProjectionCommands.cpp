#include "ProjectionCommands.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Ellipsoid.h"
#include "MapConv.h"
#include "Messages.h"
#include "PalestineGrid.h"

namespace wayferry::cli {

const std::string_view kProjectionHelp =
    R"(wayferry-cli utm [--bessel] [--zone Z] [-p N] [LAT LON]
wayferry-cli latlon [--bessel] [-p N] [ZONE NORTHING EASTING]
wayferry-cli palgrid [-p N] [LON LAT]

  utm      latitude and longitude (degrees, north and east positive) to a UTM zone, northing
           and easting (metres); prints ZONE NORTHING EASTING. The zone follows from the
           longitude (a longitude on a zone boundary falls in the zone east of it) unless
           --zone Z imposes one; either way it is clamped to 1-60. A southern point gets the
           10000000 m false northing.
  latlon   a UTM zone, northing and easting back to latitude and longitude; prints LAT LON.
           A southern point is given with its northing negated (-6439888.020, not 6439888.020).
           The zone is taken as it is (0 and 61 give central meridians -183 and 183).
  palgrid  longitude and latitude (degrees, Palestine 1923 datum) to the Palestine 1923
           Cassini-Soldner grid; prints X Y (metres).

  --bessel   the Bessel 1841 ellipsoid instead of WGS 84
  --zone Z   project into zone Z (utm only)
  -p N       N decimals in every number printed (0-20); by default 3 for metres and 9 for
             degrees
  --         ends the options: every later word is a coordinate (negative numbers are
             coordinates anyway)

  Numbers are read and written with "." as decimal point whatever the locale. Without
  coordinates on the command line each line of standard input holds one point as numbers
  separated by blanks, and one result line is written for it. A line that does not hold the
  command's numbers is reported as "wayferry-cli: line N: ..." on standard error, writes no
  result line, and the next line follows.

  Exit status: 0 all projected, 1 some input line failed, 2 usage error.
)";

namespace {

constexpr int kMaxDecimals = 20;
constexpr std::size_t kOutputBlock = 1 << 16;
constexpr std::size_t kInputBlock = 1 << 16;

struct Options {
  std::int32_t ellipsoid = 0;  // WGS 84
  std::optional<std::int32_t> zone;
  int metreDecimals = 3;
  int degreeDecimals = 9;
};

// The numbers of one point in the command's order: an integer zone first when the command reads
// one, then the reals.
struct Point {
  std::int32_t zone = 0;
  std::array<double, 3> real{};
};

struct Command {
  std::string_view synopsis;  // after "wayferry-cli "
  std::string_view fields;    // what one point is, for the messages
  bool leadingZone;           // the first field is a zone number
  std::size_t fieldCount;
  bool takesEllipsoid;
  bool takesZone;
  void (*project)(const Options& options, const Point& point, std::string& out);
};

// A real number: an optional sign, digits with an optional "." and exponent; finite only.
std::optional<double> ParseReal(std::string_view word) {
  if (word.size() > 1 && word[0] == '+' && word[1] != '-') word.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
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
  if (ec != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

bool ParsePoint(const Command& command, std::span<const std::string_view> words, Point& point) {
  if (words.size() != command.fieldCount) return false;
  std::size_t next = 0;
  if (command.leadingZone) {
    const auto zone = ParseInteger(words[next++]);
    if (!zone) return false;
    point.zone = *zone;
  }
  for (std::size_t i = 0; next < words.size(); ++i) {
    const auto value = ParseReal(words[next++]);
    if (!value) return false;
    point.real[i] = *value;
  }
  return true;
}

// Appends value with `decimals` decimals and "." as decimal point; a value that rounds to zero
// loses its minus sign. Results beyond the double range print as "inf", "-inf" or "nan".
void AppendFixed(std::string& out, double value, int decimals) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  std::array<char, 352> text;  // the largest double has 309 integer digits
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::fixed, decimals);
  std::string_view number(text.data(), static_cast<std::size_t>(written.ptr - text.data()));
  if (number.starts_with('-') && number.find_first_not_of("-0.") == std::string_view::npos) {
    number.remove_prefix(1);
  }
  out.append(number);
}

void ProjectUtm(const Options& options, const Point& point, std::string& out) {
  std::int32_t zone = options.zone.value_or(0);
  double northing = 0;
  double easting = 0;
  LatLonToUTM(options.ellipsoid, point.real[0], point.real[1], zone, northing, easting,
              options.zone ? 1 : 0);
  std::array<char, 12> zoneText{};
  const auto written = std::to_chars(zoneText.data(), zoneText.data() + zoneText.size(), zone);
  out.append(zoneText.data(), written.ptr);
  out += ' ';
  AppendFixed(out, northing, options.metreDecimals);
  out += ' ';
  AppendFixed(out, easting, options.metreDecimals);
  out += '\n';
}

void ProjectLatLon(const Options& options, const Point& point, std::string& out) {
  double latitude = 0;
  double longitude = 0;
  UTMToLatLon(options.ellipsoid, latitude, longitude, point.zone, point.real[0], point.real[1]);
  AppendFixed(out, latitude, options.degreeDecimals);
  out += ' ';
  AppendFixed(out, longitude, options.degreeDecimals);
  out += '\n';
}

void ProjectPalGrid(const Options& options, const Point& point, std::string& out) {
  GridPoint grid{};
  LatLonToPalestineGrid(LonLat{point.real[0], point.real[1]}, grid);
  AppendFixed(out, grid.x, options.metreDecimals);
  out += ' ';
  AppendFixed(out, grid.y, options.metreDecimals);
  out += '\n';
}

constexpr Command kUtm{
    "utm [--bessel] [--zone Z] [-p N] [LAT LON]", "LAT LON", false, 2, true, true, ProjectUtm};
constexpr Command kLatLon{"latlon [--bessel] [-p N] [ZONE NORTHING EASTING]",
                          "ZONE NORTHING EASTING",
                          true,
                          3,
                          true,
                          false,
                          ProjectLatLon};
constexpr Command kPalGrid{
    "palgrid [-p N] [LON LAT]", "LON LAT", false, 2, false, false, ProjectPalGrid};

int UsageError(const Command& command, std::ostream& err, std::string_view problem) {
  PrintMessage(err, problem);
  err << "usage: wayferry-cli " << command.synopsis << "\n"
      << "       (see wayferry-cli --help)\n";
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
      coordinates.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--bessel" && command.takesEllipsoid) {
      options.ellipsoid = kBessel1841;
      continue;
    }
    // Options with a value: "-p N", "-pN", "--zone Z", "--zone=Z".
    std::string_view name;
    std::optional<std::string_view> value;
    if (arg.starts_with("-p")) {
      name = "-p";
      if (arg.size() > 2) value = arg.substr(2);
    } else if (arg.starts_with("--zone") && command.takesZone) {
      name = "--zone";
      if (arg.size() > 6) {
        if (arg[6] != '=') return "unknown option " + std::string(arg);
        value = arg.substr(7);
      }
    } else {
      return "unknown option " + std::string(arg);
    }
    if (!value) {
      if (i + 1 >= args.size()) return "option " + std::string(name) + " needs a value";
      value = args[++i];
    }
    const auto number = ParseInteger(*value);
    if (name == "-p") {
      if (!number || *number < 0 || *number > kMaxDecimals) {
        return "-p takes a number of decimals from 0 to " + std::to_string(kMaxDecimals);
      }
      options.metreDecimals = *number;
      options.degreeDecimals = *number;
    } else {
      if (!number) return "--zone takes a zone number, not " + std::string(*value);
      options.zone = *number;
    }
  }
  if (!coordinates.empty() && coordinates.size() != command.fieldCount) {
    return "expected " + std::string(command.fields) + " or no coordinates at all";
  }
  return std::nullopt;
}

// Splits a line at blanks (space, tab, CR, VT, FF) into at most words.size() words; returns how
// many it found, or words.size() + 1 when there are more.
std::size_t SplitWords(std::string_view line, std::span<std::string_view> words) {
  constexpr std::string_view kBlanks = " \t\r\v\f";
  std::size_t count = 0;
  std::size_t at = line.find_first_not_of(kBlanks);
  while (at != std::string_view::npos) {
    if (count == words.size()) return count + 1;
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
int ProjectLines(const Command& command, const Options& options, std::istream& in,
                 std::ostream& out, std::ostream& err) {
  std::string results;
  results.reserve(kOutputBlock + 1024);
  const auto handOn = [&] {
    out.write(results.data(), static_cast<std::streamsize>(results.size()));
    results.clear();
  };

  int status = 0;
  std::uintmax_t lineNumber = 0;
  std::array<std::string_view, 3> words;
  const auto projectLine = [&](std::string_view line) {
    ++lineNumber;
    Point point;
    const std::size_t count = SplitWords(line, words);
    if (count > words.size() || !ParsePoint(command, std::span(words.data(), count), point)) {
      handOn();
      out.flush();
      if (line.ends_with('\r')) line.remove_suffix(1);
      PrintMessage(err, "line " + std::to_string(lineNumber) + ": expected " +
                            std::string(command.fields) + ", got \"" + std::string(line) + "\"");
      status = 1;
      return;
    }
    command.project(options, point, results);
    if (results.size() >= kOutputBlock) handOn();
  };

  std::streambuf& source = *in.rdbuf();
  std::vector<char> buffer(kInputBlock);
  std::size_t held = 0;  // bytes of an unfinished line at the start of the buffer
  for (;;) {
    std::streamsize available = source.in_avail();
    if (available <= 0) {
      handOn();
      out.flush();
      if (source.sgetc() == std::char_traits<char>::eof()) break;  // waits for input
      available = std::max<std::streamsize>(source.in_avail(), 1);
    }
    if (held == buffer.size()) buffer.resize(buffer.size() * 2);  // a very long line
    const auto room = static_cast<std::streamsize>(buffer.size() - held);
    const std::streamsize got = source.sgetn(buffer.data() + held, std::min(available, room));
    if (got <= 0) break;
    const std::size_t end = held + static_cast<std::size_t>(got);
    std::size_t start = 0;
    while (const void* found = std::memchr(buffer.data() + start, '\n', end - start)) {
      const auto newline =
          static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data());
      projectLine(std::string_view(buffer.data() + start, newline - start));
      start = newline + 1;
    }
    held = end - start;
    std::memmove(buffer.data(), buffer.data() + start, held);
  }
  if (held > 0) projectLine(std::string_view(buffer.data(), held));  // last line without "\n"
  handOn();
  out.flush();
  return status;
}

int RunProjection(const Command& command, std::span<const std::string_view> args, std::istream& in,
                  std::ostream& out, std::ostream& err) {
  Options options;
  std::vector<std::string_view> coordinates;
  if (const auto problem = Parse(command, args, options, coordinates)) {
    return UsageError(command, err, *problem);
  }
  if (coordinates.empty()) return ProjectLines(command, options, in, out, err);

  Point point;
  if (!ParsePoint(command, coordinates, point)) {
    return UsageError(command, err, "expected " + std::string(command.fields) + " as numbers");
  }
  std::string result;
  command.project(options, point, result);
  out << result;
  out.flush();
  return 0;
}

}  // namespace

int RunUtmCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                  std::ostream& err) {
  return RunProjection(kUtm, args, in, out, err);
}

int RunLatLonCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                     std::ostream& err) {
  return RunProjection(kLatLon, args, in, out, err);
}

int RunPalGridCommand(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
                      std::ostream& err) {
  return RunProjection(kPalGrid, args, in, out, err);
}

}  // namespace wayferry::cli

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// wayferry-cli utm, latlon, itm and palgrid, run as a separate process: exit status, standard
// output and standard error, with points on the command line and line by line from standard
// input (a file, a pipe between two of the commands, or a terminal).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/CliRunner.h"

namespace {

using wayferry::test::CliResult;

// Runs wayferry-cli with `args`, `input` as its standard input and LC_ALL set to `locale`.
CliResult RunCli(const std::vector<std::string>& args, std::string_view input = {},
                 const char* locale = "C") {
  // Each call makes its own TempDir, which lasts until the runner has returned. A test that needs
  // a file in place for the command, as the help examples do, makes its own folder and calls the
  // runner in wayferry::test directly.
  const wayferry::test::TempDir folder;
  // The qualified name reaches the support library's runner, not this wrapper of the same name.
  // The input is passed on as a view, so the caller's text has to live until the call returns.
  return wayferry::test::RunCli(args, folder, {.standardInput = input, .locale = locale});
}

// Each row must succeed: status 0, exactly this text on standard output and an empty standard
// error. The order of numbers differs by command: utm prints zone, northing, easting and latlon
// reads them in that order, while itm and palgrid print easting before northing. palgrid also
// takes longitude first unless --lat-lon is given.
TEST(ProjectionCli, OnePointFromTheCommandLine) {
  // The expected output is a std::string, not a view, because two rows build theirs by
  // concatenation; a view of such a temporary would dangle once the array is initialised.
  struct Row {
    std::vector<std::string> args;
    std::string out;
  };
  // A negative number such as -32.164462 is read as a coordinate, not as an option. utm clamps the
  // zone: --zone=75 becomes 60, whose meridian is 6 * 60 - 183 = 177, so longitude 177 gives
  // easting 500000 exactly. latlon doesn't clamp: zone 0 has the meridian -183, and -183 + 1.817
  // gives -181.183. A southern point reaches latlon as a negative northing, as the word south or
  // through --south, and a word in the arguments overrides --south.
  const Row rows[] = {
      {{"utm", "32.164462", "34.817097"}, "36 3560111.980 671339.992\n"},
      {{"utm", "--bessel", "32.164462", "34.817097"}, "36 3559760.134 671319.630\n"},
      {{"utm", "-32.164462", "34.817097"}, "36 6439888.020 671339.992\n"},
      {{"utm", "--zone", "37", "32.164462", "34.817097"}, "37 3566340.557 105456.440\n"},
      {{"utm", "--zone=75", "0", "177"}, "60 0.000 500000.000\n"},
      {{"utm", "-p", "1", "32.164462", "34.817097"}, "36 3560112.0 671340.0\n"},
      {{"latlon", "36", "3560112", "671340"}, "32.164462176 34.817097086\n"},
      {{"latlon", "--bessel", "36", "3560112", "671340"}, "32.167632011 34.817375972\n"},
      {{"latlon", "36", "-6439888.020", "671339.992"}, "-32.164461997 34.817096998\n"},
      {{"latlon", "-p0", "36", "-0", "500000"}, "0 33\n"},
      {{"latlon", "-p", "3", "--", "0", "3560112", "671340"}, "32.164 -181.183\n"},
      {{"palgrid", "34.817094582222225", "32.16446205416667"}, "132993.414 1174655.885\n"},
      // The hemisphere as a word: utm writes it, latlon reads it, or takes --south instead.
      {{"utm", "--hemisphere", "32.164462", "34.817097"}, "36 north 3560111.980 671339.992\n"},
      {{"utm", "--hemisphere", "-32.164462", "34.817097"}, "36 south 6439888.020 671339.992\n"},
      {{"utm", "--hemisphere", "-0", "33"}, "36 north 0.000 500000.000\n"},
      {{"latlon", "36", "south", "6439888.020", "671339.992"}, "-32.164461997 34.817096998\n"},
      {{"latlon", "36", "North", "3560111.980", "671339.992"}, "32.164461997 34.817096998\n"},
      {{"latlon", "--south", "36", "6439888.020", "671339.992"}, "-32.164461997 34.817096998\n"},
      {{"latlon", "--south", "36", "north", "3560111.980", "671339.992"},
       "32.164461997 34.817096998\n"},
      // ITM and the Palestine grid from WGS 84 (Jerusalem), and back; cs2cs EPSG:4326 EPSG:2039
      // gives 222388.824 631702.092, EPSG:28193 172387.935 1131700.116 (PROJ reverses the
      // Palestine 1923 shift approximately, 1.2 cm off here).
      {{"itm", "31.778", "35.2354"}, "222388.824 631702.092\n"},
      {{"itm", "--inverse", "222388.824", "631702.092"}, "31.778000004 35.235399998\n"},
      {{"itm", "-p", "1", "--inverse", "--", "222388.824", "631702.092"}, "31.8 35.2\n"},
      {{"palgrid", "--wgs84", "--lat-lon", "31.778", "35.2354"}, "172387.937 1131700.128\n"},
      {{"palgrid", "--wgs84", "35.2354", "31.778"}, "172387.937 1131700.128\n"},
      {{"palgrid", "--palestine-grid", "--wgs84", "35.2354", "31.778"}, "172387.937 131700.128\n"},
      {{"palgrid", "--inverse", "--wgs84", "--lat-lon", "172387.937", "1131700.128"},
       "31.777999996 35.235399996\n"},
      {{"palgrid", "--inverse", "--wgs84", "--palestine-grid", "172387.937", "131700.128"},
       "35.235399996 31.777999996\n"},
      {{"palgrid", "--inverse", "132993.414", "1174655.885"}, "34.817094577 32.164462055\n"},
      {{"palgrid", "--lat-lon", "32.16446205416667", "34.817094582222225"},
       "132993.414 1174655.885\n"},
      // The one decimal rounding: 18 significant digits, then zeros (not the binary expansion
      // std::to_chars wrote), and upper-case NAN and INF.
      {{"utm", "-p", "20", "1", "2"},
       "31 110547.10570045691600000000 388736.18772109621200000000\n"},
      {{"utm", "-p", "400", "0", "33"},
       "36 0." + std::string(400, '0') + " 500000." + std::string(400, '0') + "\n"},
      {{"latlon", "36", "1e300", "1e300"}, "-INF -INF\n"},
      {{"itm", "--inverse", "1e300", "1"}, "NAN NAN\n"},
  };
  for (const Row& row : rows) {
    // No input is passed, so the points can come from the arguments alone.
    const CliResult result = RunCli(row.args);
    SCOPED_TRACE(testing::PrintToString(row.args));
    // The command's error text is added to the failure message, since it usually tells why the
    // status is not 0.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, row.out);
    // A warning on standard error fails the row even when the result and the status are right.
    EXPECT_EQ(result.err, "");
  }
}

// Standard input, one point a line: a result line for each good line, an error line naming the
// line for each bad one, and exit status 1 when there was any. Blanks include tabs and CR; the
// last line needs no newline. The locale never changes the decimal point.
TEST(ProjectionCli, LinesFromStandardInput) {
  // Views are enough here, because the texts in the table are string literals, which last for the
  // whole run.
  struct Row {
    std::string_view source;
    std::vector<std::string> args;
    std::string_view in, out, err;
    int status;
  };
  // In the first row nine lines give four results and five errors, so a bad line doesn't stop the
  // ones after it. An empty line counts as a bad line, but empty input has no lines and ends with
  // status 0. Ranges are checked on the latitudes and longitudes read, not on those latlon prints:
  // zone 61 gives 183 + 1.817 = 184.817. The limits themselves are accepted: longitude 180 gives
  // zone 61, clamped to 60, and -180 gives zone 1.
  const Row rows[] = {
      {"utm, good and bad lines",
       {"utm"},
       "32.164462 34.817097\n"
       "  -32.164462\t34.817097  \n"
       "abc 34.8\n"
       "0 33\r\n"
       "\n"
       "1 2 3\n"
       "1e400 2\n"
       "+0 nan\n"
       "-90 12",
       "36 3560111.980 671339.992\n"
       "36 6439888.020 671339.992\n"
       "36 0.000 500000.000\n"
       "33 2035.057 500000.000\n",
       "wayferry-cli: line 3: expected LAT LON, got \"abc 34.8\"\n"
       "wayferry-cli: line 5: expected LAT LON, got \"\"\n"
       "wayferry-cli: line 6: expected LAT LON, got \"1 2 3\"\n"
       "wayferry-cli: line 7: expected LAT LON, got \"1e400 2\"\n"
       "wayferry-cli: line 8: expected LAT LON, got \"+0 nan\"\n",
       1},
      {"latlon, the zone must be an integer",
       {"latlon", "-p", "8"},
       "36 3560112 671340\n36.5 3560112 671340\n61 3560112 671340\n",
       "32.16446218 34.81709709\n32.16446218 184.81709709\n",
       "wayferry-cli: line 2: expected ZONE [north|south] NORTHING EASTING, got \"36.5 3560112 "
       "671340\"\n",
       1},
      {"latitude and longitude out of range, every command that reads them",
       {"utm"},
       "90 180\n-90.0000001 33\n45 -180.5\n-90 -180\n",
       "60 9997964.943 500000.000\n1 2035.057 500000.000\n",
       "wayferry-cli: line 2: latitude out of range -90 to 90, got \"-90.0000001 33\"\n"
       "wayferry-cli: line 3: longitude out of range -180 to 180, got \"45 -180.5\"\n",
       1},
      {"itm, a latitude out of range",
       {"itm"},
       "31.778 35.2354\n91 35\n",
       "222388.824 631702.092\n",
       "wayferry-cli: line 2: latitude out of range -90 to 90, got \"91 35\"\n",
       1},
      {"palgrid, longitude first: the second number is the latitude",
       {"palgrid"},
       "190 31\n35 120\n",
       "",
       "wayferry-cli: line 1: longitude out of range -180 to 180, got \"190 31\"\n"
       "wayferry-cli: line 2: latitude out of range -90 to 90, got \"35 120\"\n",
       1},
      {"palgrid --lat-lon --wgs84",
       {"palgrid", "--lat-lon", "--wgs84"},
       "31.778 35.2354\n-95 35\n",
       "172387.937 1131700.128\n",
       "wayferry-cli: line 2: latitude out of range -90 to 90, got \"-95 35\"\n",
       1},
      {"latlon, hemisphere words and --south",
       {"latlon", "--south"},
       "36 6439888.020 671339.992\n36 north 3560111.980 671339.992\n36 north -1 500000\n"
       "36 south 0 500000\n36 -6439888.020 671339.992\n36 east 1 500000\n",
       "-32.164461997 34.817096998\n32.164461997 34.817096998\n",
       "wayferry-cli: line 3: a northern grid northing is 0 or more, got \"36 north -1 500000\"\n"
       "wayferry-cli: line 4: a southern grid northing is above 0, got \"36 south 0 500000\"\n"
       "wayferry-cli: line 5: a southern grid northing is above 0, got \"36 -6439888.020 "
       "671339.992\"\n"
       "wayferry-cli: line 6: expected ZONE [north|south] NORTHING EASTING, got \"36 east 1 "
       "500000\"\n",
       1},
      {"palgrid, all good",
       {"palgrid"},
       "35.212080555555555 31.734096944444444\n34.817094582222225 32.16446205416667\n",
       "170251.555 1126867.909\n132993.414 1174655.885\n",
       "",
       0},
      {"empty input", {"utm"}, "", "", "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    // German writes a comma for the decimal point, so reading or printing that followed the locale
    // would fail on the second pass. Both passes are held to the same expected text.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
      const CliResult result = RunCli(row.args, row.in, locale);
      // The trace names only the row, so each check adds the locale that was in use.
      EXPECT_EQ(result.status, row.status) << locale;
      EXPECT_EQ(result.out, row.out) << locale;
      EXPECT_EQ(result.err, row.err) << locale;
    }
  }
}

// Many lines of differing lengths, so that lines straddle the boundaries of the blocks read and
// written; a bad line far down keeps its right number.
TEST(ProjectionCli, ManyLinesKeepTheirOrderAndNumbers) {
  // At 26 bytes a result, the 199999 good lines give about 5.2 MB of output, far more than one
  // block.
  constexpr int kLines = 200000;
  constexpr int kBadLine = 150001;
  std::string input;
  std::string expected;
  for (int line = 1; line <= kLines; ++line) {
    // The bad line goes into the input but adds nothing to the expected output. It still counts as
    // a line, so the lines after it keep their numbers and their sign.
    if (line == kBadLine) {
      input += "32.164462 x34.817097\n";
      continue;
    }
    input.append(static_cast<std::size_t>(line % 7), ' ');
    // Odd lines are northern points and even lines southern ones, so a line that is lost, doubled
    // or swapped with its neighbour changes the output.
    input += line % 2 ? "32.164462 34.817097\n" : "-32.164462 34.817097\n";
    expected += line % 2 ? "36 3560111.980 671339.992\n" : "36 6439888.020 671339.992\n";
  }
  const CliResult result = RunCli({"utm"}, input);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "wayferry-cli: line 150001: expected LAT LON, got \"32.164462 x34.817097\"\n");
  // Compared inside EXPECT_TRUE so that a mismatch reports the two sizes; EXPECT_EQ would try to
  // print megabytes of text.
  EXPECT_TRUE(result.out == expected)
      << "output of " << result.out.size() << " bytes, expected " << expected.size();
}

// A command line that can't be understood ends with status 2, before anything is written to
// standard output. The first line of standard error names the mistake and the usage of the command
// concerned follows. Text that isn't a number is a usage error here, while the same text in a line
// of standard input is a bad line with status 1.
TEST(ProjectionCli, UsageErrors) {
  // The first argument must be the name of the command, because the check of the usage text is
  // built from it.
  struct Row {
    std::vector<std::string> args;
    std::string_view firstLine;
  };
  // Options belong to their command: --south is known to latlon but not to utm, and --zone to utm
  // but not to latlon or palgrid. 401 decimals is one more than the largest number accepted. The
  // hemisphere has to be the whole word, so S is refused, and the zone must be an integer, so 36.5
  // is refused as well.
  const Row rows[] = {
      {{"utm", "--bogus", "1", "2"}, "wayferry-cli: unknown option --bogus"},
      {{"utm", "32"}, "wayferry-cli: expected LAT LON or no coordinates at all"},
      {{"utm", "abc", "34"}, "wayferry-cli: expected LAT LON as numbers"},
      {{"utm", "nan", "34"}, "wayferry-cli: expected LAT LON as numbers"},
      {{"utm", "-p"}, "wayferry-cli: option -p needs a value"},
      {{"utm", "-p", "401", "1", "2"}, "wayferry-cli: -p takes a number of decimals from 0 to 400"},
      {{"utm", "--south", "1", "2"}, "wayferry-cli: unknown option --south"},
      {{"latlon", "--hemisphere", "36", "1", "2"}, "wayferry-cli: unknown option --hemisphere"},
      {{"latlon", "36", "1", "2", "3", "4"},
       "wayferry-cli: expected ZONE [north|south] NORTHING EASTING or no coordinates at all"},
      {{"latlon", "36", "S", "1", "2"},
       "wayferry-cli: expected ZONE [north|south] NORTHING EASTING as numbers"},
      {{"itm", "--wgs84", "31", "35"}, "wayferry-cli: unknown option --wgs84"},
      {{"itm", "--inverse", "1"},
       "wayferry-cli: expected EASTING NORTHING or no coordinates at all"},
      {{"palgrid", "--zone", "36", "35", "32"}, "wayferry-cli: unknown option --zone"},
      {{"palgrid", "--inverse", "--lat-lon", "x", "1"}, "wayferry-cli: expected X Y as numbers"},
      {{"utm", "--zone", "x", "1", "2"}, "wayferry-cli: --zone takes a zone number, not x"},
      {{"latlon", "--zone", "36", "1", "2", "3"}, "wayferry-cli: unknown option --zone"},
      {{"latlon", "36.5", "3560112", "671340"},
       "wayferry-cli: expected ZONE [north|south] NORTHING EASTING as numbers"},
      {{"palgrid", "--bessel", "35", "32"}, "wayferry-cli: unknown option --bessel"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    // The input holds a good point for utm, itm and palgrid. If one of them went on to read
    // standard input after the mistake, it would print a result and the check for empty output
    // would fail.
    const CliResult result = RunCli(row.args, "32 35\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    // When there is no newline, find gives npos and substr takes the whole text, so a message
    // without a line end is still compared.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), row.firstLine);
    // The blank after the command name makes sure that the whole word matches and not just the
    // start of a longer one.
    EXPECT_NE(result.err.find("usage: wayferry-cli " + row.args.front() + " "), std::string::npos)
        << result.err;
  }
}

// Help that was asked for is a success and goes to standard output, unlike the usage text after a
// mistake, which goes to standard error. Each synopsis has to appear word for word somewhere in
// the text; palgrid has two, one for each direction.
TEST(ProjectionCli, HelpDescribesTheCommands) {
  const CliResult result = RunCli({"--help"});
  EXPECT_EQ(result.status, 0);
  for (const std::string_view synopsis :
       {"wayferry-cli utm [--bessel] [--zone Z] [--hemisphere] [-p N] [LAT LON]",
        "wayferry-cli latlon [--bessel] [--south] [-p N] [ZONE [north|south] NORTHING EASTING]",
        "wayferry-cli itm [--inverse] [-p N] [LAT LON | EASTING NORTHING]",
        "wayferry-cli palgrid [--wgs84] [--palestine-grid] [--lat-lon] [-p N] [LON LAT]",
        "wayferry-cli palgrid --inverse [--wgs84] [--palestine-grid] [--lat-lon] [-p N] [X Y]"}) {
    EXPECT_NE(result.out.find(synopsis), std::string::npos) << synopsis;
  }
}

// Every worked example of the help ("$ wayferry-cli ..." and the line it prints) holds. The
// examples that read walk.log read the walk fixture; those that pipe one command into another
// are run as that pipe, and a long output is shown by its first line and "...".
TEST(ProjectionCli, HelpExamplesPrintWhatTheHelpSays) {
  // The help text is both the list of commands to run and the source of the expected output, so a
  // changed example is tested without touching this code.
  const CliResult help = RunCli({"--help"});
  std::istringstream lines(help.out);
  std::string line;
  int examples = 0;
  // One folder serves all the examples, so that each of them is run with walk.log in place under
  // the name the help uses.
  const wayferry::test::TempDir folder;
  std::filesystem::copy_file(wayferry::test::DataPath("figures-walk.log"), folder / "walk.log");
  while (std::getline(lines, line)) {
    const std::size_t prompt = line.find("$ wayferry-cli ");
    if (prompt == std::string::npos) continue;
    std::string printed;
    // The line after the prompt is the expected output. It is consumed here and is not searched
    // for a prompt itself; help that ends right after a prompt stops the test.
    ASSERT_TRUE(std::getline(lines, printed)) << line;
    std::string out;
    int status = 0;
    // Adding 2 skips "$ ", so the view starts at wayferry-cli. It points into line, which must not
    // change until the loop below is done.
    std::string_view commands = std::string_view(line).substr(prompt + 2);
    // Each pass runs one command of the pipe, with the output of the pass before as its standard
    // input. For "wayferry-cli utm ... | wayferry-cli latlon" the first pass gets empty input and
    // the second gets the text utm printed. The commands run one after the other, not at the same
    // time.
    while (!commands.empty()) {
      const std::size_t bar = commands.find(" | ");
      std::istringstream words(std::string(commands.substr(0, bar)));
      std::vector<std::string> args;
      // Words are split at blanks alone, with no shell involved. Quotes, redirection or wildcards
      // in an example would reach the command as plain text.
      for (std::string word; words >> word;) args.push_back(word);
      ASSERT_EQ(args.front(), "wayferry-cli") << line;
      // The runner takes the arguments without the program name.
      args.erase(args.begin());
      const CliResult result =
          wayferry::test::RunCli(args, folder, {.standardInput = out, .locale = "C"});
      // The highest status is kept, so a failure early in the pipe isn't hidden by a later command
      // that succeeds.
      status = std::max(status, result.status);
      out = result.out;
      // The 3 skips " | ". After the last command the view becomes empty, which ends the loop.
      commands = bar == std::string_view::npos ? std::string_view() : commands.substr(bar + 3);
    }
    const std::size_t indent = printed.find_first_not_of(' ');
    EXPECT_EQ(status, 0) << line;
    // The position is kept because telling a shortened output from a whole one takes a look at the
    // line after it, which may already belong to the next example.
    std::streampos next = lines.tellg();
    std::string more;
    if (std::getline(lines, more) && more.find_first_not_of(' ') != std::string::npos &&
        more.substr(more.find_first_not_of(' ')) == "...") {
      // For a shortened example only the first line is compared, without the indentation of the
      // help. If the output had no newline, npos + 1 would be 0 and the comparison would be with
      // an empty string, which fails.
      EXPECT_EQ(out.substr(0, out.find('\n') + 1), printed.substr(indent) + "\n") << line;
      // The "..." promises more than the line shown, so there has to be output after it.
      EXPECT_GT(out.size(), out.find('\n') + 1) << line;
    } else {
      // Gives the line back to the outer loop. Without this, a prompt that directly follows the
      // output would be skipped and its example not run.
      lines.seekg(next);
      EXPECT_EQ(out, printed.substr(indent) + "\n") << line;
    }
    ++examples;
  }
  // Guards against a test that passes because it found nothing, for instance after a change in how
  // the help writes its prompt.
  EXPECT_GE(examples, 13);
}

// utm --hemisphere | latlon gives back every point, north and south, east and west, in zones
// across the globe: the round trip through the text (3 decimals of metres, 9 of degrees).
// The same for itm and palgrid --wgs84 with their inverses.
TEST(ProjectionCli, PipesThroughTheInverseGiveThePointsBack) {
  std::string utmPoints, israelPoints;
  std::vector<std::pair<double, double>> utmExpected, israelExpected;
  // 42 latitudes by 50 longitudes, 2100 points, the equator among them. The steps are multiples of
  // 0.25, which a double holds exactly and the six decimals of std::to_string write in full, so
  // the expected values equal the text that is sent.
  for (double latitude = -80; latitude <= 84; latitude += 4) {
    for (double longitude = -179.5; longitude < 180; longitude += 7.25) {
      utmPoints += std::to_string(latitude) + " " + std::to_string(longitude) + "\n";
      utmExpected.emplace_back(latitude, longitude);
    }
  }
  // 16 latitudes by 7 longitudes, 112 points, shared by the itm and palgrid pipes.
  for (double latitude = 29.5; latitude <= 33.25; latitude += 0.25) {
    for (double longitude = 34.25; longitude <= 35.75; longitude += 0.25) {
      israelPoints += std::to_string(latitude) + " " + std::to_string(longitude) + "\n";
      israelExpected.emplace_back(latitude, longitude);
    }
  }
  // The points and expected values are references to the strings and vectors above, which must not
  // change while the table is in use.
  struct Pipe {
    std::vector<std::string> there, back;
    const std::string& points;
    const std::vector<std::pair<double, double>>& expected;
  };
  // Each pair has to agree on the layout of the text between the two commands. utm needs
  // --hemisphere so that latlon can tell south from north, and palgrid needs --lat-lon on both
  // sides because the points are written latitude first.
  const Pipe pipes[] = {
      {{"utm", "--hemisphere"}, {"latlon"}, utmPoints, utmExpected},
      {{"itm"}, {"itm", "--inverse"}, israelPoints, israelExpected},
      {{"palgrid", "--wgs84", "--lat-lon"},
       {"palgrid", "--inverse", "--wgs84", "--lat-lon"},
       israelPoints,
       israelExpected},
  };
  for (const Pipe& pipe : pipes) {
    SCOPED_TRACE(testing::PrintToString(pipe.there));
    const CliResult there = RunCli(pipe.there, pipe.points);
    // A failed first command ends the test, since its partial output would only cause misleading
    // errors in the second.
    ASSERT_EQ(there.status, 0) << there.err;
    const CliResult back = RunCli(pipe.back, there.out);
    ASSERT_EQ(back.status, 0) << back.err;
    std::istringstream lines(back.out);
    std::size_t count = 0;
    // Reading stops at the end of the text or at the first word that isn't a number. Either way
    // the count checked after the loop shows whether points are missing.
    for (double latitude = 0, longitude = 0; lines >> latitude >> longitude; ++count) {
      // Checked before the vector is indexed, so surplus output fails the test and doesn't read
      // past the end.
      ASSERT_LT(count, pipe.expected.size());
      const auto [expectedLatitude, expectedLongitude] = pipe.expected[count];
      // 1e-8 degrees of latitude is 1.1 mm; the grid text is rounded to 0.5 mm.
      constexpr double kTolerance = 1e-8;
      EXPECT_NEAR(latitude, expectedLatitude, kTolerance) << "line " << count + 1;
      // A degree of longitude shrinks with the cosine of the latitude, so dividing by it allows
      // the same distance on the ground everywhere. At 84 degrees the cosine is about 0.105 and
      // the tolerance grows to about 9.6e-8 degrees.
      EXPECT_NEAR(longitude, expectedLongitude,
                  kTolerance / std::cos(expectedLatitude * std::numbers::pi / 180))
          << "line " << count + 1;
    }
    EXPECT_EQ(count, pipe.expected.size());
  }
  // Without the word latlon takes utm's southern northing for a northern one: 56 N, not 33.9 S.
  const CliResult plain = RunCli({"latlon"}, RunCli({"utm"}, "-33.8568 151.2153\n").out);
  EXPECT_EQ(plain.out.substr(0, plain.out.find(' ')), "56.386335566");
}

// A person at a terminal is told what to type; the lines are then read as from a file.
TEST(ProjectionCli, TerminalInputGetsAHint) {
  // A pseudo-terminal gives the command a standard input that really is a terminal, which a file
  // or pipe can't do. O_NOCTTY keeps it from becoming the controlling terminal of the test
  // process.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // The terminal side can be opened only after grantpt and unlockpt. It is opened before the fork,
  // so the child inherits the descriptor.
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const wayferry::test::TempDir folder;
  // The paths are built before the fork, so the child needs no memory allocation of its own. Files
  // are used for the output because the child can fill them without the parent reading at the same
  // time.
  const std::string outPath = folder / "out", errPath = folder / "err";
  const pid_t child = ::fork();
  // The child makes only system calls before it becomes the command. If execl returns, _exit ends
  // the child without running destructors or the rest of the test a second time, and status 127
  // makes the parent's check fail.
  if (child == 0) {
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::dup2(terminal, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execl(WAYFERRY_CLI, WAYFERRY_CLI, "itm", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // A line, then the end-of-file character at the start of the next.
  const std::string typed = "31.778 35.2354\n\x04";
  // The text waits in the terminal's queue, so it doesn't matter whether the child has started
  // reading yet.
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  // Both ends stay open until the child has ended, because closing the master earlier would hang
  // up the terminal it reads from.
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(terminal);
  ::close(master);
  // The exit status has a meaning only when the child ended normally, so WIFEXITED is tested
  // first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(wayferry::test::ReadFile(outPath), "222388.824 631702.092\n");
  // The hint goes to standard error, so standard output holds nothing but results even when a
  // person types the points.
  EXPECT_EQ(wayferry::test::ReadFile(errPath),
            "wayferry-cli: reading LAT LON from the terminal, one point a line (Ctrl-D ends)\n");
}

// Points given as arguments are held to the same ranges: exit status 1, no result.
TEST(ProjectionCli, OnePointOutOfRange) {
  struct Row {
    std::vector<std::string> args;
    std::string_view err;
  };
  // Without standard input there is no line number in the message. The quoted text is the
  // coordinates joined by single blanks, leaving out the options: "--zone 36 32 -181" is reported
  // as "32 -181". For latlon it includes the zone and the hemisphere word.
  const Row rows[] = {
      {{"utm", "90.5", "33"}, "wayferry-cli: latitude out of range -90 to 90, got \"90.5 33\"\n"},
      {{"utm", "--zone", "36", "32", "-181"},
       "wayferry-cli: longitude out of range -180 to 180, got \"32 -181\"\n"},
      {{"itm", "-91", "35"}, "wayferry-cli: latitude out of range -90 to 90, got \"-91 35\"\n"},
      {{"palgrid", "--lat-lon", "32", "200"},
       "wayferry-cli: longitude out of range -180 to 180, got \"32 200\"\n"},
      {{"latlon", "36", "south", "-5", "500000"},
       "wayferry-cli: a southern grid northing is above 0, got \"36 south -5 500000\"\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    const CliResult result = RunCli(row.args);
    // Status 1 and not 2: the command line is well formed and only the values are refused, as for
    // a bad line of standard input.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, row.err);
  }
}

}  // namespace

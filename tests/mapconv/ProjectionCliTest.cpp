// wayferry-cli utm, latlon and palgrid, run as a separate process: exit status, standard output
// and standard error, with points on the command line and line by line from standard input.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "CliRunner.h"

namespace {

using wayferry::test::CliResult;

// Runs wayferry-cli with `args`, `input` as its standard input and LC_ALL set to `locale`.
CliResult RunCli(const std::vector<std::string>& args, std::string_view input = {},
                 const char* locale = "C") {
  const wayferry::test::TempDir folder;
  return wayferry::test::RunCli(args, folder, {.standardInput = input, .locale = locale});
}

TEST(ProjectionCli, OnePointFromTheCommandLine) {
  struct Row {
    std::vector<std::string> args;
    std::string_view out;
  };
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
  };
  for (const Row& row : rows) {
    const CliResult result = RunCli(row.args);
    SCOPED_TRACE(testing::PrintToString(row.args));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, "");
  }
}

// Standard input, one point a line: a result line for each good line, an error line naming the
// line for each bad one, and exit status 1 when there was any. Blanks include tabs and CR; the
// last line needs no newline. The locale never changes the decimal point.
TEST(ProjectionCli, LinesFromStandardInput) {
  struct Row {
    std::string_view source;
    std::vector<std::string> args;
    std::string_view in, out, err;
    int status;
  };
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
       "wayferry-cli: line 2: expected ZONE NORTHING EASTING, got \"36.5 3560112 671340\"\n",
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
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
      const CliResult result = RunCli(row.args, row.in, locale);
      EXPECT_EQ(result.status, row.status) << locale;
      EXPECT_EQ(result.out, row.out) << locale;
      EXPECT_EQ(result.err, row.err) << locale;
    }
  }
}

// Many lines of differing lengths, so that lines straddle the boundaries of the blocks read and
// written; a bad line far down keeps its right number.
TEST(ProjectionCli, ManyLinesKeepTheirOrderAndNumbers) {
  constexpr int kLines = 200000;
  constexpr int kBadLine = 150001;
  std::string input;
  std::string expected;
  for (int line = 1; line <= kLines; ++line) {
    if (line == kBadLine) {
      input += "32.164462 x34.817097\n";
      continue;
    }
    input.append(static_cast<std::size_t>(line % 7), ' ');
    input += line % 2 ? "32.164462 34.817097\n" : "-32.164462 34.817097\n";
    expected += line % 2 ? "36 3560111.980 671339.992\n" : "36 6439888.020 671339.992\n";
  }
  const CliResult result = RunCli({"utm"}, input);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "wayferry-cli: line 150001: expected LAT LON, got \"32.164462 x34.817097\"\n");
  EXPECT_TRUE(result.out == expected)
      << "output of " << result.out.size() << " bytes, expected " << expected.size();
}

TEST(ProjectionCli, UsageErrors) {
  struct Row {
    std::vector<std::string> args;
    std::string_view firstLine;
  };
  const Row rows[] = {
      {{"utm", "--bogus", "1", "2"}, "wayferry-cli: unknown option --bogus"},
      {{"utm", "32"}, "wayferry-cli: expected LAT LON or no coordinates at all"},
      {{"utm", "abc", "34"}, "wayferry-cli: expected LAT LON as numbers"},
      {{"utm", "nan", "34"}, "wayferry-cli: expected LAT LON as numbers"},
      {{"utm", "-p"}, "wayferry-cli: option -p needs a value"},
      {{"utm", "-p", "21", "1", "2"}, "wayferry-cli: -p takes a number of decimals from 0 to 20"},
      {{"utm", "--zone", "x", "1", "2"}, "wayferry-cli: --zone takes a zone number, not x"},
      {{"latlon", "--zone", "36", "1", "2", "3"}, "wayferry-cli: unknown option --zone"},
      {{"latlon", "36.5", "3560112", "671340"},
       "wayferry-cli: expected ZONE NORTHING EASTING as numbers"},
      {{"palgrid", "--bessel", "35", "32"}, "wayferry-cli: unknown option --bessel"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    const CliResult result = RunCli(row.args, "32 35\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), row.firstLine);
    EXPECT_NE(result.err.find("usage: wayferry-cli " + row.args.front() + " "), std::string::npos)
        << result.err;
  }
}

TEST(ProjectionCli, HelpDescribesTheCommands) {
  const CliResult result = RunCli({"--help"});
  EXPECT_EQ(result.status, 0);
  for (const std::string_view synopsis :
       {"wayferry-cli utm [--bessel] [--zone Z] [-p N] [LAT LON]",
        "wayferry-cli latlon [--bessel] [-p N] [ZONE NORTHING EASTING]",
        "wayferry-cli palgrid [-p N] [LON LAT]"}) {
    EXPECT_NE(result.out.find(synopsis), std::string::npos) << synopsis;
  }
}

}  // namespace

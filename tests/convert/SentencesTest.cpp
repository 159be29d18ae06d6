// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Coordinate text to the receiver's waypoint and route files. Expected sentences carry their
// NMEA checksums as an independent calculation gave them.
#include "convert/Sentences.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>

#include "convert/ConversionRun.h"
#include "convert/Errors.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

using test::CrLfLines;
using test::ReadFile;
using test::RunHarness;
using test::TempDir;
using test::WriteFile;

// Converts the coordinate text with letter K and date 12/15/26; the output file's content.
std::string ConvertText(ConversionKind kind, const std::string& text, RunHarness& harness,
                        TempDir& dir) {
  WriteFile(dir / "in.txt", text);
  return ReadFile(harness.Convert(kind, dir / "in.txt").output).value_or("<no output>");
}

std::string ConvertText(ConversionKind kind, const std::string& text) {
  TempDir dir;
  RunHarness harness;
  return ConvertText(kind, text, harness, dir);
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
  return lines;
}

std::vector<std::string> Fields(const std::string& sentence) {
  std::vector<std::string> fields;
  std::stringstream in(sentence.substr(0, sentence.find('*')));
  for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
  if (!sentence.empty() && sentence[sentence.find('*') - 1] == ',') fields.emplace_back();
  return fields;
}

// True when the two digits after "*" are the exclusive-or of the characters between "$" and "*".
bool ChecksumHolds(const std::string& sentence) {
  const auto star = sentence.rfind('*');
  if (sentence.empty() || sentence[0] != '$' || star == std::string::npos) return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(sentence[i]);
  char expected[3];
  std::snprintf(expected, sizeof expected, "%02X", sum);
  return sentence.substr(star + 1) == expected;
}

TEST(WaypointFile, ThreePointExample) {
  RunHarness harness;
  TempDir dir;
  EXPECT_EQ(ConvertText(ConversionKind::kTextToWaypoints,
                        CrLfLines({"320327.360000 351220.700000", "32041.500000 35130.000000",
                                   "320410.200000 351330.600000"}),
                        harness, dir),
            CrLfLines({"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D",
                       "$PMGNWPL,3204.025,N,03513.000,E,0000,M,K0001,,a*28",
                       "$PMGNWPL,3204.170,N,03513.510,E,0000,M,K0002,,a*2E", "$PMGNCMD,END*3D"}));
  EXPECT_EQ(harness.listBox1.lines.size(), 3u);
  EXPECT_EQ(harness.listBox2.lines.size(), 3u);  // the terminator is not echoed
  EXPECT_EQ(harness.listBox3.lines, std::vector<std::string>{"Convertion Completed."});
}

// Coordinate text to receiver files byte for byte (letter K, date 12/15/26): lines of every shape
// (control characters after the seconds, seconds of 60 and more, an empty line, left out) to a
// waypoint file; duplicates, the origin and two routes, the second of an odd count, to a route
// file.
TEST(TextToDevice, Golden) {
  struct Row {
    ConversionKind kind;
    std::string input, expected;
  };
  const Row rows[] = {
      {ConversionKind::kTextToWaypoints, "waypoint-text.txt", "waypoint-text.expected.UPT"},
      {ConversionKind::kTextToRoutes, "route-text.txt", "route-text.expected.RTE"},
  };
  for (const auto& row : rows) {
    TempDir dir;
    std::filesystem::copy_file(test::DataPath(row.input), dir / row.input);
    RunHarness harness;
    const RunResult result = harness.Convert(row.kind, dir / row.input);
    EXPECT_EQ(ReadFile(result.output), ReadFile(test::DataPath(row.expected))) << row.input;
  }
}

// Check fix for seconds above 59.97 dropping a whole minute (314659.990000 gave 3146.000, a point
// 1.85 km off): a fraction that rounds to 1.000 carries into the minutes and degrees, in both
// kinds, where the DDMM is digits with minutes below 60 and the degrees stay in range.
TEST(TextToDevice, AWholeMinuteCarries) {
  struct Row {
    const char* name;
    std::string line;
    std::string latitude, longitude;  // as the waypoint sentence writes them
  };
  const Row rows[] = {
      {"into the minutes", "314659.990000 351259.990000", "3147.000", "03513.000"},
      {"into the degrees", "315959.990000 355959.990000", "3200.000", "03600.000"},
      {"to 100 degrees of longitude", "315959.990000 995959.990000", "3200.000", "10000.000"},
      {"to 90 degrees of latitude", "895959.990000 005959.990000", "9000.000", "00100.000"},
      {"the band's ends", "314659.970001 351260.029999", "3147.000", "03513.000"},
      {"below the band", "314659.969999 351259.940000", "3146.999", "03512.999"},
      {"beyond the band", "314660.040000 351261.000000", "3146.001", "03512.017"},
      {"beyond 90 degrees of latitude", "905959.990000 351220.700000", "9059.000", "03512.345"},
      {"minutes of 60 and more", "316059.990000 359959.990000", "3160.000", "03599.000"},
  };
  for (const auto& row : rows) {
    for (const auto kind : {ConversionKind::kTextToWaypoints, ConversionKind::kTextToRoutes}) {
      const std::string written = ConvertText(kind, row.line + "\r\n");
      const std::string expected =
          "$PMGNWPL," + row.latitude + ",N," + row.longitude + ",E,0000,M,K0000,,a*";
      EXPECT_EQ(written.substr(0, expected.size()), expected) << row.name;
    }
  }
  // A DDMM that is not digits has nothing to carry into: the line is refused.
  for (const auto kind : {ConversionKind::kTextToWaypoints, ConversionKind::kTextToRoutes}) {
    TempDir dir;
    RunHarness harness;
    WriteFile(dir / "in.txt", "3a4659.990000 35 259.990000\r\n");
    EXPECT_THROW(harness.Convert(kind, dir / "in.txt"), EWrongKind);
  }
  // The route file's duplicate nudge lifts a longitude of .999 to 1.000, which carries; the next
  // duplicate compares with the value the nudge made, as ever, and is not lifted.
  const std::string route =
      ConvertText(ConversionKind::kTextToRoutes,
                  CrLfLines({"320327.360000 351259.940000", "320327.360000 351259.940000",
                             "320327.360000 351259.940000"}));
  EXPECT_NE(route.find("$PMGNWPL,3203.456,N,03512.999,E,0000,M,K0000,"), std::string::npos);
  EXPECT_NE(route.find("$PMGNWPL,3203.456,N,03513.000,E,0000,M,K0001,"), std::string::npos);
  EXPECT_NE(route.find("$PMGNWPL,3203.456,N,03512.999,E,0000,M,K0002,"), std::string::npos);
}

// Lines of the less common shapes, cut at their fixed places; lines of no position are refused.
TEST(WaypointFile, LinesOfEveryShapeGiveTheirSentences) {
  struct Row {
    const char* name;
    std::string line, sentence;  // the sentence as the line's waypoint number 0; empty: refused
  };
  const Row rows[] = {
      {"no blank", "320327.360000", ""},
      {"two blanks", "320327.360000  351220.700000", ""},
      {"control characters after the seconds", "320327.360000 351220.700000\t \x01",
       "$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D"},
      {"a minute of seconds carries, more are not folded", "320360.000000 351299.000000",
       "$PMGNWPL,3204.000,N,03512.650,E,0000,M,K0000,,a*2C"},
      {"seconds just below a minute carry", "320359.980000 351259.940000",
       "$PMGNWPL,3204.000,N,03512.999,E,0000,M,K0000,,a*26"},
      {"negative seconds", "3203-27.360000 351220.700000", ""},
      {"seconds with a leading zero", "320401.500000 351300.000000",
       "$PMGNWPL,3204.025,N,03513.000,E,0000,M,K0000,,a*29"},
  };
  for (const auto& row : rows) {
    if (row.sentence.empty()) {
      TempDir dir;
      RunHarness harness;
      WriteFile(dir / "in.txt", row.line + "\r\n");
      EXPECT_THROW(harness.Convert(ConversionKind::kTextToWaypoints, dir / "in.txt"), EWrongKind)
          << row.name;
      continue;
    }
    EXPECT_EQ(ConvertText(ConversionKind::kTextToWaypoints, row.line + "\r\n"),
              CrLfLines({row.sentence, "$PMGNCMD,END*3D"}))
        << row.name;
  }
  // Check fix for an empty line that became a waypoint at 0 0: it is left out, and the names run
  // on over the lines of points.
  EXPECT_EQ(
      ConvertText(ConversionKind::kTextToWaypoints,
                  CrLfLines({"320327.360000 351220.700000", "", "320327.360000 351220.700000", ""})),
      CrLfLines({"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D",
                 "$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0001,,a*2C", "$PMGNCMD,END*3D"}));
  // Nothing to convert: the terminator alone.
  EXPECT_EQ(ConvertText(ConversionKind::kTextToWaypoints, ""), CrLfLines({"$PMGNCMD,END*3D"}));
}

TEST(WaypointNames, ZeroPaddingChangesAtPowersOfTen) {
  const std::pair<std::int64_t, const char*> rows[] = {
      {0, "K0000"},   {9, "K0009"},   {10, "K0010"},   {99, "K0099"},
      {100, "K0100"}, {999, "K0999"}, {1000, "K1000"}, {10000, "K10000"},
  };
  // The names in a whole file of 10001 lines, each sentence with its own checksum.
  std::string input;
  for (int i = 0; i <= 10000; ++i) input += "320327.360000 351220.700000\r\n";
  const auto lines = SplitCrLf(ConvertText(ConversionKind::kTextToWaypoints, input));
  ASSERT_EQ(lines.size(), 10002u);
  for (const auto& [number, name] : rows) {
    EXPECT_EQ(Fields(lines[static_cast<std::size_t>(number)])[7], name);
  }
  EXPECT_EQ(lines[10000], "$PMGNWPL,3203.456,N,03512.345,E,0000,M,K10000,,a*1C");
  for (const auto& line : lines) ASSERT_TRUE(ChecksumHolds(line)) << line;
}

TEST(RouteFile, ThreePointExample) {
  EXPECT_EQ(ConvertText(ConversionKind::kTextToRoutes,
                        CrLfLines({"320327.360000 351220.700000", "32041.500000 35130.000000",
                                   "320410.200000 351330.600000"})),
            CrLfLines({"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D",
                       "$PMGNWPL,3204.025,N,03513.000,E,0000,M,K0001,,a*28",
                       "$PMGNWPL,3204.170,N,03513.510,E,0000,M,K0002,,a*2E",
                       "$PMGNRTE,2,1,c,1,Route 1 12/15/26,K0000,a,K0001,a*40",
                       "$PMGNRTE,2,2,c,1,Route 1 12/15/26,K0002,a,,a*0B", "$PMGNCMD,END*3D"}));
}

// Route sentence r chains the waypoints 2r - 2 and 2r - 1; routes hold at most 21 sentences.
TEST(RouteFile, RoutesOfAtMostTwentyOneSentences) {
  struct Row {
    int waypoints;
    std::vector<int> sentencesPerRoute;
    std::vector<std::pair<std::size_t, std::string>> lines;  // whole lines, by their place
  };
  const Row rows[] = {
      {1, {1}, {{1, "$PMGNRTE,1,1,c,1,Route 1 12/15/26,K0000,a,,a*09"}}},
      {2, {1}, {{2, "$PMGNRTE,1,1,c,1,Route 1 12/15/26,K0000,a,K0001,a*43"}}},
      {3, {2}, {}},
      {42, {21}, {}},
      {43, {21, 1}, {{43 + 21, "$PMGNRTE,1,1,c,2,Route 2 12/15/26,K0042,a,,a*0F"}}},
      {44, {21, 1}, {}},
      {100, {21, 21, 8}, {{100 + 49, "$PMGNRTE,8,8,c,3,Route 3 12/15/26,K0098,a,K0099,a*43"}}},
  };
  for (const auto& row : rows) {
    std::string input;
    for (int i = 0; i < row.waypoints; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "%04d27.360000 351220.700000\r\n", 3000 + i);
      input += line;
    }
    const auto lines = SplitCrLf(ConvertText(ConversionKind::kTextToRoutes, input));
    int total = 0;
    for (int count : row.sentencesPerRoute) total += count;
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(row.waypoints + total + 1));
    EXPECT_EQ(lines.back(), "$PMGNCMD,END*3D");
    for (const auto& [place, line] : row.lines) EXPECT_EQ(lines[place], line);

    std::size_t at = static_cast<std::size_t>(row.waypoints);
    int waypoint = 0;
    for (std::size_t route = 1; route <= row.sentencesPerRoute.size(); ++route) {
      const int count = row.sentencesPerRoute[route - 1];
      for (int number = 1; number <= count; ++number, ++at, waypoint += 2) {
        const std::string& sentence = lines[at];
        SCOPED_TRACE(std::to_string(row.waypoints) + " waypoints: " + sentence);
        EXPECT_TRUE(ChecksumHolds(sentence));
        const auto fields = Fields(sentence);
        ASSERT_EQ(fields.size(), 10u);
        EXPECT_EQ(fields[0], "$PMGNRTE");
        EXPECT_EQ(fields[1], std::to_string(count));
        EXPECT_EQ(fields[2], std::to_string(number));
        EXPECT_EQ(fields[3], "c");
        EXPECT_EQ(fields[4], std::to_string(route));
        EXPECT_EQ(fields[5], "Route " + std::to_string(route) + " 12/15/26");
        char first[16], second[16];
        std::snprintf(first, sizeof first, "K%04d", waypoint);
        std::snprintf(second, sizeof second, "K%04d", waypoint + 1);
        EXPECT_EQ(fields[6], first);
        EXPECT_EQ(fields[8], waypoint + 1 < row.waypoints ? second : "");
        EXPECT_EQ(fields[7], "a");
        EXPECT_EQ(fields[9], "a");
      }
    }
  }
}

TEST(RouteFile, EmptyInputWritesTheTerminatorAlone) {
  EXPECT_EQ(ConvertText(ConversionKind::kTextToRoutes, ""), CrLfLines({"$PMGNCMD,END*3D"}));
}

// A point equal to the one before moves a thousandth of a minute east; the comparison is with
// the moved value, so a third equal point stays.
TEST(RouteFile, DuplicateNudge) {
  const std::string point = "320327.360000 351220.700000";
  EXPECT_EQ(ConvertText(ConversionKind::kTextToRoutes, CrLfLines({point, point, point, point})),
            CrLfLines({"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D",
                       "$PMGNWPL,3203.456,N,03512.346,E,0000,M,K0001,,a*2F",
                       "$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0002,,a*2F",
                       "$PMGNWPL,3203.456,N,03512.346,E,0000,M,K0003,,a*2D",
                       "$PMGNRTE,2,1,c,1,Route 1 12/15/26,K0000,a,K0001,a*40",
                       "$PMGNRTE,2,2,c,1,Route 1 12/15/26,K0002,a,K0003,a*43", "$PMGNCMD,END*3D"}));
  // A first point at 0, 0 equals the starting values and moves too.
  const auto origin = SplitCrLf(
      ConvertText(ConversionKind::kTextToRoutes, CrLfLines({"00000.000000 00000.000000"})));
  ASSERT_FALSE(origin.empty());
  EXPECT_EQ(origin[0], "$PMGNWPL,0000.000,N,00000.001,E,0000,M,K0000,,a*2E");
  // The waypoint file keeps duplicates as they are.
  const auto plain =
      SplitCrLf(ConvertText(ConversionKind::kTextToWaypoints, CrLfLines({point, point})));
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(Fields(plain[1])[3], "03512.345");
}

// A degrees-and-minutes text that is no integer is refused in the first pass, before anything is
// written or echoed: the message quotes the line, and the run carries its number.
TEST(RouteFile, StopsAtADegreesAndMinutesTextThatIsNoInteger) {
  struct Row {
    const char* name;
    std::string badLine;
  };
  const Row rows[] = {
      {"letter in the latitude", "32a327.360000 351220.700000"},
      {"point in the longitude", "320327.360000 35.220.700000"},
      {"two blanks", "320327.360000  351220.700000"},
      {"blank in the latitude", "32 327.360000 351220.700000"},
  };
  for (const auto& row : rows) {
    TempDir dir;
    RunHarness harness;
    WriteFile(dir / "in.txt", CrLfLines({"320327.360000 351220.700000", "32041.500000 35130.000000",
                                         row.badLine, "320410.200000 351330.600000"}));
    try {
      harness.Convert(ConversionKind::kTextToRoutes, dir / "in.txt");
      ADD_FAILURE() << row.name << ": completed";
    } catch (const EWrongKind& error) {
      EXPECT_TRUE(ErrorBoxText(error.Message()).starts_with("'" + row.badLine + "' is not "))
          << row.name;
      EXPECT_EQ(error.Line(), 3u) << row.name;
    }
    // No route file is left behind, and nothing was converted or echoed.
    EXPECT_FALSE(test::Exists(dir / "in.RTE")) << row.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << row.name;
    EXPECT_TRUE(harness.listBox1.lines.empty()) << row.name;
    EXPECT_TRUE(harness.listBox2.lines.empty()) << row.name;
    EXPECT_TRUE(harness.listBox3.lines.empty()) << row.name;
  }
}

// Check fix for a date text given from outside (--date) forging a sentence of its own.
TEST(RouteFile, DateTextLosesCommasStarsAndControlCharacters) {
  TempDir dir;
  RunHarness harness;
  harness.clock = test::FixedClock('K', "15.12.2026, Tue*");
  const auto lines = SplitCrLf(ConvertText(
      ConversionKind::kTextToRoutes, CrLfLines({"320327.360000 351220.700000"}), harness, dir));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "$PMGNRTE,1,1,c,1,Route 1 15.12.2026 Tue,K0000,a,,a*6F");

  // A date text given from outside (wayferry-cli --date) cannot end the sentence and forge a
  // line of its own: its control characters go too.
  harness.clock = test::FixedClock('K', "15.12.2026\r\n$PMGNCMD\t\x7f");
  const auto forged = SplitCrLf(ConvertText(
      ConversionKind::kTextToRoutes, CrLfLines({"320327.360000 351220.700000"}), harness, dir));
  ASSERT_EQ(forged.size(), 3u);
  EXPECT_EQ(forged[1], "$PMGNRTE,1,1,c,1,Route 1 15.12.2026$PMGNCMD,K0000,a,,a*71");
}

TEST(NameLetter, OneStepOfTheGeneratorFromTheTimeOfDay) {
  const std::pair<std::uint32_t, char> rows[] = {
      {0, 'A'}, {1, 'A'}, {1000, 'J'}, {12345678, 'Q'}, {43200000, 'J'}, {86399999, 'S'},
  };
  for (const auto& [milliseconds, letter] : rows) {
    EXPECT_EQ(NameLetterFromTime(milliseconds), letter) << milliseconds;
  }
}

// Northern, eastern points below 100 degrees of longitude survive the way to coordinate text and
// back to the thousandth of a minute, in waypoint files and in route files.
TEST(RoundTrip, PositionsSurviveToTheThousandthOfAMinute) {
  std::mt19937 random(20261215);
  const auto pick = [&random](unsigned below) { return static_cast<unsigned>(random() % below); };
  std::vector<std::pair<std::string, std::string>> points;  // DDMM.mmm, DDDMM.mmm
  for (int i = 0; i < 2000; ++i) {
    char latitude[16], longitude[16];
    std::snprintf(latitude, sizeof latitude, "%02u%02u.%03u", pick(90), pick(60), pick(1000));
    std::snprintf(longitude, sizeof longitude, "%03u%02u.%03u", pick(100), pick(60), pick(1000));
    points.emplace_back(latitude, longitude);
  }
  points.emplace_back("0000.000", "00000.000");
  points.emplace_back("8959.999", "09959.999");

  for (const auto& [deviceKind, textKind, extension] :
       {std::tuple{ConversionKind::kWaypointsToText, ConversionKind::kTextToWaypoints, ".UPT"},
        std::tuple{ConversionKind::kRoutesToText, ConversionKind::kTextToRoutes, ".RTE"}}) {
    TempDir dir;
    std::vector<std::string> device;
    for (std::size_t i = 0; i < points.size(); ++i) {
      device.push_back("$PMGNWPL," + points[i].first + ",N," + points[i].second + ",E,0000,M,P" +
                       std::to_string(i) + ",,a*00");
    }
    device.push_back("$PMGNCMD,END*3D");
    WriteFile(dir / "trip.dev", CrLfLines(device));
    RunHarness harness;
    harness.Convert(deviceKind, dir / "trip.dev");
    harness.Convert(textKind, dir / "trip.TXT");
    const auto back = SplitCrLf(ReadFile(dir / (std::string("trip") + extension)).value());
    ASSERT_GE(back.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto fields = Fields(back[i]);
      ASSERT_EQ(fields.size(), 10u) << back[i];
      EXPECT_EQ(fields[1], points[i].first) << back[i];
      EXPECT_EQ(fields[3], points[i].second) << back[i];
    }
  }
}

}  // namespace
}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The receiver files of the fixtures read by GPSBabel, a converter of its own: every position it
// reads is in our coordinate text, in the same order, and our text holds no other. (Our text
// carries no hemisphere and only the last two digits of a longitude's degrees, so positions are
// compared as |latitude| and |longitude| mod 100.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "convert/ConversionRun.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

using test::DataPath;
using test::ReadFile;
using test::TempDir;

using Position = std::pair<double, double>;  // latitude, longitude in degrees

// Positions of GPSBabel's unicsv output: "No,Latitude,Longitude,...", folded as our text folds.
std::vector<Position> BabelPositions(const std::string& unicsv) {
  std::vector<Position> positions;
  const auto lines = test::SplitLines(unicsv);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    std::string number, latitude, longitude;
    std::getline(fields, number, ',');
    std::getline(fields, latitude, ',');
    std::getline(fields, longitude, ',');
    positions.emplace_back(std::fabs(std::stod(latitude)),
                           std::fmod(std::fabs(std::stod(longitude)), 100.0));
  }
  return positions;
}

// One field of our text, DDMM and seconds, in degrees.
double Degrees(const std::string& field) {
  return std::stod(field.substr(0, 2)) + std::stod(field.substr(2, 2)) / 60 +
         std::stod(field.substr(4)) / 3600;
}

std::vector<Position> TextPositions(const std::string& text) {
  std::vector<Position> positions;
  for (const auto& line : test::SplitLines(text)) {
    const auto blank = line.find(' ');
    positions.emplace_back(Degrees(line.substr(0, blank)), Degrees(line.substr(blank + 1)));
  }
  return positions;
}

TEST(GpsBabel, ReadsThePositionsOurTextHolds) {
  if (std::system("gpsbabel -V >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "gpsbabel is not installed (scripts/setup-deps.sh installs it)";
  }
  struct Row {
    const char* input;
    ConversionKind kind;
    const char* babelMode;    // GPSBabel's waypoints, routes or tracks
    const char* babelFormat;  // magellan: the older receivers' files; magellanx: the eXplorist's,
                              // whose route sentences carry a route name
  };
  const Row rows[] = {
      {"names.upt", ConversionKind::kWaypointsToText, "-w", "magellan"},
      {"names.rte", ConversionKind::kRoutesToText, "-r", "magellan"},
      {"names.log", ConversionKind::kTracksToText, "-t", "magellan"},
      {"track.log", ConversionKind::kTracksToText, "-t", "magellan"},
      {"shapes.upt", ConversionKind::kWaypointsToText, "-w", "magellanx"},
      {"shapes.rte", ConversionKind::kRoutesToText, "-r", "magellanx"},
      {"shapes.log", ConversionKind::kTracksToText, "-t", "magellanx"},
  };
  TempDir dir;
  for (const auto& row : rows) {
    const std::string babelOut = dir / "babel.csv";
    const std::string command = std::string("gpsbabel ") + row.babelMode + " -i " +
                                row.babelFormat + " -f '" + DataPath(row.input) +
                                "' -o unicsv -F '" + babelOut + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto babel = BabelPositions(ReadFile(babelOut).value_or(""));

    test::RunHarness harness;
    const RunResult result = harness.Convert(row.kind, DataPath(row.input), dir / "ours.TXT");
    const auto ours = TextPositions(ReadFile(result.output).value_or(""));

    ASSERT_FALSE(babel.empty()) << row.input;
    ASSERT_EQ(ours.size(), babel.size()) << row.input;
    for (std::size_t i = 0; i < ours.size(); ++i) {
      // GPSBabel prints six decimals of a degree; ours are exact to a thousandth of a minute.
      EXPECT_NEAR(ours[i].first, babel[i].first, 1e-6) << row.input << " point " << i + 1;
      EXPECT_NEAR(ours[i].second, babel[i].second, 1e-6) << row.input << " point " << i + 1;
    }
  }
}

}  // namespace
}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The points of receiver lines read from their fixed places (the track logs' common case) agree
// with the same lines read field by field, and with their text: every digit at every place,
// both hemispheres, waypoints and track points, the receiver's own tails and others, names and
// times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "convert/ReceiverPoints.h"
#include "convert/ReceiverRecords.h"
#include "convert/TrackLineLayout.h"
#include "tests/support/PathRecorder.h"

namespace wayferry {
namespace {

using test::PathRecorder;

std::string Sentence(const std::string& body) {
  char checksum[4];
  std::snprintf(checksum, sizeof checksum, "*%02X", XorOfBytes(body.substr(1)));
  return body + checksum;
}

// Reads a line of the fixed shape as the text conversion hands it on: with its position read
// from the fixed places.
void ReadFixed(ReceiverPointReader& reader, const std::string& line) {
  FixedPosition position;
  ASSERT_TRUE(ReadFixedPosition(line, position)) << line;
  reader.Read(line, &position);
}

TEST(ReceiverPoints, FixedPlacesGiveWhatFieldsGive) {
  std::mt19937 random(20261216);
  const auto number = [&random](int below) {
    return std::uniform_int_distribution<int>(0, below - 1)(random);
  };
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {
    char position[96];
    std::snprintf(position, sizeof position, "%02d%02d.%03d,%c,%03d%02d.%03d,%c", number(90),
                  number(60), number(1000), "NS"[number(2)], number(180), number(60), number(1000),
                  "EW"[number(2)]);
    std::string body;
    switch (number(8)) {
      case 0:
        body = "$PMGNWPL," + std::string(position) + ",0000,M,K0000,,a";
        break;
      case 1:  // a named track and a time of other software's shape
        body = "$PMGNTRK," + std::string(position) + ",00100,M,101520,A,DAY" +
               std::to_string(i / 5000) + ",151226";
        break;
      case 2:  // no time
        body = "$PMGNTRK," + std::string(position) + ",00100,M,,A,,";
        break;
      default: {  // the receiver's own track point
        char tail[96];
        std::snprintf(tail, sizeof tail, ",%05d,M,%02d%02d%02d.%02d,A,,%02d%02d26", number(9999),
                      number(24), number(60), number(60), number(100), 1 + number(28),
                      1 + number(12));
        body = "$PMGNTRK," + std::string(position) + tail;
      }
    }
    lines.push_back(number(50) == 0 ? body : Sentence(body));  // some without a checksum
  }

  PathRecorder fixed, fields;
  ReceiverPointReader fast(fixed, false), general(fields, false);
  for (const std::string& line : lines) {
    ReadFixed(fast, line);
    general.Read(line, nullptr);
  }
  fast.Finish();
  general.Finish();

  // The same paths, points and times; the fields are read to the nanodegree, the fixed places
  // exactly.
  EXPECT_EQ(fixed.times, fields.times);
  ASSERT_EQ(fixed.paths.size(), fields.paths.size());
  EXPECT_GT(fixed.paths.size(), 1000u);
  std::vector<GeoPoint> points;
  for (std::size_t i = 0; i < fixed.paths.size(); ++i) {
    const auto& one = fixed.paths[i];
    const auto& other = fields.paths[i];
    ASSERT_EQ(one.kind, other.kind) << i;
    ASSERT_EQ(one.name, other.name) << i;
    ASSERT_EQ(one.points.size(), other.points.size()) << i;
    for (std::size_t j = 0; j < one.points.size(); ++j) {
      EXPECT_NEAR(one.points[j].latitude, other.points[j].latitude, 5e-10);
      EXPECT_NEAR(one.points[j].longitude, other.points[j].longitude, 5e-10);
    }
    points.insert(points.end(), one.points.begin(), one.points.end());
  }

  // Each point is what its line's text says.
  ASSERT_EQ(points.size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int degrees[2], minutes[2], thousandths[2];
    char hemispheres[2];
    ASSERT_EQ(std::sscanf(lines[i].c_str() + 9, "%2d%2d.%3d,%c,%3d%2d.%3d,%c", &degrees[0],
                          &minutes[0], &thousandths[0], &hemispheres[0], &degrees[1], &minutes[1],
                          &thousandths[1], &hemispheres[1]),
              8);
    double expected[2];
    for (int k = 0; k < 2; ++k) {
      expected[k] = (degrees[k] + (minutes[k] + thousandths[k] / 1000.0) / 60) *
                    (hemispheres[k] == "SW"[k] ? -1 : 1);
    }
    EXPECT_NEAR(points[i].latitude, expected[0], 1e-12) << lines[i];
    EXPECT_NEAR(points[i].longitude, expected[1], 1e-12) << lines[i];
  }
}

// A route file tells its shape of route sentence by all of them: the older receivers' (no route
// name, a lone pair and an empty field closing a route of an odd count) and the eXplorist's give
// every waypoint of every route, in order.
TEST(ReceiverPoints, RouteFilesOfBothShapesGiveEveryStop) {
  const std::string waypoints =
      Sentence("$PMGNWPL,3203.000,N,03512.000,E,0000,M,49A,,a") + "\n" +
      Sentence("$PMGNWPL,3204.000,N,03512.000,E,0000,M,49B,,a") + "\n" +
      Sentence("$PMGNWPL,3205.000,N,03512.000,E,0000,M,40A,,a") + "\n";
  const struct {
    const char* routes;
    std::vector<std::string> names;
    std::vector<std::size_t> counts;
  } rows[] = {
      {"$PMGNRTE,2,1,c,1,49B,a,49A,a\n$PMGNRTE,2,2,c,1,40A,a,\n$PMGNRTE,1,1,c,2,40A,a,\n",
       {"Route 1", "Route 2"},
       {3, 1}},
      {"$PMGNRTE,1,1,c,1,40A,a,\n", {"Route 1"}, {1}},
      {"$PMGNRTE,2,1,c,1,Hike,49B,a,49A,a\n$PMGNRTE,2,2,c,1,Hike,40A,a,,a\n"
       "$PMGNRTE,1,1,c,2,40A,49A,a\n",
       {"Hike", "40A"},
       {3, 1}},
  };
  for (const auto& row : rows) {
    PathRecorder recorder;
    ReceiverPointReader reader(recorder, true);
    std::string text = waypoints + row.routes;
    for (std::size_t end; (end = text.find('\n')) != std::string::npos; text.erase(0, end + 1)) {
      const std::string line = text.substr(0, end);
      reader.Read(line.starts_with("$PMGNRTE") ? Sentence(line) : line, nullptr);
    }
    reader.Finish();
    std::vector<std::string> names;
    std::vector<std::size_t> counts;
    for (const auto& path : recorder.paths) {
      EXPECT_EQ(path.kind, PathKind::kRoute) << row.routes;
      names.push_back(path.name);
      counts.push_back(path.points.size());
    }
    EXPECT_EQ(names, row.names) << row.routes;
    EXPECT_EQ(counts, row.counts) << row.routes;
  }
}

// The fast shape takes any digit at each place, so the fixed places are read exactly for all of
// them: up to 99 degrees of latitude and 999 of longitude, 99 minutes, every hemisphere, and the
// same doubles as thousandths of a minute over 60000 give (which the text conversion's figures
// and the general reading of in-range fields are held to above).
TEST(ReceiverPoints, FixedPlacesTakeEveryDigitExactly) {
  std::mt19937 random(16122026);
  const auto number = [&random](int below) {
    return std::uniform_int_distribution<int>(0, below - 1)(random);
  };
  struct Field {
    int degrees, minutes, thousandths;
    bool away;
  };
  std::vector<std::pair<Field, Field>> positions = {
      {{0, 0, 0, false}, {0, 0, 0, false}},          {{99, 99, 999, true}, {999, 99, 999, true}},
      {{90, 0, 0, true}, {180, 0, 0, true}},         {{0, 0, 1, true}, {0, 0, 1, true}},
      {{89, 59, 999, false}, {179, 59, 999, false}}, {{9, 9, 9, false}, {900, 9, 9, true}},
  };
  for (int i = 0; i < 50000; ++i) {
    positions.push_back({{number(100), number(100), number(1000), number(2) == 1},
                         {number(1000), number(100), number(1000), number(2) == 1}});
  }
  PathRecorder recorder;
  ReceiverPointReader reader(recorder, false);
  std::vector<std::string> lines;
  for (const auto& [latitude, longitude] : positions) {
    char body[128];
    std::snprintf(
        body, sizeof body, "$PMGNTRK,%02d%02d.%03d,%c,%03d%02d.%03d,%c,00100,M,%s,A,,151226",
        latitude.degrees, latitude.minutes, latitude.thousandths, latitude.away ? 'S' : 'N',
        longitude.degrees, longitude.minutes, longitude.thousandths, longitude.away ? 'W' : 'E',
        lines.empty() ? "101520.00" : "101521.00");
    lines.push_back(Sentence(body));
    ReadFixed(reader, lines.back());
  }
  reader.Finish();

  ASSERT_EQ(recorder.paths.size(), 1u);
  const std::vector<GeoPoint>& points = recorder.paths[0].points;
  ASSERT_EQ(points.size(), positions.size());
  const auto exact = [](const Field& field) {
    const double degrees =
        (field.degrees * 60000 + field.minutes * 1000 + field.thousandths) * (1 / 60000.0);
    return field.away ? -degrees : degrees;
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].latitude, exact(positions[i].first)) << lines[i];
    EXPECT_EQ(points[i].longitude, exact(positions[i].second)) << lines[i];
    EXPECT_EQ(std::signbit(points[i].latitude), positions[i].first.away) << lines[i];
    EXPECT_EQ(std::signbit(points[i].longitude), positions[i].second.away) << lines[i];
  }
}

}  // namespace
}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The figures of a run: lengths against GeographicLib's geodesics on tracks shaped as real ones,
// bounds across the antimeridian, receiver times, the outline's memory bound and shape on 1.5
// million points, and the lines made from them.
#include "convert/Figures.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "convert/FiguresText.h"
#include "convert/Geodesy.h"
#include "convert/TimeText.h"

namespace wayferry {
namespace {

// Feeds generated or tabulated points and times to Figures and compares what comes out with
// references worked out apart from it: GeographicLib geodesics for lengths, literal rows for
// bounds, times and texts. A path goes in as BeginPath followed by AddPoint calls, and AddTime
// hands over times separately. Walk makes the tracks, and the same points then go both to Figures
// and to GeodesicLength, so the two lengths describe one line. The outline tests check counts,
// bytes and shape against the caps that Figures declares, and the text tests turn prepared Figures
// into lines.
const GeographicLib::Geodesic& Wgs84() {
  return GeographicLib::Geodesic::WGS84();
}

// A walk as a receiver logs one: steps of about `step` metres whose heading turns a little at
// each point, from a start, heading first along `azimuth` (degrees from north). Seed 0 gives
// steps of exactly `step` metres along geodesics of the same azimuth at each point.
std::vector<GeoPoint> Walk(GeoPoint start, double azimuth, double step, int points, unsigned seed) {
  std::mt19937 random(seed);
  // Both distributions draw from one engine, so a fixed seed repeats the walk from run to run. The
  // standard fixes the engine's numbers but not how a normal distribution uses them, so literal
  // values tied to a walk depend on the standard library too.
  std::normal_distribution<double> turn(0, 8), stride(step, step / 4);
  std::vector<GeoPoint> walk{start};
  for (int i = 1; i < points; ++i) {
    GeoPoint next;
    // The stride's deviation is a quarter of the step, so a draw more than four deviations below
    // the mean would be negative and send the walk backwards. The clamp turns such a draw into a
    // repeated point.
    Wgs84().Direct(walk.back().latitude, walk.back().longitude, azimuth,
                   seed == 0 ? step : std::max(0.0, stride(random)), next.latitude, next.longitude);
    walk.push_back(next);
    // The turn is added after the point is stored, so the first leg keeps the given azimuth
    // exactly. Turns accumulate from there, and the heading is not brought back into 0 to 360.
    if (seed != 0) azimuth += turn(random);
  }
  return walk;
}

double GeodesicLength(const std::vector<GeoPoint>& line) {
  double length = 0;
  // Starting at the second point gives a line of no points or one point a length of 0, without
  // reading before the start.
  for (std::size_t i = 1; i < line.size(); ++i) {
    double s12 = 0;
    Wgs84().Inverse(line[i - 1].latitude, line[i - 1].longitude, line[i].latitude,
                    line[i].longitude, s12);
    length += s12;
  }
  return length;
}

void AddPath(Figures& figures, PathKind kind, std::string_view name,
             const std::vector<GeoPoint>& points) {
  figures.BeginPath(kind, name);
  for (const GeoPoint& point : points) figures.AddPoint(point.latitude, point.longitude);
}

TEST(FiguresLength, WithinAPerMilleOfTheGeodesicOnRealShapedPaths) {
  struct Row {
    const char* where;
    PathKind kind;
    GeoPoint start;
    double azimuth, step;
    int points;
  };
  // Walk applies its heading afresh at each point, measured from north there. The flight starts
  // some 1117 km from the pole and passes it after about five legs of 250 km; a heading near 0
  // then points back towards the pole, so the route keeps crossing the region where longitude
  // changes fastest.
  const Row rows[] = {
      {"a walk of a few km in the Judean hills", PathKind::kTrack, {31.7767, 35.2345}, 30, 5, 1500},
      {"a drive near the equator", PathKind::kTrack, {0.0005, 109.333}, 170, 40, 3000},
      {"a walk at 70 N", PathKind::kTrack, {69.6496, 18.9560}, 80, 8, 2000},
      {"a sail across the antimeridian", PathKind::kTrack, {-16.80, 179.95}, 90, 30, 1000},
      {"a route of long legs at 70 N", PathKind::kRoute, {70.0, 20.0}, 90, 400000, 12},
      {"a flight over the pole", PathKind::kRoute, {80.0, 10.0}, 0, 250000, 12},
  };
  for (const Row& row : rows) {
    const std::vector<GeoPoint> path = Walk(row.start, row.azimuth, row.step, row.points, 7);
    Figures figures;
    AddPath(figures, row.kind, "", path);
    const double expected = GeodesicLength(path);
    // The tolerance grows with the path. The first row has 1499 legs of about 5 m, roughly 7.5 km,
    // and so may be off by about 7.5 m.
    EXPECT_NEAR(figures.LengthMetres(), expected, expected * 1e-3) << row.where;
  }
}

TEST(FiguresLength, CountsNoSegmentBetweenPathsAndNoneForWaypoints) {
  const std::vector<GeoPoint> israel = Walk({32.0576, 35.2058}, 0, 10, 500, 1);
  const std::vector<GeoPoint> tromso = Walk({69.6496, 18.9560}, 90, 10, 500, 2);
  Figures figures;
  AddPath(figures, PathKind::kTrack, "day 1", israel);
  AddPath(figures, PathKind::kTrack, "day 2", tromso);
  AddPath(figures, PathKind::kRoute, "back", israel);
  AddPath(figures, PathKind::kWaypoints, "", tromso);
  // The walk in Israel counts twice, as "day 1" and as "back". The three counted paths come to
  // about 15 km with a tolerance of about 15 m, so a joining segment between the two places,
  // thousands of kilometres long, or the 5 km along the waypoints would fail the check.
  const double expected = 2 * GeodesicLength(israel) + GeodesicLength(tromso);
  EXPECT_NEAR(figures.LengthMetres(), expected, expected * 1e-3);
  EXPECT_EQ(figures.Points(PathKind::kTrack), 1000u);
  EXPECT_EQ(figures.Points(PathKind::kRoute), 500u);
  EXPECT_EQ(figures.Points(PathKind::kWaypoints), 500u);
  EXPECT_EQ(figures.Points(), 2000u);
  EXPECT_EQ(figures.Paths(PathKind::kTrack), 2u);
  EXPECT_EQ(figures.Paths(PathKind::kRoute), 1u);
}

TEST(FiguresLength, LongLinesAgreeWithTheGeodesicUpToTheAntipode) {
  struct Row {
    GeoPoint from, to;
  };
  // On the ellipsoid the equator stops being the shortest way between two of its points once they
  // are more than about 179.4 degrees apart. The row ending at 179.9 therefore has a geodesic that
  // leaves the equator, although both its ends lie on it.
  const Row rows[] = {
      {{31.7767, 35.2345}, {40.6413, -73.7781}},  // Jerusalem to New York
      {{89.99, 0}, {89.99, 179}},                 // across the pole
      {{-89.5, 45}, {-89.5, -135}},
      {{0, 0}, {0.5, -179.5}},  // nearly antipodal
      {{0, 0}, {0, 179.9}},
      {{10, 20}, {-10, -160}},  // antipodal: any geodesic has the length of a half meridian
      {{-33.9, 151.2}, {-33.9, -151.2}},
  };
  for (const Row& row : rows) {
    double s12 = 0;
    Wgs84().Inverse(row.from.latitude, row.from.longitude, row.to.latitude, row.to.longitude, s12);
    EXPECT_NEAR(LongLineLength(row.from, row.to), s12, s12 * 1e-3)
        << row.from.latitude << " " << row.from.longitude << " to " << row.to.latitude << " "
        << row.to.longitude;
  }
  // A point to itself has to give exactly zero: a tolerance relative to the length, as in the loop
  // above, leaves no room at all here.
  EXPECT_EQ(LongLineLength({12, 34}, {12, 34}), 0);
}

TEST(FiguresBounds, HoldEveryPointAndCrossTheAntimeridian) {
  struct Row {
    const char* what;
    std::vector<GeoPoint> points;
    GeoBounds expected;
  };
  // In the expected boxes, west greater than east means that the box crosses 180 degrees.
  // Longitudes are unrolled around the first point: with a first longitude of 0, the points at 100
  // and -160 give -160 to 100, 260 degrees wide, though a narrower box exists. The meridian at 180
  // takes the sign of the side it was reached from, so 179 followed by -180 ends at 180, while a
  // box of that meridian alone is written as -180 on both sides.
  const Row rows[] = {
      {"a few points", {{32.1, 35.2}, {32.0, 35.3}, {32.2, 35.25}}, {32.0, 32.2, 35.2, 35.3}},
      {"eastward across 180",
       {{-16.8, 179.9}, {-16.7, 179.99}, {-16.6, -179.95}},
       {-16.8, -16.6, 179.9, -179.95}},
      {"westward across 180", {{60, -179.5}, {60.1, 179.5}, {60.2, 179}}, {60, 60.2, 179, -179.5}},
      {"eastward up to 180, written so", {{0, 179}, {0, -180}}, {0, 0, 179, 180}},
      {"westward down to -180, written so", {{0, -179}, {0, 180}}, {0, 0, -180, -179}},
      {"scattered over more than half the earth: within 180 degrees of the first",
       {{0, 0}, {0, 100}, {0, -160}, {0, -60}, {0, -10}},
       {0, 0, -160, 100}},
      {"round the world and back to the first point's meridian",
       {{0, 0}, {0, 90}, {0, 180}, {0, -90}, {0, -1}},
       {0, 0, -90, 180}},
      {"one meridian, -180 and 180", {{0, -180}, {0, 180}}, {0, 0, -180, -180}},
      {"one meridian, 180 and -180", {{0, 180}, {0, -180}}, {0, 0, -180, -180}},
      {"longitudes taken round the circle", {{10, 190}, {11, -190}}, {10, 11, 170, -170}},
      {"a pole", {{90, 0}, {89.5, 0}}, {89.5, 90, 0, 0}},
  };
  for (const Row& row : rows) {
    Figures figures;
    AddPath(figures, PathKind::kTrack, "", row.points);
    const std::optional<GeoBounds> bounds = figures.Bounds();
    // The assertion ends the test before an empty optional is dereferenced below.
    ASSERT_TRUE(bounds) << row.what;
    EXPECT_DOUBLE_EQ(bounds->south, row.expected.south) << row.what;
    EXPECT_DOUBLE_EQ(bounds->north, row.expected.north) << row.what;
    EXPECT_DOUBLE_EQ(bounds->west, row.expected.west) << row.what;
    EXPECT_DOUBLE_EQ(bounds->east, row.expected.east) << row.what;
  }
}

TEST(FiguresBounds, PointsNotOnTheEarthAreCountedButNotPlaced) {
  Figures figures;
  figures.BeginPath(PathKind::kTrack, "");
  figures.AddPoint(32, 35);
  figures.AddPoint(166.67, 166.67);  // "9999.999,N" as a receiver field
  figures.AddPoint(std::numeric_limits<double>::quiet_NaN(), 35);
  figures.AddPoint(32, std::numeric_limits<double>::infinity());
  figures.AddPoint(32.001, 35);
  EXPECT_EQ(figures.Points(), 5u);
  const GeoBounds bounds = figures.Bounds().value();
  EXPECT_EQ(bounds.south, 32);
  // Exact comparisons show that the dropped points left no trace: neither the NaN, the infinity
  // nor 166.67 has moved a side of the box.
  EXPECT_EQ(bounds.north, 32.001);
  EXPECT_EQ(bounds.west, 35);
  EXPECT_EQ(bounds.east, 35);
  // The three unplaced points do not break the path. The segment runs from 32 to 32.001 on one
  // meridian, and a thousandth of a degree of latitude is about 110.9 m there.
  EXPECT_NEAR(figures.LengthMetres(), 110.9, 0.1);
  EXPECT_FALSE(Figures().Bounds());
}

TEST(ReceiverTime, ReadsRealTimesOnlyWithTheCenturyOfTheTwoDigitYear) {
  struct Row {
    const char *clock, *date, *iso;  // iso null: not a time
  };
  // The date is day, month, year. Years 80 to 99 belong to the 1900s and 00 to 79 to the 2000s, as
  // the rows for 1980 and 2079 show at the two edges. The fraction keeps the number of decimals it
  // was written with, so ".00" survives into the ISO text, a bare point gives none, and ten digits
  // are refused where nine are taken.
  const Row rows[] = {
      {"071548", "110898", "1998-08-11T07:15:48Z"},
      {"071548", "110820", "2020-08-11T07:15:48Z"},
      {"000000", "010180", "1980-01-01T00:00:00Z"},
      {"235959", "311279", "2079-12-31T23:59:59Z"},
      {"101520.00", "151226", "2026-12-15T10:15:20.00Z"},
      {"101520.5", "151226", "2026-12-15T10:15:20.5Z"},
      {"101520.123456789", "151226", "2026-12-15T10:15:20.123456789Z"},
      {"101520.", "151226", "2026-12-15T10:15:20Z"},
      {"120000", "290220", "2020-02-29T12:00:00Z"},
      {"120000", "290200", "2000-02-29T12:00:00Z"},
      {"120000", "290221", nullptr},
      {"120000", "310420", nullptr},
      {"120000", "001220", nullptr},
      {"120000", "011320", nullptr},
      {"240000", "010120", nullptr},
      {"126000", "010120", nullptr},
      {"120060", "010120", nullptr},
      {"101520.1234567890", "151226", nullptr},
      {"101520,5", "151226", nullptr},
      {"10152", "151226", nullptr},
      {"1015 0", "151226", nullptr},
      {"101520", "15122", nullptr},
      {"101520", "1512266", nullptr},
      {"", "", nullptr},
  };
  for (const Row& row : rows) {
    const std::optional<KeptTime> time = ReceiverTime(row.clock, row.date);
    if (row.iso == nullptr) {
      EXPECT_FALSE(time) << row.clock << " " << row.date;
    } else {
      ASSERT_TRUE(time) << row.clock << " " << row.date;
      EXPECT_EQ(IsoTimeText(*time), row.iso);
    }
  }
  // 1998-08-11T07:15:48Z, as `date -u -d 1998-08-11T07:15:48Z +%s` gives it.
  EXPECT_EQ(ReceiverTime("071548.25", "110898")->time.seconds, 902819748);
  // The fraction is scaled to nine digits, so ".25" becomes 250000000 nanoseconds and not 25.
  EXPECT_EQ(ReceiverTime("071548.25", "110898")->time.nanoseconds, 250000000);
}

TEST(FiguresTimes, KeepTheFirstAndTheLastInTheInputsOrder) {
  Figures figures;
  EXPECT_FALSE(figures.FirstTime());
  EXPECT_FALSE(figures.LastTime());
  EXPECT_FALSE(figures.DurationSeconds());

  figures.AddTime(ReceiverTime("991299", "999999"));  // not a time: the first is the next one
  figures.AddTime(ReceiverTime("235930.5", "311298"));
  EXPECT_EQ(IsoTimeText(figures.FirstTime().value()), "1998-12-31T23:59:30.5Z");
  EXPECT_EQ(IsoTimeText(figures.LastTime().value()), "1998-12-31T23:59:30.5Z");
  figures.AddTime(ReceiverTime("000010", "010199"));
  figures.AddTime(ReceiverTime("031500.75", "010199"));
  EXPECT_EQ(IsoTimeText(figures.FirstTime().value()), "1998-12-31T23:59:30.5Z");
  EXPECT_EQ(IsoTimeText(figures.LastTime().value()), "1999-01-01T03:15:00.75Z");
  // From 23:59:30.5 to midnight is 29.5 s, and 3 h 15 min 0.75 s follow, which makes 3 h 15 min
  // 30.25 s across the change of year.
  EXPECT_DOUBLE_EQ(figures.DurationSeconds().value(), 3 * 3600 + 15 * 60 + 30.25);

  figures.AddTime(ReceiverTime("031500", "320199"));  // the time given last is none
  // First and last treat a missing time differently. The first waits for a real time and then
  // stays, while the last mirrors the latest call, so an unreadable final time leaves no last time
  // and no duration.
  EXPECT_FALSE(figures.LastTime());
  EXPECT_FALSE(figures.DurationSeconds());
  figures.AddTime(ReceiverTime("031500.12345678901234567", "010199"));  // too long to be one
  EXPECT_FALSE(figures.LastTime());

  // 2000-01-01T00:00:00.12Z, read from elsewhere with the decimals it needs (as GPX's are).
  figures.AddTime(KeptTime{{946684800, 120000000}, SignificantDecimals(120000000)});
  // The trailing zeros of 120000000 nanoseconds are not significant, so two decimals are kept and
  // the text ends in ".12".
  EXPECT_EQ(IsoTimeText(figures.LastTime().value()), "2000-01-01T00:00:00.12Z");
  figures.AddTime(KeptTime{{946684800, 123456789}, 10});  // more decimals than it can hold
  EXPECT_FALSE(figures.LastTime());
  // This is one second before 0000-01-01T00:00:00Z, the earliest moment a four-digit year can
  // express.
  figures.AddTime(KeptTime{{-62167219201, 0}, 0});  // before the year 0
  EXPECT_FALSE(figures.LastTime());
  figures.AddTime(ReceiverTime("120000", "010180"));  // earlier than the first
  // The last time is now in 1980 and the first still in 1998. Times out of order give no duration
  // instead of a negative one, and the first is not replaced by the earlier time.
  EXPECT_FALSE(figures.DurationSeconds());
  EXPECT_EQ(IsoTimeText(figures.FirstTime().value()), "1998-12-31T23:59:30.5Z");

  Figures parsed;
  parsed.AddTime(KeptTime{{1582934400, 0}, 0});  // 2020-02-29T00:00:00Z
  parsed.AddTime(KeptTime{{253402300799, 999999999}, 9});
  EXPECT_EQ(IsoTimeText(parsed.FirstTime().value()), "2020-02-29T00:00:00Z");
  EXPECT_EQ(IsoTimeText(parsed.LastTime().value()), "9999-12-31T23:59:59.999999999Z");
}

// The largest distance (in degrees of latitude and of longitude scaled by the cosine) from a
// point of `points` to the nearest point its path kept in the outline, over the grid cells of
// `cell` degrees around it.
double LargestGapToOutline(const Figures& figures, const std::vector<GeoPoint>& points,
                           double cell) {
  // One cosine, taken at the first point, serves the whole track. The grid keys and the distances
  // have to use the same one, or the neighbouring cells would not match the gap being measured.
  const double cosine = std::cos(points.front().latitude * std::numbers::pi / 180);
  std::unordered_map<long long, std::vector<GeoPoint>> grid;
  // Row and column are folded into one number. Should two cells share a key, the search merely
  // sees extra candidates, whose true distance is still measured below, so the result stays
  // correct.
  const auto key = [cell, cosine](double latitude, double longitude) {
    return static_cast<long long>(std::floor(latitude / cell)) * 1000003 +
           static_cast<long long>(std::floor(longitude * cosine / cell));
  };
  for (const auto& path : figures.Outline()) {
    for (const GeoPoint& kept : figures.OutlinePoints(path)) {
      grid[key(kept.latitude, kept.longitude)].push_back(kept);
    }
  }
  double largest = 0;
  for (const GeoPoint& point : points) {
    // If none of the nine cells holds a kept point, the infinity stays and becomes the result,
    // which fails the caller's upper limit.
    double nearest = std::numeric_limits<double>::infinity();
    // The point's own cell and its eight neighbours contain whatever lies within one cell of it. A
    // gap is thus measured reliably up to `cell` degrees, and the caller's limit has to stay below
    // that.
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const auto found =
            grid.find(key(point.latitude + dy * cell, point.longitude + dx * cell / cosine));
        if (found == grid.end()) continue;
        for (const GeoPoint& kept : found->second) {
          nearest =
              std::min(nearest, std::max(std::abs(kept.latitude - point.latitude),
                                         std::abs(kept.longitude - point.longitude) * cosine));
        }
      }
    }
    largest = std::max(largest, nearest);
  }
  return largest;
}

// The outline's memory bound: points, paths and names at their caps, and the waypoints' cells.
constexpr std::size_t kOutlineBytesCap =
    Figures::kOutlinePointCap * (sizeof(GeoPoint) + 2 * sizeof(std::uint64_t)) +
    Figures::kOutlinePathCap * (sizeof(Figures::OutlinePath) + Figures::kOutlineNameBytes + 1);

TEST(FiguresOutline, StaysWithinItsCapAndKeepsTheShapeOfOneAndAHalfMillionPoints) {
  struct Row {
    const char* what;
    int turn;  // a random walk's largest change of direction a step, in thousandths of a minute
  };
  for (const Row& row : {Row{"a wandering track", 10}, Row{"a straight drive", 0}}) {
    // As the 100 MB track log of the benchmarks: steps of thousandths of a minute.
    std::vector<GeoPoint> points;
    points.reserve(1500000);
    // Positions are whole thousandths of a minute, 60000 to a degree: 1923456 / 60000 is latitude
    // 32.0576. Integers keep rounding errors from building up over the 1.5 million steps.
    long long latitude = (32 * 60 + 3) * 1000LL + 456, longitude = (35 * 60 + 12) * 1000LL + 345;
    unsigned step = 12345;
    Figures figures;
    figures.BeginPath(PathKind::kTrack, "ACTIVE LOG");
    for (int i = 0; i < 1500000; ++i) {
      // Unsigned arithmetic wraps by definition, so this generator gives the same track on
      // platforms with a 32-bit unsigned int.
      step = step * 1103515245u + 12345u;
      // The remainder of 0 to 20 becomes a step of -10 to 10 here and of -9 to 11 for longitude,
      // so the wandering track drifts east by about one unit a step. With a turn of 0 the steps
      // are constant and the track is a straight line.
      latitude += row.turn == 0 ? 1 : static_cast<int>((step >> 16) % 21) - 10;
      longitude += row.turn == 0 ? 2 : static_cast<int>((step >> 8) % 21) - 9;
      points.push_back({latitude / 60000.0, longitude / 60000.0});
      figures.AddPoint(points.back().latitude, points.back().longitude);
    }
    EXPECT_EQ(figures.Points(), 1500000u) << row.what;
    EXPECT_LE(figures.OutlineBytes(), kOutlineBytesCap) << row.what;
    std::size_t kept = 0;
    for (const auto& path : figures.Outline()) kept += path.count;
    EXPECT_LE(kept, Figures::kOutlinePointCap) << row.what;
    // The lower limit catches an outline that meets its memory cap by throwing nearly everything
    // away.
    EXPECT_GT(kept, 500u) << row.what;
    // Every point within a pixel and a half of the outline drawn 155 pixels across.
    const GeoBounds bounds = figures.Bounds().value();
    const double extent = std::max(bounds.north - bounds.south,
                                   LongitudeSpan(bounds) * std::cos(32.5 * std::numbers::pi / 180));
    // The limit is 1.5 / 155, about 0.0097 of the extent, and the cell is 0.01 of it. The limit
    // has to remain the smaller of the two, or the search over neighbouring cells could miss the
    // nearest kept point.
    EXPECT_LE(LargestGapToOutline(figures, points, extent / 100), extent * 1.5 / 155) << row.what;
  }
}

TEST(FiguresOutline, KeepsRoutesAndWaypointsWholeAndBoundsThePaths) {
  Figures figures;
  const std::vector<GeoPoint> route = Walk({32, 35}, 10, 20, 300, 3);  // legs of 20 m
  AddPath(figures, PathKind::kRoute, "Route 1", route);
  // These points are about 1 m apart, far closer than the route's, and still have to stay whole:
  // 300 in and 300 kept.
  AddPath(figures, PathKind::kWaypoints, "", Walk({31, 34}, 10, 1, 300, 4));
  ASSERT_EQ(figures.Outline().size(), 2u);
  EXPECT_EQ(figures.Outline()[0].kind, PathKind::kRoute);
  EXPECT_EQ(figures.Outline()[0].name, "Route 1");
  EXPECT_EQ(figures.Outline()[0].count, 300u);
  EXPECT_EQ(figures.OutlinePoints(figures.Outline()[0]).back().latitude, route.back().latitude);
  EXPECT_EQ(figures.Outline()[1].count, 300u);

  // A new name makes a new path, the same one continues it; names are cut between characters.
  Figures many;
  // The name is 67 bytes long, and its first two-byte letter fills bytes 64 and 65. The kept name
  // ends after the 63 letters "a", so a letter that does not fit whole is left out, not split into
  // invalid UTF-8.
  const std::string longName = std::string(63, 'a') + "\xD7\x90\xD7\x91";  // ... alef bet
  for (int i = 0; i < 3000; ++i) {
    many.BeginPath(PathKind::kTrack, i % 2 == 0 ? longName : std::string("b"));
    // The repeated call must not open a second path. The names alternate between iterations, so
    // each iteration makes one new path and the count below is 3000, not 6000.
    many.BeginPath(PathKind::kTrack, i % 2 == 0 ? longName : std::string("b"));
    many.AddPoint(10 + i * 0.01, 20);
    many.AddPoint(10 + i * 0.01, 20.005);
  }
  EXPECT_EQ(many.Paths(PathKind::kTrack), 3000u);
  EXPECT_EQ(many.Points(), 6000u);
  // The outline stops taking paths at its cap, while the counts above still include the paths and
  // points beyond it.
  EXPECT_EQ(many.Outline().size(), Figures::kOutlinePathCap);
  EXPECT_EQ(many.Outline()[0].name, std::string(63, 'a'));
  EXPECT_LE(many.OutlineBytes(), kOutlineBytesCap);

  // Beyond the cap, dots are thinned too.
  Figures scattered;
  std::mt19937 random(9);
  std::uniform_real_distribution<double> latitude(31, 33), longitude(34, 36);
  scattered.BeginPath(PathKind::kWaypoints, "");
  // The order in which the two arguments draw from the engine is unspecified, so the positions can
  // differ between compilers. The checks below depend just on counts and bytes.
  for (int i = 0; i < 100000; ++i) scattered.AddPoint(latitude(random), longitude(random));
  EXPECT_EQ(scattered.Points(PathKind::kWaypoints), 100000u);
  EXPECT_LE(scattered.Outline()[0].count, Figures::kOutlinePointCap);
  EXPECT_GT(scattered.Outline()[0].count, 1000u);
  EXPECT_LE(scattered.OutlineBytes(), kOutlineBytesCap);
}

TEST(FiguresText, DistancesDurationsAndScales) {
  struct Distance {
    double metres;
    const char* text;
  };
  // Units change where the rounded text would: 999.5 m would round to 1000 m and becomes "1.0 km",
  // and 99950 m would round to 100.0 km and loses its decimal. The rows at 12449.9 and 12450.1
  // stay off the exact half, where binary rounding could go either way.
  for (const auto& [metres, text] :
       {Distance{0, "0 m"}, Distance{420.4, "420 m"}, Distance{999.49, "999 m"},
        Distance{999.5, "1.0 km"}, Distance{12449.9, "12.4 km"}, Distance{12450.1, "12.5 km"},
        Distance{99949, "99.9 km"}, Distance{99950, "100 km"}, Distance{1234567, "1235 km"}}) {
    EXPECT_EQ(DistanceText(metres), text) << metres;
  }
  struct Duration {
    double seconds;
    const char* text;
  };
  // Seconds round to the nearest minute before hours are split off, so 59 min 30 s becomes "1 h 00
  // min" and not "60 min". Hours do not carry over into days.
  for (const auto& [seconds, text] :
       {Duration{0, "0 min"}, Duration{29.9, "0 min"}, Duration{30, "1 min"},
        Duration{59 * 60 + 29, "59 min"}, Duration{59 * 60 + 30, "1 h 00 min"},
        Duration{3 * 3600 + 5 * 60 + 12.5, "3 h 05 min"},
        Duration{27 * 3600 + 59 * 60, "27 h 59 min"}}) {
    EXPECT_EQ(DurationText(seconds), text) << seconds;
  }
  struct Scale {
    double room;
    double length;
    const char* text;
  };
  // The length is the largest of 1, 2 or 5 times a power of ten that fits the room: 4.9 gives 2,
  // 99 gives 50 and 3500 gives 2000. A length equal to the room still fits.
  for (const auto& [room, length, text] :
       {Scale{1, 1, "1 m"}, Scale{1.99, 1, "1 m"}, Scale{4.9, 2, "2 m"}, Scale{99, 50, "50 m"},
        Scale{100, 100, "100 m"}, Scale{999, 500, "500 m"}, Scale{1000, 1000, "1 km"},
        Scale{3500, 2000, "2 km"}, Scale{7e6, 5e6, "5000 km"}}) {
    EXPECT_EQ(RoundLength(room), length) << room;
    EXPECT_EQ(ScaleText(length), text) << room;
  }
  // Room for less than a metre, or room that is not a number, gives 0 and so no usable scale
  // length.
  EXPECT_EQ(RoundLength(0.99), 0);
  EXPECT_EQ(RoundLength(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(FiguresText, EscapesWhatIsNotUtf8AndControlCharacters) {
  struct Row {
    // These are strings with a length, not C strings, since the last row holds a zero byte that
    // would otherwise end its text early. In the control row the literal is split before "c"
    // because a hex escape would take that letter as a further digit.
    std::string text, escaped;
  };
  const Row rows[] = {
      {"track.log", "track.log"},
      {"\xD7\x9E\xD7\xA1\xD7\x9C\xD7\x95\xD7\x9C.upt",
       "\xD7\x9E\xD7\xA1\xD7\x9C\xD7\x95\xD7\x9C.upt"},
      {"caf\xC3\xA9 \xF0\x9F\x97\xBA.rte", "caf\xC3\xA9 \xF0\x9F\x97\xBA.rte"},
      {"caf\xE9.log", "caf\\xE9.log"},  // Latin-1
      {"a\tb\x7F"
       "c",
       "a\\x09b\\x7Fc"},                             // controls
      {"\xC2\x85", "\\xC2\\x85"},                    // C1 control (next line)
      {"\xC0\xAF", "\\xC0\\xAF"},                    // overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\xE2\x82", "\\xE2\\x82"},                    // cut short
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const Row& row : rows) EXPECT_EQ(EscapedText(row.text), row.escaped) << row.escaped;
}

// Figures of a few paths, for the lines.
Figures TrackFigures(bool withTimes) {
  Figures figures;
  figures.BeginPath(PathKind::kTrack, "");
  // 12426.5 m by GeographicLib; south 31.9898822, north 32.0607449, west 35.1772893, east
  // 35.2208350.
  const std::vector<GeoPoint> walk = Walk({32.0576, 35.2058}, 45, 11.2, 1111, 5);
  for (std::size_t i = 0; i < walk.size(); ++i) {
    figures.AddPoint(walk[i].latitude, walk[i].longitude);
    if (!withTimes) continue;
    // Points are ten seconds apart from 07:15:48. The last has index 1110, so it comes 11100 s
    // later, at 10:20:48, which is the 3 h 05 min expected in the lines below.
    const int second = 7 * 3600 + 15 * 60 + 48 + static_cast<int>(i) * 10;
    std::string clock;
    for (const int part : {second / 3600, second / 60 % 60, second % 60}) {
      clock += static_cast<char>('0' + part / 10);
      clock += static_cast<char>('0' + part % 10);
    }
    // The ".00" is carried through to the texts, which is why the info line shows these times with
    // two decimals.
    figures.AddTime(ReceiverTime(clock + ".00", "110898"));
  }
  return figures;
}

TEST(FiguresText, ScreenLines) {
  Figures waypoints;
  waypoints.BeginPath(PathKind::kWaypoints, "");
  // A grid of three by three points: 0.0222 degrees of longitude at 32 N is about 2.1 km and
  // 0.0125 degrees of latitude about 1.4 km. The line gives the width first, then the height.
  for (int i = 0; i < 9; ++i) waypoints.AddPoint(32 + (i % 3) * 0.00625, 35 + (i / 3) * 0.0111);
  Figures oneWaypoint;
  oneWaypoint.BeginPath(PathKind::kWaypoints, "");
  oneWaypoint.AddPoint(32, 35);
  Figures smallWaypoints;
  smallWaypoints.BeginPath(PathKind::kWaypoints, "");
  smallWaypoints.AddPoint(32, 35);
  smallWaypoints.AddPoint(32.001, 35.002);
  Figures routes;
  // Seed 0 makes the legs exact, so 8 points are 7 legs of 1000 m, and the two routes come to 14.0
  // km without a rounding doubt.
  AddPath(routes, PathKind::kRoute, "Route 1", Walk({32, 35}, 0, 1000, 8, 0));
  AddPath(routes, PathKind::kRoute, "Route 2", Walk({32, 35}, 90, 1000, 8, 0));
  routes.BeginPath(PathKind::kWaypoints, "");
  routes.AddPoint(32, 35);
  // A GPX's route and track: the line gives the route's own length, not the two together.
  Figures routeAndTrack;
  AddPath(routeAndTrack, PathKind::kRoute, "Route 1", Walk({32, 35}, 0, 1000, 8, 0));
  AddPath(routeAndTrack, PathKind::kTrack, "Track 1", Walk({32, 35}, 90, 1000, 6, 0));
  EXPECT_NEAR(routeAndTrack.LengthMetres(PathKind::kRoute), 7000, 1);
  EXPECT_NEAR(routeAndTrack.LengthMetres(PathKind::kTrack), 5000, 1);
  EXPECT_NEAR(routeAndTrack.LengthMetres(), 12000, 2);
  struct Row {
    const char* what;
    Figures figures;
    std::string line;
  };
  // With the default argument the line describes a single kind: routes win over both waypoints and
  // tracks. The times sign is the single Latin-1 byte D7, not its UTF-8 pair.
  const Row rows[] = {
      {"a track with times", TrackFigures(true), "12.4 km, 3 h 05 min"},
      {"a track without", TrackFigures(false), "12.4 km"},
      {"waypoints", waypoints, "9 waypoints, 2.1 \xD7 1.4 km"},
      {"small waypoints", smallWaypoints, "2 waypoints, 189 \xD7 111 m"},
      {"one waypoint", oneWaypoint, "1 waypoint"},
      {"routes", routes, "2 routes, 14.0 km"},
      {"a route and a track", routeAndTrack, "1 route, 7.0 km"},
      {"nothing", Figures(), ""},
  };
  for (const Row& row : rows) EXPECT_EQ(ScreenLine(row.figures), row.line) << row.what;

  // A run whose kinds are each a part of what it wrote (a GPX's) names every kind it read, and
  // only then; one kind alone keeps its own line.
  Figures mixed = TrackFigures(true);
  // The waypoints and the route are added after the track on purpose: the expected line lists
  // waypoints, route, track, so its order does not follow the input's.
  mixed.BeginPath(PathKind::kWaypoints, "");
  mixed.AddPoint(32, 35);
  mixed.AddPoint(32.001, 35.002);
  AddPath(mixed, PathKind::kRoute, "Route 1", Walk({32, 35}, 0, 1000, 8, 0));
  const Row eachKind[] = {
      {"waypoints, a route and a track", std::move(mixed),
       "2 waypoints \xB7 route 7.0 km \xB7 track 12.4 km, 3 h 05 min"},
      {"a route and a track", routeAndTrack, "route 7.0 km \xB7 track 5.0 km"},
      {"routes and a waypoint", routes, "1 waypoint \xB7 2 routes 14.0 km"},
      {"a track alone", TrackFigures(true), "12.4 km, 3 h 05 min"},
      {"waypoints alone", waypoints, "9 waypoints, 2.1 \xD7 1.4 km"},
  };
  for (const Row& row : eachKind) EXPECT_EQ(ScreenLine(row.figures, true), row.line) << row.what;
}

TEST(FiguresText, InfoLines) {
  Figures waypoints;
  waypoints.BeginPath(PathKind::kWaypoints, "");
  waypoints.AddPoint(-33.016650, -34.008333);
  waypoints.AddPoint(32.0576, 35.205750);
  Figures antimeridian;
  antimeridian.BeginPath(PathKind::kTrack, "");
  antimeridian.AddPoint(-16.8, 179.99);
  antimeridian.AddPoint(-16.8, -179.99);
  antimeridian.AddTime(ReceiverTime("120000", "010120"));
  Figures unplaced;
  // No path was begun and the latitude lies beyond the pole. The point still counts, but the line
  // has no bounds, and it shows a length because the point is not taken for a waypoint.
  unplaced.AddPoint(95, 10);
  struct Row {
    const char* file;
    Figures figures;
    std::string line;
  };
  // Bounds are printed south to north and then west to east with five decimals, and a box across
  // 180 degrees keeps its larger number first. Lengths stay in kilometres even at zero, unlike the
  // "0 m" of DistanceText. Valid UTF-8 in a file name passes through, while the stray byte FF is
  // escaped.
  const Row rows[] = {
      {"track.log", TrackFigures(true),
       "track.log: 1111 points, 12.4 km, from 1998-08-11T07:15:48.00Z to "
       "1998-08-11T10:20:48.00Z, 31.98988..32.06074, 35.17729..35.22084"},
      {"track.log", TrackFigures(false),
       "track.log: 1111 points, 12.4 km, 31.98988..32.06074, 35.17729..35.22084"},
      {"\xD7\xA0\xD7\xA7\xD7\x95\xD7\x93\xD7\x95\xD7\xAA.upt", waypoints,
       "\xD7\xA0\xD7\xA7\xD7\x95\xD7\x93\xD7\x95\xD7\xAA.upt: 2 points, -33.01665..32.05760, "
       "-34.00833..35.20575"},
      {"dateline\xFF.log", antimeridian,
       "dateline\\xFF.log: 2 points, 2.1 km, from 2020-01-01T12:00:00Z to 2020-01-01T12:00:00Z, "
       "-16.80000..-16.80000, 179.99000..-179.99000"},
      {"unplaced.log", unplaced, "unplaced.log: 1 point, 0.0 km"},
      {"empty.upt", Figures(), "empty.upt: 0 points"},
  };
  for (const Row& row : rows) EXPECT_EQ(InfoLine(row.file, row.figures), row.line) << row.file;
}

}  // namespace
}  // namespace wayferry

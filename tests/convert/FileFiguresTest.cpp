// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// What a run reads of real files reaches the figures: the points of the golden files, read as
// their kinds' conversions read them, measured against GeographicLib's geodesics, their times and
// bounds; and the command line's `info` and `points` lines of the same files.
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "convert/ConversionRun.h"
#include "convert/Figures.h"
#include "convert/FiguresText.h"
#include "tests/support/CliRunner.h"
#include "tests/support/PathRecorder.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

using test::CliResult;
using test::DataPath;
using test::PathRecorder;
using test::ReadFile;
using test::RunCli;
using test::TempDir;

struct Reading {
  Figures figures;
  PathRecorder points;
};

// Both sinks at once.
class BothSinks final : public PointSink {
 public:
  BothSinks(PointSink& one, PointSink& other) : one_(one), other_(other) {}
  void BeginPath(PathKind kind, std::string_view name) override {
    one_.BeginPath(kind, name);
    other_.BeginPath(kind, name);
  }
  void AddPoint(double latitude, double longitude) override {
    one_.AddPoint(latitude, longitude);
    other_.AddPoint(latitude, longitude);
  }
  void AddTime(const std::optional<KeptTime>& time) override {
    one_.AddTime(time);
    other_.AddTime(time);
  }

 private:
  PointSink& one_;
  PointSink& other_;
};

void Read(ConversionKind kind, const std::string& file, Reading& reading) {
  test::RecordingList echo1, echo2, panel;
  test::FixedClock clock{'K', "12/15/26"};
  ConversionRun run(echo1, echo2, panel, clock);
  BothSinks both(reading.figures, reading.points);
  run.Read(kind, DataPath(file), both);
}

double GeodesicLength(const PathRecorder& sink) {
  double length = 0;
  for (const auto& path : sink.paths) {
    if (path.kind == PathKind::kWaypoints) continue;
    for (std::size_t i = 1; i < path.points.size(); ++i) {
      double metres = 0;
      GeographicLib::Geodesic::WGS84().Inverse(
          path.points[i - 1].latitude, path.points[i - 1].longitude, path.points[i].latitude,
          path.points[i].longitude, metres);
      length += metres;
    }
  }
  return length;
}

// The figures of the golden files: their length within a per mille of the geodesic along the
// same points, their point counts, times and bounds.
TEST(FileFigures, GoldenFilesAgainstGeodesics) {
  struct Row {
    ConversionKind kind;
    const char* file;
    std::uint64_t points;
    const char* first;  // ISO times; "" for none
    const char* last;
    GeoBounds bounds;
  };
  const Row rows[] = {
      {ConversionKind::kTracksToText,
       "figures-walk.log",
       45,
       "2026-05-01T06:12:00.00Z",
       "2026-05-01T06:41:20.00Z",
       {31.77072, 31.78358, 35.23450, 35.25020}},
      {ConversionKind::kTracksToText,
       "shapes.log",
       6,
       "1998-08-11T18:34:56.12Z",
       "2026-12-15T12:00:00Z",
       {-0.20583, 49.24958, -123.08567, 36.21100}},
      {ConversionKind::kWaypointsToText,
       "shapes.upt",
       9,
       "",
       "",
       {-33.88539, 49.24945, 151.21132, 36.0}},
      {ConversionKind::kRoutesToText,
       "shapes.rte",
       3,
       "",
       "",
       {34.04632, 34.05834, -117.85833, -117.84730}},
      {ConversionKind::kGpxToAll, "gpx-hike.gpx", 0, "", "", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    Reading reading;
    Read(row.kind, row.file, reading);
    const double geodesic = GeodesicLength(reading.points);
    EXPECT_NEAR(reading.figures.LengthMetres(), geodesic, geodesic * 1e-3 + 1e-9);
    if (row.points == 0) continue;  // a file whose figures only the length is held to here
    EXPECT_EQ(reading.figures.Points(), row.points);
    EXPECT_EQ(reading.figures.FirstTime().has_value(), *row.first != '\0');
    const auto bounds = reading.figures.Bounds();
    ASSERT_TRUE(bounds);
    EXPECT_NEAR(bounds->south, row.bounds.south, 6e-6);
    EXPECT_NEAR(bounds->north, row.bounds.north, 6e-6);
    EXPECT_NEAR(bounds->west, row.bounds.west, 6e-6);
    EXPECT_NEAR(bounds->east, row.bounds.east, 6e-6);
  }
}

// A receiver file's positions keep their hemispheres, a route file gives its routes' points in
// the order its route sentences name them, and coordinate text gives its positions as written.
TEST(FileFigures, PointsAsTheConversionsReadThem) {
  Reading route;
  Read(ConversionKind::kRoutesToText, "shapes.rte", route);
  ASSERT_EQ(route.points.paths.size(), 1u);
  EXPECT_EQ(route.points.paths[0].kind, PathKind::kRoute);
  EXPECT_EQ(route.points.paths[0].name, "HIKE");
  ASSERT_EQ(route.points.paths[0].points.size(), 3u);
  // Read field by field (a route file), to the nanodegree.
  EXPECT_NEAR(route.points.paths[0].points[0].latitude, 34 + 2.77945 / 60, 6e-10);
  EXPECT_NEAR(route.points.paths[0].points[0].longitude, -(117 + 50.83783 / 60), 6e-10);

  Reading text;
  Read(ConversionKind::kTextToWaypoints, "waypoint-text.txt", text);
  ASSERT_FALSE(text.points.paths.empty());
  EXPECT_EQ(text.points.paths[0].kind, PathKind::kWaypoints);
  EXPECT_NEAR(text.points.paths[0].points[0].latitude, 32 + 3 / 60.0 + 27.36 / 3600, 1e-12);
  EXPECT_NEAR(text.points.paths[0].points[0].longitude, 35 + 12 / 60.0 + 20.7 / 3600, 1e-12);

  Reading track;
  Read(ConversionKind::kTracksToText, "shapes.log", track);
  ASSERT_FALSE(track.points.paths.empty());
  EXPECT_NEAR(track.points.paths[0].points[0].longitude, -(123 + 5.1234 / 60), 1e-12);
  EXPECT_EQ(track.points.paths.back().name, "DAY2");  // a change of name, a track of its own
}

// The figures line the README gives for the walk it shows in figures.
TEST(FileFigures, TheDocumentedScreenLine) {
  Reading walk;
  Read(ConversionKind::kTracksToText, "figures-walk.log", walk);
  EXPECT_EQ(ScreenLine(walk.figures), "4.5 km, 29 min");
}

// The `info` line of each kind of file, and the exit status of a file that cannot be read.
TEST(FileFigures, InfoLines) {
  TempDir dir;
  const CliResult result =
      RunCli({"info", DataPath("figures-walk.log"), DataPath("shapes.upt"), "missing.log"}, dir);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            DataPath("figures-walk.log") +
                ": 45 points, 4.5 km, from 2026-05-01T06:12:00.00Z to 2026-05-01T06:41:20.00Z, "
                "31.77072..31.78358, 35.23450..35.25020\n" +
                DataPath("shapes.upt") + ": 9 points, -33.88539..49.24945, 151.21132..36.00000\n");
  EXPECT_EQ(result.err, "wayferry-cli: missing.log: File not found.\n");
}

// `points | itm`: a track's grid coordinates, point by point, as PROJ gives them (the expected
// file was checked against cs2cs EPSG:4326 EPSG:2039 to 0.1 mm).
TEST(FileFigures, PointsThroughTheGrid) {
  TempDir dir;
  const std::string command = std::string("'") + WAYFERRY_CLI + "' points '" +
                              DataPath("figures-walk.log") + "' | '" + WAYFERRY_CLI + "' itm > '" +
                              dir / "itm" + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(dir / "itm"), ReadFile(DataPath("figures-walk.itm.expected")));
  const CliResult points = RunCli({"points", DataPath("figures-walk.log")}, dir);
  EXPECT_TRUE(points.out.starts_with("31.777600000 35.234500000\n")) << points.out.substr(0, 60);
}

}  // namespace
}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A route longer than the receiver's route becomes one route that keeps its shape: the planners'
// routes of the fixtures (a hike of 571 points with switchbacks, a road of 139) are written as
// one route of 42 waypoints each, and no original point lies farther from the written route than
// the warning says, by a brute-force distance on the ellipsoid; the legs are measured within 1 %
// of the geodesic, across 180 degrees of longitude too.
#include "convert/RouteSimplification.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/convert/GpxTestSupport.h"

namespace wayferry {
namespace {

using test::DataPath;
using test::GpxToReceiverRun;
using test::TempDir;
using test::Wanting;

using Xyz = std::array<double, 3>;

Xyz Geocentric(double latitude, double longitude) {
  Xyz xyz;
  GeographicLib::Geocentric::WGS84().Forward(latitude, longitude, 0, xyz[0], xyz[1], xyz[2]);
  return xyz;
}

double Chord(const Xyz& a, const Xyz& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The largest distance of any of `original` from the route through `written`: for each original
// point, the nearest of a thousand points along each geodesic leg, as a straight line in space
// (which is the geodesic within a millimetre at these lengths).
double LargestDistance(const std::vector<GeoPoint>& original, const std::vector<GeoPoint>& written) {
  std::vector<Xyz> along;
  constexpr int kSteps = 1000;
  for (std::size_t i = 0; i + 1 < written.size(); ++i) {
    const GeographicLib::GeodesicLine line = GeographicLib::Geodesic::WGS84().InverseLine(
        written[i].latitude, written[i].longitude, written[i + 1].latitude,
        written[i + 1].longitude);
    for (int step = 0; step <= kSteps; ++step) {
      double latitude, longitude;
      line.Position(line.Distance() * step / kSteps, latitude, longitude);
      along.push_back(Geocentric(latitude, longitude));
    }
  }
  double largest = 0;
  for (const GeoPoint& point : original) {
    const Xyz at = Geocentric(point.latitude, point.longitude);
    double nearest = std::numeric_limits<double>::infinity();
    for (const Xyz& other : along) nearest = std::min(nearest, Chord(at, other));
    largest = std::max(largest, nearest);
  }
  return largest;
}

std::vector<GeoPoint> Positions(const std::vector<test::ReadPoint>& points) {
  std::vector<GeoPoint> positions;
  for (const auto& point : points) positions.push_back({point.latitude.degrees, point.longitude.degrees});
  return positions;
}

TEST(RouteSimplification, PlannersRoutesBecomeOneRouteThatKeepsItsShape) {
  const struct {
    const char* fixture;
    std::size_t points;
    const char* name;
  } rows[] = {
      {"route-hike-571.gpx", 571, "Hike"},
      {"route-planner-139.gpx", 139, "route-planner-139 1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fixture);
    TempDir dir;
    GpxToReceiverRun run(dir / "r");
    const auto report = run.Run(DataPath(row.fixture), Wanting(false, true, false));
    EXPECT_EQ(report.routesWritten, 1u);
    EXPECT_EQ(report.routesSplit, 0u);
    ASSERT_EQ(report.routesSimplified.size(), 1u);
    const SimplifiedRouteNote& note = report.routesSimplified[0];
    EXPECT_EQ(note.name, row.name);
    EXPECT_EQ(note.points, row.points);
    EXPECT_EQ(note.written, kMaxRouteWaypoints);
    // The file holds the waypoints its route names, and no others.
    EXPECT_EQ(report.routeWaypointSentences, kMaxRouteWaypoints);

    const auto original = test::ReadGpxFile(DataPath(row.fixture)).routes.at(0).points;
    test::WriteGpx({{dir / "r.RTE", FileFormat::kRouteFile}}, dir / "back.gpx");
    const auto back = test::ReadGpxFile(dir / "back.gpx");
    ASSERT_EQ(back.routes.size(), 1u);
    EXPECT_EQ(back.routes[0].name, row.name);
    EXPECT_TRUE(back.waypoints.empty());
    const auto written = Positions(back.routes[0].points);
    ASSERT_EQ(written.size(), kMaxRouteWaypoints);
    const auto originals = Positions(original);
    // The first and the last point kept, each written point an original one (to the receiver's
    // five decimals of a minute), in the original order.
    std::size_t from = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
      while (from < originals.size() &&
             (std::fabs(originals[from].latitude - written[i].latitude) > 1e-6 ||
              std::fabs(originals[from].longitude - written[i].longitude) > 1e-6)) {
        ++from;
      }
      ASSERT_LT(from, originals.size()) << "written point " << i + 1;
      if (i == 0) {
        EXPECT_EQ(from, 0u);
      }
    }
    EXPECT_EQ(from, originals.size() - 1);

    const double largest = LargestDistance(originals, written);
    EXPECT_GT(note.largestMetres, 1.0);
    EXPECT_LE(largest, note.largestMetres * 1.01 + 0.5);
  }
}

// The legs' plane against the geodesic: a point off the middle of a leg, at several latitudes,
// across 180 degrees and with legs of a few metres to tens of kilometres.
TEST(RouteSimplification, LegsMeasuredWithinOnePerCentOfTheGeodesic) {
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  std::mt19937 random(25);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 2000; ++i) {
    const double latitude = -89 + 178 * unit(random);
    const double longitude = i % 4 == 0 ? 179.99 : -180 + 360 * unit(random);
    const double length = std::pow(10.0, 1 + 3.5 * unit(random));  // 10 m to 30 km
    const double azimuth = 360 * unit(random);
    double toLatitude, toLongitude, midLatitude, midLongitude, offLatitude, offLongitude;
    wgs84.Direct(latitude, longitude, azimuth, length, toLatitude, toLongitude);
    const GeographicLib::GeodesicLine line =
        wgs84.InverseLine(latitude, longitude, toLatitude, toLongitude);
    line.Position(line.Distance() / 2, midLatitude, midLongitude);
    double midAzimuth, unused;
    wgs84.Inverse(midLatitude, midLongitude, toLatitude, toLongitude, unused, midAzimuth, unused);
    const double off = length * (0.01 + unit(random));
    wgs84.Direct(midLatitude, midLongitude, midAzimuth + 90, off, offLatitude, offLongitude);
    const double measured = DistanceFromLeg({offLatitude, offLongitude}, {latitude, longitude},
                                            {toLatitude, toLongitude});
    EXPECT_NEAR(measured, off, off * 0.01) << latitude << " " << longitude << " " << length;
  }
}

TEST(RouteSimplification, KeepsTheFarthestPointsFirst) {
  // A leg along the equator with bumps of 100, 300 and 200 m: three points kept of five take the
  // largest bump, and the two others lie some 50 m off the legs that pass them.
  const double metre = 1 / 110574.0;  // a degree of latitude at the equator, nearly
  const std::vector<GeoPoint> points = {
      {0, 0}, {100 * metre, 0.01}, {300 * metre, 0.02}, {200 * metre, 0.03}, {0, 0.04}};
  const SimplifiedRoute three = SimplifyRoute(points, 3);
  EXPECT_EQ(three.kept, (std::vector<std::size_t>{0, 2, 4}));
  EXPECT_NEAR(three.largestMetres, 50, 2);
  const SimplifiedRoute all = SimplifyRoute(points, 5);
  EXPECT_EQ(all.kept.size(), 5u);
  EXPECT_EQ(all.largestMetres, 0);
  const SimplifiedRoute two = SimplifyRoute(points, 2);
  EXPECT_EQ(two.kept, (std::vector<std::size_t>{0, 4}));
  EXPECT_NEAR(two.largestMetres, 300, 3);
}

}  // namespace
}  // namespace wayferry

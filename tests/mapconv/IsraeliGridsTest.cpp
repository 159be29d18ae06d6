// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The Israeli grids and datum shifts: against PROJ's tables (tests/mapconv/data, made by
// make-proj-tables.sh), in both directions, with the round trips; the Helmert transformation
// against EPSG's worked example; the geocentric conversion, the ITM projection and the Palestine
// grid's inverse against GeographicLib's exact solutions.
#include <gtest/gtest.h>
#include <GeographicLib/CassiniSoldner.hpp>
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "MapConv/DatumShifts.h"
#include "MapConv/Ellipsoid.h"
#include "MapConv/Helmert.h"
#include "MapConv/IsraeliTransverseMercator.h"
#include "MapConv/PalestineGrid.h"

namespace wayferry {
namespace {

constexpr double kMetresPerDegree = 6378137 * std::numbers::pi / 180;  // on the equator

// The distance between two positions near each other, m (slightly more than the true one).
double Apart(LonLat a, LonLat b) {
  const double north = (a.latitude - b.latitude) * kMetresPerDegree;
  const double east = (a.longitude - b.longitude) * kMetresPerDegree *
                      std::cos(a.latitude * std::numbers::pi / 180);
  return std::hypot(north, east);
}

double Apart(GridPoint a, GridPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// One row of a PROJ table: see make-proj-tables.sh.
struct ProjRow {
  std::string from;  // "4326>CODE": the position is the input; "CODE>4326": the grid point is
  LonLat position;   // WGS 84
  GridPoint grid;
};

std::vector<ProjRow> ReadProjTable(const std::string& name) {
  std::ifstream file(std::string(WAYFERRY_MAPCONV_DATA) + "/" + name);
  std::vector<ProjRow> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    ProjRow row;
    words >> row.from >> row.position.latitude >> row.position.longitude >> row.grid.x >>
        row.grid.y;
    EXPECT_FALSE(words.fail()) << name << ": " << line;
    rows.push_back(row);
  }
  return rows;
}

// A grid of the tables, with our conversions between it and WGS 84.
struct GridCase {
  std::string_view name;
  std::string_view table;
  GridPoint (*forward)(LonLat wgs84);
  LonLat (*inverse)(GridPoint grid);
  // Our grid point of a WGS 84 position against PROJ's: where PROJ reverses the Helmert
  // transformation by negating its parameters, that approximation's error is allowed for.
  double forwardTolerance;
  // Our WGS 84 position of a grid point against PROJ's, and our grid point of PROJ's position
  // against the grid point PROJ started from: both apply the Helmert transformation forward.
  double inverseTolerance;
};

GridPoint PalestineGridOfWgs84(LonLat wgs84) {
  GridPoint grid{};
  LatLonToPalestineGrid(Wgs84ToPalestine1923(wgs84), grid);
  return grid;
}

LonLat Wgs84OfPalestineGrid(GridPoint grid) {
  return Palestine1923ToWgs84(PalestineGridToLatLon(grid));
}

GridPoint OwnPalestineGridOfWgs84(LonLat wgs84) {
  const GridPoint grid = PalestineGridOfWgs84(wgs84);
  return GridPoint{grid.x, grid.y - kPalestineGridNorthingDifference};
}

LonLat Wgs84OfOwnPalestineGrid(GridPoint grid) {
  return Wgs84OfPalestineGrid(GridPoint{grid.x, grid.y + kPalestineGridNorthingDifference});
}

// ITM: 1 mm both ways (PROJ's reversed Israel 1993 shift is within 0.13 mm of the exact one).
// The Palestine grids: PROJ's reversed 1074 shift lies up to 1.4 cm from the exact inverse, so
// the forward is held to 2 cm of PROJ and, through the rows PROJ made forward, to 2 mm; 2 mm
// allows for the grid's 1/f = 293.466 where EPSG has 293.4663155 (about 1 mm in the south).
const GridCase kGrids[] = {
    {"ITM", "proj-itm.txt", Wgs84ToItm, ItmToWgs84, 1e-3, 1e-3},
    {"Palestine grid, EPSG:28193 false northing", "proj-israeli-cs.txt", PalestineGridOfWgs84,
     Wgs84OfPalestineGrid, 2e-2, 2e-3},
    {"Palestine grid, EPSG:28191 false northing", "proj-palestine-grid.txt",
     OwnPalestineGridOfWgs84, Wgs84OfOwnPalestineGrid, 2e-2, 2e-3},
};

constexpr double kRoundTripTolerance = 1e-3;  // m, the inverse of the forward and back

TEST(IsraeliGrids, AgreeWithProjBothWays) {
  for (const GridCase& grid : kGrids) {
    SCOPED_TRACE(grid.name);
    const std::vector<ProjRow> rows = ReadProjTable(std::string(grid.table));
    ASSERT_GE(rows.size(), 400u) << grid.table;
    double worstForward = 0, worstInverse = 0, worstThroughInverse = 0, worstRoundTrip = 0;
    int forwardRows = 0;
    for (const ProjRow& row : rows) {
      SCOPED_TRACE(row.from + " " + testing::PrintToString(row.position.latitude) + " " +
                   testing::PrintToString(row.position.longitude));
      const GridPoint ours = grid.forward(row.position);
      const LonLat back = grid.inverse(ours);
      const double roundTrip = Apart(back, row.position);
      EXPECT_LT(roundTrip, kRoundTripTolerance);
      worstRoundTrip = std::fmax(worstRoundTrip, roundTrip);
      if (row.from.starts_with("4326>")) {
        ++forwardRows;
        const double error = Apart(ours, row.grid);
        EXPECT_LT(error, grid.forwardTolerance);
        worstForward = std::fmax(worstForward, error);
      } else {
        const double error = Apart(grid.inverse(row.grid), row.position);
        EXPECT_LT(error, grid.inverseTolerance);
        worstInverse = std::fmax(worstInverse, error);
        const double through = Apart(ours, row.grid);
        EXPECT_LT(through, grid.inverseTolerance);
        worstThroughInverse = std::fmax(worstThroughInverse, through);
      }
    }
    EXPECT_EQ(forwardRows * 2, static_cast<int>(rows.size())) << "both directions, same points";
    const std::string id(grid.table.substr(0, grid.table.find('.')));
    RecordProperty(id + "_forward_worst_m", testing::PrintToString(worstForward));
    RecordProperty(id + "_inverse_worst_m", testing::PrintToString(worstInverse));
    RecordProperty(id + "_forward_of_proj_inverse_worst_m",
                   testing::PrintToString(worstThroughInverse));
    RecordProperty(id + "_round_trip_worst_m", testing::PrintToString(worstRoundTrip));
  }
}

// EPSG Guidance Note 7-2, section 4.4.3.1, the worked example (WGS 72 to WGS 84): tz 4.5 m, rz
// 0.554", scale 0.219 ppm; the same point through the coordinate-frame form with rz -0.554".
TEST(Helmert, EpsgWorkedExampleAndExactInverse) {
  const Geocentric wgs72{3657660.66, 255768.55, 5201382.11};
  // Printed to the centimetre; the exact x is 3657660.774, 6 mm below the print.
  const Geocentric expected{3657660.78, 255778.43, 5201387.75};
  for (const auto& [name, rz, convention] :
       {std::tuple{"position vector", 0.554, RotationConvention::kPositionVector},
        std::tuple{"coordinate frame", -0.554, RotationConvention::kCoordinateFrame}}) {
    SCOPED_TRACE(name);
    const Helmert helmert(HelmertParameters{0, 0, 4.5, 0, 0, rz, 0.219, convention});
    const Geocentric wgs84 = helmert.Forward(wgs72);
    EXPECT_NEAR(wgs84.x, expected.x, 1e-2);
    EXPECT_NEAR(wgs84.y, expected.y, 5e-3);
    EXPECT_NEAR(wgs84.z, expected.z, 5e-3);
    const Geocentric back = helmert.Inverse(wgs84);
    EXPECT_NEAR(back.x, wgs72.x, 1e-8);
    EXPECT_NEAR(back.y, wgs72.y, 1e-8);
    EXPECT_NEAR(back.z, wgs72.z, 1e-8);
  }
  // Large rotations make negated parameters a poor inverse; the matrix inverse is still exact.
  const HelmertParameters turned{-275.7224, 94.7824, 340.8944, -8.001,
                                 -4.42,     -11.821, 1,        RotationConvention::kPositionVector};
  const Helmert helmert(turned);
  const Helmert negated(HelmertParameters{-turned.tx, -turned.ty, -turned.tz, -turned.rx,
                                          -turned.ry, -turned.rz, -turned.scalePpm,
                                          turned.convention});
  const Geocentric point{4404553.0, 3101281.0, 3350960.0};  // near 31.9 N, 35.2 E
  const Geocentric exact = helmert.Inverse(helmert.Forward(point));
  const Geocentric approximate = negated.Forward(helmert.Forward(point));
  const auto distance = [&point](Geocentric p) {
    return std::hypot(p.x - point.x, p.y - point.y, p.z - point.z);
  };
  EXPECT_LT(distance(exact), 1e-8);
  EXPECT_GT(distance(approximate), 5e-3) << "the negated parameters would pass as well";
}

// GeodeticOf against GeographicLib's exact reverse, from 100 m below to 10 km above the surface,
// pole to pole; GeocentricOf against its forward.
TEST(Helmert, GeocentricConversionsAgreeWithGeographicLib) {
  const Ellipsoid wgs84 = EllipsoidOf<double>(0);
  const GeographicLib::Geocentric exact(wgs84.a, wgs84.f);
  double worstLatitude = 0, worstHeight = 0;
  for (double latitude = -90; latitude <= 90; latitude += 2.5) {
    for (const double longitude : {-179.5, -35.0, 0.0, 35.2, 120.0}) {
      for (const double height : {-100.0, 0.0, 111.0, 10000.0}) {
        SCOPED_TRACE(testing::Message() << latitude << ", " << longitude << ", " << height);
        double x = 0, y = 0, z = 0;
        exact.Forward(latitude, longitude, height, x, y, z);
        const Geocentric ours = GeocentricOf(wgs84, LonLat{longitude, latitude}, height);
        EXPECT_LT(std::hypot(ours.x - x, ours.y - y, ours.z - z), 1e-8);
        const GeodeticPoint back = GeodeticOf(wgs84, Geocentric{x, y, z});
        EXPECT_NEAR(back.position.latitude, latitude, 1e-12);
        if (std::fabs(latitude) < 90) {
          EXPECT_NEAR(back.position.longitude, longitude, 1e-12);
        }
        EXPECT_NEAR(back.height, height, 1e-6);
        worstLatitude = std::fmax(worstLatitude, std::fabs(back.position.latitude - latitude));
        worstHeight = std::fmax(worstHeight, std::fabs(back.height - height));
      }
    }
  }
  RecordProperty("worst_latitude_deg", testing::PrintToString(worstLatitude));
  RecordProperty("worst_height_m", testing::PrintToString(worstHeight));
}

// Each datum shift and its inverse, over Israel and well beyond: the inverse gives back the
// position (the part that a plain Helmert inverse at height 0 gets wrong by up to 4 mm between
// Palestine 1923 and WGS 84), both ways round.
TEST(DatumShifts, InversesAreExact) {
  struct Shift {
    std::string_view name;
    LonLat (*forward)(LonLat);
    LonLat (*inverse)(LonLat);
  };
  const Shift shifts[] = {{"Palestine 1923", Palestine1923ToWgs84, Wgs84ToPalestine1923},
                          {"Israel 1993", Israel1993ToWgs84, Wgs84ToIsrael1993}};
  for (const Shift& shift : shifts) {
    SCOPED_TRACE(shift.name);
    double worst = 0;
    for (double latitude = 25; latitude <= 38; latitude += 0.5) {
      for (double longitude = 30; longitude <= 40; longitude += 0.5) {
        const LonLat position{longitude, latitude};
        const double there = Apart(shift.inverse(shift.forward(position)), position);
        const double back = Apart(shift.forward(shift.inverse(position)), position);
        EXPECT_LT(there, 1e-6) << latitude << ", " << longitude;
        EXPECT_LT(back, 1e-6) << latitude << ", " << longitude;
        worst = std::fmax(worst, std::fmax(there, back));
      }
    }
    RecordProperty(std::string(shift.name.substr(0, shift.name.find(' '))) + "_worst_m",
                   testing::PrintToString(worst));
  }
}

// Each shift at the Palestine grid's origin, against PROJ 9.1.1 (cs2cs -f %.11f EPSG:4281
// EPSG:4326 and EPSG:4141 EPSG:4326, which apply EPSG:1074 and EPSG:9676): the two datums lie 80 m
// and 67 m from WGS 84 there.
TEST(DatumShifts, AgreeWithProjAtTheGridOrigin) {
  const LonLat origin{35 + 12.0 / 60 + 43.49 / 3600, 31 + 44.0 / 60 + 2.749 / 3600};
  struct Row {
    std::string_view name;
    LonLat (*forward)(LonLat);
    LonLat (*inverse)(LonLat);
    LonLat expected;
  };
  const Row rows[] = {
      {"Palestine 1923 to WGS 84",
       Palestine1923ToWgs84,
       Wgs84ToPalestine1923,
       {35.21284186593, 31.73442451186}},
      {"Israel 1993 to WGS 84",
       Israel1993ToWgs84,
       Wgs84ToIsrael1993,
       {35.21277737933, 31.73446632240}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_LT(Apart(row.forward(origin), row.expected), 1e-5);
    EXPECT_LT(Apart(row.inverse(row.expected), origin), 1e-5);
  }
}

// The ITM projection alone against GeographicLib's exact Transverse Mercator on GRS 80 with
// ITM's scale factor, 1.5 degrees either side of the central meridian from 29 N to 34 N.
TEST(IsraeliTransverseMercator, AgreesWithExactTransverseMercator) {
  constexpr double kOriginLatitude = 31 + 44.0 / 60 + 3.817 / 3600;
  constexpr double kOriginLongitude = 35 + 12.0 / 60 + 16.261 / 3600;
  const GeographicLib::TransverseMercatorExact exact(kGrs80SemiMajorAxis, kGrs80Flattening,
                                                     1.0000067);
  double x0 = 0, y0 = 0;
  exact.Forward(kOriginLongitude, kOriginLatitude, kOriginLongitude, x0, y0);
  double worst = 0, worstBack = 0;
  for (double latitude = 29; latitude <= 34; latitude += 0.125) {
    for (double offset = -1.5; offset <= 1.5; offset += 0.125) {
      SCOPED_TRACE(testing::Message() << latitude << " N, " << offset << " deg from the meridian");
      double x = 0, y = 0;
      exact.Forward(kOriginLongitude, latitude, kOriginLongitude + offset, x, y);
      const LonLat position{kOriginLongitude + offset, latitude};
      const GridPoint ours = Israel1993ToItm(position);
      const double error = Apart(ours, GridPoint{x + 219529.584, y - y0 + 626907.39});
      EXPECT_LT(error, 1e-6);
      worst = std::fmax(worst, error);
      const LonLat back = ItmToIsrael1993(ours);
      EXPECT_NEAR(back.latitude, latitude, 1e-10);
      EXPECT_NEAR(back.longitude, position.longitude, 1e-10);
      worstBack = std::fmax(worstBack, Apart(back, position));
    }
  }
  RecordProperty("worst_error_m", testing::PrintToString(worst));
  RecordProperty("worst_round_trip_m", testing::PrintToString(worstBack));
}

// The Palestine grid's inverse: the grid's origin, LatLonToPalestineGrid of the result, and
// GeographicLib's geodesic Cassini-Soldner inverse, over the grid's area.
TEST(PalestineGridInverse, InvertsTheForwardProjection) {
  constexpr double kOriginLongitude = 35 + 12.0 / 60 + 43.49 / 3600;
  constexpr double kOriginLatitude = 31 + 44.0 / 60 + 2.749 / 3600;
  const LonLat origin = PalestineGridToLatLon(GridPoint{170251.555, 1126867.909});
  EXPECT_NEAR(origin.longitude, kOriginLongitude, 1e-11);
  EXPECT_NEAR(origin.latitude, kOriginLatitude, 1e-11);

  const GeographicLib::Geodesic clarke1880(6378300.789, 1 / 293.466);
  const GeographicLib::CassiniSoldner cassini(kOriginLatitude, kOriginLongitude, clarke1880);
  double worstRoundTrip = 0, worstGeodesic = 0;
  for (double y = 700000; y <= 1300000; y += 12500) {
    for (double x = 20000; x <= 320000; x += 12500) {
      SCOPED_TRACE(testing::Message() << "x " << x << ", y " << y);
      const LonLat position = PalestineGridToLatLon(GridPoint{x, y});
      GridPoint back{};
      LatLonToPalestineGrid(position, back);
      const double roundTrip = Apart(back, GridPoint{x, y});
      EXPECT_LT(roundTrip, 1e-6);
      worstRoundTrip = std::fmax(worstRoundTrip, roundTrip);
      double latitude = 0, longitude = 0;
      cassini.Reverse(x - 170251.555, y - 1126867.909, latitude, longitude);
      const double geodesic = Apart(position, LonLat{longitude, latitude});
      EXPECT_LT(geodesic, 5e-4);
      worstGeodesic = std::fmax(worstGeodesic, geodesic);
    }
  }
  RecordProperty("worst_round_trip_m", testing::PrintToString(worstRoundTrip));
  RecordProperty("worst_from_geodesic_m", testing::PrintToString(worstGeodesic));
}

TEST(IsraeliGrids, NonFiniteInputGivesNaN) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const auto& [a, b] : {std::pair{kNaN, 32.0}, std::pair{35.0, kNaN}, std::pair{kInf, 32.0},
                             std::pair{35.0, -kInf}}) {
    SCOPED_TRACE(testing::Message() << a << ", " << b);
    for (const auto shift :
         {Palestine1923ToWgs84, Wgs84ToPalestine1923, Israel1993ToWgs84, Wgs84ToIsrael1993}) {
      const LonLat result = shift(LonLat{a, b});
      EXPECT_TRUE(std::isnan(result.longitude) && std::isnan(result.latitude));
    }
    for (const auto inverse : {ItmToWgs84, ItmToIsrael1993, PalestineGridToLatLon}) {
      const LonLat result = inverse(GridPoint{a, b});
      EXPECT_TRUE(std::isnan(result.longitude) && std::isnan(result.latitude));
    }
    for (const auto forward : {Wgs84ToItm, Israel1993ToItm}) {
      const GridPoint result = forward(LonLat{a, b});
      EXPECT_TRUE(std::isnan(result.x) && std::isnan(result.y));
    }
  }
}

}  // namespace
}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// LatLonToPalestineGrid: the origin, the self-test point, symmetry about the central meridian,
// and agreement with GeographicLib's geodesic Cassini-Soldner over the grid's area.
#include "MapConv/PalestineGrid.h"

#include <gtest/gtest.h>
#include <GeographicLib/CassiniSoldner.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace wayferry {
namespace {

constexpr double kOriginLongitude = 35 + 12.0 / 60 + 43.49 / 3600;
constexpr double kOriginLatitude = 31 + 44.0 / 60 + 2.749 / 3600;
constexpr double kFalseEasting = 170251.555;
constexpr double kFalseNorthing = 1126867.909;

GridPoint Project(double longitude, double latitude) {
  GridPoint grid{-1, -1};
  LatLonToPalestineGrid(LonLat{longitude, latitude}, grid);
  return grid;
}

TEST(PalestineGrid, ReferencePoints) {
  struct Row {
    std::string_view name, from;  // what the point is, where its expected grid values come from
    LonLat position;
    GridPoint expected;
    double tolerance;  // m
  };
  const Row rows[] = {
      {"grid origin",
       "the grid's definition",
       {kOriginLongitude, kOriginLatitude},
       {kFalseEasting, kFalseNorthing},
       1e-6},
      {"self-test point 34d49'01.540496\" E, 32d09'52.063395\" N",
       "documented sample",
       {34.817094582222225, 32.16446205416667},
       {132993.414, 1174655.885},
       5e-4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " (" + std::string(row.from) + ")");
    const GridPoint grid = Project(row.position.longitude, row.position.latitude);
    EXPECT_NEAR(grid.x, row.expected.x, row.tolerance);
    EXPECT_NEAR(grid.y, row.expected.y, row.tolerance);
  }
}

// Points the same distance east and west of the central meridian share y and mirror x about the
// false easting, north and south of the origin alike; on the meridian x is the false easting.
TEST(PalestineGrid, SymmetricAboutTheCentralMeridian) {
  for (const double latitude : {29.5, kOriginLatitude, 33.25}) {
    const GridPoint onMeridian = Project(kOriginLongitude, latitude);
    EXPECT_NEAR(onMeridian.x, kFalseEasting, 1e-7) << latitude;
    for (const double offset : {0.25, 1.5}) {
      SCOPED_TRACE(testing::Message() << latitude << " N, " << offset << " deg either side");
      const GridPoint east = Project(kOriginLongitude + offset, latitude);
      const GridPoint west = Project(kOriginLongitude - offset, latitude);
      EXPECT_GT(east.x, kFalseEasting);
      EXPECT_NEAR(east.x - kFalseEasting, kFalseEasting - west.x, 1e-7);
      EXPECT_NEAR(east.y, west.y, 1e-7);
      EXPECT_GT(east.y, onMeridian.y) << "the parallel curves away from the meridian's foot";
    }
  }
}

// GeographicLib's Cassini-Soldner is built on geodesics, with no series in the longitude; the
// grid's fifth-order series stays within half a millimetre of it 1.5 deg either side of the
// central meridian from 29 N to 34 N (the area the grid serves).
TEST(PalestineGrid, AgreesWithGeodesicCassiniSoldner) {
  const GeographicLib::Geodesic clarke1880(6378300.789, 1 / 293.466);
  const GeographicLib::CassiniSoldner cassini(kOriginLatitude, kOriginLongitude, clarke1880);
  double worst = 0;
  for (double latitude = 29; latitude <= 34; latitude += 0.125) {
    for (double offset = -1.5; offset <= 1.5; offset += 0.125) {
      double x = 0;
      double y = 0;
      cassini.Forward(latitude, kOriginLongitude + offset, x, y);
      const GridPoint grid = Project(kOriginLongitude + offset, latitude);
      const double error = std::hypot(grid.x - (x + kFalseEasting), grid.y - (y + kFalseNorthing));
      EXPECT_LT(error, 5e-4) << latitude << " N, " << offset << " deg from the meridian";
      worst = std::fmax(worst, error);
    }
  }
  RecordProperty("worst_error_m", testing::PrintToString(worst));
}

TEST(PalestineGrid, NonFiniteInputGivesNaN) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (const LonLat position : {LonLat{kNaN, 32}, LonLat{35, kNaN}, LonLat{kInf, 32},
                                LonLat{35, -kInf}, LonLat{-kInf, 0}}) {
    const GridPoint grid = Project(position.longitude, position.latitude);
    EXPECT_TRUE(std::isnan(grid.x)) << position.longitude << ", " << position.latitude;
    EXPECT_TRUE(std::isnan(grid.y)) << position.longitude << ", " << position.latitude;
  }
}

}  // namespace
}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The projections evaluate their formulas in double. These tests hold them against the same
// formulas evaluated in 80-bit extended precision with the working values stored as double (the
// long double instances): the two must agree to better than 1e-8 m and 1e-12 degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "MapConv/Ellipsoid.h"
#include "MapConv/MapConv.h"
#include "MapConv/PalestineGrid.h"

namespace wayferry {
namespace {

constexpr double kMetres = 1e-8;
constexpr double kDegrees = 1e-12;

// Every zone in turn, latitudes from pole to pole, up to 3.5 degrees either side of the central
// meridian, on both ellipsoids.
TEST(Precision, UtmForwardAgreesWithExtendedEvaluation) {
  double worst = 0;
  int index = 0;
  for (double latitude = -90; latitude <= 90; latitude += 0.75) {
    for (double offset = -3.5; offset <= 3.5; offset += 0.3125, ++index) {
      const std::int32_t ellipsoid = index % 2;
      const double longitude = UtmCentralMeridian(1 + index % 60) + offset;
      std::int32_t zone = 0;
      std::int32_t extendedZone = 0;
      double northing = 0, easting = 0, extendedNorthing = 0, extendedEasting = 0;
      LatLonToUTMIn<double>(ellipsoid, latitude, longitude, zone, northing, easting, 0);
      LatLonToUTMIn<long double>(ellipsoid, latitude, longitude, extendedZone, extendedNorthing,
                                 extendedEasting, 0);
      ASSERT_EQ(zone, extendedZone);
      EXPECT_NEAR(northing, extendedNorthing, kMetres) << latitude << ", " << longitude;
      EXPECT_NEAR(easting, extendedEasting, kMetres) << latitude << ", " << longitude;
      worst = std::fmax(worst, std::fmax(std::fabs(northing - extendedNorthing),
                                         std::fabs(easting - extendedEasting)));
    }
  }
  RecordProperty("worst_difference_m", testing::PrintToString(worst));
}

// The inverse over the grid positions of the UTM latitudes (80 S to 84 N). Nearer the poles the
// longitude itself is ill-conditioned (a nanometre moves it by 1e-10 degrees at 89.99 degrees).
TEST(Precision, UtmInverseAgreesWithExtendedEvaluation) {
  double worst = 0;
  int index = 0;
  for (double latitude = -80; latitude <= 84; latitude += 0.75) {
    for (double offset = -3.5; offset <= 3.5; offset += 0.3125, ++index) {
      const std::int32_t ellipsoid = index % 2;
      const std::int32_t zone = 1 + index % 60;
      std::int32_t usedZone = zone;
      double northing = 0, easting = 0;
      LatLonToUTM(ellipsoid, latitude, UtmCentralMeridian(zone) + offset, usedZone, northing,
                  easting, 1);
      if (latitude < 0) northing = -northing;
      double lat = 0, lon = 0, extendedLat = 0, extendedLon = 0;
      UTMToLatLonIn<double>(ellipsoid, lat, lon, zone, northing, easting);
      UTMToLatLonIn<long double>(ellipsoid, extendedLat, extendedLon, zone, northing, easting);
      EXPECT_NEAR(lat, extendedLat, kDegrees) << northing << ", " << easting;
      EXPECT_NEAR(lon, extendedLon, kDegrees) << northing << ", " << easting;
      worst =
          std::fmax(worst, std::fmax(std::fabs(lat - extendedLat), std::fabs(lon - extendedLon)));
    }
  }
  RecordProperty("worst_difference_deg", testing::PrintToString(worst));
}

// The grid's area and well beyond it.
TEST(Precision, PalestineGridAgreesWithExtendedEvaluation) {
  double worst = 0;
  for (double latitude = 27; latitude <= 36; latitude += 0.0625) {
    for (double longitude = 31; longitude <= 39; longitude += 0.125) {
      const GridPoint grid = PalestineGridIn<double>(LonLat{longitude, latitude});
      const GridPoint extended = PalestineGridIn<long double>(LonLat{longitude, latitude});
      EXPECT_NEAR(grid.x, extended.x, kMetres) << longitude << ", " << latitude;
      EXPECT_NEAR(grid.y, extended.y, kMetres) << longitude << ", " << latitude;
      worst = std::fmax(worst,
                        std::fmax(std::fabs(grid.x - extended.x), std::fabs(grid.y - extended.y)));
    }
  }
  RecordProperty("worst_difference_m", testing::PrintToString(worst));
}

// The extended instances are a true extended evaluation, not the double one again: on a long
// sum they differ from it in the last bits somewhere.
TEST(Precision, ExtendedEvaluationDiffersInTheLastBits) {
  int differing = 0;
  for (double latitude = -80; latitude <= 84; latitude += 1.5) {
    std::int32_t zone = 36;
    double northing = 0, easting = 0, extendedNorthing = 0, extendedEasting = 0;
    LatLonToUTMIn<double>(0, latitude, 35.5, zone, northing, easting, 1);
    LatLonToUTMIn<long double>(0, latitude, 35.5, zone, extendedNorthing, extendedEasting, 1);
    if (northing != extendedNorthing || easting != extendedEasting) ++differing;
  }
  EXPECT_GT(differing, 0);
}

}  // namespace
}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The UTM series against GeographicLib's exact Transverse Mercator (Lee's elliptic-function
// solution, accurate to nanometres), over the UTM latitudes and 3 degrees either side of the
// central meridian, on both ellipsoids; and the inverse of the forward back to the point.
#include <gtest/gtest.h>
#include <GeographicLib/TransverseMercatorExact.hpp>

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "MapConv/Ellipsoid.h"
#include "MapConv/MapConv.h"

namespace wayferry {
namespace {

// Measured worst errors of the series here are 3.2e-6 m (at the equator, 3 degrees out) and
// 2e-11 degrees. The forward bound is the 4 micrometres MapConv.h states; the round trip is held
// to 1e-10 degrees, five times its worst.
constexpr double kForwardTolerance = 4e-6;     // m
constexpr double kRoundTripTolerance = 1e-10;  // degrees

struct Reference {
  std::string_view name;
  std::string_view id;
  std::int32_t selector;
  double a;
  double f;
};

const Reference kEllipsoids[] = {
    {"WGS 84", "wgs84", 0, 6378137, 1 / 298.257223563},
    {"Bessel 1841", "bessel1841", kBessel1841, 6377397.155, 1 / 299.1528128},
};

TEST(Accuracy, ForwardAgreesWithExactTransverseMercator) {
  for (const Reference& reference : kEllipsoids) {
    SCOPED_TRACE(reference.name);
    const GeographicLib::TransverseMercatorExact exact(reference.a, reference.f, kUtmScaleFactor);
    double worst = 0;
    for (double latitude = -80; latitude <= 84; latitude += 0.5) {
      for (double offset = -3; offset <= 3; offset += 0.125) {
        const double longitude = 33 + offset;
        double x = 0, y = 0;
        exact.Forward(33, latitude, longitude, x, y);
        x += kUtmFalseEasting;
        if (latitude < 0) y += kUtmFalseNorthingSouth;

        std::int32_t zone = 36;
        double northing = 0, easting = 0;
        LatLonToUTM(reference.selector, latitude, longitude, zone, northing, easting, 1);
        const double error = std::hypot(northing - y, easting - x);
        EXPECT_LT(error, kForwardTolerance) << latitude << ", " << longitude;
        worst = std::fmax(worst, error);
      }
    }
    RecordProperty(std::string(reference.id) + "_worst_error_m", testing::PrintToString(worst));
  }
}

// Round trips through the zone computed from the longitude, in zones across the globe: both
// hemispheres (southern northings passed negated) and both sides of each central meridian.
TEST(Accuracy, InverseOfForwardGivesBackThePoint) {
  for (const Reference& reference : kEllipsoids) {
    SCOPED_TRACE(reference.name);
    double worst = 0;
    for (const std::int32_t zone : {1, 18, 31, 36, 60}) {
      for (double latitude = -80; latitude <= 84; latitude += 0.5) {
        for (double offset = -3; offset < 3; offset += 0.125) {
          const double longitude = UtmCentralMeridian(zone) + offset;
          std::int32_t usedZone = 0;
          double northing = 0, easting = 0;
          LatLonToUTM(reference.selector, latitude, longitude, usedZone, northing, easting, 0);
          ASSERT_EQ(usedZone, zone);
          double lat = 0, lon = 0;
          UTMToLatLon(reference.selector, lat, lon, usedZone, latitude < 0 ? -northing : northing,
                      easting);
          EXPECT_NEAR(lat, latitude, kRoundTripTolerance) << latitude << ", " << longitude;
          EXPECT_NEAR(lon, longitude, kRoundTripTolerance) << latitude << ", " << longitude;
          worst =
              std::fmax(worst, std::fmax(std::fabs(lat - latitude), std::fabs(lon - longitude)));
        }
      }
    }
    RecordProperty(std::string(reference.id) + "_worst_error_deg", testing::PrintToString(worst));
  }
}

}  // namespace
}  // namespace wayferry

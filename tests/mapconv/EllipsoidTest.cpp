// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Ellipsoid constants, meridian arc and radii of curvature shared by the UTM routines.
#include "MapConv/Ellipsoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string_view>

namespace wayferry {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// Each derived constant of both ellipsoids, against the values the grid's users have always
// been given (to the digits shown; the tolerance is half a unit in the last of them).
TEST(Ellipsoid, DerivedConstantsOfBothEllipsoids) {
  struct Row {
    std::string_view quantity;
    double Ellipsoid::*member;
    double wgs84;
    double bessel;
    double tolerance;
  };
  const Row rows[] = {
      {"b, m", &Ellipsoid::b, 6356752.3142, 6356078.9628, 5e-5},
      {"e^2", &Ellipsoid::e2, 0.00669437999014, 0.00667437223180, 5e-15},
      {"e'^2", &Ellipsoid::ep2, 0.00673949674228, 0.00671921879917, 5e-15},
      {"n", &Ellipsoid::n, 0.00167922038638, 0.00167418480112, 5e-15},
      {"A', m", &Ellipsoid::arcA, 6367449.1458, 6366742.5202, 5e-5},
      {"B', m", &Ellipsoid::arcB, 16038.50866, 15988.63853, 5e-6},
      {"C', m", &Ellipsoid::arcC, 16.83261, 16.72995, 5e-6},
      {"D', m", &Ellipsoid::arcD, 0.02198440, 0.02178480, 5e-9},
      {"E', m", &Ellipsoid::arcE, 0.00003114837, 0.00003077301, 5e-12},
  };
  const Ellipsoid wgs84 = EllipsoidOf<double>(0);
  const Ellipsoid bessel = EllipsoidOf<double>(kBessel1841);
  EXPECT_EQ(wgs84.a, 6378137.0);
  EXPECT_NEAR(1 / wgs84.f, 298.257223563, 1e-9);
  EXPECT_EQ(bessel.a, 6377397.155);
  EXPECT_NEAR(1 / bessel.f, 299.1528128, 1e-9);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.quantity);
    EXPECT_NEAR(wgs84.*row.member, row.wgs84, row.tolerance) << "WGS 84";
    EXPECT_NEAR(bessel.*row.member, row.bessel, row.tolerance) << "Bessel 1841";
  }
}

TEST(Ellipsoid, OnlySelectorOnePicksBessel) {
  for (const std::int32_t selector : {0, 2, -1, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()}) {
    EXPECT_EQ(EllipsoidOf<double>(selector).a, 6378137.0) << "selector " << selector;
  }
  EXPECT_EQ(EllipsoidOf<double>(1).a, 6377397.155);
}

TEST(Ellipsoid, MeridianArc) {
  struct Row {
    std::string_view source;
    std::int32_t ellipsoid;
    double latitude;  // degrees
    double arc;       // m
    double tolerance;
  };
  const Row rows[] = {
      {"equator", 0, 0, 0, 0},
      {"45 degrees", 0, 45, 4984944.3780, 5e-5},
      {"quarter meridian, A' pi/2", 0, 90, 10001965.7293, 5e-5},
      {"quarter meridian, A' pi/2", kBessel1841, 90, 10000855.7644, 5e-5},
      {"UTM self-test point", 0, 32.164462, 3560089.3376, 5e-5},
      {"UTM self-test point", kBessel1841, 32.164462, 3559737.5226, 5e-5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.source << ", ellipsoid " << row.ellipsoid << ", "
                                    << row.latitude << " deg");
    const Ellipsoid e = EllipsoidOf<double>(row.ellipsoid);
    const double phi = row.latitude * kDegree;
    EXPECT_NEAR(MeridianArc<double>(e, phi), row.arc, row.tolerance);
    EXPECT_EQ(MeridianArc<double>(e, -phi), -MeridianArc<double>(e, phi)) << "odd in phi";
  }
  const Ellipsoid wgs84 = EllipsoidOf<double>(0);
  EXPECT_NEAR(MeridianArc<double>(wgs84, std::numbers::pi / 2), wgs84.arcA * std::numbers::pi / 2,
              1e-8);
}

TEST(Ellipsoid, RadiiOfCurvature) {
  const Ellipsoid wgs84 = EllipsoidOf<double>(0);
  EXPECT_EQ(RadiiOfCurvature<double>(wgs84, 0).nu, wgs84.a);
  EXPECT_NEAR(RadiiOfCurvature<double>(wgs84, 0).rho, 6335439.3273, 5e-5);
  EXPECT_NEAR(RadiiOfCurvature<double>(wgs84, 1).nu, 6399593.6258, 5e-5);
  EXPECT_NEAR(RadiiOfCurvature<double>(wgs84, 1).rho, 6399593.6258, 5e-5);

  // rho is the derivative of the meridian arc: a wrong coefficient in either shows here (a
  // slip in n^2 would be metres off, the central difference is good to a millimetre).
  for (const std::int32_t ellipsoid : {0, 1}) {
    const Ellipsoid e = EllipsoidOf<double>(ellipsoid);
    for (double latitude = -90; latitude <= 90; latitude += 7.5) {
      const double phi = latitude * kDegree;
      constexpr double h = 1e-4;
      const double slope =
          (MeridianArc<double>(e, phi + h) - MeridianArc<double>(e, phi - h)) / (2 * h);
      EXPECT_NEAR(RadiiOfCurvature<double>(e, std::sin(phi)).rho, slope, 1e-3)
          << "ellipsoid " << ellipsoid << ", " << latitude << " deg";
    }
  }
}

}  // namespace
}  // namespace wayferry

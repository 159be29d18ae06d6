// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Palestine 1923 grid: the inverse of the ellipsoidal Cassini-Soldner series.
//
// Source: J. P. Snyder, "Map Projections: A Working Manual", USGS Professional Paper 1395
// (1987), Cassini projection, ellipsoidal inverse (also EPSG Guidance Note 7-2, method 9806):
//   phi1: the footpoint latitude, whose meridian distance is M0 + (y - FN)
//   D = (x - FE) / N1, T1 = tan^2(phi1), with N1 and R1 the radii of curvature at phi1
//   phi = phi1 - (N1 tan(phi1) / R1) [D^2/2 - (1 + 3 T1) D^4/24]
//   lambda = lambda0 + [D - T1 D^3/3 + (1 + 3 T1) T1 D^5/15] / cos(phi1)
// on the grid's ellipsoid and constants (PalestineGridDefinition.h).
//
// Departures:
// - The footpoint latitude solves the forward projection's own meridian-distance series (to
//   e^6) by Newton's method, three steps from M / (a A0) with A0 the series' coefficient of phi;
//   the second already reaches double precision over the grid's area.
// - The forward and the inverse series are cut at different powers and are not each other's
//   exact inverses: over Israel their round trip is off by up to 0.2 mm. One correction through
//   the forward projection, position += inverse(grid) - inverse(forward(position)), takes that
//   to nanometres, so that this is the inverse of LatLonToPalestineGrid as it stands.
// - An x or y that is NaN or infinite gives NaN longitude and latitude.
#include <cmath>
#include <limits>
#include <numbers>

#include "MapConv/PalestineGrid.h"
#include "MapConv/PalestineGridDefinition.h"

namespace wayferry {

namespace {

// The grid's constants and meridian distance, by their short names.
using namespace palestine_grid;

constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

// The series' derivative dM/dphi at phi (radians), m.
double MeridianDistanceSlope(double e2, double phi) {
  const double e4 = e2 * e2;
  const double e6 = e4 * e2;
  return kSemiMajorAxis * ((1 - e2 / 4 - 3 * e4 / 64 - 5 * e6 / 256) -
                           2 * (3 * e2 / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::cos(2 * phi) +
                           4 * (15 * e4 / 256 + 45 * e6 / 1024) * std::cos(4 * phi) -
                           6 * (35 * e6 / 3072) * std::cos(6 * phi));
}

// Snyder's inverse series alone.
LonLat InverseSeries(GridPoint grid) {
  const double e2 = 2 * kFlattening - kFlattening * kFlattening;
  const double m0 = MeridianDistance<double>(e2, static_cast<double>(kOriginLatitude));
  const double m1 = m0 + (grid.y - kFalseNorthing);
  const double e4 = e2 * e2;
  double phi1 = m1 / (kSemiMajorAxis * (1 - e2 / 4 - 3 * e4 / 64 - 5 * e4 * e2 / 256));
  for (int step = 0; step < 3; ++step) {
    phi1 += (m1 - MeridianDistance<double>(e2, phi1)) / MeridianDistanceSlope(e2, phi1);
  }
  const double sinPhi = std::sin(phi1);
  const double cosPhi = std::cos(phi1);
  const double tanPhi = sinPhi / cosPhi;
  const double t = tanPhi * tanPhi;
  const double w = std::sqrt(1 - e2 * sinPhi * sinPhi);
  const double n = kSemiMajorAxis / w;
  const double r = kSemiMajorAxis * (1 - e2) / (w * w * w);
  const double d = (grid.x - kFalseEasting) / n;
  const double d2 = d * d;
  const double phi = phi1 - (n * tanPhi / r) * d2 * (0.5 - (1 + 3 * t) * d2 / 24);
  const double dlambda = d * (1 - t * d2 / 3 + (1 + 3 * t) * t * d2 * d2 / 15) / cosPhi;
  return LonLat{(static_cast<double>(kOriginLongitude) + dlambda) * kDegreesPerRadian,
                phi * kDegreesPerRadian};
}

}  // namespace

LonLat PalestineGridToLatLon(GridPoint grid) {
  if (!std::isfinite(grid.x) || !std::isfinite(grid.y)) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    return LonLat{kNaN, kNaN};
  }
  const LonLat first = InverseSeries(grid);
  GridPoint there{};
  LatLonToPalestineGrid(first, there);
  const LonLat back = InverseSeries(there);
  return LonLat{first.longitude + (first.longitude - back.longitude),
                first.latitude + (first.latitude - back.latitude)};
}

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Palestine 1923 grid: ellipsoidal Cassini-Soldner forward projection.
//
// Source: J. P. Snyder, "Map Projections: A Working Manual", USGS Professional Paper 1395
// (1987), Cassini projection, ellipsoidal forward series (also EPSG Guidance Note 7-2, method
// 9806 "Cassini-Soldner"):
//   x = FE + N [A - T A^3/6 - (8 - T + 8C) T A^5/120]
//   y = FN + M - M0 + N tan(phi) [A^2/2 + (5 - T + 6C) A^4/24]
// with A = cos(phi) (lambda - lambda0), T = tan^2(phi), C = e'^2 cos^2(phi),
// N = a / sqrt(1 - e^2 sin^2(phi)), and M the meridian distance in powers of e^2 to e^6:
//   M = a [(1 - e^2/4 - 3e^4/64 - 5e^6/256) phi - (3e^2/8 + 3e^4/32 + 45e^6/1024) sin 2phi
//          + (15e^4/256 + 45e^6/1024) sin 4phi - (35e^6/3072) sin 6phi].
// No further terms are used.
//
// The grid's constants (PalestineGridDefinition.h) are this program's definition of the
// Palestine 1923 grid: 1/f = 293.466 exactly (not the longer 293.4663155 sometimes quoted for Clarke 1880),
// the origin in radians to 20 digits, and a false easting 0.0000000001 m short of 170251.555.
//
// Precision: working values (lambda, phi, e^2, A, T, C, N, M, M0) are stored as double and the
// formulas evaluated in double; the tests (PrecisionTest) show the results agree with the
// evaluation of each formula in 80-bit extended precision (the long double instance, with pi and
// the origin in full extended precision) to better than 1e-8 m.
//
// Departure: a longitude or latitude that is NaN or infinite gives NaN x and y.
#include "MapConv/PalestineGrid.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "MapConv/PalestineGridDefinition.h"

namespace wayferry {

// The grid's constants and meridian distance, by their short names.
using namespace palestine_grid;

template <typename Real>
GridPoint PalestineGridIn(LonLat position) {
  if (!std::isfinite(position.longitude) || !std::isfinite(position.latitude)) {
    return GridPoint{std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::quiet_NaN()};
  }
  constexpr Real pi = std::numbers::pi_v<Real>;
  const double lambda = Real(position.longitude) / 180 * pi;
  const double phi = Real(position.latitude) / 180 * pi;
  const double e2 = 2 * Real(kFlattening) - Real(kFlattening) * Real(kFlattening);

  const Real cosPhi = std::cos(Real(phi));
  const Real sinPhi = std::sin(Real(phi));
  const Real tanPhi = std::tan(Real(phi));
  const double A = cosPhi * (Real(lambda) - Real(kOriginLongitude));
  const double T = tanPhi * tanPhi;
  const double C = cosPhi * cosPhi * Real(e2) / (1 - Real(e2));
  const double N = Real(kSemiMajorAxis) / std::sqrt(1 - Real(e2) * sinPhi * sinPhi);
  const double M = MeridianDistance<Real>(e2, Real(phi));
  const double M0 = MeridianDistance<Real>(e2, Real(kOriginLatitude));

  const Real a = A;
  const Real a2 = a * a;
  const Real t = T;
  const Real c = C;
  GridPoint grid{};
  grid.x = Real(kFalseEasting) +
           Real(N) * (a - t * a2 * a / 6 - (8 - t + 8 * c) * t * a2 * a2 * a / 120);
  grid.y = (Real(kFalseNorthing) + Real(M) - Real(M0)) +
           Real(N) * tanPhi * (a2 / 2 + (5 - t + 6 * c) * a2 * a2 / 24);
  return grid;
}

template GridPoint PalestineGridIn<double>(LonLat);
template GridPoint PalestineGridIn<long double>(LonLat);

void LatLonToPalestineGrid(LonLat position, GridPoint& grid) {
  grid = PalestineGridIn<double>(position);
}

}  // namespace wayferry

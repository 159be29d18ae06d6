// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The UTM grid over the Transverse Mercator series: zone, central meridian, false easting and
// false northing (DMA TM 8358.2, chapter 2, with k0 = 0.9996, zones of 6 degrees from -180).
//
// Precision: working values are stored as double and the routines evaluate the formulas in
// double. The extended evaluation (each formula in 80-bit long double, working values stored as
// double) is the long double instance of the same templates; the tests (PrecisionTest) show that
// the two agree to better than 1e-8 m and 1e-12 degrees over both ellipsoids, both hemispheres
// and 3.5 degrees either side of the central meridian.
//
// Departures, for inputs the grid has no answer for:
// - The zone computed from the longitude is clamped to 1..60 in floating point before it becomes
//   an integer, so that a huge, infinite or NaN longitude never reaches a float-to-int
//   conversion (NaN gives zone 1).
// - A longitude below a zone boundary always gets the zone west of it, even where the rounded
//   quotient longitude / 6 + 31 reaches the boundary (35.99999999999999 gives 36, not 37).
// - A latitude or longitude (forward) or a northing or easting (inverse) that is NaN or infinite
//   gives NaN results, whatever the series would have made of it.
// - The inverse takes any 32-bit zone: its central meridian is computed in double, so no
//   integer arithmetic can overflow.
#include "MapConv/MapConv.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "MapConv/Ellipsoid.h"
#include "MapConv/TransverseMercator.h"

namespace wayferry {

namespace {

template <typename Real>
double ToRadians(double degrees) {
  return Real(degrees) / 180 * std::numbers::pi_v<Real>;
}

template <typename Real>
double ToDegrees(double radians) {
  return Real(radians) * 180 / std::numbers::pi_v<Real>;
}

// The zone whose band [6 (z - 31), 6 (z - 30)) holds the longitude: trunc(longitude / 6 + 31),
// clamped to 1..60 before the conversion to an integer. The quotient and the sum are rounded,
// so a longitude a hair below a boundary (35.99999999999999) can come out on the boundary; the
// exact comparison with the band's western edge, an integer, puts it back into its own zone.
template <typename Real>
std::int32_t ZoneOfLongitude(double longitude) {
  const double zone = Real(longitude) / 6 + 31;
  if (zone >= kUtmLastZone + 1) return kUtmLastZone;
  if (!(zone >= kUtmFirstZone)) return kUtmFirstZone;  // below 1, or NaN
  auto z = static_cast<std::int32_t>(zone);
  if (longitude < 6.0 * (z - 31)) --z;
  return std::max(z, kUtmFirstZone);
}

}  // namespace

template <typename Real>
void LatLonToUTMIn(std::int32_t ellipsoid, double latitude, double longitude, std::int32_t& zone,
                   double& northing, double& easting, std::int32_t zoneGiven) {
  const Ellipsoid e = EllipsoidOf<Real>(ellipsoid);
  const double phi = ToRadians<Real>(latitude);
  const double lambda = ToRadians<Real>(longitude);

  if (zoneGiven == 0) zone = ZoneOfLongitude<Real>(longitude);
  if (zone > kUtmLastZone) zone = kUtmLastZone;
  if (zone < kUtmFirstZone) zone = kUtmFirstZone;
  const double lambda0 = ToRadians<Real>(UtmCentralMeridian(zone));
  const double dlambda = Real(lambda) - Real(lambda0);

  if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
    northing = std::numeric_limits<double>::quiet_NaN();
    easting = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  const PlanePoint plane = TransverseMercatorForward<Real>(e, kUtmScaleFactor, phi, dlambda);
  const double falseNorthing = phi < 0 ? kUtmFalseNorthingSouth : 0.0;
  northing = Real(falseNorthing) + Real(plane.y);
  easting = Real(kUtmFalseEasting) + Real(plane.x);
}

template <typename Real>
void UTMToLatLonIn(std::int32_t ellipsoid, double& latitude, double& longitude, std::int32_t zone,
                   double northing, double easting) {
  if (!std::isfinite(northing) || !std::isfinite(easting)) {
    latitude = std::numeric_limits<double>::quiet_NaN();
    longitude = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  const Ellipsoid e = EllipsoidOf<Real>(ellipsoid);
  const bool south = northing < 0;
  const double falseNorthing = south ? kUtmFalseNorthingSouth : 0.0;
  const double y = Real(std::fabs(northing)) - Real(falseNorthing);
  const double x = Real(easting) - Real(kUtmFalseEasting);

  const MeridianOffset offset = TransverseMercatorReverse<Real>(e, kUtmScaleFactor, x, y);
  const double lambda0 = ToRadians<Real>(UtmCentralMeridian(zone));
  const double lambda = Real(lambda0) + Real(offset.dlambda);
  latitude = ToDegrees<Real>(offset.phi);
  longitude = ToDegrees<Real>(lambda);
}

template void LatLonToUTMIn<double>(std::int32_t, double, double, std::int32_t&, double&, double&,
                                    std::int32_t);
template void LatLonToUTMIn<long double>(std::int32_t, double, double, std::int32_t&, double&,
                                         double&, std::int32_t);
template void UTMToLatLonIn<double>(std::int32_t, double&, double&, std::int32_t, double, double);
template void UTMToLatLonIn<long double>(std::int32_t, double&, double&, std::int32_t, double,
                                         double);

void LatLonToUTM(std::int32_t ellipsoid, double latitude, double longitude, std::int32_t& zone,
                 double& northing, double& easting, std::int32_t zoneGiven) {
  LatLonToUTMIn<double>(ellipsoid, latitude, longitude, zone, northing, easting, zoneGiven);
}

void UTMToLatLon(std::int32_t ellipsoid, double& latitude, double& longitude, std::int32_t zone,
                 double northing, double easting) {
  UTMToLatLonIn<double>(ellipsoid, latitude, longitude, zone, northing, easting);
}

}  // namespace wayferry

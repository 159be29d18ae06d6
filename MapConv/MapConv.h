// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// UTM forward and inverse on the WGS 84 or the Bessel 1841 ellipsoid: the grid (zone, central
// meridian, false easting and northing) over the Transverse Mercator series of
// TransverseMercator.h. Angles are decimal degrees (north and east positive), grid values metres.
//
// The routines keep no state, validate nothing and report no errors; they may run on any thread,
// on several at once. Each derives the ellipsoid constants afresh from its selector.
#pragma once

#include <cstdint>

namespace wayferry {

// The UTM grid.
inline constexpr double kUtmScaleFactor = 0.9996;  // k0, on the central meridian
inline constexpr double kUtmFalseEasting = 500000.0;
inline constexpr double kUtmFalseNorthingSouth = 10000000.0;  // 0 in the northern hemisphere
inline constexpr std::int32_t kUtmFirstZone = 1;
inline constexpr std::int32_t kUtmLastZone = 60;

// The central meridian of zone z, degrees: 6 z - 183 (zone 1: -177, zone 36: 33, zone 60: 177).
// Defined for every 32-bit zone (computed in double).
inline constexpr double UtmCentralMeridian(std::int32_t zone) {
  return 6.0 * zone - 183.0;
}

// Projects a geographic position onto the UTM grid.
//   ellipsoid  in      kBessel1841 (1) = Bessel 1841; any other value = WGS 84.
//   latitude   in      degrees, north positive; meant for -90 to 90 (beyond, the same series is
//                      evaluated anyway).
//   longitude  in      degrees, east positive; not wrapped into -180 to 180.
//   zone       in/out  read only when zoneGiven is not 0; always written with the zone used,
//                      1 to 60.
//   northing   out     metres; 10000000 m false northing south of the equator (latitude < 0;
//                      0 and -0 count as northern).
//   easting    out     metres, 500000 m false easting.
//   zoneGiven  in      0 = the zone is trunc(longitude / 6 + 31), taken exactly: a boundary
//                      (36) falls in the zone east of it, any longitude below it (even
//                      35.99999999999999) in the zone west of it; other = use `zone`. Either
//                      way the zone is then clamped to 1..60 (longitude 200 gives zone 60, -190
//                      zone 1; NaN gives zone 1).
// The series runs to the 8th power of the longitude difference in the northing and the 7th in
// the easting. Within 3 degrees of the central meridian, from 80 S to 84 N, it stays within
// 4 micrometres of the exact Transverse Mercator projection; it sets no bound on the difference.
// Outputs are written in the order zone, northing, easting. A latitude or longitude that is NaN or
// infinite gives NaN northing and easting.
void LatLonToUTM(std::int32_t ellipsoid, double latitude, double longitude, std::int32_t& zone,
                 double& northing, double& easting, std::int32_t zoneGiven);

// Turns a UTM position back into latitude and longitude; the inverse of LatLonToUTM.
//   ellipsoid  in   kBessel1841 (1) = Bessel 1841; any other value = WGS 84.
//   latitude   out  degrees, north positive.
//   longitude  out  degrees, east positive; central meridian plus the offset, not wrapped (zone 0
//                   gives the central meridian -183, zone 61 gives 183).
//   zone       in   any value, used unchanged (no clamp).
//   northing   in   metres. A northern point passes its grid northing; a southern point its grid
//                   northing (false northing included) negated: a value below 0 marks the south.
//                   -0 counts as northern.
//   easting    in   metres, 500000 m false easting.
// A northing or easting that is NaN or infinite gives NaN latitude and longitude.
void UTMToLatLon(std::int32_t ellipsoid, double& latitude, double& longitude, std::int32_t zone,
                 double northing, double easting);

// The same routines with each formula evaluated in Real: LatLonToUTM and UTMToLatLon are the
// double instances; the long double instances evaluate every formula in 80-bit extended
// precision with the working values stored as double, the reference the tests compare with.
template <typename Real>
void LatLonToUTMIn(std::int32_t ellipsoid, double latitude, double longitude, std::int32_t& zone,
                   double& northing, double& easting, std::int32_t zoneGiven);
template <typename Real>
void UTMToLatLonIn(std::int32_t ellipsoid, double& latitude, double& longitude, std::int32_t zone,
                   double northing, double easting);

}  // namespace wayferry

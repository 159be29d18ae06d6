// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The Israeli datum shifts.
//
// Parameters as PROJ 9.1.1 gives them from the EPSG dataset (projinfo -k operation EPSG:1074;
// projinfo -s EPSG:4326 -t EPSG:2039 -o PROJ, whose first candidate is the inverse of "Israel
// 1993 to WGS 84 (2)"):
// - Palestine 1923 to WGS 84 (1), EPSG:1074, method 9606 (position vector, geog2D domain):
//   tx -275.7224 m, ty 94.7824 m, tz 340.8944 m, rx -8.001", ry -4.42", rz -11.821",
//   scale +1 ppm; source ellipsoid Clarke 1880 (Benoit), EPSG:7010, a = 6378300.789 m,
//   b = 6356566.435 m.
// - Israel 1993 to WGS 84 (2), EPSG:9676, method 9607 (coordinate frame, geog2D domain): tx 23.772
// m,
//   ty 17.49 m, tz 17.859 m, rx 0.3132", ry 1.85274", rz -1.67299", scale -5.4262 ppm; source
//   ellipsoid GRS 1980, a = 6378137 m, 1/f = 298.257222101.
//
// The Palestine 1923 side uses EPSG's Clarke 1880 (Benoit), not the grid projection's rounder
// 1/f = 293.466: the parameters were fitted on EPSG's ellipsoid, and a surface point at a given
// latitude lies 2 cm apart on the two, which the shift would carry into the result. The grid
// itself keeps its own ellipsoid; the pair then differs from EPSG's grid by about a millimetre.
#include "MapConv/DatumShifts.h"

#include "MapConv/Ellipsoid.h"
#include "MapConv/Helmert.h"

namespace wayferry {

namespace {

const DatumShift& Palestine1923Shift() {
  constexpr double kClarke1880BenoitA = 6378300.789;
  constexpr double kClarke1880BenoitB = 6356566.435;
  static const DatumShift shift(
      DeriveEllipsoid<double>(kClarke1880BenoitA, 1 - kClarke1880BenoitB / kClarke1880BenoitA),
      EllipsoidOf<double>(0),
      HelmertParameters{-275.7224, 94.7824, 340.8944, -8.001, -4.42, -11.821, 1,
                        RotationConvention::kPositionVector});
  return shift;
}

const DatumShift& Israel1993Shift() {
  static const DatumShift shift(DeriveEllipsoid<double>(kGrs80SemiMajorAxis, kGrs80Flattening),
                                EllipsoidOf<double>(0),
                                HelmertParameters{23.772, 17.49, 17.859, 0.3132, 1.85274, -1.67299,
                                                  -5.4262, RotationConvention::kCoordinateFrame});
  return shift;
}

}  // namespace

LonLat Palestine1923ToWgs84(LonLat palestine1923) {
  return Palestine1923Shift().Forward(palestine1923);
}

LonLat Wgs84ToPalestine1923(LonLat wgs84) {
  return Palestine1923Shift().Inverse(wgs84);
}

LonLat Israel1993ToWgs84(LonLat israel1993) {
  return Israel1993Shift().Forward(israel1993);
}

LonLat Wgs84ToIsrael1993(LonLat wgs84) {
  return Israel1993Shift().Inverse(wgs84);
}

}  // namespace wayferry

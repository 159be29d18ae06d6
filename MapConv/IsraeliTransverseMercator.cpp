// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The Israeli Transverse Mercator grid over the Transverse Mercator series.
//
// Source of the grid's definition: the EPSG dataset as PROJ 9.1.1 gives it (projinfo EPSG:2039:
// +proj=tmerc +lat_0=31.7343936111111 +lon_0=35.2045169444444 +k=1.0000067 +x_0=219529.584
// +y_0=626907.39 +ellps=GRS80), the origin being 31d44'03.817" N, 35d12'16.261" E. The
// projection is the DMA TM 8358.2 series of TransverseMercator.cpp, evaluated in double; the
// northing is measured from the origin's parallel, so the origin's meridian arc (times the scale
// factor) is taken off the series' northing and added back before its inverse.
#include "MapConv/IsraeliTransverseMercator.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "MapConv/DatumShifts.h"
#include "MapConv/Ellipsoid.h"
#include "MapConv/TransverseMercator.h"

namespace wayferry {

namespace {

constexpr double kOriginLatitude = 31 + 44.0 / 60 + 3.817 / 3600;    // degrees
constexpr double kOriginLongitude = 35 + 12.0 / 60 + 16.261 / 3600;  // degrees
constexpr double kScaleFactor = 1.0000067;
constexpr double kFalseEasting = 219529.584;   // m
constexpr double kFalseNorthing = 626907.390;  // m
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

struct Grid {
  Ellipsoid ellipsoid;
  double originNorthing;  // k0 M(origin latitude), m
};

const Grid& Itm() {
  static const Grid grid = [] {
    Grid g{DeriveEllipsoid<double>(kGrs80SemiMajorAxis, kGrs80Flattening), 0};
    g.originNorthing =
        kScaleFactor * MeridianArc<double>(g.ellipsoid, kOriginLatitude * kRadiansPerDegree);
    return g;
  }();
  return grid;
}

}  // namespace

GridPoint Israel1993ToItm(LonLat israel1993) {
  if (!std::isfinite(israel1993.longitude) || !std::isfinite(israel1993.latitude)) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    return GridPoint{kNaN, kNaN};
  }
  const Grid& grid = Itm();
  const PlanePoint plane = TransverseMercatorForward<double>(
      grid.ellipsoid, kScaleFactor, israel1993.latitude * kRadiansPerDegree,
      (israel1993.longitude - kOriginLongitude) * kRadiansPerDegree);
  return GridPoint{kFalseEasting + plane.x, kFalseNorthing + (plane.y - grid.originNorthing)};
}

LonLat ItmToIsrael1993(GridPoint itm) {
  if (!std::isfinite(itm.x) || !std::isfinite(itm.y)) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    return LonLat{kNaN, kNaN};
  }
  const Grid& grid = Itm();
  const MeridianOffset offset =
      TransverseMercatorReverse<double>(grid.ellipsoid, kScaleFactor, itm.x - kFalseEasting,
                                        (itm.y - kFalseNorthing) + grid.originNorthing);
  return LonLat{kOriginLongitude + offset.dlambda / kRadiansPerDegree,
                offset.phi / kRadiansPerDegree};
}

GridPoint Wgs84ToItm(LonLat wgs84) {
  return Israel1993ToItm(Wgs84ToIsrael1993(wgs84));
}

LonLat ItmToWgs84(GridPoint itm) {
  return Israel1993ToWgs84(ItmToIsrael1993(itm));
}

}  // namespace wayferry

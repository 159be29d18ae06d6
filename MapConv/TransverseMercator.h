// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The Transverse Mercator series of the UTM routines, apart from the grid: positions relative to
// a central meridian and the equator, with the scale factor k0 on the central meridian and no
// false easting or northing. The UTM grid (zones, false easting and northing) is in MapConv.h.
//
// Real is the type each formula is evaluated in (double, or long double for the 80-bit extended
// reference evaluation); results are stored as double. Both are instantiated in
// TransverseMercator.cpp. No state; safe on any number of threads at once.
#pragma once

#include "MapConv/Ellipsoid.h"

namespace wayferry {

// A point of the projection plane, m: x east of the central meridian, y north of the equator,
// both already multiplied by k0.
struct PlanePoint {
  double x;
  double y;
};

// A geographic position relative to the central meridian, radians.
struct MeridianOffset {
  double phi;      // latitude
  double dlambda;  // longitude minus the central meridian's
};

// Projects latitude phi (radians, -pi/2 to pi/2) at dlambda (radians) from the central meridian,
// with scale factor k0 (> 0). The series runs to dlambda^8 in y and dlambda^7 in x; it is meant
// for |dlambda| up to about 0.06 (3.5 degrees) and sets no bound of its own.
template <typename Real>
PlanePoint TransverseMercatorForward(const Ellipsoid& ellipsoid, double k0, double phi,
                                     double dlambda);

// The latitude (radians) whose meridian arc is m (m, finite): five Newton steps from
// phi = m / rho(0), with no convergence test.
template <typename Real>
double FootpointLatitude(const Ellipsoid& ellipsoid, double m);

// The inverse of TransverseMercatorForward: x (m) east of the central meridian and y (m) north of
// the equator, scale factor k0 (> 0). The series runs to x^8 in the latitude and x^7 in the
// longitude.
template <typename Real>
MeridianOffset TransverseMercatorReverse(const Ellipsoid& ellipsoid, double k0, double x, double y);

}  // namespace wayferry

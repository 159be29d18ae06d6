// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The two ellipsoids of the UTM routines and what both routines derive from them: the semi-minor
// axis, the eccentricities, the third flattening, the meridian arc and the radii of curvature.
// Defined once here, used by the forward and the inverse Transverse Mercator series.
//
// Every function is a template over Real, the type each formula is evaluated in: double (what
// LatLonToUTM and UTMToLatLon use) or long double (80-bit extended, the reference evaluation that
// the tests compare with). Either way each result is stored as a double. Both are instantiated in
// Ellipsoid.cpp. Nothing here keeps state; everything may run on any number of threads at once.
#pragma once

#include <cstdint>

namespace wayferry {

// The ellipsoid selector of LatLonToUTM and UTMToLatLon: this value picks Bessel 1841, any other
// value WGS 84.
inline constexpr std::int32_t kBessel1841 = 1;

// WGS 84, the ellipsoid of GPS: its defining semi-major axis and inverse flattening.
inline constexpr double kWgs84SemiMajorAxis = 6378137.0;          // m
inline constexpr double kWgs84InverseFlattening = 298.257223563;  // 1/f

// GRS 1980, the ellipsoid of Israel 1993 and its grid (DatumShifts.h, IsraeliTransverseMercator.h).
inline constexpr double kGrs80SemiMajorAxis = 6378137.0;       // m
inline constexpr double kGrs80Flattening = 1 / 298.257222101;  // 1/f as IUGG defined it

// An ellipsoid and the constants derived from its semi-major axis and flattening.
struct Ellipsoid {
  double a;    // semi-major axis, m
  double f;    // flattening
  double b;    // semi-minor axis, m: a (1 - f)
  double e2;   // first eccentricity squared: (a^2 - b^2) / a^2
  double ep2;  // second eccentricity squared: (a^2 - b^2) / b^2
  double n;    // third flattening: (a - b) / (a + b)
  // Coefficients of the meridian arc, m:
  // M(phi) = A' phi - B' sin 2phi + C' sin 4phi - D' sin 6phi + E' sin 8phi.
  double arcA;
  double arcB;
  double arcC;
  double arcD;
  double arcE;
};

// The derived constants of the ellipsoid with semi-major axis a (m, > 0) and flattening f
// (0 <= f < 1): the meridian-arc series in powers of n, each coefficient cut after n^5.
template <typename Real>
Ellipsoid DeriveEllipsoid(double a, double f);

// The ellipsoid of a selector: kBessel1841 gives Bessel 1841 (a = 6377397.155 m,
// f = 1/299.1528128), any other value WGS 84 (a = 6378137 m, f = 1/298.257223563).
template <typename Real>
Ellipsoid EllipsoidOf(std::int32_t selector);

// M(phi): the distance along the meridian from the equator to latitude phi (radians, any finite
// value; odd in phi), m, negative south of the equator. s and c are sin phi and cos phi.
template <typename Real>
double MeridianArc(const Ellipsoid& ellipsoid, double phi, double s, double c);
template <typename Real>
double MeridianArc(const Ellipsoid& ellipsoid, double phi);

// The radii of curvature at a latitude whose sine is s (-1 to 1), m.
struct Radii {
  double nu;   // in the prime vertical: a / sqrt(1 - e^2 s^2)
  double rho;  // in the meridian: a (1 - e^2) / sqrt(1 - e^2 s^2)^3, the derivative of M
};
template <typename Real>
Radii RadiiOfCurvature(const Ellipsoid& ellipsoid, double s);

// What the series need at one latitude phi (radians).
struct LatitudeTerms {
  double s;     // sin phi
  double c;     // cos phi
  double t;     // tan phi, formed as s / c
  double eta2;  // e'^2 c^2
  double nu;    // radius of curvature in the prime vertical, m
  double rho;   // radius of curvature in the meridian, m
};
template <typename Real>
LatitudeTerms TermsAt(const Ellipsoid& ellipsoid, double phi);

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Transverse Mercator forward and inverse series on an ellipsoid.
//
// Source: U.S. Defense Mapping Agency, DMA TM 8358.2, "The Universal Grids: Universal Transverse
// Mercator (UTM) and Universal Polar Stereographic (UPS)" (1989), chapter 2: the forward series
// in powers of the longitude difference (to the 8th power in the northing, the 7th in the
// easting) and the inverse series in powers of the easting offset (to the 8th power in the
// latitude, the 7th in the longitude), with the footpoint latitude found from the meridian arc.
// The terms keep the manual's polynomials in t = tan phi and eta^2 = e'^2 cos^2 phi as they
// stand; the 8th- and 7th-order terms are the spherical ones.
//
// Departures from the manual's form:
// - The footpoint latitude takes exactly five Newton steps on M(phi) = m with derivative rho,
//   starting from m / rho(0) = m / (a (1 - e^2)). rho lies between rho(0) and 1.011 rho(0), so
//   the start is within about 1 % and each step shrinks the error about 100-fold at least; near
//   the root the steps converge quadratically and the third already reaches double precision
//   for any latitude of -90 to 90 degrees. Five steps leave a margin; there is no convergence
//   test.
// - The sums are evaluated by Horner's rule in dlambda^2 and x^2.
// - The terms divide by cos phi through t = s / c; cos phi of a double latitude is never 0, so
//   the poles give finite terms (and the forward series gives k0 M(90 deg) there).
#include "MapConv/TransverseMercator.h"

#include <cmath>

namespace wayferry {

template <typename Real>
PlanePoint TransverseMercatorForward(const Ellipsoid& e, double k0, double phi, double dlambda) {
  const LatitudeTerms at = TermsAt<Real>(e, phi);
  const double m = MeridianArc<Real>(e, phi, at.s, at.c);

  const Real s = at.s;
  const Real c = at.c;
  const Real c2 = c * c;
  const Real t2 = Real(at.t) * Real(at.t);
  const Real t4 = t2 * t2;
  const Real t6 = t4 * t2;
  const Real eta2 = at.eta2;
  const Real eta4 = eta2 * eta2;
  const Real eta6 = eta4 * eta2;
  const Real eta8 = eta6 * eta2;
  const Real k0nu = Real(k0) * Real(at.nu);

  // Northing: the terms of dlambda^0, ^2, ^4, ^6 and ^8.
  const double n0 = Real(k0) * Real(m);
  const double n2 = k0nu * s * c / 2;
  const double n4 = k0nu * s * c * c2 * (5 - t2 + 9 * eta2 + 4 * eta4) / 24;
  const double n6 = k0nu * s * c * c2 * c2 *
                    (61 - 58 * t2 + t4 + 270 * eta2 - 330 * t2 * eta2 + 445 * eta4 + 324 * eta6 -
                     680 * t2 * eta4 + 88 * eta8 - 600 * t2 * eta6 - 192 * t2 * eta8) /
                    720;
  const double n8 = k0nu * s * c * c2 * c2 * c2 * (1385 - 3111 * t2 + 543 * t4 - t6) / 40320;
  // Easting: the terms of dlambda^1, ^3, ^5 and ^7.
  const double e1 = k0nu * c;
  const double e3 = k0nu * c * c2 * (1 - t2 + eta2) / 6;
  const double e5 = k0nu * c * c2 * c2 *
                    (5 - 18 * t2 + t4 + 14 * eta2 - 58 * t2 * eta2 + 13 * eta4 + 4 * eta6 -
                     64 * t2 * eta4 - 24 * t2 * eta6) /
                    120;
  const double e7 = k0nu * c * c2 * c2 * c2 * (61 - 479 * t2 + 179 * t4 - t6) / 5040;

  const Real l = dlambda;
  const Real l2 = l * l;
  PlanePoint point{};
  point.y = Real(n0) + l2 * (Real(n2) + l2 * (Real(n4) + l2 * (Real(n6) + l2 * Real(n8))));
  point.x = l * (Real(e1) + l2 * (Real(e3) + l2 * (Real(e5) + l2 * Real(e7))));
  return point;
}

template <typename Real>
double FootpointLatitude(const Ellipsoid& e, double m) {
  double phi = Real(m) / (Real(e.a) * (1 - Real(e.e2)));  // m / rho(0)
  for (int step = 0; step < 5; ++step) {
    const double s = std::sin(Real(phi));
    const double c = std::cos(Real(phi));
    const double arc = MeridianArc<Real>(e, phi, s, c);
    const double rho = RadiiOfCurvature<Real>(e, s).rho;
    phi = Real(phi) + (Real(m) - Real(arc)) / Real(rho);
  }
  return phi;
}

template <typename Real>
MeridianOffset TransverseMercatorReverse(const Ellipsoid& e, double k0, double x, double y) {
  const double m = Real(y) / Real(k0);
  const double phi1 = FootpointLatitude<Real>(e, m);
  const LatitudeTerms at = TermsAt<Real>(e, phi1);

  const Real t = at.t;
  const Real t2 = t * t;
  const Real t4 = t2 * t2;
  const Real t6 = t4 * t2;
  const Real eta2 = at.eta2;
  const Real eta4 = eta2 * eta2;
  const Real eta6 = eta4 * eta2;
  const Real eta8 = eta6 * eta2;
  const Real nuk0 = Real(at.nu) * Real(k0);  // nu1 k0
  const Real nuk02 = nuk0 * nuk0;
  const Real rhok0 = Real(at.rho) * Real(k0);  // rho1 k0
  const Real c = at.c;

  // Latitude: the terms of x^2, ^4, ^6 and ^8.
  const double p2 = t / (2 * rhok0 * nuk0);
  const double p4 =
      t * (5 + 3 * t2 + eta2 - 4 * eta4 - 9 * t2 * eta2) / (24 * rhok0 * nuk0 * nuk02);
  const double p6 = t *
                    (61 + 90 * t2 + 46 * eta2 + 45 * t4 - 252 * t2 * eta2 - 3 * eta4 + 100 * eta6 -
                     66 * t2 * eta4 - 90 * t4 * eta2 + 88 * eta8 + 225 * t4 * eta4 +
                     84 * t2 * eta6 - 192 * t2 * eta8) /
                    (720 * rhok0 * nuk0 * nuk02 * nuk02);
  const double p8 = t * (1385 + 3633 * t2 + 4095 * t4 + 1575 * t6) /
                    (40320 * rhok0 * nuk0 * nuk02 * nuk02 * nuk02);
  // Longitude: the terms of x^1, ^3, ^5 and ^7.
  const double q1 = 1 / (nuk0 * c);
  const double q3 = (1 + 2 * t2 + eta2) / (6 * nuk0 * nuk02 * c);
  const double q5 = (5 + 6 * eta2 + 28 * t2 - 3 * eta4 + 8 * t2 * eta2 + 24 * t4 - 4 * eta6 +
                     4 * t2 * eta4 + 24 * t2 * eta6) /
                    (120 * nuk0 * nuk02 * nuk02 * c);
  const double q7 =
      (61 + 662 * t2 + 1320 * t4 + 720 * t6) / (5040 * nuk0 * nuk02 * nuk02 * nuk02 * c);

  const Real u = x;
  const Real u2 = u * u;
  MeridianOffset offset{};
  offset.phi = Real(phi1) - u2 * (Real(p2) - u2 * (Real(p4) - u2 * (Real(p6) - u2 * Real(p8))));
  offset.dlambda = u * (Real(q1) - u2 * (Real(q3) - u2 * (Real(q5) - u2 * Real(q7))));
  return offset;
}

#define WAYFERRY_INSTANTIATE_TRANSVERSE_MERCATOR(Real)                                           \
  template PlanePoint TransverseMercatorForward<Real>(const Ellipsoid&, double, double, double); \
  template double FootpointLatitude<Real>(const Ellipsoid&, double);                             \
  template MeridianOffset TransverseMercatorReverse<Real>(const Ellipsoid&, double, double, double);
WAYFERRY_INSTANTIATE_TRANSVERSE_MERCATOR(double)
WAYFERRY_INSTANTIATE_TRANSVERSE_MERCATOR(long double)
#undef WAYFERRY_INSTANTIATE_TRANSVERSE_MERCATOR

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Ellipsoid constants, meridian arc and radii of curvature of the UTM routines.
//
// Source: U.S. Defense Mapping Agency, DMA TM 8358.2, "The Universal Grids: Universal Transverse
// Mercator (UTM) and Universal Polar Stereographic (UPS)" (1989): the meridian arc as a series
// in the third flattening n, A' phi - B' sin 2phi + C' sin 4phi - D' sin 6phi + E' sin 8phi, each
// coefficient cut after n^5 (no term of n^6 or higher), and the radii nu and rho.
//
// Departures from the manual's form, none of which changes a result beyond rounding:
// - sin 2phi, sin 4phi, sin 6phi and sin 8phi come from sin phi and cos phi by the double- and
//   sum-angle identities instead of four more sine evaluations;
// - the inverse flattening is derived from the stored flattening (b = (r - 1) a / r with
//   r = 1 / f) rather than stored, so that b, e^2, e'^2 and n follow from a and f alone.
#include "MapConv/Ellipsoid.h"

#include <cmath>

namespace wayferry {

namespace {

// The flattening as the double nearest to 1 / kWgs84InverseFlattening, which the division of the
// two doubles misses by a unit in the last place.
constexpr double kWgs84F = 0.003352810664747481;
constexpr double kBessel1841A = 6377397.155;
constexpr double kBessel1841F = 0.003342773182174806;  // 1 / 299.1528128

}  // namespace

template <typename Real>
Ellipsoid DeriveEllipsoid(double a, double f) {
  Ellipsoid e{};
  e.a = a;
  e.f = f;
  const double r = Real(1) / Real(f);  // inverse flattening
  e.b = (Real(r) - 1) * Real(a) / Real(r);
  const Real a2 = Real(a) * Real(a);
  const Real b2 = Real(e.b) * Real(e.b);
  e.e2 = (a2 - b2) / a2;
  e.ep2 = (a2 - b2) / b2;
  e.n = (Real(a) - Real(e.b)) / (Real(a) + Real(e.b));

  const Real n = e.n;
  const Real n2 = n * n;
  const Real n3 = n2 * n;
  const Real n4 = n3 * n;
  const Real n5 = n4 * n;
  e.arcA = Real(a) * (1 - n + Real(5) / 4 * (n2 - n3) + Real(81) / 64 * (n4 - n5));
  e.arcB = Real(3) / 2 * Real(a) * (n - n2 + Real(7) / 8 * (n3 - n4) + Real(55) / 64 * n5);
  e.arcC = Real(15) / 16 * Real(a) * (n2 - n3 + Real(3) / 4 * (n4 - n5));
  e.arcD = Real(35) / 48 * Real(a) * (n3 - n4 + Real(11) / 16 * n5);
  e.arcE = Real(315) / 512 * Real(a) * (n4 - n5);
  return e;
}

template <typename Real>
Ellipsoid EllipsoidOf(std::int32_t selector) {
  return selector == kBessel1841 ? DeriveEllipsoid<Real>(kBessel1841A, kBessel1841F)
                                 : DeriveEllipsoid<Real>(kWgs84SemiMajorAxis, kWgs84F);
}

template <typename Real>
double MeridianArc(const Ellipsoid& e, double phi, double s, double c) {
  const Real sin2 = 2 * Real(s) * Real(c);
  const Real cos2 = (Real(c) - Real(s)) * (Real(c) + Real(s));
  const Real sin4 = 2 * sin2 * cos2;
  const Real cos4 = (cos2 - sin2) * (cos2 + sin2);
  const Real sin6 = sin4 * cos2 + cos4 * sin2;
  const Real sin8 = 2 * sin4 * cos4;
  return Real(e.arcA) * Real(phi) - Real(e.arcB) * sin2 + Real(e.arcC) * sin4 -
         Real(e.arcD) * sin6 + Real(e.arcE) * sin8;
}

template <typename Real>
double MeridianArc(const Ellipsoid& e, double phi) {
  const double s = std::sin(Real(phi));
  const double c = std::cos(Real(phi));
  return MeridianArc<Real>(e, phi, s, c);
}

template <typename Real>
Radii RadiiOfCurvature(const Ellipsoid& e, double s) {
  const Real w = std::sqrt(1 - Real(e.e2) * Real(s) * Real(s));
  return Radii{double(Real(e.a) / w), double(Real(e.a) * (1 - Real(e.e2)) / (w * w * w))};
}

template <typename Real>
LatitudeTerms TermsAt(const Ellipsoid& e, double phi) {
  LatitudeTerms terms{};
  terms.s = std::sin(Real(phi));
  terms.c = std::cos(Real(phi));
  terms.t = Real(terms.s) / Real(terms.c);
  terms.eta2 = Real(e.ep2) * Real(terms.c) * Real(terms.c);
  const Radii radii = RadiiOfCurvature<Real>(e, terms.s);
  terms.nu = radii.nu;
  terms.rho = radii.rho;
  return terms;
}

#define WAYFERRY_INSTANTIATE_ELLIPSOID(Real)                                   \
  template Ellipsoid DeriveEllipsoid<Real>(double, double);                    \
  template Ellipsoid EllipsoidOf<Real>(std::int32_t);                          \
  template double MeridianArc<Real>(const Ellipsoid&, double, double, double); \
  template double MeridianArc<Real>(const Ellipsoid&, double);                 \
  template Radii RadiiOfCurvature<Real>(const Ellipsoid&, double);             \
  template LatitudeTerms TermsAt<Real>(const Ellipsoid&, double);
WAYFERRY_INSTANTIATE_ELLIPSOID(double)
WAYFERRY_INSTANTIATE_ELLIPSOID(long double)
#undef WAYFERRY_INSTANTIATE_ELLIPSOID

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Geocentric coordinates and the seven-parameter Helmert transformation.
//
// Sources:
// - Geodetic to geocentric and the Helmert transformation: IOGP Publication 373-7-2, "Geomatics
//   Guidance Note 7, part 2: Coordinate Conversions and Transformations including Formulas"
//   (EPSG Guidance Note 7-2), sections 4.1.1 (geographic/geocentric conversions, method 9602)
//   and 4.4.3 (Helmert 7-parameter transformations, methods 1033/9606 position vector and
//   1032/9607 coordinate frame), with the rotation matrix in its small-angle form as EPSG and
//   PROJ's helmert (without +exact) apply it.
// - Geocentric to geodetic: B. R. Bowring, "Transformation from spatial to geographical
//   coordinates", Survey Review 23 (181), 1976, pp. 323-327, iterated.
//
// Departures:
// - EPSG reverses these transformations by negating the parameters, an approximation whose
//   error grows with the rotations (1.4 cm for Palestine 1923 to WGS 84, as PROJ reverses it);
//   here the matrix is inverted instead (its adjugate over its determinant, in long double), and
//   DatumShift::Inverse corrects for the dropped height (see Helmert.h).
// - Bowring's formula is applied twice rather than once: one pass is off by up to 1e-11 degrees
//   of latitude 10 km above the surface (1e-13 at 1 km), two by no more than rounding.
#include "MapConv/Helmert.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace wayferry {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr long double kRadiansPerArcSecond = std::numbers::pi_v<long double> / (180 * 3600);

LonLat NaNPosition() {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  return LonLat{kNaN, kNaN};
}

bool IsFinite(LonLat position) {
  return std::isfinite(position.longitude) && std::isfinite(position.latitude);
}

Geocentric Apply(const std::array<double, 9>& m, double x, double y, double z) {
  return Geocentric{m[0] * x + m[1] * y + m[2] * z, m[3] * x + m[4] * y + m[5] * z,
                    m[6] * x + m[7] * y + m[8] * z};
}

}  // namespace

Geocentric GeocentricOf(const Ellipsoid& e, LonLat position, double height) {
  const double phi = position.latitude * kRadiansPerDegree;
  const double lambda = position.longitude * kRadiansPerDegree;
  const double sinPhi = std::sin(phi);
  const double cosPhi = std::cos(phi);
  const double nu = e.a / std::sqrt(1 - e.e2 * sinPhi * sinPhi);
  const double r = (nu + height) * cosPhi;
  return Geocentric{r * std::cos(lambda), r * std::sin(lambda),
                    (nu * (1 - e.e2) + height) * sinPhi};
}

GeodeticPoint GeodeticOf(const Ellipsoid& e, Geocentric point) {
  const double p = std::hypot(point.x, point.y);
  // The parametric latitude beta as an unnormalized (sine, cosine) pair, first from the point's
  // own direction, then from each latitude estimate: tan beta = (1 - f) tan phi.
  double sinBeta = point.z;
  double cosBeta = (1 - e.f) * p;
  double sinPhi = 0;
  double cosPhi = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const double norm = std::hypot(sinBeta, cosBeta);
    const double s = sinBeta / norm;
    const double c = cosBeta / norm;
    sinPhi = point.z + e.ep2 * e.b * s * s * s;
    cosPhi = p - e.e2 * e.a * c * c * c;
    sinBeta = (1 - e.f) * sinPhi;
    cosBeta = cosPhi;
  }
  const double phi = std::atan2(sinPhi, cosPhi);
  const double norm = std::hypot(sinPhi, cosPhi);
  const double s = sinPhi / norm;
  const double c = cosPhi / norm;
  GeodeticPoint geodetic{};
  geodetic.position.latitude = phi / kRadiansPerDegree;
  geodetic.position.longitude = std::atan2(point.y, point.x) / kRadiansPerDegree;
  geodetic.height = p * c + point.z * s - e.a * std::sqrt(1 - e.e2 * s * s);
  return geodetic;
}

Helmert::Helmert(const HelmertParameters& parameters)
    : translation_{parameters.tx, parameters.ty, parameters.tz} {
  // The coordinate-frame rotations are the position-vector ones with the opposite sign.
  const long double sign =
      parameters.convention == RotationConvention::kPositionVector ? 1.0L : -1.0L;
  const long double rx = sign * parameters.rx * kRadiansPerArcSecond;
  const long double ry = sign * parameters.ry * kRadiansPerArcSecond;
  const long double rz = sign * parameters.rz * kRadiansPerArcSecond;
  const long double k = 1 + static_cast<long double>(parameters.scalePpm) * 1e-6L;
  const std::array<long double, 9> m = {k,       -k * rz, k * ry,   //
                                        k * rz,  k,       -k * rx,  //
                                        -k * ry, k * rx,  k};
  // The adjugate (transposed cofactors) over the determinant.
  const std::array<long double, 9> cofactor = {
      m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
      m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
      m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3]};
  const long double determinant = m[0] * cofactor[0] + m[1] * cofactor[3] + m[2] * cofactor[6];
  for (std::size_t i = 0; i < 9; ++i) {
    forward_[i] = static_cast<double>(m[i]);
    inverse_[i] = static_cast<double>(cofactor[i] / determinant);
  }
}

Geocentric Helmert::Forward(Geocentric point) const {
  const Geocentric turned = Apply(forward_, point.x, point.y, point.z);
  return Geocentric{translation_.x + turned.x, translation_.y + turned.y,
                    translation_.z + turned.z};
}

Geocentric Helmert::Inverse(Geocentric point) const {
  return Apply(inverse_, point.x - translation_.x, point.y - translation_.y,
               point.z - translation_.z);
}

DatumShift::DatumShift(const Ellipsoid& source, const Ellipsoid& target,
                       const HelmertParameters& parameters)
    : source_(source), target_(target), helmert_(parameters) {}

LonLat DatumShift::Forward(LonLat source) const {
  if (!IsFinite(source)) return NaNPosition();
  const Geocentric shifted = helmert_.Forward(GeocentricOf(source_, source, 0));
  return GeodeticOf(target_, shifted).position;
}

LonLat DatumShift::Inverse(LonLat target) const {
  if (!IsFinite(target)) return NaNPosition();
  GeodeticPoint back = GeodeticOf(source_, helmert_.Inverse(GeocentricOf(target_, target, 0)));
  // Starting from the target height that lowers the source point by the height it landed at
  // puts it on the source surface: the two surfaces' normals there differ by arc-seconds only,
  // so what is left of the height is below a micrometre, and Forward of the result gives
  // `target` back to nanometres.
  const double targetHeight = -back.height;
  back = GeodeticOf(source_, helmert_.Inverse(GeocentricOf(target_, target, targetHeight)));
  return back.position;
}

}  // namespace wayferry

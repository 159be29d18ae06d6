// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Long lines take Lambert's formula for long lines on the ellipsoid (W. D. Lambert, "The distance
// between two widely separated points on the surface of the earth", J. Washington Academy of
// Sciences 32, 1942; within 2e-6 of GeographicLib's geodesics up to 120 degrees of arc). Its terms
// lose their precision towards the antipode, so lines longer than a third of a great circle are
// measured as two (SplitLength).
//
// The flattening is taken as 1 / kWgs84InverseFlattening in doubles, which the figures' lengths
// have always used (MapConv's series store the nearest double to f itself, a unit in the last
// place above).
#include "convert/Geodesy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "MapConv/Ellipsoid.h"

namespace wayferry {
namespace {

constexpr double kSemiMajorAxis = kWgs84SemiMajorAxis;
constexpr double kFlattening = 1 / kWgs84InverseFlattening;
constexpr double kEccentricitySquared = kFlattening * (2 - kFlattening);
constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// x, y, z of a point on the unit sphere from a latitude and longitude in radians.
struct Vector {
  double x, y, z;
};

Vector UnitVector(double latitude, double longitude) {
  return {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude),
          std::sin(latitude)};
}

double Dot(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Norm(const Vector& a) {
  return std::sqrt(Dot(a, a));
}

Vector Combination(const Vector& a, double ka, const Vector& b, double kb) {
  return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}

Vector Normalized(const Vector& a) {
  return Combination(a, 1 / Norm(a), a, 0);
}

double LambertLength(const Vector& from, const Vector& to);

// A line longer than a third of a great circle, as two: through the point of the great circle
// that bisects it (the points as far from one end as from the other on the auxiliary sphere)
// that makes the shortest pair. Up to 170 degrees that is the middle of the great-circle arc;
// nearer the antipode the geodesic turns towards a pole, so the bisector is searched: eight
// points round it, then a golden-section search about the best.
double SplitLength(const Vector& from, const Vector& to, double sigma) {
  const Vector across = Normalized(Combination(from, 1, to, -1));
  Vector middle = Combination(from, 1, to, 1);
  if (Norm(middle) < 1e-9)
    middle = Cross(from, std::abs(from.z) < 0.9 ? Vector{0, 0, 1} : Vector{1, 0, 0});
  middle = Normalized(middle);
  const Vector side = Cross(across, middle);
  const auto through = [&](double angle) {
    const Vector point = Combination(middle, std::cos(angle), side, std::sin(angle));
    return LambertLength(from, point) + LambertLength(point, to);
  };
  if (sigma <= 170 * kRadiansPerDegree) return through(0);
  constexpr double kStep = std::numbers::pi / 4;
  double best = 0, shortest = through(0);
  for (int i = 1; i < 8; ++i) {
    const double length = through(i * kStep);
    if (length < shortest) {
      shortest = length;
      best = i * kStep;
    }
  }
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double low = best - kStep, high = best + kStep;
  double a = high - ratio * (high - low), b = low + ratio * (high - low);
  double lengthA = through(a), lengthB = through(b);
  for (int i = 0; i < 20; ++i) {
    if (lengthA < lengthB) {
      high = b;
      b = a;
      lengthB = lengthA;
      a = high - ratio * (high - low);
      lengthA = through(a);
    } else {
      low = a;
      a = b;
      lengthA = lengthB;
      b = low + ratio * (high - low);
      lengthB = through(b);
    }
  }
  return std::min({shortest, lengthA, lengthB});
}

// Lambert's formula between two points of the auxiliary sphere (unit vectors at their reduced
// latitudes), in metres.
double LambertLength(const Vector& from, const Vector& to) {
  const double sigma = std::atan2(Norm(Cross(from, to)), Dot(from, to));
  if (sigma > 2 * std::numbers::pi / 3) return SplitLength(from, to, sigma);
  if (sigma == 0) return 0;
  const double beta1 = std::asin(std::clamp(from.z, -1.0, 1.0));
  const double beta2 = std::asin(std::clamp(to.z, -1.0, 1.0));
  const double p = (beta1 + beta2) / 2, q = (beta2 - beta1) / 2;
  const double sinP = std::sin(p), cosP = std::cos(p), sinQ = std::sin(q), cosQ = std::cos(q);
  const double halfCos = std::cos(sigma / 2), halfSin = std::sin(sigma / 2);
  const double x = (sigma - std::sin(sigma)) * sinP * sinP * cosQ * cosQ / (halfCos * halfCos);
  const double y = (sigma + std::sin(sigma)) * cosP * cosP * sinQ * sinQ / (halfSin * halfSin);
  return kSemiMajorAxis * (sigma - kFlattening / 2 * (x + y));
}

}  // namespace

LocalScale LocalScaleAt(double latitude) {
  const double s = std::sin(latitude * kRadiansPerDegree);
  const double c = std::cos(latitude * kRadiansPerDegree);
  const double w = 1 - kEccentricitySquared * s * s;
  const double primeVertical = kSemiMajorAxis / std::sqrt(w);
  const double meridian = primeVertical * (1 - kEccentricitySquared) / w;
  return {meridian * kRadiansPerDegree, primeVertical * c * kRadiansPerDegree};
}

double LongLineLength(GeoPoint from, GeoPoint to) {
  const auto reduced = [](double latitude) {
    return std::atan((1 - kFlattening) * std::tan(latitude * kRadiansPerDegree));
  };
  // atan of tan at the poles gives +-pi/2 within rounding, which asin's clamp absorbs.
  return LambertLength(UnitVector(reduced(from.latitude), from.longitude * kRadiansPerDegree),
                       UnitVector(reduced(to.latitude), to.longitude * kRadiansPerDegree));
}

ScaleFit FitScaleAt(double latitude) {
  const double s = std::sin(latitude * kRadiansPerDegree);
  const double c = std::cos(latitude * kRadiansPerDegree);
  const double w = 1 - kEccentricitySquared * s * s;
  ScaleFit fit;
  fit.scale = LocalScaleAt(latitude);
  fit.cosine = c;
  // d(N cos)/d(latitude) = N sin (e^2 cos^2 / w - 1); dM/d(latitude) = 3 M e^2 sin cos / w;
  // per degree of latitude.
  const double primeVertical = kSemiMajorAxis / std::sqrt(w);
  fit.longitudeSlope = primeVertical * s * (kEccentricitySquared * c * c / w - 1) *
                       kRadiansPerDegree * kRadiansPerDegree;
  fit.latitudeSlope =
      3 * fit.scale.metresPerDegreeLatitude * kEccentricitySquared * s * c / w * kRadiansPerDegree;
  return fit;
}

Geocentric GeocentricOf(GeoPoint point) {
  const double latitude = point.latitude * kRadiansPerDegree;
  const double longitude = point.longitude * kRadiansPerDegree;
  const double sine = std::sin(latitude), cosine = std::cos(latitude);
  const double normal = kSemiMajorAxis / std::sqrt(1 - kEccentricitySquared * sine * sine);
  return {normal * cosine * std::cos(longitude), normal * cosine * std::sin(longitude),
          normal * (1 - kEccentricitySquared) * sine};
}

void TangentAxes(const Geocentric& near, Geocentric& east, Geocentric& north) {
  const double longitude = std::atan2(near.y, near.x);
  // Exact on the surface; a point a few metres below it, as the middle of a chord is, moves the
  // latitude by a negligible part of its distance below.
  const double latitude =
      std::atan2(near.z, (1 - kEccentricitySquared) * std::hypot(near.x, near.y));
  const double sinLongitude = std::sin(longitude), cosLongitude = std::cos(longitude);
  const double sinLatitude = std::sin(latitude), cosLatitude = std::cos(latitude);
  east = {-sinLongitude, cosLongitude, 0};
  north = {-sinLatitude * cosLongitude, -sinLatitude * sinLongitude, cosLatitude};
}

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Datum shifts for geographic positions: from latitude and longitude on one ellipsoid to
// geocentric Cartesian coordinates, a seven-parameter Helmert transformation, and back to
// latitude and longitude on another ellipsoid. The named transformations built on this are in
// DatumShifts.h.
//
// Heights are taken as 0 on the way in and dropped on the way out, as in PROJ's pipelines
// (push v_3, cart, helmert, inverse cart, pop v_3): a datum shift here maps positions on one
// ellipsoid's surface to positions on the other's. The inverse is the exact inverse of that
// two-dimensional map, not the Helmert transformation with its parameters negated.
//
// Nothing here keeps state after construction; every function may run on any thread, on several
// at once.
#pragma once

#include <array>

#include "MapConv/Coordinates.h"
#include "MapConv/Ellipsoid.h"

namespace wayferry {

// A geocentric Cartesian point, m: origin at the ellipsoid's centre, z along the minor axis
// toward the north pole, x toward latitude 0 longitude 0, y toward latitude 0 longitude 90 E.
struct Geocentric {
  double x;
  double y;
  double z;
};

// A geographic position and a height above the ellipsoid.
struct GeodeticPoint {
  LonLat position;  // degrees; longitude -180 to 180
  double height;    // m
};

// The geocentric point of `position` (degrees, finite) at `height` (m) above the ellipsoid.
Geocentric GeocentricOf(const Ellipsoid& ellipsoid, LonLat position, double height);

// The geodetic position and height of a geocentric point (m, finite; not the centre itself),
// by two iterations of Bowring's formula: for points within 10 km of the surface the latitude
// is right to 1e-12 degrees, the height to a micrometre.
GeodeticPoint GeodeticOf(const Ellipsoid& ellipsoid, Geocentric point);

// How the rotation parameters turn: EPSG method 1033/9606 (position vector: a positive rotation
// turns the point anticlockwise seen from the axis' positive end) or 1032/9607 (coordinate
// frame: the axes turn instead, so the point turns the other way).
enum class RotationConvention { kPositionVector, kCoordinateFrame };

// The seven parameters as EPSG publishes them.
struct HelmertParameters {
  double tx;        // translation along x, m
  double ty;        // translation along y, m
  double tz;        // translation along z, m
  double rx;        // rotation about x, arc-seconds
  double ry;        // rotation about y, arc-seconds
  double rz;        // rotation about z, arc-seconds
  double scalePpm;  // scale difference, parts per million
  RotationConvention convention;
};

// X' = T + (1 + s) R X, with R the small-angle rotation matrix of the EPSG methods
// (position vector: [1 -rz ry; rz 1 -rx; -ry rx 1]; coordinate frame: its transpose).
// Inverse applies the inverse of (1 + s) R, computed once in extended precision, so that
// Inverse(Forward(X)) gives X back to rounding.
class Helmert {
 public:
  explicit Helmert(const HelmertParameters& parameters);
  Geocentric Forward(Geocentric point) const;
  Geocentric Inverse(Geocentric point) const;

 private:
  std::array<double, 9> forward_;  // (1 + s) R, row by row
  std::array<double, 9> inverse_;  // its inverse
  Geocentric translation_;
};

// A Helmert transformation between two datums' surfaces: from latitude and longitude on the
// source ellipsoid (height 0) to latitude and longitude on the target ellipsoid (height dropped),
// and back. Positions are degrees; a NaN or infinite latitude or longitude gives NaN results.
class DatumShift {
 public:
  DatumShift(const Ellipsoid& source, const Ellipsoid& target, const HelmertParameters& parameters);

  // Source to target: the Helmert transformation of the source position at height 0.
  LonLat Forward(LonLat source) const;

  // Target to source: the source position (height 0) that Forward takes to `target`. The
  // Helmert inverse of `target` at height 0 lands off the source surface by the height that
  // Forward dropped (up to about 100 m between Palestine 1923 and WGS 84), which would move the
  // result by millimetres; a second pass starts from the target height that cancels it.
  LonLat Inverse(LonLat target) const;

 private:
  Ellipsoid source_;
  Ellipsoid target_;
  Helmert helmert_;
};

}  // namespace wayferry

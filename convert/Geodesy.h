// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Lengths on the WGS 84 ellipsoid, for the figures of what a run read: the local scale of a
// degree, which measures the short segments of a track flat, and the length of a long line.
#pragma once

#include "convert/PointSink.h"

namespace wayferry {

// The local scale of the WGS 84 ellipsoid at a latitude (degrees, -90 to 90): metres per degree
// of latitude (meridian radius) and per degree of longitude (prime vertical radius times the
// cosine of the latitude; 0 at the poles).
struct LocalScale {
  double metresPerDegreeLatitude = 0;
  double metresPerDegreeLongitude = 0;
};
LocalScale LocalScaleAt(double latitude);

// The local scale at a latitude (degrees, -90 to 90) with its first derivative, so that the scale
// near that latitude costs no trigonometry: at latitude + d it is about scale + slope x d, within
// a relative (d in radians)^2 / 2.
struct ScaleFit {
  LocalScale scale;
  double longitudeSlope = 0;  // of metresPerDegreeLongitude, metres per degree per degree
  double latitudeSlope = 0;   // of metresPerDegreeLatitude, metres per degree per degree
  double cosine = 1;          // of the latitude
};
ScaleFit FitScaleAt(double latitude);

// The geodesic distance in metres between two positions on WGS 84, by Lambert's formula for long
// lines: within 2e-6 of the geodesic up to 120 degrees of arc and 3e-5 up to the antipode (as
// measured against GeographicLib on random lines). The figures measure short segments flat
// instead, with the local scale, at less cost.
double LongLineLength(GeoPoint from, GeoPoint to);

// A position on the WGS 84 ellipsoid in space: metres from the earth's centre, x towards latitude
// and longitude 0, z towards the north pole. Also a direction, in the same axes.
struct Geocentric {
  double x = 0, y = 0, z = 0;
};
Geocentric GeocentricOf(GeoPoint point);
// The unit vectors east and north of the plane tangent to the ellipsoid below a position in space
// (near the surface): at the point where the ellipsoid's normal through it meets the surface.
void TangentAxes(const Geocentric& near, Geocentric& east, Geocentric& north);

}  // namespace wayferry

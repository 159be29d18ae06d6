// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A long route made short enough for the receiver while it keeps its shape: at most a given count
// of its points, the first and the last among them, chosen top-down in the manner of Douglas and
// Peucker, by count rather than by a tolerance: the written route starts as the line from the
// first point to the last, and while it may hold more, the original point farthest from the leg
// that passes it is added, splitting that leg in two. The distances are in metres on WGS 84: each
// leg measures its points in a plane of its own, the plane tangent to the ellipsoid below the
// leg's middle (a local projection, within a small fraction of a per cent of the geodesic for
// legs of tens of kilometres, across 180 degrees of longitude and near the poles too).
//
// Each point is measured once for each leg that holds it as the legs are split: about
// n log(count) distances for a route of n points, n x count at most.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "convert/PointSink.h"

namespace wayferry {

struct SimplifiedRoute {
  std::vector<std::size_t> kept;  // indexes of the points kept, in order, first and last included
  // The largest distance of an original point from the leg of the written route that passes it,
  // in metres (0 when every point is kept).
  double largestMetres = 0;
};

// Chooses at most `count` (2 or more) of `points`; all of them when they are no more.
SimplifiedRoute SimplifyRoute(std::span<const GeoPoint> points, std::size_t count);

// The distance in metres of `point` from the leg from `from` to `to`, measured in the leg's plane
// as SimplifyRoute measures it.
double DistanceFromLeg(GeoPoint point, GeoPoint from, GeoPoint to);

}  // namespace wayferry

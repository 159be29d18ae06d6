// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The coordinate pairs the projections and datum shifts pass around: a geographic position in
// decimal degrees and a point of a grid in metres.
#pragma once

namespace wayferry {

// A geographic position, decimal degrees.
struct LonLat {
  double longitude;  // east positive; not brought into -180 to 180
  double latitude;   // north positive, -90 to 90
};

// A point of a grid, metres, false easting and northing included.
struct GridPoint {
  double x;  // easting
  double y;  // northing
};

}  // namespace wayferry

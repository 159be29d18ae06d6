// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The Palestine 1923 grid: the ellipsoidal Cassini-Soldner projection on the Clarke 1880
// ellipsoid as used for Palestine (a = 6378300.789 m, 1/f = 293.466), origin 31d44'02.749" N,
// 35d12'43.490" E, false easting 170251.555 m, false northing 1126867.909 m. Self-contained: it
// shares no constants or formulas with the UTM routines. No datum transformation precedes it,
// so its input is latitude and longitude on the Palestine 1923 datum.
#pragma once

#include "MapConv/Coordinates.h"

namespace wayferry {

// Projects `position` to the Palestine grid and writes the result to `grid`, x first. The
// series runs to the 5th power of A = cos(latitude) (longitude - central meridian) in x and
// the 4th in y; it is meant for the grid's own area (a few degrees around the origin) and sets
// no bound. A longitude or latitude that is NaN or infinite gives NaN x and y. Keeps no state;
// safe on any thread.
void LatLonToPalestineGrid(LonLat position, GridPoint& grid);

// The same with each formula evaluated in Real: LatLonToPalestineGrid is the double instance;
// the long double instance evaluates in 80-bit extended precision, working values stored as
// double (the reference the tests compare with).
template <typename Real>
GridPoint PalestineGridIn(LonLat position);

// The inverse of LatLonToPalestineGrid: the latitude and longitude on the Palestine 1923 datum
// of a grid point (x and y in metres, y with the 1126867.909 m false northing). Over the grid's
// own area, 29 N to 34 N and 1.5 degrees either side of the central meridian,
// LatLonToPalestineGrid takes the result back to the grid point within a micrometre. An x or y
// that is NaN or infinite gives NaN longitude and latitude. Keeps no state; safe on any thread.
LonLat PalestineGridToLatLon(GridPoint grid);

// The Palestine grid's northings with the false northing of the grid as first defined,
// 126867.909 m (EPSG:28191, "Palestine 1923 / Palestine Grid"), are this much smaller than
// those above, which follow the Israeli Cassini-Soldner grid (EPSG:28193), m.
inline constexpr double kPalestineGridNorthingDifference = 1000000.0;

}  // namespace wayferry

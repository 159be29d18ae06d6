// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The datum shifts between the Israeli datums and WGS 84: Helmert transformations through
// geocentric coordinates (Helmert.h), heights taken as 0. Each Forward is the transformation as
// EPSG defines it; each inverse is its exact inverse (see Helmert.h). Positions are decimal
// degrees; a NaN or infinite latitude or longitude gives NaN results. The parameters were fitted
// over Israel's onshore area (29.45 N to 33.28 N, 34.17 E to 35.69 E); the functions set no
// bound. No state; safe on any thread.
#pragma once

#include "MapConv/Coordinates.h"

namespace wayferry {

// Palestine 1923 to WGS 84 (1), EPSG transformation 1074: position vector, accurate to 2 m
// (1 m north of Beersheba's parallel, 5 m south of it). The Palestine 1923 side is on the
// Clarke 1880 (Benoit) ellipsoid as EPSG defines it, a = 6378300.789 m, b = 6356566.435 m.
LonLat Palestine1923ToWgs84(LonLat palestine1923);
LonLat Wgs84ToPalestine1923(LonLat wgs84);

// Israel 1993 to WGS 84 (2), EPSG transformation 9676, the one PROJ chooses first between
// EPSG:4326 and EPSG:2039: coordinate frame, accurate to 0.5 m. Israel 1993 is on the GRS 80
// ellipsoid.
LonLat Israel1993ToWgs84(LonLat israel1993);
LonLat Wgs84ToIsrael1993(LonLat wgs84);

}  // namespace wayferry

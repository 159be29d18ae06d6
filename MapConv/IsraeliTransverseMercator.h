// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The Israeli Transverse Mercator grid (ITM; EPSG:2039, "Israel 1993 / Israeli TM Grid"):
// Transverse Mercator on the GRS 80 ellipsoid of the Israel 1993 datum, origin 31d44'03.817" N,
// 35d12'16.261" E, scale factor 1.0000067 on the central meridian, false easting 219529.584 m,
// false northing 626907.390 m. Positions are decimal degrees, grid values metres, easting first.
// A NaN or infinite input gives NaN results. No state; safe on any thread.
#pragma once

#include "MapConv/Coordinates.h"

namespace wayferry {

// Grid and datum on their own: latitude and longitude on Israel 1993 to ITM and back. The
// series (TransverseMercator.h) is meant for up to 3.5 degrees either side of the central
// meridian (31.7 E to 38.7 E) and sets no bound; within 1.5 degrees of it, from 29 N to 34 N,
// it stays within a micrometre of the exact projection and the inverse gives back the position
// to 1e-10 degrees.
GridPoint Israel1993ToItm(LonLat israel1993);
LonLat ItmToIsrael1993(GridPoint itm);

// WGS 84 latitude and longitude to ITM and back, through Israel 1993 (Wgs84ToIsrael1993 and
// Israel1993ToWgs84 of DatumShifts.h, accurate to 0.5 m over Israel's onshore area).
GridPoint Wgs84ToItm(LonLat wgs84);
LonLat ItmToWgs84(GridPoint itm);

}  // namespace wayferry

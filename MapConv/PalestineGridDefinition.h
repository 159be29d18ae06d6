// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The constants of the Palestine 1923 grid and its meridian-distance series, shared by the
// forward projection (PalestineGrid.cpp) and its inverse (PalestineGridInverse.cpp). Internal to
// the projection library.
#pragma once

#include <cmath>

namespace wayferry::palestine_grid {

inline constexpr double kSemiMajorAxis = 6378300.789;                     // m
inline constexpr double kFlattening = 0.0034075497672643507;              // 1 / 293.466
inline constexpr long double kOriginLatitude = 0.55386447682762757493L;   // 31d44'02.749" N, rad
inline constexpr long double kOriginLongitude = 0.61456674217191861124L;  // 35d12'43.490" E, rad
inline constexpr double kFalseEasting = 170251.5549999999;                // m
inline constexpr double kFalseNorthing = 1126867.909;                     // m

// The meridian distance of phi (radians), m: the series in e^2 to e^6 of PalestineGrid.cpp.
template <typename Real>
double MeridianDistance(double e2, Real phi) {
  const Real e4 = Real(e2) * Real(e2);
  const Real e6 = e4 * Real(e2);
  return Real(kSemiMajorAxis) *
         ((1 - Real(e2) / 4 - 3 * e4 / 64 - 5 * e6 / 256) * phi -
          (3 * Real(e2) / 8 + 3 * e4 / 32 + 45 * e6 / 1024) * std::sin(2 * phi) +
          (15 * e4 / 256 + 45 * e6 / 1024) * std::sin(4 * phi) -
          (35 * e6 / 3072) * std::sin(6 * phi));
}

}  // namespace wayferry::palestine_grid

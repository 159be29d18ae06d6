// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Fuzz target: the projections (LatLonToUTM, UTMToLatLon, LatLonToPalestineGrid and its inverse,
// ITM), the Israeli datum shifts and FixedPrecisionText over arbitrary doubles, taken as 8-byte
// patterns so that subnormals, -0, infinities and NaNs come up, and arbitrary selectors, zones,
// precisions and separators.
//
// Layout of the input (little-endian, zeros where it runs out): latitude, longitude, northing,
// easting, a value (doubles); ellipsoid selector, zone, zoneGiven, precision, decimals (int32);
// separator (one byte). Checked against MapConv.h, PalestineGrid.h, DatumShifts.h,
// IsraeliTransverseMercator.h and FixedPrecisionText.h:
// - LatLonToUTM writes a zone of 1 to 60: the given one clamped, or the zone whose band
//   [6 (z - 31), 6 (z - 30)) holds the longitude exactly, clamped (NaN gives 1); a NaN or infinite
//   latitude or longitude gives NaN northing and easting; a position in the domain (finite,
//   |latitude| <= 90, longitude in [-180, 180)) gives finite ones, and from 80 S to 84 N in its own
//   zone UTMToLatLon takes them back to the position within 1e-9 degrees (the accuracy tests hold
//   it to 1e-10 on a grid);
// - UTMToLatLon gives NaN for a NaN or infinite northing or easting;
// - LatLonToPalestineGrid gives NaN for a NaN or infinite input, finite x and y in the domain;
//   within 29 N to 34 N and 1.5 degrees of its central meridian PalestineGridToLatLon takes them
//   back within 1e-9 degrees; PalestineGridToLatLon gives NaN for a NaN or infinite x or y;
// - each datum shift and its inverse give NaN for a NaN or infinite input, and below 89 degrees
//   of latitude the inverse takes the shift back within 1e-9 degrees, both ways round;
// - Israel1993ToItm and ItmToIsrael1993 likewise, within 3 degrees of ITM's central meridian
//   from 80 S to 84 N;
// - FixedPrecisionText: "NAN", "INF", "-INF"; otherwise the fixed or the exponent form with the
//   clamped precision and decimals, the sign only with a non-zero digit, the separator where the
//   point stands, and the text read back (in long double) within half a unit of its last kept
//   digit; the form
//   without a separator argument equals the one with UserDecimalSeparator().
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "MapConv/DatumShifts.h"
#include "platform/FixedPrecisionText.h"
#include "MapConv/IsraeliTransverseMercator.h"
#include "MapConv/MapConv.h"
#include "MapConv/PalestineGrid.h"
#include "platform/SystemClock.h"
#include "convert/TextPrims.h"

namespace {

using namespace wayferry;

[[noreturn]] void Broken(const char* what, double a, double b, std::string_view text = {}) {
  std::fprintf(stderr, "broken invariant: %s\n%a %a\ntext: %.*s\n", what, a, b,
               static_cast<int>(text.size()), text.data());
  std::abort();
}

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <typename T>
  T Take() {
    std::uint8_t bytes[sizeof(T)] = {};
    const std::size_t n = std::min(sizeof(T), size_);
    std::memcpy(bytes, data_, n);
    data_ += n;
    size_ -= n;
    return std::bit_cast<T>(bytes);
  }
  double TakeDouble() { return std::bit_cast<double>(Take<std::uint64_t>()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

bool InDomain(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && std::fabs(latitude) <= 90 &&
         longitude >= -180 && longitude < 180;
}

// The zone of the band that holds the longitude, by exact comparisons with the band's edges
// (integers, so 6 x band is exact): no rounded quotient decides it.
std::int32_t ZoneOfLongitude(double longitude) {
  if (std::isnan(longitude) || longitude < -180) return 1;
  if (longitude >= 180) return 60;
  double band = std::floor(longitude / 6);
  if (6 * band > longitude) band -= 1;
  if (6 * (band + 1) <= longitude) band += 1;
  return std::clamp(static_cast<std::int32_t>(band) + 31, 1, 60);
}

void CheckUtm(std::int32_t selector, double latitude, double longitude, std::int32_t givenZone,
              std::int32_t zoneGiven) {
  std::int32_t zone = givenZone;
  double northing = 0, easting = 0;
  LatLonToUTM(selector, latitude, longitude, zone, northing, easting, zoneGiven);
  const std::int32_t expectedZone =
      zoneGiven != 0 ? std::clamp(givenZone, 1, 60) : ZoneOfLongitude(longitude);
  if (zone != expectedZone) Broken("LatLonToUTM's zone", zone, expectedZone);
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
    if (!std::isnan(northing) || !std::isnan(easting)) {
      Broken("non-finite input without NaN output", northing, easting);
    }
    return;
  }
  if (!InDomain(latitude, longitude)) return;
  if (!std::isfinite(northing) || !std::isfinite(easting)) {
    Broken("LatLonToUTM in the domain gives a non-finite value", northing, easting);
  }
  if (zoneGiven != 0 || latitude < -80 || latitude > 84) return;
  double backLatitude = 0, backLongitude = 0;
  UTMToLatLon(selector, backLatitude, backLongitude, zone, latitude < 0 ? -northing : northing,
              easting);
  if (!(std::fabs(backLatitude - latitude) <= 1e-9) ||
      !(std::fabs(backLongitude - longitude) <= 1e-9)) {
    Broken("UTMToLatLon does not take LatLonToUTM back", backLatitude - latitude,
           backLongitude - longitude);
  }
}

void CheckInverse(std::int32_t selector, std::int32_t zone, double northing, double easting) {
  double latitude = 0, longitude = 0;
  UTMToLatLon(selector, latitude, longitude, zone, northing, easting);
  if ((!std::isfinite(northing) || !std::isfinite(easting)) &&
      (!std::isnan(latitude) || !std::isnan(longitude))) {
    Broken("UTMToLatLon: non-finite input without NaN output", latitude, longitude);
  }
}

void CheckPalestineGrid(double latitude, double longitude) {
  GridPoint grid{1, 1};
  LatLonToPalestineGrid(LonLat{longitude, latitude}, grid);
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
    if (!std::isnan(grid.x) || !std::isnan(grid.y)) {
      Broken("Palestine grid: non-finite input without NaN output", grid.x, grid.y);
    }
  } else if (InDomain(latitude, longitude) && (!std::isfinite(grid.x) || !std::isfinite(grid.y))) {
    Broken("Palestine grid in the domain gives a non-finite value", grid.x, grid.y);
  }
}

bool IsNaN(LonLat position) {
  return std::isnan(position.longitude) && std::isnan(position.latitude);
}

bool IsNaN(GridPoint grid) {
  return std::isnan(grid.x) && std::isnan(grid.y);
}

bool Near(LonLat a, LonLat b) {
  return std::fabs(a.latitude - b.latitude) <= 1e-9 && std::fabs(a.longitude - b.longitude) <= 1e-9;
}

void CheckPalestineGridInverse(double latitude, double longitude, double x, double y) {
  const LonLat fromGrid = PalestineGridToLatLon(GridPoint{x, y});
  if ((!std::isfinite(x) || !std::isfinite(y)) && !IsNaN(fromGrid)) {
    Broken("PalestineGridToLatLon: non-finite input without NaN output", x, y);
  }
  if (!std::isfinite(latitude) || !std::isfinite(longitude) || latitude < 29 || latitude > 34 ||
      std::fabs(longitude - 35.212080555555556) > 1.5) {
    return;
  }
  GridPoint grid{};
  LatLonToPalestineGrid(LonLat{longitude, latitude}, grid);
  const LonLat back = PalestineGridToLatLon(grid);
  if (!Near(back, LonLat{longitude, latitude})) {
    Broken("PalestineGridToLatLon does not take LatLonToPalestineGrid back",
           back.latitude - latitude, back.longitude - longitude);
  }
}

void CheckDatumShifts(double latitude, double longitude) {
  const LonLat position{longitude, latitude};
  const bool finite = std::isfinite(latitude) && std::isfinite(longitude);
  const bool checked = finite && std::fabs(latitude) < 89 && std::fabs(longitude) <= 180;
  using Shift = LonLat (*)(LonLat);
  for (const auto& [forward, inverse] :
       {std::pair<Shift, Shift>{Palestine1923ToWgs84, Wgs84ToPalestine1923},
        std::pair<Shift, Shift>{Israel1993ToWgs84, Wgs84ToIsrael1993}}) {
    const LonLat there = forward(position);
    const LonLat back = inverse(position);
    if (!finite) {
      if (!IsNaN(there) || !IsNaN(back)) Broken("datum shift: non-finite input", latitude, 0);
      continue;
    }
    if (!checked) continue;
    const LonLat thereAndBack = inverse(there);
    const LonLat backAndThere = forward(back);
    // Longitudes near the antimeridian may come back 360 degrees away.
    const auto same = [&position](LonLat p) {
      return Near(p, position) || Near(LonLat{p.longitude - 360, p.latitude}, position) ||
             Near(LonLat{p.longitude + 360, p.latitude}, position);
    };
    if (!same(thereAndBack) || !same(backAndThere)) {
      Broken("a datum shift's inverse does not take it back", thereAndBack.latitude - latitude,
             backAndThere.latitude - latitude);
    }
  }
}

void CheckItm(double latitude, double longitude, double x, double y) {
  if ((!std::isfinite(x) || !std::isfinite(y)) && !IsNaN(ItmToIsrael1993(GridPoint{x, y}))) {
    Broken("ItmToIsrael1993: non-finite input without NaN output", x, y);
  }
  const GridPoint grid = Israel1993ToItm(LonLat{longitude, latitude});
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
    if (!IsNaN(grid)) Broken("Israel1993ToItm: non-finite input without NaN output", x, y);
    return;
  }
  if (latitude < -80 || latitude > 84 || std::fabs(longitude - 35.20451694444444) > 3) return;
  const LonLat back = ItmToIsrael1993(grid);
  if (!Near(back, LonLat{longitude, latitude})) {
    Broken("ItmToIsrael1993 does not take Israel1993ToItm back", back.latitude - latitude,
           back.longitude - longitude);
  }
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

void CheckFixedPrecisionText(double value, int precision, int decimals, char separator) {
  const std::string text = FixedPrecisionText(value, precision, decimals, '.');
  const std::string other = FixedPrecisionText(value, precision, decimals, separator);
  std::string expectedOther = text;
  std::replace(expectedOther.begin(), expectedOther.end(), '.', separator);
  if (other != expectedOther) Broken("the separator is not where the point is", value, 0, other);
  if (FixedPrecisionText(value, precision, decimals) !=
      FixedPrecisionText(value, precision, decimals, UserDecimalSeparator())) {
    Broken("the user's separator", value, 0, text);
  }

  if (std::isnan(value)) {
    if (text != "NAN") Broken("NaN", value, 0, text);
    return;
  }
  if (std::isinf(value)) {
    if (text != (value < 0 ? "-INF" : "INF")) Broken("infinity", value, 0, text);
    return;
  }
  const int p = std::clamp(precision, 2, 18);
  const int d = std::clamp(decimals, 0, 18);
  const bool minus = text[0] == '-';
  const std::string_view body = std::string_view(text).substr(minus ? 1 : 0);
  const std::size_t exponentAt = body.find('E');
  const std::string_view mantissa = body.substr(0, exponentAt);
  const std::size_t point = mantissa.find('.');
  const std::string_view integer = mantissa.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
  if (!AllDigits(integer) || (point != std::string_view::npos && !AllDigits(fraction))) {
    Broken("the digits", value, 0, text);
  }
  if (exponentAt != std::string_view::npos) {
    const std::string_view exponent = body.substr(exponentAt + 1);
    if (!AllDigits(exponent) || integer.size() != 1 || integer[0] == '0' ||
        std::atoi(std::string(exponent).c_str()) < p ||
        (point != std::string_view::npos && fraction.back() == '0') ||
        1 + fraction.size() > static_cast<std::size_t>(p)) {
      Broken("the exponent form", value, 0, text);
    }
  } else {
    if (integer.size() > static_cast<std::size_t>(p) || (integer.size() > 1 && integer[0] == '0') ||
        fraction.size() != static_cast<std::size_t>(d) ||
        ((d == 0) != (point == std::string_view::npos))) {
      Broken("the fixed form", value, 0, text);
    }
  }
  const bool nonZeroDigit = mantissa.find_first_of("123456789") != std::string_view::npos;
  if (minus != (nonZeroDigit && value < 0)) Broken("the sign", value, 0, text);

  // Read back in extended precision, since a rounded text may lie beyond the double range.
  std::ptrdiff_t errorPos = -1;
  DecimalValue(text, errorPos);
  if (errorPos != 0) Broken("DecimalValue does not read the text", value, 0, text);
  const long double back = std::strtold(text.c_str(), nullptr);
  const long double v = std::fabs(static_cast<long double>(value));
  const long double unit = std::max(std::pow(10.0L, -d), v * std::pow(10.0L, 1 - p));
  const long double bound = 0.5L * unit * (1 + 1e-12L) + 1e-17L * v;
  if (!(std::fabs(back - static_cast<long double>(value)) <= bound)) {
    Broken("the text read back lies too far from the value", value, static_cast<double>(back),
           text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader input(data, size);
  const double latitude = input.TakeDouble();
  const double longitude = input.TakeDouble();
  const double northing = input.TakeDouble();
  const double easting = input.TakeDouble();
  const double value = input.TakeDouble();
  const auto selector = input.Take<std::int32_t>();
  const auto zone = input.Take<std::int32_t>();
  const auto zoneGiven = input.Take<std::int32_t>();
  const auto precision = input.Take<std::int32_t>();
  const auto decimals = input.Take<std::int32_t>();
  const auto separator = input.Take<char>();

  CheckUtm(selector, latitude, longitude, zone, zoneGiven);
  CheckInverse(selector, zone, northing, easting);
  CheckPalestineGrid(latitude, longitude);
  CheckPalestineGridInverse(latitude, longitude, easting, northing);
  CheckDatumShifts(latitude, longitude);
  CheckItm(latitude, longitude, easting, northing);
  CheckFixedPrecisionText(value, precision, decimals, separator);
  CheckFixedPrecisionText(latitude, precision, decimals, separator);
  return 0;
}

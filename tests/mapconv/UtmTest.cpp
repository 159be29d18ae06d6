// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// LatLonToUTM and UTMToLatLon: reference points, zones and their clamps, hemispheres, poles and
// inputs that are not numbers. Accuracy over the whole zone is in AccuracyTest.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

#include "MapConv/Ellipsoid.h"
#include "MapConv/MapConv.h"
#include "MapConv/TransverseMercator.h"

namespace wayferry {
namespace {

constexpr std::int32_t kWgs84 = 0;
// The two ends of the int range check that a zone is clamped, or turned into a meridian, without
// integer overflow.
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The rows below fill this by position, zone first and then northing before easting, the order in
// which LatLonToUTM takes them.
struct Utm {
  std::int32_t zone;
  double northing;
  double easting;
};

// Calls LatLonToUTM with or without an imposed zone. The zone argument works both ways: with the
// flag 1 the value passed in is used, with 0 it is worked out from the longitude, and in both
// cases the zone actually used comes back.
Utm Forward(std::int32_t ellipsoid, double latitude, double longitude,
            std::optional<std::int32_t> zone = std::nullopt) {
  // The starting values are ones that no row expects, so a result that was not written shows up as
  // a failure.
  Utm utm{zone.value_or(-999), -1, -1};
  LatLonToUTM(ellipsoid, latitude, longitude, utm.zone, utm.northing, utm.easting, zone ? 1 : 0);
  return utm;
}

// Where an expected number comes from.
constexpr std::string_view kSample = "documented sample";  // the program's own example values
// These labels only go into the trace of a failed row and have no influence on the check.
constexpr std::string_view kProj = "PROJ 9.1 +proj=utm";   // proj / invproj, 4 decimals
constexpr std::string_view kExact = "exact";               // follows from the grid's definition
constexpr std::string_view kShifted = "sample, meridian moved";  // a sample at another meridian

// Grid values in metres to the millimetre as the reference gives them: tolerance half a mm.
// The point 32.164462, 34.817097 and its mirrors lie in all four sign quadrants.
TEST(LatLonToUTM, ReferencePoints) {
  // An empty zoneGiven lets the longitude choose the zone; a value imposes it.
  struct Row {
    std::string_view name, from;
    std::int32_t ellipsoid;
    double latitude, longitude;
    std::optional<std::int32_t> zoneGiven;
    Utm expected;
    double tolerance;  // m
  };
  // The mirrored rows follow from the first. South of the equator the northing is 10000000 -
  // 3560111.980 = 6439888.020, and west of the meridian the easting is 500000 - 171339.992 =
  // 328660.008. At the south pole 10000000 - 9997964.943 leaves 2035.057. Zone 37 has the meridian
  // 39, so its offset is 34.817097 - 39 = -4.182903 degrees. A latitude of -0 must not add the
  // 10000000.
  const Row rows[] = {
      {"self-test point, north-east",
       kSample,
       kWgs84,
       32.164462,
       34.817097,
       {},
       {36, 3560111.980, 671339.992},
       5e-4},
      {"self-test point",
       kSample,
       kBessel1841,
       32.164462,
       34.817097,
       {},
       {36, 3559760.134, 671319.630},
       5e-4},
      {"south-east: 10000000 minus the northern northing",
       kSample,
       kWgs84,
       -32.164462,
       34.817097,
       {},
       {36, 6439888.020, 671339.992},
       5e-4},
      {"north-west, west of zone 25's meridian",
       kProj,
       kWgs84,
       32.164462,
       -34.817097,
       {},
       {25, 3560111.9804, 328660.0078},
       5e-4},
      {"south-west",
       kProj,
       kWgs84,
       -32.164462,
       -34.817097,
       {},
       {25, 6439888.0196, 328660.0078},
       5e-4},
      {"south-west",
       kProj,
       kBessel1841,
       -32.164462,
       -34.817097,
       {},
       {25, 6440239.8658, 328680.3696},
       5e-4},
      {"equator on zone 36's central meridian", kExact, kWgs84, 0, 33, {}, {36, 0, 500000}, 1e-9},
      {"-0 latitude counts as northern", kExact, kWgs84, -0.0, 33, {}, {36, 0, 500000}, 1e-9},
      {"zone 37 imposed: dlambda about -4.18 deg",
       kSample,
       kWgs84,
       32.164462,
       34.817097,
       37,
       {37, 3566340.557, 105456.440},
       5e-4},
      {"north pole: k0 times the quarter meridian",
       kSample,
       kWgs84,
       90,
       12,
       {},
       {33, 9997964.943, 500000},
       5e-4},
      {"north pole, off the central meridian",
       kSample,
       kWgs84,
       90,
       34.817097,
       {},
       {36, 9997964.943, 500000},
       5e-4},
      {"south pole", kSample, kWgs84, -90, 12, {}, {33, 2035.057, 500000}, 5e-4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " (" + std::string(row.from) + ")");
    const Utm utm = Forward(row.ellipsoid, row.latitude, row.longitude, row.zoneGiven);
    // The zone has to match exactly; only the metres have a tolerance.
    EXPECT_EQ(utm.zone, row.expected.zone);
    EXPECT_NEAR(utm.northing, row.expected.northing, row.tolerance);
    EXPECT_NEAR(utm.easting, row.expected.easting, row.tolerance);
  }
}

// The zone used, and the central meridian it stands for: a point projects as the point at the
// same offset from zone 36's meridian 33 deg would.
TEST(LatLonToUTM, ZoneBoundariesAndClamps) {
  struct Row {
    std::string_view name;
    double longitude;
    std::optional<std::int32_t> zoneGiven;
    std::int32_t zone;
    double offset;  // longitude - central meridian, degrees
  };
  // The zone is longitude / 6 + 31, truncated and then clamped to 1 to 60, and its meridian is 6 *
  // zone - 183. Longitude 36 gives 37 and the meridian 39, so the offset is -3. Longitude 200
  // gives 64.33, clamped to 60 with the meridian 177, so the offset is 23. Longitude -190 gives
  // -0.67, truncated to 0 and clamped to 1 with the meridian -177, so the offset is -13.
  const Row rows[] = {
      {"boundary belongs to the zone east of it", 36, {}, 37, -3},
      {"just west of the boundary", 35.999999, {}, 36, 2.999999},
      // Check fix for a longitude one unit in the last place below a boundary taking the zone
      // east of it: longitude / 6 + 31 rounds up onto the boundary.
      {"one ulp west of 36", 35.99999999999999, {}, 36, 2.99999999999999},
      {"one ulp west of -6", -6.000000000000001, {}, 29, 2.999999999999999},
      {"one ulp west of 6", 5.999999999999999, {}, 31, 2.999999999999999},
      {"one ulp west of 174", 173.99999999999997, {}, 59, 2.99999999999997},
      {"-6 belongs to the zone east of it", -6, {}, 30, -3},
      {"6 belongs to the zone east of it", 6, {}, 32, -3},
      {"174 belongs to the zone east of it", 174, {}, 60, -3},
      {"0 belongs to the zone east of it", 0, {}, 31, -3},
      {"-180 starts zone 1", -180, {}, 1, -3},
      {"180 is zone 61 before the clamp", 180, {}, 60, 3},
      {"200 is zone 64 before the clamp, not wrapped", 200, {}, 60, 23},
      {"-190 is zone -0.67 before the truncation", -190, {}, 1, -13},
      {"-250 is zone -10 before the clamp", -250, {}, 1, -73},
      {"zone 0 given", 34.817097, 0, 1, 211.817097},
      {"zone 75 given", 34.817097, 75, 60, -142.182903},
      {"smallest int given", 34.817097, kInt32Min, 1, 211.817097},
      {"largest int given", 34.817097, kInt32Max, 60, -142.182903},
      {"huge longitude", 1e300, {}, 60, 1e300 - 177},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Utm utm = Forward(kWgs84, 32.164462, row.longitude, row.zoneGiven);
    EXPECT_EQ(utm.zone, row.zone);
    // For the far offsets, such as 211.8 degrees or 1e300, only the zone is checked.
    if (std::fabs(row.offset) < 100) {
      // Zone 36 is imposed because 33 + offset may lie outside it: an offset of -73 gives
      // longitude -40, which would otherwise choose a zone of its own. The tolerance of a
      // micrometre absorbs the rounding in the subtraction and addition of the meridian.
      const Utm same = Forward(kWgs84, 32.164462, 33 + row.offset, 36);
      EXPECT_NEAR(utm.northing, same.northing, 1e-6);
      EXPECT_NEAR(utm.easting, same.easting, 1e-6);
    }
  }
}

// Latitudes and longitudes that are not numbers: NaN grid values, a zone from the clamp.
TEST(LatLonToUTM, NonFiniteInputGivesNaN) {
  struct Row {
    double latitude, longitude;
    std::int32_t zone;
  };
  // A longitude that is NaN or minus infinity ends in zone 1 and plus infinity in zone 60. A bad
  // latitude leaves the zone alone: 34.8 / 6 + 31 = 36.8 gives 36.
  const Row rows[] = {
      {32, kNaN, 1},    {32, kInf, 60},   {32, -kInf, 1},
      {kNaN, 34.8, 36}, {kInf, 34.8, 36}, {-kInf, 34.8, 36},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.latitude << ", " << row.longitude);
    for (const std::int32_t ellipsoid : {kWgs84, kBessel1841}) {
      const Utm utm = Forward(ellipsoid, row.latitude, row.longitude);
      EXPECT_EQ(utm.zone, row.zone);
      // NaN is unequal even to itself, so it has to be tested with isnan and not by comparison.
      EXPECT_TRUE(std::isnan(utm.northing));
      EXPECT_TRUE(std::isnan(utm.easting));
    }
    // An imposed zone is returned unchanged, but it doesn't rescue the coordinates: the northing
    // is still NaN.
    const Utm given = Forward(kWgs84, row.latitude, row.longitude, 36);
    EXPECT_EQ(given.zone, 36);
    EXPECT_TRUE(std::isnan(given.northing));
  }
}

struct LatLon {
  double latitude;
  double longitude;
};

// UTMToLatLon has no argument for the hemisphere; the sign of the northing carries it. The point
// starts at -999, which no row expects, so an output left unwritten fails the check.
LatLon Inverse(std::int32_t ellipsoid, std::int32_t zone, double northing, double easting) {
  LatLon point{-999, -999};
  UTMToLatLon(ellipsoid, point.latitude, point.longitude, zone, northing, easting);
  return point;
}

// Degrees as the reference gives them; tolerance half a unit in the last digit shown. A southern
// point is given with its northing negated; the four quadrants mirror the self-test position.
TEST(UTMToLatLon, ReferencePoints) {
  struct Row {
    std::string_view name, from;
    std::int32_t ellipsoid;
    std::int32_t zone;
    double northing, easting;
    LatLon expected;
    double tolerance;  // degrees
  };
  // A southern northing is the usual one with a minus sign: -6439888 stands for 10000000 - 6439888
  // = 3560112 metres south of the equator, which mirrors the first row. Zones are not clamped in
  // this direction, so zone 0 gives -183 + 1.81709709 = -181.18290291. For the largest zone 6.0
  // keeps the product in double, where an int would overflow. That longitude is about 1.3e10,
  // where neighbouring doubles lie about 2e-6 apart, hence the wider tolerance.
  const Row rows[] = {
      {"self-test grid position, north-east",
       kSample,
       kWgs84,
       36,
       3560112,
       671340,
       {32.16446218, 34.81709709},
       5e-9},
      {"self-test grid position",
       kProj,
       kBessel1841,
       36,
       3560112,
       671340,
       {32.16763201, 34.81737597},
       5e-9},
      {"north-west", kProj, kWgs84, 25, 3560112, 328660, {32.1644621759, -34.8170970861}, 1e-9},
      {"south-east", kProj, kWgs84, 36, -6439888, 671340, {-32.1644621759, 34.8170970861}, 1e-9},
      {"south-west", kProj, kWgs84, 25, -6439888, 328660, {-32.1644621759, -34.8170970861}, 1e-9},
      {"south-west",
       kProj,
       kBessel1841,
       25,
       -6439888,
       328660,
       {-32.1676320109, -34.8173759724},
       1e-9},
      {"equator on the central meridian", kExact, kWgs84, 36, 0, 500000, {0, 33}, 1e-12},
      {"-0 northing counts as northern", kExact, kWgs84, 36, -0.0, 500000, {0, 33}, 1e-12},
      {"the equator seen from the south", kExact, kWgs84, 36, -10000000, 500000, {0, 33}, 1e-12},
      {"southern point, northing negated",
       kSample,
       kWgs84,
       36,
       -6439888.020,
       671339.992,
       {-32.164462, 34.817097},
       5e-7},
      {"southern northing passed positive is northern",
       kProj,
       kWgs84,
       36,
       6439888.020,
       671339.992,
       {58.06728157, 35.90469936},
       5e-9},
      {"zone 0: central meridian -183, no clamp",
       kShifted,
       kWgs84,
       0,
       3560112,
       671340,
       {32.16446218, -181.18290291},
       5e-9},
      {"zone 61: central meridian 183, no clamp",
       kShifted,
       kWgs84,
       61,
       3560112,
       671340,
       {32.16446218, 184.81709709},
       5e-9},
      {"largest int zone: central meridian in double",
       kShifted,
       kWgs84,
       kInt32Max,
       3560112,
       671340,
       {32.16446218, 6.0 * kInt32Max - 183 + 1.81709709},
       1e-4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " (" + std::string(row.from) + ")");
    const LatLon point = Inverse(row.ellipsoid, row.zone, row.northing, row.easting);
    EXPECT_NEAR(point.latitude, row.expected.latitude, row.tolerance);
    EXPECT_NEAR(point.longitude, row.expected.longitude, row.tolerance);
  }
}

// Dividing by the scale 0.9996 turns the grid northing into the true length along the meridian,
// and the latitude at that length comes back in radians. It is slightly larger than the point's
// own latitude, 32.16446218, because the point lies east of the central meridian.
TEST(UTMToLatLon, FootpointLatitudeOfTheSelfTestNorthing) {
  const double phi1 = FootpointLatitude<double>(EllipsoidOf<double>(kWgs84), 3560112 / 0.9996);
  EXPECT_NEAR(phi1 * 180 / std::numbers::pi, 32.1775134887, 5e-11);
}

TEST(UTMToLatLon, NonFiniteInputGivesNaN) {
  const double values[] = {kNaN, kInf, -kInf};
  for (const double bad : values) {
    // A bad northing alone, a bad easting alone, and both together with the smallest zone. One bad
    // input is enough to make latitude and longitude both NaN, so a caller can't get a half-valid
    // point.
    for (const LatLon point : {Inverse(kWgs84, 36, bad, 500000), Inverse(kWgs84, 36, 3560112, bad),
                               Inverse(kBessel1841, kInt32Min, bad, bad)}) {
      EXPECT_TRUE(std::isnan(point.latitude)) << bad;
      EXPECT_TRUE(std::isnan(point.longitude)) << bad;
    }
  }
}

}  // namespace
}  // namespace wayferry

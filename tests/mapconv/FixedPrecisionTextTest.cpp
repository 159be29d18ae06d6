// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// FixedPrecisionText: the self-test lines of the projections, and the rule's corners.
#include "platform/FixedPrecisionText.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "MapConv/MapConv.h"
#include "MapConv/PalestineGrid.h"
#include "tests/support/TestSupport.h"

namespace wayferry {
namespace {

// The values stay unrounded doubles, so all rounding in the expected texts comes from
// FixedPrecisionText.
struct SelfTestValues {
  double northing, easting, latitude, longitude, x, y;
};

// What the two self-test buttons compute before formatting.
SelfTestValues RunSelfTests() {
  SelfTestValues v{};
  std::int32_t zone = 0;
  // This call has to come first: zone goes in as 0 and is filled in here (36 for longitude 34.817,
  // which lies between 30 and 36 E), and UTMToLatLon then reads it.
  LatLonToUTM(0, 32.164462, 34.817097, zone, v.northing, v.easting, 0);
  // The inverse starts from whole metres, not from v.northing and v.easting, so its latitude comes
  // out as 32.16446218 rather than the 32.164462 used above.
  UTMToLatLon(0, v.latitude, v.longitude, zone, 3560112, 671340);
  GridPoint grid{};
  // LonLat takes the longitude first, the reverse of the argument order of LatLonToUTM.
  LatLonToPalestineGrid(LonLat{34.817094582222225, 32.16446205416667}, grid);
  v.x = grid.x;
  v.y = grid.y;
  return v;
}

TEST(FixedPrecisionText, SelfTestLines) {
  const SelfTestValues v = RunSelfTests();
  struct Row {
    std::string_view line;
    double value;
    int precision, decimals;
    std::string_view point, comma;
  };
  const Row rows[] = {
      {"UTM northing", v.northing, 7, 0, "3560112", "3560112"},
      {"UTM easting", v.easting, 6, 0, "671340", "671340"},
      {"latitude", v.latitude, 12, 8, "32.16446218", "32,16446218"},
      {"longitude", v.longitude, 12, 8, "34.81709709", "34,81709709"},
      {"Palestine x", v.x, 7, 0, "132993", "132993"},
      {"Palestine y", v.y, 7, 0, "1174656", "1174656"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // Passing the separator explicitly keeps these rows independent of the locale the tests run
    // under.
    EXPECT_EQ(FixedPrecisionText(row.value, row.precision, row.decimals, '.'), row.point);
    EXPECT_EQ(FixedPrecisionText(row.value, row.precision, row.decimals, ','), row.comma);
  }
}

TEST(FixedPrecisionText, Rule) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Row {
    std::string_view source;
    double value;
    int precision, decimals;
    std::string_view text;
  };
  // Precision counts significant digits and decimals counts places after the point; the stricter
  // one decides the rounding. 3.14159265358979 with 4 and 8 becomes 3.142, then zeros fill the
  // eight places. The exponent form is chosen after rounding: 9999999.6 has seven integer digits,
  // but rounds to 10000000, which has eight and no longer fits precision 7.
  const Row rows[] = {
      {"integer part longer than the precision", 12345678, 7, 0, "1.234568E7"},
      {"exponent form of a negative value", -12345678, 7, 0, "-1.234568E7"},
      {"exponent form without further digits", 100000000, 7, 2, "1E8"},
      {"rounds to zero and loses its sign", -0.4, 7, 0, "0"},
      {"half away from zero", -0.6, 7, 0, "-1"},
      {"half away from zero on an exact half", 2.5, 7, 0, "3"},
      {"carry out of the first digit", 9.96, 7, 1, "10.0"},
      {"carry past the precision gives exponent form", 9999999.6, 7, 0, "1E7"},
      {"zeros between point and digits", 0.000123456, 7, 5, "0.00012"},
      {"below the last decimal: zero", -0.000004, 7, 5, "0.00000"},
      {"precision cuts the decimals, zeros fill", 3.14159265358979, 4, 8, "3.14200000"},
      {"integer digits beyond the string are zeros", 1200, 7, 0, "1200"},
      {"precision cuts into the integer part", 123456789, 2, 0, "1.2E8"},
      {"precision below 2 counts as 2", 123, 1, 0, "1.2E2"},
      {"precision above 18 counts as 18", 0.1, 30, 20, "0.100000000000000006"},
      {"negative decimals count as 0", 3.7, 7, -3, "4"},
      {"zero", 0.0, 7, 2, "0.00"},
      {"negative zero", -0.0, 7, 0, "0"},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), 7, 2, "NAN"},
      {"infinity", kInf, 7, 2, "INF"},
      {"negative infinity", -kInf, 7, 2, "-INF"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(FixedPrecisionText(row.value, row.precision, row.decimals, '.'), row.text)
        << row.source;
  }
}

// Without a separator argument the user's LC_NUMERIC decides.
TEST(FixedPrecisionText, UsesTheUserDecimalSeparator) {
  // The locale object only probes whether de_DE.UTF-8 is installed; newlocale returns null if not,
  // and the skip leaves the test before freelocale is reached.
  const locale_t german =
      ::newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  if (german == static_cast<locale_t>(nullptr)) GTEST_SKIP() << "locale de_DE.UTF-8 not installed";
  ::freelocale(german);

  {
    // LC_ALL overrides both LC_NUMERIC and LANG, so the machine's own settings can't change the
    // result. The braces end this override before the next one begins.
    const test::ScopedEnvironment lcAll("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(FixedPrecisionText(32.1644621758783, 12, 8), "32,16446218");
  }
  const test::ScopedEnvironment lcAll("LC_ALL", "C");
  // The same call in the same process must now give a point, so a separator remembered from the
  // first call would fail here.
  EXPECT_EQ(FixedPrecisionText(32.1644621758783, 12, 8), "32.16446218");
}

}  // namespace
}  // namespace wayferry

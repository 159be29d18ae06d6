// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The fields of the two formats: receiver sentences read field by field, angles both ways, times
// both ways, texts as XML. Where a field has a fast exact path beside the general one (angles,
// altitudes, decimals), the two are held to each other over every case that matters.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "convert/Angles.h"
#include "convert/Errors.h"
#include "convert/ReceiverRecords.h"
#include "convert/TextPrims.h"
#include "convert/TimeText.h"
#include "convert/XmlText.h"

namespace wayferry {
namespace {

// A sentence with its true checksum: "$" body "*" XX. The records read from it view it, so the
// tests keep it in a variable.
std::string Sentence(std::string_view body) {
  // Two hexadecimal digits and the terminating zero: an XOR of bytes fits in two digits, and %02X
  // pads a small one, so 5 comes out as "05".
  char sum[3];
  std::snprintf(sum, sizeof sum, "%02X", XorOfBytes(body));
  // The checksum covers the body alone, without the "$" before it and the "*" after it.
  return "$" + std::string(body) + "*" + sum;
}

TEST(ReceiverRecords, WaypointFieldByField) {
  ReceiverLineReader reader;
  const std::string line =
      Sentence("PMGNWPL,3203.45678,N,03512.34567,E,0000257,M,HOME,Front door,a");
  const auto& record = reader.Read(line);
  ASSERT_EQ(record.kind, ReceiverSentence::kWaypoint);
  EXPECT_TRUE(record.checksumGood);
  const WaypointRecord& waypoint = record.waypoint;
  // 32 deg 3.45678 min = 32.057613 deg; 35 deg 12.34567 min = 35.2057611666...
  EXPECT_EQ(waypoint.latitude.nanodegrees, 32057613000);
  // 12.34567 / 60 is 0.205761166666..., so the nanodegrees end in 166.67 and are rounded to the
  // nearest, 167. Cutting the fraction off would give 166 and fail here.
  EXPECT_EQ(waypoint.longitude.nanodegrees, 35205761167);
  EXPECT_TRUE(waypoint.altitude.known);
  // The padding zeros of "0000257" carry no meaning: the field is read as a decimal number.
  EXPECT_EQ(waypoint.altitude.metres, 257);
  EXPECT_EQ(waypoint.name, "HOME");
  EXPECT_EQ(waypoint.comment, "Front door");
  EXPECT_EQ(waypoint.icon, "a");
}

// A free text is bounded from both sides: it begins after the field before it and ends at the last
// comma of the body. In "N1,a, b, c,x" the icon is therefore x, and the commas left over belong to
// the comment. A track name lies in the same way between the status and the date.
TEST(ReceiverRecords, CommasInACommentOrTrackNameStayInIt) {
  ReceiverLineReader reader;
  const std::string waypointLine = Sentence("PMGNWPL,3203.456,N,03512.345,E,0,M,N1,a, b, c,x");
  // Read hands back a reference, so the checks of this record are finished before the same reader
  // is given the next line.
  const auto& waypoint = reader.Read(waypointLine);
  ASSERT_EQ(waypoint.kind, ReceiverSentence::kWaypoint);
  EXPECT_EQ(waypoint.waypoint.comment, "a, b, c");
  EXPECT_EQ(waypoint.waypoint.icon, "x");
  const std::string pointLine =
      Sentence("PMGNTRK,3203.456,N,03512.345,E,00100,M,101520,A,Hike, day 1,151226");
  const auto& point = reader.Read(pointLine);
  ASSERT_EQ(point.kind, ReceiverSentence::kTrackPoint);
  EXPECT_EQ(point.trackPoint.trackName, "Hike, day 1");
  EXPECT_EQ(point.trackPoint.dateField, "151226");
}

// An altitude is a number with its unit, and it counts as known just when both can be read. The
// table checks the value and its text for GPX together, because the feet have to come out as short
// decimals and not as the long tail of a binary product.
TEST(ReceiverRecords, AltitudesInMetresAndFeet) {
  struct Row {
    const char* field;
    const char* unit;
    bool known;
    double metres;
    const char* written;  // as GPX's <ele>
  };
  // A foot is 0.3048 m, so 2500 F is 762 m and 00328 F is 99.9744 m. A good number with an empty
  // or foreign unit, such as 100 K, is unknown: it is not taken for metres, and not for zero
  // either.
  const Row rows[] = {
      {"0000257", "M", true, 257, "257"},
      {"2500", "F", true, 762, "762"},
      {"00328", "F", true, 99.9744, "99.9744"},
      {"328.5", "F", true, 100.1268, "100.1268"},
      {"-0400", "M", true, -400, "-400"},
      {"12.50", "M", true, 12.5, "12.5"},
      {"0.0000001", "M", true, 1e-7, "0.0000001"},
      {"", "M", false, 0, ""},
      {"abc", "M", false, 0, ""},
      {"100", "", false, 0, ""},
      {"100", "K", false, 0, ""},
  };
  for (const auto& row : rows) {
    const ReceiverAltitude altitude = ReadReceiverAltitude(row.field, row.unit);
    EXPECT_EQ(altitude.known, row.known) << row.field << row.unit;
    // An unknown altitude has no value to compare and no text to write.
    if (!row.known) continue;
    // The tolerance leaves room for the last bits of a product in doubles, which lie about 1e-13
    // apart near 762. The text below has no such room and must match to the character.
    EXPECT_NEAR(altitude.metres, row.metres, 1e-12) << row.field << row.unit;
    std::string text;
    // The text is appended to what the string holds, so each row starts with an empty one. The row
    // of 1e-7 shows that small values are written out in digits, without an exponent.
    AppendMetres(text, altitude);
    EXPECT_EQ(text, row.written) << row.field << row.unit;
  }
}

// A track point needs both its time and its date to have a time in UTC. If either is empty the
// point is still read, with hasTime false, and status V marks it as noFix without making it
// malformed.
TEST(ReceiverRecords, TrackPointTimesAndStatus) {
  struct Row {
    const char* time;
    const char* date;
    bool hasTime;
    const char* iso;  // as written to GPX
  };
  // Dates are ddmmyy with a two-digit year: 98 is 1998, 80 is 1980 and 00 is 2000. The fraction of
  // the second keeps the digits it came with, so .5 stays .5 and is not padded to .50.
  const Row rows[] = {
      {"071548.24", "070898", true, "1998-08-07T07:15:48.24Z"},
      {"071549.5", "070898", true, "1998-08-07T07:15:49.5Z"},
      {"071550.123", "070898", true, "1998-08-07T07:15:50.123Z"},
      {"235959", "311299", true, "1999-12-31T23:59:59Z"},
      {"000000", "010100", true, "2000-01-01T00:00:00Z"},
      {"120000", "290280", true, "1980-02-29T12:00:00Z"},
      {"101520.00", "", false, ""},
      {"", "151226", false, ""},
      {"", "", false, ""},
  };
  ReceiverLineReader reader;
  for (const auto& row : rows) {
    // The two commas after V enclose an empty track name, so the date is still the last field when
    // the name is missing.
    const std::string line = Sentence(std::string("PMGNTRK,3203.456,N,03512.345,E,00100,M,") +
                                      row.time + ",V,," + row.date);
    const auto& record = reader.Read(line);
    ASSERT_EQ(record.kind, ReceiverSentence::kTrackPoint) << line;
    EXPECT_TRUE(record.trackPoint.noFix);
    EXPECT_EQ(record.trackPoint.hasTime, row.hasTime) << line;
    if (!row.hasTime) continue;
    char iso[64];
    // The value returned by WriteIsoTime marks off the written text, so the comparison does not
    // depend on a terminating zero in the buffer.
    EXPECT_EQ(std::string(iso, WriteIsoTime(record.trackPoint.time, iso)), row.iso) << line;
  }
}

// Three outcomes are told apart: a line that gives a record, a line that is passed over without
// complaint (blank lines, the format line, the END command), and a malformed one. A bad or missing
// checksum is not a reason for the third: the record is kept and merely marked.
TEST(ReceiverRecords, MalformedPassedAndChecksums) {
  struct Row {
    std::string line;
    ReceiverSentence kind;
    // Carries an expectation for rows that give a record. In the passed and malformed rows it is
    // false and is not compared.
    bool checksumGood;
  };
  const std::string good = Sentence("PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a");
  // The malformed rows sit close to the limits. Minutes must stay below 60 (3260.000), and 90 and
  // 180 degrees are the last values allowed, so 9000.001 and 18000.001 fail by a thousandth of a
  // minute. "32O3" has a letter O among its digits, 101560 has a second 60, 311126 is a 31
  // November, and 10152 is a digit short. A sign or a lower-case hemisphere is refused as well.
  const std::vector<Row> rows = {
      {good, ReceiverSentence::kWaypoint, true},
      {good + "  \t", ReceiverSentence::kWaypoint, true},  // trailing blanks
      // The fixed digits of older software, and none at all: counted, the point kept.
      {"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*50", ReceiverSentence::kWaypoint, false},
      {"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a", ReceiverSentence::kWaypoint, false},
      {"$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2", ReceiverSentence::kWaypoint, false},
      {Sentence("PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a") + "0",
       ReceiverSentence::kWaypoint, false},
      {Sentence("PMGNFMT,%WPL,LAT,HEMI,LON,HEMI,ALT,UNIT,NAME,MSG,ICON,CHKSUM,%META,ASCII"),
       ReceiverSentence::kPassed, false},
      {"$PMGNCMD,END*3D", ReceiverSentence::kPassed, false},
      {"", ReceiverSentence::kPassed, false},
      {"   ", ReceiverSentence::kPassed, false},
      {Sentence("PMGNCMD,VERSION"), ReceiverSentence::kMalformed, false},
      {"PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a", ReceiverSentence::kMalformed, false},
      {Sentence("PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,"), ReceiverSentence::kMalformed,
       false},  // no icon field
      {Sentence("PMGNWPL,32O3.456,N,03512.345,E,0,M,A,,a"), ReceiverSentence::kMalformed, false},
      {Sentence("PMGNWPL,3260.000,N,03512.345,E,0,M,A,,a"), ReceiverSentence::kMalformed, false},
      {Sentence("PMGNWPL,9100.000,N,03512.345,E,0,M,A,,a"), ReceiverSentence::kMalformed, false},
      {Sentence("PMGNWPL,9000.001,S,03512.345,E,0,M,A,,a"), ReceiverSentence::kMalformed, false},
      {Sentence("PMGNWPL,3203.456,n,03512.345,E,0,M,A,,a"), ReceiverSentence::kMalformed, false},
      {Sentence("PMGNWPL,3203.456,N,18000.001,E,0,M,A,,a"), ReceiverSentence::kMalformed, false},
      {Sentence("PMGNWPL,-3203.456,N,03512.345,E,0,M,A,,a"), ReceiverSentence::kMalformed, false},
      {Sentence("PMGNWPL,,N,03512.345,E,0,M,A,,a"), ReceiverSentence::kMalformed, false},
      {Sentence("PMGNTRK,3203.456,N,03512.345,E,00100,M,101560,A,,151226"),
       ReceiverSentence::kMalformed, false},
      {Sentence("PMGNTRK,3203.456,N,03512.345,E,00100,M,101520,A,,311126"),
       ReceiverSentence::kMalformed, false},
      {Sentence("PMGNTRK,3203.456,N,03512.345,E,00100,M,101520,A,,290279"),
       ReceiverSentence::kMalformed, false},  // 2079 has no 29 February
      {Sentence("PMGNTRK,3203.456,N,03512.345,E,00100,M,10152,A,,151226"),
       ReceiverSentence::kMalformed, false},
      {Sentence("PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.5x,A,,151226"),
       ReceiverSentence::kMalformed, false},
      {Sentence("PMGNRTE,x,1,c,1,R,A,a"), ReceiverSentence::kMalformed, false},
      {Sentence("PMGNRTE,1,1,q,1,R,A,a"), ReceiverSentence::kMalformed, false},
      {"junk", ReceiverSentence::kMalformed, false},
  };
  // One reader takes the whole table, so a malformed line must not spoil the reading of the lines
  // after it.
  ReceiverLineReader reader;
  for (const auto& row : rows) {
    const auto& record = reader.Read(row.line);
    EXPECT_EQ(record.kind, row.kind) << row.line;
    // The checksum flag is meaningful for a line that became a record, so it is left alone for the
    // two other kinds.
    if (row.kind != ReceiverSentence::kPassed && row.kind != ReceiverSentence::kMalformed) {
      EXPECT_EQ(record.checksumGood, row.checksumGood) << row.line;
    }
  }
}

// In these rows the number of fields after the route number tells the two layouts apart. "Hike day
// 1,HOME,a,FORD,b" has five, an odd number: a name and two pairs. "FORTE,a,RTE1,a" has four: two
// pairs and no name.
TEST(ReceiverRecords, RouteSentencesWithAndWithoutTheirName) {
  struct Row {
    std::string body;
    bool hasName;
    std::string name;
    std::vector<std::string> stops;  // name/icon
  };
  // In the second row the last pair has an empty name, and no stop comes of it. In the third the
  // name field is there but empty, which gives hasName true with an empty name, unlike the rows
  // that lack the field.
  const std::vector<Row> rows = {
      {"PMGNRTE,2,1,c,1,Hike day 1,HOME,a,FORD,b", true, "Hike day 1", {"HOME/a", "FORD/b"}},
      {"PMGNRTE,2,2,c,1,Hike day 1,RIDGE,c,,a", true, "Hike day 1", {"RIDGE/c"}},
      {"PMGNRTE,1,1,c,3,,A,a,B,a", true, "", {"A/a", "B/a"}},
      // Receivers that do not name routes write the pairs right after the route number.
      {"PMGNRTE,3,1,c,1,FORTE,a,RTE1,a", false, "", {"FORTE/a", "RTE1/a"}},
      {"PMGNRTE,3,3,m,1,LEGEND,a", false, "", {"LEGEND/a"}},
  };
  ReceiverLineReader reader;
  for (const auto& row : rows) {
    const std::string line = Sentence(row.body);
    const auto& record = reader.Read(line);
    ASSERT_EQ(record.kind, ReceiverSentence::kRoute) << row.body;
    EXPECT_EQ(record.route.hasName, row.hasName) << row.body;
    EXPECT_EQ(record.route.name, row.name) << row.body;
    // The stops are flattened to "name/icon" texts, so that one comparison covers their number,
    // their order and both parts, and a failure prints the whole list.
    std::vector<std::string> stops;
    for (const auto& stop : record.route.stops) {
      stops.push_back(std::string(stop.name) + "/" + std::string(stop.icon));
    }
    EXPECT_EQ(stops, row.stops) << row.body;
  }
}

// The last two digits before the point are whole minutes and what stands before them is degrees.
// "3203.456" is 32 + 3.456 / 60 = 32.0576, while "3.5" has no degrees at all and gives 3.5 / 60 =
// 0.058333333.
TEST(Angles, ReceiverFieldsInEveryQuadrant) {
  struct Row {
    const char* field;
    const char* hemisphere;
    // 90 for a latitude, 180 for a longitude.
    int max;
    const char* degrees;  // nine decimals
  };
  // South and west turn the sign, except that zero is written without a minus. A longitude of 180
  // is written as -180, and so is one that reaches 180 when rounded to nine decimals:
  // 17959.99999999999 is 179.99999999999983 degrees.
  const Row rows[] = {
      {"3203.456", "N", 90, "32.057600000"},
      {"3203.456", "S", 90, "-32.057600000"},
      {"03512.345", "E", 180, "35.205750000"},
      {"03512.345", "W", 180, "-35.205750000"},
      {"0000.000", "S", 90, "0.000000000"},
      {"9000.000", "N", 90, "90.000000000"},
      {"18000.00000", "E", 180, "-180.000000000"},  // the one GPX allows
      {"18000", "W", 180, "-180.000000000"},
      {"3.5", "N", 90, "0.058333333"},
      {"00003203.456", "N", 90, "32.057600000"},  // leading zeros
      {"3203.", "N", 90, "32.050000000"},
      {"3203.45678912", "N", 90, "32.057613152"},         // general path: more than seven decimals
      {"17959.99999999999", "E", 180, "-180.000000000"},  // rounds to 180
  };
  for (const auto& row : rows) {
    Angle angle;
    ASSERT_TRUE(ReadReceiverAngle(row.field, row.hemisphere, row.max, angle)) << row.field;
    char text[kMaxDegreesText + 8];
    EXPECT_EQ(std::string(text, WriteDegrees(angle, text)), row.degrees) << row.field;
  }
}

// For every minute text of up to seven decimals, the exact nanodegrees are the digits FixedText
// gives the double: the comparison runs over every five-decimal fraction of some minutes and a
// spread of seven-decimal ones.
TEST(Angles, ExactDigitsAreFixedTextsDigits) {
  // The assertions end the lambda and not the test, so after a bad field the loops go on with the
  // next one.
  const auto check = [](const std::string& field) {
    Angle exact;
    // The southern hemisphere brings the sign into the comparison as well.
    ASSERT_TRUE(ReadReceiverAngle(field, "S", 90, exact)) << field;
    // Without this check a field that had slipped to the general path would be compared with
    // itself and prove nothing.
    ASSERT_TRUE(exact.exact) << field;
    char fast[32], general[32];
    // This angle gets nothing but its double, worked out in the plain way as degrees plus minutes
    // over 60, so its digits are the general path's.
    Angle byDouble;
    // Both loops below print two digits of degrees, so the minutes begin at the third character.
    const double minutes = DecimalValue(field.substr(2));
    byDouble.degrees = -(std::stoi(field.substr(0, 2)) + minutes / 60.0);
    ASSERT_EQ(std::string(fast, WriteDegrees(exact, fast)),
              std::string(general, WriteDegrees(byDouble, general)))
        << field;
  };
  char field[32];
  // Degrees and minutes vary along with the fraction, which costs no further cases: 61 gives
  // "4301.00061", with degrees 32 + 11 and minutes 1. The degrees stay between 32 and 81, below
  // the limit of 90.
  for (int fraction = 0; fraction < 100000; ++fraction) {
    std::snprintf(field, sizeof field, "%02d%02d.%05d", 32 + fraction % 50, fraction % 60,
                  fraction);
    check(field);
  }
  // About a thousand fractions. The step shares no factor with 10, so the last digit keeps
  // changing from case to case. With 89 degrees and at most 59 whole minutes the angle stays below
  // 90.
  for (long long fraction = 0; fraction < 10000000; fraction += 9973) {
    std::snprintf(field, sizeof field, "89%02lld.%07lld", fraction % 60, fraction);
    check(field);
  }
}

// The way back, from the decimal degrees of GPX to a receiver's minutes: 0.0576 * 60 = 3.456, so
// 32.0576 becomes "3203.456,N".
TEST(Angles, MinutesOfDecimalDegrees) {
  struct Row {
    const char* degrees;
    // Chooses the limit (90 or 180), the width of the degrees (two or three digits) and the pair
    // of hemisphere letters.
    bool latitude;
    int decimals;
    const char* field;
  };
  // Rounding must not leave 60 minutes in the field. 179.99999999 has 59.9999994 minutes, which
  // round to 60.00000 and become "18000.00000". -179.9999999 has 59.999994, which stay at
  // 59.99999. A negative zero is written as north.
  const Row rows[] = {
      {"32.0576", true, 3, "3203.456,N"},
      {"-32.0576", true, 5, "3203.45600,S"},
      {"35.20575", false, 3, "03512.345,E"},
      {"-109.9999833333", false, 3, "10959.999,W"},
      {"179.99999999", false, 5, "18000.00000,E"},  // carried into the degrees
      {"-179.9999999", false, 5, "17959.99999,W"},
      {"0.0000001", true, 5, "0000.00001,N"},
      {"-0", true, 3, "0000.000,N"},
      {"0.00025", true, 3, "0000.015,N"},  // an exact half of a thousandth
      {"  +12.5 ", true, 3, "1230.000,N"},
      {"1.25e1", true, 3, "1230.000,N"},  // read by the general path
  };
  for (const auto& row : rows) {
    Angle angle;
    ASSERT_TRUE(ReadDecimalDegrees(row.degrees, row.latitude ? 90 : 180, angle)) << row.degrees;
    char text[64];
    EXPECT_EQ(std::string(text, WriteMinutes(angle, row.latitude, row.decimals, text)), row.field)
        << row.degrees;
  }
  Angle angle;
  // Apart from texts that are no number, the list has a value just over the limit, one too large
  // for a double, and "nan", which the C library's own number reader would take.
  for (const char* bad : {"", "abc", "90.0000001", "1.2.3", "--1", "nan", "1e999"}) {
    EXPECT_FALSE(ReadDecimalDegrees(bad, 90, angle)) << bad;
  }
}

// The minutes worked out from exact nanodegrees equal FixedText's minutes of the double, away
// from the exact halves that the double cannot tell (where the exact path takes the double's).
TEST(Angles, ExactMinutesAreFixedTextsMinutes) {
  char text[32];
  // The steps run from 0 to 179.999950004 degrees, so they cover the longitudes and stay within
  // the limit of 180. The small addition of step % 7 varies the last digits.
  for (long long step = 0; step < 400000; ++step) {
    const long long nanodegrees = step * 450001 + step % 7;
    // The fraction needs its leading zeros: step 1 gives 450002 nanodegrees, which must be written
    // as 0.000450002.
    std::snprintf(text, sizeof text, "%lld.%09lld", nanodegrees / 1000000000,
                  nanodegrees % 1000000000);
    Angle exact;
    ASSERT_TRUE(ReadDecimalDegrees(text, 180, exact)) << text;
    ASSERT_TRUE(exact.exact);
    Angle byDouble = exact;
    // The copy keeps the same double and loses just the mark of exactness, which sends it down the
    // general path.
    byDouble.exact = false;
    for (const int decimals : {3, 5}) {
      char fast[48], general[48];
      ASSERT_EQ(std::string(fast, WriteMinutes(exact, false, decimals, fast)),
                std::string(general, WriteMinutes(byDouble, false, decimals, general)))
          << text << " to " << decimals;
    }
  }
}

// The two readers must agree to the last bit, hence the plain equality. The list has short texts
// and also some with more digits than a double can hold.
TEST(Angles, ReadDecimalIsDecimalValue) {
  for (const char* text : {"0", "-0", "1", "-12.5", "123456789012345", "0.000000000000001",
                           "99999999999999.9", "3.14159265358979", "+7", ".5", "5.", "1e3",
                           "1234567890123456789", "0.1000000000000000055511151231257827"}) {
    double value = 0;
    ASSERT_TRUE(ReadDecimal(text, value)) << text;
    EXPECT_EQ(value, DecimalValue(text)) << text;
    // Equality takes -0 and 0 for the same, so the sign is compared on its own.
    EXPECT_EQ(std::signbit(value), std::signbit(DecimalValue(text))) << text;
  }
  double value = 0;
  // Stricter than the C library's strtod, which would take "0x10" and "inf" and would stop at the
  // comma of "1,5" with the value 1.
  for (const char* text : {"", " ", ".", "-", "1,5", "1 2", "0x10", "inf"}) {
    EXPECT_FALSE(ReadDecimal(text, value)) << text;
  }
}

// Days are counted from 1970-01-01. The range reaches about 2190 years to either side, so dates
// before that day and before year 1 are tested too, and the conversion is checked in both
// directions.
TEST(TimeText, CalendarAgreesWithTheStandardLibrary) {
  using namespace std::chrono;
  for (int day = -800000; day < 800000; day += 13) {
    const year_month_day date{sys_days{days{day}}};
    const int y = static_cast<int>(date.year());
    const int m = static_cast<int>(static_cast<unsigned>(date.month()));
    const int d = static_cast<int>(static_cast<unsigned>(date.day()));
    EXPECT_EQ(DaysFromCivil(y, m, d), day);
    int year, month, dayOfMonth;
    CivilFromDays(day, year, month, dayOfMonth);
    ASSERT_EQ(year, y);
    ASSERT_EQ(month, m);
    ASSERT_EQ(dayOfMonth, d);
  }
}

// The offset is subtracted to reach UTC: 09:15:49.5+02:00 is 07:15:49.5Z. A time without a zone is
// taken as UTC, blanks around the text are ignored, and the fraction keeps its digits.
TEST(TimeText, IsoTimesTakenToUtc) {
  struct Row {
    const char* text;
    const char* utc;  // "" when refused
  };
  // The years 1 to 9999 are checked after the offset is applied. On the last day of 9999, 23:00 at
  // -00:59 is still 23:59 of that day, but 23:30 at -01:00 falls into year 10000 and is refused. A
  // shift can also land on a leap day, as from 28 to 29 February 2024.
  const Row rows[] = {
      {"2026-12-15T10:15:20Z", "2026-12-15T10:15:20Z"},
      {"2026-12-15T10:15:20.25Z", "2026-12-15T10:15:20.25Z"},
      {"2026-12-15T10:15:20.123456789012Z", "2026-12-15T10:15:20.123456789012Z"},
      {"2026-12-15T10:15:20", "2026-12-15T10:15:20Z"},
      {" 2026-12-15T10:15:20Z\n", "2026-12-15T10:15:20Z"},
      {"1998-08-07T09:15:49.5+02:00", "1998-08-07T07:15:49.5Z"},
      {"2000-01-01T00:30:00+01:00", "1999-12-31T23:30:00Z"},
      {"2024-02-28T20:00:00-05:00", "2024-02-29T01:00:00Z"},
      {"9999-12-31T23:00:00-00:59", "9999-12-31T23:59:00Z"},
      {"9999-12-31T23:30:00-01:00", ""},  // year 10000
      {"0001-01-01T00:00:00+00:01", ""},  // year 0
      {"2026-02-29T10:15:20Z", ""},
      {"2026-12-15T24:00:00Z", ""},
      {"2026-12-15T10:15:60Z", ""},
      {"2026-12-15 10:15:20Z", ""},
      {"2026-12-15T10:15:20.Z", ""},
      {"2026-12-15T10:15:20+15:00", ""},
      {"2026-12-15T10:15:20+0200", ""},
      {"yesterday", ""},
      {"", ""},
  };
  for (const auto& row : rows) {
    CivilTime time;
    const bool read = ReadIsoTime(row.text, time);
    EXPECT_EQ(read, row.utc[0] != '\0') << row.text;
    if (!read) continue;
    char iso[64];
    EXPECT_EQ(std::string(iso, WriteIsoTime(time, iso)), row.utc) << row.text;
  }
}

// Two digits of the year stand for 1980 to 2079, so "80" is 1980 and "79" is 2079. A time outside
// these years is refused, because its field would be read back as another century.
TEST(TimeText, ReceiverFieldsOnlyForYearsTheyCanTell) {
  CivilTime time;
  // Exactly the six characters of a field, with no room for a terminating zero, so the strings
  // below are built with their length.
  char hhmmss[6], ddmmyy[6];
  ASSERT_TRUE(ReadIsoTime("1980-01-01T00:00:00Z", time));
  ASSERT_TRUE(WriteReceiverTime(time, hhmmss, ddmmyy));
  EXPECT_EQ(std::string(ddmmyy, 6), "010180");
  ASSERT_TRUE(ReadIsoTime("2079-12-31T23:59:59Z", time));
  ASSERT_TRUE(WriteReceiverTime(time, hhmmss, ddmmyy));
  EXPECT_EQ(std::string(hhmmss, 6) + std::string(ddmmyy, 6), "235959311279");
  ASSERT_TRUE(ReadIsoTime("1979-12-31T23:59:59Z", time));
  EXPECT_FALSE(WriteReceiverTime(time, hhmmss, ddmmyy));
  ASSERT_TRUE(ReadIsoTime("2080-01-01T00:00:00Z", time));
  EXPECT_FALSE(WriteReceiverTime(time, hhmmss, ddmmyy));
}

// The time is rounded to hundredths first and split into fields afterwards, so a carry can run
// through to the year. 23:59:59.996 on 31 December 2026 becomes 000000.00 on 010127.
TEST(TimeText, ReceiverTimesInHundredthsRoundedAndCarried) {
  // A half goes up: .125 gives .13. The year is judged after rounding, so the last 5 ms of 1979
  // are written as 1 January 1980, while those of 2079 would fall into 2080 and are refused.
  const struct {
    const char* iso;
    const char* written;  // hhmmss.ss ddmmyy, or empty when the year is not written
  } rows[] = {
      {"2026-12-15T10:15:20Z", "101520.00 151226"},
      {"2026-12-15T10:15:20.5Z", "101520.50 151226"},
      {"2026-12-15T10:15:20.000Z", "101520.00 151226"},
      {"2026-12-15T10:15:20.123456Z", "101520.12 151226"},
      {"2026-12-15T10:15:20.125Z", "101520.13 151226"},
      {"2026-12-15T10:15:20.994Z", "101520.99 151226"},
      {"2026-12-15T10:15:20.995Z", "101521.00 151226"},
      {"2026-12-15T10:59:59.996Z", "110000.00 151226"},
      {"2026-12-31T23:59:59.996Z", "000000.00 010127"},
      {"2028-02-28T23:59:59.9999999Z", "000000.00 290228"},
      {"1979-12-31T23:59:59.995Z", "000000.00 010180"},
      {"2079-12-31T23:59:59.995Z", ""},
  };
  for (const auto& row : rows) {
    CivilTime time;
    ASSERT_TRUE(ReadIsoTime(row.iso, time)) << row.iso;
    char hhmmss[9], ddmmyy[6];
    const bool written = WriteReceiverHundredths(HundredthsOf(time), hhmmss, ddmmyy);
    // The buffers are read just when the writer succeeded.
    EXPECT_EQ(written ? std::string(hhmmss, 9) + " " + std::string(ddmmyy, 6) : "", row.written)
        << row.iso;
  }
}

// Seconds are rounded down and the nanoseconds count upwards from there. Half a second before 1970
// is therefore -1 second and 500000000 nanoseconds, not 0 and a negative part.
TEST(TimeText, UtcTimeOfKeepsTheFractionToNanoseconds) {
  CivilTime time;
  ASSERT_TRUE(ReadIsoTime("1970-01-02T00:00:01.1234567891Z", time));
  const UtcTime utc = UtcTimeOf(time);
  EXPECT_EQ(utc.seconds, 86401);
  EXPECT_EQ(utc.nanoseconds, 123456789);
  ASSERT_TRUE(ReadIsoTime("1969-12-31T23:59:59.5Z", time));
  EXPECT_EQ(UtcTimeOf(time).seconds, -1);
  EXPECT_EQ(UtcTimeOf(time).nanoseconds, 500000000);
}

TEST(XmlText, ValidXmlFromAnyBytes) {
  struct Row {
    std::string bytes;
    std::string xml;
    // The first counts texts and the second counts characters: three Windows-1252 bytes in one
    // text are 1, five control characters in one text are 5.
    std::uint64_t windows1252, blanked;
  };
  // A text that is not valid UTF-8 is read as Windows-1252 from beginning to end. Characters that
  // XML 1.0 does not allow become one blank each, whatever their length in bytes: U+FFFE has three
  // and leaves one blank. The text with a zero byte is built with its length, as it would
  // otherwise end after "a".
  const std::vector<Row> rows = {
      {"HOME", "HOME", 0, 0},
      {"<&>\"'", "&lt;&amp;&gt;&quot;'", 0, 0},
      {"]]>", "]]&gt;", 0, 0},
      {"Caf\xC3\xA9", "Caf\xC3\xA9", 0, 0},                            // UTF-8 kept
      {"\xD7\xA2\xD7\x99\xD7\x9F", "\xD7\xA2\xD7\x99\xD7\x9F", 0, 0},  // Hebrew
      {"\xF0\x9F\x97\xBA", "\xF0\x9F\x97\xBA", 0, 0},                  // beyond the BMP
      {"Caf\xE9", "Caf\xC3\xA9", 1, 0},                                // Latin-1
      {"\x80 \x9F \x81", "\xE2\x82\xAC \xC5\xB8 \xC2\x81", 1, 0},      // Windows-1252
      {"\xC0\xAF", "\xC3\x80\xC2\xAF", 1, 0},                          // overlong: not UTF-8
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", 1, 0},          // a surrogate
      {"a\tb", "a\tb", 0, 0},
      {std::string("a\0b\x01\x1F\x0D\x0A", 7), "a b    ", 0, 5},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", "  ", 0, 2},  // U+FFFE, U+FFFF
      {"\x7F", "\x7F", 0, 0},
  };
  for (const auto& row : rows) {
    // Fresh counters for each row, because the expected numbers are those of a single text.
    XmlTextCounts counts;
    std::string xml;
    AppendXmlText(xml, row.bytes, counts);
    EXPECT_EQ(xml, row.xml) << VisibleText(row.bytes);
    EXPECT_EQ(counts.textsReadAsWindows1252, row.windows1252) << VisibleText(row.bytes);
    EXPECT_EQ(counts.charactersBlanked, row.blanked) << VisibleText(row.bytes);
    EXPECT_TRUE(IsUtf8(xml)) << VisibleText(row.bytes);
  }
}

}  // namespace
}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The receiver's geocache sentence, read and written: the maker's own example line is the
// reference, as no program on these machines reads the geocache files any more.
#include "convert/Geocaches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/GpxReader.h"
#include "convert/ReceiverRecords.h"
#include "tests/convert/GpxTestSupport.h"

namespace wayferry {
namespace {

// The line of the maker's document, whose checksum is right.
constexpr std::string_view kMakersLine =
    "$PMGNGEO,3343.072,S,15029.674,E,0000,F,GCGC5V,Sleepy's Legacy,Riblit,,Multi-Cache,0407103,"
    "1207103,,*0E";

TEST(GeocacheSentence, TheMakersLineIsReadWithEveryField) {
  ReceiverLineReader reader;
  const ReceiverRecord& record = reader.Read(kMakersLine);
  // Only a geocache line fills the geocache record checked below, so the test stops here if the
  // line was taken for another kind.
  ASSERT_EQ(record.kind, ReceiverSentence::kGeocache);
  EXPECT_TRUE(record.checksumGood);
  const GeocacheRecord& cache = record.geocache;
  // The field is degrees and minutes run together: 3343.072 is 33 degrees and 43.072 minutes,
  // about 33.717867, and S makes it negative.
  EXPECT_NEAR(cache.latitude.degrees, -(33 + 43.072 / 60), 1e-9);
  EXPECT_NEAR(cache.longitude.degrees, 150 + 29.674 / 60, 1e-9);
  EXPECT_FALSE(cache.altitude.known) << "0000,F is the unit's own 'no altitude'";
  EXPECT_EQ(cache.id, "GCGC5V");
  EXPECT_EQ(cache.name, "Sleepy's Legacy");
  EXPECT_EQ(cache.owner, "Riblit");
  EXPECT_EQ(cache.hint, "");
  EXPECT_EQ(cache.type, "Multi-Cache");
  // A date is day, month and years since 1900: 0407103 is day 04, month 07, year 1900 + 103 =
  // 2003.
  EXPECT_EQ(cache.placed, (GeocacheDate{2003, 7, 4}));
  EXPECT_EQ(cache.lastFound, (GeocacheDate{2003, 7, 12}));
  // The line ends in two empty fields, and an empty rating stays an empty text, so it cannot be
  // taken for a rating of 0.
  EXPECT_EQ(cache.difficulty, "");
  EXPECT_EQ(cache.terrain, "");
}

TEST(GeocacheSentence, TheMakersLineIsWrittenBackAsItStands) {
  ReceiverLineReader reader;
  const ReceiverRecord& record = reader.Read(kMakersLine);
  ASSERT_EQ(record.kind, ReceiverSentence::kGeocache);
  std::string line;
  ReceiverTextTally texts;
  GeocacheTally tally;
  PutGeocacheSentence(line, record.geocache, texts, tally);
  // The comparison is byte for byte, so it also holds the writer to the empty hint, the altitude
  // "0000,F" and the checksum 0E. The sentence comes without a line end.
  EXPECT_EQ(line, kMakersLine);
}

// The year part has two or three digits, so 3112099 and 311299 are the same day. An empty field is
// readable and means that no date is known; a day or month the calendar lacks, a wrong length or a
// separator makes the field unreadable.
TEST(GeocacheSentence, Dates) {
  struct Row {
    const char* field;
    bool readable;
    GeocacheDate date;
  };
  const Row rows[] = {
      {"0407103", true, {2003, 7, 4}},
      {"3112099", true, {1999, 12, 31}},
      {"311299", true, {1999, 12, 31}},  // the year's digits as few as it needs
      {"2902100", true, {2000, 2, 29}},
      {"", true, {}},
      {"2902101", false, {}},  // 2001 is a common year
      {"3104103", false, {}},
      {"0413103", false, {}},
      {"0007103", false, {}},
      {"04071030", false, {}},
      {"0407", false, {}},
      {"04-07-03", false, {}},
  };
  for (const Row& row : rows) {
    // The date starts as a real one so that the empty row proves something: reading "" must clear
    // it to the unknown date, not leave 1 January of year 1 in place.
    GeocacheDate date{1, 1, 1};
    EXPECT_EQ(ReadGeocacheDate(row.field, date), row.readable) << row.field;
    // After a failed read the date is not compared, so these rows promise nothing about what it
    // then holds.
    if (row.readable) {
      EXPECT_EQ(date, row.date) << row.field;
    }
  }
}

// The two commas inside the hint split this line into 18 pieces instead of 16. The ten before the
// hint and the five after it keep their places, and the three pieces between are one hint again,
// with its commas and blanks.
TEST(GeocacheSentence, CommasBeyondTheSixteenFieldsBelongToTheHint) {
  std::string line =
      "$PMGNGEO,3203.456,N,03512.345,E,0257,M,GC12345,Name,Owner,under, the, stone,Traditional "
      "Cache,0102110,,1.5,2";
  line += "*00";
  ReceiverLineReader reader;
  const ReceiverRecord& record = reader.Read(line);
  ASSERT_EQ(record.kind, ReceiverSentence::kGeocache);
  // A wrong checksum does not make the line malformed: the record is read in full and only
  // flagged, which leaves the decision to the caller.
  EXPECT_FALSE(record.checksumGood);
  EXPECT_EQ(record.geocache.hint, "under, the, stone");
  EXPECT_EQ(record.geocache.type, "Traditional Cache");
  EXPECT_TRUE(record.geocache.altitude.known);
  EXPECT_EQ(record.geocache.altitude.metres, 257);
  EXPECT_EQ(record.geocache.difficulty, "1.5");
  EXPECT_EQ(record.geocache.terrain, "2");
  EXPECT_FALSE(record.geocache.lastFound.Known());
}

// Each line has one flaw of its own. The "*00" at the end is not what gets them refused, since the
// test above reads a line with a false checksum as a geocache. One bad field refuses the whole
// line; the reader does not return the cache with that field left empty.
TEST(GeocacheSentence, MalformedLines) {
  const char* lines[] = {
      // fifteen fields
      "$PMGNGEO,3203.456,N,03512.345,E,0000,F,GC1,Name,Owner,Traditional Cache,0102110,,1.5,2*00",
      // a date of no day
      "$PMGNGEO,3203.456,N,03512.345,E,0000,F,GC1,Name,Owner,,Traditional Cache,3102110,,1.5,2*00",
      // a rating that is no number
      "$PMGNGEO,3203.456,N,03512.345,E,0000,F,GC1,Name,Owner,,Traditional Cache,0102110,,hard,2*00",
      // minutes of 60
      "$PMGNGEO,3260.000,N,03512.345,E,0000,F,GC1,Name,Owner,,Traditional Cache,0102110,,1,2*00",
  };
  ReceiverLineReader reader;
  for (const char* line : lines) {
    EXPECT_EQ(reader.Read(line).kind, ReceiverSentence::kMalformed) << line;
  }
}

// The cache that the writing tests start from. Its altitude, hint, ratings and last found date are
// left unset, so they come out as "0000,F" and empty fields unless a row sets them.
GeocacheRecord Cache() {
  GeocacheRecord cache;
  // Five decimals of a minute are more than a sentence holds, so writing has to round: 3203.45678
  // becomes 3203.457, and 03512.34567 becomes 03512.346.
  ReadReceiverAngle("3203.45678", "N", 90, cache.latitude);
  ReadReceiverAngle("03512.34567", "E", 180, cache.longitude);
  cache.id = "GC1A2B3";
  cache.name = "Spring";
  cache.owner = "Ana";
  cache.type = "Traditional Cache";
  cache.placed = {2011, 8, 20};
  return cache;
}

// The fields of a written sentence after the position and altitude, for the rows below.
std::string FieldsAfterAltitude(const std::string& line) {
  std::size_t at = 0;
  // Seven commas follow the sentence name, the latitude, N, the longitude, E, the altitude and its
  // unit, so the text from here starts at the id. The line must have that many commas: a failed
  // find gives npos, and adding 1 turns it into 0, which starts the count again from the front.
  for (int commas = 0; commas < 7; ++commas) at = line.find(',', at) + 1;
  return line.substr(at, line.rfind('*') - at);
}

TEST(GeocacheSentence, WrittenFields) {
  struct Row {
    const char* what;
    // A plain function pointer, so the lambdas in the rows can capture nothing.
    void (*change)(GeocacheRecord&);
    std::string fields;  // from the id to the terrain
    // The counts default to 0 and are given by position, so a row lists them only as far as its
    // last one that is not 0; a new count belongs at the end.
    std::uint64_t hintsCut = 0, datesLeftOut = 0, ratingsLeftOut = 0, namesCut = 0, blanked = 0;
  };
  // The hint has three commas, and the row expects three blanked characters although only the
  // first comma lies within the 50 characters written: blanking is counted over the whole hint,
  // before the cut.
  const std::string longHint =
      "Über dem Stein, unter der Wurzel: zähle drei Schritte nach Norden und dann grabe nicht, "
      "schau nur genau hin, es ist klein.";
  // Static, because a lambda without captures can use a static local but not an ordinary one.
  static std::string hint;
  hint = longHint;
  const Row rows[] = {
      {"as given", [](GeocacheRecord&) {}, "GC1A2B3,Spring,Ana,,Traditional Cache,2008111,,,"},
      {"an unknown cache is the receiver's mystery cache",
       [](GeocacheRecord& c) { c.type = "Unknown Cache"; },
       "GC1A2B3,Spring,Ana,,Mystery Cache,2008111,,,"},
      {"ratings with one decimal",
       [](GeocacheRecord& c) {
         // A whole number gains its decimal, "3" giving "3.0", and the blanks around " 1.5 " are
         // dropped.
         c.difficulty = "3";
         c.terrain = " 1.5 ";
       },
       "GC1A2B3,Spring,Ana,,Traditional Cache,2008111,,3.0,1.5"},
      {"a rating that is no number", [](GeocacheRecord& c) { c.difficulty = "easy"; },
       "GC1A2B3,Spring,Ana,,Traditional Cache,2008111,,,", 0, 0, 1},
      {"a long hint of other letters, cut to what the unit shows",
       [](GeocacheRecord& c) { c.hint = hint; },
       "GC1A2B3,Spring,Ana,Uber dem Stein  unter der Wurzel: zahle drei Schri,Traditional "
       "Cache,2008111,,,",
       1, 0, 0, 0, 3},
      {"a year before 1900",
       [](GeocacheRecord& c) {
         // The field counts years from 1900, so 1899 has no form in it: the date is left empty and
         // counted, and the rest of the cache is still written.
         c.placed = {1899, 12, 31};
       },
       "GC1A2B3,Spring,Ana,,Traditional Cache,,,,", 0, 1},
      {"the last found date",
       [](GeocacheRecord& c) {
         c.lastFound = {2026, 1, 2};
       },
       "GC1A2B3,Spring,Ana,,Traditional Cache,2008111,0201126,,"},
      {"names of the receiver's characters and length",
       [](GeocacheRecord& c) {
         // The comma becomes a blank, then the name is cut to 20 characters, ending at "by t". The
         // owner's "*" is blanked as well, which makes two, but leaves no blank at the end of the
         // field.
         c.name = "Spring, the one by the old mill";
         c.owner = "Jürgen*";
       },
       "GC1A2B3,Spring  the one by t,Jurgen,,Traditional Cache,2008111,,,", 0, 0, 0, 1, 2},
      {"a name that leaves nothing is the id", [](GeocacheRecord& c) { c.name = "🙂"; },
       "GC1A2B3,GC1A2B3,Ana,,Traditional Cache,2008111,,,"},
  };
  for (const Row& row : rows) {
    // Each row changes a fresh cache, so no change carries over to the next row.
    GeocacheRecord cache = Cache();
    row.change(cache);
    std::string line;
    ReceiverTextTally texts;
    GeocacheTally tally;
    PutGeocacheSentence(line, cache, texts, tally);
    EXPECT_TRUE(line.starts_with("$PMGNGEO,3203.457,N,03512.346,E,0000,F,")) << row.what << line;
    EXPECT_EQ(FieldsAfterAltitude(line), row.fields) << row.what;
    EXPECT_EQ(tally.hintsCut, row.hintsCut) << row.what;
    EXPECT_EQ(tally.datesLeftOut, row.datesLeftOut) << row.what;
    EXPECT_EQ(tally.ratingsLeftOut, row.ratingsLeftOut) << row.what;
    EXPECT_EQ(texts.namesCut, row.namesCut) << row.what;
    EXPECT_EQ(texts.charactersBlanked, row.blanked) << row.what;
    // Whatever was written reads back as a geocache with a true checksum.
    ReceiverLineReader reader;
    const ReceiverRecord& back = reader.Read(line);
    EXPECT_EQ(back.kind, ReceiverSentence::kGeocache) << row.what;
    EXPECT_TRUE(back.checksumGood) << row.what;
  }
}

TEST(GeocacheSentence, AltitudesInWholeMetresOrTheUnitsNone) {
  struct Row {
    bool known;
    double metres;
    const char* field;
  };
  // Metres are rounded to whole ones, -12.5 to -13, and padded to four places with the sign taking
  // one; 12345 simply runs wider. A known altitude of 0 differs from an unknown one only in its
  // letter, M against F. A number far too large, such as 1e300, is written as no altitude.
  const Row rows[] = {
      {false, 0, "0000,F"},    {true, 0, "0000,M"},      {true, 257.4, "0257,M"},
      {true, -12.5, "-013,M"}, {true, 12345, "12345,M"}, {true, 1e300, "0000,F"},
  };
  for (const Row& row : rows) {
    GeocacheRecord cache = Cache();
    cache.altitude = {row.known, row.metres, 0};
    std::string line;
    ReceiverTextTally texts;
    GeocacheTally tally;
    PutGeocacheSentence(line, cache, texts, tally);
    // The neighbouring fields are part of the search, so the altitude must match as a whole:
    // "0257,M" would not be found inside "10257,M".
    EXPECT_NE(line.find(std::string(",E,") + row.field + ",GC1A2B3,"), std::string::npos)
        << row.metres << ": " << line;
  }
}

TEST(GeocacheGpx, ThePocketQueryOfGpx10AndTheGpx11ExtensionGiveTheSameCaches) {
  // Reading keeps the hint at full length with its own letters; the cut to 50 characters and the
  // change to ASCII belong to writing the sentence. Ratings likewise stay as the file has them,
  // "2" and not "2.0".
  const std::string hint =
      "Zwischen den Wurzeln der großen Eiche, dort wo früher die Brücke über den Bach führte: "
      "unter dem flachen Stein am Ufer!!";
  // clang-format off
  const std::vector<test::ReadCache> expected = {
      {"GC1T0A1", "Spring at the Old Mill", "Ana Levi", "Ana Levi", "Traditional Cache", "1.5",
       "2", "Under the flat stone", {2011, 8, 20}, {2024, 5, 1}, 3, 2, 2, 1, 1},
      // no owner but its placed_by; no log of a find; a short description that is empty
      {"GC2MULT", "Drei Brücken", "", "Jörg & Käthe", "Multi-cache", "3", "2.5", hint,
       {2009, 3, 14}, {}, 1, 1, 0, 1, 0},
      {"GC3UNKN", "Μυστήριο, the puzzle", "Riblit", "Riblit", "Unknown Cache", "4.5", "1", "",
       {2005, 12, 24}, {2025, 12, 24}, 1, 2, 1, 1, 0},
  };
  // clang-format on
  for (const char* file : {"geocaches.gpx", "geocaches-11.gpx"}) {
    const test::CacheEvents read =
        test::ReadCacheBytes(test::ReadFile(test::DataPath(file)).value_or(""));
    EXPECT_EQ(read.caches, expected) << file;
    // The parking place has no cache element, so it is told as a plain waypoint. It still counts
    // among the four waypoints below, beside the three caches.
    EXPECT_EQ(read.plainWaypoints, std::vector<std::string>{"PK2MULT"}) << file;
    // The waypoints themselves are read as before: the caches' positions and times.
    ASSERT_EQ(read.waypoints.size(), 4u) << file;
    EXPECT_NEAR(read.waypoints[1].elevation, 278.4, 1e-9) << file;
    EXPECT_EQ(read.waypoints[3].latitude.degrees, -33.717867) << file;
  }
}

// A cache counts when its element is in one of the geocaching namespaces and stands directly in a
// waypoint or in that waypoint's extensions. The prefix does not matter, and inside the cache only
// elements of its own namespace are fields.
TEST(GeocacheGpx, CachesAreTakenWhereGeocachingProgramsPutThem) {
  struct Row {
    const char* what;
    std::string inside;              // of the gpx element
    std::vector<std::string> names;  // of the caches read
  };
  // The address stops before its version, so that each row can add its own: 1/0, 1/1 and 1/0/1 are
  // all accepted.
  const std::string gs = "http://www.groundspeak.com/cache/";
  const Row rows[] = {
      {"at the element's place in GPX 1.1, as many programs write it",
       R"(<wpt lat="1" lon="2"><name>GC1</name><g:cache xmlns:g=")" + gs +
           R"(1/0"><g:name>One</g:name></g:cache></wpt>)",
       {"One"}},
      {"in extensions, of the 1/1 namespace",
       R"(<wpt lat="1" lon="2"><name>GC1</name><extensions><g:cache xmlns:g=")" + gs +
           R"(1/1"><g:name>One</g:name></g:cache></extensions></wpt>)",
       {"One"}},
      {"in extensions, its namespace the default",
       R"(<wpt lat="1" lon="2"><name>GC1</name><extensions><cache xmlns=")" + gs +
           R"(1/0/1"><name>One</name></cache></extensions></wpt>)",
       {"One"}},
      {"a name of another namespace inside the cache is no field",
       R"(<wpt lat="1" lon="2"><name>GC1</name><g:cache xmlns:g=")" + gs +
           R"(1/0/1"><x:name xmlns:x="urn:x">Other</x:name><g:name>One</g:name></g:cache></wpt>)",
       {"One"}},
      {"of another namespace",
       R"(<wpt lat="1" lon="2"><name>GC1</name><c:cache xmlns:c="urn:caches"><c:name>One</c:name>)"
       R"(</c:cache></wpt>)",
       {}},
      {"in a route point",
       R"(<rte><rtept lat="1" lon="2"><name>GC1</name><g:cache xmlns:g=")" + gs +
           R"(1/0/1"><g:name>One</g:name></g:cache></rtept></rte>)",
       {}},
      {"inside another extension",
       R"(<wpt lat="1" lon="2"><name>GC1</name><extensions><x:a xmlns:x="urn:x"><g:cache xmlns:g=")" +
           gs + R"(1/0/1"><g:name>One</g:name></g:cache></x:a></extensions></wpt>)",
       {}},
  };
  for (const Row& row : rows) {
    const test::CacheEvents read = test::ReadCacheBytes(
        R"(<gpx xmlns="http://www.topografix.com/GPX/1/1">)" + row.inside + "</gpx>");
    std::vector<std::string> names;
    // A cache read without a name would still add an empty text here, so the rows that expect an
    // empty list show that no cache was told at all.
    for (const test::ReadCache& cache : read.caches) names.push_back(cache.name);
    EXPECT_EQ(names, row.names) << row.what;
  }
}

TEST(GeocacheGpx, TheDateLastFoundIsTheLatestFindsAsWritten) {
  const std::string log = R"(<g:log><g:date>%D</g:date><g:type>%T</g:type></g:log>)";
  const auto logOf = [&log](const std::string& date, const std::string& type) {
    std::string text = log;
    // The text is a copy of the pattern, which keeps its %D and %T for the next log.
    text.replace(text.find("%D"), 2, date);
    text.replace(text.find("%T"), 2, type);
    return text;
  };
  // Of the five logs, the one of 2025 is no find and "not a date" gives no date. Of the finds
  // left, 2024-05-01 is the latest, though it is neither first nor last in the file and its type
  // is in small letters.
  const std::string gpx =
      R"(<gpx xmlns="http://www.topografix.com/GPX/1/0"><wpt lat="1" lon="2">)"
      R"(<time>2003-07-04T23:00:00-07:00</time><name>GC1</name>)"
      R"(<g:cache xmlns:g="http://www.groundspeak.com/cache/1/0"><g:logs>)" +
      logOf("2020-01-01T19:00:00Z", "Found it") + logOf("2024-05-01T23:30:00-07:00", "found it") +
      logOf("2025-01-01T19:00:00Z", "Didn't find it") + logOf("not a date", "Found it") +
      logOf("2022-01-01T19:00:00Z", " Found it ") + "</g:logs></g:cache></wpt></gpx>";
  const test::CacheEvents read = test::ReadCacheBytes(gpx);
  ASSERT_EQ(read.caches.size(), 1u);
  // Dates as the site gives them, not taken to UTC (which would make both the next day).
  EXPECT_EQ(read.caches[0].placed, (GeocacheDate{2003, 7, 4}));
  EXPECT_EQ(read.caches[0].lastFound, (GeocacheDate{2024, 5, 1}));
  // Every log is counted, including the one that is no find and the one without a readable date.
  EXPECT_EQ(read.caches[0].logs, 5u);
}

}  // namespace
}  // namespace wayferry

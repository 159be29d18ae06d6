// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The GPX reader: the versions and namespaces it takes, what it passes over, the encodings it
// knows, the order of its events, and the files it refuses with their place.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "convert/Errors.h"
#include "tests/convert/GpxTestSupport.h"

namespace wayferry {
namespace {

using test::GpxContent;
using test::ReadGpxBytes;

// The message a file gets, or "" when it reads.
std::string Failure(std::string_view bytes) {
  // Exceptions of other types are not caught here and fail the calling test by themselves.
  try {
    ReadGpxBytes(bytes);
  } catch (const Exception& error) {
    // The error must carry the name of the file being read, apart from the message with the line
    // and column.
    EXPECT_EQ(error.File(), "test.gpx");
    return error.Message();
  }
  return "";
}

// The children of a root without the root itself, so that the tests can wrap the same content in
// different ones. ExpectBody holds the matching values: change the two together.
const std::string kBody =
    "<wpt lat=\"1.5\" lon=\"-2.25\"><ele>12.5</ele><name>W</name><cmt>c</cmt><sym>s</sym></wpt>"
    "<rte><name>R</name><rtept lat=\"3\" lon=\"4\"><name>P</name></rtept></rte>"
    "<trk><name>T</name><trkseg><trkpt lat=\"5\" lon=\"6\"><time>2026-12-15T10:15:20Z</time>"
    "<fix>none</fix></trkpt></trkseg></trk>";

// The assertions on the sizes come before the indexing they protect. They leave this helper and
// not the calling test, which goes on with its next file.
void ExpectBody(const GpxContent& content, const std::string& what) {
  ASSERT_EQ(content.waypoints.size(), 1u) << what;
  // 1.5, -2.25 and 12.5 are exact in binary, so plain equality is enough here.
  EXPECT_EQ(content.waypoints[0].latitude.degrees, 1.5) << what;
  EXPECT_EQ(content.waypoints[0].longitude.degrees, -2.25) << what;
  EXPECT_EQ(content.waypoints[0].elevation, 12.5) << what;
  EXPECT_EQ(content.waypoints[0].name, "W") << what;
  EXPECT_EQ(content.waypoints[0].comment, "c") << what;
  EXPECT_EQ(content.waypoints[0].symbol, "s") << what;
  ASSERT_EQ(content.routes.size(), 1u) << what;
  EXPECT_EQ(content.routes[0].name, "R") << what;
  ASSERT_EQ(content.routes[0].points.size(), 1u) << what;
  EXPECT_EQ(content.routes[0].points[0].name, "P") << what;
  ASSERT_EQ(content.tracks.size(), 1u) << what;
  EXPECT_EQ(content.tracks[0].name, "T") << what;
  ASSERT_EQ(content.tracks[0].points.size(), 1u) << what;
  EXPECT_TRUE(content.tracks[0].points[0].hasTime) << what;
  // 20802 days from 1970-01-01 to 2026-12-15 make 1797292800 seconds, and 10:15:20 adds 36920.
  EXPECT_EQ(content.tracks[0].points[0].time.seconds, 1797329720) << what;
  EXPECT_TRUE(content.tracks[0].points[0].noFix) << what;
}

TEST(GpxReader, VersionsAndNamespaces) {
  // A file without a namespace is taken too. The regular expression puts the prefix after "<" or
  // "</", turning "<wpt" into "<g:wpt" and "</name>" into "</g:name>", and leaves the attributes
  // bare. The last rows add a byte order mark and stray text in the root, neither of which may
  // change the content.
  const std::string rows[] = {
      "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">" + kBody + "</gpx>",
      "<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\">" + kBody + "</gpx>",
      "<gpx version=\"1.1\">" + kBody + "</gpx>",
      // A prefix instead of a default namespace.
      "<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\">" +
          std::regex_replace(kBody, std::regex("<(/?)([a-z]+)"), "<$1g:$2") + "</g:gpx>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n<!-- a comment -->\r\n"
      "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">\r\n" +
          kBody + "\r\n</gpx>\r\n",
      "\xEF\xBB\xBF<gpx xmlns=\"http://www.topografix.com/GPX/1/1\">" + kBody + "</gpx>",
      "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><![CDATA[x]]>" + kBody + "</gpx>",
  };
  for (const auto& gpx : rows) ExpectBody(ReadGpxBytes(gpx), gpx);
}

// The decoys stand at 9, 9 or carry texts of their own, so one that is taken for content changes a
// count or a value in ExpectBody. The namespace of the root decides which elements count: a GPX
// 1.0 waypoint inside a 1.1 file is foreign. A prefixed x:lat must not replace lat, and what lies
// inside an unknown element is passed over with it.
TEST(GpxReader, ExtensionsUnknownElementsAndOtherNamespacesArePassedOver) {
  const std::string gpx =
      "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:x=\"urn:x\""
      " xmlns:other=\"http://www.topografix.com/GPX/1/0\">"
      "<metadata><name>not a path</name></metadata>"
      "<x:wpt lat=\"9\" lon=\"9\"/>"      // a wpt of another namespace
      "<other:wpt lat=\"9\" lon=\"9\"/>"  // GPX 1.0's, inside a GPX 1.1 file
      "<wpt lat=\"1.5\" lon=\"-2.25\" x:lat=\"80\"><ele>12.5</ele>"
      "<extensions><x:name>not the name</x:name><name>nor this</name></extensions>"
      "<name>W</name><x:cmt>no</x:cmt><cmt>c</cmt><desc>d</desc><link href=\"h\"><text>t</text>"
      "</link><sym>s</sym><unknown><wpt lat=\"9\" lon=\"9\"/></unknown></wpt>"
      "<rte><x:name>no</x:name><name>R</name><rtept lat=\"3\" lon=\"4\"><name>P</name></rtept>"
      "<extensions><rtept lat=\"9\" lon=\"9\"/></extensions></rte>"
      "<trk><name>T</name><trkseg><trkpt lat=\"5\" lon=\"6\"><time>2026-12-15T10:15:20Z</time>"
      "<fix>none</fix></trkpt><x:trkpt lat=\"9\" lon=\"9\"/></trkseg></trk>"
      "<extensions><trk><trkseg><trkpt lat=\"9\" lon=\"9\"/></trkseg></trk></extensions></gpx>";
  ExpectBody(ReadGpxBytes(gpx), "extensions");
}

TEST(GpxReader, EncodingsExpatKnowsAndWindows1252) {
  // In Windows-1252 the byte E9 is an e with an acute accent and 80 is the euro sign. The second
  // tells that encoding from ISO-8859-1, where 80 is the control character U+0080.
  const std::string body = "<gpx><wpt lat=\"1\" lon=\"2\"><name>Caf\xE9 \x80</name></wpt></gpx>";
  // The name of the encoding is matched without regard to case, and the short form is known as
  // well.
  for (const char* encoding : {"windows-1252", "CP1252", "Windows-1252"}) {
    const auto content =
        ReadGpxBytes("<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>" + body);
    ASSERT_EQ(content.waypoints.size(), 1u) << encoding;
    EXPECT_EQ(content.waypoints[0].name, "Caf\xC3\xA9 \xE2\x82\xAC") << encoding;
  }
  const auto latin1 = ReadGpxBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body);
  EXPECT_EQ(latin1.waypoints[0].name, "Caf\xC3\xA9 \xC2\x80");
  // UTF-16 with its byte order mark.
  std::string utf16 = "\xFF\xFE";
  // The mark FF FE means little-endian, so the low byte comes first, and for these ASCII
  // characters the high byte is zero.
  for (const char c : std::string("<gpx><wpt lat=\"1\" lon=\"2\"><name>A</name></wpt></gpx>")) {
    utf16 += c;
    utf16 += '\0';
  }
  EXPECT_EQ(ReadGpxBytes(utf16).waypoints.at(0).name, "A");
  // Column 31 is where the name of the encoding begins, inside its quotes.
  EXPECT_EQ(Failure("<?xml version=\"1.0\" encoding=\"KOI8-R\"?><gpx/>"),
            "line 1, column 31: unknown encoding");
}

// A path is announced at its first point, with the name known by then, so a name that follows the
// points comes too late. A path without points is announced at its end and still has its name.
TEST(GpxReader, PathsBeginAtTheirFirstPointOrTheirEnd) {
  const auto content = ReadGpxBytes(
      "<gpx><rte><rtept lat=\"1\" lon=\"1\"/><name>too late</name></rte>"
      "<rte><name>no points</name></rte>"
      "<trk><name>S</name><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg><trkseg/>"
      "<trkseg><trkpt lat=\"2\" lon=\"2\"/></trkseg></trk><trk/></gpx>");
  ASSERT_EQ(content.routes.size(), 2u);
  EXPECT_EQ(content.routes[0].name, "");
  EXPECT_EQ(content.routes[1].name, "no points");
  EXPECT_TRUE(content.routes[1].points.empty());
  ASSERT_EQ(content.tracks.size(), 2u);
  // The empty segment in the middle counts, so a break in the track is not lost.
  EXPECT_EQ(content.tracks[0].segments, 3);
  EXPECT_EQ(content.tracks[0].points.size(), 2u);
  EXPECT_EQ(content.tracks[1].segments, 0);
}

// A position that is missing, unreadable or out of range costs the whole point, and its line is
// reported. An unreadable elevation or time costs just that value. The limits themselves are
// allowed, and blanks around a number are ignored.
TEST(GpxReader, PointsWithoutAReadablePositionAreSkippedByLine) {
  const auto content = ReadGpxBytes(
      "<gpx>\n<wpt lon=\"1\"/>\n<wpt lat=\"x\" lon=\"1\"/>\n<wpt lat=\"90.1\" lon=\"1\"/>\n"
      "<wpt lat=\"1\" lon=\"-180.5\"/>\n<wpt lat=\" -90 \" lon=\"180\"><ele>high</ele>"
      "<time>noon</time></wpt>\n</gpx>");
  EXPECT_EQ(content.skippedLines, (std::vector<std::uint64_t>{2, 3, 4, 5}));
  ASSERT_EQ(content.waypoints.size(), 1u);
  EXPECT_EQ(content.waypoints[0].latitude.degrees, -90);
  EXPECT_FALSE(content.waypoints[0].hasElevation);
  EXPECT_FALSE(content.waypoints[0].hasTime);
}

TEST(GpxReader, RefusedFilesWithTheirPlace) {
  struct Row {
    std::string bytes;
    std::string message;
  };
  // Lines and columns count from 1. A file cut after a whole tag is reported just past its last
  // byte, at column 27 after 26 bytes. One cut inside a tag is reported where that tag begins, at
  // column 6. The namespace is named in the message when the root has one.
  const Row rows[] = {
      {"", "line 1, column 1: no element found"},
      {"<gpx><wpt lat=\"1\" lon=\"2\">",
       "line 1, column 27: the file ends in the middle of the "
       "XML: it is cut short"},
      {"<gpx><wpt lat=\"1\" lo",
       "line 1, column 6: the file ends in the middle of the XML: it "
       "is cut short"},
      {"<gpx>\n<wpt>\xC3</wpt></gpx>", "line 2, column 6: not well-formed (invalid token)"},
      {"<gpx>\n<name>\xFF\xFE</name></gpx>", "line 2, column 7: not well-formed (invalid token)"},
      {"<gpx></wpt>", "line 1, column 8: mismatched tag"},
      {"<gpx/><gpx/>", "line 1, column 7: junk after document element"},
      {"<?xml version=\"1.0\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document/></kml>",
       "line 2, column 1: not a GPX file: its root element is <kml> of "
       "http://www.opengis.net/kml/2.2"},
      {"<!DOCTYPE html>\n<html><body><p>GPX</p></body></html>",
       "line 2, column 1: not a GPX file: its root element is <html>"},
      {"<gpx xmlns=\"urn:not-gpx\"/>",
       "line 1, column 1: not a GPX file: its root element is <gpx> of urn:not-gpx"},
      {"<gpx><wpt lat=\"1\" lon=\"2\"><name>&nbsp;</name></wpt></gpx>",
       "line 1, column 33: undefined entity"},
  };
  for (const auto& row : rows) EXPECT_EQ(Failure(row.bytes), row.message) << row.bytes;
}

TEST(GpxReader, TextsAndNestingAreBounded) {
  std::string nested = "<gpx>";
  // The root is level 1, so the 256th "<e>" is level 257. It begins after 5 + 255 * 3 = 770
  // characters, at column 771. The elements are left unclosed, as the bound has to stop the
  // reading before the end of the file matters.
  for (int i = 0; i < kMaxGpxDepth; ++i) nested += "<e>";  // the last is level 257
  EXPECT_EQ(Failure(nested), "line 1, column 771: elements nested more than 256 levels deep");
  const std::string longName = "<gpx><wpt lat=\"1\" lon=\"2\"><name>" +
                               std::string(kMaxGpxText + 1, 'n') + "</name></wpt></gpx>";
  // Just the end of the message is compared, which leaves open the place at which the bound is
  // noticed.
  EXPECT_TRUE(Failure(longName).ends_with(": a text longer than 1 MiB")) << Failure(longName);
  // As long a text in an element the reader passes over costs nothing.
  const std::string longDescription = "<gpx><wpt lat=\"1\" lon=\"2\"><desc>" +
                                      std::string(kMaxGpxText + 1, 'd') + "</desc></wpt></gpx>";
  EXPECT_EQ(Failure(longDescription), "");
  // Checked after each block of 64 KiB: a piece of markup is refused a block after the bound.
  const std::string longAttribute = "<gpx><wpt lat=\"1\" lon=\"2\" x=\"" +
                                    std::string(kMaxGpxMarkup + 200000, 'a') + "\"/></gpx>";
  // The place is the beginning of the tag and not the point where the bound was passed. The 200000
  // extra characters are more than three blocks of 64 KiB, so a check after the bound is sure to
  // come.
  EXPECT_EQ(Failure(longAttribute), "line 1, column 6: a piece of markup longer than 4 MiB");
}

// An exception of an event ends the reading and comes out of ReadGpx as it was raised.
TEST(GpxReader, AnEventsExceptionComesOutWhole) {
  // Throws at the first waypoint, as an output that cannot be written would. The file it names is
  // not the input, so an error that the reader had dressed up with its own file name would show.
  struct Failing final : test::GpxContent {
    void Waypoint(const GpxPoint&) override { throw EInOutError(28, "out.UPT"); }
  } events;
  InTextFile file;
  file.Assign("in.gpx");
  const std::string bytes = "<gpx><wpt lat=\"1\" lon=\"2\"/><wpt lat=\"1\" lon=\"2\"/></gpx>";
  file.OpenBytes(bytes);
  try {
    ReadGpx(file, events);
    // Without this the test would pass if ReadGpx swallowed the exception and returned.
    ADD_FAILURE();
  } catch (const EInOutError& error) {
    // Catching the derived type and checking its code shows that the exception was not turned into
    // a plain Exception on the way through the parser.
    EXPECT_EQ(error.Code(), 28);
    EXPECT_EQ(error.File(), "out.UPT");
  }
}

}  // namespace
}  // namespace wayferry

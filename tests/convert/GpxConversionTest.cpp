// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The conversions between the receiver's files and GPX: golden files both ways, compared byte for
// byte, and what their reports say; the rules of the receiver files written from GPX (field
// characters, unique names, split routes, joined segments); what a file that lacks a wanted kind
// gets; what the point sink is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "convert/Errors.h"
#include "tests/convert/GpxTestSupport.h"

namespace wayferry {
namespace {

using test::DataPath;
using test::Exists;
using test::GpxToReceiverRun;
using test::ReadFile;
using test::TempDir;
using test::Wanting;
using test::WriteFile;

std::vector<ReceiverInput> TripInputs() {
  return {{DataPath("gpx-trip.upt"), FileFormat::kWaypointFile},
          {DataPath("gpx-trip.rte"), FileFormat::kRouteFile},
          {DataPath("gpx-trip.log"), FileFormat::kTrackFile}};
}

TEST(ReceiverToGpx, GoldenFileAndReport) {
  TempDir dir;
  // The inputs in another order than the schema's: the output is in the schema's all the same.
  std::vector<ReceiverInput> inputs = TripInputs();
  std::swap(inputs[0], inputs[2]);
  const ReceiverToGpxReport report = test::WriteGpx(inputs, dir / "trip.gpx");
  EXPECT_EQ(ReadFile(dir / "trip.gpx"), ReadFile(DataPath("gpx-trip.expected.gpx")));

  // 8 waypoints of the waypoint file, the route file's SPARE and its second FORD.
  EXPECT_EQ(report.waypoints, 10u);
  EXPECT_EQ(report.routes, 2u);
  EXPECT_EQ(report.routePoints, 6u);
  EXPECT_EQ(report.tracks, 2u);
  EXPECT_EQ(report.trackPoints, 9u);
  // Older software's fixed digits, a sentence without a checksum, a track point's "*00".
  EXPECT_EQ(report.badChecksums, 3u);
  // SUMMIT, RIDGE on both routes, a track point: written in metres, and counted.
  EXPECT_EQ(report.altitudesInFeet, 4u);
  // By file, in the order the files are read: waypoints, routes, tracks.
  ASSERT_EQ(report.skippedLines.size(), 3u);
  EXPECT_EQ(report.skippedLines[0].file, DataPath("gpx-trip.upt"));
  EXPECT_EQ(report.skippedLines[0].lines.first, (std::vector<std::uint64_t>{8, 9}));
  EXPECT_EQ(report.skippedLines[1].file, DataPath("gpx-trip.rte"));
  EXPECT_EQ(report.skippedLines[1].lines.first, (std::vector<std::uint64_t>{12}));
  EXPECT_EQ(report.skippedLines[2].file, DataPath("gpx-trip.log"));
  EXPECT_EQ(report.skippedLines[2].lines.first, (std::vector<std::uint64_t>{9, 11}));
  ASSERT_EQ(report.unresolvedNames, 1u);
  EXPECT_EQ(report.firstUnresolved[0].name, "MISSING");
  EXPECT_EQ(report.firstUnresolved[0].line, 11u);
  EXPECT_EQ(report.text.textsReadAsWindows1252, 1u);
}

TEST(ReceiverToGpx, SkippedLinesCountedWithTheFirstFewNumbers) {
  TempDir dir;
  std::string log;
  for (int i = 1; i <= 12; ++i) {
    log += i % 2 == 0 ? "garbage\r\n" : "$PMGNTRK,3203.456,N,03512.345,E,00100,M,,A,,*5D\r\n";
  }
  WriteFile(dir / "t.log", log);
  const auto report = test::WriteGpx({{dir / "t.log", FileFormat::kTrackFile}}, dir / "t.gpx");
  EXPECT_EQ(report.trackPoints, 6u);
  ASSERT_EQ(report.skippedLines.size(), 1u);
  EXPECT_EQ(report.skippedLines[0].lines.count, 6u);
  EXPECT_EQ(report.skippedLines[0].lines.first, (std::vector<std::uint64_t>{2, 4, 6, 8, 10}));
  EXPECT_EQ(report.badChecksums, 0u);
}

// Check fix for upt2gpx of a track log writing an empty GPX: every sentence a file holds is kept,
// whatever the kind of file it is taken for.
TEST(ReceiverToGpx, EverySentenceIsKeptWhateverTheFileIsTakenFor) {
  TempDir dir;
  const std::string lines =
      "$PMGNTRK,3203.456,N,03512.345,E,00100,M,,A,,*5D\r\n"
      "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A,,a*27\r\n"
      "$PMGNWPL,3204.456,N,03512.345,E,0000,M,B,,a*27\r\n"
      "$PMGNRTE,1,1,c,1,R,A,a,,a*3A\r\n";
  WriteFile(dir / "in", lines);
  std::string written;
  for (const auto kind :
       {FileFormat::kWaypointFile, FileFormat::kRouteFile, FileFormat::kTrackFile}) {
    const auto report = test::WriteGpx({{dir / "in", kind}}, dir / "out.gpx");
    EXPECT_TRUE(report.skippedLines.empty());
    EXPECT_EQ(report.waypoints, 1u);  // B; A is the route's point
    EXPECT_EQ(report.routes, 1u);
    EXPECT_EQ(report.routePoints, 1u);
    EXPECT_EQ(report.tracks, 1u);
    EXPECT_EQ(report.trackPoints, 1u);
    // The same GPX, whatever the kind.
    const std::string gpx = ReadFile(dir / "out.gpx").value_or("");
    if (!written.empty()) {
      EXPECT_EQ(gpx, written);
    }
    written = gpx;
  }
  EXPECT_LT(written.find("<wpt"), written.find("<rte>"));
  EXPECT_LT(written.find("<rte>"), written.find("<trk>"));
}

// Check fix for an empty <gpx> written, and reported as done, for a file without a point: it is
// refused, naming what it holds, and no GPX is written.
TEST(ReceiverToGpx, FilesWithoutAPointWriteNoGpx) {
  TempDir dir;
  WriteFile(dir / "end.upt", "$PMGNCMD,END*3D\r\n");
  WriteFile(dir / "junk.log", "$PMGNTRK,3203.456,N\r\nnot a sentence\r\n$PMGNCMD,END*3D\r\n");
  WriteFile(dir / "lost.rte", "$PMGNRTE,1,1,c,1,R,A,a,,a*3A\r\n");
  const auto failure = [&](const std::vector<ReceiverInput>& inputs) {
    try {
      test::WriteGpx(inputs, dir / "out.gpx");
    } catch (const EWrongKind& error) {
      EXPECT_EQ(error.File(), inputs.front().path);
      return error.Message();
    }
    return std::string("converted");
  };
  EXPECT_EQ(failure({{dir / "end.upt", FileFormat::kWaypointFile}}),
            "end.upt holds no waypoint, geocache, route point or track point, only the sentences that frame "
            "one; a GPX of it would be empty, so none is written");
  EXPECT_EQ(failure({{dir / "junk.log", FileFormat::kTrackFile}}),
            "junk.log holds no waypoint, geocache, route point or track point: 2 lines that no receiver "
            "reads; a GPX of it would be empty, so none is written");
  EXPECT_EQ(failure({{dir / "end.upt", FileFormat::kWaypointFile},
                     {dir / "lost.rte", FileFormat::kRouteFile},
                     {dir / "junk.log", FileFormat::kTrackFile}}),
            "end.upt, lost.rte and junk.log hold no waypoint, geocache, route point or track point: 2 lines "
            "of junk.log that no receiver reads; 1 route point that names no waypoint of its "
            "file; a GPX of them would be empty, so none is written");
  EXPECT_FALSE(Exists(dir / "out.gpx"));
}

TEST(ReceiverToGpx, MissingInputLeavesNoOutput) {
  TempDir dir;
  WriteFile(dir / "trip.gpx", "old");
  EXPECT_THROW(test::WriteGpx({{dir / "absent.log", FileFormat::kTrackFile}}, dir / "trip.gpx"),
               EInOutError);
  EXPECT_EQ(ReadFile(dir / "trip.gpx"), "old");
  EXPECT_EQ(test::ListFolder(dir.Path()).size(), 1u);
}

TEST(ReceiverToGpx, DefaultCreatorNamesProgramAndVersion) {
  const std::string creator = GpxCreator();
  ASSERT_TRUE(creator.starts_with("Wayferry Utility ")) << creator;
  const std::string version = creator.substr(17);
  EXPECT_FALSE(version.empty());
  EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << creator;
}

TEST(ReceiverToGpx, SinkIsToldEveryPathPointAndTime) {
  TempDir dir;
  WriteFile(dir / "w.upt", "$PMGNWPL,3203.456,N,03512.345,E,0000,M,A,,a*27\r\n");
  WriteFile(dir / "r.rte",
            "$PMGNWPL,0100.000,S,00200.000,W,0000,M,B,,a*2A\r\n"
            "$PMGNWPL,0300.000,N,00400.000,E,0000,M,C,,a*20\r\n"
            "$PMGNRTE,1,1,c,1,R,B,a,,a*39\r\n");
  WriteFile(dir / "t.log",
            "$PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.5,A,,151226*42\r\n"
            "$PMGNTRK,3203.456,N,03512.345,E,00100,M,,A,X,*05\r\n");
  test::RecordingSink sink;
  test::WriteGpx({{dir / "t.log", FileFormat::kTrackFile},
                  {dir / "r.rte", FileFormat::kRouteFile},
                  {dir / "w.upt", FileFormat::kWaypointFile}},
                 dir / "out.gpx", &sink);
  const std::vector<std::string> expected = {
      "begin waypoints ",
      "point 32.057600 35.205750",
      "begin waypoints ",  // the route file's waypoint that no route names
      "point 3.000000 4.000000",
      "begin route R",
      "point -1.000000 -2.000000",
      "begin track t",
      "point 32.057600 35.205750",
      "time 1797329720 500000000 1",
      "begin track X",
      "point 32.057600 35.205750",
  };
  EXPECT_EQ(sink.calls, expected);
}

TEST(GpxToReceiver, GoldenFilesAndReport) {
  TempDir dir;
  GpxToReceiverRun run(dir / "hike");
  const GpxToReceiverReport report = run.Run(DataPath("gpx-hike.gpx"), Wanting(true, true, true));
  // A track log for each track: Morning, and Evening beside it.
  for (const auto* extension : {".UPT", ".RTE", ".LOG", ".2.LOG"}) {
    EXPECT_EQ(ReadFile(dir / (std::string("hike") + extension)),
              ReadFile(DataPath(std::string("gpx-hike.expected") + extension)))
        << extension;
  }
  EXPECT_EQ(report.outputs, (std::vector<std::string>{dir / "hike.UPT", dir / "hike.RTE",
                                                      dir / "hike.LOG", dir / "hike.2.LOG"}));
  EXPECT_EQ(report.trackLogs, 2u);
  // Held: six readable <wpt>s (one beyond the pole is skipped), two routes with points (one
  // without), two tracks with points (one without).
  EXPECT_EQ(report.waypoints, 6u);
  EXPECT_EQ(report.routes, 2u);
  EXPECT_EQ(report.routePoints, 46u);
  EXPECT_EQ(report.tracks, 2u);
  EXPECT_EQ(report.trackPoints, 7u);
  EXPECT_EQ(report.emptyPaths, 2u);
  EXPECT_EQ(report.skippedPoints.count, 1u);
  // Written: one Santiago repeats exactly, another moves to "Santiago-2".
  EXPECT_EQ(report.waypointSentences, 5u);
  EXPECT_EQ(report.duplicatesMerged, 1u);
  EXPECT_EQ(report.namesSuffixed, 1u);
  EXPECT_EQ(report.namesGenerated, 2u);  // one in each file
  // 45 points on a straight line, simplified to 42 that lie on it too; only the waypoints of
  // the routes written.
  EXPECT_EQ(report.routesSplit, 0u);
  EXPECT_EQ(report.routesWritten, 2u);
  ASSERT_EQ(report.routesSimplified.size(), 1u);
  EXPECT_EQ(report.routesSimplified[0].name, "Hike  day 1");
  EXPECT_EQ(report.routesSimplified[0].points, 45u);
  EXPECT_EQ(report.routesSimplified[0].written, 42u);
  EXPECT_LT(report.routesSimplified[0].largestMetres, 0.5);
  EXPECT_EQ(report.routeWaypointSentences, 43u);
  EXPECT_EQ(report.segmentsJoined, 1u);
  EXPECT_EQ(report.trackSentences, 7u);
  // 2085, which ddmmyy cannot tell, and "yesterday".
  EXPECT_EQ(report.timesLeftOut, 2u);
  EXPECT_EQ(report.elevationsLeftOut, 1u);
  // "Café, terrace", "Coffee *and* cake $5" (three), the tab and line break, "Hike, day 1".
  EXPECT_EQ(report.texts.charactersBlanked, 7u);
  // Made receiver texts: "Café, terrace" and "Ein Gedi עין גדי" transliterated; the comments
  // of Café and the second Santiago cut to their sentences' room; "Flag", the icon of the 42
  // route points written, no receiver icon ("Restaurant" is one).
  EXPECT_EQ(report.texts.namesTransliterated, 2u);
  EXPECT_EQ(report.texts.namesCut, 0u);
  EXPECT_EQ(report.texts.commentsCut, 2u);
  EXPECT_EQ(report.texts.iconsUnknown, 42u);
  EXPECT_EQ(report.waypointsNotWritten, 0u);
}

// With splitRoutes, a long route is written whole, in parts named after it.
TEST(GpxToReceiver, RoutesSplitAtFortyTwoWaypointsLoseNoLeg) {
  for (const int points : {1, 2, 41, 42, 43, 83, 84}) {
    std::string gpx =
        "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><rte><name>Hike</name>";
    for (int i = 0; i < points; ++i) {
      gpx += "<rtept lat=\"1." + std::to_string(i) + "\" lon=\"2\"><name>P" + std::to_string(i) +
             "</name></rtept>";
    }
    gpx += "</rte></gpx>";
    TempDir dir;
    WriteFile(dir / "r.gpx", gpx);
    GpxToReceiverRun run(dir / "r");
    GpxToReceiverRequest request = Wanting(false, true, false);
    request.splitRoutes = true;
    const auto report = run.Run(dir / "r.gpx", request);
    EXPECT_TRUE(report.routesSimplified.empty());
    const auto file = test::ReadReceiverFile(dir / "r.RTE");
    // Each route's stops, in the order of the file.
    std::vector<std::vector<std::string>> routes;
    std::int64_t place = 0;
    for (const auto& record : file.records) {
      if (record.kind != ReceiverSentence::kRoute) continue;
      ASSERT_TRUE(record.checksumGood);
      if (record.route.place == 1) {
        routes.emplace_back();
        place = 0;
        EXPECT_EQ(record.route.name, routes.size() == 1
                                         ? std::string("Hike")
                                         : "Hike (" + std::to_string(routes.size()) + ")");
      }
      ASSERT_EQ(record.route.place, ++place);
      ASSERT_EQ(record.route.number, static_cast<std::int64_t>(routes.size()));
      for (const auto& stop : record.route.stops) routes.back().emplace_back(stop.name);
    }
    const std::size_t expectedRoutes = points <= 42 ? 1 : points <= 83 ? 2 : 3;
    ASSERT_EQ(routes.size(), expectedRoutes) << points;
    EXPECT_EQ(report.routesWritten, expectedRoutes);
    std::vector<std::string> joined;
    for (std::size_t r = 0; r < routes.size(); ++r) {
      EXPECT_LE(routes[r].size(), kMaxRouteWaypoints) << points;
      if (r > 0) {
        // Each part starts at the waypoint where the one before ended.
        ASSERT_EQ(routes[r].front(), routes[r - 1].back()) << points;
      }
      joined.insert(joined.end(), routes[r].begin() + (r > 0 ? 1 : 0), routes[r].end());
    }
    ASSERT_EQ(joined.size(), static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i)
      EXPECT_EQ(joined[static_cast<std::size_t>(i)], "P" + std::to_string(i));
  }
}

// A route's points are held until its end decides which are written: each comes out as the same
// waypoint sentence as the point given as a waypoint, whatever its shape (decimals past nine,
// negative zero, elevations beyond 32 bits or unreadable, texts or none).
TEST(GpxToReceiver, ARoutesWaypointsAreWrittenAsTheSameWaypointsAlone) {
  const char* const points[] = {
      R"(lat="31.7683" lon="35.2137"><ele>700.4</ele>)",
      R"(lat="-33.123456789" lon="-70.987654321"><ele>-12.5</ele>)",
      R"(lat="10.1234567891234" lon="20.55555555555555">)",
      R"(lat="-0.0" lon="0"><ele>2500000000</ele>)",
      R"(lat="45" lon="179.999999999"><ele>12345678901234567890</ele>)",
      R"(lat="1.5" lon="2.5"><ele>0.5</ele><name>Camp</name><cmt>water here</cmt><sym>Flag</sym>)",
      R"(lat="89.99999999" lon="-179.9999999"><ele>abc</ele>)",
      R"(lat="-89.000000001" lon="0.000000001"><ele>-0.5</ele><sym>Summit</sym>)",
      R"(lat="12.345678" lon="-98.7654321"><ele>-2147483648.7</ele>)",
      R"(lat="0.1" lon="0.2"><name>Last</name>)",
  };
  std::string waypoints, route;
  for (const char* point : points) {
    const std::string body = std::string(point).substr(std::string(point).find('>') + 1);
    const std::string attributes = std::string(point).substr(0, std::string(point).find('>'));
    waypoints += "<wpt " + attributes + ">" + body + "</wpt>";
    route += "<rtept " + attributes + ">" + body + "</rtept>";
  }
  const std::string head = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">";
  TempDir alone, held;
  WriteFile(alone / "p.gpx", head + waypoints + "</gpx>");
  WriteFile(held / "p.gpx", head + "<rte><name>R</name>" + route + "</rte></gpx>");
  GpxToReceiverRun(alone / "p").Run(alone / "p.gpx", Wanting(true, false, false));
  GpxToReceiverRun(held / "p").Run(held / "p.gpx", Wanting(false, true, false));
  const auto sentences = [](const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; (at = text.find("$PMGNWPL", at)) != std::string::npos;) {
      const std::size_t end = text.find_first_of("\r\n", at);
      lines.push_back(text.substr(at, end - at));
      at = end;
    }
    return lines;
  };
  const auto expected = sentences(ReadFile(alone / "p.UPT").value_or(""));
  ASSERT_EQ(expected.size(), std::size(points));
  EXPECT_EQ(sentences(ReadFile(held / "p.RTE").value_or("")), expected);
}

TEST(GpxToReceiver, FieldsNeverHoldTheSentencesOwnCharacters) {
  const std::string gpx =
      "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
      "<wpt lat=\"1\" lon=\"2\"><name>a,b*c$d&#9;e&#1;f</name><cmt>x,y</cmt><sym>s*</sym></wpt>"
      "<trk><name>T,1</name><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>";
  TempDir dir;
  WriteFile(dir / "f.gpx", gpx);
  GpxToReceiverRun run(dir / "f");
  // &#1; is no XML 1.0 character: expat refuses it, so it is left out of this file.
  EXPECT_THROW(run.Run(dir / "f.gpx", Wanting(true, false, true)), Exception);
  WriteFile(dir / "f.gpx", gpx.substr(0, gpx.find("&#1;")) + gpx.substr(gpx.find("&#1;") + 4));
  GpxToReceiverRun again(dir / "f");
  const auto report = again.Run(dir / "f.gpx", Wanting(true, false, true));
  // The icon "s*" is no receiver icon: the default, its "*" never written.
  EXPECT_EQ(report.texts.charactersBlanked, 6u);
  EXPECT_EQ(report.texts.iconsUnknown, 1u);
  const auto upt = test::ReadReceiverFile(dir / "f.UPT");
  ASSERT_EQ(upt.records[0].kind, ReceiverSentence::kWaypoint);
  EXPECT_TRUE(upt.records[0].checksumGood);
  EXPECT_EQ(upt.records[0].waypoint.name, "a b c d ef");
  EXPECT_EQ(upt.records[0].waypoint.comment, "x y");
  EXPECT_EQ(upt.records[0].waypoint.icon, "a");
  const auto log = test::ReadReceiverFile(dir / "f.LOG");
  EXPECT_EQ(log.records[0].trackPoint.trackName, "T 1");
  EXPECT_EQ(*log.lines.back(), "$PMGNCMD,END*3D");
}

// Route and track names are made receiver names too: in ASCII, one that leaves nothing made of
// the file's name and the path's number, and each cut to fit its sentences (every line of the
// files is checked by GpxToReceiverRun).
TEST(GpxToReceiver, RouteAndTrackNamesFitTheirSentences) {
  const std::string longName = "Московский государственный университет";
  std::string gpx = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">";
  gpx += "<rte><name>" + longName + "</name>";
  gpx += "<rtept lat=\"1\" lon=\"1\"><name>Trailhead parking north lot</name></rtept>";
  gpx += "<rtept lat=\"2\" lon=\"2\"><name>Trailhead parking north gate</name></rtept></rte>";
  gpx += "<rte><name>🙂</name><rtept lat=\"3\" lon=\"3\"><name>C</name></rtept></rte>";
  gpx += "<trk><name>" + longName + "</name><trkseg><trkpt lat=\"1\" lon=\"2\">";
  gpx += "<time>2026-12-15T08:00:00.123Z</time></trkpt></trkseg></trk>";
  gpx += "<trk><name>🙂</name><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>";
  TempDir dir;
  WriteFile(dir / "walk.gpx", gpx);
  GpxToReceiverRun run(dir / "walk");
  const auto report = run.Run(dir / "walk.gpx", Wanting(false, true, true));
  // Two routes, two tracks; the two waypoint names cut to 20, the first route's name and the long
  // track name cut shorter to fit their sentences.
  EXPECT_EQ(report.texts.namesTransliterated, 4u);
  EXPECT_EQ(report.texts.namesCut, 2u);
  EXPECT_EQ(report.texts.namesCutToFit, 2u);

  std::vector<std::string> routeNames, stops;
  for (const auto& record : test::ReadReceiverFile(dir / "walk.RTE").records) {
    if (record.kind != ReceiverSentence::kRoute) continue;
    routeNames.emplace_back(record.route.name);
    for (const auto& stop : record.route.stops) stops.emplace_back(stop.name);
  }
  ASSERT_EQ(routeNames.size(), 2u);
  // "$PMGNRTE,1,1,c,1,,Trailhead parking no,a,Trailhead parking-2,a*01" leaves 15 characters.
  EXPECT_EQ(routeNames[0], "Moskovskij gosu");
  EXPECT_EQ(routeNames[1], "walk 2");
  EXPECT_EQ(stops, (std::vector<std::string>{"Trailhead parking no", "Trailhead parking-2", "C"}));

  std::vector<std::string> trackNames;  // a track log each
  for (const char* log : {"walk.LOG", "walk.2.LOG"}) {
    for (const auto& record : test::ReadReceiverFile(dir / log).records) {
      if (record.kind == ReceiverSentence::kTrackPoint) {
        trackNames.emplace_back(record.trackPoint.trackName);
      }
    }
  }
  EXPECT_EQ(trackNames, (std::vector<std::string>{"Moskovskij gosuda", "walk 2"}));
}

TEST(GpxToReceiver, WaypointNamesAreUniqueInEachFile) {
  const std::string gpx =
      "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
      "<wpt lat=\"1\" lon=\"1\"><name>A</name></wpt>"
      "<wpt lat=\"2\" lon=\"2\"><name>A</name></wpt>"              // another position: A-2
      "<wpt lat=\"1\" lon=\"1\"><name>A</name></wpt>"              // the first again: merged
      "<wpt lat=\"1\" lon=\"1\"><name>A</name><cmt>c</cmt></wpt>"  // another comment: A-3
      "<wpt lat=\"3\" lon=\"3\"><name>A-2</name></wpt>"            // a real A-2 at another place
      "<wpt lat=\"4\" lon=\"4\"/>"                                 // WPT001
      "<wpt lat=\"5\" lon=\"5\"><name>WPT002</name></wpt>"
      "<wpt lat=\"6\" lon=\"6\"/>"  // WPT003, WPT002 being taken
      "<rte><rtept lat=\"1\" lon=\"1\"><name>A</name></rtept>"
      "<rtept lat=\"2\" lon=\"2\"><name>B</name></rtept>"
      "<rtept lat=\"1\" lon=\"1\"><name>A</name></rtept></rte>"  // a route back to its start
      "</gpx>";
  TempDir dir;
  WriteFile(dir / "n.gpx", gpx);
  GpxToReceiverRun run(dir / "n");
  const auto report = run.Run(dir / "n.gpx", Wanting(true, true, false));
  std::vector<std::string> names;
  for (const auto& record : test::ReadReceiverFile(dir / "n.UPT").records) {
    if (record.kind == ReceiverSentence::kWaypoint) names.emplace_back(record.waypoint.name);
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"A", "A-2", "A-3", "A-2-2", "WPT001", "WPT002", "WPT003"}));
  EXPECT_EQ(report.duplicatesMerged, 1u);
  EXPECT_EQ(report.namesSuffixed, 3u);
  EXPECT_EQ(report.namesGenerated, 2u);
  // The route file writes A once, and its route goes back to it by name.
  const auto rte = test::ReadReceiverFile(dir / "n.RTE");
  std::vector<std::string> waypoints, stops;
  for (const auto& record : rte.records) {
    if (record.kind == ReceiverSentence::kWaypoint) waypoints.emplace_back(record.waypoint.name);
    if (record.kind == ReceiverSentence::kRoute) {
      for (const auto& stop : record.route.stops) stops.emplace_back(stop.name);
    }
  }
  EXPECT_EQ(waypoints, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(stops, (std::vector<std::string>{"A", "B", "A"}));
}

TEST(GpxToReceiver, AFileThatLacksAWantedKindSaysWhatItHolds) {
  struct Row {
    bool waypoints, routes, tracks, everyWantedKind;
    const char* message;  // "" when the conversion completes
  };
  // gpx-hike.gpx holds 6 waypoints, 2 routes and 2 tracks; the small file 2 waypoints, 1 track.
  const std::string small =
      "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
      "<wpt lat=\"1\" lon=\"1\"/><wpt lat=\"2\" lon=\"2\"/>"
      "<rte><name>empty</name></rte>"
      "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>";
  const Row rows[] = {
      {false, true, false, true, "trip.gpx holds no routes: 2 waypoints, 1 track"},
      {false, true, true, true, "trip.gpx holds no routes: 2 waypoints, 1 track"},
      {true, true, true, false, ""},
      {false, true, false, false, "trip.gpx holds no routes: 2 waypoints, 1 track"},
      {true, false, true, true, ""},
  };
  for (const auto& row : rows) {
    TempDir dir;
    WriteFile(dir / "trip.gpx", small);
    GpxToReceiverRun run(dir / "trip");
    const auto before = test::ListFolder(dir.Path());
    try {
      const auto report = run.Run(
          dir / "trip.gpx", Wanting(row.waypoints, row.routes, row.tracks, row.everyWantedKind));
      EXPECT_STREQ(row.message, "");
      // "Whatever it holds": the waypoint file and the track log, no route file.
      EXPECT_EQ(Exists(dir / "trip.RTE"), false);
      EXPECT_EQ(report.waypointSentences, 2u);
      EXPECT_EQ(report.trackSentences, 1u);
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), row.message);
      EXPECT_EQ(error.File(), dir / "trip.gpx");
      EXPECT_EQ(test::ListFolder(dir.Path()), before);
    }
  }
  const struct {
    const char* gpx;
    const char* message;
  } empty[] = {
      {"<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"/>",
       "trip.gpx holds no waypoints, routes or tracks"},
      {"<gpx xmlns=\"http://www.topografix.com/GPX/1/1\"><trk/><trk/></gpx>",
       "trip.gpx holds no waypoints, routes or tracks"},
  };
  for (const auto& row : empty) {
    TempDir dir;
    WriteFile(dir / "trip.gpx", row.gpx);
    GpxToReceiverRun run(dir / "trip");
    try {
      run.Run(dir / "trip.gpx", Wanting(true, true, true, false));
      ADD_FAILURE() << row.gpx;
    } catch (const Exception& error) {
      EXPECT_EQ(error.Message(), row.message);
    }
    EXPECT_TRUE(run.asked.empty());
  }
}

// A file of tracks and no routes, asked for routes as gpx2rte asks: each track becomes a route,
// its segments joined and simplified as a route is, named by the track's name or the file's.
std::string TracksOnlyGpx() {
  std::string gpx = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
                    "<wpt lat=\"31.5\" lon=\"35.5\"><name>Camp</name></wpt>"
                    "<trk><name>Morning, ridge</name><trkseg>";
  for (int i = 0; i < 150; ++i) {
    if (i == 75) gpx += "</trkseg><trkseg>";
    gpx += "<trkpt lat=\"31." + std::to_string(100 + i) + "\" lon=\"35." +
           std::to_string(100 + (i * i) % 37) + "\"><time>2026-12-15T08:00:00Z</time></trkpt>";
  }
  gpx += "</trkseg></trk><trk><trkseg>";
  for (int i = 0; i < 5; ++i) {
    gpx += "<trkpt lat=\"32." + std::to_string(i) + "\" lon=\"35\"/>";
  }
  return gpx + "</trkseg></trk></gpx>";
}

TEST(GpxToReceiver, TracksBecomeRoutesWhereRoutesAreAsked) {
  TempDir dir;
  WriteFile(dir / "walk.gpx", TracksOnlyGpx());
  GpxToReceiverRun run(dir / "walk");
  GpxToReceiverRequest request = Wanting(false, true, false);
  request.tracksAsRoutes = true;
  const auto report = run.Run(dir / "walk.gpx", request);
  EXPECT_EQ(run.asked, std::vector<FileFormat>{FileFormat::kRouteFile});
  EXPECT_EQ(report.tracks, 2u);
  EXPECT_EQ(report.tracksWrittenAsRoutes, 2u);
  EXPECT_EQ(report.routesWritten, 2u);
  EXPECT_EQ(report.segmentsJoined, 1u);
  EXPECT_EQ(report.trackSentences, 0u);
  ASSERT_EQ(report.routesSimplified.size(), 1u);
  EXPECT_EQ(report.routesSimplified[0].name, "Morning  ridge");
  EXPECT_EQ(report.routesSimplified[0].points, 150u);
  EXPECT_EQ(report.routesSimplified[0].written, kMaxRouteWaypoints);
  test::WriteGpx({{dir / "walk.RTE", FileFormat::kRouteFile}}, dir / "back.gpx");
  const auto back = test::ReadGpxFile(dir / "back.gpx");
  ASSERT_EQ(back.routes.size(), 2u);
  EXPECT_EQ(back.routes[0].name, "Morning  ridge");
  EXPECT_EQ(back.routes[0].points.size(), kMaxRouteWaypoints);
  EXPECT_EQ(back.routes[1].name, "walk 2");
  EXPECT_EQ(back.routes[1].points.size(), 5u);
  EXPECT_TRUE(back.waypoints.empty());

  // Without the request, the file holds no routes, as before.
  GpxToReceiverRun plain(dir / "plain");
  try {
    plain.Run(dir / "walk.gpx", Wanting(false, true, false));
    ADD_FAILURE() << "no failure";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "walk.gpx holds no routes: 1 waypoint, 2 tracks");
  }
}

// Ten unnamed tracks, as a fitness site exports a week: ten track logs, each holding its track
// alone (its segments joined), which come back from the receiver's files as ten tracks.
TEST(GpxToReceiver, EachTrackHasATrackLogOfItsOwn) {
  std::string gpx = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">";
  for (int t = 0; t < 10; ++t) {
    gpx += "<trk><trkseg>";
    for (int i = 0; i < 3 + t; ++i) {
      if (t == 4 && i == 2) gpx += "</trkseg><trkseg>";
      gpx += "<trkpt lat=\"" + std::to_string(30 + t) + "." + std::to_string(i) +
             "\" lon=\"35\"><time>2026-12-0" + std::to_string(1 + t % 9) + "T08:00:0" +
             std::to_string(i % 10) + "Z</time></trkpt>";
    }
    gpx += "</trkseg></trk>";
  }
  gpx += "</gpx>";
  TempDir dir;
  WriteFile(dir / "week.gpx", gpx);
  GpxToReceiverRun run(dir / "week");
  // At every point, the files open: the input and one output, however many tracks there are.
  struct OpenFiles final : PointSink {
    static std::size_t Count() {
      const std::filesystem::directory_iterator open("/proc/self/fd");
      return static_cast<std::size_t>(std::distance(begin(open), end(open)));
    }
    void BeginPath(PathKind, std::string_view) override {}
    void AddPoint(double, double) override { most = std::max(most, Count()); }
    void AddTime(const std::optional<KeptTime>&) override {}
    std::size_t most = 0;
  } openFiles;
  const std::size_t openBefore = OpenFiles::Count();
  GpxToReceiverRequest tracks = Wanting(false, false, true);
  tracks.sink = &openFiles;
  const auto report = run.Run(dir / "week.gpx", tracks);
  EXPECT_EQ(openFiles.most, openBefore + 2);
  EXPECT_EQ(report.tracks, 10u);
  EXPECT_EQ(report.trackLogs, 10u);
  EXPECT_EQ(report.segmentsJoined, 1u);
  ASSERT_EQ(report.outputs.size(), 10u);
  EXPECT_EQ(report.outputs[0], dir / "week.LOG");
  EXPECT_EQ(report.outputs[9], dir / "week.10.LOG");
  const auto original = test::ReadGpxFile(dir / "week.gpx").tracks;
  for (std::size_t t = 0; t < 10; ++t) {
    SCOPED_TRACE(report.outputs[t]);
    test::WriteGpx({{report.outputs[t], FileFormat::kTrackFile}}, dir / "back.gpx");
    const auto back = test::ReadGpxFile(dir / "back.gpx").tracks;
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].points.size(), test::AllPoints({original[t]}).size());
    for (std::size_t i = 0; i < back[0].points.size(); ++i) {
      EXPECT_EQ(back[0].points[i].latitude.nanodegrees,
                test::AllPoints({original[t]})[i].latitude.nanodegrees);
      EXPECT_EQ(back[0].points[i].time.seconds, test::AllPoints({original[t]})[i].time.seconds);
    }
  }

  // With no output for a second track, the file fails, saying how many it holds, and leaves the
  // folder as it was.
  TempDir other;
  WriteFile(other / "week.gpx", gpx);
  const auto before = test::ListFolder(other.Path());
  GpxToReceiverRequest request = Wanting(false, false, true);
  OutTextFile log;
  request.output = [&](FileFormat) -> OutTextFile& {
    log.Assign(other / "week.LOG");
    return log;
  };
  try {
    ConvertGpxToReceiver(other / "week.gpx", request);
    ADD_FAILURE() << "no failure";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(),
              "week.gpx holds 10 tracks, and a track log holds one: each needs a file of its own");
  }
  EXPECT_EQ(test::ListFolder(other.Path()), before);
}

TEST(GpxToReceiver, OutputsAreAskedForOnlyWhenTheirContentComes) {
  TempDir dir;
  WriteFile(dir / "t.gpx",
            "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
            "<wpt lat=\"1\" lon=\"1\"/><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>"
            "</gpx>");
  GpxToReceiverRun run(dir / "t");
  const auto report = run.Run(dir / "t.gpx", Wanting(false, false, true));
  EXPECT_EQ(run.asked, (std::vector<FileFormat>{FileFormat::kTrackFile}));
  EXPECT_EQ(report.waypointsNotWritten, 1u);
  EXPECT_FALSE(Exists(dir / "t.UPT"));
  EXPECT_EQ(ReadFile(dir / "t.LOG"),
            "$PMGNTRK,0100.000,N,00200.000,E,00000,M,,A,,*5D\r\n$PMGNCMD,END*3D\r\n");
}

TEST(GpxToReceiver, AnOutputThatMayNotBeWrittenDiscardsTheOthers) {
  TempDir dir;
  WriteFile(dir / "t.gpx",
            "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
            "<wpt lat=\"1\" lon=\"1\"/><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>"
            "</gpx>");
  WriteFile(dir / "t.LOG", "the user's own track log");
  const auto before = test::ListFolder(dir.Path());
  std::array<OutTextFile, 3> files;
  GpxToReceiverRequest request = Wanting(true, false, true);
  request.output = [&](FileFormat kind) -> OutTextFile& {
    const std::string path = dir / (kind == FileFormat::kTrackFile ? "t.LOG" : "t.UPT");
    if (Exists(path)) throw Exception(path + " exists", path);
    auto& file = files[ReceiverFileIndex(kind)];
    file.Assign(path);
    return file;
  };
  try {
    ConvertGpxToReceiver(dir / "t.gpx", request);
    ADD_FAILURE() << "the existing output was replaced";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), dir / "t.LOG" + " exists");
  }
  EXPECT_EQ(test::ListFolder(dir.Path()), before);
}

TEST(GpxToReceiver, SinkIsToldWhatIsWritten) {
  struct Row {
    const char* what;
    std::string gpx;
    GpxToReceiverRequest request;
    std::vector<std::string> calls;
  };
  const std::string gpx11 = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">";
  const Row rows[] = {
      // 1970 is no year of the receiver's: the time is left out of the log, and not told.
      {"routes and tracks",
       gpx11 + "<wpt lat=\"1\" lon=\"2\"/><rte><name>R</name><rtept lat=\"-1\" lon=\"-2\"/></rte>"
               "<trk><name>T</name><trkseg><trkpt lat=\"3\" lon=\"4\">"
               "<time>1970-01-01T00:01:00.5Z</time></trkpt></trkseg>"
               "<trkseg><trkpt lat=\"5\" lon=\"6\"/></trkseg></trk></gpx>",
       Wanting(false, true, true),
       {"begin route R", "point -1.000000 -2.000000", "begin track T", "point 3.000000 4.000000",
        "point 5.000000 6.000000"}},
      {"a time",
       gpx11 + "<trk><trkseg><trkpt lat=\"3\" lon=\"4\"><time>2026-12-15T10:15:20.5Z</time>"
               "</trkpt></trkseg></trk></gpx>",
       Wanting(false, false, true),
       {"begin track ", "point 3.000000 4.000000", "time 1797329720 500000000 1"}},
      // Waypoints after a route, out of the schema's order, are a path of their own.
      {"waypoints after a route",
       "<gpx><wpt lat=\"1\" lon=\"2\"/><rte><rtept lat=\"3\" lon=\"4\"/></rte>"
       "<wpt lat=\"5\" lon=\"6\"/></gpx>",
       Wanting(true, true, false),
       {"begin waypoints ", "point 1.000000 2.000000", "begin route ", "point 3.000000 4.000000",
        "begin waypoints ", "point 5.000000 6.000000"}},
  };
  for (const auto& row : rows) {
    TempDir dir;
    WriteFile(dir / "s.gpx", row.gpx);
    test::RecordingSink sink;
    GpxToReceiverRequest request = row.request;
    request.sink = &sink;
    GpxToReceiverRun run(dir / "s");
    run.Run(dir / "s.gpx", request);
    EXPECT_EQ(sink.calls, row.calls) << row.what;
  }
}

}  // namespace
}  // namespace wayferry

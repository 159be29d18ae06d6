// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Our files judged by other programs: the GPX 1.1 schema (xmllint), GPSBabel 1.8 and GDAL's
// ogrinfo read the GPX we write and find our positions, names and times; GPSBabel reads the
// receiver files we write from GPX, every route with every point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/convert/GpxTestSupport.h"

namespace wayferry {
namespace {

using test::DataPath;
using test::GpxToReceiverRun;
using test::TempDir;
using test::Wanting;

bool HasTool(const char* command) {
  return std::system((std::string(command) + " >/dev/null 2>&1").c_str()) == 0;
}

struct ToolRun {
  int status = -1;
  std::string out;
};

// Runs a shell command; its standard output (standard error goes to the test's).
ToolRun RunTool(const std::string& command) {
  ToolRun run;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    run.out.append(buffer, got);
  }
  run.status = ::pclose(pipe);
  return run;
}

std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// The fields of a CSV line: "..." quoted with "" for a quote inside.
std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// GPSBabel's unicsv output as rows of named columns.
std::vector<std::map<std::string, std::string>> UnicsvRows(const std::string& text) {
  const auto lines = test::SplitLines(text);
  std::vector<std::map<std::string, std::string>> rows;
  if (lines.empty()) return rows;
  const auto header = CsvFields(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto fields = CsvFields(lines[i]);
    auto& row = rows.emplace_back();
    for (std::size_t f = 0; f < header.size() && f < fields.size(); ++f) row[header[f]] = fields[f];
  }
  return rows;
}

// Seconds since 1970 and milliseconds of "1998/08/07" and "07:15:48.240" (the fraction optional).
double Moment(const std::string& date, const std::string& time) {
  int y, mo, d, h, mi;
  double s;
  if (std::sscanf(date.c_str(), "%d/%d/%d", &y, &mo, &d) != 3 ||
      std::sscanf(time.c_str(), "%d:%d:%lf", &h, &mi, &s) != 3) {
    return NAN;
  }
  return static_cast<double>(DaysFromCivil(y, mo, d)) * 86400 + h * 3600 + mi * 60 + s;
}

double MomentOf(const UtcTime& time) {
  return static_cast<double>(time.seconds) + time.nanoseconds / 1e9;
}

std::string TripGpx(const TempDir& dir) {
  test::WriteGpx({{DataPath("gpx-trip.upt"), FileFormat::kWaypointFile},
                  {DataPath("gpx-trip.rte"), FileFormat::kRouteFile},
                  {DataPath("gpx-trip.log"), FileFormat::kTrackFile}},
                 dir / "trip.gpx");
  return dir / "trip.gpx";
}

TEST(GpxTools, OurGpxValidatesAgainstTheGpx11Schema) {
  ASSERT_TRUE(HasTool("xmllint --version")) << "xmllint: scripts/setup-deps.sh installs it";
  const std::string schema = WAYFERRY_GPX_SCHEMA;
  ASSERT_TRUE(test::Exists(schema)) << schema << " is missing: scripts/setup-deps.sh fetches it";
  TempDir dir;
  // Every field the conversion writes, and the GPX written back from the receiver files of a
  // foreign GPX (names with "<&>", an 180-degree longitude, a route of its own number).
  const std::string hike = test::ThroughReceiverFiles(DataPath("gpx-hike.gpx"), dir / "hike");
  test::WriteGpx({}, dir / "empty.gpx");
  for (const std::string& gpx : {TripGpx(dir), hike, dir / "empty.gpx"}) {
    const ToolRun check =
        RunTool("xmllint --noout --schema " + Quoted(schema) + " " + Quoted(gpx) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("validates"), std::string::npos) << check.out;
  }
}

TEST(GpxTools, GpsBabelReadsOurPositionsNamesAndTimes) {
  if (!HasTool("gpsbabel -V")) GTEST_SKIP() << "gpsbabel: scripts/setup-deps.sh installs it";
  TempDir dir;
  const std::string gpx = TripGpx(dir);
  const auto ours = test::ReadGpxFile(gpx);

  const auto babel = [&](const char* mode) {
    const ToolRun run = RunTool(std::string("gpsbabel ") + mode + " -i gpx -f " + Quoted(gpx) +
                                " -o unicsv,utc=0 -F -");
    EXPECT_EQ(run.status, 0) << mode;
    return UnicsvRows(run.out);
  };
  const auto expectPoint = [](const std::map<std::string, std::string>& row,
                              const test::ReadPoint& point, const std::string& where) {
    // GPSBabel prints six decimals of a degree.
    EXPECT_NEAR(std::stod(row.at("Latitude")), point.latitude.degrees, 6e-7) << where;
    EXPECT_NEAR(std::stod(row.at("Longitude")), point.longitude.degrees, 6e-7) << where;
  };

  const auto waypoints = babel("-w");
  ASSERT_EQ(waypoints.size(), ours.waypoints.size());
  for (std::size_t i = 0; i < waypoints.size(); ++i) {
    expectPoint(waypoints[i], ours.waypoints[i], "waypoint " + std::to_string(i + 1));
    EXPECT_EQ(waypoints[i].at("Name"), ours.waypoints[i].name);
  }

  const auto routePoints = test::AllPoints(ours.routes);
  const auto routes = babel("-r");
  ASSERT_EQ(routes.size(), routePoints.size());
  for (std::size_t i = 0; i < routes.size(); ++i) {
    expectPoint(routes[i], routePoints[i], "route point " + std::to_string(i + 1));
    EXPECT_EQ(routes[i].at("Name"), routePoints[i].name);
  }

  const auto trackPoints = test::AllPoints(ours.tracks);
  const auto tracks = babel("-t");
  ASSERT_EQ(tracks.size(), trackPoints.size());
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    const std::string where = "track point " + std::to_string(i + 1);
    expectPoint(tracks[i], trackPoints[i], where);
    if (!trackPoints[i].hasTime) continue;
    // Milliseconds; .123 and .5 as we wrote them (the log's 1998 dates included).
    EXPECT_NEAR(Moment(tracks[i].at("Date"), tracks[i].at("Time")), MomentOf(trackPoints[i].time),
                5e-4)
        << where;
  }
}

TEST(GpxTools, OgrinfoReadsOurPositionsNamesAndTimes) {
  if (!HasTool("ogrinfo --version")) GTEST_SKIP() << "ogrinfo: scripts/setup-deps.sh installs it";
  TempDir dir;
  const std::string gpx = TripGpx(dir);
  const auto ours = test::ReadGpxFile(gpx);
  const ToolRun run = RunTool("ogrinfo -ro -al -q " + Quoted(gpx));
  ASSERT_EQ(run.status, 0);

  // Each feature of each layer: its name, time and point.
  struct Feature {
    std::string name, time;
    double lon = NAN, lat = NAN;
  };
  std::map<std::string, std::vector<Feature>> layers;
  std::string layer;
  const std::regex featureLine(R"(^OGRFeature\(([a-z_]+)\):)");
  const std::regex pointLine(R"(^  POINT \(([-0-9.e]+) ([-0-9.e]+)\))");
  std::smatch match;
  for (const auto& line : test::SplitLines(run.out)) {
    if (std::regex_search(line, match, featureLine)) {
      layer = match[1];
      layers[layer].emplace_back();
    } else if (line.starts_with("  name (String) = ")) {
      layers[layer].back().name = line.substr(18);
    } else if (line.starts_with("  time (DateTime) = ")) {
      layers[layer].back().time = line.substr(20);
    } else if (std::regex_search(line, match, pointLine)) {
      layers[layer].back().lon = std::stod(match[1]);
      layers[layer].back().lat = std::stod(match[2]);
    }
  }
  const auto expectLayer = [&](const std::string& name,
                               const std::vector<test::ReadPoint>& points) {
    const auto& features = layers[name];
    ASSERT_EQ(features.size(), points.size()) << name;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const std::string where = name + " " + std::to_string(i + 1);
      EXPECT_NEAR(features[i].lat, points[i].latitude.degrees, 1e-9) << where;
      EXPECT_NEAR(features[i].lon, points[i].longitude.degrees, 1e-9) << where;
      EXPECT_EQ(features[i].name, points[i].name) << where;
      EXPECT_EQ(features[i].time.empty(), !points[i].hasTime) << where;
      if (points[i].hasTime) {
        // "1998/08/07 07:15:48.240+00"
        const auto blank = features[i].time.find(' ');
        EXPECT_NEAR(
            Moment(features[i].time.substr(0, blank), features[i].time.substr(blank + 1, 12)),
            MomentOf(points[i].time), 5e-4)
            << where;
        EXPECT_TRUE(features[i].time.ends_with("+00")) << where;
      }
    }
  };
  expectLayer("waypoints", ours.waypoints);
  expectLayer("route_points", test::AllPoints(ours.routes));
  expectLayer("track_points", test::AllPoints(ours.tracks));
  ASSERT_EQ(layers["routes"].size(), 2u);
  EXPECT_EQ(layers["routes"][0].name, "Hike day 1");
  ASSERT_EQ(layers["tracks"].size(), 2u);
  EXPECT_EQ(layers["tracks"][1].name, "Evening walk");
}

// GPSBabel's "magellanx" (the eXplorist's SD files) reads what we write from GPX: every waypoint,
// every route with every point (the long route simplified to 42), every track point, at the
// positions, names and route names our own reading finds.
TEST(GpxTools, GpsBabelReadsOurReceiverFiles) {
  if (!HasTool("gpsbabel -V")) GTEST_SKIP() << "gpsbabel: scripts/setup-deps.sh installs it";
  TempDir dir;
  const auto ours =
      test::ReadGpxFile(test::ThroughReceiverFiles(DataPath("gpx-hike.gpx"), dir / "hike"));

  const auto babel = [&](const char* mode, const std::string& files) {
    std::string inputs;
    for (std::size_t at = 0, end; at < files.size(); at = end + 1) {
      end = std::min(files.find(' ', at), files.size());
      inputs += " -f " + Quoted(dir / files.substr(at, end - at));
    }
    const ToolRun read = RunTool(std::string("gpsbabel ") + mode + " -i magellanx" + inputs +
                                 " -o gpx -F -");
    EXPECT_EQ(read.status, 0) << files;
    return test::ReadGpxBytes(read.out);
  };
  const auto expectPoints = [](const std::vector<test::ReadPoint>& theirs,
                               const std::vector<test::ReadPoint>& mine, bool named,
                               const std::string& what) {
    ASSERT_EQ(theirs.size(), mine.size()) << what;
    for (std::size_t i = 0; i < mine.size(); ++i) {
      const std::string where = what + " " + std::to_string(i + 1);
      EXPECT_NEAR(theirs[i].latitude.degrees, mine[i].latitude.degrees, 1e-9) << where;
      EXPECT_LE(test::DegreesApart(theirs[i].longitude.degrees, mine[i].longitude.degrees), 1e-9)
          << where;
      if (named) {
        EXPECT_EQ(theirs[i].name, mine[i].name) << where;
      }
    }
  };

  expectPoints(babel("-w", "hike.UPT").waypoints, ours.waypoints, true, "waypoint");
  const auto routes = babel("-r", "hike.RTE").routes;
  ASSERT_EQ(routes.size(), ours.routes.size());
  ASSERT_EQ(routes.size(), 2u);
  EXPECT_EQ(routes[0].points.size(), kMaxRouteWaypoints);
  for (std::size_t r = 0; r < routes.size(); ++r) {
    EXPECT_EQ(routes[r].name, ours.routes[r].name);
    expectPoints(routes[r].points, ours.routes[r].points, true, "route " + std::to_string(r + 1));
  }
  // GPSBabel 1.8 takes a 1998 date for 2098 and a fraction ".123" for no time: positions only.
  // A track log each: GPSBabel reads the two as two tracks.
  const auto tracks = babel("-t", "hike.LOG hike.2.LOG").tracks;
  EXPECT_EQ(tracks.size(), 2u);
  expectPoints(test::AllPoints(tracks), test::AllPoints(ours.tracks), false, "track point");
}

// A route file of the older receivers' shape (route sentences without a route name): we read
// every route point that GPSBabel's "magellan" reads, under the same names, in the same order.
TEST(GpxTools, WeReadTheOlderRouteShapeAsGpsBabelDoes) {
  if (!HasTool("gpsbabel -V")) GTEST_SKIP() << "gpsbabel: scripts/setup-deps.sh installs it";
  TempDir dir;
  const auto report =
      test::WriteGpx({{DataPath("older-shape.rte"), FileFormat::kRouteFile}}, dir / "ours.gpx");
  EXPECT_EQ(report.unresolvedNames, 0u);
  const auto ours = test::ReadGpxFile(dir / "ours.gpx").routes;
  const ToolRun read =
      RunTool("gpsbabel -r -i magellan -f " + Quoted(DataPath("older-shape.rte")) + " -o gpx -F -");
  ASSERT_EQ(read.status, 0);
  const auto theirs = test::ReadGpxBytes(read.out).routes;
  ASSERT_EQ(ours.size(), 3u);
  ASSERT_EQ(theirs.size(), ours.size());
  const std::size_t counts[] = {3, 5, 2};
  for (std::size_t r = 0; r < ours.size(); ++r) {
    ASSERT_EQ(ours[r].points.size(), counts[r]) << "route " << r + 1;
    ASSERT_EQ(theirs[r].points.size(), counts[r]) << "route " << r + 1;
    for (std::size_t i = 0; i < counts[r]; ++i) {
      EXPECT_EQ(ours[r].points[i].name, theirs[r].points[i].name) << r + 1 << "." << i + 1;
      EXPECT_NEAR(ours[r].points[i].latitude.degrees, theirs[r].points[i].latitude.degrees, 1e-6);
    }
  }
}

// A planner's way to follow given as a track: gpx2rte writes it as one route of 42 that GPSBabel
// reads, with the counts the warnings name.
TEST(GpxTools, GpsBabelReadsATrackWrittenAsARoute) {
  if (!HasTool("gpsbabel -V")) GTEST_SKIP() << "gpsbabel: scripts/setup-deps.sh installs it";
  std::string gpx = test::ReadFile(DataPath("route-hike-571.gpx")).value_or("");
  const auto replace = [&gpx](const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = gpx.find(from, at)) != std::string::npos; at += to.size()) {
      gpx.replace(at, from.size(), to);
    }
  };
  replace("<rte><name>Hike</name>", "<trk><name>Hike</name><trkseg>");
  replace("</rte>", "</trkseg></trk>");
  replace("rtept", "trkpt");
  TempDir dir;
  test::WriteFile(dir / "hike.gpx", gpx);
  const ToolRun run = RunTool(std::string(WAYFERRY_CLI) + " convert gpx2rte " +
                              Quoted(dir / "hike.gpx") + " 2>&1");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("warning: route \"Hike\": 571 points simplified to 42, within "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("warning: 1 track written as a route"), std::string::npos) << run.out;
  const ToolRun read =
      RunTool("gpsbabel -r -i magellanx -f " + Quoted(dir / "hike.RTE") + " -o gpx -F -");
  ASSERT_EQ(read.status, 0);
  const auto theirs = test::ReadGpxBytes(read.out).routes;
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0].name, "Hike");
  EXPECT_EQ(theirs[0].points.size(), 42u);
}

// Ten unnamed tracks become ten track logs, which GPSBabel reads as ten tracks.
TEST(GpxTools, GpsBabelReadsATrackLogPerTrack) {
  if (!HasTool("gpsbabel -V")) GTEST_SKIP() << "gpsbabel: scripts/setup-deps.sh installs it";
  std::string gpx = "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\">";
  for (int t = 0; t < 10; ++t) {
    gpx += "<trk><trkseg>";
    for (int i = 0; i < 4; ++i) {
      gpx += "<trkpt lat=\"3" + std::to_string(t) + ".00" + std::to_string(i) +
             "\" lon=\"35\"><time>2026-12-15T08:00:0" + std::to_string(i) + "Z</time></trkpt>";
    }
    gpx += "</trkseg></trk>";
  }
  TempDir dir;
  test::WriteFile(dir / "week.gpx", gpx + "</gpx>");
  GpxToReceiverRun run(dir / "week");
  const auto report = run.Run(dir / "week.gpx", Wanting(false, false, true));
  ASSERT_EQ(report.outputs.size(), 10u);
  std::string inputs;
  for (const std::string& log : report.outputs) inputs += " -f " + Quoted(log);
  const ToolRun read = RunTool("gpsbabel -t -i magellanx" + inputs + " -o gpx -F -");
  ASSERT_EQ(read.status, 0);
  const auto tracks = test::ReadGpxBytes(read.out).tracks;
  ASSERT_EQ(tracks.size(), 10u);
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    ASSERT_EQ(tracks[t].points.size(), 4u);
    EXPECT_NEAR(tracks[t].points[0].latitude.degrees, 30.0 + static_cast<double>(t), 1e-9);
  }
}

// Track times in the receiver's hhmmss.ss, whatever digits the GPX gives them: GPSBabel reads
// every one to the hundredth, the carry of 23:59:59.996 into the next day included.
TEST(GpxTools, GpsBabelReadsOurTrackTimesToTheHundredth) {
  if (!HasTool("gpsbabel -V")) GTEST_SKIP() << "gpsbabel: scripts/setup-deps.sh installs it";
  const struct {
    const char* time;
    double expected;  // seconds since 1970
  } rows[] = {
      {"2026-12-15T10:15:20.5Z", 1797329720.5},     {"2026-12-15T10:15:21.123456Z", 1797329721.12},
      {"2026-12-15T10:15:22.994Z", 1797329722.99},  {"2026-12-15T10:15:23.000Z", 1797329723.0},
      {"2026-12-15T10:15:24Z", 1797329724.0},       {"2026-12-15T23:59:59.996Z", 1797379200.0},
      {"2026-12-16T00:00:01.005Z", 1797379201.01},
  };
  std::string gpx =
      "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Run</name>"
      "<trkseg>";
  for (const auto& row : rows) {
    gpx += "<trkpt lat=\"32.1\" lon=\"35.2\"><time>" + std::string(row.time) + "</time></trkpt>";
  }
  gpx += "</trkseg></trk></gpx>";
  TempDir dir;
  test::WriteFile(dir / "run.gpx", gpx);
  GpxToReceiverRun(dir / "run").Run(dir / "run.gpx", Wanting(false, false, true));
  const std::string log = test::ReadFile(dir / "run.LOG").value_or("");
  EXPECT_NE(log.find(",M,101520.50,A,Run,151226*"), std::string::npos) << log;
  EXPECT_NE(log.find(",M,000000.00,A,Run,161226*"), std::string::npos) << log;

  const ToolRun read =
      RunTool("gpsbabel -t -i magellanx -f " + Quoted(dir / "run.LOG") + " -o gpx -F -");
  ASSERT_EQ(read.status, 0);
  const auto theirs = test::AllPoints(test::ReadGpxBytes(read.out).tracks);
  ASSERT_EQ(theirs.size(), std::size(rows));
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    ASSERT_TRUE(theirs[i].hasTime) << rows[i].time;
    EXPECT_NEAR(MomentOf(theirs[i].time), rows[i].expected, 1e-3) << rows[i].time;
  }
}

// Names the receiver cannot hold as they are, in a route split into parts: GPSBabel reads
// every route with every point under the names we wrote, each at most 20 characters of ASCII and
// unique, long names that a cut makes equal included.
TEST(GpxTools, GpsBabelReadsRoutesOfLongAndForeignNames) {
  if (!HasTool("gpsbabel -V")) GTEST_SKIP() << "gpsbabel: scripts/setup-deps.sh installs it";
  const std::vector<std::string> names = {
      "ירושלים",                                          // Hebrew
      "תל אביב-יפו",                                      // Hebrew with a hyphen
      "Москва",                                           // Cyrillic
      "Московский государственный университет",           // Cyrillic beyond 20
      "Köln Hauptbahnhof",                                // accented Latin
      "🙂",                                             // nothing left: a name made
      "Parking at the northern trailhead of the canyon",  // 47 characters
  };
  std::string gpx =
      "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><rte>"
      "<name>Wadi Qelt from Jerusalem to Jericho by the old road</name>";
  // 45 points: the names above, then long names that only their numbers tell apart.
  for (int i = 0; i < 45; ++i) {
    const std::string name = i < static_cast<int>(names.size())
                                 ? names[static_cast<std::size_t>(i)]
                                 : "Spring in the wadi, number " + std::to_string(i);
    gpx += "<rtept lat=\"31.8" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
           "\" lon=\"35.3\"><name>" + name + "</name><cmt>" + std::string(100, 'c') +
           "</cmt><sym>Camping</sym></rtept>";
  }
  gpx += "</rte></gpx>";
  TempDir dir;
  test::WriteFile(dir / "wadi.gpx", gpx);
  GpxToReceiverRun run(dir / "wadi");
  GpxToReceiverRequest request = Wanting(false, true, false);
  request.splitRoutes = true;
  const auto report = run.Run(dir / "wadi.gpx", request);
  EXPECT_EQ(report.routesWritten, 2u);
  EXPECT_EQ(report.texts.namesTransliterated, 6u);  // the route's is ASCII
  // Our own reading of the route file, through GPX.
  test::WriteGpx({{dir / "wadi.RTE", FileFormat::kRouteFile}}, dir / "back.gpx");
  const auto ours = test::ReadGpxFile(dir / "back.gpx");

  const ToolRun read =
      RunTool("gpsbabel -r -i magellanx -f " + Quoted(dir / "wadi.RTE") + " -o gpx -F -");
  ASSERT_EQ(read.status, 0);
  const auto theirs = test::ReadGpxBytes(read.out).routes;
  ASSERT_EQ(theirs.size(), 2u);
  ASSERT_EQ(ours.routes.size(), 2u);
  std::set<std::string> distinct;
  for (std::size_t r = 0; r < theirs.size(); ++r) {
    EXPECT_EQ(theirs[r].name, ours.routes[r].name);
    EXPECT_LE(theirs[r].name.size(), 20u) << theirs[r].name;
    ASSERT_EQ(theirs[r].points.size(), ours.routes[r].points.size()) << "route " << r + 1;
    for (std::size_t i = 0; i < theirs[r].points.size(); ++i) {
      const std::string& name = theirs[r].points[i].name;
      EXPECT_EQ(name, ours.routes[r].points[i].name);
      EXPECT_NEAR(theirs[r].points[i].latitude.degrees, ours.routes[r].points[i].latitude.degrees,
                  1e-9);
      EXPECT_LE(name.size(), 20u) << name;
      EXPECT_TRUE(IsPlainField(name)) << name;
      distinct.insert(name);
    }
  }
  // 45 points in two parts that share one: 45 names, none twice.
  EXPECT_EQ(theirs[0].points.size() + theirs[1].points.size(), 46u);
  EXPECT_EQ(distinct.size(), 45u);
  EXPECT_EQ(theirs[0].points[0].name, "yrwslym");
  EXPECT_EQ(theirs[0].points[2].name, "Moskva");
  EXPECT_EQ(theirs[0].points[5].name, "wadi 6");
  EXPECT_EQ(theirs[0].points[7].name, "Spring in the wadi");
  EXPECT_EQ(theirs[0].points[8].name, "Spring in the wadi-2");
}

// The GPX of a geocache file is valid GPX 1.1, and GPSBabel 1.8 reads its caches: the id, the
// ratings, the type, the owner and the hint.
TEST(GpxTools, OurGeocachesValidateAndGpsBabelReadsThem) {
  TempDir dir;
  test::WriteGpx({{DataPath("geocaches.expected.GS"), FileFormat::kGeocacheFile}},
                 dir / "caches.gpx");
  const std::string gpx = dir / "caches.gpx";
  if (test::Exists(WAYFERRY_GPX_SCHEMA) && HasTool("xmllint --version")) {
    const ToolRun check = RunTool("xmllint --noout --schema " + Quoted(WAYFERRY_GPX_SCHEMA) + " " +
                                  Quoted(gpx) + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
  }
  if (!HasTool("gpsbabel -V")) GTEST_SKIP() << "gpsbabel: scripts/setup-deps.sh installs it";
  const ToolRun run = RunTool("gpsbabel -i gpx -f " + Quoted(gpx) + " -o unicsv -F -");
  ASSERT_EQ(run.status, 0);
  const auto rows = UnicsvRows(run.out);
  ASSERT_EQ(rows.size(), 3u) << run.out;
  const struct {
    const char *name, *difficulty, *terrain, *type, *placer, *hint;
  } expected[] = {
      {"GC1T0A1", "1.5", "2.0", "Traditional Cache", "Ana Levi", "Under the flat stone"},
      {"GC2MULT", "3.0", "2.5", "Multi-cache", "Jorg & Kathe",
       "Zwischen den Wurzeln der grossen Eiche  dort wo fr"},
      {"GC3UNKN", "4.5", "1.0", "Unknown Cache", "Riblit", ""},
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto field = [&](const char* column) {
      const auto found = rows[i].find(column);
      return found == rows[i].end() ? std::string("(none)") : found->second;
    };
    EXPECT_EQ(field("Name"), expected[i].name);
    EXPECT_EQ(field("Difficulty"), expected[i].difficulty) << expected[i].name;
    EXPECT_EQ(field("Terrain"), expected[i].terrain) << expected[i].name;
    EXPECT_EQ(field("Type"), expected[i].type) << expected[i].name;
    EXPECT_EQ(field("Placer"), expected[i].placer) << expected[i].name;
    EXPECT_EQ(field("Hint"), expected[i].hint) << expected[i].name;
  }
}

}  // namespace
}  // namespace wayferry

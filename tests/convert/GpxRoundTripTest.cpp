// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Round trips through GPX and back:
// - receiver files -> GPX -> receiver files give back every waypoint and route point with its
//   position (to the decimals the input had, up to five), name, comment, icon and altitude in
//   whole metres, and every track point with its position (to the log's three decimals) and its
//   time;
// - GPX -> receiver files -> GPX gives back the names and times, and the positions to 10^-5
//   minute for waypoints and route points and 10^-3 minute for track points.
// What cannot come back is pinned here too, so that a change of it shows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/convert/GpxTestSupport.h"

namespace wayferry {
namespace {

using test::DataPath;
using test::GpxToReceiverRun;
using test::ReadReceiverFile;
using test::TempDir;
using test::Wanting;

// The records of a kind, pointing into `file`, which must outlive them.
std::vector<const ReceiverRecord*> Sentences(const test::ReceiverFile& file,
                                             ReceiverSentence kind) {
  std::vector<const ReceiverRecord*> records;
  for (const auto& record : file.records) {
    if (record.kind == kind) records.push_back(&record);
  }
  return records;
}

// The whole metres a receiver altitude comes back as; 0 for none.
double BackInMetres(const ReceiverAltitude& altitude) {
  return altitude.known ? std::round(altitude.metres) : 0;
}

// A text of the receiver's files as it comes back through GPX: one that is not UTF-8 comes back
// as the UTF-8 of its Windows-1252 characters.
std::string BackAsUtf8(std::string_view text) {
  if (IsUtf8(text)) return std::string(text);
  std::string utf8;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    AppendUtf8(utf8, code < 0x80 ? code : kWindows1252High[code - 0x80]);
  }
  return utf8;
}

// A name of the fixtures as it comes back into a receiver file: in ASCII, as the receiver's
// files hold names. The fixtures' names beyond ASCII, in UTF-8 and in Windows-1252 bytes.
std::string BackAsReceiverName(std::string_view name) {
  static const std::map<std::string, std::string, std::less<>> kTransliterated = {
      {"Caf\xC3\xA9", "Cafe"},
      {"Caf\xE9 2", "Cafe 2"},
      {"\xD7\xA2\xD7\x99\xD7\x9F \xD7\x92\xD7\x93\xD7\x99", "'yn gdy"},  // עין גדי
  };
  const auto found = kTransliterated.find(name);
  return found == kTransliterated.end() ? std::string(name) : found->second;
}

void ExpectSameWaypoint(const WaypointRecord& back, const WaypointRecord& original,
                        const std::string& where) {
  EXPECT_EQ(back.latitude.nanodegrees, original.latitude.nanodegrees) << where;
  EXPECT_EQ(back.longitude.nanodegrees, original.longitude.nanodegrees) << where;
  EXPECT_EQ(back.name, BackAsReceiverName(original.name)) << where;
  EXPECT_EQ(back.comment, BackAsUtf8(original.comment)) << where;
  EXPECT_EQ(back.icon, original.icon) << where;
  EXPECT_EQ(back.altitude.metres, BackInMetres(original.altitude)) << where;
}

TEST(GpxRoundTrip, WaypointFileThroughGpx) {
  TempDir dir;
  test::WriteGpx({{DataPath("gpx-trip.upt"), FileFormat::kWaypointFile}}, dir / "w.gpx");
  GpxToReceiverRun run(dir / "back");
  run.Run(dir / "w.gpx", Wanting(true, false, false));
  const auto original = ReadReceiverFile(DataPath("gpx-trip.upt"));
  const auto back = ReadReceiverFile(dir / "back.UPT");
  const auto originals = Sentences(original, ReceiverSentence::kWaypoint);
  const auto backs = Sentences(back, ReceiverSentence::kWaypoint);
  ASSERT_EQ(backs.size(), originals.size());
  for (std::size_t i = 0; i < backs.size(); ++i) {
    EXPECT_TRUE(backs[i]->checksumGood);
    ExpectSameWaypoint(backs[i]->waypoint, originals[i]->waypoint, "waypoint " + std::to_string(i));
  }
}

TEST(GpxRoundTrip, RouteFileThroughGpx) {
  TempDir dir;
  test::WriteGpx({{DataPath("gpx-trip.rte"), FileFormat::kRouteFile}}, dir / "r.gpx");
  GpxToReceiverRun run(dir / "back");
  const auto report = run.Run(dir / "r.gpx", Wanting(false, true, false));
  // The route file's two waypoints that no route names are <wpt>s of the GPX, which a route
  // file does not hold.
  EXPECT_EQ(report.waypointsNotWritten, 2u);

  const auto original = ReadReceiverFile(DataPath("gpx-trip.rte"));
  const auto back = ReadReceiverFile(dir / "back.RTE");
  // Each route's points, by the first waypoint sentence of each name.
  const auto stops = [](const test::ReceiverFile& file) {
    std::vector<std::pair<std::string, std::vector<const WaypointRecord*>>> routes;
    for (const auto& record : file.records) {
      if (record.kind != ReceiverSentence::kRoute) continue;
      if (record.route.place == 1) routes.push_back({std::string(record.route.name), {}});
      for (const auto& stop : record.route.stops) {
        for (const auto& waypoint : file.records) {
          if (waypoint.kind == ReceiverSentence::kWaypoint && waypoint.waypoint.name == stop.name) {
            routes.back().second.push_back(&waypoint.waypoint);
            break;
          }
        }
      }
    }
    return routes;
  };
  const auto originalRoutes = stops(original);
  const auto backRoutes = stops(back);
  ASSERT_EQ(backRoutes.size(), 2u);
  ASSERT_EQ(originalRoutes.size(), 2u);  // a third's count is unreadable: not a route
  for (std::size_t r = 0; r < backRoutes.size(); ++r) {
    EXPECT_EQ(backRoutes[r].first, originalRoutes[r].first);
    ASSERT_EQ(backRoutes[r].second.size(), originalRoutes[r].second.size());
    for (std::size_t i = 0; i < backRoutes[r].second.size(); ++i) {
      ExpectSameWaypoint(*backRoutes[r].second[i], *originalRoutes[r].second[i],
                         "route " + std::to_string(r + 1) + " point " + std::to_string(i + 1));
    }
  }
}

TEST(GpxRoundTrip, TrackLogThroughGpx) {
  TempDir dir;
  test::WriteGpx({{DataPath("gpx-trip.log"), FileFormat::kTrackFile}}, dir / "t.gpx");
  GpxToReceiverRun run(dir / "back");
  run.Run(dir / "t.gpx", Wanting(false, false, true));
  const auto originalFile = ReadReceiverFile(DataPath("gpx-trip.log"));
  const auto original = Sentences(originalFile, ReceiverSentence::kTrackPoint);
  // A track log for each of its tracks.
  const auto backFile = ReadReceiverFile(dir / "back.LOG");
  auto back = Sentences(backFile, ReceiverSentence::kTrackPoint);
  const auto secondFile = ReadReceiverFile(dir / "back.2.LOG");
  const auto second = Sentences(secondFile, ReceiverSentence::kTrackPoint);
  back.insert(back.end(), second.begin(), second.end());
  ASSERT_EQ(back.size(), original.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    const TrackPointRecord& a = back[i]->trackPoint;
    const TrackPointRecord& b = original[i]->trackPoint;
    const std::string where = "point " + std::to_string(i + 1);
    EXPECT_EQ(a.latitude.nanodegrees, b.latitude.nanodegrees) << where;
    EXPECT_EQ(a.longitude.nanodegrees, b.longitude.nanodegrees) << where;
    ASSERT_EQ(a.hasTime, b.hasTime) << where;
    if (a.hasTime) {
      // To the hundredth, as the receiver logs.
      EXPECT_EQ(UtcTimeOf(a.time).seconds, HundredthsOf(b.time).seconds) << where;
      EXPECT_EQ(UtcTimeOf(a.time).nanoseconds, HundredthsOf(b.time).nanoseconds) << where;
    }
    EXPECT_EQ(a.noFix, b.noFix) << where;
    EXPECT_EQ(a.altitude.metres, BackInMetres(b.altitude)) << where;
    // A point without a track name was named after its file.
    EXPECT_EQ(a.trackName, b.trackName.empty() ? "gpx-trip" : b.trackName) << where;
  }
  // The receiver's own shape: hundredths of a second, as it logs them.
  EXPECT_EQ(back[1]->trackPoint.timeField, "071549.50");
  EXPECT_EQ(back[2]->trackPoint.timeField, "071550.12");
  EXPECT_EQ(back[3]->trackPoint.timeField, "235959.00");
}

// Decimal degrees as GPX wrote them and as they came back: within half a unit of the receiver
// field's last minute decimal (and the 10^-9 degree that GPX rounds to).
void ExpectNear(const Angle& back, const Angle& original, int decimals, const std::string& where) {
  const double tolerance = 0.5 * std::pow(10.0, -decimals) / 60.0 + 1e-9;
  EXPECT_LE(test::DegreesApart(back.degrees, original.degrees), tolerance) << where;
}

TEST(GpxRoundTrip, GpxThroughReceiverFiles) {
  TempDir dir;
  const auto original = test::ReadGpxFile(DataPath("gpx-hike.gpx"));
  const auto back =
      test::ReadGpxFile(test::ThroughReceiverFiles(DataPath("gpx-hike.gpx"), dir / "hike"));

  // Waypoints: the exact repetition of Santiago is written once, the other Santiago renamed, the
  // unnamed one named; Café transliterated.
  ASSERT_EQ(original.waypoints.size(), 6u);
  ASSERT_EQ(back.waypoints.size(), 5u);
  const std::vector<std::size_t> kept = {0, 1, 2, 4, 5};
  const std::vector<std::string> names = {"Cafe  terrace", "Santiago", "Santiago-2", "WPT001",
                                          "Tab and line break"};
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const auto& a = back.waypoints[i];
    const auto& b = original.waypoints[kept[i]];
    const std::string where = "waypoint " + std::to_string(i + 1);
    EXPECT_EQ(a.name, names[i]) << where;
    ExpectNear(a.latitude, b.latitude, 5, where);
    ExpectNear(a.longitude, b.longitude, 5, where);
  }
  // "Coffee *and* cake $5", cut to the room its sentence leaves it.
  EXPECT_EQ(back.waypoints[0].comment, "Coffee  and  cake");

  // Routes: the long route comes back as one route of 42 of its points, in their order, its
  // first and last among them; the unnamed one named after the file and its place.
  ASSERT_EQ(original.routes.size(), 3u);
  ASSERT_EQ(back.routes.size(), 2u);
  EXPECT_EQ(back.routes[0].name, "Hike  day 1");
  EXPECT_EQ(back.routes[1].name, "gpx-hike 2");
  const auto& written = back.routes[0].points;
  const auto& all = original.routes[0].points;
  ASSERT_EQ(written.size(), kMaxRouteWaypoints);
  std::size_t from = 0;
  for (std::size_t i = 0; i < written.size(); ++i, ++from) {
    const std::string where = "route point " + std::to_string(i + 1);
    while (from < all.size() && (all[from].name.empty() ? "WPT001" : all[from].name) != written[i].name)
      ++from;
    ASSERT_LT(from, all.size()) << where;
    ExpectNear(written[i].latitude, all[from].latitude, 5, where);
    ExpectNear(written[i].longitude, all[from].longitude, 5, where);
  }
  EXPECT_EQ(written.front().name, all.front().name);
  EXPECT_EQ(written.back().name, all.back().name);
  EXPECT_EQ(original.routes[1].points.at(0).name,
            "Ein Gedi \xD7\xA2\xD7\x99\xD7\x9F \xD7\x92\xD7\x93\xD7\x99");
  EXPECT_EQ(back.routes[1].points.at(0).name, "Ein Gedi 'yn gdy");

  // Tracks: the segments of Morning come back as one; every time the receiver can hold is kept,
  // to the hundredth.
  ASSERT_EQ(back.tracks.size(), 2u);
  for (std::size_t t = 0; t < back.tracks.size(); ++t) {
    EXPECT_EQ(back.tracks[t].name, original.tracks[t].name);
    ASSERT_EQ(back.tracks[t].points.size(), original.tracks[t].points.size());
    for (std::size_t i = 0; i < back.tracks[t].points.size(); ++i) {
      const auto& a = back.tracks[t].points[i];
      const auto& b = original.tracks[t].points[i];
      const std::string where =
          "track " + std::to_string(t + 1) + " point " + std::to_string(i + 1);
      ExpectNear(a.latitude, b.latitude, 3, where);
      ExpectNear(a.longitude, b.longitude, 3, where);
      EXPECT_EQ(a.noFix, b.noFix) << where;
      // 2085 does not fit the receiver's two-digit year.
      const bool holdable = b.hasTime && b.time.seconds < 3471292800;  // 2080-01-01
      ASSERT_EQ(a.hasTime, holdable) << where;
      if (holdable) {
        // To the hundredth (none of these carries into the next second).
        EXPECT_EQ(a.time.seconds, b.time.seconds) << where;
        EXPECT_EQ(a.time.nanoseconds, (b.time.nanoseconds + 5000000) / 10000000 * 10000000)
            << where;
      }
    }
  }
}

}  // namespace
}  // namespace wayferry

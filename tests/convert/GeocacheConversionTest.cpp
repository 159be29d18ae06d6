// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Geocaches between a geocaching GPX and the receiver's geocache files: golden files both ways,
// the round trip of a GPX through a geocache file, and the maker's own line through GPX and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/convert/GpxTestSupport.h"

namespace wayferry {
namespace {

using test::DataPath;
using test::GpxToReceiverRun;
using test::ReadFile;
using test::TempDir;

GpxToReceiverRequest WantingGeocaches() {
  return test::Wanting(false, false, false, true, true);
}

TEST(GeocacheConversion, GoldenFilesBothWays) {
  TempDir dir;
  // The site's GPX 1.0 pocket query and a GPX 1.1 of the same caches in <extensions>.
  for (const char* gpx : {"geocaches.gpx", "geocaches-11.gpx"}) {
    GpxToReceiverRun run(dir / "caches");
    const GpxToReceiverReport report = run.Run(DataPath(gpx), WantingGeocaches());
    EXPECT_EQ(ReadFile(dir / "caches.GS"), ReadFile(DataPath("geocaches.expected.GS"))) << gpx;
    EXPECT_EQ(report.outputs, std::vector<std::string>{dir / "caches.GS"}) << gpx;
    EXPECT_EQ(report.waypoints, 4u);
    EXPECT_EQ(report.caches, 3u);
    EXPECT_EQ(report.geocacheSentences, 3u);
    EXPECT_EQ(report.otherWaypointsNotWritten, 1u) << "the parking";
    EXPECT_EQ(report.waypointsNotWritten, 0u);
    const GeocacheTally& tally = report.geocacheTally;
    EXPECT_EQ(tally.hintsCut, 1u) << "the hint of 120 characters";
    EXPECT_EQ(tally.logs, 5u);
    EXPECT_EQ(tally.descriptions, 5u) << "one of the six is empty";
    EXPECT_EQ(tally.attributes, 3u);
    EXPECT_EQ(tally.containers, 3u);
    EXPECT_EQ(tally.travelBugs, 1u);
    // "Drei Brücken", "Jörg & Käthe" and the Greek name; "Spring at the Old Mill" is 22.
    EXPECT_EQ(report.texts.namesTransliterated, 3u);
    EXPECT_EQ(report.texts.namesCut, 1u);
  }
  test::WriteGpx({{DataPath("geocaches.expected.GS"), FileFormat::kGeocacheFile}},
                 dir / "caches.gpx");
  EXPECT_EQ(ReadFile(dir / "caches.gpx"), ReadFile(DataPath("geocaches.expected.gpx")));
}

TEST(GeocacheConversion, AGpxThroughAGeocacheFileKeepsWhatTheReceiverHolds) {
  TempDir dir;
  GpxToReceiverRun run(dir / "caches");
  run.Run(DataPath("geocaches.gpx"), WantingGeocaches());
  test::WriteGpx({{dir / "caches.GS", FileFormat::kGeocacheFile}}, dir / "back.gpx");
  const test::CacheEvents back = test::ReadCacheBytes(ReadFile(dir / "back.gpx").value_or(""));
  // Names as the receiver holds them: ASCII, at most 20 characters; the hint as far as the 50
  // characters a receiver shows; ratings with one decimal; the date last found as a find.
  const std::vector<test::ReadCache> expected = {
      {"GC1T0A1",
       "Spring at the Old Mi",
       "Ana Levi",
       "Ana Levi",
       "Traditional Cache",
       "1.5",
       "2.0",
       "Under the flat stone",
       {2011, 8, 20},
       {2024, 5, 1},
       1,
       0,
       0,
       0,
       0},
      {"GC2MULT",
       "Drei Brucken",
       "Jorg & Kathe",
       "Jorg & Kathe",
       "Multi-cache",
       "3.0",
       "2.5",
       "Zwischen den Wurzeln der grossen Eiche  dort wo fr",
       {2009, 3, 14},
       {},
       0,
       0,
       0,
       0,
       0},
      {"GC3UNKN",
       "Mysterio  the puzzle",
       "Riblit",
       "Riblit",
       "Unknown Cache",
       "4.5",
       "1.0",
       "",
       {2005, 12, 24},
       {2025, 12, 24},
       1,
       0,
       0,
       0,
       0},
  };
  EXPECT_EQ(back.caches, expected);
  EXPECT_TRUE(back.plainWaypoints.empty());
  // Positions to the thousandth of a minute, as the receiver keeps them.
  const test::GpxContent original = test::ReadGpxFile(DataPath("geocaches.gpx"));
  ASSERT_EQ(back.waypoints.size(), 3u);
  for (std::size_t i = 0, o = 0; i < back.waypoints.size(); ++i, ++o) {
    if (original.waypoints[o].name == "PK2MULT") ++o;
    EXPECT_NEAR(back.waypoints[i].latitude.degrees, original.waypoints[o].latitude.degrees,
                0.0005 / 60);
    EXPECT_NEAR(back.waypoints[i].longitude.degrees, original.waypoints[o].longitude.degrees,
                0.0005 / 60);
    EXPECT_EQ(back.waypoints[i].hasElevation, original.waypoints[o].hasElevation);
  }
}

TEST(GeocacheConversion, TheMakersLineThroughGpxAndBack) {
  TempDir dir;
  test::WriteGpx({{DataPath("makers-line.gs"), FileFormat::kGeocacheFile}}, dir / "maker.gpx");
  const test::CacheEvents gpx = test::ReadCacheBytes(ReadFile(dir / "maker.gpx").value_or(""));
  const std::vector<test::ReadCache> expected = {
      {"GCGC5V",
       "Sleepy's Legacy",
       "Riblit",
       "Riblit",
       "Multi-Cache",
       "",
       "",
       "",
       {2003, 7, 4},
       {2003, 7, 12},
       1,
       0,
       0,
       0,
       0},
  };
  EXPECT_EQ(gpx.caches, expected);
  ASSERT_EQ(gpx.waypoints.size(), 1u);
  EXPECT_NEAR(gpx.waypoints[0].latitude.degrees, -(33 + 43.072 / 60), 1e-9);
  EXPECT_NEAR(gpx.waypoints[0].longitude.degrees, 150 + 29.674 / 60, 1e-9);
  EXPECT_FALSE(gpx.waypoints[0].hasElevation);

  GpxToReceiverRun run(dir / "maker");
  run.Run(dir / "maker.gpx", WantingGeocaches());
  EXPECT_EQ(ReadFile(dir / "maker.GS"),
            ReadFile(DataPath("makers-line.gs")).value_or("") + "$PMGNCMD,END*3D\r\n");
}

}  // namespace
}  // namespace wayferry

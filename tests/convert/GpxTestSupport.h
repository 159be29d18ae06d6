// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Shared pieces of the GPX tests: running both conversions into a folder, reading what they wrote
// back into plain values, and a sink that records what it is told.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/GpxReader.h"
#include "convert/GpxToReceiver.h"
#include "convert/PointSink.h"
#include "convert/ReceiverRecords.h"
#include "convert/ReceiverToGpx.h"
#include "convert/TextFile.h"
#include "tests/support/ReceiverFileCheck.h"
#include "tests/support/TestSupport.h"

namespace wayferry::test {

// How far apart two longitudes (or latitudes) are, in degrees: 180 E and 180 W are one.
inline double DegreesApart(double a, double b) {
  return std::fabs(std::remainder(a - b, 360.0));
}

// A GPX written by the tests: the creator without a version, so that golden files stay put.
inline constexpr std::string_view kTestCreator = "Wayferry Utility";

inline ReceiverToGpxReport WriteGpx(const std::vector<ReceiverInput>& inputs,
                                    const std::string& output, PointSink* sink = nullptr) {
  OutTextFile file;
  file.Assign(output);
  ReceiverToGpxOptions options;
  options.creator = kTestCreator;
  options.sink = sink;
  return ConvertReceiverToGpx(inputs, file, options);
}

inline FileFormat KindOfPath(std::string_view path) {
  if (path.ends_with(".upt") || path.ends_with(".UPT")) return FileFormat::kWaypointFile;
  if (path.ends_with(".rte") || path.ends_with(".RTE")) return FileFormat::kRouteFile;
  return FileFormat::kTrackFile;
}

inline constexpr std::array<std::string_view, kReceiverFileKinds> kReceiverExtensions = {
    ".UPT", ".RTE", ".LOG", ".GS"};

// Converts a GPX into receiver files "BASE.UPT", "BASE.RTE", "BASE.LOG", "BASE.GS" (those the
// request wants and the file holds), recording which kinds the conversion asked for. Every file
// written is checked to be one the receiver loads (ReceiverFileFaults), in every test that
// converts so.
struct GpxToReceiverRun {
  std::string base;
  std::array<OutTextFile, kReceiverFileKinds> files;
  std::deque<OutTextFile> moreTrackLogs;  // "BASE.2.LOG", "BASE.3.LOG", ...
  std::vector<FileFormat> asked;

  explicit GpxToReceiverRun(std::string outputBase) : base(std::move(outputBase)) {}
  std::string Path(FileFormat kind) const {
    return base + std::string(kReceiverExtensions[ReceiverFileIndex(kind)]);
  }
  GpxToReceiverReport Run(const std::string& input, GpxToReceiverRequest request) {
    request.output = [this](FileFormat kind) -> OutTextFile& {
      asked.push_back(kind);
      OutTextFile& file = files[ReceiverFileIndex(kind)];
      file.Assign(Path(kind));
      return file;
    };
    request.trackOutput = [this](std::uint64_t track) -> OutTextFile& {
      OutTextFile& file = moreTrackLogs.emplace_back();
      file.Assign(base + "." + std::to_string(track) + ".LOG");
      return file;
    };
    GpxToReceiverReport report = ConvertGpxToReceiver(input, request);
    for (const std::string& written : report.outputs) {
      // Geocache lines pass 82 bytes, as the maker's own do (Geocaches.h).
      const bool geocaches = written.ends_with(".GS");
      EXPECT_EQ(ReceiverFileFaults(ReadFile(written).value_or(""), geocaches ? 0 : 82),
                std::vector<std::string>{})
          << written;
    }
    return report;
  }
};

inline GpxToReceiverRequest Wanting(bool waypoints, bool routes, bool tracks,
                                    bool everyWantedKind = true, bool geocaches = false) {
  GpxToReceiverRequest request;
  request.waypoints = waypoints;
  request.routes = routes;
  request.tracks = tracks;
  request.everyWantedKind = everyWantedKind;
  request.geocaches = geocaches;
  return request;
}

// `gpx` converted into the receiver files "BASE.UPT", "BASE.RTE" and "BASE.LOG" and those back
// into "BASE.gpx", whose path it returns.
inline std::string ThroughReceiverFiles(const std::string& gpx, const std::string& base) {
  GpxToReceiverRun run(base);
  const GpxToReceiverReport report = run.Run(gpx, Wanting(true, true, true));
  std::vector<ReceiverInput> inputs = {{base + ".UPT", FileFormat::kWaypointFile},
                                       {base + ".RTE", FileFormat::kRouteFile},
                                       {base + ".LOG", FileFormat::kTrackFile}};
  for (std::uint64_t track = 2; track <= report.trackLogs; ++track) {
    inputs.push_back({base + "." + std::to_string(track) + ".LOG", FileFormat::kTrackFile});
  }
  WriteGpx(inputs, base + ".gpx");
  return base + ".gpx";
}

// A point as read back, with owned texts.
struct ReadPoint {
  Angle latitude, longitude;
  bool hasElevation = false;
  double elevation = 0;
  bool hasTime = false;
  UtcTime time;
  std::string name, comment, symbol;
  bool noFix = false;
};

struct ReadPath {
  std::string name;
  std::vector<ReadPoint> points;
  int segments = 0;
};

// Everything a GPX holds, as the reader hands it out.
struct GpxContent : GpxEvents {
  std::vector<ReadPoint> waypoints;
  std::vector<ReadPath> routes, tracks;
  std::vector<std::uint64_t> skippedLines;

  static ReadPoint Copy(const GpxPoint& point) {
    ReadPoint copy{point.latitude,
                   point.longitude,
                   point.hasElevation,
                   point.elevation,
                   point.hasTime,
                   {},
                   std::string(point.name),
                   std::string(point.comment),
                   std::string(point.symbol),
                   point.noFix};
    if (point.hasTime) copy.time = UtcTimeOf(point.time);
    return copy;
  }
  void Waypoint(const GpxPoint& point) override { waypoints.push_back(Copy(point)); }
  void BeginRoute(std::string_view name) override { routes.push_back({std::string(name), {}}); }
  void RoutePoint(const GpxPoint& point) override { routes.back().points.push_back(Copy(point)); }
  void EndRoute() override {}
  void BeginTrack(std::string_view name) override { tracks.push_back({std::string(name), {}}); }
  void BeginSegment() override { ++tracks.back().segments; }
  void TrackPoint(const GpxPoint& point) override { tracks.back().points.push_back(Copy(point)); }
  void EndTrack() override {}
  void SkippedPoint(std::uint64_t line) override { skippedLines.push_back(line); }
};

// The points of all the paths, one after the other.
inline std::vector<ReadPoint> AllPoints(const std::vector<ReadPath>& paths) {
  std::vector<ReadPoint> points;
  for (const auto& path : paths)
    points.insert(points.end(), path.points.begin(), path.points.end());
  return points;
}

inline GpxContent ReadGpxFile(const std::string& path) {
  InTextFile file;
  file.Assign(path);
  file.Reset();
  GpxContent content;
  ReadGpx(file, content);
  return content;
}

inline GpxContent ReadGpxBytes(std::string_view bytes) {
  InTextFile file;
  file.Assign("test.gpx");
  file.OpenBytes(bytes);
  GpxContent content;
  ReadGpx(file, content);
  return content;
}

// The sentences of a receiver file, owned: each line's record (views into `lines`).
struct ReceiverFile {
  std::vector<std::unique_ptr<std::string>> lines;
  std::vector<ReceiverRecord> records;
};

inline ReceiverFile ReadReceiverFile(const std::string& path) {
  ReceiverFile file;
  InTextFile in;
  in.Assign(path);
  in.Reset();
  ReceiverLineReader reader;
  while (!in.Eof()) {
    file.lines.push_back(std::make_unique<std::string>(in.ReadLine()));
    file.records.push_back(reader.Read(*file.lines.back()));
  }
  return file;
}

// What a PointSink is told, one line per call.
class RecordingSink final : public PointSink {
 public:
  std::vector<std::string> calls;
  void BeginPath(PathKind kind, std::string_view name) override {
    static constexpr std::string_view kKinds[] = {"track", "route", "waypoints"};
    calls.push_back("begin " + std::string(kKinds[static_cast<int>(kind)]) + " " +
                    std::string(name));
  }
  void AddPoint(double latitude, double longitude) override {
    char text[64];
    std::snprintf(text, sizeof text, "point %.6f %.6f", latitude, longitude);
    calls.emplace_back(text);
  }
  void AddTime(const std::optional<KeptTime>& time) override {
    calls.push_back(time ? "time " + std::to_string(time->time.seconds) + " " +
                               std::to_string(time->time.nanoseconds) + " " +
                               std::to_string(time->fractionDigits)
                         : "no time");
  }
};

// The caches of a GPX as the reader hands them out, their texts owned.
struct ReadCache {
  std::string id, name, owner, placedBy, type, difficulty, terrain, hint;
  GeocacheDate placed, lastFound;
  std::uint64_t logs, descriptions, attributes, containers, travelBugs;
  bool operator==(const ReadCache&) const = default;
};

struct CacheEvents : GpxContent {
  std::vector<ReadCache> caches;
  std::vector<std::string> plainWaypoints;
  void Waypoint(const GpxPoint& point) override {
    GpxContent::Waypoint(point);
    if (point.cache == nullptr) {
      plainWaypoints.emplace_back(point.name);
      return;
    }
    const GpxCache& c = *point.cache;
    caches.push_back({std::string(point.name), std::string(c.name), std::string(c.owner),
                      std::string(c.placedBy), std::string(c.type), std::string(c.difficulty),
                      std::string(c.terrain), std::string(c.hint), c.placed, c.lastFound, c.logs,
                      c.descriptions, c.attributes, c.containers, c.travelBugs});
  }
};

inline CacheEvents ReadCacheBytes(const std::string& bytes) {
  InTextFile file;
  file.Assign("test.gpx");
  file.OpenBytes(bytes);
  CacheEvents events;
  ReadGpx(file, events);
  return events;
}

}  // namespace wayferry::test

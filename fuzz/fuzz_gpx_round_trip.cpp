// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Fuzz target: GPX -> receiver files -> GPX (ConvertGpxToReceiver, then ConvertReceiverToGpx,
// then ReadGpx on what that wrote). The input's first byte is the request: its bits 0, 1, 2 want
// the waypoint file, the route file, the track log (none of them: all three), bit 3 asks for
// every wanted kind instead of those the file holds; the rest of the input is the GPX. The files
// are strings (OutTextFile::AssignMemory, InTextFile::OpenBytes): a file system would cost more
// than the conversions.
//
// Checked:
// - the first conversion completes, or fails with the reader's "line L, column C: ..." or with
//   "fuzz.gpx holds no ...", and then leaves no output; it writes only the files wanted;
// - every line of the receiver files is a sentence with a true checksum, no control character in
//   it, and the terminator is the last line; waypoint names are unique in each file; each route
//   holds at most 42 waypoints in sentences that count and number themselves, and names only
//   waypoints of its file;
// - the receiver files convert back without a skipped line, a wrong checksum or a name that
//   resolves to nothing, into a GPX that the reader reads whole;
// - what the two conversions tell their point sinks agrees point for point: the waypoints and
//   route points within half of 10^-5 minute, the track points within half of 10^-3 minute, and
//   every track point's time the same (the long routes come back in parts that share their
//   meeting waypoint).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "convert/Errors.h"
#include "convert/GpxReader.h"
#include "convert/GpxToReceiver.h"
#include "convert/PointSink.h"
#include "convert/ReceiverRecords.h"
#include "convert/ReceiverToGpx.h"

namespace {

using wayferry::FileFormat;
using wayferry::ReceiverSentence;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken invariant: %s\n", what);
  std::abort();
}

#define NO_COVERAGE __attribute__((noinline, no_sanitize("coverage")))

// A path as a sink was told it: its kind and points, each with its time when told one.
struct SinkPoint {
  double latitude, longitude;
  bool timed = false;
  wayferry::UtcTime time;
};
struct SinkPath {
  wayferry::PathKind kind;
  std::vector<SinkPoint> points;
};

class Recorder final : public wayferry::PointSink {
 public:
  std::vector<SinkPath> paths;
  NO_COVERAGE void BeginPath(wayferry::PathKind kind, std::string_view) override {
    paths.push_back({kind, {}});
  }
  NO_COVERAGE void AddPoint(double latitude, double longitude) override {
    paths.back().points.push_back({latitude, longitude, false, {}});
  }
  NO_COVERAGE void AddTime(const std::optional<wayferry::KeptTime>& time) override {
    Require(time.has_value(), "a time told unreadable");
    paths.back().points.back().timed = true;
    paths.back().points.back().time = time->time;
  }
  // The points of the paths of a kind, one after the other; a route's parts (when `routeParts`
  // tells them apart) joined where they meet.
  NO_COVERAGE std::vector<SinkPoint> Points(wayferry::PathKind kind, bool joinParts) const {
    std::vector<SinkPoint> points;
    for (const auto& path : paths) {
      if (path.kind != kind) continue;
      const bool continues =
          joinParts && !points.empty() && continuation_.contains(&path - &paths[0]);
      points.insert(points.end(), path.points.begin() + (continues ? 1 : 0), path.points.end());
    }
    return points;
  }
  std::set<std::ptrdiff_t> continuation_;  // indexes of paths that continue the one before
};

NO_COVERAGE bool HasControlCharacter(std::string_view line) {
  for (const char c : line) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) return true;
  }
  return false;
}

// Checks a receiver file written from GPX.
NO_COVERAGE void CheckReceiverFile(const std::string& content, FileFormat kind) {
  static wayferry::InTextFile in(1024);
  in.Assign("receiver file");
  in.OpenBytes(content);
  wayferry::ReceiverLineReader reader;
  std::set<std::string> names;
  std::vector<std::string> stops;
  std::int64_t routeSentences = 0, place = 0, routeStops = 0;
  bool ended = false;
  while (!in.Eof()) {
    const std::string_view line = in.ReadLine();
    Require(!ended, "a line after the terminator");
    if (line == "$PMGNCMD,END*3D") {
      ended = true;
      continue;
    }
    Require(!HasControlCharacter(line), "a control character in a sentence");
    const wayferry::ReceiverRecord& record = reader.Read(line);
    Require(record.checksumGood, "a sentence without its true checksum");
    switch (record.kind) {
      case ReceiverSentence::kWaypoint:
        Require(kind != FileFormat::kTrackFile, "a waypoint in a track log");
        Require(stops.empty(), "a waypoint after a route sentence");
        Require(names.insert(std::string(record.waypoint.name)).second,
                "a waypoint name used twice in a file");
        break;
      case ReceiverSentence::kRoute: {
        Require(kind == FileFormat::kRouteFile, "a route sentence outside a route file");
        const auto& route = record.route;
        Require(route.hasName, "a route sentence without its name field");
        if (route.place == 1) {
          Require(place == routeSentences, "a route with fewer sentences than it counts");
          routeSentences = route.sentences;
          place = 0;
          routeStops = 0;
        }
        Require(route.place == ++place && route.sentences == routeSentences,
                "a route sentence out of its count or place");
        for (const auto& stop : route.stops) {
          Require(names.contains(std::string(stop.name)), "a route names no waypoint of its file");
          stops.emplace_back(stop.name);
        }
        routeStops += static_cast<std::int64_t>(route.stops.size());
        Require(routeStops <= static_cast<std::int64_t>(wayferry::kMaxRouteWaypoints) &&
                    routeSentences <= 21,
                "a route longer than a route may be");
        break;
      }
      case ReceiverSentence::kTrackPoint:
        Require(kind == FileFormat::kTrackFile, "a track point outside a track log");
        break;
      default:
        Require(false, "a line that is no sentence");
    }
  }
  in.Close();
  Require(ended, "no terminator");
  Require(place == routeSentences, "a route with fewer sentences than it counts");
}

NO_COVERAGE void ExpectNear(const std::vector<SinkPoint>& back,
                            const std::vector<SinkPoint>& original, double minuteDecimals,
                            bool timed) {
  Require(back.size() == original.size(), "a different number of points came back");
  const double tolerance = 0.5 * std::pow(10.0, -minuteDecimals) / 60.0 + 1e-9;
  for (std::size_t i = 0; i < back.size(); ++i) {
    Require(std::fabs(back[i].latitude - original[i].latitude) <= tolerance,
            "a latitude came back elsewhere");
    Require(
        std::fabs(std::remainder(back[i].longitude - original[i].longitude, 360.0)) <= tolerance,
        "a longitude came back elsewhere");
    if (!timed) continue;
    Require(back[i].timed == original[i].timed, "a time was lost or gained");
    if (back[i].timed) {
      // The receiver logs hundredths: a time comes back rounded to the nearest one.
      const auto seconds = back[i].time.seconds - original[i].time.seconds;
      const auto apart = static_cast<std::int64_t>(seconds) * 1000000000 +
                         (static_cast<std::int64_t>(back[i].time.nanoseconds) -
                          static_cast<std::int64_t>(original[i].time.nanoseconds));
      Require(seconds >= -1 && seconds <= 1 && apart >= -5000000 && apart <= 5000000 &&
                  back[i].time.nanoseconds % 10000000 == 0,
              "a time came back changed");
    }
  }
}

class NoEvents final : public wayferry::GpxEvents {
 public:
  std::uint64_t waypoints = 0, routes = 0, trackPoints = 0;
  void Waypoint(const wayferry::GpxPoint&) override { ++waypoints; }
  void BeginRoute(std::string_view) override { ++routes; }
  void RoutePoint(const wayferry::GpxPoint&) override {}
  void EndRoute() override {}
  void BeginTrack(std::string_view) override {}
  void BeginSegment() override {}
  void TrackPoint(const wayferry::GpxPoint&) override { ++trackPoints; }
  void EndTrack() override {}
  void SkippedPoint(std::uint64_t) override { Require(false, "our own GPX skips a point"); }
};

}  // namespace

// A run allocates a few hundred small blocks (two conversions, two readings): with
// AddressSanitizer's quarantine at its default 256 MiB every block comes from fresh pages, and
// their faults cost more than the conversions. A quarantine of 16 MiB still holds the blocks of
// hundreds of runs.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Kept from input to input, so that their buffers are made once.
  static wayferry::InTextFile input(1024), written(1024);
  static wayferry::OutTextFile outputs[3], out;
  static std::string contents[3], gpx;
  static const std::string names[3] = {"f.UPT", "f.RTE", "f.LOG"};

  input.Assign("fuzz.gpx");
  input.OpenBytes({reinterpret_cast<const char*>(data) + 1, size - 1});
  wayferry::GpxToReceiverRequest request;
  const unsigned kinds = (data[0] & 7) != 0 ? data[0] & 7u : 7u;
  request.waypoints = (kinds & 1) != 0;
  request.routes = (kinds & 2) != 0;
  request.tracks = (kinds & 4) != 0;
  request.everyWantedKind = (data[0] & 8) != 0;
  bool opened[3] = {false, false, false};
  request.output = [&](FileFormat kind) -> wayferry::OutTextFile& {
    const auto index = wayferry::ReceiverFileIndex(kind);
    opened[index] = true;
    outputs[index].AssignMemory(names[index], contents[index]);
    return outputs[index];
  };
  Recorder forward;
  request.sink = &forward;
  wayferry::GpxToReceiverReport report;
  try {
    report = wayferry::ConvertGpxToReceiver(input, request);
  } catch (const wayferry::Exception& error) {
    // A malformed GPX, one without what was asked, or one of several tracks where no output was
    // given for a track after the first (a track log holds one).
    const std::string& message = error.Message();
    Require((message.starts_with("line ") && message.find(", column ") != std::string::npos) ||
                message.starts_with("fuzz.gpx holds no ") ||
                (request.tracks && message.starts_with("fuzz.gpx holds ") &&
                 message.find(" tracks, and a track log holds one") != std::string::npos),
            "a failure of another kind");
    for (int i = 0; i < 3; ++i) {
      Require(!opened[i] || contents[i].empty(), "a failed conversion left an output");
    }
    return 0;
  }

  std::vector<wayferry::ReceiverInput> inputs;
  for (int i = 0; i < 3; ++i) {
    if (!opened[i]) continue;
    const auto kind = static_cast<FileFormat>(i);
    Require((kinds >> i & 1) != 0, "a file written that was not wanted");
    CheckReceiverFile(contents[i], kind);
    inputs.push_back({names[i], kind, contents[i]});
  }
  Require(!inputs.empty() && report.outputs.size() == inputs.size(), "outputs not as reported");

  Recorder back;
  out.AssignMemory("back.gpx", gpx);
  wayferry::ReceiverToGpxOptions options;
  options.sink = &back;
  options.readBufferSize = 1024;
  // Receiver files without a point (a wanted kind the GPX did not hold) give no GPX.
  const bool pointless =
      report.waypointSentences + report.routeWaypointSentences + report.trackSentences == 0;
  wayferry::ReceiverToGpxReport backReport;
  try {
    backReport = wayferry::ConvertReceiverToGpx(inputs, out, options);
  } catch (const wayferry::EWrongKind&) {
    Require(pointless, "receiver files with points refused");
    return 0;
  }
  Require(!pointless, "receiver files without a point converted");
  Require(backReport.skippedLines.empty() && backReport.badChecksums == 0 &&
              backReport.unresolvedNames == 0,
          "our receiver files did not read back whole");
  Require(backReport.waypoints == report.waypointSentences &&
              backReport.routes == report.routesWritten &&
              backReport.trackPoints == report.trackSentences,
          "a different number of waypoints, routes or track points came back");

  written.Assign("back.gpx");
  written.OpenBytes(gpx);
  NoEvents counts;
  wayferry::ReadGpx(written, counts);
  Require(counts.waypoints == backReport.waypoints && counts.routes == backReport.routes &&
              counts.trackPoints == backReport.trackPoints,
          "our GPX reads back other counts");

  // The parts of a split route continue the route before them: mark every back route that
  // follows one whose forward route is longer than what has come back so far.
  std::vector<std::size_t> forwardRoutes;
  for (const auto& path : forward.paths) {
    if (path.kind == wayferry::PathKind::kRoute) forwardRoutes.push_back(path.points.size());
  }
  std::size_t route = 0, gathered = 0;
  for (std::size_t i = 0; i < back.paths.size(); ++i) {
    if (back.paths[i].kind != wayferry::PathKind::kRoute) continue;
    Require(route < forwardRoutes.size(), "more routes came back than went");
    if (gathered > 0) back.continuation_.insert(static_cast<std::ptrdiff_t>(i));
    gathered += back.paths[i].points.size() - (gathered > 0 ? 1 : 0);
    if (gathered >= forwardRoutes[route]) {
      ++route;
      gathered = 0;
    }
  }
  ExpectNear(back.Points(wayferry::PathKind::kWaypoints, false),
             forward.Points(wayferry::PathKind::kWaypoints, false), 5, false);
  ExpectNear(back.Points(wayferry::PathKind::kRoute, true),
             forward.Points(wayferry::PathKind::kRoute, false), 5, false);
  ExpectNear(back.Points(wayferry::PathKind::kTrack, false),
             forward.Points(wayferry::PathKind::kTrack, false), 3, true);
  return 0;
}

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/ReceiverToGpx.h"

#include <string_view>
#include <unordered_map>
#include <utility>

#include "convert/GpxWriter.h"
#include "convert/ReceiverRecords.h"
#include "convert/TextPrims.h"
#include "convert/TimeText.h"

namespace wayferry {

void LineTally::Add(std::uint64_t line) {
  ++count;
  if (first.size() < kReportedLines) first.push_back(line);
}

std::string GpxCreator() {
  return std::string("Wayferry Utility ") + WAYFERRY_VERSION_TEXT;
}

namespace {

// A waypoint sentence of a route file, kept until its routes are read.
struct StoredWaypoint {
  Angle latitude, longitude;
  ReceiverAltitude altitude;
  std::string name, comment, icon;
  bool named = false;  // some route names it

  explicit StoredWaypoint(const WaypointRecord& record)
      : latitude(record.latitude),
        longitude(record.longitude),
        altitude(record.altitude),
        name(record.name),
        comment(record.comment),
        icon(record.icon) {}
  WaypointRecord View() const { return {latitude, longitude, altitude, name, comment, icon}; }
};

struct StoredRoute {
  std::int64_t number = 0;
  std::string name;
  std::vector<std::size_t> points;  // indexes into the file's waypoints
};

struct RouteFile {
  std::vector<StoredWaypoint> waypoints;
  std::vector<StoredRoute> routes;
};

class Conversion {
 public:
  Conversion(OutTextFile& output, const ReceiverToGpxOptions& options)
      : writer_(output), options_(options), in_(options.readBufferSize) {}

  ReceiverToGpxReport Run(const std::vector<ReceiverInput>& inputs) {
    writer_.Begin(options_.creator);
    for (const auto& input : inputs) {
      if (input.format == FileFormat::kWaypointFile || input.format == FileFormat::kGeocacheFile) {
        ReadWaypointFile(input);
      }
    }
    std::vector<RouteFile> routeFiles;
    for (const auto& input : inputs) {
      if (input.format == FileFormat::kRouteFile) routeFiles.push_back(ReadRouteFile(input));
    }
    for (const auto& file : routeFiles) WriteUnnamedWaypoints(file);
    for (const auto& file : routeFiles) WriteRoutes(file);
    for (const auto& input : inputs) {
      if (input.format == FileFormat::kTrackFile) ReadTrackFile(input);
    }
    writer_.End();
    report_.text = writer_.TextCounts();
    return std::move(report_);
  }

 private:
  // Reads the file line by line; `take` is given each sentence of the kinds the file may hold
  // and the line's number, and returns false for a sentence of another kind.
  template <typename Take>
  void ReadLines(const ReceiverInput& input, Take&& take) {
    const std::string& path = input.path;
    InTextFile& in = in_;
    in.Assign(path);
    if (input.bytes) {
      in.OpenBytes(*input.bytes);
    } else {
      in.Reset();
    }
    FileLineTally* skipped = nullptr;
    std::uint64_t number = 0;
    while (!in.Eof()) {
      const ReceiverRecord& record = reader_.Read(in.ReadLine());
      ++number;
      if (record.kind == ReceiverSentence::kPassed) continue;
      if (record.kind != ReceiverSentence::kMalformed && take(record, number)) {
        if (!record.checksumGood) ++report_.badChecksums;
        continue;
      }
      if (skipped == nullptr) skipped = &report_.skippedLines.emplace_back(FileLineTally{path, {}});
      skipped->lines.Add(number);
    }
    in.Close();
  }

  void BeginSinkPath(PathKind kind, std::string_view name) {
    if (options_.sink != nullptr) options_.sink->BeginPath(kind, name);
  }
  void AddSinkPoint(const Angle& latitude, const Angle& longitude) {
    if (options_.sink != nullptr) options_.sink->AddPoint(latitude.degrees, longitude.degrees);
  }

  // A waypoint file's waypoints, or a geocache file's caches: <wpt>s, and a path of dots.
  void ReadWaypointFile(const ReceiverInput& input) {
    const bool geocaches = input.format == FileFormat::kGeocacheFile;
    const ReceiverSentence taken =
        geocaches ? ReceiverSentence::kGeocache : ReceiverSentence::kWaypoint;
    bool begun = false;
    ReadLines(input, [&](const ReceiverRecord& record, std::uint64_t) {
      if (record.kind != taken) return false;
      if (!begun) BeginSinkPath(PathKind::kWaypoints, {});
      begun = true;
      if (geocaches) {
        writer_.Geocache(record.geocache);
        AddSinkPoint(record.geocache.latitude, record.geocache.longitude);
        ++report_.geocaches;
      } else {
        writer_.Waypoint(record.waypoint);
        AddSinkPoint(record.waypoint.latitude, record.waypoint.longitude);
        ++report_.waypoints;
      }
      return true;
    });
  }

  RouteFile ReadRouteFile(const ReceiverInput& input) {
    const std::string& path = input.path;
    RouteFile file;
    std::unordered_map<std::string, std::size_t> waypointByName;
    std::unordered_map<std::int64_t, std::size_t> routeByNumber;
    ReadLines(input, [&](const ReceiverRecord& record, std::uint64_t line) {
      if (record.kind == ReceiverSentence::kWaypoint) {
        waypointByName.try_emplace(std::string(record.waypoint.name), file.waypoints.size());
        file.waypoints.emplace_back(record.waypoint);
        return true;
      }
      if (record.kind != ReceiverSentence::kRoute) return false;
      const RouteRecord& sentence = record.route;
      const auto [found, added] = routeByNumber.try_emplace(sentence.number, file.routes.size());
      if (added) file.routes.push_back({sentence.number, std::string(sentence.name), {}});
      StoredRoute& route = file.routes[found->second];
      for (const RouteStop& stop : sentence.stops) {
        const auto waypoint = waypointByName.find(std::string(stop.name));
        if (waypoint == waypointByName.end()) {
          if (report_.firstUnresolved.size() < kReportedLines) {
            report_.firstUnresolved.push_back({path, line, std::string(stop.name)});
          }
          ++report_.unresolvedNames;
          continue;
        }
        route.points.push_back(waypoint->second);
        file.waypoints[waypoint->second].named = true;
      }
      return true;
    });
    return file;
  }

  void WriteUnnamedWaypoints(const RouteFile& file) {
    bool begun = false;
    for (const auto& waypoint : file.waypoints) {
      if (waypoint.named) continue;
      if (!begun) BeginSinkPath(PathKind::kWaypoints, {});
      begun = true;
      writer_.Waypoint(waypoint.View());
      AddSinkPoint(waypoint.latitude, waypoint.longitude);
      ++report_.waypoints;
    }
  }

  void WriteRoutes(const RouteFile& file) {
    for (const auto& route : file.routes) {
      writer_.BeginRoute(route.name, route.number);
      BeginSinkPath(PathKind::kRoute, route.name);
      for (const std::size_t index : route.points) {
        const StoredWaypoint& waypoint = file.waypoints[index];
        writer_.RoutePoint(waypoint.View());
        AddSinkPoint(waypoint.latitude, waypoint.longitude);
      }
      writer_.EndRoute();
      ++report_.routes;
      report_.routePoints += route.points.size();
    }
  }

  void ReadTrackFile(const ReceiverInput& input) {
    const std::string_view baseName = StemOf(input.path);
    bool open = false;
    ReadLines(input, [&](const ReceiverRecord& record, std::uint64_t) {
      if (record.kind != ReceiverSentence::kTrackPoint) return false;
      const TrackPointRecord& point = record.trackPoint;
      const std::string_view name = point.trackName.empty() ? baseName : point.trackName;
      if (!open || name != trackName_) {
        if (open) writer_.EndTrack();
        trackName_.assign(name);
        writer_.BeginTrack(trackName_);
        BeginSinkPath(PathKind::kTrack, trackName_);
        open = true;
        ++report_.tracks;
      }
      writer_.TrackPoint(point);
      if (options_.sink != nullptr) {
        options_.sink->AddPoint(point.latitude.degrees, point.longitude.degrees);
        if (point.hasTime) options_.sink->AddTime(KeptTimeOf(point.time));
      }
      ++report_.trackPoints;
      return true;
    });
    if (open) writer_.EndTrack();
  }

  GpxWriter writer_;
  const ReceiverToGpxOptions& options_;
  InTextFile in_;  // each input in turn
  ReceiverLineReader reader_;
  ReceiverToGpxReport report_;
  std::string trackName_;
};

}  // namespace

ReceiverToGpxReport ConvertReceiverToGpx(const std::vector<ReceiverInput>& inputs,
                                         OutTextFile& output, const ReceiverToGpxOptions& options) {
  try {
    output.Rewrite();
    ReceiverToGpxReport report = Conversion(output, options).Run(inputs);
    output.Close();
    return report;
  } catch (...) {
    output.Discard();
    throw;
  }
}

}  // namespace wayferry

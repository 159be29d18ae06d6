// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/ReceiverToGpx.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "convert/Errors.h"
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

  ReceiverToGpxReport Run(const std::vector<ReceiverInput>& given) {
    // Waypoint and geocache files first, then route files, then track logs, as the schema orders
    // what they usually hold; each file is read for every sentence it holds, whatever its name.
    std::vector<const ReceiverInput*> inputs;
    for (const FileFormat format :
         {FileFormat::kWaypointFile, FileFormat::kGeocacheFile, FileFormat::kRouteFile,
          FileFormat::kTrackFile}) {
      for (const auto& input : given) {
        if (input.format == format) inputs.push_back(&input);
      }
    }
    writer_.Begin(options_.creator);
    // The waypoints. A file with route sentences is held until its routes are read (the
    // waypoints they name become route points); a file with neither waypoint nor route sentences
    // is read once, for its track points, below.
    std::vector<RouteFile> routeFiles;
    std::vector<const ReceiverInput*> tracksToRead, tracksTallied;
    for (const ReceiverInput* input : inputs) {
      const StartsOfLines holds = Scan(*input);
      bool trackPoints = false;
      if (input->format == FileFormat::kRouteFile || holds.routes) {
        routeFiles.push_back(ReadRouteFile(*input, trackPoints));
      } else if (holds.waypoints || input->format == FileFormat::kGeocacheFile) {
        ReadWaypointFile(*input, trackPoints);
      } else {
        tracksTallied.push_back(input);
        continue;
      }
      if (trackPoints) tracksToRead.push_back(input);
    }
    for (const auto& file : routeFiles) WriteUnnamedWaypoints(file);
    for (const auto& file : routeFiles) WriteRoutes(file);
    for (const ReceiverInput* input : inputs) {
      const bool tallied = std::find(tracksTallied.begin(), tracksTallied.end(), input) !=
                           tracksTallied.end();
      if (tallied || std::find(tracksToRead.begin(), tracksToRead.end(), input) !=
                         tracksToRead.end()) {
        ReadTrackFile(*input, tallied);
      }
    }
    writer_.End();
    report_.text = writer_.TextCounts();
    return std::move(report_);
  }

 private:
  // Whether some line of a file starts a waypoint or a route sentence, as a scan that does not
  // read the sentences finds it.
  struct StartsOfLines {
    bool waypoints = false, routes = false;
  };
  StartsOfLines Scan(const ReceiverInput& input) {
    Open(input);
    StartsOfLines starts;
    starts.waypoints = in_.SkipToEnd("$PMGNWPL");
    in_.Rewind();
    starts.routes = in_.SkipToEnd("$PMGNRTE");
    in_.Close();
    return starts;
  }

  InTextFile& Open(const ReceiverInput& input) {
    in_.Assign(input.path);
    if (input.bytes) {
      in_.OpenBytes(*input.bytes);
    } else {
      in_.Reset();
    }
    return in_;
  }

  // Reads the file line by line; `take` is given each sentence and the line's number, and returns
  // false for one it does not take. With `tally`, the lines not taken are counted as skipped and
  // bad checksums of those taken are counted: each file is tallied by one of its readings.
  template <typename Take>
  void ReadLines(const ReceiverInput& input, bool tally, Take&& take) {
    Open(input);
    InTextFile& in = in_;
    FileLineTally* skipped = nullptr;
    FileLineTally* checksums = nullptr;
    std::uint64_t number = 0;
    while (!in.Eof()) {
      const ReceiverRecord& record = reader_.Read(in.ReadLine());
      ++number;
      if (record.kind == ReceiverSentence::kPassed) continue;
      const bool taken = record.kind != ReceiverSentence::kMalformed && take(record, number);
      if (!tally) continue;
      FileLineTally*& tallied = taken ? checksums : skipped;
      if (taken && record.checksumGood) continue;
      if (taken) ++report_.badChecksums;
      if (tallied == nullptr) {
        tallied = &(taken ? report_.checksumLines : report_.skippedLines)
                       .emplace_back(FileLineTally{input.path, {}});
      }
      tallied->lines.Add(number);
    }
    in.Close();
  }

  // The shape of a route file's route sentences, which all of them tell together: a reading of
  // the file before the one that takes its routes.
  RouteShape RouteShapeOf(const ReceiverInput& input) {
    InTextFile& in = Open(input);
    reader_.SetRouteShape(RouteShape::kByParity);
    RouteShapeTally tally;
    while (!in.Eof()) {
      const ReceiverRecord& record = reader_.Read(in.ReadLine());
      if (record.kind == ReceiverSentence::kRoute) tally.Add(record.route);
    }
    in.Close();
    return tally.Shape();
  }

  void CountFeet(const ReceiverAltitude& altitude) {
    if (altitude.known && altitude.feet) ++report_.altitudesInFeet;
  }

  void BeginSinkPath(PathKind kind, std::string_view name) {
    if (options_.sink != nullptr) options_.sink->BeginPath(kind, name);
  }
  void AddSinkPoint(const Angle& latitude, const Angle& longitude) {
    if (options_.sink != nullptr) options_.sink->AddPoint(latitude.degrees, longitude.degrees);
  }

  // Writes the waypoints of a file without route sentences, and a geocache file's caches: <wpt>s,
  // and a path of dots; `trackPoints` tells whether it holds track points, which are read later.
  void ReadWaypointFile(const ReceiverInput& input, bool& trackPoints) {
    bool begun = false;
    ReadLines(input, true, [&](const ReceiverRecord& record, std::uint64_t) {
      if (record.kind == ReceiverSentence::kTrackPoint) {
        trackPoints = true;  // written with the tracks
        return true;
      }
      const bool geocaches = record.kind == ReceiverSentence::kGeocache;
      if (record.kind != ReceiverSentence::kWaypoint && !geocaches) return false;
      if (!begun) BeginSinkPath(PathKind::kWaypoints, {});
      begun = true;
      if (geocaches) {
        writer_.Geocache(record.geocache);
        AddSinkPoint(record.geocache.latitude, record.geocache.longitude);
        ++report_.geocaches;
      } else {
        writer_.Waypoint(record.waypoint);
        CountFeet(record.waypoint.altitude);
        AddSinkPoint(record.waypoint.latitude, record.waypoint.longitude);
        ++report_.waypoints;
      }
      return true;
    });
  }

  RouteFile ReadRouteFile(const ReceiverInput& input, bool& trackPoints) {
    const std::string& path = input.path;
    RouteFile file;
    std::unordered_map<std::string, std::size_t> waypointByName;
    std::unordered_map<std::int64_t, std::size_t> routeByNumber;
    reader_.SetRouteShape(RouteShapeOf(input));
    ReadLines(input, true, [&](const ReceiverRecord& record, std::uint64_t line) {
      if (record.kind == ReceiverSentence::kTrackPoint) {
        trackPoints = true;  // written with the tracks
        return true;
      }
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
      CountFeet(waypoint.altitude);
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
        CountFeet(waypoint.altitude);
        AddSinkPoint(waypoint.latitude, waypoint.longitude);
      }
      writer_.EndRoute();
      ++report_.routes;
      report_.routePoints += route.points.size();
    }
  }

  // Writes the track points of a file; `tally` when no reading before has tallied it.
  void ReadTrackFile(const ReceiverInput& input, bool tally) {
    const std::string_view baseName = StemOf(input.path);
    bool open = false;
    ReadLines(input, tally, [&](const ReceiverRecord& record, std::uint64_t) {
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
      CountFeet(point.altitude);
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

// What receiver files without a point hold instead: "trip.upt holds no waypoint, geocache, route
// point or track point, only 3 lines that are no such sentence (lines 2, 3, 4)".
std::string NoPointMessage(const std::vector<ReceiverInput>& inputs,
                           const ReceiverToGpxReport& report) {
  std::string names;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (i > 0) names += i + 1 == inputs.size() ? " and " : ", ";
    names += FileNameOf(inputs[i].path);
  }
  std::string message = names + (inputs.size() == 1 ? " holds" : " hold") +
                        " no waypoint, geocache, route point or track point";
  std::string held;
  for (const FileLineTally& skipped : report.skippedLines) {
    held += (held.empty() ? "" : "; ") + std::to_string(skipped.lines.count) +
            (skipped.lines.count == 1 ? " line" : " lines") +
            (inputs.size() > 1 ? " of " + std::string(FileNameOf(skipped.file)) : "") +
            " that no receiver reads";
  }
  if (report.unresolvedNames > 0) {
    held += (held.empty() ? "" : "; ") + std::to_string(report.unresolvedNames) +
            (report.unresolvedNames == 1 ? " route point that names" : " route points that name") +
            " no waypoint of its file";
  }
  message += held.empty() ? ", only the sentences that frame one" : ": " + held;
  return message + (inputs.size() == 1 ? "; a GPX of it" : "; a GPX of them") +
         " would be empty, so none is written";
}

}  // namespace

ReceiverToGpxReport ConvertReceiverToGpx(const std::vector<ReceiverInput>& inputs,
                                         OutTextFile& output, const ReceiverToGpxOptions& options) {
  try {
    output.Rewrite();
    ReceiverToGpxReport report = Conversion(output, options).Run(inputs);
    if (!inputs.empty() && report.waypoints + report.geocaches + report.routePoints + report.trackPoints ==
                                  0) {
      throw EWrongKind(NoPointMessage(inputs, report), inputs.empty() ? "" : inputs.front().path);
    }
    output.Close();
    return report;
  } catch (...) {
    output.Discard();
    throw;
  }
}

}  // namespace wayferry

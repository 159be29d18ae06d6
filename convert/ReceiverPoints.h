// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The points of a receiver file's lines, for a PointSink: what a conversion of the file to
// coordinate text hands to the window's map page and the command line's figures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "convert/PointSink.h"
#include "convert/ReceiverRecords.h"
#include "convert/TrackLineLayout.h"

namespace wayferry {

// Reads the lines of a waypoint, route (routeFile true) or track file in their order, every line
// of the file, and tells the sink the paths and points they hold: the file's waypoints as one
// path of dots; each track (a new one wherever the track name changes) as a line, with the first
// and the last time of its points; in a route file the routes, through the waypoints their
// sentences name (the waypoint sentences come first), rather than the waypoints themselves. Lines
// that hold no point are passed over. Route sentences are held and read at Finish, when all of
// them have told the file's shape of route sentence (ReceiverRecords.h).
//
// The common track points that make up nearly every track log are taken from their position as
// the conversion read it from the fixed places (TrackLineLayout.h); the points go to the sink in
// batches, and of the times after a file's first only the last is kept, as text, and read at
// Finish.
class ReceiverPointReader {
 public:
  // The points handed on in one call of the sink.
  static constexpr std::size_t kBatchPoints = 256;

  ReceiverPointReader(PointSink& sink, bool routeFile);
  // One line. `fixed` is its position as ReadFixedPosition read it, when the line has the
  // fixed shape (which the conversion has just tested); null for a line of any other shape.
  void Read(std::string_view line, const FixedPosition* fixed) {
    if (!(fixed != nullptr && ReadCommonTrackPoint(line, *fixed))) ReadOther(line, fixed);
  }
  // Hands on what is held back: the last batch of points and the last time.
  void Finish();

 private:
  // The common case, a common track point (IsCommonTrackPoint) in the current track (without a
  // name) after the file's first time: its position is added and its time and date only kept, as
  // they stand. False for any other line.
  bool ReadCommonTrackPoint(std::string_view line, const FixedPosition& fixed) {
    using namespace track_line;
    if (!(commonTrack_ && IsCommonTrackPoint(line))) return false;
    Add(fixed.latitude.Degrees(), fixed.longitude.Degrees());
    std::memcpy(lastTail_.data(), line.data() + kTime, lastTail_.size());
    lastInTail_ = true;
    return true;
  }
  void ReadOther(std::string_view line, const FixedPosition* fixed);
  void ReadFast(std::string_view line, const FixedPosition& fixed);
  void ReadGeneral(std::string_view line);
  void Add(double latitude, double longitude) {
    batch_[batched_++] = {latitude, longitude};
    if (batched_ == batch_.size()) HandOn();
  }
  void HandOn();
  void ReadRoute(const RouteRecord& route);
  void ReadHeldRoutes();
  void BeginWaypoints();
  void BeginTrack(std::string_view name);
  void AddTrackTime(std::string_view time, std::string_view date);
  // Sets commonTrack_ from what it stands for.
  void SetCommonTrack() {
    commonTrack_ = inTrack_ && trackName_.empty() && firstTimeGiven_ && !routeFile_;
  }

  PointSink& sink_;
  bool routeFile_;
  bool inWaypoints_ = false;
  bool inTrack_ = false;
  std::string trackName_;
  bool firstTimeGiven_ = false;
  // The last time's fields as they stand: room for a clock of hhmmss and nine decimals, and for a
  // date of ddmmyy and two more bytes. A longer field is passed over, the time before it staying
  // the last.
  static constexpr std::size_t kClockRoom = 16, kDateRoom = 8;
  std::array<char, kClockRoom> lastTime_{};
  std::array<char, kDateRoom> lastDate_{};
  std::uint8_t lastTimeSize_ = 0, lastDateSize_ = 0;
  // Or the last time is a common point's: its line from the time to the date's end,
  // "hhmmss.ss,A,,ddmmyy".
  std::array<char, track_line::kCommonTrackSize - track_line::kTime> lastTail_{};
  bool lastInTail_ = false;
  // In the current track, without a name, after the file's first time, outside a route file:
  // where the common track point may come. Set wherever one of those changes.
  bool commonTrack_ = false;
  std::array<GeoPoint, kBatchPoints> batch_;
  std::size_t batched_ = 0;
  bool inRoute_ = false;
  std::int64_t routeNumber_ = 0;
  ReceiverLineReader reader_;
  // A route file's waypoints by name, the first of each name: latitude and longitude.
  std::unordered_map<std::string, std::pair<double, double>> routeWaypoints_;
  // The route sentences read so far, one a line, and the shape they tell.
  std::string heldRoutes_;
  RouteShapeTally routeShapes_;
};

}  // namespace wayferry

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/ReceiverPoints.h"

#include <bit>
#include <string>

#include "convert/TextPrims.h"
#include "convert/TimeText.h"

namespace wayferry {

namespace {

// The fields of a track sentence after its position, ",altitude,unit,time,status,name,date" and
// "*checksum", found by the places of its commas: the time, the name and the date. False for a
// tail of another shape, or longer than the bytes looked at.
bool TrackTail(std::string_view tail, std::array<std::string_view, 3>& fields) {
  if (tail.size() > kSeparatorBlock || tail.empty() || tail[0] != ',') return false;
  const SeparatorMasks masks = FindSeparators(tail);
  std::uint64_t commas = masks.commas;
  std::array<std::size_t, 6> at{};
  for (std::size_t& place : at) {
    if (commas == 0) return false;
    place = static_cast<std::size_t>(std::countr_zero(commas));
    commas &= commas - 1;
  }
  if (commas != 0) return false;  // a comma in the name or the date: not this shape
  const std::size_t end =
      masks.stars != 0 ? static_cast<std::size_t>(std::countr_zero(masks.stars)) : tail.size();
  if (end < at[5]) return false;
  fields = {tail.substr(at[2] + 1, at[3] - at[2] - 1), tail.substr(at[4] + 1, at[5] - at[4] - 1),
            tail.substr(at[5] + 1, end - at[5] - 1)};
  return true;
}

}  // namespace

ReceiverPointReader::ReceiverPointReader(PointSink& sink, bool routeFile)
    : sink_(sink), routeFile_(routeFile) {}

void ReceiverPointReader::ReadOther(std::string_view line, const FixedPosition* fixed) {
  if (fixed != nullptr && !routeFile_) {
    ReadFast(line, *fixed);
  } else {
    ReadGeneral(line);
  }
}

void ReceiverPointReader::Finish() {
  using namespace track_line;
  ReadHeldRoutes();
  HandOn();
  if (lastInTail_) {
    const std::string_view tail(lastTail_.data(), lastTail_.size());
    sink_.AddTime(ReceiverTime(tail.substr(0, kTimeSize), tail.substr(kDate - kTime, kDateSize)));
  } else if (lastTimeSize_ > 0) {
    sink_.AddTime(
        ReceiverTime({lastTime_.data(), lastTimeSize_}, {lastDate_.data(), lastDateSize_}));
  }
}

// A position sentence of the fixed shape, outside a route file, but not a common track point:
// its position as read from the fixed places, and for a track point its track name and time,
// found from the end of the line.
void ReceiverPointReader::ReadFast(std::string_view line, const FixedPosition& fixed) {
  const double latitude = fixed.latitude.Degrees();
  const double longitude = fixed.longitude.Degrees();
  if (line.starts_with(track_line::kWaypointSentence)) {
    BeginWaypoints();
    Add(latitude, longitude);
    return;
  }
  inWaypoints_ = false;
  std::array<std::string_view, 3> fields;  // time, name, date
  if (!TrackTail(line.substr(track_line::kPositionShapeSize), fields)) {
    ReadGeneral(line);
    return;
  }
  const auto [time, name, date] = fields;
  if (!inTrack_ || name != std::string_view(trackName_)) BeginTrack(name);
  Add(latitude, longitude);
  if (!time.empty() && !date.empty()) AddTrackTime(time, date);
}

// Any other line, read field by field.
void ReceiverPointReader::ReadGeneral(std::string_view line) {
  const ReceiverRecord& record = reader_.Read(line);
  switch (record.kind) {
    case ReceiverSentence::kWaypoint: {
      const WaypointRecord& waypoint = record.waypoint;
      if (routeFile_) {
        routeWaypoints_.try_emplace(std::string(waypoint.name), waypoint.latitude.degrees,
                                    waypoint.longitude.degrees);
        return;
      }
      BeginWaypoints();
      Add(waypoint.latitude.degrees, waypoint.longitude.degrees);
      return;
    }
    case ReceiverSentence::kTrackPoint: {
      const TrackPointRecord& point = record.trackPoint;
      if (!inTrack_ || point.trackName != std::string_view(trackName_)) {
        BeginTrack(point.trackName);
      }
      Add(point.latitude.degrees, point.longitude.degrees);
      if (!point.timeField.empty() && !point.dateField.empty()) {
        AddTrackTime(point.timeField, point.dateField);
      }
      return;
    }
    case ReceiverSentence::kRoute:
      // Read at Finish, when all the file's route sentences have told their shape.
      routeShapes_.Add(record.route);
      heldRoutes_.append(line);
      heldRoutes_ += '\n';
      return;
    case ReceiverSentence::kGeocache:  // a geocache file's, which no line kind reads
    case ReceiverSentence::kPassed:
    case ReceiverSentence::kMalformed:
      return;
  }
}

void ReceiverPointReader::ReadRoute(const RouteRecord& route) {
  if (!inRoute_ || route.number != routeNumber_) {
    HandOn();
    inWaypoints_ = inTrack_ = false;
    SetCommonTrack();
    inRoute_ = true;
    routeNumber_ = route.number;
    sink_.BeginPath(PathKind::kRoute, route.name.empty()
                                          ? "Route " + std::to_string(route.number)
                                          : std::string(route.name));
  }
  for (const RouteStop& stop : route.stops) {
    const auto waypoint = routeWaypoints_.find(std::string(stop.name));
    if (waypoint != routeWaypoints_.end()) {
      Add(waypoint->second.first, waypoint->second.second);
    }
  }
}

void ReceiverPointReader::ReadHeldRoutes() {
  if (heldRoutes_.empty()) return;
  reader_.SetRouteShape(routeShapes_.Shape());
  std::string_view held = heldRoutes_;
  while (!held.empty()) {
    const std::size_t end = held.find('\n');
    ReadRoute(reader_.Read(held.substr(0, end)).route);
    held.remove_prefix(end + 1);
  }
  heldRoutes_.clear();
}

void ReceiverPointReader::HandOn() {
  if (batched_ == 0) return;
  sink_.AddPoints({batch_.data(), batched_});
  batched_ = 0;
}

void ReceiverPointReader::BeginWaypoints() {
  if (inWaypoints_) return;
  HandOn();
  sink_.BeginPath(PathKind::kWaypoints, {});
  inWaypoints_ = true;
  inRoute_ = inTrack_ = false;
  SetCommonTrack();
}

void ReceiverPointReader::BeginTrack(std::string_view name) {
  HandOn();
  trackName_.assign(name);
  inTrack_ = true;
  SetCommonTrack();
  inWaypoints_ = inRoute_ = false;
  sink_.BeginPath(PathKind::kTrack, name);
}

// A track point's time: the sink is told the first that names a moment when it comes, and the
// last at the end (Finish), so that the many between cost a copy of their text and no call.
void ReceiverPointReader::AddTrackTime(std::string_view time, std::string_view date) {
  if (!firstTimeGiven_) {
    const std::optional<KeptTime> first = ReceiverTime(time, date);
    if (!first) return;
    HandOn();
    sink_.AddTime(first);
    firstTimeGiven_ = true;
    SetCommonTrack();
    return;
  }
  if (time.size() > lastTime_.size() || date.size() > lastDate_.size()) return;
  lastInTail_ = false;
  CopySmall(lastTime_.data(), time);
  CopySmall(lastDate_.data(), date);
  lastTimeSize_ = static_cast<std::uint8_t>(time.size());
  lastDateSize_ = static_cast<std::uint8_t>(date.size());
}

}  // namespace wayferry

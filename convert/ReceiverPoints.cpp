// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/ReceiverPoints.h"

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/Figures.h"
#include "convert/TextPrims.h"

namespace wayferry {

namespace {

// The fields of a track sentence after its position, ",altitude,unit,time,status,name,date" and
// "*checksum", found by the places of its commas: the time, the name and the date. False for a
// tail of another shape, or longer than the 64 bytes looked at.
bool TrackTail(std::string_view tail, std::array<std::string_view, 3>& fields) {
  if (tail.size() > 64 || tail.empty() || tail[0] != ',') return false;
  std::uint64_t commas = 0, stars = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i star = _mm_set1_epi8('*');
  for (; i + 16 <= tail.size(); i += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tail.data() + i));
    commas |= static_cast<std::uint64_t>(
                  static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, comma))))
              << i;
    stars |= static_cast<std::uint64_t>(
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, star))))
             << i;
  }
#endif
  for (; i < tail.size(); ++i) {
    commas |= static_cast<std::uint64_t>(tail[i] == ',') << i;
    stars |= static_cast<std::uint64_t>(tail[i] == '*') << i;
  }
  std::array<std::size_t, 6> at{};
  for (std::size_t& place : at) {
    if (commas == 0) return false;
    place = static_cast<std::size_t>(__builtin_ctzll(commas));
    commas &= commas - 1;
  }
  if (commas != 0) return false;  // a comma in the name or the date: not this shape
  const std::size_t end =
      stars != 0 ? static_cast<std::size_t>(__builtin_ctzll(stars)) : tail.size();
  if (end < at[5]) return false;
  fields = {tail.substr(at[2] + 1, at[3] - at[2] - 1), tail.substr(at[4] + 1, at[5] - at[4] - 1),
            tail.substr(at[5] + 1, end - at[5] - 1)};
  return true;
}

}  // namespace

ReceiverPointReader::ReceiverPointReader(PointSink& sink, bool routeFile)
    : sink_(sink), routeFile_(routeFile) {}

void ReceiverPointReader::ReadOther(std::string_view line, bool fastShape) {
  if (fastShape && !routeFile_) {
    ReadFast(line);
  } else {
    ReadGeneral(line);
  }
}

void ReceiverPointReader::Finish() {
  HandOn();
  if (lastInTail_) {
    sink_.AddReceiverTime({lastTail_.data(), 9}, {lastTail_.data() + 13, 6});
  } else if (lastTimeSize_ > 0) {
    sink_.AddReceiverTime({lastTime_.data(), lastTimeSize_}, {lastDate_.data(), lastDateSize_});
  }
}

// A position sentence of the fast path's shape, outside a route file, but not a track point of
// the common case: its position from the digits at their fixed places, and for a track point its
// track name and time, found from the end of the line.
void ReceiverPointReader::ReadFast(std::string_view line) {
  const char* p = line.data();
  const double latitude = FixedDegrees<2>(p + 9, p[18] == 'S');
  const double longitude = FixedDegrees<3>(p + 20, p[30] == 'W');
  if (p[5] == 'W') {
    BeginWaypoints();
    Add(latitude, longitude);
    return;
  }
  inWaypoints_ = false;
  std::array<std::string_view, 3> fields;  // time, name, date
  if (!TrackTail(line.substr(31), fields)) {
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
    case ReceiverSentence::kRoute: {
      const RouteRecord& route = record.route;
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
      return;
    }
    case ReceiverSentence::kPassed:
    case ReceiverSentence::kMalformed:
      return;
  }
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

// A track point's time: the sink is told the first that names a real time when it comes, and the
// last at the end (Finish), so that the many between cost a copy of their text and no call.
void ReceiverPointReader::AddTrackTime(std::string_view time, std::string_view date) {
  if (!firstTimeGiven_) {
    if (!ReceiverTime(time, date)) return;
    HandOn();
    sink_.AddReceiverTime(time, date);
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

// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Where the points of a conversion go besides the output: the window's map page and the command
// line's figures (the number of points, bounds, length, times and a thinned outline) are taken
// from what a run reads, as it reads it, without a second reading of the file.
//
// A run that has a sink tells it, in the order of the input, each path it reads and each point
// of that path. Positions are decimal degrees, north and east positive: receiver files give them
// with their hemispheres applied; coordinate text gives them as written (north and east), which
// is what the receiver files written from it hold.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace wayferry {

// What a path is, for drawing it: a track is a line, a route a line through its waypoints (in
// the order its route sentences name them) whose waypoints are drawn as dots too, and the
// waypoints of a file are dots.
enum class PathKind { kTrack, kRoute, kWaypoints };

// A position: decimal degrees, north and east positive.
struct GeoPoint {
  double latitude = 0;   // -90 to 90
  double longitude = 0;  // -180 to 180
};

// A moment in UTC: seconds since 1970-01-01T00:00:00Z and the fraction as written, in
// nanoseconds (0 to 999999999).
struct UtcTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;
};

// A time as the input gave it: the moment and how many decimals of a second it was written with,
// so that it is written back as it stood. The nanoseconds hold the first nine decimals; a sink
// may keep only times of nine decimals or fewer.
struct KeptTime {
  UtcTime time;
  int fractionDigits = 0;
};

class PointSink {
 public:
  virtual ~PointSink() = default;
  // A new path begins; its name as the file gives it (a track or route name; may be empty).
  virtual void BeginPath(PathKind kind, std::string_view name) = 0;
  // One point of the current path.
  virtual void AddPoint(double latitude, double longitude) = 0;
  // The current path goes on after a gap (a GPX track's next segment, or a path that begins
  // where one of the same kind and name ended): nothing joins its next point to the one before.
  virtual void Gap() {}
  // Points of the current path, in their order: what AddPoint does for each, in one call, as a
  // run that reads many points hands them on in small batches.
  virtual void AddPoints(std::span<const GeoPoint> points) {
    for (const GeoPoint& point : points) AddPoint(point.latitude, point.longitude);
  }
  // The time of the point just added; nothing when the input gives the point a time that names
  // no moment (a receiver's "320199"). A sink keeps only the first time and the time given last,
  // so a run that reads many points (the receiver's track logs) may tell only those two: the
  // first that names a moment when it comes, the last when the input ends.
  virtual void AddTime(const std::optional<KeptTime>& time) = 0;
};

}  // namespace wayferry

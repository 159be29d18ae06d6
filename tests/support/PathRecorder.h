// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A point sink that keeps the paths it is told, with their points, and the times.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/PointSink.h"

namespace wayferry::test {

// Points join the path begun last, while times go to one flat list that spans the paths and
// records no link to a point or path. Nothing here clears either list, so a recorder used for a
// second run adds to the first run's record.
class PathRecorder final : public PointSink {
 public:
  struct Path {
    PathKind kind;
    std::string name;
    std::vector<GeoPoint> points;
    // Coordinates must match exactly, with no tolerance. The size check comes first so that the
    // loop can index both point lists.
    bool operator==(const Path& other) const {
      if (kind != other.kind || name != other.name || points.size() != other.points.size()) {
        return false;
      }
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i].latitude != other.points[i].latitude ||
            points[i].longitude != other.points[i].longitude) {
          return false;
        }
      }
      return true;
    }
  };
  std::vector<Path> paths;
  std::vector<std::string> times;  // "SECONDS NANOSECONDS DECIMALS" as told, or "none"

  void BeginPath(PathKind kind, std::string_view name) override {
    // Repeating the last path's kind and name continues that path: A, A, B, A of one kind records
    // three paths.
    if (!paths.empty() && paths.back().kind == kind && paths.back().name == name) return;
    paths.push_back({kind, std::string(name), {}});
  }
  void AddPoint(double latitude, double longitude) override {
    // Points told before any path go into an unnamed track, since back() needs a non-empty list.
    if (paths.empty()) paths.push_back({PathKind::kTrack, {}, {}});
    paths.back().points.push_back({latitude, longitude});
  }
  void AddTime(const std::optional<KeptTime>& time) override {
    // An absent time still adds an entry, which keeps one entry per call, in call order.
    times.push_back(time ? std::to_string(time->time.seconds) + ' ' +
                               std::to_string(time->time.nanoseconds) + ' ' +
                               std::to_string(time->fractionDigits)
                         : "none");
  }
};

}  // namespace wayferry::test

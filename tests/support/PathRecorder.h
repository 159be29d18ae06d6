// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A point sink that keeps the paths it is told, with their points, and the receiver times.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "convert/PointSink.h"

namespace wayferry::test {

class PathRecorder final : public PointSink {
 public:
  struct Path {
    PathKind kind;
    std::string name;
    std::vector<GeoPoint> points;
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
  std::vector<std::string> times;  // "hhmmss ddmmyy" as told

  void BeginPath(PathKind kind, std::string_view name) override {
    if (!paths.empty() && paths.back().kind == kind && paths.back().name == name) return;
    paths.push_back({kind, std::string(name), {}});
  }
  void AddPoint(double latitude, double longitude) override {
    if (paths.empty()) paths.push_back({PathKind::kTrack, {}, {}});
    paths.back().points.push_back({latitude, longitude});
  }
  void AddReceiverTime(std::string_view time, std::string_view date) override {
    times.push_back(std::string(time) + ' ' + std::string(date));
  }
  void AddTime(const UtcTime&) override {}
};

}  // namespace wayferry::test

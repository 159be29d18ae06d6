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

#include "PointSink.h"
#include "ReceiverRecords.h"

namespace wayferry {

// Reads the lines of a waypoint, route (routeFile true) or track file in their order, every line
// of the file, and tells the sink the paths and points they hold: the file's waypoints as one
// path of dots; each track (a new one wherever the track name changes) as a line, with the times
// of its points; in a route file the routes, through the waypoints their sentences name (the
// waypoint sentences come first), rather than the waypoints themselves. Lines that hold no point
// are passed over.
//
// The well-formed track points that make up nearly every track log are read from their fixed
// places; the points go to the sink in batches, and of the times between a track's first and
// last only the last is kept, as text, until Finish.
class ReceiverPointReader {
 public:
  ReceiverPointReader(PointSink& sink, bool routeFile);
  // One line; `fastShape` is whether it has the shape of the conversion's fast path, which the
  // conversion has just tested: "$PMGNWPL," or "$PMGNTRK,", DDMM.mmm, N or S, DDDMM.mmm, E or W
  // at their fixed places.
  void Read(std::string_view line, bool fastShape) {
    if (!(fastShape && ReadCommonTrackPoint(line))) ReadOther(line, fastShape);
  }
  // Hands on what is held back: the last batch of points and the last time.
  void Finish();

 private:
  // The common case, a point of the receiver's own shape in the current track (without a name)
  // after its first time: ",aaaaa,M,hhmmss.ss,A,,ddmmyy" after the position, at fixed places.
  // Its position is added and its time only kept, in fixed sizes. False for any other line.
  bool ReadCommonTrackPoint(std::string_view line) {
    const char* p = line.data();
    if (!(p[5] == 'T' && inTrack_ && trackName_.empty() && firstTimeGiven_ && !routeFile_ &&
          (line.size() == 59 || (line.size() > 59 && p[59] == '*')) &&
          (p[31] == ',') & (p[37] == ',') & (p[39] == ',') & (p[49] == ',') & (p[51] == ',') &
              (p[52] == ','))) {
      return false;
    }
    Add(FixedDegrees<2>(p + 9, p[18] == 'S'), FixedDegrees<3>(p + 20, p[30] == 'W'));
    std::memcpy(lastTime_.data(), p + 40, 9);
    std::memcpy(lastDate_.data(), p + 53, 6);
    lastTimeSize_ = 9;
    lastDateSize_ = 6;
    return true;
  }
  // The degrees of a field of the fast shape, DD(D)MM.mmm at `at` with `kDegreeDigits` digits of
  // degrees: the thousandths of a minute it holds over 60000, negative when `away` (S or W).
  template <int kDegreeDigits>
  static double FixedDegrees(const char* at, bool away) {
    int thousandths = 0;  // of a minute
    for (int i = 0; i < kDegreeDigits; ++i) thousandths = thousandths * 10 + (at[i] - '0');
    const char* minutes = at + kDegreeDigits;
    thousandths = thousandths * 60000 + (minutes[0] - '0') * 10000 + (minutes[1] - '0') * 1000 +
                  (minutes[3] - '0') * 100 + (minutes[4] - '0') * 10 + (minutes[5] - '0');
    const double degrees = thousandths * (1 / 60000.0);
    return away ? -degrees : degrees;
  }
  void ReadOther(std::string_view line, bool fastShape);
  void ReadFast(std::string_view line);
  void ReadGeneral(std::string_view line);
  void Add(double latitude, double longitude) {
    batch_[batched_++] = {latitude, longitude};
    if (batched_ == batch_.size()) HandOn();
  }
  void HandOn();
  void BeginWaypoints();
  void BeginTrack(std::string_view name);
  void AddTrackTime(std::string_view time, std::string_view date);

  PointSink& sink_;
  bool routeFile_;
  bool inWaypoints_ = false;
  bool inTrack_ = false;
  std::string trackName_;
  bool firstTimeGiven_ = false;
  std::array<char, 16> lastTime_{};
  std::array<char, 8> lastDate_{};
  std::uint8_t lastTimeSize_ = 0, lastDateSize_ = 0;
  std::array<GeoPoint, 64> batch_;
  std::size_t batched_ = 0;
  bool inRoute_ = false;
  std::int64_t routeNumber_ = 0;
  ReceiverLineReader reader_;
  // A route file's waypoints by name, the first of each name: latitude and longitude.
  std::unordered_map<std::string, std::pair<double, double>> routeWaypoints_;
};

}  // namespace wayferry

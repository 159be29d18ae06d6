// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The points of a receiver track log read into memory once, for the benchmarks that hand them
// to the figures and draw them: what a run hands its sink for each $PMGNTRK sentence.
//   $PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.00,A,,151226*77
//            latitude   longitude   altitude time         date
#pragma once

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/Figures.h"
#include "convert/TextPrims.h"
#include "convert/TimeText.h"

namespace wayferry::bench {

// Positions apart from times, so that a benchmark of positions alone streams only them.
struct TrackPoints {
  std::string text;
  std::vector<GeoPoint> positions;             // degrees
  std::vector<std::optional<KeptTime>> times;  // as a run reads them
};

// Degrees from "dddmm.mmm" and its hemisphere letter.
inline double Degrees(std::string_view field, std::string_view hemisphere) {
  const double value = DecimalValue(field);
  const double whole = static_cast<double>(static_cast<long long>(value / 100));
  const double degrees = whole + (value - whole * 100) / 60;
  return hemisphere == "S" || hemisphere == "W" ? -degrees : degrees;
}

inline TrackPoints ReadTrackPoints(const char* path) {
  TrackPoints track;
  std::ifstream in(path, std::ios::binary);
  track.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const std::string_view text = track.text;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    line = line.substr(0, line.find('*'));
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
      const std::size_t comma = line.find(',', from);
      fields.push_back(line.substr(from, comma - from));
      if (comma == std::string_view::npos) break;
      from = comma + 1;
    }
    if (fields.size() < 11 || fields[0] != "$PMGNTRK") continue;
    track.positions.push_back({Degrees(fields[1], fields[2]), Degrees(fields[3], fields[4])});
    track.times.push_back(ReceiverTime(fields[7], fields[10]));
  }
  return track;
}

// Hands the points to a sink as a conversion of the track to GPX does: one path, a position and a
// time each.
inline void Feed(PointSink& sink, const TrackPoints& track) {
  sink.BeginPath(PathKind::kTrack, "");
  for (std::size_t i = 0; i < track.positions.size(); ++i) {
    sink.AddPoint(track.positions[i].latitude, track.positions[i].longitude);
    sink.AddTime(track.times[i]);
  }
}

}  // namespace wayferry::bench

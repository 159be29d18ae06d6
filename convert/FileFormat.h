// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The files the program reads and writes, and the extension each is written with.
#pragma once

#include <cstddef>
#include <string_view>

namespace wayferry {

enum class FileFormat {
  // The receiver's four, first and in this order, so that they index the arrays of a receiver's
  // files (ReceiverFileIndex).
  kWaypointFile,    // the receiver's waypoints, *.upt
  kRouteFile,       // the receiver's routes, *.rte
  kTrackFile,       // the receiver's track logs, *.log
  kGeocacheFile,    // the receiver's geocaches, *.gs
  kCoordinateText,  // the map program's coordinate text, *.txt
  kGpx,             // GPX 1.1 (read also 1.0), *.gpx
  kReceiverFiles,   // the receiver's files of what a GPX holds: waypoints, routes, tracks, caches
};

// The receiver's files: a waypoint file, a route file, a track log or a geocache file.
constexpr bool IsReceiverFile(FileFormat format) {
  return format == FileFormat::kWaypointFile || format == FileFormat::kRouteFile ||
         format == FileFormat::kTrackFile || format == FileFormat::kGeocacheFile;
}

// How many kinds of receiver file there are.
inline constexpr std::size_t kReceiverFileKinds = 4;

// A receiver file's place in an array of the four: waypoints 0, routes 1, tracks 2, caches 3.
constexpr std::size_t ReceiverFileIndex(FileFormat format) {
  return static_cast<std::size_t>(format);
}

// The extension an output of the format is named with: ".UPT", ".RTE", ".LOG", ".GS", ".TXT",
// ".gpx";
// empty for kReceiverFiles, several files that each take their own.
constexpr std::string_view FormatExtension(FileFormat format) {
  switch (format) {
    case FileFormat::kWaypointFile:
      return ".UPT";
    case FileFormat::kRouteFile:
      return ".RTE";
    case FileFormat::kTrackFile:
      return ".LOG";
    case FileFormat::kGeocacheFile:
      return ".GS";
    case FileFormat::kCoordinateText:
      return ".TXT";
    case FileFormat::kGpx:
      return ".gpx";
    case FileFormat::kReceiverFiles:
      break;
  }
  return {};
}

}  // namespace wayferry

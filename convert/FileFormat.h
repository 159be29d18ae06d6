// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The files the program reads and writes, and the extension each is written with.
#pragma once

#include <cstddef>
#include <string_view>

namespace wayferry {

enum class FileFormat {
  // The receiver's three, first and in this order, so that they index the arrays of a receiver's
  // files (ReceiverFileIndex).
  kWaypointFile,    // the receiver's waypoints, *.upt
  kRouteFile,       // the receiver's routes, *.rte
  kTrackFile,       // the receiver's track logs, *.log
  kCoordinateText,  // the map program's coordinate text, *.txt
  kGpx,             // GPX 1.1 (read also 1.0), *.gpx
  kReceiverFiles,   // the receiver's files of what a GPX holds: waypoints, routes, tracks
};

// The receiver's files: a waypoint file, a route file or a track log.
constexpr bool IsReceiverFile(FileFormat format) {
  return format == FileFormat::kWaypointFile || format == FileFormat::kRouteFile ||
         format == FileFormat::kTrackFile;
}

// A receiver file's place in an array of the three: waypoints 0, routes 1, tracks 2.
constexpr std::size_t ReceiverFileIndex(FileFormat format) {
  return static_cast<std::size_t>(format);
}

// The extension an output of the format is named with: ".UPT", ".RTE", ".LOG", ".TXT", ".gpx";
// empty for kReceiverFiles, several files that each take their own.
constexpr std::string_view FormatExtension(FileFormat format) {
  switch (format) {
    case FileFormat::kWaypointFile:
      return ".UPT";
    case FileFormat::kRouteFile:
      return ".RTE";
    case FileFormat::kTrackFile:
      return ".LOG";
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

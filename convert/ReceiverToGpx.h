// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The receiver's files to one GPX 1.1 file: waypoint files (*.upt), route files (*.rte), track
// logs (*.log) and geocache files (*.gs), any number of each, become one GPX holding all of them,
// in the order the schema wants: the waypoints of the waypoint and geocache files; the waypoints
// of the route files that no route names, then the routes; then the tracks. So trip.upt,
// trip.rte and trip.log dropped together give one trip.gpx (and trip.gs its own trip.gs.gpx, as
// an extension of other than three letters stays in the output's name).
//
// Field by field (ReceiverRecords.h names them, GpxWriter.h says how they are written):
// - $PMGNWPL: <wpt lat lon> with <ele> (metres), <name>, <cmt> (the comment), <sym> (the icon).
// - $PMGNGEO: <wpt> with the Groundspeak cache (Geocaches.h), among the waypoint files' <wpt>s
//   in the order of the inputs.
// - $PMGNRTE: one <rte> per route number of a file, in the order of the numbers' first
//   sentences, with <name> (the route name field) and <number>. Its <rtept>s are copies of the
//   file's waypoint sentence of each name the route sentences give (the first sentence of that
//   name); a name that no waypoint sentence of the file has is reported, and the route keeps its
//   other points.
// - $PMGNTRK: <trkpt> with <ele>, <time> (when both time and date are given) and
//   <fix>none</fix> for status V. A track is named by the track name field, else by the file's
//   name without its extension; a change of that name starts a new <trk>, as does a new file.
// Every sentence of every file is kept, whatever the file's name: a waypoint file's track
// sentences become a track as a track log's do, a geocache file's geocache sentences caches. A
// malformed line, or one of no sentence the receiver writes, is skipped and reported. Wrong or
// missing checksums are counted, the sentences kept. Inputs that hold no point at all are refused
// (EWrongKind, naming what they hold) and no GPX is written.
//
// Memory: waypoints and track points are written as they are read; a file with route sentences
// (a route file) is held while it is read (its waypoints come before the routes that decide which
// of them are <wpt>s). A file is scanned for the starts of waypoint and route sentences before it
// is read, and a file with track points is read again for them, after the waypoints and routes
// of every file; a track log without waypoint or route sentences is read once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/FileFormat.h"
#include "convert/PointSink.h"
#include "convert/TextFile.h"
#include "convert/XmlText.h"

namespace wayferry {

struct ReceiverInput {
  std::string path;
  FileFormat format;  // a receiver file's: kWaypointFile, kRouteFile, kTrackFile, kGeocacheFile
  // The file's bytes, when the caller holds them (the fuzz targets): read instead of the file,
  // which `path` then only names. They must outlive the conversion.
  std::optional<std::string_view> bytes = std::nullopt;
};

// How many line numbers a report gives of each kind of trouble.
inline constexpr std::size_t kReportedLines = 5;

// Lines of one file: how many, and the numbers (from 1) of the first kReportedLines.
struct LineTally {
  std::uint64_t count = 0;
  std::vector<std::uint64_t> first;
  void Add(std::uint64_t line);
};

struct FileLineTally {
  std::string file;  // as given
  LineTally lines;
};

// A route sentence's waypoint name that names no waypoint of its file.
struct UnresolvedRouteName {
  std::string file;
  std::uint64_t line = 0;
  std::string name;  // as written
};

struct ReceiverToGpxReport {
  std::uint64_t waypoints = 0;    // <wpt> written of waypoint and route files
  std::uint64_t geocaches = 0;    // <wpt> written of geocache files
  std::uint64_t routes = 0;       // <rte>
  std::uint64_t routePoints = 0;  // <rtept>
  std::uint64_t tracks = 0;       // <trk>
  std::uint64_t trackPoints = 0;  // <trkpt>
  // Lines skipped (malformed, or no sentence a receiver writes), for each file that has any.
  std::vector<FileLineTally> skippedLines;
  std::uint64_t badChecksums = 0;  // sentences with a wrong or missing checksum, kept
  std::vector<FileLineTally> checksumLines;  // their lines, for each file that has any
  std::uint64_t altitudesInFeet = 0;  // written in metres, as GPX has them
  std::uint64_t unresolvedNames = 0;
  std::vector<UnresolvedRouteName> firstUnresolved;  // the first kReportedLines of them
  XmlTextCounts text;  // names and comments read as Windows-1252, characters blanked
};

// "Wayferry Utility" and the program's version.
std::string GpxCreator();

struct ReceiverToGpxOptions {
  std::string creator = GpxCreator();  // the creator attribute of <gpx>
  PointSink* sink = nullptr;           // told each path and point written, when given
  // The read buffer of the inputs, in bytes: smaller in the fuzz target, whose inputs are small.
  std::size_t readBufferSize = InTextFile::kDefaultBufferSize;
};

// Converts the inputs into `output`, which the caller has assigned (Assign) and which this opens
// (Rewrite) and closes. Raises EInOutError when a file operation fails, EWrongKind when the
// inputs hold no point; the output is then discarded, and the folder left as it was.
ReceiverToGpxReport ConvertReceiverToGpx(const std::vector<ReceiverInput>& inputs,
                                         OutTextFile& output,
                                         const ReceiverToGpxOptions& options = {});

}  // namespace wayferry

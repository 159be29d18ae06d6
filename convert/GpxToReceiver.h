// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A GPX file (1.1 or 1.0) to the receiver's files: its <wpt>s to a waypoint file (.UPT), its
// <rte>s to a route file (.RTE), its <trk>s to a track log (.LOG), the <wpt>s that are geocaches
// (a geocaching GPX's, with a <groundspeak:cache>) to a geocache file (.GS, Geocaches.h), any of
// the four. When a geocache file is written, the caches go to it alone, and the waypoint file
// holds the other waypoints (parking, trailheads); otherwise caches are waypoints like any.
//
// Sentences in the receiver's own shape (ReceiverRecords.h lays them out), with true checksums,
// CR LF line ends and the terminator "$PMGNCMD,END*3D" last:
// - Waypoint file: one $PMGNWPL per <wpt>: latitude DDMM.mmmmm and longitude DDDMM.mmmmm (five
//   decimals of a minute), the altitude in whole metres from <ele> ("0257"; 0 without one, as
//   GPSBabel, like the receiver, reads no waypoint sentence without an altitude), name, comment
//   (<cmt>, cut to the room the sentence leaves it) and icon (<sym> as ReceiverIconCode makes it:
//   one of the receiver's 42 codes, "a" without one).
// - Route file: the waypoint sentences of the points the routes name, as in a waypoint file,
//   then each route's sentences, two waypoints each: "$PMGNRTE,count,place,c,route number,route
//   name,name,icon,name,icon", the last of an odd route ",name,icon,,a". Routes are numbered
//   from 1 in the order of the file. A route holds at most 42 waypoints (the request's
//   routeWaypoints): a longer one is simplified to that many, its first and last point among
//   them, chosen so that no original point lies far from the route written
//   (RouteSimplification.h), each such route reported; or, with splitRoutes, written whole as
//   consecutive routes, each starting at the waypoint where the one before ended, so that no leg
//   is lost, the parts after the first named "NAME (2)", "NAME (3)". A route without a name, or
//   one whose name leaves nothing, is named after the file and its place among the file's routes
//   ("trip 2"; "Route 2" when the file's name leaves nothing). A route's name is the same on all
//   its sentences, cut so that the longest of them fits. The points of a route are held until
//   its end: the memory a route takes grows with its points. A file of tracks and no routes may
//   be asked for routes (the request's tracksAsRoutes): each track becomes a route so.
// - Track log: one $PMGNTRK per <trkpt>: latitude DDMM.mmm, longitude DDDMM.mmm (three
//   decimals, as the receiver logs), altitude ("00100"), UTC time hhmmss.ss (rounded to the
//   hundredth, halves up, and carried into the seconds and on to the date, whatever the digits
//   of the GPX), A or V (for <fix>none</fix>), the track's name, UTC date ddmmyy. A track log
//   holds one track: each <trk> with points has its own (the request's trackOutput), and the
//   segments of a track become one track. A time outside 1980-2079, which ddmmyy cannot tell, is
//   left out (time and date empty). The track's name is cut to the room
//   of a sentence with a five-character altitude and thousandths of a second: 17 characters.
//
// Texts: names, comments and icons are made into what the receiver holds as ReceiverText.h says:
// printable ASCII (other scripts transliterated; ",", "*", "$" and control characters blanked),
// names of at most 20 characters, sentences of at most 82 bytes. Waypoint names are unique within
// each file written, after they are cut, as route sentences find their waypoints by name
// (ReceiverNames): a waypoint under a name already used for another position (or altitude,
// comment, icon) is renamed "NAME-2", "NAME-3", ...; one that repeats a waypoint already written
// exactly is written once. A point without a name gets the next free name of the receiver's kind,
// WPT001, WPT002, ...; one whose name leaves nothing, a name made of the file's and its place.
//
// One output is open at a time: the one being written; the others are set aside (OutTextFile::
// Park) and put in place together when the conversion completes.
//
// Failures leave the folder as it was, every output discarded: a GPX that is not well-formed or
// not GPX (GpxReader.h), a failing file operation, and a file that lacks what the request needs,
// with a message that says what it holds: "trip.gpx holds no routes: 12 waypoints, 1 track".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "convert/FileFormat.h"
#include "convert/Geocaches.h"
#include "convert/GpxLosses.h"
#include "convert/PointSink.h"
#include "convert/ReceiverText.h"
#include "convert/ReceiverToGpx.h"
#include "convert/TextFile.h"

namespace wayferry {

// Routes hold at most this many waypoints unless the request says otherwise. The receiver's
// maker states no limit; this is the size of the routes the text-to-route conversion makes.
inline constexpr std::size_t kMaxRouteWaypoints = 42;

struct GpxToReceiverRequest {
  // The receiver files wanted.
  bool waypoints = false, routes = false, tracks = false, geocaches = false;
  // true: every wanted kind must be in the file, or the conversion fails. false: the wanted kinds
  // that the file holds are written, and it fails only when the file holds none of them.
  bool everyWantedKind = true;
  // The output for a kind: an OutTextFile assigned to its path and not open, which stays alive
  // until the conversion returns. Called at most once per kind, when its first content comes
  // (so never for a kind the file lacks); the conversion opens, writes and closes or discards it.
  // It may raise (an output that must not be replaced): the conversion then fails. The format is
  // a receiver file's: kWaypointFile, kRouteFile, kTrackFile or kGeocacheFile.
  std::function<OutTextFile&(FileFormat)> output;
  // A track log holds one track: `output` gives the first track's, this the track log of each
  // track after it (`track` counting the tracks written from 1, so from 2 here), as `output`
  // gives one. When unset, a file of several tracks fails, saying how many it holds.
  std::function<OutTextFile&(std::uint64_t track)> trackOutput;
  PointSink* sink = nullptr;  // told each path and point written, when given
  // The most waypoints a route is written with (2 or more), and what becomes of a longer one:
  // simplified to that many (false) or split into parts of that many (true).
  std::size_t routeWaypoints = kMaxRouteWaypoints;
  bool splitRoutes = false;
  // Routes wanted from a file of tracks: when the file gives no route before its tracks, each
  // track is written as a route (as a route is, its segments joined), named by the track's name
  // or the file's, and not as a track.
  bool tracksAsRoutes = false;
};

// A route written with fewer points than it has.
struct SimplifiedRouteNote {
  std::string name;            // as written
  std::uint64_t points = 0;    // the route's
  std::uint64_t written = 0;   // the waypoints written
  double largestMetres = 0;    // of an original point from the written route
};

struct GpxToReceiverReport {
  // What the file holds.
  std::uint64_t waypoints = 0;    // <wpt>s
  std::uint64_t routes = 0;       // <rte>s with points
  std::uint64_t routePoints = 0;  // their <rtept>s
  std::uint64_t tracks = 0;       // <trk>s with points
  std::uint64_t trackPoints = 0;  // their <trkpt>s
  std::uint64_t caches = 0;       // <wpt>s with a geocache
  // What was written.
  // The files written, waypoints, routes, tracks, geocaches in that order.
  std::vector<std::string> outputs;
  std::uint64_t trackLogs = 0;  // track logs written, one per track
  std::uint64_t waypointSentences = 0;       // in the waypoint file
  std::uint64_t routeWaypointSentences = 0;  // in the route file
  std::uint64_t routesWritten = 0;           // in the route file, split parts counted
  std::uint64_t trackSentences = 0;          // in the track log
  std::uint64_t geocacheSentences = 0;       // in the geocache file
  // What changed on the way.
  std::uint64_t waypointsNotWritten = 0;  // <wpt>s of the file when no waypoint file is written
  std::uint64_t routesSplit = 0;          // routes written in parts
  std::uint64_t tracksWrittenAsRoutes = 0;  // tracksAsRoutes
  std::vector<SimplifiedRouteNote> routesSimplified;
  std::uint64_t longestRouteWritten = 0;  // waypoints of the longest route (or part) written
  std::uint64_t segmentsJoined = 0;       // track segments joined to the segment before
  ReceiverTextTally texts;                // names, comments and icons made receiver texts
  std::uint64_t namesGenerated = 0;       // for points without a name
  std::uint64_t namesSuffixed = 0;        // renamed, the name being taken
  std::uint64_t duplicatesMerged = 0;     // <wpt>s that repeat one written before exactly
  std::uint64_t timesLeftOut = 0;         // unreadable, or a year outside 1980-2079
  std::uint64_t elevationsLeftOut = 0;    // unreadable
  std::uint64_t emptyPaths = 0;           // routes and tracks without a point
  LineTally skippedPoints;                // points without a readable position, by line
  // <wpt>s that are no geocaches, when a geocache file is written and no waypoint file.
  std::uint64_t otherWaypointsNotWritten = 0;
  // What the geocache file could not keep as the GPX has it.
  GeocacheTally geocacheTally;
  // The elements the receiver's files have no place for, and the fields of points they drop.
  GpxLosses losses;
};

// Converts the GPX file at `input`. Raises Exception (and EInOutError) as the header says.
GpxToReceiverReport ConvertGpxToReceiver(const std::string& input,
                                         const GpxToReceiverRequest& request);

// The same for a GPX file already open (from its start), which the fuzz targets give as bytes.
GpxToReceiverReport ConvertGpxToReceiver(InTextFile& input, const GpxToReceiverRequest& request);

}  // namespace wayferry

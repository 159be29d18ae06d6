// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// GPX files read with expat, as a stream of events: the file is parsed in blocks that grow from
// 1 KiB to 64 KiB while they come full, and nothing of it is kept but the point being read.
//
// Read: GPX 1.1 (namespace http://www.topografix.com/GPX/1/1), GPX 1.0 (.../GPX/1/0) and a <gpx>
// in no namespace. Elements are taken in the namespace of the root alone, so extensions of other
// namespaces are passed over, as are the elements GPX has but the receiver does not keep (desc,
// link, ...) and unknown ones. Of each point: lat and lon, ele, time, name, cmt, sym, fix; of
// each route and track: its name. Track segments are reported as they start, so that a caller
// may join them. One extension is read: a geocaching GPX's <groundspeak:cache> of a <wpt>, at the
// element's place (as the site's GPX 1.0 files have it) or in its <extensions> (GPX 1.1), in
// any of the Groundspeak namespaces (Geocaches.h).
//
// Refused, each with the failure "line L, column C: ..." (File() is the input's name):
// - a file that is not well-formed XML (a truncated file, invalid UTF-8, ...), in expat's words;
// - a root element other than gpx of those namespaces ("not a GPX file: ...");
// - any external entity: no file and no URL is ever opened, and an external DTD is not read at
//   all; internal entities are expanded, within expat's bounds on amplification, which stop a
//   "billion laughs" file after a few megabytes of expansion;
// - elements nested deeper than kMaxGpxDepth, a kept text (name, comment, ...) longer than
//   kMaxGpxText, a single piece of markup (a tag, a comment, a declaration) longer than
//   kMaxGpxMarkup, found when the block that passes the bound has been read: bounds on
//   the memory a hostile file may take.
// Encodings: UTF-8, UTF-16, ISO-8859-1 and US-ASCII as expat knows them, and Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/Angles.h"
#include "convert/Geocaches.h"
#include "convert/TextFile.h"
#include "convert/TimeText.h"

namespace wayferry {

inline constexpr int kMaxGpxDepth = 256;
inline constexpr std::size_t kMaxGpxText = 1 << 20;
inline constexpr std::size_t kMaxGpxMarkup = 4 << 20;

// A wpt, rtept or trkpt. The views last until the event returns.
struct GpxPoint {
  Angle latitude;   // degrees north, -90 to 90
  Angle longitude;  // degrees east, -180 to 180
  bool hasElevation = false;
  double elevation = 0;  // metres
  bool hasTime = false;
  CivilTime time;                          // UTC
  std::string_view name, comment, symbol;  // as written (UTF-8), empty when absent
  bool noFix = false;                      // <fix>none</fix>
  bool unreadableElevation = false;        // an <ele> that is not a number: none is given
  bool unreadableTime = false;             // a <time> that ReadIsoTime refuses: none is given
  const GpxCache* cache = nullptr;         // a <wpt>'s <groundspeak:cache>, when it has one
  std::uint64_t line = 0;                  // of its start tag
};

// What a GPX file holds, in the order of the file. Any event may raise an exception, which ends
// the reading and leaves ReadGpx with it.
class GpxEvents {
 public:
  virtual ~GpxEvents() = default;
  virtual void Waypoint(const GpxPoint& point) = 0;
  // A route begins: at its first point, or at its end when it has none. `name` is empty when it
  // has no <name> before its points.
  virtual void BeginRoute(std::string_view name) = 0;
  virtual void RoutePoint(const GpxPoint& point) = 0;
  virtual void EndRoute() = 0;
  // A track begins: at its first segment, or at its end when it has none.
  virtual void BeginTrack(std::string_view name) = 0;
  virtual void BeginSegment() = 0;
  virtual void TrackPoint(const GpxPoint& point) = 0;
  virtual void EndTrack() = 0;
  // A point whose lat or lon is missing, not a number, or out of range; it is not handed out.
  virtual void SkippedPoint(std::uint64_t line) = 0;
  // An element passed over with all it holds: `element` its name (empty for one of another
  // namespace), `parent` the GPX element it stands in ("wpt", "rte", "gpx"; empty for another).
  virtual void PassedOver(std::string_view parent, std::string_view element) {
    static_cast<void>(parent);
    static_cast<void>(element);
  }
};

// Reads the GPX that `input` holds, open from its start (Reset or OpenBytes), to its end.
void ReadGpx(InTextFile& input, GpxEvents& events);

}  // namespace wayferry

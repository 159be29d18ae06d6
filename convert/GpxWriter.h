// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// A GPX 1.1 file written as its content streams in: nothing is kept but the line being written.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <gpx version="1.1" creator="Wayferry Utility 1.0.0" xmlns=... xsi:schemaLocation=...>
//     <wpt lat="32.057613000" lon="35.205761167"><ele>257</ele><name>HOME</name>
//          <cmt>Front door</cmt><sym>a</sym></wpt>                          (one line)
//     <rte>
//       <name>Hike day 1</name>
//       <number>1</number>
//       <rtept lat=... lon=...>...</rtept>                          (as a wpt)
//     </rte>
//     <trk>
//       <name>Hike</name>
//       <trkseg>
//         <trkpt lat=... lon=...><ele>100</ele><time>1998-12-15T10:15:20.5Z</time></trkpt>
//       </trkseg>
//     </trk>
//   </gpx>
//
// A geocache is a <wpt> of several lines, its Groundspeak cache in its <extensions> (Geocaches.h).
//
// The schema fixes the order: every wpt, then every rte, then every trk; inside a point ele, time,
// name, cmt, sym, fix; inside a route name, number, the points; inside a track name, then its
// segment. The caller keeps that order. Degrees have nine decimals (about 0.1 mm); elevations
// are metres with the decimals that hold them exactly; times are UTC with the fraction of a
// second as the receiver wrote it. An empty name, comment or icon gives no element; an unknown
// altitude no <ele>, a point without a time no <time>; <fix>none</fix> marks a point the
// receiver logged without a fix. Texts are written as XmlText.h says. Lines end in CR LF, as
// every file of the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/ReceiverRecords.h"
#include "convert/TextFile.h"
#include "convert/XmlText.h"

namespace wayferry {

class GpxWriter {
 public:
  // `out` must be open (Rewrite) for as long as the writer writes.
  explicit GpxWriter(OutTextFile& out) : out_(out) {}

  // The XML declaration and the <gpx> start tag; `creator` names the program and its version.
  void Begin(std::string_view creator);
  void Waypoint(const WaypointRecord& waypoint);
  // A geocache: a <wpt> with the Groundspeak cache in its extensions (Geocaches.h says how).
  void Geocache(const GeocacheRecord& cache);
  void BeginRoute(std::string_view name, std::int64_t number);
  void RoutePoint(const WaypointRecord& waypoint);
  void EndRoute();
  // A track of one segment.
  void BeginTrack(std::string_view name);
  void TrackPoint(const TrackPointRecord& point);
  void EndTrack();
  void End();

  const XmlTextCounts& TextCounts() const { return counts_; }

 private:
  void WritePoint(std::string_view indent, std::string_view tag, const WaypointRecord& waypoint);
  void WriteNamed(std::string_view indent, std::string_view tag, std::string_view text);
  // Appends "<tag>text</tag>" to line_.
  void AppendElement(std::string_view tag, std::string_view text);
  // Appends the position's start tag and the elevation, when known, to line_.
  void AppendPointStart(std::string_view tag, const Angle& latitude, const Angle& longitude,
                        const ReceiverAltitude& altitude);

  OutTextFile& out_;
  std::string line_;       // the line being built, its storage kept from line to line
  std::string elevation_;  // the elevation text of the track point being written
  XmlTextCounts counts_;
};

}  // namespace wayferry

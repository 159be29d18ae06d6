// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The receiver's sentences read field by field into typed records, for the conversions to GPX.
//
// A sentence is one line: "$", the sentence name, its fields each after a ",", then "*" and the
// NMEA 0183 checksum: the exclusive-or of every byte between "$" and "*", as two hexadecimal
// digits. A comma always ends a field; an empty field is nothing between two commas.
//
// Waypoint (waypoint files *.upt and the head of route files *.rte):
//   $PMGNWPL,3203.45678,N,03512.34567,E,0000257,M,HOME,Front door,a*20
//            ^^^^^^^^^^                               latitude DDMM.m...: every digit before
//                                                     the last two of the integer part is
//                                                     degrees, the rest minutes (any decimals)
//                       ^                             hemisphere N or S
//                         ^^^^^^^^^^^                 longitude DDDMM.m..., read the same way
//                                     ^               hemisphere E or W
//                                       ^^^^^^^ ^     altitude (any width, may be empty) and its
//                                                     unit, M for metres or F for feet
//                                                 ^^^^ waypoint name (may be empty)
//                                                      ^^^^^^^^^^ comment (may be empty)
//                                                                 ^ icon
// Track point (track logs *.log):
//   $PMGNTRK,3203.456,N,03512.345,E,00100,M,101520.5,A,Hike,151298*68
//            ^^^^^^^^^^^^^^^^^^^^^^ ^^^^^^^           position and altitude as in a waypoint
//                                           ^^^^^^^^  UTC time hhmmss with an optional fraction
//                                                     of any length (may be empty)
//                                                    ^ A for a valid fix, V for none
//                                                      ^^^^ track name (may be empty)
//                                                           ^^^^^^ UTC date ddmmyy (may be
//                                                                  empty); years 80-99 are
//                                                                  19xx, 00-79 20xx
// Route (route files, after their waypoints):
//   $PMGNRTE,2,1,c,1,Hike day 1,HOME,a,FORD,a*58
//            ^                                        sentences of this route
//              ^                                      place of this sentence, from 1
//                ^                                    route type, c or m
//                  ^                                  route number
//                    ^^^^^^^^^^                       route name (may be empty)
//                               ^^^^ ^ ^^^^ ^         waypoint name and icon, in pairs; the last
//                                                     pair of a route's last sentence may be
//                                                     empty (",,a")
// The route name field belongs to the receivers that name their routes (the eXplorist, and the
// route files this program writes); older receivers leave it out and write the pairs right after
// the route number, the last sentence of a route of an odd count holding one pair and an empty
// field: "$PMGNRTE,6,6,c,1,40A,a,*0D". A file holds one shape, which its route sentences
// together tell (RouteShapeTally): the named shape has an odd count of fields after the route
// number in every sentence (a name and pairs), the older an even count (pairs alone) in all but
// such a last sentence. A single sentence read without the file's shape is told by its parity.
//
// Geocache (geocache files *.gs), the maker's own example, one line of 104 bytes with CR LF:
//   $PMGNGEO,3343.072,S,15029.674,E,0000,F,GCGC5V,Sleepy's Legacy,Riblit,,
//            Multi-Cache,0407103,1207103,,*0E
// Latitude to altitude unit as in a waypoint ("0000,F" is the unit's own "no altitude"); then
// the cache id (the GC code), the cache name, the owner, the hint (empty here), the type as
// geocaching spells it, the dates placed and last found as ddmmyyy with the year counted from
// 1900 ("0407103" is 4 July 2003; either may be empty), difficulty and terrain ("2.5"; empty
// here). Commas beyond the sixteen fields belong to the hint. Geocache sentences pass the NMEA
// limit of 82 bytes in the maker's own files, and are read whatever their length.
//
// The header "$PMGNFMT,..." and the terminator "$PMGNCMD,END*3D" carry nothing and pass, as do
// blank lines. Any other line, and a sentence whose numbers cannot be read (a position out of
// range, minutes of 60 or more, a time of 25 o'clock), is malformed. A checksum that is wrong or
// missing does not make a sentence malformed: files that older software wrote carry fixed
// digits there; the record says so and the caller counts it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/Angles.h"
#include "convert/TimeText.h"

namespace wayferry {

enum class ReceiverSentence {
  kWaypoint,    // $PMGNWPL
  kTrackPoint,  // $PMGNTRK
  kRoute,       // $PMGNRTE
  kGeocache,    // $PMGNGEO
  kPassed,      // $PMGNFMT, $PMGNCMD,END, a blank line
  kMalformed,
};

// Reads a position field "DDMM.m..." with its hemisphere letter into an angle that is exact when
// the minutes have at most seven decimals (within that range the exact value never lies on a
// half of 10^-9 degree, so its nanodegrees are the digits FixedText gives `degrees` too).
// `maxDegrees` is 90 for a latitude (hemispheres N, S) and 180 for a longitude (E, W). False when
// the field is not digits with at most one ".", the minutes reach 60, or the angle exceeds the
// maximum. A longitude of exactly 180 degrees, east or west, is given as -180, the one GPX allows.
bool ReadReceiverAngle(std::string_view field, std::string_view hemisphere, int maxDegrees,
                       Angle& angle);

// An altitude field and its unit.
struct ReceiverAltitude {
  bool known = false;  // false for an empty field, an unreadable one or an unknown unit
  double metres = 0;   // feet are converted: 1 ft = 0.3048 m exactly
  // Decimals that hold the value exactly: those written, four more for feet (0.3048 has four).
  int decimals = 0;
  bool feet = false;  // written in feet
};
ReceiverAltitude ReadReceiverAltitude(std::string_view field, std::string_view unit);

struct WaypointRecord {
  Angle latitude, longitude;
  ReceiverAltitude altitude;
  std::string_view name, comment, icon;  // bytes as written; the comment is everything between
                                         // the name and the icon, commas included
};

struct TrackPointRecord {
  Angle latitude, longitude;
  ReceiverAltitude altitude;
  bool hasTime = false;  // both time and date were given
  CivilTime time;
  std::string_view timeField, dateField;  // as written
  bool noFix = false;                     // status V
  std::string_view trackName;
};

// A date of a geocache sentence; year 0 for none.
struct GeocacheDate {
  int year = 0, month = 0, day = 0;
  bool Known() const { return year != 0; }
  friend bool operator==(const GeocacheDate&, const GeocacheDate&) = default;
};

// Reads a geocache date "ddmmyyy": day, month and the year counted from 1900 in the digits after
// them (one to three: "0407103" is 4 July 2003, "311299" 31 December 1999); an empty field is no
// date. False for another shape or a day the month does not have.
bool ReadGeocacheDate(std::string_view field, GeocacheDate& date);

// A geocache, as a geocache sentence holds it or as it is to be written to one.
struct GeocacheRecord {
  Angle latitude, longitude;
  ReceiverAltitude altitude;  // not known for "0000,F", the unit's own "none"
  std::string_view id, name, owner, hint, type;
  GeocacheDate placed, lastFound;
  std::string_view difficulty, terrain;  // "2.5", or empty
};

struct RouteStop {
  std::string_view name, icon;
};

// The shape of a file's route sentences; kByParity tells each sentence's alone.
enum class RouteShape { kByParity, kNamed, kUnnamed };

struct RouteRecord {
  std::int64_t sentences = 0;  // of this route
  std::int64_t place = 0;      // of this sentence in its route
  char type = 'c';
  std::int64_t number = 0;  // the route's number
  bool hasName = false;     // the route name field is present (even if empty)
  std::string_view name;
  std::vector<RouteStop> stops;  // in order; pairs whose name is empty are left out
  // The fields after the route number, and whether the last of them is empty.
  std::size_t fieldsAfterNumber = 0;
  bool lastFieldEmpty = false;
};

// The shape of a file's route sentences, from all of them: the older shape when one has an even
// count of fields after the route number, or when every one is a lone pair and an empty field
// (a file of one-waypoint routes); the named shape otherwise.
class RouteShapeTally {
 public:
  void Add(const RouteRecord& route) {
    ++sentences_;
    if (route.fieldsAfterNumber % 2 == 0) ++even_;
    if (route.fieldsAfterNumber == 3 && route.lastFieldEmpty) ++lonePairs_;
  }
  RouteShape Shape() const {
    return even_ > 0 || (sentences_ > 0 && lonePairs_ == sentences_) ? RouteShape::kUnnamed
                                                                       : RouteShape::kNamed;
  }

 private:
  std::uint64_t sentences_ = 0, even_ = 0, lonePairs_ = 0;
};

// One line read. The views point into the line and last until the next Read.
struct ReceiverRecord {
  ReceiverSentence kind = ReceiverSentence::kMalformed;
  bool checksumGood = false;  // for waypoints, track points and routes
  WaypointRecord waypoint;
  TrackPointRecord trackPoint;
  RouteRecord route;
  GeocacheRecord geocache;
};

// Reads lines, keeping its storage from line to line.
class ReceiverLineReader {
 public:
  // Reads one line (without its line end; trailing blanks and control characters are ignored).
  const ReceiverRecord& Read(std::string_view line);
  // How route sentences are read from now on (kByParity at first).
  void SetRouteShape(RouteShape shape) { routeShape_ = shape; }

 private:
  // Fields 1 to 6, latitude to altitude unit; false when the position cannot be read.
  bool ReadPosition(Angle& latitude, Angle& longitude, ReceiverAltitude& altitude) const;
  // The fields from `first` to the one before the last, with the commas between them.
  std::string_view FieldsFrom(std::size_t first) const;
  void ReadWaypoint();
  void ReadTrackPoint();
  void ReadRoute();
  void ReadGeocache();

  std::vector<std::string_view> fields_;  // the sentence name first
  ReceiverRecord record_;
  RouteShape routeShape_ = RouteShape::kByParity;
};

// The exclusive-or of the bytes of a text: the NMEA 0183 checksum of a sentence's body.
unsigned char XorOfBytes(std::string_view text);

// Writes an altitude in metres: its decimals, with trailing zeros of the fraction dropped
// (and the point when none is left). Appends to `out`.
void AppendMetres(std::string& out, const ReceiverAltitude& altitude);

}  // namespace wayferry

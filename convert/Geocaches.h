// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// Geocaches: the receiver's geocache files (*.gs, in its Geocaches folder) and the geocaching GPX
// they are made of and give back.
//
// A geocache file holds one $PMGNGEO sentence per cache (ReceiverRecords.h lays it out) and the
// terminator; the unit offers its "nearest cache" and name searches from it, and picks a cache's
// icon by its type. The sentence is written from a geocaching GPX's <wpt> with a
// <groundspeak:cache> (namespaces http://www.groundspeak.com/cache/1/0, /1/0/1 and /1/1, at the
// element's place as the site's GPX 1.0 files have it, or in the <wpt>'s <extensions>):
//
//   field            from the GPX                               written
//   position         lat, lon                                   DDMM.mmm,N DDDMM.mmm,E (as the
//                                                               unit's own files)
//   altitude         <ele>                                      whole metres "0257,M"; "0000,F",
//                                                               the unit's own, without one
//   cache id         <name> (the GC code)                       a receiver name
//   name             <groundspeak:name>                         a receiver name; the id if empty
//   owner            <groundspeak:owner>, else <placed_by>      a receiver name
//   hint             <groundspeak:encoded_hints> (which holds   receiver text, cut to the 50
//                    the hint as plain text)                    characters a unit shows
//   type             <groundspeak:type>                         as written, but "Unknown Cache",
//                                                               which the unit knows as "Mystery
//                                                               Cache"
//   date placed      the <wpt>'s <time>, its UTC date           ddmmyyy, the year from 1900
//   date last found  the latest <groundspeak:log> of type       ddmmyyy; empty without one
//                    "Found it"
//   difficulty,      <groundspeak:difficulty>, <terrain>        one decimal, "2.5"
//   terrain
//
// Receiver names and texts are made as ReceiverText.h says: printable ASCII, other scripts
// transliterated, "," "*" "$" and control characters blanked, names cut to 20 characters. The
// NMEA limit of 82 bytes a line, which the other receiver files keep, is not kept here: the
// maker's own geocache lines pass it (104 bytes in its example), and a cache's id, name, owner
// and type alone take it up, so that cutting the hint to it would leave no cache a hint. The
// hint is cut instead to what the unit shows of it (a peer's report from real units).
//
// What the sentence has no place for is counted, for one warning: logs, descriptions, attributes,
// container sizes and travel bugs. More than 200 caches in one file are warned of (a peer reports
// that units stop there).
//
// Back to GPX (GpxWriter::Geocache): a <wpt> with <ele> (when the altitude is known), <time> (the
// date placed), <name> (the id), <desc> (the cache's name), <sym>Geocache</sym> and
// <type>Geocache|TYPE</type>, and in its <extensions> a <cache> of the Groundspeak 1.0.1
// namespace, written as that namespace's default so that the GPX 1.1 schema holds and GPSBabel
// 1.8, which knows caches in <extensions> only by the unprefixed name, reads it: name,
// placed_by and owner (the owner), type ("Unknown Cache" for "Mystery Cache"), difficulty,
// terrain, encoded_hints, and the date last found as a log of type "Found it".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/ReceiverRecords.h"
#include "convert/ReceiverText.h"

namespace wayferry {

struct GpxPoint;

// The most characters of a hint that the unit shows, and that a geocache file keeps.
inline constexpr std::size_t kGeocacheHintLength = 50;
// More caches than this in one file are warned of.
inline constexpr std::uint64_t kGeocachesPerFileWarned = 200;
// The Groundspeak namespace of the caches written.
inline constexpr std::string_view kGroundspeakNamespace = "http://www.groundspeak.com/cache/1/0/1";

// True for the namespaces of a geocaching GPX's caches: http://www.groundspeak.com/cache/1/0,
// /1/0/1 and /1/1.
bool IsGroundspeakNamespace(std::string_view space);

// The date of an ISO 8601 time ("2003-07-04T07:00:00Z") as written, not taken to UTC: the day
// the site gives, whatever the offset after it; none for a text ReadIsoTime does not read.
GeocacheDate GeocacheDateOfIsoTime(std::string_view text);

// A <groundspeak:cache> as a geocaching GPX gives it: its texts as written (UTF-8), empty when
// absent, and what it holds that a geocache file has no place for.
struct GpxCache {
  std::string_view name, owner, placedBy, type, difficulty, terrain, hint;
  GeocacheDate placed;     // the <wpt>'s <time>, as GeocacheDateOfIsoTime reads it
  GeocacheDate lastFound;  // of the latest log of type "Found it"; none without one
  std::uint64_t logs = 0, descriptions = 0, attributes = 0, containers = 0, travelBugs = 0;
};

// What making geocache sentences changed or could not keep.
struct GeocacheTally {
  std::uint64_t hintsCut = 0;        // longer than kGeocacheHintLength
  std::uint64_t datesLeftOut = 0;    // of a year before 1900 or after 2899
  std::uint64_t ratingsLeftOut = 0;  // difficulties and terrains that are no number of 0 to 9.9
  // What a sentence has no place for.
  std::uint64_t logs = 0, descriptions = 0, attributes = 0, containers = 0, travelBugs = 0;

  GeocacheTally& operator+=(const GeocacheTally& other);
  // Counts what the cache holds that a sentence has no place for.
  void CountNotKept(const GpxCache& cache);
};

// The fields of a <groundspeak:cache> gathered while a GPX reader reads its elements, which it
// hands on as they come: Start at each element inside the cache, Text with its characters, End
// at its end. `level` counts from 1 for the cache's children.
class GpxCacheFields {
 public:
  // A new cache begins.
  void Clear();
  // An element begins; `local` is its name in the cache's namespace, empty for another namespace.
  void Start(std::string_view local, int level);
  // Where the text of the current element is kept, when it is kept; nullptr otherwise, the text
  // then going to Note.
  std::string* Target() { return target_; }
  void Note(std::string_view text);
  void End(int level);
  // The cache; its views last until the next Clear.
  GpxCache View() const;

 private:
  enum class Counted : unsigned char { kNone, kDescription, kContainer };
  enum Field : unsigned char {
    kName,
    kOwner,
    kPlacedBy,
    kType,
    kDifficulty,
    kTerrain,
    kHint,
    kLogDate,
    kLogType,
    kFieldCount
  };

  std::string fields_[kFieldCount];
  std::string* target_ = nullptr;
  bool inLog_ = false, inLogs_ = false, inAttributes_ = false, inTravelBugs_ = false;
  Counted counted_ = Counted::kNone;
  bool countedHasText_ = false;
  GeocacheDate lastFound_;
  std::uint64_t logs_ = 0, descriptions_ = 0, attributes_ = 0, containers_ = 0, travelBugs_ = 0;
};

// The receiver's spelling of a GPX cache type, and the GPX spelling of a receiver's.
std::string_view ReceiverCacheType(std::string_view gpxType);
std::string_view GpxCacheType(std::string_view receiverType);

// The geocache of a <wpt> that has one (point.cache), its id `madeId` when that is not empty
// (for a point without a name); its views last as long as the point's.
GeocacheRecord GeocacheOfPoint(const GpxPoint& point, std::string_view madeId = {});

// Writes the sentence of `cache` into `line` (replacing what it held), with its checksum and
// without a line end. Its texts may be any bytes; `id` should not be empty. What making them
// receiver texts changed goes to `texts` (names transliterated or cut, characters blanked), the
// rest to `tally`.
void PutGeocacheSentence(std::string& line, const GeocacheRecord& cache, ReceiverTextTally& texts,
                         GeocacheTally& tally);

// The warnings of a tally and of `written` caches in one file, each as the status panel says it
// and as the command line says it; none when there is nothing to say.
struct GeocacheNote {
  std::string shortText, text;
};
std::vector<GeocacheNote> GeocacheNotes(const GeocacheTally& tally, std::uint64_t written);

}  // namespace wayferry

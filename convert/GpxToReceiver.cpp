// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/GpxToReceiver.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "convert/Errors.h"
#include "convert/Geocaches.h"
#include "convert/GpxReader.h"
#include "convert/MappedArray.h"
#include "convert/OutLine.h"
#include "convert/ReceiverRecords.h"
#include "convert/ReceiverText.h"
#include "convert/RouteSimplification.h"
#include "convert/Sentences.h"
#include "convert/TextPrims.h"
#include "convert/TimeText.h"
#include "convert/XmlText.h"

namespace wayferry {

namespace {

constexpr int kWaypointMinuteDecimals = 5;
constexpr int kTrackMinuteDecimals = 3;
constexpr int kWaypointAltitudeWidth = 4;  // "0000", as in the program's waypoint files
constexpr int kTrackAltitudeWidth = 5;     // "00100", as in the receiver's track logs

// The longest track sentence without its altitude, track name and fraction of a second.
constexpr std::size_t kTrackSentence = 96;

// A track sentence but its name, with a five-character altitude and a time in thousandths of a
// second: the room it leaves is the track name's.
constexpr std::size_t kTrackSentenceWithoutName =
    std::string_view("$PMGNTRK,DDMM.mmm,N,DDDMM.mmm,E,00000,M,hhmmss.fff,A,,ddmmyy*hh").size();
constexpr std::size_t kTrackNameLength = kSentenceBytes - kTrackSentenceWithoutName;
static_assert(kTrackNameLength > 0 && kTrackNameLength <= kReceiverNameLength);

// The waypoint sentence's characters besides the fields that the signature holds, the name, the
// comment and the icon: "$PMGNWPL," before, three commas between, "*hh" after.
constexpr std::size_t kWaypointSentenceFrame = 9 + 3 + 3;

// Ends the sentence that begins with "$" at `start` and ends at `end` with "*" and its checksum.
char* PutChecksum(const char* start, char* end) {
  const unsigned char sum = XorOfBytes({start + 1, static_cast<std::size_t>(end - start - 1)});
  *end++ = '*';
  *end++ = kHexDigits[sum >> 4];
  *end++ = kHexDigits[sum & 0xF];
  return end;
}

void AppendPadded(std::string& out, std::int64_t value, int width) {
  std::array<char, 24> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const auto length = static_cast<int>(end - digits.data());
  if (length < width) out.append(static_cast<std::size_t>(width - length), '0');
  out.append(digits.data(), end);
}

// Appends "DDMM.m...,N" or "DDDMM.m...,E" (Angles.h).
void AppendMinutes(std::string& out, const Angle& angle, bool latitude, int decimals) {
  char text[32];
  out.append(text, WriteMinutes(angle, latitude, decimals, text));
}

// The altitude field of a point, as the receiver writes it: whole metres (rounded half away
// from zero), zero-filled to `width` with the sign counted ("0257", "-012"); 0 without an
// elevation, as GPSBabel and the receiver read no empty altitude in a waypoint sentence.
void AppendAltitude(std::string& out, const GpxPoint& point, int width, std::string& scratch) {
  const double metres = point.hasElevation ? point.elevation : 0.0;
  if (std::fabs(metres) < 1e15) {
    const std::int64_t whole = std::llround(metres);
    if (whole < 0) out += '-';
    AppendPadded(out, whole < 0 ? -whole : whole, whole < 0 ? width - 1 : width);
    return;
  }
  scratch.clear();
  AppendDecimalText(scratch, metres, {.precision = 18, .decimals = 0});
  out += scratch;
}

std::string Counted(std::uint64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// The points of the route being read, kept until its end decides which of them are written. A
// route may hold millions, so a point takes 24 bytes, in two arrays that grow without copying:
// its position's degrees, which the simplification reads as one array, and its elevation in
// whole metres (all that its waypoint sentence writes) with its flags. The nanodegrees of an
// exact position are the degrees' own, rounded. What few points have besides (texts, nanodegrees
// that the degrees do not give back, an elevation beyond 32 bits) is held apart, by index.
class HeldPoints {
 public:
  void Clear() {
    positions_.Clear();
    compact_.Clear();
    rare_.clear();
    texts_.clear();
  }
  std::size_t Size() const { return positions_.Size(); }
  void Add(const GpxPoint& point) {
    std::uint8_t flags = (point.latitude.exact ? kLatitudeExact : 0) |
                         (point.longitude.exact ? kLongitudeExact : 0) |
                         (point.hasElevation ? kHasElevation : 0) |
                         (point.unreadableElevation ? kUnreadableElevation : 0);
    const bool whole = !point.hasElevation || std::fabs(point.elevation) < kLargestMetres;
    const std::int32_t metres =
        point.hasElevation && whole ? static_cast<std::int32_t>(std::llround(point.elevation)) : 0;
    if (!whole || !point.name.empty() || !point.comment.empty() || !point.symbol.empty() ||
        !Derived(point.latitude) || !Derived(point.longitude)) {
      flags |= kRare;
      // A text of a point is at most the reader's largest element, well within 32 bits.
      rare_.push_back({Size(), point.latitude.nanodegrees, point.longitude.nanodegrees,
                       point.elevation, texts_.size(),
                       static_cast<std::uint32_t>(point.name.size()),
                       static_cast<std::uint32_t>(point.comment.size()),
                       static_cast<std::uint32_t>(point.symbol.size())});
      texts_ += point.name;
      texts_ += point.comment;
      texts_ += point.symbol;
    }
    positions_.PushBack({point.latitude.degrees, point.longitude.degrees});
    compact_.PushBack({metres, flags});
  }
  std::span<const GeoPoint> Positions() const { return positions_.View(); }
  // The point at `i`, as its waypoint sentence needs it (an elevation within 32 bits in whole
  // metres); its texts view the ones held, which last until the next Add or Clear.
  GpxPoint Point(std::size_t i) const {
    const Compact& compact = compact_[i];
    GpxPoint point;
    point.latitude = {positions_[i].latitude, 0, (compact.flags & kLatitudeExact) != 0};
    point.longitude = {positions_[i].longitude, 0, (compact.flags & kLongitudeExact) != 0};
    for (Angle* angle : {&point.latitude, &point.longitude}) {
      if (angle->exact) angle->nanodegrees = NanodegreesOf(angle->degrees);
    }
    point.elevation = compact.metres;
    point.hasElevation = (compact.flags & kHasElevation) != 0;
    point.unreadableElevation = (compact.flags & kUnreadableElevation) != 0;
    if ((compact.flags & kRare) == 0) return point;
    const Rare& rare =
        *std::lower_bound(rare_.begin(), rare_.end(), i,
                          [](const Rare& r, std::size_t index) { return r.index < index; });
    point.latitude.nanodegrees = rare.latitudeNanodegrees;
    point.longitude.nanodegrees = rare.longitudeNanodegrees;
    point.elevation = rare.elevation;
    const std::string_view texts = std::string_view(texts_).substr(
        rare.textsStart, std::size_t{rare.nameSize} + rare.commentSize + rare.symbolSize);
    point.name = texts.substr(0, rare.nameSize);
    point.comment = texts.substr(rare.nameSize, rare.commentSize);
    point.symbol = texts.substr(rare.nameSize + rare.commentSize);
    return point;
  }

 private:
  enum Flag : std::uint8_t {
    kLatitudeExact = 1,
    kLongitudeExact = 2,
    kHasElevation = 4,
    kUnreadableElevation = 8,
    kRare = 16,  // rare_ holds more of the point
  };
  static constexpr double kLargestMetres = 2e9;  // rounds within 32 bits

  // Exact to the unit for any degrees of nine decimals at most, read as the nearest double.
  static std::int64_t NanodegreesOf(double degrees) { return std::llround(degrees * 1e9); }
  static bool Derived(const Angle& angle) {
    return !angle.exact || NanodegreesOf(angle.degrees) == angle.nanodegrees;
  }

  struct Compact {
    std::int32_t metres;  // the elevation rounded, or 0
    std::uint8_t flags;
  };
  struct Rare {
    std::size_t index;
    std::int64_t latitudeNanodegrees, longitudeNanodegrees;
    double elevation;
    std::size_t textsStart;  // of the point's name, comment and symbol in texts_, in that order
    std::uint32_t nameSize, commentSize, symbolSize;
  };

  MappedArray<GeoPoint> positions_;  // kept from route to route, as are the others
  MappedArray<Compact> compact_;
  std::vector<Rare> rare_;
  std::string texts_;
};

class Conversion final : public GpxEvents {
 public:
  Conversion(const std::string& inputName, const GpxToReceiverRequest& request)
      : inputName_(inputName),
        request_(request),
        fileStem_(ReceiverFileStem(inputName)),
        waypointNames_(fileStem_),
        routeNames_(fileStem_) {}

  GpxToReceiverReport Run(InTextFile& input) {
    try {
      ReadGpx(input, *this);
      RequireOneTrackPerLog();
      RequireWhatIsWanted();
      Finish();
    } catch (...) {
      for (OutTextFile* output : outputs_) {
        if (output != nullptr) output->Discard();
      }
      for (OutTextFile* output : moreTrackLogs_) output->Discard();
      throw;
    }
    return std::move(report_);
  }

  void Waypoint(const GpxPoint& point) override {
    ++report_.waypoints;
    if (point.cache != nullptr) ++report_.caches;
    const bool geocache = point.cache != nullptr && request_.geocaches;
    if (!geocache && !request_.waypoints) {
      ++(request_.geocaches ? report_.otherWaypointsNotWritten : report_.waypointsNotWritten);
      return;
    }
    OutTextFile& out = Output(geocache ? FileFormat::kGeocacheFile : FileFormat::kWaypointFile);
    // A cache's time is the date it was placed, which its geocache sentence keeps.
    if (point.hasTime && !geocache) report_.losses.Add("waypoint time", "waypoint times");
    // Waypoints after a route or a track (a file out of the schema's order) are a new path.
    if (!inWaypoints_ && request_.sink != nullptr) {
      request_.sink->BeginPath(PathKind::kWaypoints, {});
    }
    inWaypoints_ = true;
    if (geocache) {
      WriteGeocacheSentence(out, point);
      AddSinkPoint(point);
      return;
    }
    bool isNew;
    WriteWaypointSentence(out, point, waypointNames_, isNew);
    if (!isNew) {
      ++report_.duplicatesMerged;
      return;
    }
    ++report_.waypointSentences;
    AddSinkPoint(point);
  }

  void BeginRoute(std::string_view name) override {
    routeName_.clear();
    routeNameTally_ = {};
    AppendReceiverName(routeName_, name, routeNameTally_);
    routePoints_ = 0;
    held_.Clear();
  }

  void RoutePoint(const GpxPoint& point) override {
    if (routePoints_++ == 0) ++report_.routes;
    ++report_.routePoints;
    if (!request_.routes) return;
    Output(FileFormat::kRouteFile);
    if (point.hasTime) report_.losses.Add("route point time", "route point times");
    held_.Add(point);
  }

  void EndRoute() override {
    if (routePoints_ == 0) ++report_.emptyPaths;
    if (held_.Size() == 0) return;
    WriteHeldRoute(report_.routes);
    report_.texts += routeNameTally_;
  }

  void BeginTrack(std::string_view name) override {
    // Tracks become routes where routes are wanted and the file has given none (in the order GPX
    // has, routes come before tracks).
    trackAsRoute_ = request_.tracksAsRoutes && report_.routes == 0;
    if (trackAsRoute_) BeginRoute(name);
    trackName_.clear();
    trackNameTally_ = {};
    AppendReceiverName(trackName_, name, trackNameTally_, kTrackNameLength);
    if (trackName_.empty() && !name.empty()) {
      trackName_ = MadeReceiverName(fileStem_, report_.tracks + 1, kTrackNameLength);
    }
    trackSegments_ = 0;
    trackPoints_ = 0;
    trackLog_ = nullptr;
  }

  void BeginSegment() override {
    if (++trackSegments_ > 1 && (request_.tracks || trackAsRoute_)) ++report_.segmentsJoined;
    segmentBegins_ = trackSegments_ > 1;
  }

  void TrackPoint(const GpxPoint& point) override {
    if (trackPoints_++ == 0) {
      ++report_.tracks;
      if (request_.tracks) report_.texts += trackNameTally_;
      if (request_.tracks && request_.sink != nullptr) {
        request_.sink->BeginPath(PathKind::kTrack, trackName_);
        request_.sink->Gap();  // nor across the gap from a track of the same name before
        inWaypoints_ = false;
      }
      if (request_.tracks && !trackAsRoute_) trackLog_ = OpenTrackLog();
    } else if (segmentBegins_ && request_.tracks && request_.sink != nullptr) {
      // The figures measure no line across the gap between two segments.
      request_.sink->Gap();
    }
    segmentBegins_ = false;
    ++report_.trackPoints;
    if (trackAsRoute_) {
      Output(FileFormat::kRouteFile);
      held_.Add(point);
      return;
    }
    if (trackLog_ == nullptr) return;
    OutTextFile& out = Current(*trackLog_);
    if (!point.name.empty()) report_.losses.Add("track point name", "track point names");
    if (!point.comment.empty()) report_.losses.Add("track point comment", "track point comments");
    if (!point.symbol.empty()) report_.losses.Add("track point symbol", "track point symbols");
    altitude_.clear();
    AppendAltitude(altitude_, point, kTrackAltitudeWidth, scratch_);
    char time[9], date[6];
    const UtcTime moment = point.hasTime ? HundredthsOf(point.time) : UtcTime{};
    const bool dated = point.hasTime && WriteReceiverHundredths(moment, time, date);
    if (!dated && (point.hasTime || point.unreadableTime)) ++report_.timesLeftOut;
    if (point.unreadableElevation) ++report_.elevationsLeftOut;
    const std::size_t room = kTrackSentence + altitude_.size() + trackName_.size() + 2;
    WriteLineOfAtMost(out, room, line_, [&](char* start) {
      char* p = PutText(start, "$PMGNTRK,");
      p = WriteMinutes(point.latitude, true, kTrackMinuteDecimals, p);
      *p++ = ',';
      p = WriteMinutes(point.longitude, false, kTrackMinuteDecimals, p);
      *p++ = ',';
      p = PutText(p, altitude_);
      p = PutText(p, ",M,");
      if (dated) p = PutText(p, {time, 9});  // hhmmss.ss, as the receiver logs
      p = PutText(p, point.noFix ? ",V," : ",A,");
      p = PutText(p, trackName_);
      *p++ = ',';
      if (dated) p = PutText(p, {date, 6});
      return PutChecksum(start, p);
    });
    ++report_.trackSentences;
    if (request_.sink != nullptr) {
      request_.sink->AddPoint(point.latitude.degrees, point.longitude.degrees);
      if (dated) {
        // The GPX file's own time, with the digits it writes (nine at most).
        KeptTime kept = KeptTimeOf(point.time);
        kept.fractionDigits = std::min(kept.fractionDigits, 9);
        request_.sink->AddTime(kept);
      }
    }
  }

  void EndTrack() override {
    if (trackPoints_ == 0) ++report_.emptyPaths;
    if (trackLog_ != nullptr) {
      // A track log holds one track: it is whole, and set aside until the conversion completes.
      Current(*trackLog_).WriteLine(kTerminator);
      trackLog_->Park();
      trackLog_ = nullptr;
    }
    if (!trackAsRoute_ || held_.Size() == 0) return;
    WriteHeldRoute(++report_.tracksWrittenAsRoutes);
    report_.texts += routeNameTally_;
  }

  void SkippedPoint(std::uint64_t line) override { report_.skippedPoints.Add(line); }
  void PassedOver(std::string_view parent, std::string_view element) override {
    report_.losses.PassedOver(parent, element);
  }

 private:
  // The output of a kind, opened when first asked for and made the one open.
  OutTextFile& Output(FileFormat format) {
    OutTextFile*& output = outputs_[ReceiverFileIndex(format)];
    if (output == nullptr) {
      OutTextFile& assigned = request_.output(format);
      output = &assigned;
      return Open(assigned);
    }
    return Current(*output);
  }

  // Opens a new output, setting the one open before aside.
  OutTextFile& Open(OutTextFile& file) {
    if (current_ != nullptr) current_->Park();
    current_ = nullptr;
    file.Rewrite();
    current_ = &file;
    return file;
  }

  // Makes an output already opened the one open.
  OutTextFile& Current(OutTextFile& file) {
    if (current_ != &file) {
      if (current_ != nullptr) current_->Park();
      current_ = nullptr;
      file.Resume();
      current_ = &file;
    }
    return file;
  }

  // The track log of the track that begins, opened; null for a track after the first when the
  // request gives no output for it (the conversion fails once the file has been read).
  OutTextFile* OpenTrackLog() {
    if (++trackLogs_ == 1) return &Output(FileFormat::kTrackFile);
    if (!request_.trackOutput) return nullptr;
    OutTextFile& file = request_.trackOutput(trackLogs_);
    moreTrackLogs_.push_back(&file);
    return &Open(file);
  }

  // A file of several tracks, for an output that holds one, fails saying how many it holds.
  void RequireOneTrackPerLog() const {
    if (trackLogs_ <= 1 || request_.trackOutput) return;
    throw ESeveralTracks(std::string(FileNameOf(inputName_)) + " holds " + std::to_string(trackLogs_) +
                        " tracks, and a track log holds one: each needs a file of its own",
                    inputName_);
  }

  void AddSinkPoint(const GpxPoint& point) {
    if (request_.sink != nullptr) {
      request_.sink->AddPoint(point.latitude.degrees, point.longitude.degrees);
    }
  }

  // Writes the waypoint sentence of a point unless `names` says it was written before; returns
  // the name it is written under. Leaves the point's icon in icon_.
  std::string WriteWaypointSentence(OutTextFile& out, const GpxPoint& point, ReceiverNames& names,
                                    bool& isNew) {
    if (point.unreadableElevation) ++report_.elevationsLeftOut;
    // The fields but the name, which decide whether a name already used means this waypoint:
    // the comment whole, as the room it is cut to depends on the name.
    ReceiverTextTally fields;
    signature_.clear();
    AppendMinutes(signature_, point.latitude, true, kWaypointMinuteDecimals);
    signature_ += ',';
    AppendMinutes(signature_, point.longitude, false, kWaypointMinuteDecimals);
    signature_ += ',';
    AppendAltitude(signature_, point, kWaypointAltitudeWidth, scratch_);
    signature_ += ",M";
    const std::size_t position = signature_.size();
    signature_ += ',';
    AppendReceiverText(signature_, point.comment, fields.charactersBlanked);
    const std::size_t commentEnd = signature_.size();
    icon_ = ReceiverIconCode(point.symbol, fields);
    signature_ += ',';
    signature_ += icon_;

    const ReceiverNames::Assigned assigned = names.Assign(point.name, signature_, report_.texts);
    isNew = assigned.isNew;
    if (isNew) {
      report_.texts += fields;
      if (assigned.made) ++report_.namesGenerated;
      if (assigned.suffixed) ++report_.namesSuffixed;
      const std::string_view comment(signature_.data() + position + 1, commentEnd - position - 1);
      const std::size_t frame =
          kWaypointSentenceFrame + position + assigned.name.size() + icon_.size();
      line_.assign("$PMGNWPL,");
      line_.append(signature_, 0, position);
      line_ += ',';
      line_ += assigned.name;
      line_ += ',';
      AppendReceiverComment(line_, comment, frame < kSentenceBytes ? kSentenceBytes - frame : 0,
                            report_.texts);
      line_ += ',';
      line_ += icon_;
      AppendChecksum(line_);
      out.WriteLine(line_);
    }
    return std::string(assigned.name);
  }

  // Writes the route held_: the waypoint sentences of the points it keeps and its route
  // sentences. A route longer than the request's routeWaypoints is split into parts
  // (splitRoutes) or simplified to that many points. `ordinal` numbers a route without a name.
  void WriteHeldRoute(std::uint64_t ordinal) {
    OutTextFile& out = Output(FileFormat::kRouteFile);
    const std::size_t size = request_.routeWaypoints;
    SimplifiedRoute simplified;
    const bool simplifies = held_.Size() > size && !request_.splitRoutes;
    if (simplifies) {
      simplified = SimplifyRoute(held_.Positions(), size);
    } else {
      for (std::size_t i = 0; i < held_.Size(); ++i) simplified.kept.push_back(i);
    }
    if (request_.sink != nullptr) {
      request_.sink->BeginPath(PathKind::kRoute, routeName_);
      request_.sink->Gap();
      inWaypoints_ = false;
    }
    routeStops_.clear();
    routeIcons_.clear();
    for (const std::size_t i : simplified.kept) {
      const GpxPoint point = held_.Point(i);
      bool isNew;
      routeStops_.push_back(WriteWaypointSentence(out, point, routeNames_, isNew));
      routeIcons_.push_back(icon_);
      if (isNew) ++report_.routeWaypointSentences;
      AddSinkPoint(point);
    }
    if (routeStops_.size() > size) ++report_.routesSplit;
    // Parts of at most `size`, each starting where the one before ended.
    std::size_t first = 0;
    std::string name;
    for (int part = 1;; ++part) {
      const std::size_t last = std::min(first + size, routeStops_.size());
      std::string partName = WriteRouteSentences(first, last, part, ordinal);
      if (part == 1) name = std::move(partName);
      if (last == routeStops_.size()) break;
      first = last - 1;
    }
    if (simplifies) {
      report_.routesSimplified.push_back(
          {std::move(name), held_.Size(), simplified.kept.size(), simplified.largestMetres});
    }
  }

  // Writes the geocache sentence of a point that has a cache.
  void WriteGeocacheSentence(OutTextFile& out, const GpxPoint& point) {
    const std::uint64_t number = ++report_.geocacheSentences;
    std::string madeId;
    if (TrimXmlBlanks(point.name).empty()) {
      madeId = MadeReceiverName(fileStem_.empty() ? "Cache" : fileStem_, number);
      ++report_.namesGenerated;
    }
    const GeocacheRecord cache = GeocacheOfPoint(point, madeId);
    PutGeocacheSentence(line_, cache, report_.texts, report_.geocacheTally);
    report_.geocacheTally.CountNotKept(*point.cache);
    out.WriteLine(line_);
  }

  // The route sentence of the stops from `i` (and i + 1 before `last`) in line_, without its
  // checksum.
  void PutRouteSentence(std::size_t i, std::size_t last, std::size_t place, std::size_t sentences,
                        std::uint64_t number, std::string_view name) {
    line_.assign("$PMGNRTE,");
    line_ += std::to_string(sentences);
    line_ += ',';
    line_ += std::to_string(place);
    line_ += ",c,";
    line_ += std::to_string(number);
    line_ += ',';
    line_ += name;
    line_ += ',';
    line_ += routeStops_[i];
    line_ += ',';
    line_ += routeIcons_[i];
    if (i + 1 < last) {
      line_ += ',';
      line_ += routeStops_[i + 1];
      line_ += ',';
      line_ += routeIcons_[i + 1];
    } else {
      line_ += ",,";
      line_ += kDefaultIcon;
    }
  }

  // The name of a route's part, within `room` characters: the route's own name, or one made of
  // the file's stem (or "Route" when it leaves nothing) and `ordinal`, the route's place among
  // those of the file; " (N)" after the first part.
  std::string RouteName(std::uint64_t ordinal, int part, std::size_t room) {
    const std::string suffix = part > 1 ? " (" + std::to_string(part) + ")" : "";
    const std::size_t keep =
        std::min(kReceiverNameLength, room > suffix.size() ? room - suffix.size() : 0);
    std::string name;
    if (!routeName_.empty()) {
      name = routeName_;
      if (name.size() > keep) {
        name.resize(keep);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        routeNameTally_.namesCut = 0;
        routeNameTally_.namesCutToFit = 1;
      }
    } else {
      name = MadeReceiverName(fileStem_.empty() ? "Route" : std::string_view(fileStem_), ordinal,
                              keep);
    }
    return name + suffix;
  }

  // Writes the route sentences of the stops from `first` to before `last`; returns their name.
  std::string WriteRouteSentences(std::size_t first, std::size_t last, int part,
                                  std::uint64_t ordinal) {
    const std::uint64_t number = ++report_.routesWritten;
    report_.longestRouteWritten =
        std::max<std::uint64_t>(report_.longestRouteWritten, last - first);
    const std::size_t sentences = (last - first + 1) / 2;
    // One name on every sentence of the route, cut so that the longest of them fits.
    std::size_t longest = 0;
    for (std::size_t i = first, place = 1; i < last; i += 2, ++place) {
      PutRouteSentence(i, last, place, sentences, number, {});
      longest = std::max(longest, line_.size() + 3);  // and "*hh"
    }
    std::string name =
        RouteName(ordinal, part, longest < kSentenceBytes ? kSentenceBytes - longest : 0);
    for (std::size_t i = first, place = 1; i < last; i += 2, ++place) {
      PutRouteSentence(i, last, place, sentences, number, name);
      AppendChecksum(line_);
      routeSentences_ += line_;
      routeSentences_ += '\n';
    }
    return name;
  }

  // A conversion that lacks a wanted kind fails, saying what the file holds.
  void RequireWhatIsWanted() const {
    const struct {
      bool wanted;
      std::uint64_t held;
      std::string_view noun;
    } kinds[] = {{request_.waypoints, report_.waypoints, "waypoints"},
                 {request_.routes, report_.routes + report_.tracksWrittenAsRoutes, "routes"},
                 {request_.tracks, report_.tracks, "tracks"},
                 // caches are waypoints, wanted alone when waypoints are not
                 {request_.geocaches && !request_.waypoints, report_.caches, "geocaches"}};
    std::vector<std::string_view> missing, wanted;
    for (const auto& kind : kinds) {
      if (!kind.wanted) continue;
      wanted.push_back(kind.noun);
      if (kind.held == 0) missing.push_back(kind.noun);
    }
    const bool fails =
        request_.everyWantedKind ? !missing.empty() : missing.size() == wanted.size();
    if (!fails) return;
    std::string message =
        std::string(FileNameOf(inputName_)) + " holds no " + Alternatives(missing);
    std::vector<std::string> held;
    if (report_.waypoints > 0) {
      held.push_back(Counted(report_.waypoints, "waypoint") +
                     (report_.caches > 0 ? " (" + Counted(report_.caches, "geocache") + ")" : ""));
    }
    if (report_.routes > 0) held.push_back(Counted(report_.routes, "route"));
    if (report_.tracks > 0) held.push_back(Counted(report_.tracks, "track"));
    for (std::size_t i = 0; i < held.size(); ++i) message += (i == 0 ? ": " : ", ") + held[i];
    throw Exception(message, inputName_);
  }

  // Ends the waypoint, route and geocache files with what is left and the terminator (the track
  // logs have theirs), and puts every output in place.
  void Finish() {
    for (const FileFormat format :
         {FileFormat::kWaypointFile, FileFormat::kRouteFile, FileFormat::kGeocacheFile}) {
      OutTextFile* output = outputs_[ReceiverFileIndex(format)];
      if (output == nullptr) continue;
      Current(*output);
      std::string_view pending =
          format == FileFormat::kRouteFile ? std::string_view(routeSentences_) : std::string_view();
      while (!pending.empty()) {
        const std::size_t end = pending.find('\n');
        output->WriteLine(pending.substr(0, end));
        pending.remove_prefix(end + 1);
      }
      output->WriteLine(kTerminator);
      output->Park();
    }
    current_ = nullptr;
    std::vector<OutTextFile*> all(outputs_.begin(), outputs_.end());
    all.insert(all.end(), moreTrackLogs_.begin(), moreTrackLogs_.end());
    for (OutTextFile* output : all) {
      if (output == nullptr) continue;
      output->Close();
      report_.outputs.push_back(output->Name());
    }
    report_.trackLogs = request_.tracks ? trackLogs_ : 0;
  }

  const std::string& inputName_;
  const GpxToReceiverRequest& request_;
  GpxToReceiverReport report_;
  std::array<OutTextFile*, kReceiverFileKinds> outputs_{};  // by ReceiverFileIndex, once opened
  std::vector<OutTextFile*> moreTrackLogs_;                 // of the second track on
  OutTextFile* current_ = nullptr;   // the output open; the others are set aside
  OutTextFile* trackLog_ = nullptr;  // of the track being read, when written
  std::uint64_t trackLogs_ = 0;      // tracks with points, when tracks are written
  std::string fileStem_;             // of the GPX, for the names it makes
  ReceiverNames waypointNames_, routeNames_;
  bool inWaypoints_ = false;  // the sink's path is the waypoints'
  // The route being read: its name as a receiver name and what making it changed.
  std::string routeName_;
  ReceiverTextTally routeNameTally_;
  HeldPoints held_;  // of the route being read, when written
  // The route being written: its stops' names and icons (codes of kReceiverIcons).
  std::vector<std::string> routeStops_;
  std::vector<std::string_view> routeIcons_;
  std::uint64_t routePoints_ = 0;  // of the route being read
  std::string routeSentences_;     // of every route, written after all waypoint sentences
  std::string trackName_;
  ReceiverTextTally trackNameTally_;  // what making its name changed
  std::uint64_t trackSegments_ = 0, trackPoints_ = 0;
  bool trackAsRoute_ = false;   // the track being read is written as a route
  bool segmentBegins_ = false;  // a segment after the track's first begins
  std::string line_, signature_, altitude_, scratch_;
  std::string_view icon_;
};

}  // namespace

GpxToReceiverReport ConvertGpxToReceiver(InTextFile& input, const GpxToReceiverRequest& request) {
  return Conversion(input.Name(), request).Run(input);
}

GpxToReceiverReport ConvertGpxToReceiver(const std::string& input,
                                         const GpxToReceiverRequest& request) {
  InTextFile file;
  file.Assign(input);
  file.Reset();
  GpxToReceiverReport report = ConvertGpxToReceiver(file, request);
  file.Close();
  return report;
}

}  // namespace wayferry

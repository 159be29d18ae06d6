// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "convert/GpxToReceiver.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "convert/Errors.h"
#include "convert/GpxReader.h"
#include "convert/OutLine.h"
#include "convert/ReceiverRecords.h"
#include "convert/ReceiverText.h"
#include "convert/Sentences.h"
#include "convert/TextPrims.h"
#include "convert/TimeText.h"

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
      RequireWhatIsWanted();
      Finish();
    } catch (...) {
      for (OutTextFile* output : outputs_) {
        if (output != nullptr) output->Discard();
      }
      throw;
    }
    return std::move(report_);
  }

  void Waypoint(const GpxPoint& point) override {
    ++report_.waypoints;
    if (!request_.waypoints) {
      ++report_.waypointsNotWritten;
      return;
    }
    OutTextFile& out = Output(FileFormat::kWaypointFile);
    if (point.hasTime) report_.losses.Add("waypoint time", "waypoint times");
    // Waypoints after a route or a track (a file out of the schema's order) are a new path.
    if (!inWaypoints_ && request_.sink != nullptr) {
      request_.sink->BeginPath(PathKind::kWaypoints, {});
    }
    inWaypoints_ = true;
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
    routeNameLeftEmpty_ = routeName_.empty() && !name.empty();
    routeStops_.clear();
    routeIcons_.clear();
    routePoints_ = 0;
  }

  void RoutePoint(const GpxPoint& point) override {
    if (routePoints_++ == 0) ++report_.routes;
    ++report_.routePoints;
    if (!request_.routes) return;
    OutTextFile& out = Output(FileFormat::kRouteFile);
    if (point.hasTime) report_.losses.Add("route point time", "route point times");
    if (routeStops_.empty() && request_.sink != nullptr) {
      request_.sink->BeginPath(PathKind::kRoute, routeName_);
      inWaypoints_ = false;
    }
    bool isNew;
    routeStops_.push_back(WriteWaypointSentence(out, point, routeNames_, isNew));
    routeIcons_.push_back(icon_);
    if (isNew) ++report_.routeWaypointSentences;
    AddSinkPoint(point);
  }

  void EndRoute() override {
    if (routePoints_ == 0) ++report_.emptyPaths;
    if (routeStops_.empty()) return;
    if (routeStops_.size() > kMaxRouteWaypoints) ++report_.routesSplit;
    // Parts of at most kMaxRouteWaypoints, each starting where the one before ended.
    std::size_t first = 0;
    for (int part = 1;; ++part) {
      const std::size_t last = std::min(first + kMaxRouteWaypoints, routeStops_.size());
      WriteRouteSentences(first, last, part);
      if (last == routeStops_.size()) break;
      first = last - 1;
    }
    report_.texts += routeNameTally_;
  }

  void BeginTrack(std::string_view name) override {
    trackName_.clear();
    trackNameTally_ = {};
    AppendReceiverName(trackName_, name, trackNameTally_, kTrackNameLength);
    if (trackName_.empty() && !name.empty()) {
      trackName_ = MadeReceiverName(fileStem_, report_.tracks + 1, kTrackNameLength);
    }
    trackSegments_ = 0;
    trackPoints_ = 0;
  }

  void BeginSegment() override {
    if (++trackSegments_ > 1 && request_.tracks) ++report_.segmentsJoined;
  }

  void TrackPoint(const GpxPoint& point) override {
    if (trackPoints_++ == 0) {
      ++report_.tracks;
      if (request_.tracks) report_.texts += trackNameTally_;
      if (request_.tracks && request_.sink != nullptr) {
        request_.sink->BeginPath(PathKind::kTrack, trackName_);
        inWaypoints_ = false;
      }
    }
    ++report_.trackPoints;
    if (!request_.tracks) return;
    OutTextFile& out = Output(FileFormat::kTrackFile);
    if (!point.name.empty()) report_.losses.Add("track point name", "track point names");
    if (!point.comment.empty()) report_.losses.Add("track point comment", "track point comments");
    if (!point.symbol.empty()) report_.losses.Add("track point symbol", "track point symbols");
    altitude_.clear();
    AppendAltitude(altitude_, point, kTrackAltitudeWidth, scratch_);
    char time[6], date[6];
    const bool dated = point.hasTime && WriteReceiverTime(point.time, time, date);
    if (!dated && (point.hasTime || point.unreadableTime)) ++report_.timesLeftOut;
    if (point.unreadableElevation) ++report_.elevationsLeftOut;
    const std::size_t room =
        kTrackSentence + altitude_.size() + trackName_.size() + point.time.fraction.size();
    WriteLineOfAtMost(out, room, line_, [&](char* start) {
      char* p = PutText(start, "$PMGNTRK,");
      p = WriteMinutes(point.latitude, true, kTrackMinuteDecimals, p);
      *p++ = ',';
      p = WriteMinutes(point.longitude, false, kTrackMinuteDecimals, p);
      *p++ = ',';
      p = PutText(p, altitude_);
      p = PutText(p, ",M,");
      if (dated) {
        // hhmmss.ss at least, as the receiver logs; a longer fraction keeps all its digits.
        p = PutText(p, {time, 6});
        *p++ = '.';
        p = PutText(p, point.time.fraction);
        for (std::size_t i = point.time.fraction.size(); i < 2; ++i) *p++ = '0';
      }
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
        // The decimals the moment needs, as a GPX time's trailing zeros tell nothing.
        const UtcTime moment = UtcTimeOf(point.time);
        request_.sink->AddTime(KeptTime{moment, SignificantDecimals(moment.nanoseconds)});
      }
    }
  }

  void EndTrack() override {
    if (trackPoints_ == 0) ++report_.emptyPaths;
  }

  void SkippedPoint(std::uint64_t line) override { report_.skippedPoints.Add(line); }
  void PassedOver(std::string_view parent, std::string_view element) override {
    report_.losses.PassedOver(parent, element);
  }

 private:
  OutTextFile& Output(FileFormat format) {
    OutTextFile*& output = outputs_[ReceiverFileIndex(format)];
    if (output == nullptr) {
      OutTextFile& assigned = request_.output(format);
      assigned.Rewrite();
      output = &assigned;
    }
    return *output;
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
  // the file's stem (a name that left nothing) or of "Route" (no name) and the route's number;
  // " (N)" after the first part.
  std::string RouteName(std::uint64_t number, int part, std::size_t room) {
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
      const bool ownStem = routeNameLeftEmpty_ && !fileStem_.empty();
      name = MadeReceiverName(ownStem ? std::string_view(fileStem_) : "Route", number, keep);
    }
    return name + suffix;
  }

  void WriteRouteSentences(std::size_t first, std::size_t last, int part) {
    const std::uint64_t number = ++report_.routesWritten;
    const std::size_t sentences = (last - first + 1) / 2;
    // One name on every sentence of the route, cut so that the longest of them fits.
    std::size_t longest = 0;
    for (std::size_t i = first, place = 1; i < last; i += 2, ++place) {
      PutRouteSentence(i, last, place, sentences, number, {});
      longest = std::max(longest, line_.size() + 3);  // and "*hh"
    }
    const std::string name =
        RouteName(number, part, longest < kSentenceBytes ? kSentenceBytes - longest : 0);
    for (std::size_t i = first, place = 1; i < last; i += 2, ++place) {
      PutRouteSentence(i, last, place, sentences, number, name);
      AppendChecksum(line_);
      routeSentences_ += line_;
      routeSentences_ += '\n';
    }
  }

  // A conversion that lacks a wanted kind fails, saying what the file holds.
  void RequireWhatIsWanted() const {
    const struct {
      bool wanted;
      std::uint64_t held;
      std::string_view noun;
    } kinds[] = {{request_.waypoints, report_.waypoints, "waypoints"},
                 {request_.routes, report_.routes, "routes"},
                 {request_.tracks, report_.tracks, "tracks"}};
    std::vector<std::string_view> missing, wanted;
    for (const auto& kind : kinds) {
      if (!kind.wanted) continue;
      wanted.push_back(kind.noun);
      if (kind.held == 0) missing.push_back(kind.noun);
    }
    const bool fails =
        request_.everyWantedKind ? !missing.empty() : missing.size() == wanted.size();
    if (!fails) return;
    std::string message = std::string(FileNameOf(inputName_)) + " holds no " + Alternatives(missing);
    std::vector<std::string> held;
    if (report_.waypoints > 0) held.push_back(Counted(report_.waypoints, "waypoint"));
    if (report_.routes > 0) held.push_back(Counted(report_.routes, "route"));
    if (report_.tracks > 0) held.push_back(Counted(report_.tracks, "track"));
    for (std::size_t i = 0; i < held.size(); ++i) message += (i == 0 ? ": " : ", ") + held[i];
    throw Exception(message, inputName_);
  }

  // Ends each output with what is left and the terminator, and closes it.
  void Finish() {
    if (OutTextFile* routes = outputs_[ReceiverFileIndex(FileFormat::kRouteFile)]) {
      std::string_view pending = routeSentences_;
      while (!pending.empty()) {
        const std::size_t end = pending.find('\n');
        routes->WriteLine(pending.substr(0, end));
        pending.remove_prefix(end + 1);
      }
    }
    for (OutTextFile*& output : outputs_) {
      if (output == nullptr) continue;
      output->WriteLine(kTerminator);
      output->Close();
      report_.outputs.push_back(output->Name());
    }
  }

  const std::string& inputName_;
  const GpxToReceiverRequest& request_;
  GpxToReceiverReport report_;
  std::array<OutTextFile*, 3> outputs_{};  // by ReceiverFileIndex, once opened
  std::string fileStem_;                   // of the GPX, for the names it makes
  ReceiverNames waypointNames_, routeNames_;
  bool inWaypoints_ = false;  // the sink's path is the waypoints'
  // The route being read: its name as a receiver name, what making it changed, and whether it
  // had a name that left nothing.
  std::string routeName_;
  ReceiverTextTally routeNameTally_;
  bool routeNameLeftEmpty_ = false;
  // The route being read, when written: its stops' names and icons (codes of kReceiverIcons).
  std::vector<std::string> routeStops_;
  std::vector<std::string_view> routeIcons_;
  std::uint64_t routePoints_ = 0;  // of the route being read
  std::string routeSentences_;     // of every route, written after all waypoint sentences
  std::string trackName_;
  ReceiverTextTally trackNameTally_;  // what making its name changed
  std::uint64_t trackSegments_ = 0, trackPoints_ = 0;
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
